/*
 * Implements the shared behaviour of the table dialogs and the three dialogs built on it.
 * CTableDialogBase sends the popup menu and Ctrl+V to one sheet: the sheet that was last
 * right-clicked (kept in m_menuSheet) or the one holding the focus. On OK it saves pending cell
 * edits and lets the subclass's CheckTables read the sheets into m_check. It then either accepts
 * and closes, or lists the reports beside the sheets. Each subclass adds its sheets with AddSheet
 * and BuildList, fills them in ShowModal, and maps a report's position to a sheet and row in
 * ReportCell.
 */
#include "dialogs/conditions/wx/table_dialogs_dlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/sheet_cells.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "platform/message_box.h"

using namespace table_dlg;

CTableDialogBase::CTableDialogBase(wxWindow* parent, const std::string& title, int width, int height)
    : CConditionDialog(parent, title, width, height, EnterKey::NeverConfirms) {
  Bind(wxEVT_BUTTON, &CTableDialogBase::OnOk, this, wxID_OK);
  Bind(wxEVT_CONTEXT_MENU, &CTableDialogBase::OnContextMenu, this);
  Bind(wxEVT_CHAR_HOOK, &CTableDialogBase::OnKey, this);
  // The sheet is taken and m_menuSheet cleared before acting, so a command with no fresh
  // right-click on a sheet does nothing.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    CSpreadSheet* s = m_menuSheet;
    m_menuSheet = nullptr;
    if (s == nullptr) return;
    switch (e.GetId()) {
      case kCut: SheetCut(*s); break;
      case kCopy: SheetCopy(*s); break;
      case kPaste: SheetPaste(*s); break;
      case kInsert: SheetInsert(*s); break;
      case kDelete: SheetDelete(*s); break;
      default: break;
    }
  });
}

void CTableDialogBase::AddSheet(CSpreadSheet* sheet) {
  m_sheets.push_back(sheet);
  // Skip lets the event travel on to the dialog's OnContextMenu, which shows the menu only after
  // this handler has named the sheet.
  sheet->Bind(wxEVT_CONTEXT_MENU, [this, sheet](wxContextMenuEvent& e) {
    m_menuSheet = sheet;
    e.Skip();
  });
}

void CTableDialogBase::BuildList(int x, int y, int w, int h) {
  // A single-selection list, hidden until a failed check fills it in OnOk.
  m_list = new wxListBox(this, kList, At(x, y), Size(w, h), 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
  Register(kList, m_list);
  // A double click passes the selected line's index to JumpToLine.
  m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { JumpToLine(m_list->GetSelection()); });
  m_list->Hide();
}

void CTableDialogBase::FitWidthTo(wxWindow* right, int margin) {
  // The client width becomes the right edge plus the margin. For example, an edge at 400 with
  // margin 20 gives 420, wider or narrower than before; the height stays.
  const int width = right->GetRect().GetRight() + margin;
  SetClientSize(width, GetClientSize().y);
}

void CTableDialogBase::SheetCopy(CSpreadSheet& sheet) { sheet.CopySelection(); }

void CTableDialogBase::SheetCut(CSpreadSheet& sheet) {
  // The reported block is selected before cutting, so CutSelection acts on exactly that block.
  const sheet::Block b = SheetGetSelection(sheet, false);
  sheet.SelectBlock(b.col1, b.row1, b.col2, b.row2);
  sheet.CutSelection();
}

void CTableDialogBase::SheetPaste(CSpreadSheet& sheet) {
  // Whether all cells were selected is read before the row count grows. The selection is then
  // renewed to take in the added rows, and after the paste the rows shrink back to the data rows
  // plus kExtraRows.
  const bool all = SheetIsAllSelected(sheet);
  sheet.SetMaxRows(sheet.GetMaxRows() + kPasteRoom);
  if (all) SheetSelectAll(sheet, true);
  sheet.PasteClipboard();
  sheet.SetMaxRows(DataRowCount(sheet) + kExtraRows);
}

void CTableDialogBase::SheetInsert(CSpreadSheet& sheet) {
  const sheet::Block b = SheetGetSelection(sheet, false);
  // Inserts as many rows as the block spans: a block over rows 3 to 5 inserts 3 rows at row 3.
  sheet.InsertSheetRows(b.row1, b.row2 - b.row1 + 1);
}

