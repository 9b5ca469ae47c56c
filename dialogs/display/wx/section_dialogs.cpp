/*
 * Two section dialogs share one section record. CDialogSectionSetting is a modeless editor of
 * where the X and Y sections cut the calculation area: the edits and spin buttons lead to
 * UpdateSectionFromEdits, which fits the numbers through section::StoreSectionNumbers, writes the
 * record into the document, marks it modified, notifies the host and view, and repaints the two
 * charts. ApplySectionPosition goes the other way, reloading the record from the document.
 * CSectionEditor owns such a dialog for the view through the factory registered here.
 * CDialogSectionValue is a modal dialog showing each section's node coordinates and editing the
 * line colours, widths and wave factor; after its OK the setting dialog copies those three back
 * and stores the record.
 */
#include "dialogs/display/wx/section_dialogs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/grid.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/sheet_cells.h"
#include "controls/wx/control_helpers.h"
#include "controls/wx/resize_manage_wx.h"
#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "core/wx/ui_helpers_wx.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "document/document_host.h"
#include "document/orbeck_doc.h"
#include "platform/number_format.h"
#include "view/view_core.h"

namespace {

constexpr int kIdYOnTop = 1412;
constexpr int kIdCoordinates = 1494;
constexpr int kIdEditX = 1149;
constexpr int kIdEditY = 1150;
constexpr int kIdSpinX = 1147;
constexpr int kIdSpinY = 1148;

wxRect ToWx(const section::PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

// The number in an edit; nothing for text that is not an integer.
std::optional<int> EditNumber(const wxTextCtrl* edit) {
  // A parsed value outside the int range is treated like text that is no integer, so the caller
  // keeps its previous number.
  const auto v = platform::ParseInteger(edit->GetValue().utf8_string());
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int>(*v);
}

void ShowNumber(wxTextCtrl* edit, int value) {
  // ChangeValue sends no wxEVT_TEXT, so putting a number back never re-enters
  // UpdateSectionFromEdits; equal text is left untouched.
  const wxString text = wxString::Format("%d", value);
  if (edit->GetValue() != text) edit->ChangeValue(text);
}

}  // namespace

// --- Section position dialog -------------------------------------------------------

CDialogSectionSetting::CDialogSectionSetting(wxWindow* parent, COrbeckDoc& doc,
                                             COrbeckViewCore& view, SpinClock clock)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("切断面の位置設定"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER),
      m_doc(doc),
      m_view(view),
      m_clock(std::move(clock)) {
  // The font is set before any control is created, so every control is created with it.
  SetFont(DialogFont("ＭＳ Ｐゴシック", 9));
  const auto at = [this](int x, int y) {
    const ResizeSize p = DialogUnitsToPixels(this, x, y);
    return wxPoint(p.cx, p.cy);
  };
  const auto size = [this](int cx, int cy) {
    const ResizeSize s = DialogUnitsToPixels(this, cx, cy);
    return wxSize(s.cx, s.cy);
  };
  const auto text = [](const char* s) { return wxString::FromUTF8(s); };
  m_yOnTop = new wxCheckBox(this, kIdYOnTop, text("Y 断面を上に表示する"), at(6, 6), size(87, 14));
  m_coordinates = new wxButton(this, kIdCoordinates, text("座標値表示"), at(96, 6), size(42, 14));
  m_labelY = new wxStaticText(this, 1401, text("Y 成分の切断メッシュ番号"), at(28, 30), size(83, 9),
                              wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  m_editY = new wxTextCtrl(this, kIdEditY, "", at(114, 26), size(36, 15), wxTE_RIGHT);
  m_spinY = new wxSpinButton(this, kIdSpinY, at(144, 20), wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  m_groupY = new wxStaticBox(this, 1275, text("Y = 0000.000 の断面"), at(6, 44), size(288, 168));
  m_rowPanel = new CFigurePanel(this, at(10, 54), size(280, 154));
  m_labelX = new wxStaticText(this, 1402, text("X 成分の切断メッシュ番号"), at(28, 220), size(83, 9),
                              wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  m_editX = new wxTextCtrl(this, kIdEditX, "", at(114, 217), size(36, 15), wxTE_RIGHT);
  m_spinX = new wxSpinButton(this, kIdSpinX, at(146, 214), wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  m_groupX = new wxStaticBox(this, 1274, text("X = 0000.000 の断面"), at(6, 235), size(288, 165));
  m_columnPanel = new CFigurePanel(this, at(10, 245), size(280, 151));
  m_crossing = new wxStaticText(this, 1284, text("(X =0000.000)  (Zg, Zs) = (0000.000, 0000.000)  (m)"),
                                at(6, 406), size(162, 9), wxST_NO_AUTORESIZE);
  m_mouse = new wxStaticText(this, 1283, text("(X =0000.000)  (Zg, Zs) = (0000.000, 0000.000)  (m)"),
                             at(6, 418), size(162, 9), wxST_NO_AUTORESIZE);
  m_close = new wxButton(this, wxID_OK, text("閉じる"), at(252, 412), size(42, 15));
  // The charts: the dialog's background, then the chart over it at every paint.
  const ColorRef background = FromWxColour(GetBackgroundColour());
  // Fills the whole panel in the dialog's own background colour with a pen and brush of that
  // colour; the brush is restored here and the pen when the scoped object ends.
  const auto paintBackground = [background](CDrawFigureObject& figure) {
    if (figure.m_pDC == nullptr) return;
    ScopedFigurePen pen(*figure.m_pDC, FigurePen{background, 1, FigurePenStyle::Solid});
    const FigureBrush old = figure.m_pDC->SelectBrush(FigureBrush{false, background});
    figure.m_pDC->Rectangle(figure.m_left, figure.m_top, figure.m_right, figure.m_bottom);
    figure.m_pDC->SelectBrush(old);
  };
  for (const bool row : {true, false}) {
    // The row panel is the one inside the Y group, the column panel the one inside the X group, as
    // ArrangeControls places them.
    CFigurePanel* panel = row ? m_rowPanel : m_columnPanel;
    panel->SetWindowStyleFlag(panel->GetWindowStyleFlag() & ~wxBORDER_MASK);
    // The chart is drawn at every paint from the current area and record, with rectangles taken
    // from the panel's current client size.
    panel->SetPainters(paintBackground, [this, row, panel](CDrawFigureObject& figure) {
      if (figure.m_pDC == nullptr) return;
      section::DrawSectionChart(*figure.m_pDC, {&m_doc, m_area, m_record}, RectsOf(panel), row);
    });
    // Moving over a chart updates the mouse readout; leaving the chart or moving over the dialog
    // itself clears it.
    panel->Bind(wxEVT_MOTION, [this, row](wxMouseEvent& e) {
      TrackMouse(row, e.GetX(), e.GetY());
      e.Skip();
    });
    panel->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
      m_mouse->SetLabel("");
      e.Skip();
    });
  }
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    m_mouse->SetLabel("");
    e.Skip();
  });

  m_yOnTop->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetYSectionOnTop(m_yOnTop->GetValue()); });
  m_coordinates->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowCoordinates(); });
  for (wxTextCtrl* edit : {m_editX, m_editY}) {
    edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      // Until construction ends, text changes are not stored back into the document.
      if (m_bInitialising) return;
      UpdateSectionFromEdits();
    });
    edit->Bind(wxEVT_KILL_FOCUS, &CDialogSectionSetting::OnEditLostFocus, this);
  }
  for (const bool x : {true, false}) {
    wxSpinButton* spin = x ? m_spinX : m_spinY;
    wxTextCtrl* edit = x ? m_editX : m_editY;
    // Held down, the button speeds up: steps of 10 two seconds after it
    // (or its arrow key) went down.
    spin->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      m_spinAcceleration.Press(m_clock());
      e.Skip();
    });
    spin->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      const int key = e.GetKeyCode();
      // An auto-repeated key-down of the same held key does not restart the acceleration clock.
      if ((key == WXK_UP || key == WXK_DOWN) && key != m_nHeldKey) {
        m_nHeldKey = key;
        m_spinAcceleration.Press(m_clock());
      }
      e.Skip();
    });
    // Key up, mouse up and focus loss all end the hold, so the next press starts again from single
    // steps.
    const auto release = [this](wxEvent& e) {
      m_nHeldKey = 0;
      m_spinAcceleration.Release();
      e.Skip();
    };
    spin->Bind(wxEVT_KEY_UP, release);
    spin->Bind(wxEVT_LEFT_UP, release);
    spin->Bind(wxEVT_KILL_FOCUS, release);
    spin->Bind(wxEVT_SPIN, [this, x, spin, edit](wxSpinEvent& e) {
      // The direction is the spin's new position compared with the last stored number for this
      // axis.
      const int from = x ? m_nX : m_nY;
      const int direction = e.GetPosition() - from;
      // No movement means no change and no acceleration step is taken.
      if (direction == 0) return;
      const int step = m_spinAcceleration.Step(m_clock());
      // When the clamped target differs from the spin's own position, as with an accelerated step,
      // the spin is moved to it.
      const int to = section::SpinTarget(from, direction, step, spin->GetMin(), spin->GetMax());
      if (to != e.GetPosition()) spin->SetValue(to);
      edit->SetValue(wxString::Format("%d", to));  // runs the edit's path
    });
  }
  // Close asks the view to hide the dialog; it is not destroyed and stays owned by CSectionEditor.
  m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_view.HideSectionDialog(); });
  Bind(wxEVT_CHAR_HOOK, &CDialogSectionSetting::OnCharHook, this);
  Bind(wxEVT_SIZE, &CDialogSectionSetting::OnSize, this);
  SetEscapeId(wxID_CANCEL);

  // Initialisation: scale factors, the layout, the position.
  const wxSize dpi = wxScreenDC().GetPPI();
  // The factors are relative to 96 dots per inch, so 144 gives 1.5; an unusable reading keeps the
  // defaults.
  if (dpi.x > 0 && dpi.y > 0) {
    m_sx = dpi.x / 96.0;
    m_sy = dpi.y / 96.0;
  }
  SetClientSize(size(298, 433));
  SetMinSize(wxSize(300, 400));
  SetMaxSize(wxSize(9999, 9999));
  // On a small screen the dialog starts as tall as the screen allows.
  ShrinkIntoArea(this, ScreenWorkArea(parent));
  // Layout first, then the chart caches dropped, then the position loaded and fitted; the flag is
  // cleared only after, so these steps do not store anything as an edit.
  ArrangeControls(-1, -1);
  ComputeChartRects();
  ApplySectionPosition();
  m_bInitialising = false;
  // The record fitted during loading is written back and the view redrawn once.
  m_doc.m_Property.sectionView = m_record;
  m_view.RefreshSectionDialog();
}

