#include "controls/wx/spread_sheet.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include <wx/clipbrd.h>
#include <wx/dc.h>
#include <wx/weakref.h>

#include "controls/wx/control_helpers.h"
#include "platform/wx/wx_platform.h"

wxDEFINE_EVENT(EVT_SHEET_BLOCK_CHANGED, wxCommandEvent);

// The virtual table: every call reads the model (0-based grid rows and
// columns are the model's 1-based cells).
class CSheetTable : public wxGridTableBase {
 public:
  explicit CSheetTable(std::shared_ptr<CSheetModel> cells) : m_cells(std::move(cells)), m_model(*m_cells) {}

  int GetNumberRows() override { return m_model.GetMaxRows(); }
  int GetNumberCols() override { return m_model.GetMaxCols(); }
  bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
  wxString GetValue(int row, int col) override {
    if (m_held && m_held->row == row && m_held->col == col) return wxString::FromUTF8(m_held->text.c_str());
    return wxString::FromUTF8(m_model.GetText(col + 1, row + 1).c_str());
  }
  void SetValue(int row, int col, const wxString& value) override {
    if (!m_model.IsLocked(col + 1, row + 1)) m_model.SetText(col + 1, row + 1, value.utf8_string());
  }
  wxString GetColLabelValue(int col) override {
    wxString label;
    for (int i = 0; i < m_model.GetHeaderRows(); ++i) {
      if (i) label += '\n';
      if (i == 0 && m_groupRowDrawnApart) continue;
      label += wxString::FromUTF8(m_model.GetColumnHeading(col + 1, i).c_str());
    }
    return label;
  }
  // While set, the first of several heading rows is left out of the
  // labels: the sheet draws it itself across its group of columns.
  bool m_groupRowDrawnApart = false;
  // An edit held unsaved (0-based cell): its cell shows the typed text.
  struct HeldEdit {
    int row = 0, col = 0;
    std::string text;
  };
  std::optional<HeldEdit> m_held;
  wxString GetRowLabelValue(int row) override {
    return wxString::FromUTF8(m_model.GetRowHeading(row + 1).c_str());
  }
  wxString GetCornerLabelValue() const override {
    return wxString::FromUTF8(m_model.GetRowHeading(0).c_str());
  }
  bool CanHaveAttributes() override { return true; }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
    auto* attr = new wxGridCellAttr;
    const ColorRef back = m_model.GetBackColor(col + 1, row + 1);
    const ColorRef fore = m_model.GetForeColor(col + 1, row + 1);
    if (back != sheet::kDefaultBack) attr->SetBackgroundColour(ToWxColour(back));
    if (fore != sheet::kDefaultFore) attr->SetTextColour(ToWxColour(fore));
    if (m_model.IsLocked(col + 1, row + 1)) attr->SetReadOnly(true);
    return attr;
  }
  bool InsertRows(size_t pos, size_t numRows) override {
    if (!m_model.InsertRows(static_cast<int>(pos) + 1, static_cast<int>(numRows))) return false;
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
  }
  bool AppendRows(size_t numRows) override { return InsertRows(static_cast<size_t>(m_model.GetMaxRows()), numRows); }
  bool DeleteRows(size_t pos, size_t numRows) override {
    const int deleted = m_model.DeleteRows(static_cast<int>(pos) + 1, static_cast<int>(numRows));
    if (deleted > 0) Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), deleted);
    return deleted > 0;
  }

  // Tells the grid that the model's size changed from (oldCols, oldRows).
  void Resized(int oldCols, int oldRows) {
    const int cols = m_model.GetMaxCols(), rows = m_model.GetMaxRows();
    if (rows > oldRows) Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - oldRows, 0);
    if (rows < oldRows) Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, oldRows - rows);
    if (cols > oldCols) Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols - oldCols, 0);
    if (cols < oldCols) Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, cols, oldCols - cols);
  }

 private:
  void Notify(int id, int a, int b) {
    if (!GetView()) return;
    wxGridTableMessage message(this, id, a, b);
    GetView()->ProcessTableMessage(message);
  }

  std::shared_ptr<CSheetModel> m_cells;
  CSheetModel& m_model;
};

CSpreadSheet::CSpreadSheet(wxWindow* parent, wxWindowID id, int cols, int rows, const wxPoint& pos,
                           const wxSize& size)
    : wxGrid(parent, id, pos, size), m_cells(std::make_shared<CSheetModel>(cols, rows)), m_model(*m_cells) {
  m_table = new CSheetTable(m_cells);
  SetTable(m_table, true, wxGridSelectCells);
  Bind(wxEVT_KEY_DOWN, &CSpreadSheet::OnKeyDown, this);
  Bind(wxEVT_CHAR_HOOK, &CSpreadSheet::OnCharHook, this);
  Bind(wxEVT_GRID_CELL_CHANGING, &CSpreadSheet::OnCellChanging, this);
}

