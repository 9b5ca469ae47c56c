/*
 * Builds the named-region editor and the water-plane range editor on one base window: a two-column
 * corner table beside a plan view drawn from the case's ground contours, plus a mouse-input box
 * and a cursor-position label. The base turns mouse events inside the plan into world points and
 * sends clicks, overlay painting and table edits to pure virtual hooks. Each subclass passes those
 * hooks to its model (CPolyRegionModel or CPlaneAreaModel) and then redraws the overlay. Each
 * model is built on the base's m_table, so the base constructor must create the table first. The
 * Run functions show a dialog modally and report whether it closed with OK.
 */
#include "dialogs/terrain/wx/polygon_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "controls/wx/resize_manage_wx.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/conditions/wx/small_dialogs_dlg.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "dialogs/terrain/terrain_common.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/utf8_text.h"

using terrainwx::DU;

namespace {
using terrainwx::kCmdCopy;
using terrainwx::kCmdPaste;
using terrainwx::kCmdCut;
using terrainwx::kCmdInsert;
using terrainwx::kCmdDelete;

}  // namespace

// --- Shared plan view -----------------------------------------------------------------------

CPlanEditorDialog::CPlanEditorDialog(wxWindow* parent, const wxString& title, COrbeckDoc& doc, wxSize du,
                                     wxRect tableDu, wxRect planDu, int checkId, int labelId, bool enlarge)
    : CExpEditDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU),
      m_doc(doc),
      m_bEnlarge(enlarge) {
  // Every rectangle is given in dialog units and turned into pixels through DU, so the layout
  // scales with the dialog font.
  SetClientSize(DU(this, 0, 0, du.x, du.y).GetSize());
  const wxRect tr = DU(this, tableDu.x, tableDu.y, tableDu.width, tableDu.height);
  const wxRect pr = DU(this, planDu.x, planDu.y, planDu.width, planDu.height);
  const auto baseSize = [this] { return BaseSize(); };
  m_table = new CSpreadSheet(this, 1618, 2, 0, tr.GetPosition(), tr.GetSize());
  // The two columns split the table's pixel width, each 30 pixels short of half, which leaves room
  // for the 50-pixel row labels; a table 300 pixels wide gets two columns of 120.
  m_table->SetColSize(0, tr.width / 2 - 30);
  m_table->SetColSize(1, tr.width / 2 - 30);
  m_table->SetRowLabelSize(50);
  // The caption sits 13 dialog units above the plan's top edge, and the check box on the same row
  // is 50 units to its right.
  new wxStaticText(this, wxID_ANY, wxString::FromUTF8("平面領域図"), wxPoint(pr.x, pr.y - DU(this, 0, 0, 0, 13).height));
  const wxRect cb = DU(this, 0, 0, 50, 10);
  m_mouseInput = new wxCheckBox(this, checkId, wxString::FromUTF8("マウス入力"),
                                wxPoint(pr.x + DU(this, 0, 0, 50, 0).width, pr.y - DU(this, 0, 0, 0, 13).height),
                                cb.GetSize());
  // The label is created without a position and only placed further down, once the OK button's
  // position is known.
  m_position = new wxStaticText(this, labelId, wxString(), wxDefaultPosition, DU(this, 0, 0, 150, 10).GetSize(),
                                wxST_NO_AUTORESIZE);
  m_plan = new CFigurePanel(this, pr.GetPosition(), pr.GetSize());
  // BaseSize compares the plan's current client size with this opening size to measure
  // enlargement.
  m_planOpening = pr.GetSize();
  // The contours are built once here and then reused by every repaint of the base layer.
  m_contours = planview::BuildContourSegments(m_doc, m_groundCopy);
  // The base layer is set up again on each paint with the current BaseSize, so enlarging the plan
  // rescales it; the overlay layer belongs to the subclass.
  m_plan->SetPainters(
      [this, baseSize](CDrawFigureObject& f) {
        planview::SetupFigure(f, m_doc.m_Property.calcArea, baseSize());
        planview::DrawBase(f, m_contours);
      },
      [this](CDrawFigureObject& f) { DrawOverlay(f); });
  // This sets the figure's world-to-pixel mapping before the first paint, so WorldOfPixel already
  // works on the opening view.
  planview::SetupFigure(m_plan->Figure(), m_doc.m_Property.calcArea, baseSize());
  m_plan->Figure().SetDeviceRect(0, 0, pr.width, pr.height);

  // Unchecking the box clears the label, and the overlay is redrawn because the plane editor draws
  // the cursor only while mouse input is on.
  m_mouseInput->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (!m_mouseInput->GetValue()) m_position->SetLabel(wxString());
    m_plan->RefreshOverlay();
  });
  m_plan->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    // Skip lets the panel's own handlers still see the motion; the label and cursor are reset
    // first, so moving outside the figure leaves them empty.
    e.Skip();
    m_position->SetLabel(wxString());
    if (!m_mouseInput->GetValue()) return;
    m_cursor = Point2D();
    Point2D w;
    if (WorldOfPixel(e.GetPosition(), w)) {
      m_cursor = w;
      m_position->SetLabel(U(planview::CursorText(w)));
    }
    m_plan->RefreshOverlay();
  });
  m_plan->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    Point2D w;
    // Clicks reach the subclass only while mouse input is on and the pixel lies inside the figure;
    // the shift state goes along with the click.
    if (m_mouseInput->GetValue() && WorldOfPixel(e.GetPosition(), w)) OnPlanClick(w, e.ShiftDown());
  });
  m_plan->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    Point2D w;
    // A right click inside the figure ends mouse input, just as unchecking the box does.
    if (m_mouseInput->GetValue() && WorldOfPixel(e.GetPosition(), w)) SetMouseInput(false);
  });
  // A pasted, cut or emptied block is taken whole, once its cells are
  // written; the table grows to hold the rows pasted.
  m_table->SetPasteRowGrowth(planview::kMaxPasteRows);
  m_table->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    // Cell changes raised while the sheet writes a block are skipped, so a block reaches the model
    // only once, through OnTableBlockEdited, and never cell by cell.
    if (!m_table->IsWritingBlock()) OnTableEdited();
  });
  m_table->Bind(EVT_SHEET_BLOCK_CHANGED, [this](wxCommandEvent&) { OnTableBlockEdited(); });

  const wxRect ok = DU(this, 0, 0, 50, 15);
  const wxSize client = GetClientSize();
  // Cancel is placed 8 pixels from the right edge and OK one button width plus 8 further left,
  // both 6 pixels above the bottom; with 75-pixel buttons and a 600-pixel client, Cancel lands at
  // x 517 and OK at x 434.
  m_ok = new wxButton(this, wxID_OK, "OK", wxPoint(client.x - 2 * ok.width - 16, client.y - ok.height - 6),
                      ok.GetSize());
  auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"),
                              wxPoint(client.x - ok.width - 8, client.y - ok.height - 6), ok.GetSize());
  m_ok->SetDefault();
  // The cursor position has the width of the button row at its left, below
  // the table.
  const wxSize label = m_position->GetSize();
  // The label is centred on the OK button row, and its width is cut so that it ends 8 pixels
  // before OK.
  m_position->SetSize(tr.x, m_ok->GetPosition().y + (ok.height - label.y) / 2,
                      std::min(label.x, m_ok->GetPosition().x - 8 - tr.x), label.y);
  terrainwx::BindEnterMovesFocus(this, nullptr);

  m_resize = std::make_unique<CResizeHost>(this);
  const wxSize outer = GetSize();
  m_resize->Init({outer.x, outer.y});
  m_resize->Add(m_table, false, false, false, true, false);
  m_resize->Add(m_plan, false, false, true, true, true);
  m_resize->Add(m_ok, true, true, false, false, false);
  m_resize->Add(m_position, false, true, false, false, false);
  m_resize->Add(cancel, true, true, false, false, false);
  // The opening outer size, recorded by the resize host, is also the smallest size the window can
  // take.
  SetMinSize(outer);
}