void CDialogSectionSetting::SetCaptions() {
  m_groupX->SetLabel(wxString::FromUTF8(section::LocationCaptionX(m_record.xSectionPosition)));
  m_groupY->SetLabel(wxString::FromUTF8(section::LocationCaptionY(m_record.ySectionPosition)));
}

void CDialogSectionSetting::ApplySectionPosition() {
  const CDataCalcArea area = m_doc.m_Property.GetCalcArea();
  CDataSectionView record = m_doc.m_Property.sectionView;
  // The stored numbers are fitted to the current calculation area by the same routine that edits
  // go through, and the result is cached and written back.
  section::StoreSectionNumbers(area, record.xSectionColumn, record.ySectionRow, record);
  m_area = area;
  m_record = record;
  m_doc.m_Property.sectionView = record;
  m_nX = record.xSectionColumn;
  m_nY = record.ySectionRow;
  SetCaptions();
  m_mouse->SetLabel("");
  UpdateCrossingReadout();
  ShowNumber(m_editX, m_nX);
  ShowNumber(m_editY, m_nY);
  // The range is at least 1 to 1, even for an area with no meshes.
  m_spinX->SetRange(1, std::max(1, area.nx));
  m_spinY->SetRange(1, std::max(1, area.ny));
  m_spinX->SetValue(m_nX);
  m_spinY->SetValue(m_nY);
  RepaintCharts();
}