CSpreadSheet::~CSpreadSheet() {
  // An edit still open is dropped here, while the sheet is whole: the
  // grid's destructor would otherwise close it from a half-destroyed sheet.
  DropPendingEdit();
}

void CSpreadSheet::DropPendingEdit() {
  m_refusal.clear();
  if (m_table->m_held) {
    m_table->m_held.reset();
    if (!IsBeingDeleted()) ForceRefresh();
  }
  if (!IsCellEditControlEnabled()) return;
  HideCellEditControl();
  m_cellEditCtrlEnabled = false;
}

bool CSpreadSheet::FocusOnCancel() const {
  const wxWindow* focus = wxWindow::FindFocus();
  return focus != nullptr && focus->GetId() == wxID_CANCEL &&
         wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == wxGetTopLevelParent(const_cast<CSpreadSheet*>(this));
}

void CSpreadSheet::OnCellChanging(wxGridEvent& event) {
  if (m_bWritingBlock) {
    // A cell of a paste, cut or Delete: checked as typed text; the block
    // shows the first refusal once all its cells were asked.
    const std::string text = event.GetString().utf8_string();
    std::string refusal = m_model.CheckTyped(event.GetCol() + 1, event.GetRow() + 1, text);
    if (refusal.empty() && m_cellCheck) refusal = m_cellCheck(event.GetCol() + 1, event.GetRow() + 1, text);
    if (refusal.empty()) {
      event.Skip();
      return;
    }
    event.Veto();
    if (m_blockRefusal.empty()) m_blockRefusal = refusal;
    return;
  }
  if (!platform::IsWindowOpen(this)) {
    // The window is closing: what was typed was never accepted. The grid
    // saves an open edit when its editor loses the focus to the closing,
    // after the model behind the sheet may have gone.
    event.Veto();
    m_refusal.clear();
    return;
  }
  if (!m_bConfirming && FocusOnCancel()) {
    // The editor lost the focus to Cancel, which may yet close the window
    // (a click) or not (Tab, a press dragged off the button): the edit is
    // held, neither saved nor checked.
    event.Veto();
    m_refusal.clear();
    HoldEdit(event.GetRow(), event.GetCol(), event.GetString().utf8_string());
    return;
  }
  const int col = event.GetCol() + 1, row = event.GetRow() + 1;
  const std::string typed = event.GetString().utf8_string();
  std::string refusal = m_model.CheckTyped(col, row, typed);
  if (refusal.empty() && m_cellCheck) refusal = m_cellCheck(col, row, typed);
  if (refusal.empty()) {
    event.Skip();
    return;
  }
  event.Veto();
  // The warning once the grid has closed its editor, unless a confirm has
  // shown it first.
  m_refusal = refusal;
  m_refusalRow = event.GetRow();
  m_refusalCol = event.GetCol();
  platform::CallAfterWhileOpen(this, [this] {
    if (!m_refusal.empty()) ShowRefusal();
  });
}

void CSpreadSheet::ShowRefusal() {
  const std::string refusal = std::exchange(m_refusal, std::string());
  if (!ShowInputWarning(this, refusal)) return;
  if (m_refusalRow < GetNumberRows() && m_refusalCol < GetNumberCols())
    SetGridCursor(m_refusalRow, m_refusalCol);
  SetFocus();
}

void CSpreadSheet::HoldEdit(int row, int col, const std::string& text) {
  m_table->m_held = CSheetTable::HeldEdit{row, col, text};
  ForceRefresh();
  if (std::exchange(m_bWatchingWindow, true)) return;
  // The window outlives many a sheet: what it calls holds the sheet weakly.
  wxWindow* top = wxGetTopLevelParent(this);
  if (top == nullptr) return;
  const wxWeakRef<wxWindow> sheet(this);
  top->Bind(wxEVT_CHILD_FOCUS, [sheet](wxChildFocusEvent& e) {
    e.Skip();
    // The focus moved on within the window: the held edit is saved once
    // the focus change has finished, unless the focus is on Cancel then.
    if (auto* self = static_cast<CSpreadSheet*>(sheet.get()); self != nullptr && self->m_table->m_held)
      platform::CallAfterWhileOpen(self, [self] {
        if (!self->FocusOnCancel()) self->SaveHeldEdit();
      });
  });
  top->Bind(wxEVT_SHOW, [sheet](wxShowEvent& e) {
    e.Skip();
    // The window closed: the held edit was never accepted.
    if (!e.IsShown() && sheet) static_cast<CSpreadSheet*>(sheet.get())->DropPendingEdit();
  });
}

