/*
 * Provides a shared frame for mesh-area dialogs and three dialogs built on it. The base supplies
 * the selection-area row (OFF/ON buttons and a position label), the OK/Cancel row, the value-sheet
 * bindings and font scaling. Each dialog builds its layout and creates m_values. It then builds
 * its model over the sheets under an update lock, binds its own buttons, and finally calls Attach,
 * which needs m_values already made. The models hold the rules; after model calls that can change
 * the area, the base refreshes the buttons and the position label through RefreshArea.
 */
#include "dialogs/terrain/wx/mesh_area_dialogs.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "platform/user_dirs.h"

using terrainwx::DU;

namespace {

using terrainwx::kCmdCopy;
using terrainwx::kCmdPaste;

}  // namespace

// --- Common part ------------------------------------------------------------------------------------

CMeshAreaDialogBase::CMeshAreaDialogBase(wxWindow* parent, const char* caption, wxSize du)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxCLOSE_BOX) {
  // The given size is read as dialog units.
  SetSize(DU(this, 0, 0, du.x, du.y).GetSize());
}

// The label id 1503 is looked up again by RefreshArea, which hides it.
wxSizer* CMeshAreaDialogBase::BuildAreaControls() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, 1503, wxString::FromUTF8("選択領域編集")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  m_polyOff = new wxButton(this, 1501, "OFF", wxDefaultPosition, DU(this, 0, 0, 29, 14).GetSize());
  m_polyOn = new wxButton(this, 1502, "ON", wxDefaultPosition, DU(this, 0, 0, 29, 14).GetSize());
  m_polyOn->SetForegroundColour(*wxRED);
  m_polyOff->SetToolTip(wxString::FromUTF8(LoadMessageText(1221, 0).c_str()));
  m_polyOn->SetToolTip(wxString::FromUTF8(LoadMessageText(1221, 1).c_str()));
  // A click on OFF calls OnPolygonEditOn and a click on ON calls OnPolygonEditOff; RefreshArea
  // then shows whichever buttons the model reports.
  m_polyOff->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_model) m_model->OnPolygonEditOn();
    RefreshArea();
  });
  m_polyOn->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_model) m_model->OnPolygonEditOff();
    RefreshArea();
  });
  row->Add(m_polyOff, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  row->Add(m_polyOn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  m_position = new wxStaticText(this, 1456, wxString(), wxDefaultPosition, DU(this, 0, 0, 123, 12).GetSize());
  row->Add(m_position, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  return row;
}

wxSizer* CMeshAreaDialogBase::BuildButtons(const char* okText) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8(okText));
  auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"));
  ok->SetDefault();
  row->AddStretchSpacer();
  row->Add(ok, 0, wxALL, 4);
  row->Add(cancel, 0, wxALL, 4);
  // A modal dialog ends its loop; a modeless one destroys itself.
  const auto finish = [this](int id) {
    if (IsModal())
      EndModal(id);
    else
      Destroy();
  };
  // A refused typed entry stops OK before Apply runs.
  ok->Bind(wxEVT_BUTTON, [this, finish](wxCommandEvent&) {
    if (!CheckTypedEntries(this)) return;
    Apply();
    finish(wxID_OK);
  });
  cancel->Bind(wxEVT_BUTTON, [finish](wxCommandEvent&) { finish(wxID_CANCEL); });
  // The close box acts as Cancel, and finish does the ending, so the event is not skipped.
  Bind(wxEVT_CLOSE_WINDOW, [finish](wxCloseEvent&) { finish(wxID_CANCEL); });
  return row;
}

// The sheet's font, column width and row height at this moment become the baseline for
// ApplyFontSize, so m_values must exist before this call.
void CMeshAreaDialogBase::Attach(CMeshAreaDialogModel* model) {
  m_model = model;
  m_baseFont = m_values->GetDefaultCellFont().GetFractionalPointSize();
  m_baseWidth = m_values->GetDefaultColSize();
  m_baseHeight = m_values->GetDefaultRowSize();
  RefreshArea();
}