CPlanEditorDialog::~CPlanEditorDialog() = default;

double CPlanEditorDialog::BaseSize() const {
  // When the editor does not follow enlargement, or the opening size is not positive (which would
  // divide by zero), the base size is fixed at 80.
  if (!m_bEnlarge || m_planOpening.x <= 0 || m_planOpening.y <= 0) return 80;
  const wxSize now = m_plan->GetClientSize();
  // The smaller of the two growth ratios is used: an opening of 400×300 now at 600×600 gives
  // min(1.5, 2.0) = 1.5.
  return planview::PlaneBaseSize(std::min(static_cast<double>(now.x) / m_planOpening.x,
                                          static_cast<double>(now.y) / m_planOpening.y));
}

bool CPlanEditorDialog::WorldOfPixel(const wxPoint& p, Point2D& world) const {
  const CDrawFigureObject& f = m_plan->Figure();
  // Outside the figure, false is returned and world is left untouched.
  if (!f.ContainsPixel(p.x, p.y)) return false;
  world = f.PixelToWorld(p.x, p.y);
  return true;
}

void CPlanEditorDialog::SetMouseInput(bool on) {
  // wxCheckBox::SetValue sends no wxEVT_CHECKBOX event, so the check-box handler's clearing and
  // redraw are repeated here.
  m_mouseInput->SetValue(on);
  if (!on) m_position->SetLabel(wxString());
  m_plan->RefreshOverlay();
}