void CSpreadSheet::SaveHeldEdit() {
  if (!m_table->m_held) return;
  const CSheetTable::HeldEdit held = *std::exchange(m_table->m_held, std::nullopt);
  ForceRefresh();
  if (held.row >= GetNumberRows() || held.col >= GetNumberCols()) return;
  const wxString old = GetCellValue(held.row, held.col);
  const wxString text = wxString::FromUTF8(held.text.c_str());
  if (text == old) return;
  if (SendEvent(wxEVT_GRID_CELL_CHANGING, held.row, held.col, text) == Event_Vetoed) return;
  SetCellValue(held.row, held.col, text);
  if (SendEvent(wxEVT_GRID_CELL_CHANGED, held.row, held.col, old) == Event_Vetoed)
    SetCellValue(held.row, held.col, old);
}

bool CSpreadSheet::CheckForConfirm() {
  m_bConfirming = true;
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  SaveHeldEdit();
  m_bConfirming = false;
  if (m_refusal.empty()) return true;
  ShowRefusal();
  return false;
}

void CSpreadSheet::SetMaxCols(int cols) {
  const int oldCols = m_model.GetMaxCols(), oldRows = m_model.GetMaxRows();
  m_model.SetMaxCols(cols);
  m_table->Resized(oldCols, oldRows);
  Changed();
}

void CSpreadSheet::SetMaxRows(int rows) {
  const int oldCols = m_model.GetMaxCols(), oldRows = m_model.GetMaxRows();
  m_model.SetMaxRows(rows);
  m_table->Resized(oldCols, oldRows);
  Changed();
}

void CSpreadSheet::Changed() {
  // Colours and locks come from the table: no stale attribute may stay.
  ClearAttrCache();
  if (GetBatchCount() == 0) ForceRefresh();
}

void CSpreadSheet::SetText(int col, int row, std::string_view text) {
  m_model.SetText(col, row, text);
  Changed();
}

void CSpreadSheet::SetBackColor(int col, int row, ColorRef color) {
  m_model.SetBackColor(col, row, color);
  Changed();
}

void CSpreadSheet::SetForeColor(int col, int row, ColorRef color) {
  m_model.SetForeColor(col, row, color);
  Changed();
}

void CSpreadSheet::SetLocked(int col, int row, bool locked) {
  m_model.SetLocked(col, row, locked);
  Changed();
}

void CSpreadSheet::SetHeaderRows(int count) {
  m_model.SetHeaderRows(count);
  SetColLabelSize(m_model.GetHeaderRows() * (GetCharHeight() + 6));
  Changed();
}

sheet::Block CSpreadSheet::GetSelectionBounds() const {
  const int cols = m_model.GetMaxCols(), rows = m_model.GetMaxRows();
  bool any = false;
  sheet::Block box;
  for (const wxGridBlockCoords& b : GetSelectedBlocks()) {
    const sheet::Block cells{b.GetLeftCol() + 1, b.GetTopRow() + 1, b.GetRightCol() + 1, b.GetBottomRow() + 1};
    if (!any) {
      box = cells;
      any = true;
      continue;
    }
    box.col1 = std::min(box.col1, cells.col1);
    box.row1 = std::min(box.row1, cells.row1);
    box.col2 = std::max(box.col2, cells.col2);
    box.row2 = std::max(box.row2, cells.row2);
  }
  if (!any) {
    // No selection: the active cell is the block.
    const int c = GetGridCursorCol() + 1, r = GetGridCursorRow() + 1;
    return {c, r, c, r};
  }
  return sheet::MarkWholeLines(box, cols, rows);
}

void CSpreadSheet::SetActiveCell(int col, int row) {
  if (col == sheet::kAll && row == sheet::kAll) {
    SelectAll();
    return;
  }
  if (col < 1 || row < 1 || col > m_model.GetMaxCols() || row > m_model.GetMaxRows()) return;
  ClearSelection();
  SetGridCursor(row - 1, col - 1);
  MakeCellVisible(row - 1, col - 1);
}

void CSpreadSheet::SelectBlock(int col1, int row1, int col2, int row2) {
  const sheet::Block b =
      sheet::ExpandSelection({col1, row1, col2, row2}, m_model.GetMaxCols(), m_model.GetMaxRows(), false);
  if (b.col1 < 1 || b.row1 < 1 || b.col2 > m_model.GetMaxCols() || b.row2 > m_model.GetMaxRows()) return;
  wxGrid::SelectBlock(b.row1 - 1, b.col1 - 1, b.row2 - 1, b.col2 - 1);
}

