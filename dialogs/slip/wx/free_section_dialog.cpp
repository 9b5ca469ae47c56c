/*
 * Shows the ground surface along a section line through the calculation area. The two ends of the
 * line are typed into a 2×2 sheet, or placed by clicking the plan in mouse mode. Every change goes
 * through OnEndpointChange, which rebuilds m_work.sectionLine from the sheet. Update then
 * recomputes the profiles, fills the read-only coordinate table and redraws both figures. The
 * plan's contours come from a ground copy built once in InitContents and are drawn into the
 * panel's cache. The section line, cursor and profile are overlays, redrawn on every refresh.
 */
#include "dialogs/slip/wx/free_section_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/sheet_cells.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "dialogs/slip/slip_common.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "document/orbeck_doc.h"

namespace {
// Above wxID_HIGHEST, so it cannot clash with the stock IDs used by OK and Cancel.
constexpr int kIdCopyButton = wxID_HIGHEST + 201;
}

CDialogFreeSection::CDialogFreeSection(wxWindow* parent, COrbeckDoc& doc, const CFreeSectionSystem& work)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("任意断面形状の出力"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION),
      m_work(work),
      m_doc(doc) {
  // All positions and sizes are in dialog units, so the layout scales with the dialog font.
  SetClientSize(ConvertDialogToPixels(wxSize(487, 332)));
  Build();
  InitContents();
}

void CDialogFreeSection::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto u = [](const char* s) { return wxString::FromUTF8(s); };

  // The sheet cells are addressed as (column, row). Column 1 is X and column 2 is Y, row 1 is the
  // start point and row 2 the end point, and index 0 holds the labels set in InitContents.
  m_endpoints = new CSpreadSheet(this, wxID_ANY, 2, 2, at(39, 6), size(167, 30));
  m_endpoints->SetRowLabelSize(ConvertDialogToPixels(wxSize(48, 0)).x);
  m_endpoints->SetColLabelSize(ConvertDialogToPixels(wxSize(0, 9)).y);
  m_endpoints->SetDefaultColSize(ConvertDialogToPixels(wxSize(52, 0)).x, true);
  m_endpoints->SetDefaultRowSize(ConvertDialogToPixels(wxSize(0, 9)).y, true);
  m_mouseBox = new wxCheckBox(this, wxID_ANY, u("マウス入力"), at(6, 45), size(48, 9));
  m_position = new wxStaticText(this, wxID_ANY, u("( X , Y ) = ( 00000.000, 00000.000 )"), at(60, 45), size(126, 9));
  m_plan = new CFigurePanel(this, at(6, 57), size(231, 246));
  new wxStaticText(this, wxID_ANY, u("断面形状"), at(248, 6), size(39, 10));
  // One line: the control is one text line high.
  m_sameScale = new wxCheckBox(this, wxID_ANY, u("断面を同一縮尺にする"), at(290, 6), size(84, 10));
  m_profile = new CFigurePanel(this, at(248, 18), size(232, 108));
  new wxStaticBox(this, wxID_ANY, u("断面座標一覧"), at(248, 132), size(232, 172));
  new wxStaticText(this, wxID_ANY, u("断面座標"), at(257, 148), size(63, 10));
  new wxButton(this, kIdCopyButton, "Copy", at(434, 146), size(28, 12));
  // Starts with no data rows; FillCoordinateTable adds them. Editing is turned off because the
  // table only shows results.
  m_coordinates = new CSpreadSheet(this, wxID_ANY, 4, 0, at(257, 160), size(215, 138));
  m_coordinates->SetHeaderRows(2);
  m_coordinates->SetRowLabelSize(ConvertDialogToPixels(wxSize(18, 0)).x);
  m_coordinates->SetDefaultColSize(ConvertDialogToPixels(wxSize(44, 0)).x, true);
  m_coordinates->EnableEditing(false);
  auto* ok = new wxButton(this, wxID_OK, u("閉じる"), at(376, 310), size(48, 15));
  new wxButton(this, wxID_CANCEL, u("キャンセル"), at(433, 310), size(48, 15));
  ok->SetDefault();

  // The base painter runs again only after a resize or when the cache is dropped. The line, cursor
  // and active-row mark change often, so they go in the overlay.
  m_plan->SetPainters(
      [this](CDrawFigureObject& f) {
        freesection::LayoutPlan(f, m_doc.m_Property.GetCalcArea());
        freesection::DrawPlanBase(f, m_groundCopy.GetContourList());
      },
      [this](CDrawFigureObject& f) {
        freesection::DrawPlanOverlay(f, m_work.sectionLine, m_bMouseInput, m_cursor, ActiveRow());
      });
  // With no base painter the profile is redrawn in full on every paint, so toggling the same-scale
  // box only needs an overlay refresh.
  m_profile->SetPainters({}, [this](CDrawFigureObject& f) {
    freesection::DrawProfile(f, m_profiles, m_work.sectionLine, m_sameScale->GetValue(), m_profileRange);
  });

  m_mouseBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_bMouseInput = m_mouseBox->GetValue();
    m_plan->RefreshOverlay();
  });
  m_sameScale->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    wxBusyCursor wait;
    m_profile->RefreshOverlay();
  });
  m_endpoints->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    // The grid reports 0-based indices; adding 1 keeps only data cells, whose row and column are
    // not negative.
    if (e.GetCol() + 1 >= 1 && e.GetRow() + 1 >= 1) OnEndpointChange();
  });
  m_endpoints->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    // Skip lets the grid move its cursor. The deferred repaint then shows the mark on the newly
    // active row.
    e.Skip();
    m_plan->RefreshOverlay();
  });
  Bind(wxEVT_BUTTON, &CDialogFreeSection::OnCopy, this, kIdCopyButton);
  m_plan->Bind(wxEVT_MOTION, &CDialogFreeSection::OnPlanMotion, this);
  m_plan->Bind(wxEVT_LEFT_DOWN, &CDialogFreeSection::OnPlanLeft, this);
  m_plan->Bind(wxEVT_RIGHT_DOWN, &CDialogFreeSection::OnPlanRight, this);
}