// --- Named-region editor ----------------------------------------------------------------------

CDialogPolyArea::CDialogPolyArea(wxWindow* parent, COrbeckDoc& doc)
    : CPlanEditorDialog(parent, wxString::FromUTF8("領域編集"), doc, wxSize(431, 298), wxRect(7, 42, 150, 230),
                        wxRect(165, 42, 259, 230), 1673, 1674, false),
      m_model(doc, *m_table) {
  new wxStaticText(this, wxID_ANY, wxString::FromUTF8("編集領域名"), DU(this, 7, 9, 45, 10).GetPosition());
  const wxRect cr = DU(this, 52, 7, 110, 14);
  m_combo = new wxChoice(this, 1669, cr.GetPosition(), cr.GetSize());
  // The three buttons share the top row at 6 dialog units and stand 42 units apart.
  const auto button = [this](int id, const char* text, int x) {
    const wxRect r = DU(this, x, 6, 38, 15);
    return new wxButton(this, id, wxString::FromUTF8(text), r.GetPosition(), r.GetSize());
  };
  m_add = button(1670, "追加", 170);
  m_rename = button(1671, "変更", 212);
  m_delete = button(1672, "削除", 254);
  new wxStaticText(this, wxID_ANY, wxString::FromUTF8("領域座標一覧"), DU(this, 7, 30, 60, 10).GetPosition());
  m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddRegion(); });
  m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRenameRegion(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteRegion(); });
  m_combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelectRegion(); });
  m_table->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) {
    // Right-clicking outside the selection moves the cursor to that cell so the menu acts on it; a
    // click inside keeps the selection.
    if (!m_table->IsInSelection(e.GetRow(), e.GetCol())) m_table->SetGridCursor(e.GetRow(), e.GetCol());
    OnTableMenu();
  });
  m_table->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    // The model counts rows from 1, so grid row 0 becomes active row 1.
    m_model.SetActiveRow(e.GetRow() + 1);
    m_plan->RefreshOverlay();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The model stores its work before the dialog closes; without a modal loop, only the return
    // code is set.
    m_model.OnOK();
    if (IsModal()) EndModal(wxID_OK); else SetReturnCode(wxID_OK);
  }, wxID_OK);
  // The model is opened before ApplyEnabling and FillRegionCombo because both read its state.
  m_model.Open();
  ApplyEnabling();
  FillRegionCombo();
  CentreOnParent();
}