bool CSpreadSheet::InsertSheetRows(int at, int count) {
  if (at < 1 || count <= 0) return false;
  const bool ok = wxGrid::InsertRows(at - 1, count);
  Changed();
  return ok;
}

int CSpreadSheet::DeleteSheetRows(int at, int count) {
  const int before = m_model.GetMaxRows();
  if (at < 1 || at > before || count <= 0) return 0;
  wxGrid::DeleteRows(at - 1, std::min(count, before - at + 1));
  Changed();
  return before - m_model.GetMaxRows();
}

void CSpreadSheet::CopySelection() {
  const std::string text = m_model.CopyText(GetSelectionBounds());
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.c_str())));
    wxTheClipboard->Close();
  }
}

std::vector<CSpreadSheet::CellText> CSpreadSheet::ChangedCells(std::vector<CellText> cells) const {
  std::erase_if(cells, [this](const CellText& c) {
    return c.col < 1 || c.row < 1 || c.col > m_model.GetMaxCols() || c.row > m_model.GetMaxRows() ||
           m_model.IsLocked(c.col, c.row) || m_model.GetText(c.col, c.row) == c.text;
  });
  return cells;
}

std::vector<CSpreadSheet::CellText> CSpreadSheet::ClearedCells(sheet::Block block) const {
  const sheet::Block b = sheet::ExpandSelection(block, m_model.GetMaxCols(), m_model.GetMaxRows(), false);
  std::vector<CellText> cells;
  for (int r = std::max(b.row1, 1); r <= std::min(b.row2, m_model.GetMaxRows()); ++r)
    for (int c = std::max(b.col1, 1); c <= std::min(b.col2, m_model.GetMaxCols()); ++c)
      if (!m_model.GetText(c, r).empty()) cells.push_back({c, r, {}});
  return ChangedCells(std::move(cells));
}

bool CSpreadSheet::CheckBlock(const std::vector<CellText>& cells) {
  m_blockRefusal.clear();
  bool refused = false;
  m_bWritingBlock = true;
  for (const CellText& c : cells)
    if (SendEvent(wxEVT_GRID_CELL_CHANGING, c.row - 1, c.col - 1, wxString::FromUTF8(c.text.c_str())) ==
        Event_Vetoed) {
      refused = true;
      break;
    }
  m_bWritingBlock = false;
  if (!refused) return true;
  if (!m_blockRefusal.empty()) ShowInputWarning(this, std::exchange(m_blockRefusal, std::string()));
  return false;
}

void CSpreadSheet::WriteBlock(const std::vector<CellText>& cells) {
  if (cells.empty()) return;
  {
    wxGridUpdateLocker lock(this);
    m_bWritingBlock = true;
    for (const CellText& c : cells) {
      // What a cell's change did to the sheet holds for the cells after
      // it, as it does for typed edits.
      if (c.col > m_model.GetMaxCols() || c.row > m_model.GetMaxRows() || m_model.IsLocked(c.col, c.row)) continue;
      const std::string old = m_model.GetText(c.col, c.row);
      if (old == c.text) continue;
      m_model.SetText(c.col, c.row, c.text);
      if (SendEvent(wxEVT_GRID_CELL_CHANGED, c.row - 1, c.col - 1, wxString::FromUTF8(old.c_str())) ==
              Event_Vetoed &&
          c.col <= m_model.GetMaxCols() && c.row <= m_model.GetMaxRows())
        m_model.SetText(c.col, c.row, old);
    }
    m_bWritingBlock = false;
    Changed();
  }
  wxCommandEvent written(EVT_SHEET_BLOCK_CHANGED, GetId());
  written.SetEventObject(this);
  ProcessWindowEvent(written);
}

void CSpreadSheet::CutSelection() {
  const std::vector<CellText> cells = ClearedCells(GetSelectionBounds());
  if (!CheckBlock(cells)) return;
  CopySelection();
  WriteBlock(cells);
}

void CSpreadSheet::ClearSelectedCells() {
  const std::vector<CellText> cells = ClearedCells(GetSelectionBounds());
  if (CheckBlock(cells)) WriteBlock(cells);
}