void CDialogSectionSetting::UpdateSectionFromEdits() {
  // Text that is not an integer keeps the previous numbers; the edit is put
  // back when it loses the focus.
  const int x = EditNumber(m_editX).value_or(m_nX);
  const int y = EditNumber(m_editY).value_or(m_nY);
  section::StoreSectionNumbers(m_area, x, y, m_record);
  m_nX = m_record.xSectionColumn;
  m_nY = m_record.ySectionRow;
  SetCaptions();
  UpdateCrossingReadout();
  // Only an edit holding an integer is rewritten with the fitted number, so a half-typed entry is
  // not overwritten while the user types.
  if (EditNumber(m_editX)) ShowNumber(m_editX, m_nX);
  if (EditNumber(m_editY)) ShowNumber(m_editY, m_nY);
  m_spinX->SetValue(m_nX);
  m_spinY->SetValue(m_nY);
  m_doc.m_Property.sectionView = m_record;
  // Every accepted change marks the document modified and tells the host and view.
  m_doc.SetModified(true);
  if (CDocumentHost* host = m_doc.GetHost(); host != nullptr) host->NotifyDataModified();
  m_view.RefreshSectionDialog();
  RepaintCharts();
}

void CDialogSectionSetting::OnEditLostFocus(wxFocusEvent& event) {
  // Leaving an edit puts both current numbers back, dropping any text that is not an integer.
  ShowNumber(m_editX, m_nX);
  ShowNumber(m_editY, m_nY);
  event.Skip();
}