// Does nothing without a model. The label 1503 is hidden when m_bHideArea is set, and nothing here
// shows it again.
void CMeshAreaDialogBase::RefreshArea() {
  if (!m_model) return;
  m_polyOff->Show(m_model->ShowsOffPicture());
  m_polyOn->Show(m_model->ShowsOnPicture());
  if (m_model->m_bHideArea) FindWindow(1503)->Hide();
  m_position->SetLabel(wxString::FromUTF8(m_model->PositionText().c_str()));
  Layout();
}

void CMeshAreaDialogBase::AddClickedPoint(const Point3D& p) {
  if (!m_model) return;
  m_model->AddClickedPoint(p);
  RefreshArea();
}

void CMeshAreaDialogBase::ApplyFontSize(int command) {
  const auto scale = meshsheet::FontScaleFor(command);
  if (!scale || m_baseFont <= 0) return;
  wxGridUpdateLocker lock(m_values);
  wxFont font = m_values->GetDefaultCellFont();
  font.SetFractionalPointSize(m_baseFont * scale->font);
  m_values->SetDefaultCellFont(font);
  m_values->SetDefaultColSize(std::max(1, static_cast<int>(m_baseWidth * scale->width)), true);
  m_values->SetDefaultRowSize(std::max(1, static_cast<int>(m_baseHeight * scale->height)), true);
  m_values->ForceRefresh();
}

// Without clipboard the sheet has no cell check and no menu, and its copy and paste keys do
// nothing.
void CMeshAreaDialogBase::BindValueSheet(bool clipboard) {
  // Typed values are numbers, checked as the mesh editor's pages check them.
  if (clipboard)
    m_values->SetCellCheck([](int, int, const std::string& text) { return meshsheet::CheckTypedCell(text); });
  m_values->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    if (!m_model) return;
    // The model is told of the newly selected cell in 1-based coordinates, and the position label
    // is refreshed.
    m_model->OnSheetLeaveCell(e.GetCol() + 1, e.GetRow() + 1);
    m_position->SetLabel(wxString::FromUTF8(m_model->PositionText().c_str()));
  });
  m_values->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    // Changes are ignored until a model is attached.
    if (m_model) OnSheetChange(e.GetCol() + 1, e.GetRow() + 1);
  });
  const auto paste = [this] {
    wxBusyCursor busy;
    m_values->PasteClipboard();
  };
  m_values->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this, clipboard, paste](wxGridEvent& e) {
    // The right click goes on to the grid's default handling instead.
    if (!clipboard) return e.Skip();  // the soil-mass sheet has no menu
    m_values->SetGridCursor(e.GetRow(), e.GetCol());
    wxMenu menu;
    menu.Append(kCmdCopy, "Copy (&C)");
    menu.Append(kCmdPaste, "Paste (&V)");
    menu.AppendSeparator();
    menu.Append(meshsheet::kCmdFontSizeSS, "FontSize - SS");
    menu.Append(meshsheet::kCmdFontSizeS, "FontSize - S");
    menu.Append(meshsheet::kCmdFontSizeM, "FontSize - M");
    const int cmd = m_values->GetPopupMenuSelectionFromUser(menu);
    if (cmd == kCmdCopy) terrainwx::SetClipboardText(CopyText());
    if (cmd == kCmdPaste) paste();
    // Every menu result reaches ApplyFontSize, which ignores the non-font ones.
    ApplyFontSize(cmd);
  });
  m_values->Bind(wxEVT_KEY_DOWN, [this, clipboard, paste](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    const bool copy = e.ControlDown() && (key == 'C' || key == WXK_INSERT);
    const bool pasteKey = (e.ControlDown() && key == 'V') || (e.ShiftDown() && key == WXK_INSERT);
    // Copy and paste keys are always consumed, so the grid's own copy and paste never run, even
    // without clipboard.
    if (copy || pasteKey) {
      if (clipboard && copy) terrainwx::SetClipboardText(CopyText());
      if (clipboard && pasteKey) paste();
      return;
    }
    // The sheets offer no cut and no clearing.
    if ((e.ControlDown() && key == 'X') || (key == WXK_DELETE && !m_values->IsCellEditControlEnabled())) return;
    e.Skip();
  });
}