void CTableDialogBase::SheetDelete(CSpreadSheet& sheet) {
  const sheet::Block b = SheetGetSelection(sheet, false);
  // Deletes the block's rows, counted as in SheetInsert.
  sheet.DeleteSheetRows(b.row1, b.row2 - b.row1 + 1);
}

// A line that ReportOfLine does not map to a report, or a report that ReportCell maps to no sheet,
// leaves everything as it is. Otherwise the cursor goes to column 1 of that row, and later menu
// commands act on that sheet.
void CTableDialogBase::JumpToLine(int line) {
  int report = 0;
  if (!ReportOfLine(m_check, line, report)) return;
  int row = 0;
  if (CSpreadSheet* s = ReportCell(m_check.positions[report], row)) {
    m_menuSheet = s;
    s->SetActiveCell(1, row);
    s->SetFocus();
  }
}

void CTableDialogBase::OnContextMenu(wxContextMenuEvent& event) {
  // Right-clicks outside a sheet show no menu; the event position is in screen coordinates and is
  // converted for PopupMenu.
  if (m_menuSheet == nullptr) return;
  wxMenu menu;
  menu.Append(kCut, "Cut (&X)");
  menu.Append(kCopy, "Copy (&C)");
  menu.Append(kPaste, "Paste (&V)");
  menu.AppendSeparator();
  menu.Append(kInsert, "Insert (&I)");
  menu.Append(kDelete, "Delete (&D)");
  PopupMenu(&menu, ScreenToClient(event.GetPosition()));
}

void CTableDialogBase::OnKey(wxKeyEvent& event) {
  // The focus may rest on a window inside a sheet, such as its cell editor, so each sheet is
  // looked for among the focused window's parents, stopping at the dialog.
  if (event.ControlDown() && event.GetKeyCode() == 'V') {
    wxWindow* focus = wxWindow::FindFocus();
    for (CSpreadSheet* s : m_sheets)
      for (wxWindow* w = focus; w != nullptr && w != this; w = w->GetParent())
        if (w == s) {
          SheetPaste(*s);
          return;
        }
    return;  // Ctrl+V outside the sheets does nothing
  }
  event.Skip();  // Enter: the base's handling follows
}

void CTableDialogBase::OnOk(wxCommandEvent&) {
  // Open cell editors are saved first, so the text being typed is part of the check.
  for (CSpreadSheet* s : m_sheets) s->SaveEditControlValue();
  m_list->Hide();
  m_list->Clear();
  // The two buttons are hidden and the wait label shown while the check runs, under a busy cursor.
  Control(1)->Hide();
  Control(2)->Hide();
  m_wait->Show();
  wxBusyCursor busy;
  CheckTables();
  Control(1)->Show();
  Control(2)->Show();
  m_wait->Hide();
  // Accept runs only after a passed check, just before the dialog closes.
  if (m_check.Passed()) {
    Accept();
    Finish(wxID_OK);
    return;
  }
  // On failure every report line is listed, the last one is selected, and the dialog widens to the
  // list's right edge plus 20, followed by the warning box.
  for (const std::string& line : m_check.lines) m_list->Append(U(line));
  m_list->SetSelection(static_cast<int>(m_check.lines.size()) - 1);
  m_list->Show();
  FitWidthTo(m_list, 20);
  platform::MessageBoxRequest r;
  r.text = LoadMessageText(1224, 0);
  r.caption = "地すべり・津波統合シミュレーション  Selvora";
  r.icon = platform::MsgIcon::Warning;
  platform::ShowMessageBox(r);
}

// --- Earthquake waveforms -------------------------------------------------------------