void CDialogSectionSetting::UpdateCrossingReadout() {
  m_crossing->SetLabel(wxString::FromUTF8(section::CrossingReadout(m_doc, m_nX, m_nY)));
}

void CDialogSectionSetting::RepaintCharts() {
  // No background erase here; each panel's first painter fills its own background.
  m_rowPanel->Refresh(false);
  m_columnPanel->Refresh(false);
}

void CDialogSectionSetting::SetYSectionOnTop(bool onTop) {
  m_bYOnTop = onTop;
  if (m_yOnTop->GetValue() != onTop) m_yOnTop->SetValue(onTop);
  // The flag swaps which row goes on top, so the whole layout is redone and the caches dropped.
  ArrangeControls(-1, -1);
  ComputeChartRects();
  Refresh(false);
}

void CDialogSectionSetting::ArrangeControls(int cx, int cy) {
  // -1 for both means the current client size.
  if (cx == -1 && cy == -1) GetClientSize(&cx, &cy);
  section::SectionLayoutInput in;
  in.cx = cx;
  in.cy = cy;
  in.sx = m_sx;
  in.sy = m_sy;
  const auto sz = [](const wxWindow* w) {
    const wxSize s = w->GetSize();
    return section::PixelSize{s.x, s.y};
  };
  in.label = sz(m_labelX);
  in.edit = sz(m_editX);
  in.spin = sz(m_spinX);
  in.ok = sz(m_close);
  in.mouseReadout = sz(m_mouse);
  in.crossReadout = sz(m_crossing);
  // The rows start one pixel below the lower of the two header controls.
  in.headerBottom = std::max(m_yOnTop->GetRect().GetBottom(), m_coordinates->GetRect().GetBottom()) + 1;
  const section::SectionLayout l = section::ArrangeSectionControls(in);
  // The row whose chart is on top: the section at constant Y unless the
  // flag puts the section at constant X there.
  wxStaticText* topLabel = m_bYOnTop ? m_labelX : m_labelY;
  wxTextCtrl* topEdit = m_bYOnTop ? m_editX : m_editY;
  wxSpinButton* topSpin = m_bYOnTop ? m_spinX : m_spinY;
  wxStaticBox* topGroup = m_bYOnTop ? m_groupX : m_groupY;
  wxStaticText* bottomLabel = m_bYOnTop ? m_labelY : m_labelX;
  wxTextCtrl* bottomEdit = m_bYOnTop ? m_editY : m_editX;
  wxSpinButton* bottomSpin = m_bYOnTop ? m_spinY : m_spinX;
  wxStaticBox* bottomGroup = m_bYOnTop ? m_groupY : m_groupX;
  topLabel->SetSize(ToWx(l.topLabel));
  topEdit->SetSize(ToWx(l.topEdit));
  topSpin->SetSize(ToWx(l.topSpin));
  topGroup->SetSize(ToWx(l.topGroup));
  bottomLabel->SetSize(ToWx(l.bottomLabel));
  bottomEdit->SetSize(ToWx(l.bottomEdit));
  bottomSpin->SetSize(ToWx(l.bottomSpin));
  bottomGroup->SetSize(ToWx(l.bottomGroup));
  m_close->SetSize(ToWx(l.ok));
  m_mouse->SetSize(ToWx(l.mouseReadout));
  m_crossing->SetSize(ToWx(l.crossReadout));
  // Each chart fills the inside of its group box, below the caption.
  for (const bool row : {true, false}) {
    wxStaticBox* box = row ? m_groupY : m_groupX;
    CFigurePanel* panel = row ? m_rowPanel : m_columnPanel;
    int top = 0, other = 0;
    // The static box reports its caption height and side border; with a box 288 x 168 at (6, 44),
    // top 14 and sides 5, the panel goes to (11, 58) at 278 x 149.
    box->GetBordersForSizer(&top, &other);
    wxRect r = box->GetRect();
    r.x += other;
    r.width -= 2 * other;
    r.y += top;
    r.height -= top + other;
    // Each side is kept at least 1 pixel.
    panel->SetSize(wxRect(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1)));
  }
}