void CDialogPolyArea::ApplyEnabling() {
  // Only rename, delete, the choice and the table depend on the model's state; Add stays enabled,
  // so a first region can always be made.
  const bool on = m_model.ControlsEnabled();
  m_rename->Enable(on);
  m_delete->Enable(on);
  m_combo->Enable(on);
  m_table->Enable(on);
}

void CDialogPolyArea::FillRegionCombo() {
  m_combo->Clear();
  for (const std::string& n : m_model.ComboNames()) m_combo->Append(U(n));
  m_combo->SetSelection(m_model.m_nSelected);
}

void CDialogPolyArea::OnAddRegion() {
  CInputBoxDlg box(this);
  box.SetTexts("新規領域", "領域名を入力してください", m_model.ProposedName());
  // Cancelling the name box leaves the model and the view as they were.
  if (box.ShowModal() != wxID_OK) return;
  m_model.AddRegion(box.GetResult());
  ApplyEnabling();
  FillRegionCombo();
  m_plan->RefreshOverlay();
}

void CDialogPolyArea::OnRenameRegion() {
  // A region must be chosen both in the choice and in the model before it can be renamed or
  // deleted.
  if (m_combo->GetSelection() == wxNOT_FOUND || m_model.m_nSelected < 0) return;
  CInputBoxDlg box(this);
  box.SetTexts("領域名変更", "変更したい領域名を入力してください", m_model.m_regions.GetAt(m_model.m_nSelected).name);
  if (box.ShowModal() != wxID_OK) return;
  m_model.RenameRegion(box.GetResult());
  FillRegionCombo();
}