void CDialogFreeSection::InitContents() {
  m_sameScale->SetValue(true);
  // Builds the contours once; the base painter reads them from m_groundCopy on every rebuild.
  slip::BuildPlanContours(m_doc, m_groundCopy);
  SheetSetText(*m_endpoints, 0, 0, LoadMessageText(1217, 0));
  SheetSetText(*m_endpoints, 0, 1, "断面 開始点");
  SheetSetText(*m_endpoints, 0, 2, "断面 終了点");
  SheetSetText(*m_endpoints, 1, 0, "X");
  SheetSetText(*m_endpoints, 2, 0, "Y");
  freesection::DeclareEndpointTable(*m_endpoints);
  SheetSetText(*m_coordinates, 1, sheet::kHeading, "Length");
  for (int c = 2; c <= 4; ++c) SheetSetText(*m_coordinates, c, sheet::kHeading, "Height");
  SheetSetText(*m_coordinates, 1, 0, "");
  SheetSetText(*m_coordinates, 2, 0, "地表面");
  SheetSetText(*m_coordinates, 3, 0, "すべり面");
  SheetSetText(*m_coordinates, 4, 0, "結果後");
  m_position->SetLabel("");
  // Writes the line into the sheet and then reads it back, so the line and the sheet hold the same
  // points before the first Update.
  freesection::WriteEndpoints(*m_endpoints, m_work.sectionLine);
  freesection::RebuildLine(*m_endpoints, m_work.sectionLine);
  Update();
}

void CDialogFreeSection::Update() {
  // The profiles have to be recomputed before the table and the profile overlay, because both read
  // m_profiles.
  freesection::UpdateProfiles(m_doc, m_work.sectionLine, m_profiles);
  freesection::FillCoordinateTable(*m_coordinates, m_profiles);
  m_plan->RefreshOverlay();
  m_profile->RefreshOverlay();
}

void CDialogFreeSection::OnEndpointChange() {
  freesection::RebuildLine(*m_endpoints, m_work.sectionLine);
  Update();
}

// A 1-based sheet row: 1 is the start point, 2 the end point, and 0 or less means no data row is
// active.
int CDialogFreeSection::ActiveRow() const { return m_endpoints->GetGridCursorRow() + 1; }

void CDialogFreeSection::OnPlanMotion(wxMouseEvent& event) {
  // The position label is cleared on every move. It is filled again only in mouse mode while the
  // pointer is inside the figure's drawing area.
  m_position->SetLabel("");
  if (m_bMouseInput) {
    m_cursor.SetNull();
    CDrawFigureObject& f = m_plan->Figure();
    if (f.ContainsPixel(event.GetX(), event.GetY())) {
      m_cursor = f.PixelToWorld(event.GetX(), event.GetY());
      m_position->SetLabel(wxString::FromUTF8(slip::CursorText(m_cursor)));
      m_plan->RefreshOverlay();
    }
  }
  event.Skip();
}

void CDialogFreeSection::ClickPlan(int x, int y) {
  const int row = ActiveRow(), col = m_endpoints->GetGridCursorCol() + 1;
  // Needs an active data cell and mouse mode. A click outside the drawing area leaves the cursor
  // null and changes nothing.
  if (row < 1 || col < 1 || !m_bMouseInput) return;
  m_cursor.SetNull();
  CDrawFigureObject& f = m_plan->Figure();
  if (!f.ContainsPixel(x, y)) return;
  m_cursor = f.PixelToWorld(x, y);
  const bool next = freesection::PlacePoint(*m_endpoints, row, m_cursor);
  OnEndpointChange();
  // When PlacePoint returns true, the active cell moves to (1, 2), so the next click fills that
  // cell.
  if (next) m_endpoints->SetActiveCell(1, 2);
}

void CDialogFreeSection::OnPlanLeft(wxMouseEvent& event) {
  ClickPlan(event.GetX(), event.GetY());
  event.Skip();
}

// A right click leaves mouse mode and unchecks the box, so the flag and the box stay in step.
void CDialogFreeSection::OnPlanRight(wxMouseEvent& event) {
  if (m_bMouseInput) {
    m_bMouseInput = false;
    m_mouseBox->SetValue(false);
    m_plan->RefreshOverlay();
  }
  event.Skip();
}

void CDialogFreeSection::OnCopy(wxCommandEvent&) {
  // Takes the table's current selection and reselects it as one block, so CopySelection copies
  // exactly that rectangle.
  const sheet::Block b = SheetGetSelection(*m_coordinates, false);
  m_coordinates->SelectBlock(b.col1, b.row1, b.col2, b.row2);
  m_coordinates->CopySelection();
}