CDialogQuakeWave::CDialogQuakeWave(wxWindow* parent)
    : CTableDialogBase(parent, "地震波形データの登録", 586, 309) {
  // Entry k of each array belongs to case k+1: its radio button, its name field and its sheet.
  const int radios[3] = {1323, 1320, 1326};
  const int names[3] = {1325, 1322, 1328};
  const int sheets[3] = {1474, 1475, 1476};
  for (int k = 0; k < 3; ++k) {
    // Cases are laid out 148 units apart: x = 6, 154 and 302.
    const int x = 6 + 148 * k;
    Radio(radios[k], ("Case " + std::to_string(k + 1) + " 地震波形").c_str(), x, 6, 80, 12, k == 0);
    Edit(names[k], x, 20, 140, 13, wxTE_LEFT);
    // Each case's sheet has 4 columns (time and three accelerations) and 1000 rows; the headings
    // go in row 0, columns 1 to 4.
    auto* s = new CSpreadSheet(this, sheets[k], 4, 1000, At(x, 38), Size(142, 230));
    Register(sheets[k], s);
    const char* headers[4] = {"Time", "EW-Acc", "NS-Acc", "UD-Acc"};
    for (int c = 0; c < 4; ++c) SheetSetText(*s, c + 1, 0, headers[c]);
    s->SetRowLabelSize(Size(20, 0).x);
    s->SetDefaultColSize(Size(28, 0).x);
    // Four columns share a narrow sheet: plain (not bold) headings fit.
    s->SetLabelFont(s->GetDefaultCellFont());
    m_sheetOf[k] = s;
    AddSheet(s);
  }
  // The list and the wait label share the same place, to the right of the third sheet, which ends
  // at 302 + 142 = 444.
  BuildList(450, 38, 130, 230);
  m_wait = Label(kWait, "ただいまデータ取得中です。しばらくお待ちください。", 450, 38, 130, 30);
  m_wait->Hide();
  Label(-1, "※ 東西(EW)を X方向、南北(NS)を Y方向に取るものとします。", 6, 274, 300, 12);
  Label(-1, "※ 単位は Time (sec) , Acc (gal) です。", 6, 288, 300, 12);
  Button(1, "OK", 330, 288, 50, 14);
  Button(2, "キャンセル", 386, 288, 50, 14);
}

int CDialogQuakeWave::ShowModal() {
  CControlStates st;
  // The radio button of m_quake.currentCase is selected; the sheets are filled directly, while the
  // names reach their fields through the pushed states.
  st.SetRadio({1323, 1320, 1326}, m_quake.currentCase);
  const int names[3] = {1325, 1322, 1328};
  for (int k = 0; k < 3; ++k) {
    st.SetText(names[k], m_quake.cases[k].name);
    ShowQuakeCase(*m_sheetOf[k], m_quake.cases[k]);
  }
  PushStates(st);
  return CTableDialogBase::ShowModal();
}

CSpreadSheet* CDialogQuakeWave::ReportCell(const Point2D& position, int& row) {
  // position.x is the case number and position.y the row; for example (2, 15) gives row 15 of the
  // second sheet. An x outside 1 to 3 gives no sheet.
  const int c = static_cast<int>(position.x);
  if (c < 1 || c > 3) return nullptr;
  row = static_cast<int>(position.y);
  return m_sheetOf[c - 1];
}

void CDialogQuakeWave::CheckTables() {
  CControlStates st;
  PullStates(st);
  // m_check and m_quake are reset first, so nothing from an earlier refused OK remains. With no
  // radio selected (-1), case 0 becomes current.
  m_check = CheckResult();
  m_quake.Reset();
  const int current = st.RadioIndex({1323, 1320, 1326});
  m_quake.currentCase = current < 0 ? 0 : current;
  const int names[3] = {1325, 1322, 1328};
  for (int k = 0; k < 3; ++k) ReadQuakeCase(*m_sheetOf[k], st.Text(names[k]), k + 1, m_quake.cases[k], m_check);
}

// --- Rainfall ----------------------------------------------------------------------------

CDialogRainTable::CDialogRainTable(wxWindow* parent)
    : CTableDialogBase(parent, "雨量データの登録", 284, 277) {
  // One sheet of 2 columns and 1000 rows.
  m_sheet = new CSpreadSheet(this, 1646, 2, 1000, At(6, 6), Size(130, 240));
  Register(1646, m_sheet);
  // One heading of two lines (name and unit) over each column.
  m_sheet->SetColLabelSize(2 * (m_sheet->GetCharHeight() + 6));
  m_sheet->SetDefaultColSize(Size(46, 0).x);
  m_sheet->SetRowLabelSize(Size(24, 0).x);
  AddSheet(m_sheet);
  BuildList(144, 6, 134, 240);
  m_wait = Label(kWait, "ただいまデータ取得中です。しばらくお待ちください。", 6, 252, 130, 20);
  m_wait->Hide();
  Label(1661, "※発生シミュレーション期間の", 144, 6, 130, 12);
  Label(1662, "計算時間単位 …", 144, 20, 130, 12);
  Button(1, "OK", 6, 256, 50, 14);
  Button(2, "キャンセル", 62, 256, 50, 14);
}

