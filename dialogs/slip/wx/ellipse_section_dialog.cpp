/*
 * Runs the ellipsoid section editor window: three sheets (plan, longitudinal, cross) and three
 * figure panels sit around one CEllipseSectionModel, which is built on the sheets and on the
 * owning editor's working systems, nodes and segments. Sheet edits, view clicks, the '*' key and
 * the section buttons all call into the model, and AfterTableUpdate then copies the model's result
 * text and sub-section flag back and redraws. OK and Cancel empty the node and segment arrays, set
 * the editor's accepted flag and ask the view to close; the editor's destructor detaches the model
 * before destroying the window.
 */
#include "dialogs/slip/wx/ellipse_section_dialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/sheet_cells.h"
#include "controls/wx/control_helpers.h"
#include "controls/wx/resize_manage_wx.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "dialogs/slip/slip_common.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "view/view_core.h"

using EView = ellipse::View;

CDialogEllipseSection::CDialogEllipseSection(wxWindow* owner, COrbeckDoc& doc, COrbeckViewCore& view,
                                             IEllipseSectionEditor& editor)
    : CExpEditDialog(owner, wxID_ANY, wxString::FromUTF8("楕円すべり面作成用の断面設定"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER),
      m_doc(doc),
      m_view(view),
      m_editor(editor) {
  // On a short screen the three views and the result text give up height,
  // so that the whole dialog fits.
  const wxRect area = ScreenWorkArea(owner);
  const int room = ClientRoomIn(this, area).y;
  const double perUnit = ConvertDialogToPixels(wxSize(0, 400)).y / 400.0;
  const int need = ConvertDialogToPixels(wxSize(0, 451)).y;
  if (need > room && perUnit > 0)
    m_nCut = std::min(kMaxCut, static_cast<int>(std::ceil((need - room) / perUnit)) + 1);
  // The 451-unit layout shrinks by exactly the cut, and Build takes the same cut out of the views,
  // the result box and the positions below them.
  SetClientSize(ConvertDialogToPixels(wxSize(430, 451 - m_nCut)));
  if (m_nCut > 0) MoveToTopOf(this, area);
  Build();
  // The model takes the three sheets, so it can only be made after Build.
  m_model = std::make_unique<ellipse::CEllipseSectionModel>(m_doc, m_editor.m_work, m_editor.m_nodes, m_editor.m_segments, *m_tables[0],
                                                             *m_tables[1], *m_tables[2]);
  slip::BuildPlanContours(m_doc, m_groundCopy);
  m_model->WriteLabels();
  for (wxStaticText* l : m_labels) l->SetLabel("");
  m_model->RefreshTables();
  m_sameScale->SetValue(m_model->Current().sameScale == 1);
  AfterTableUpdate();
  m_main->SetValue(true);
  // The initial size and every child's rectangle are taken once the layout is complete;
  // PlanGrowth, the resize rules and SetResizeMode's restore all measure from them.
  m_initialSize = GetSize();
  for (wxWindow* w : GetChildren()) m_initialRects.emplace_back(w, w->GetRect());
  BuildResizeRules();
}

CDialogEllipseSection::~CDialogEllipseSection() = default;

void CDialogEllipseSection::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto u = [](const char* s) { return wxString::FromUTF8(s); };
  auto table = [&](int x, int y, int w, int h, int rows) {
    auto* t = new CSpreadSheet(this, wxID_ANY, 2, rows, at(x, y), size(w, h));
    t->SetRowLabelSize(ConvertDialogToPixels(wxSize(80, 0)).x);
    t->SetColLabelSize(ConvertDialogToPixels(wxSize(0, 8)).y);
    t->SetDefaultRowSize(ConvertDialogToPixels(wxSize(0, 8)).y, true);
    t->SetDefaultColSize(ConvertDialogToPixels(wxSize(44, 0)).x, true);
    // Both columns show whole: the headings give up what the rounding of
    // the sizes takes.
    const int room = t->GetClientSize().x - 2 * t->GetDefaultColSize();
    if (room < t->GetRowLabelSize()) t->SetRowLabelSize(room);
    return t;
  };
  new wxStaticBox(this, wxID_ANY, u("現在の編集断面"), at(6, 6), size(180, 30));
  m_main = new wxRadioButton(this, wxID_ANY, u("主断面"), at(30, 18), size(39, 12), wxRB_GROUP);
  m_sub = new wxRadioButton(this, wxID_ANY, u("副断面"), at(75, 18), size(36, 12));
  m_sub->Enable(false);
  auto* init = new wxButton(this, wxID_ANY, u("初期化"), at(114, 15), size(30, 15));
  m_tables[0] = table(6, 42, 167, 30, 2);
  m_mouseBoxes[0] = new wxCheckBox(this, wxID_ANY, u("マウス入力"), at(6, 81), size(48, 12));
  m_labels[0] = new wxStaticText(this, wxID_ANY, "", at(60, 81), size(126, 12));
  // The plan side gives two thirds of the cut to its view and the rest to the result box; the
  // section side splits it evenly. With m_nCut 30: plan view loses 20, result 10, longitudinal and
  // cross views 15 each.
  const int planCut = m_nCut * 2 / 3, longitudinalCut = m_nCut / 2;
  m_views[0] = new CFigurePanel(this, at(6, 96), size(180, 201 - planCut));
  m_result = new wxTextCtrl(this, wxID_ANY, "", at(6, 300 - planCut), size(180, 126 - (m_nCut - planCut)),
                            wxTE_MULTILINE | wxTE_READONLY);
  new wxStaticBox(this, wxID_ANY, u("サイズ可変モード"), at(198, 6), size(218, 30));
  wxRadioButton* modes[3] = {
      new wxRadioButton(this, wxID_ANY, u("平面図側"), at(208, 18), size(44, 12), wxRB_GROUP),
      new wxRadioButton(this, wxID_ANY, u("縦断面図側"), at(256, 18), size(48, 12)),
      new wxRadioButton(this, wxID_ANY, u("横断面図側"), at(306, 18), size(48, 12))};
  m_sameScale = new wxCheckBox(this, wxID_ANY, u("断面を同一\n縮尺にする"), at(360, 14), size(52, 20));
  m_tables[1] = table(198, 42, 186, 39, 3);
  new wxStaticText(this, wxID_ANY, u("縦断面図"), at(198, 90), size(30, 9));
  m_mouseBoxes[1] = new wxCheckBox(this, wxID_ANY, u("マウス入力"), at(234, 90), size(48, 9));
  m_labels[1] = new wxStaticText(this, wxID_ANY, "", at(285, 90), size(127, 9));
  m_views[1] = new CFigurePanel(this, at(198, 102), size(225, 129 - longitudinalCut));
  // The cross table sits below the shortened longitudinal view, and the buttons rise by the whole
  // cut.
  const int crossY = 237 - longitudinalCut, buttonY = 432 - m_nCut;
  m_tables[2] = table(198, crossY, 186, 39, 3);
  new wxStaticText(this, wxID_ANY, u("横断面図"), at(198, crossY + 48), size(33, 9));
  m_mouseBoxes[2] = new wxCheckBox(this, wxID_ANY, u("マウス入力"), at(234, crossY + 48), size(48, 9));
  m_labels[2] = new wxStaticText(this, wxID_ANY, "", at(288, crossY + 48), size(124, 9));
  m_views[2] = new CFigurePanel(this, at(198, crossY + 60), size(225, 129 - (m_nCut - longitudinalCut)));
  auto* preview = new wxButton(this, wxID_ANY, u("プレビュー"), at(198, buttonY), size(48, 15));
  auto* ok = new wxButton(this, wxID_OK, "OK", at(321, buttonY), size(48, 15));
  new wxButton(this, wxID_CANCEL, u("キャンセル"), at(375, buttonY), size(48, 15));
  ok->SetDefault();

  // The plan passes layout and contours as the first painter and the rubber band, drawn for the
  // grid cursor's 1-based row, as the second; the section views draw everything through the
  // second.
  m_views[0]->SetPainters(
      [this](CDrawFigureObject& f) {
        m_model->LayoutPlan(f, PlanGrowth());
        m_model->DrawPlanFigure(f, m_groundCopy.GetContourList());
      },
      [this](CDrawFigureObject& f) { m_model->DrawPlanRubberBand(f, m_tables[0]->GetGridCursorRow() + 1); });
  for (int v = 1; v <= 2; ++v)
    m_views[v]->SetPainters({}, [this, v](CDrawFigureObject& f) { m_model->DrawSectionFigure(f, EView(v)); });

  for (int v = 0; v < 3; ++v) {
    m_mouseBoxes[v]->Bind(wxEVT_CHECKBOX, [this, v](wxCommandEvent&) { SetMouseInput(v, m_mouseBoxes[v]->GetValue()); });
    m_tables[v]->Bind(wxEVT_GRID_CELL_CHANGED, [this, v](wxGridEvent& e) {
      // Only events that name a real cell reach the model.
      if (e.GetCol() >= 0 && e.GetRow() >= 0) TableChanged(v);
    });
    m_views[v]->Bind(wxEVT_LEFT_DOWN, [this, v](wxMouseEvent& e) {
      ClickView(v, e.GetX(), e.GetY(), e.ShiftDown());
      e.Skip();
    });
    m_views[v]->Bind(wxEVT_RIGHT_DOWN, [this, v](wxMouseEvent& e) {
      // A right click turns mouse input off for that view, keeping its checkbox in step through
      // SetMouseInput.
      if (m_model->m_bMouse[v]) SetMouseInput(v, false);
      e.Skip();
    });
    m_views[v]->Bind(wxEVT_MOTION, [this, v](wxMouseEvent& e) {
      // Every label is cleared, so at most the view under the pointer shows coordinates.
      for (wxStaticText* l : m_labels) l->SetLabel("");
      if (m_model->m_bMouse[v] && m_model->SectionLineValid(EView(v))) {
        // The cursor is nulled first, so it stays null while the pointer is outside the plot.
        m_model->m_cursor[v].SetNull();
        CDrawFigureObject& f = m_views[v]->Figure();
        if (f.ContainsPixel(e.GetX(), e.GetY())) {
          Point2D p = f.PixelToWorld(e.GetX(), e.GetY());
          // In the section views Shift snaps the elevation to the ground; where GroundAt gives
          // kNoValue the pointer's own elevation stays.
          if (v != 0 && e.ShiftDown()) {
            const double z = m_model->GroundAt(EView(v), p.x);
            if (z != kNoValue) p.y = z;
          }
          m_model->m_cursor[v] = p;
          m_labels[v]->SetLabel(wxString::FromUTF8(slip::CursorText(p)));
          m_views[v]->RefreshOverlay();
        }
      }
      e.Skip();
    });
  }
  // A cell holds a number or nothing; typed text that is not a number is
  // refused with a message and the cell keeps its value.
  for (int v = 0; v < 3; ++v)
    m_tables[v]->SetCellCheck(
        [v](int col, int, const std::string& text) { return ellipse::CheckTypedCell(EView(v), col, text); });
  // "*" in the elevation column of a section table computes the elevation
  // on the ground: the keypad's multiply key, "*" from the main keyboard
  // (a character, after the key-down with its unshifted code), or "*"
  // typed into the cell's editor or pasted into the cell.
  for (int v = 1; v <= 2; ++v) {
    const auto terrain = [this, v](int col, int row) {
      m_model->TerrainElevationKey(EView(v), col, row);
      AfterTableUpdate();
    };
    m_tables[v]->Bind(wxEVT_KEY_DOWN, [this, v, terrain](wxKeyEvent& e) {
      const int col = m_tables[v]->GetGridCursorCol() + 1, row = m_tables[v]->GetGridCursorRow() + 1;
      // The keypad key reaches the model in any column, and the model acts only in column 2; the
      // key is swallowed only there, elsewhere the grid still sees it.
      if (e.GetKeyCode() == WXK_NUMPAD_MULTIPLY) {
        terrain(col, row);
        if (col == 2) return;
      }
      e.Skip();
    });
    m_tables[v]->Bind(wxEVT_CHAR, [this, v, terrain](wxKeyEvent& e) {
      const int col = m_tables[v]->GetGridCursorCol() + 1, row = m_tables[v]->GetGridCursorRow() + 1;
      // With a cell editor open the '*' goes into the editor's text and is caught at cell change
      // instead.
      if (e.GetUnicodeKey() == '*' && col == 2 && !m_tables[v]->IsCellEditControlEnabled()) {
        terrain(col, row);
        return;
      }
      e.Skip();
    });
    m_tables[v]->Bind(wxEVT_GRID_CELL_CHANGED, [this, v, terrain](wxGridEvent& e) {
      const int col = e.GetCol() + 1, row = e.GetRow() + 1;
      // Anything but a lone '*' in column 2, or any change after the model is gone, is passed on
      // with Skip.
      if (!m_model || col != 2 || row < 1 || !ellipse::IsTerrainRequest(m_tables[v]->GetText(col, row))) {
        e.Skip();
        return;
      }
      // The cell keeps its value until the ground gives one.
      m_tables[v]->SetText(col, row, e.GetString().utf8_string());
      terrain(col, row);
    });
  }
  m_main->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchSection(0); });
  m_sub->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchSection(1); });
  init->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Initialize(); });
  m_sameScale->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_model->Current().sameScale = m_sameScale->GetValue() ? 1 : 0;
    Refresh3();
  });
  for (int k = 0; k < 3; ++k) modes[k]->Bind(wxEVT_RADIOBUTTON, [this, k](wxCommandEvent&) { SetResizeMode(k); });
  preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_view.InvalidateView(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  // Escape cancels; Enter outside the sheets moves focus on rather than pressing the default OK
  // button, and inside a sheet it is left to the grid.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      OnCancel();
      return;
    }
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
      bool inTable = false;
      // The focus may be a cell editor inside a sheet, so its parents are walked too.
      for (wxWindow* w = FindFocus(); w; w = w->GetParent())
        for (CSpreadSheet* t : m_tables) inTable |= w == t;
      if (!inTable) {
        Navigate();
        return;
      }
    }
    e.Skip();
  });
}