namespace {

// The value field and the assign button of the selection area, beside
// their note or, where the area is narrow, below it.
wxSizer* AssignRow(wxWindow* dlg, wxTextCtrl*& value, wxButton*& assign, const char* initial, bool stacked = false) {
  // When stacked, the note sits above the field and button, which are right-aligned in a row of
  // their own.
  auto* row = new wxBoxSizer(stacked ? wxVERTICAL : wxHORIZONTAL);
  row->Add(new wxStaticText(dlg, wxID_ANY, wxString::FromUTF8("複数の範囲を選択した場合  \n次の値を一括代入できます"),
                            wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
           0, stacked ? wxALIGN_RIGHT | wxBOTTOM : wxALIGN_CENTER_VERTICAL | wxRIGHT, stacked ? 4 : 6);
  // A plain text field: its text reaches the model's OnAssignInRectangle as UTF-8, and nothing
  // here checks it.
  value = new wxTextCtrl(dlg, wxID_ANY, initial, wxDefaultPosition, DU(dlg, 0, 0, 39, 13).GetSize(), wxTE_RIGHT);
  assign = new wxButton(dlg, wxID_ANY, wxString::FromUTF8("一括代入 ↓"));
  auto* fields = stacked ? new wxBoxSizer(wxHORIZONTAL) : row;
  fields->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  fields->Add(assign, 0, wxALIGN_CENTER_VERTICAL);
  if (stacked) row->Add(fields, 0, wxALIGN_RIGHT);
  return row;
}

}  // namespace

// --- Manning roughness ---------------------------------------------------------------------------------

CDialogManningMesh::CDialogManningMesh(wxWindow* parent, COrbeckDoc& doc, IMeshEditorHost& host)
    : CMeshAreaDialogBase(parent, "マニング粗度係数", wxSize(481, 266)) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("複数メッシュエリアへのデータ代入欄"));
  group->Add(BuildAreaControls(), 0, wxEXPAND);
  group->Add(AssignRow(this, m_value, m_assign, "0.000"), 0, wxEXPAND | wxTOP, 4);
  m_values = new CSpreadSheet(this, 1679);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(group, 0, wxEXPAND | wxALL, 6);
  sizer->Add(m_values, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  sizer->Add(BuildButtons("パラメータ確定"), 0, wxEXPAND);
  SetSizer(sizer);
  {
    wxGridUpdateLocker lock(m_values);
    m_model = std::make_unique<CManningMeshDialogModel>(doc, host, *m_values);
  }
  m_assign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The sheet does not repaint until the assignment into the selection is done.
    wxGridUpdateLocker lock(m_values);
    m_model->OnAssignInRectangle(m_value->GetValue().utf8_string());
  });
  BindValueSheet(true);
  Attach(m_model.get());
}

// --- Soil parameters ----------------------------------------------------------------------------------

CDialogSoilParamMesh::CDialogSoilParamMesh(wxWindow* parent, COrbeckDoc& doc, IMeshEditorHost& host)
    : CMeshAreaDialogBase(parent, "土質パラメータの設定 (メッシュ指定)", wxSize(414, 361)) {
  auto* itemBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("土質パラメータの編集項目"));
  // Two columns by nine rows, with row labels hidden and the sizes fixed against dragging.
  m_items = new CSpreadSheet(this, 1469, 2, 9, wxDefaultPosition, DU(this, 0, 0, 254, 93).GetSize());
  m_items->SetRowLabelSize(0);
  m_items->SetColSize(0, DU(this, 0, 0, 16, 0).GetWidth());
  m_items->SetColSize(1, DU(this, 0, 0, 220, 0).GetWidth());
  m_items->DisableDragColSize();
  m_items->DisableDragRowSize();
  // All nine items show, Cp and γ included.
  m_items->SetMinSize(wxSize(m_items->GetSize().x, m_items->SizeShowingAll().y));
  m_note = new wxStaticText(this, 1271, wxString(), wxDefaultPosition, DU(this, 0, 0, 246, 18).GetSize());
  itemBox->Add(m_items, 0, wxALL, 2);
  itemBox->Add(m_note, 0, wxEXPAND | wxALL, 2);
  auto* areaBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("複数メッシュエリアへのデータ代入欄"));
  areaBox->Add(BuildAreaControls(), 0, wxEXPAND);
  areaBox->Add(AssignRow(this, m_value, m_assign, "0.000", true), 0, wxEXPAND | wxTOP, 4);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(itemBox, 0, wxRIGHT, 6);
  top->Add(areaBox, 1, wxEXPAND);
  m_values = new CSpreadSheet(this, 1484);
  auto* help = new wxButton(this, 1291, wxString::FromUTF8("土質パラメータについて"));
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(help, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  bottom->Add(BuildButtons("パラメータ確定"), 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND | wxALL, 6);
  sizer->Add(m_values, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  sizer->Add(bottom, 0, wxEXPAND);
  SetSizer(sizer);
  {
    // Both sheets are locked while the model fills them.
    wxGridUpdateLocker l1(m_items), l2(m_values);
    m_model = std::make_unique<CSoilParamMeshDialogModel>(doc, host, *m_items, *m_values);
  }
  // After the page takes the item click, the note and the item sheet are refreshed to match.
  m_items->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
    e.Skip();
    wxGridUpdateLocker lock(m_values);
    m_model->Page().OnItemClick(e.GetCol() + 1, e.GetRow() + 1);
    ShowNote();
    m_items->ForceRefresh();
  });
  m_assign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxGridUpdateLocker lock(m_values);
    m_model->OnAssignInRectangle(m_value->GetValue().utf8_string());
  });
  help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    RunHtmlGuide(this, 1241);
  });
  BindValueSheet(true);
  Attach(m_model.get());
  // The note is shown for the item the page starts with.
  ShowNote();
}