void CDialogPolyArea::OnDeleteRegion() {
  if (m_combo->GetSelection() == wxNOT_FOUND || m_model.m_nSelected < 0) return;
  // Any answer other than OK leaves the region in place.
  if (platform::ShowMessageBox("この領域を削除してよろしいですか？", "領域削除", platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return;
  m_model.DeleteRegion();
  ApplyEnabling();
  FillRegionCombo();
  m_plan->RefreshOverlay();
}

void CDialogPolyArea::OnSelectRegion() {
  m_model.SelectRegion(m_combo->GetSelection());
  m_plan->RefreshOverlay();
}

void CDialogPolyArea::OnPlanClick(const Point2D& world, bool shift) {
  // The model's return value decides whether the overlay needs a redraw.
  if (m_model.Click(world, shift, m_mouseInput->GetValue())) m_plan->RefreshOverlay();
}

void CDialogPolyArea::DrawOverlay(CDrawFigureObject& f) { m_model.DrawOverlay(f); }

void CDialogPolyArea::OnTableEdited() {
  m_model.OnSheetChange(1, 1);
  m_plan->RefreshOverlay();
}

void CDialogPolyArea::OnTableBlockEdited() {
  m_model.OnSheetBlockChange();
  m_plan->RefreshOverlay();
}

void CDialogPolyArea::OnTableMenu() {
  wxMenu menu;
  menu.Append(kCmdCut, "Cut (&X)");
  menu.Append(kCmdCopy, "Copy (&C)");
  menu.Append(kCmdPaste, "Paste (&V)");
  menu.AppendSeparator();
  menu.Append(kCmdInsert, "Insert (&I)");
  menu.Append(kCmdDelete, "Delete (&D)");
  const int cmd = m_table->GetPopupMenuSelectionFromUser(menu);
  switch (cmd) {
    // Cut, copy and paste return without a redraw here, because a cut or pasted block reaches the
    // model through the block event, whose handler redraws.
    case kCmdCut: return m_table->CutSelection();
    case kCmdCopy: return terrainwx::SetClipboardText(planview::CopyBlock(*m_table));
    case kCmdPaste: return m_table->PasteClipboard();
    case kCmdInsert: {
      // Grid repaints are held back while the model rewrites rows, then the overlay is redrawn
      // once after the switch.
      wxGridUpdateLocker lock(m_table);
      m_model.InsertRows();
      break;
    }
    case kCmdDelete: {
      wxGridUpdateLocker lock(m_table);
      m_model.DeleteRows();
      break;
    }
    // A dismissed menu, or any other command, changes nothing.
    default: return;
  }
  m_plan->RefreshOverlay();
}

// --- Water-plane range ------------------------------------------------------------------------

void CDialogPlaneArea::OnPlanClick(const Point2D& world, bool) {
  // The click is kept as the cursor so that the overlay can draw it.
  m_cursor = world;
  if (m_model.Click(world, m_mouseInput->GetValue())) m_plan->RefreshOverlay();
}

void CDialogPlaneArea::DrawOverlay(CDrawFigureObject& f) {
  m_model.DrawOverlay(f, m_mouseInput->GetValue(), m_cursor);
}

void CDialogPlaneArea::OnTableEdited() {
  m_model.OnSheetChange();
  m_plan->RefreshOverlay();
}

void CDialogPlaneArea::OnTableBlockEdited() {
  m_model.OnSheetBlockChange();
  m_plan->RefreshOverlay();
}

void CDialogPlaneArea::OnTableMenu() {
  wxMenu menu;
  menu.Append(kCmdCut, "Cut (&X)");
  menu.Append(kCmdCopy, "Copy (&C)");
  menu.Append(kCmdPaste, "Paste (&V)");
  // This menu has no insert or delete; cuts and pastes redraw through the block event.
  const int cmd = m_table->GetPopupMenuSelectionFromUser(menu);
  if (cmd == kCmdCut) m_table->CutSelection();
  if (cmd == kCmdCopy) terrainwx::SetClipboardText(planview::CopyBlock(*m_table));
  if (cmd == kCmdPaste) m_table->PasteClipboard();
}

CDialogPlaneArea::CDialogPlaneArea(wxWindow* parent, COrbeckDoc& doc)
    : CPlanEditorDialog(parent, wxString::FromUTF8("水平面描画範囲の設定"), doc, wxSize(345, 298),
                        wxRect(7, 20, 120, 252), wxRect(135, 20, 203, 252), 1340, 1341, true),
      m_model(doc, *m_table) {
  new wxStaticText(this, 1595, wxString::FromUTF8("範囲設定"), DU(this, 7, 7, 60, 10).GetPosition());
  m_table->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) {
    if (!m_table->IsInSelection(e.GetRow(), e.GetCol())) m_table->SetGridCursor(e.GetRow(), e.GetCol());
    OnTableMenu();
  });
  m_table->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    m_model.SetActiveRow(e.GetRow() + 1);
    m_plan->RefreshOverlay();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model.OnOK();
    if (IsModal()) EndModal(wxID_OK); else SetReturnCode(wxID_OK);
  }, wxID_OK);
  // Cancel and Esc put the opening polygon back.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model.OnCancel();
    if (IsModal()) EndModal(wxID_CANCEL); else SetReturnCode(wxID_CANCEL);
  }, wxID_CANCEL);
  // Closing from the title bar also puts the opening polygon back; a non-modal window is hidden
  // rather than ended.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    m_model.OnCancel();
    if (IsModal()) EndModal(wxID_CANCEL); else Hide();
  });
  m_model.Open();
  CentreOnParent();
}

bool RunPolyAreaDialog(wxWindow* parent, COrbeckDoc& doc) {
  // The dialog lives on the stack and is destroyed when the function returns, whichever way it
  // closed.
  CDialogPolyArea dlg(parent, doc);
  return dlg.ShowModal() == wxID_OK;
}

bool RunPlaneAreaDialog(wxWindow* parent, COrbeckDoc& doc) {
  CDialogPlaneArea dlg(parent, doc);
  return dlg.ShowModal() == wxID_OK;
}