void CDialogEllipseSection::Refresh3() {
  // The plan drops its cached figure so layout and contours are drawn again; the sections only
  // redraw their overlay, which holds their whole figure.
  m_views[0]->DropCache();
  m_views[1]->RefreshOverlay();
  m_views[2]->RefreshOverlay();
}

void CDialogEllipseSection::AfterTableUpdate() {
  // ChangeValue sets the text without sending a text-changed event.
  m_result->ChangeValue(wxString::FromUTF8(m_model->m_resultText));
  m_sub->Enable(m_model->m_bSubEnabled);
  for (CSpreadSheet* t : m_tables) t->ForceRefresh();
  Refresh3();
}

void CDialogEllipseSection::SetMouseInput(int view, bool on) {
  m_model->m_bMouse[view] = on;
  m_mouseBoxes[view]->SetValue(on);
  m_views[view]->RefreshOverlay();
}

void CDialogEllipseSection::TableChanged(int view) {
  // After Detach the model is gone and sheet edits are dropped.
  if (!m_model) return;
  if (view == 0)
    m_model->OnChangePlan();
  else if (view == 1)
    m_model->UpdateFromLongitudinalTable();
  else
    m_model->UpdateFromCrossTable();
  AfterTableUpdate();
}

void CDialogEllipseSection::ClickView(int view, int x, int y, bool shift) {
  CDrawFigureObject& f = m_views[view]->Figure();
  if (!f.ContainsPixel(x, y)) return;
  const Point2D p = f.PixelToWorld(x, y);
  // Grid cursor positions are 0-based, the model's are 1-based.
  const int col = m_tables[view]->GetGridCursorCol() + 1, row = m_tables[view]->GetGridCursorRow() + 1;
  const int next = m_model->Pick(EView(view), p, shift, col, row);
  // Pick gives 0 when it takes nothing (mouse input off, no active column), else the row to make
  // active; the cross sheet's active cell is never moved.
  if (next == 0) return;
  if (view != 2 && next != row) m_tables[view]->SetActiveCell(1, next);
  AfterTableUpdate();
}