int CDialogRainTable::ShowModal() {
  // The dialog is first narrowed to the sheet, which hides the list area. When the pitch note
  // shows, it widens again to the note's right edge, since the note lies beyond the sheet.
  FitWidthTo(m_sheet, 16);
  ShowTable(*m_sheet, m_rain.samples, RainLayout());
  CControlStates st;
  st.SetText(1662, PitchNote(m_dPitch));
  st.Show(1661, ShowPitchNote(m_dPitch));
  st.Show(1662, ShowPitchNote(m_dPitch));
  PushStates(st);
  if (ShowPitchNote(m_dPitch)) FitWidthTo(Control(1662), 16);
  return CTableDialogBase::ShowModal();
}

CSpreadSheet* CDialogRainTable::ReportCell(const Point2D& position, int& row) {
  // The single sheet's reports carry their row in position.x.
  row = static_cast<int>(position.x);
  return m_sheet;
}

void CDialogRainTable::CheckTables() {
  // The sheet is read into m_rain before its samples are checked.
  ReadRainTable(*m_sheet, m_rain);
  m_check = CheckTable(m_rain.samples);
}

// --- Pore-pressure ratio ---------------------------------------------------------------------

CDialogRuTable::CDialogRuTable(wxWindow* parent)
    : CTableDialogBase(parent, "水圧データの登録", 292, 319) {
  // The pitch group holds two number fields above the sheet; their states come from RuPitchStates
  // in ShowModal.
  Group(1616, "計算時間単位", 6, 6, 150, 58);
  Label(-1, "(発生シミュレーション期間)", 14, 18, 130, 12);
  Label(1639, "計算ピッチ", 14, 32, 50, 12);
  ExpEdit(kRuPitchField, 66, 30, 40, 13);
  Label(1640, "(倍)", 110, 32, 20, 12);
  Label(1641, "速度限界", 14, 48, 50, 12);
  ExpEdit(kRuSpeedField, 66, 46, 40, 13);
  Label(1643, "(m/sec)", 110, 48, 40, 12);
  m_sheet = new CSpreadSheet(this, 1504, 2, 1000, At(6, 70), Size(150, 220));
  Register(1504, m_sheet);
  // One heading of two lines (name and unit) over each column.
  m_sheet->SetColLabelSize(2 * (m_sheet->GetCharHeight() + 6));
  m_sheet->SetDefaultColSize(Size(54, 0).x);
  m_sheet->SetRowLabelSize(Size(24, 0).x);
  AddSheet(m_sheet);
  BuildList(162, 70, 124, 220);
  m_wait = Label(kWait, "ただいまデータ取得中です。しばらくお待ちください。", 6, 296, 150, 20);
  m_wait->Hide();
  Button(1, "OK", 6, 298, 50, 14);
  Button(2, "キャンセル", 62, 298, 50, 14);
}

int CDialogRuTable::ShowModal() {
  PushStates(RuPitchStates(m_ru));
  ShowTable(*m_sheet, m_ru.samples, RuLayout());
  FitWidthTo(m_sheet, 16);
  // Control 1638 gets the focus as the dialog opens.
  Control(1638)->SetFocus();
  return CTableDialogBase::ShowModal();
}

CSpreadSheet* CDialogRuTable::ReportCell(const Point2D& position, int& row) {
  // As in the rain dialog, position.x is the row.
  row = static_cast<int>(position.x);
  return m_sheet;
}

void CDialogRuTable::CheckTables() {
  ReadRuTable(*m_sheet, m_ru);
  m_check = CheckTable(m_ru.samples);
}

void CDialogRuTable::Accept() {
  // The texts of controls 1638 and 1642 reach m_ru only after the table check has passed.
  CControlStates st;
  PullStates(st);
  StoreRuPitch(st.Text(1638), st.Text(1642), m_ru);
}