section::ChartRects CDialogSectionSetting::RectsOf(const CFigurePanel* panel) const {
  const wxSize s = panel->GetClientSize();
  // Painting and mouse tracking both use this, so the readout matches what is drawn.
  return section::ComputeChartRects(section::PixelRect{0, 0, s.x, s.y}, m_sx, m_sy);
}

void CDialogSectionSetting::ComputeChartRects() {
  // The rectangles follow the panels' sizes at every paint; a new layout
  // only needs the cached backgrounds dropped.
  m_rowPanel->DropCache();
  m_columnPanel->DropCache();
}

void CDialogSectionSetting::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Size events are ignored until both group boxes exist.
  if (m_groupX == nullptr || m_groupY == nullptr) return;
  const wxSize s = GetClientSize();
  ArrangeControls(s.x, s.y);
  ComputeChartRects();
  Refresh(true);
}

void CDialogSectionSetting::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // On the Close button Enter is passed on, so it presses the button; elsewhere it moves the focus
  // forward.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() != m_close) {
    Navigate(wxNavigationKeyEvent::IsForward);
    return;
  }
  if (key == WXK_ESCAPE) {
    // Hidden like a cancel; the section planes go at the view's next redraw.
    Hide();
    return;
  }
  event.Skip();
}

void CDialogSectionSetting::TrackMouse(bool rowChart, int px, int py) {
  // Exactly one rectangle pointer is given, which tells MouseReadout which chart the point lies
  // in.
  const section::ChartRects rects = RectsOf(rowChart ? m_rowPanel : m_columnPanel);
  const std::string text = section::MouseReadout(m_doc, rowChart ? &rects : nullptr,
                                                 rowChart ? nullptr : &rects, px, py);
  m_mouse->SetLabel(wxString::FromUTF8(text));
}

std::string CDialogSectionSetting::MouseReadoutText() const { return m_mouse->GetLabel().utf8_string(); }
std::string CDialogSectionSetting::CrossingReadoutText() const {
  return m_crossing->GetLabel().utf8_string();
}
std::string CDialogSectionSetting::GroupCaption(bool constantX) const {
  return (constantX ? m_groupX : m_groupY)->GetLabel().utf8_string();
}

void CDialogSectionSetting::ShowCoordinates(const std::function<int(wxDialog&)>& run) {
  CDialogSectionValue dialog(this, m_doc, m_record, m_bYOnTop);
  // A caller-supplied run function replaces ShowModal.
  const int result = run ? run(dialog) : dialog.ShowModal();
  if (result != wxID_OK) return;
  const CDataSectionView& r = dialog.Record();
  // Only the line colours, widths and wave factor come back; the section numbers stay this
  // dialog's, and the update below stores and repaints everything.
  m_record.lineColors = r.lineColors;
  m_record.lineWidths = r.lineWidths;
  m_record.waveExaggeration = r.waveExaggeration;
  UpdateSectionFromEdits();
}