void CDialogEllipseSection::SwitchSection(int section) {
  // Choosing the current section again does nothing, so nothing is reloaded.
  if (section == m_model->m_nCurrent) return;
  wxBusyCursor wait;
  m_model->SwitchSection(section);
  m_sameScale->SetValue(m_model->Current().sameScale == 1);
  (section == 0 ? m_main : m_sub)->SetValue(true);
  AfterTableUpdate();
}

void CDialogEllipseSection::Initialize() {
  // The model refuses while the main section is current and the sub section still holds an
  // ellipsoid: the sub section has to be cleared first.
  if (!m_model->CanInitialize()) {
    platform::ShowMessageBox(LoadMessageText(1208, 0), slip::kBoxCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return;
  }
  m_model->Initialize();
  m_sameScale->SetValue(true);
  AfterTableUpdate();
}

void CDialogEllipseSection::OnOK() {
  if (!m_model) return;
  // The model picks which variant of the confirmation text fits; anything but OK returns to
  // editing with nothing changed.
  const std::string text = LoadMessageText(1209, m_model->OkQuestionVariant());
  if (platform::ShowMessageBox(text, slip::kBoxCaption, platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Information) != platform::MsgResult::Ok)
    return;
  // Cancel empties the same arrays; the accepted flag is what sets the two apart.
  for (auto& a : m_editor.m_nodes) a.RemoveAll();
  for (auto& a : m_editor.m_segments) a.RemoveAll();
  m_editor.m_bAccepted = true;
  // The view applies and destroys this editor.
  m_view.CloseEllipseSectionDialog();
}

void CDialogEllipseSection::OnCancel() {
  if (!m_model) return;
  for (auto& a : m_editor.m_nodes) a.RemoveAll();
  for (auto& a : m_editor.m_segments) a.RemoveAll();
  m_editor.m_bAccepted = false;
  m_view.CloseEllipseSectionDialog();
}

double CDialogEllipseSection::PlanGrowth() const {
  // Growth is the smaller of the plan view's width and height ratios to its first size: from 360 x
  // 400 to 540 x 500 it is min(1.5, 1.25) = 1.25. Without a recorded plan view it is 1.
  for (const auto& [w, rect] : m_initialRects) {
    if (w != m_views[0] || rect.width <= 0 || rect.height <= 0) continue;
    const wxSize now = w->GetSize();
    return std::min(static_cast<double>(now.x) / rect.width,
                    static_cast<double>(now.y) / rect.height);
  }
  return 1.0;
}

void CDialogEllipseSection::BuildResizeRules() {
  m_resize = std::make_unique<CResizeHost>(this);
  m_resize->Init({m_initialSize.x, m_initialSize.y});
  // Every ruled control by where it sits: the right column moves with a
  // growing plan (mode 0); in modes 1 and 2 the chosen section view grows.
  const wxRect right(ConvertDialogToPixels(wxPoint(196, 0)), ConvertDialogToPixels(wxSize(300, 600)));
  for (const auto& [w, rect] : m_initialRects) {
    // The buttons are told apart by position: at or below 430 minus m_nCut dialog units and in the
    // right column.
    const bool bottomButtons = rect.y >= ConvertDialogToPixels(wxPoint(0, 430 - m_nCut)).y && rect.x >= right.x;
    if (bottomButtons) {
      m_resize->Add(w, true, true, false, false, false);
      continue;
    }
    if (m_nResizeMode == 0) {
      if (w == m_views[0]) m_resize->Add(w, false, false, true, true, false);
      else if (w == m_result) m_resize->Add(w, false, true, true, false, false);
      else if (rect.x >= right.x && rect.y >= ConvertDialogToPixels(wxPoint(0, 40)).y)
        m_resize->Add(w, true, false, false, false, false);
    } else if (m_nResizeMode == 1) {
      if (w == m_views[1]) m_resize->Add(w, false, false, true, true, false);
      else if (w == m_views[2]) m_resize->Add(w, false, true, true, false, false);
      else if (rect.x >= right.x && rect.y >= ConvertDialogToPixels(wxPoint(0, 235 - m_nCut / 2)).y)
        m_resize->Add(w, false, true, false, false, false);
    } else {
      // In mode 2 only the two section views are ruled.
      if (w == m_views[2]) m_resize->Add(w, false, false, true, true, false);
      else if (w == m_views[1]) m_resize->Add(w, false, false, true, false, false);
    }
  }
}

void CDialogEllipseSection::SetResizeMode(int mode) {
  if (mode == m_nResizeMode) return;
  m_nResizeMode = mode;
  m_resize.reset();
  // The rules start from the initial layout, so a resized dialog is first put back, each child to
  // its recorded rectangle.
  const bool restore = GetSize() != m_initialSize;
  if (restore) {
    for (const auto& [w, rect] : m_initialRects) w->SetSize(rect);
    SetSize(m_initialSize);
  }
  BuildResizeRules();
  // Only a restored layout changes the views' sizes, so only then are they redrawn.
  if (restore) Refresh3();
}

void CDialogEllipseSection::Detach() {
  // The sheets write through the model: an edit still open in one of them
  // is dropped before the model goes.
  for (CSpreadSheet* t : m_tables) t->DropPendingEdit();
  // The painters capture this and draw through the model, so they are emptied before it is
  // released.
  for (CFigurePanel* v : m_views) v->SetPainters({}, {});
  m_model.reset();
}

CEllipseSectionEditor::CEllipseSectionEditor(wxWindow* owner, COrbeckDoc& doc, COrbeckViewCore& view,
                                             const std::array<CEllipseSystem, 2>& systems) {
  // The editor works on its own copy of the systems; the caller's array is left as it is.
  m_work = systems;
  m_dialog = new CDialogEllipseSection(owner, doc, view, *this);
}

CEllipseSectionEditor::~CEllipseSectionEditor() {
  if (!m_dialog) return;
  // Detach comes first: Destroy on a top-level window is deferred, and the panels and sheets may
  // still receive events until then.
  m_dialog->Detach();
  m_dialog->Hide();
  m_dialog->Destroy();
}

void CEllipseSectionEditor::ShowEditor(bool show) {
  if (!m_dialog) return;
  m_dialog->Show(show);
  if (show) m_dialog->Raise();
}

bool CEllipseSectionEditor::IsEditorVisible() const { return m_dialog && m_dialog->IsShown(); }