sheet::Block CSpreadSheet::PasteText(std::string_view text) {
  const sheet::Block sel = sheet::ExpandSelection(GetSelectionBounds(), m_model.GetMaxCols(), m_model.GetMaxRows(), false);
  const sheet::Cells rows = sheet::ParseTsv(text);
  const int rowsBefore = m_model.GetMaxRows();
  if (m_pasteRowGrowth > 0 && sel.row1 >= 1 && sel.row1 <= rowsBefore) {
    const std::int64_t needed = std::int64_t{sel.row1} + static_cast<std::int64_t>(rows.size()) - 1;
    const std::int64_t most = std::min<std::int64_t>(std::int64_t{rowsBefore} + m_pasteRowGrowth, sheet::kMaxDimension);
    if (needed > rowsBefore) SetMaxRows(static_cast<int>(std::min(needed, most)));
  }
  std::vector<CellText> cells;
  const sheet::Block covered =
      sheet::ForPastedCells(m_model, sel.col1, sel.row1, rows, [&cells](int c, int r, const std::string& cell) {
        cells.push_back({c, r, cell});
        return true;
      });
  cells = ChangedCells(std::move(cells));
  // Pasted text is held to the checks of typed text: when a cell would
  // refuse its text, the paste is refused whole and writes nothing.
  if (cells.empty() || !CheckBlock(cells)) {
    if (m_model.GetMaxRows() != rowsBefore) SetMaxRows(rowsBefore);
    return cells.empty() ? covered : sheet::Block{};
  }
  WriteBlock(cells);
  return covered;
}

void CSpreadSheet::PasteClipboard() {
  wxString text;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    wxTheClipboard->Close();
  }
  if (!text.empty()) PasteText(text.utf8_string());
}

wxSize CSpreadSheet::SizeShowingAll() const {
  int width = GetRowLabelSize(), height = GetColLabelSize();
  for (int c = 0; c < GetNumberCols(); ++c) width += GetColSize(c);
  for (int r = 0; r < GetNumberRows(); ++r) height += GetRowSize(r);
  // The frame around the cells.
  const wxSize frame = GetSize() - GetClientSize();
  return wxSize(width, height) + frame + wxSize(2, 2);
}

std::pair<int, int> CSpreadSheet::HeadingGroup(int col) const {
  // 1-based columns: the group starts at a column with a heading in the
  // first heading row and runs over the following columns without one.
  int first = col;
  while (first > 1 && m_model.GetColumnHeading(first, 0).empty()) --first;
  if (m_model.GetColumnHeading(first, 0).empty()) return {0, 0};
  int last = first;
  while (last < m_model.GetMaxCols() && m_model.GetColumnHeading(last + 1, 0).empty()) ++last;
  return {first, last};
}

void CSpreadSheet::DrawColLabel(wxDC& dc, int col) {
  if (m_model.GetHeaderRows() < 2) return wxGrid::DrawColLabel(dc, col);
  m_table->m_groupRowDrawnApart = true;
  wxGrid::DrawColLabel(dc, col);
  m_table->m_groupRowDrawnApart = false;
  // The group heading, centred over its whole group and drawn in each
  // column's share, so that it is never cut to one column's width.
  const auto [first, last] = HeadingGroup(col + 1);
  if (first == 0 || GetColWidth(col) <= 0) return;
  const int lineHeight = GetColLabelSize() / m_model.GetHeaderRows();
  const wxRect group(GetColLeft(first - 1), 0, GetColRight(last - 1) - GetColLeft(first - 1) + 1, lineHeight);
  wxDCClipper clip(dc, wxRect(GetColLeft(col) + 1, 1, GetColWidth(col) - 2, lineHeight));
  dc.SetFont(GetLabelFont());
  dc.SetTextForeground(GetLabelTextColour());
  dc.DrawLabel(wxString::FromUTF8(m_model.GetColumnHeading(first, 0).c_str()), group, wxALIGN_CENTER);
}

void CSpreadSheet::OnCharHook(wxKeyEvent& event) {
  // Esc while a cell is being edited ends that edit only, with the old
  // text put back; it does not go up to the dialog, where it would close
  // the dialog. The sheet ends the edit itself: under the toolkit the key
  // does not reliably reach the cell's editor after this hook.
  if (event.GetKeyCode() == WXK_ESCAPE && IsCellEditControlEnabled()) {
    if (wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol())) {
      editor->Reset();
      editor->DecRef();
    }
    DisableCellEditControl();
    return;
  }
  event.Skip();
}

void CSpreadSheet::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (event.ControlDown() && !event.AltDown()) {
    if (key == 'C' || key == WXK_INSERT) return CopySelection();
    if (key == 'X') return CutSelection();
    if (key == 'V') return PasteClipboard();
  }
  if (event.ShiftDown() && key == WXK_INSERT) return PasteClipboard();
  if (key == WXK_DELETE && !IsCellEditControlEnabled()) return ClearSelectedCells();
  event.Skip();
}