CSectionEditor::~CSectionEditor() {
  // Destroy rather than delete, as top-level wx windows are deleted only once pending events are
  // done.
  if (m_dialog) m_dialog->Destroy();
}

void CSectionEditor::ShowEditor(bool show) {
  // With no dialog these calls do nothing.
  if (m_dialog) m_dialog->Show(show);
}

bool CSectionEditor::IsEditorVisible() const { return m_dialog && m_dialog->IsShown(); }

void CSectionEditor::ApplySectionPosition() {
  if (m_dialog) m_dialog->ApplySectionPosition();
}

void CSectionEditor::RefreshEditor() {
  if (m_dialog) m_dialog->RepaintCharts();
}

void RegisterSectionEditorCreator(CViewEditorFactory& factory, wxWindow* parent) {
  // Every editor gets a new dialog parented to the captured window; CSectionEditor takes the raw
  // pointer.
  factory.section = [parent](COrbeckDoc& doc, COrbeckViewCore& view) -> std::unique_ptr<ISectionEditor> {
    return std::make_unique<CSectionEditor>(new CDialogSectionSetting(parent, doc, view));
  };
}

// --- Section coordinates dialog ------------------------------------------------------

CDialogSectionValue::CDialogSectionValue(wxWindow* parent, const COrbeckDoc& doc,
                                         const CDataSectionView& record, bool yOnTop)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("切断面の座標情報"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION),
      m_doc(doc),
      m_record(record),
      m_bYOnTop(yOnTop) {
  SetFont(DialogFont("ＭＳ Ｐゴシック", 9));
  const auto at = [this](int x, int y) {
    const ResizeSize p = DialogUnitsToPixels(this, x, y);
    return wxPoint(p.cx, p.cy);
  };
  const auto size = [this](int cx, int cy) {
    const ResizeSize s = DialogUnitsToPixels(this, cx, cy);
    return wxSize(s.cx, s.cy);
  };
  const auto text = [](const char* s) { return wxString::FromUTF8(s); };
  m_leftLabel = new wxStaticText(this, 1495, text("断面座標 (X=####.###)"), at(6, 8), size(150, 10));
  auto* copyLeft = new wxButton(this, 1496, "Copy", at(162, 6), size(26, 14));
  // Five columns and 500 rows to start; FillTable adds rows when a section has more nodes.
  m_left = new CSpreadSheet(this, 1497, 5, 500, at(6, 22), size(182, 181));
  m_rightLabel = new wxStaticText(this, 1498, text("断面座標 (Y=####.###)"), at(196, 8), size(150, 10));
  auto* copyRight = new wxButton(this, 1500, "Copy", at(352, 6), size(26, 14));
  m_right = new CSpreadSheet(this, 1499, 5, 500, at(196, 22), size(182, 181));
  new wxStaticBox(this, wxID_ANY, text("描画線の設定"), at(6, 208), size(172, 86));
  // Columns for colour and width, one row for each of the five drawn lines.
  m_lines = new CSpreadSheet(this, 1471, 2, 5, at(18, 220), size(89, 62));
  new wxStaticText(this, 1626, text("波高誇張倍率\n(断面表示用)"), at(108, 254), size(58, 18));
  auto* factor = new CExpEdit(this, 1550, "", at(120, 274), size(28, 12), wxTE_RIGHT);
  factor->SetNumberMode(section::kFactorRule);
  m_factor = factor;
  new wxStaticText(this, 1627, text("(倍)"), at(150, 274), size(18, 12));
  auto* close = new wxButton(this, wxID_OK, text("閉じる"), at(330, 278), size(48, 15));
  close->SetDefault();
  SetClientSize(size(386, 299));

  for (CSpreadSheet* sheet : {m_left, m_right}) {
    // Two header rows: the quantity in the first, its part in the second.
    sheet->SetHeaderRows(2);
    SheetSetText(*sheet, 1, sheet::kHeading, "Length");
    SheetSetText(*sheet, 1, sheet::kHeading + 1, " ");
    for (int c = 2; c <= 4; ++c) SheetSetText(*sheet, c, sheet::kHeading, "Height");
    SheetSetText(*sheet, 2, sheet::kHeading + 1, "地表面");
    SheetSetText(*sheet, 3, sheet::kHeading + 1, "すべり面");
    SheetSetText(*sheet, 4, sheet::kHeading + 1, "計算後");
    SheetSetText(*sheet, 5, sheet::kHeading + 1, "津波高さ");
    sheet->SetRowLabelSize(size(16, 0).x);
    // The values carry four decimals: a column holds "-10000.0000" whole.
    wxClientDC dc(sheet);
    dc.SetFont(sheet->GetDefaultCellFont());
    const int fit = dc.GetTextExtent("-10000.0000").x + size(6, 0).x;
    sheet->SetDefaultColSize(std::max(size(32, 0).x, fit));
    sheet->EnableEditing(false);
  }
  SheetSetText(*m_lines, 1, 0, "Color");
  SheetSetText(*m_lines, 2, 0, "線太さ");
  for (int r = 1; r <= 5; ++r) SheetSetText(*m_lines, 0, r, section::kLineCaptions[r - 1]);
  section::DeclareLineTable(*m_lines);
  m_lines->SetRowLabelSize(size(34, 0).x);
  m_lines->SetDefaultColSize(size(24, 0).x);
  m_lines->SetColLabelSize(size(0, 10).y);
  m_lines->SetDefaultRowSize(size(0, 10).y);
  // Both tables show their five columns whole: the dialog widens as much as
  // the wider cells need.
  const int tableWidth = m_left->GetRowLabelSize() + 5 * m_left->GetDefaultColSize() +
                         wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_left) + size(2, 0).x;
  // With a need of 400 pixels and a table of 364, extra is 36: the left table widens by 36,
  // everything right of it moves 36, the right table widens by 36, and its button, Close and the
  // dialog move or grow by 72.
  const int extra = std::max(0, tableWidth - m_left->GetSize().x);
  if (extra > 0) {
    m_left->SetSize(m_left->GetSize() + wxSize(extra, 0));
    for (wxWindow* w : {static_cast<wxWindow*>(copyLeft), static_cast<wxWindow*>(m_rightLabel),
                        static_cast<wxWindow*>(m_right)})
      w->Move(w->GetPosition() + wxPoint(extra, 0));
    m_right->SetSize(m_right->GetSize() + wxSize(extra, 0));
    for (wxWindow* w : {static_cast<wxWindow*>(copyRight), static_cast<wxWindow*>(close)})
      w->Move(w->GetPosition() + wxPoint(2 * extra, 0));
    SetClientSize(GetClientSize() + wxSize(2 * extra, 0));
  }

  copyLeft->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyTable(true); });
  copyRight->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyTable(false); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Invalid typed entries keep the dialog open; otherwise the controls are stored before ending
    // with OK.
    if (!CheckTypedEntries(this)) return;
    StoreControls();
    EndModal(wxID_OK);
  });
  m_lines->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
    // Grid events are 0-based, the sheet's data starts at 1.
    OnLineCellClick(e.GetCol() + 1, e.GetRow() + 1);
    e.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, &CDialogSectionValue::OnCharHook, this);
  SetEscapeId(wxID_CANCEL);
  FillTables();
}