void CDialogSoilParamMesh::ShowNote() {
  m_note->SetLabel(wxString::FromUTF8(m_model->Page().Note().c_str()));
  // The text wraps at the label's current width.
  m_note->Wrap(m_note->GetSize().x);
}

// --- Unstable soil-mass component -------------------------------------------------------------------------

CDialogUnstableSoil::CDialogUnstableSoil(wxWindow* parent, COrbeckDoc& doc, IMeshEditorHost& host)
    : CMeshAreaDialogBase(parent, "不安定土塊成分の設定", wxSize(365, 290)) {
  // The value sheet is created first so the model below can be built on it.
  m_values = new CSpreadSheet(this, 1468);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("領域内容"));
  auto* marks = new wxBoxSizer(wxHORIZONTAL);
  const auto button = [&](int id, const char* text) {
    auto* b = new wxButton(this, id, wxString::FromUTF8(text), wxDefaultPosition, DU(this, 0, 0, 54, 15).GetSize());
    marks->Add(b, 0, wxRIGHT, 6);
    return b;
  };
  auto* source = button(1278, "発生域指定 [赤]");
  button(1279, "拡大域指定 [青]");  // marks nothing
  auto* clear = button(1280, "指定解除");
  group->Add(marks, 0, wxALL, 2);
  m_zero = new wxCheckBox(this, 1281, wxString::FromUTF8("厚さ 0 の領域も更新する"));
  group->Add(m_zero, 0, wxALL, 2);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(group, 0, wxALL, 2);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(BuildAreaControls(), 0, wxEXPAND);
  right->Add(BuildButtons("指定完了"), 0, wxEXPAND);
  bottom->Add(right, 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_values, 1, wxEXPAND | wxALL, 6);
  sizer->Add(bottom, 0, wxEXPAND);
  SetSizer(sizer);
  {
    wxGridUpdateLocker lock(m_values);
    m_model = std::make_unique<CUnstableSoilDialogModel>(doc, host, *m_values);
  }
  // Marks the selected cells with the given code and colour; the checkbox state is passed along
  // for zero-thickness cells.
  const auto mark = [this](int code, ColorRef colour) {
    wxGridUpdateLocker lock(m_values);
    m_model->MarkSelection(code, colour, m_zero->GetValue());
    m_values->ForceRefresh();
  };
  source->Bind(wxEVT_BUTTON, [mark](wxCommandEvent&) { mark(1, CMeshUnstablePage::kSourceColour); });
  clear->Bind(wxEVT_BUTTON, [mark](wxCommandEvent&) { mark(0, CMeshUnstablePage::kClearColour); });
  // The soil-mass sheet gets no cell check, no menu and no copy or paste.
  BindValueSheet(false);
  Attach(m_model.get());
}