std::string CDialogSectionValue::LocationText(bool left) const {
  return (left ? m_leftLabel : m_rightLabel)->GetLabel().utf8_string();
}

void CDialogSectionValue::FillTables() {
  const std::string xText = section::LocationCaptionX(m_record.xSectionPosition);
  const std::string yText = section::LocationCaptionY(m_record.ySectionPosition);
  // The left side belongs to the chart on top.
  CSpreadSheet* ySheet = m_bYOnTop ? m_right : m_left;
  CSpreadSheet* xSheet = m_bYOnTop ? m_left : m_right;
  (m_bYOnTop ? m_rightLabel : m_leftLabel)->SetLabel(wxString::FromUTF8(yText));
  (m_bYOnTop ? m_leftLabel : m_rightLabel)->SetLabel(wxString::FromUTF8(xText));
  // With four columns the wave column is dropped from both tables; otherwise the active cell is
  // put at column 5, row 1.
  const int columns = section::SectionTableColumns(m_doc);
  for (CSpreadSheet* sheet : {m_left, m_right}) {
    if (columns == 4) sheet->SetMaxCols(4);
    else SheetSetActiveCell(*sheet, 5, 1);
  }
  FillTable(*xSheet, true);
  FillTable(*ySheet, false);
  for (int r = 1; r <= 5; ++r) {
    SheetSetBackColor(*m_lines, 1, r, m_record.lineColors[r - 1]);
    SheetSetInt(*m_lines, 2, r, m_record.lineWidths[r - 1]);
  }
  m_factor->ChangeValue(wxString::FromUTF8(FormatDecimals(m_record.waveExaggeration, 1)));
}

void CDialogSectionValue::FillTable(CSpreadSheet& sheet, bool constantX) {
  const CDataCalcArea area = m_doc.m_Property.GetCalcArea();
  const auto rows = section::SectionTableRows(m_doc, area, m_record, constantX);
  // A section of more nodes than the stored 500 rows gets more rows.
  if (static_cast<int>(rows.size()) > sheet.GetMaxRows()) sheet.SetMaxRows(static_cast<int>(rows.size()));
  // Wave values are written only while the fifth column is still there.
  const bool wave = sheet.GetMaxCols() >= 5;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int r = static_cast<int>(k) + 1;
    // Four decimals, matching the column width fixed in the constructor.
    SheetSetDouble(sheet, 1, r, rows[k].length, 4);
    SheetSetDouble(sheet, 2, r, rows[k].ground, 4);
    SheetSetDouble(sheet, 3, r, rows[k].slip, 4);
    SheetSetDouble(sheet, 4, r, rows[k].after, 4);
    if (wave) SheetSetDouble(sheet, 5, r, rows[k].wave, 4);
  }
}

void CDialogSectionValue::StoreControls() {
  // Table rows 1 to 5 map to the record's entries 0 to 4.
  for (int r = 0; r < 5; ++r) {
    m_record.lineColors[r] = SheetGetBackColor(*m_lines, 1, r + 1);
    m_record.lineWidths[r] = SheetGetInt(*m_lines, 2, r + 1);
  }
  // The factor is kept with one decimal.
  m_record.waveExaggeration = RoundToDecimals(GetWindowDouble(m_factor), 1);
}

void CDialogSectionValue::OnLineCellClick(int col, int row) {
  // Only cells of the colour column below the header open the colour dialog.
  if (col != 1 || row < 1) return;
  wxColourData data;
  data.SetColour(ToWxColour(SheetGetBackColor(*m_lines, col, row)));
  wxColourDialog dialog(this, &data);
  // Cancelling keeps the old colour.
  if (dialog.ShowModal() != wxID_OK) return;
  SheetSetBackColor(*m_lines, col, row, FromWxColour(dialog.GetColourData().GetColour()));
}

void CDialogSectionValue::CopyTable(bool left) {
  CSpreadSheet& sheet = left ? *m_left : *m_right;
  const sheet::Block b = SheetGetSelection(sheet, false);
  sheet.SelectBlock(b.col1, b.row1, b.col2, b.row2);
  sheet.CopySelection();
}

void CDialogSectionValue::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    // A cell being edited in the line table takes its Enter.
    for (wxWindow* w = FindFocus(); w != nullptr; w = w->GetParent()) {
      if (w == m_lines) {
        event.Skip();
        return;
      }
      if (w == this) break;
    }
    Navigate(wxNavigationKeyEvent::IsForward);
    return;
  }
  if (key == WXK_ESCAPE) {
    // Escape in a cell being edited only leaves the cell; otherwise the
    // dialog ends and its edits are dropped.
    if (m_lines->IsCellEditControlShown()) {
      event.Skip();
      return;
    }
    // Ending with Cancel skips StoreControls, so the record handed back is the one given in.
    if (IsModal()) EndModal(wxID_CANCEL);
    return;
  }
  event.Skip();
}
