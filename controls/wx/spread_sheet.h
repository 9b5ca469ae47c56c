// CSpreadSheet: the one spreadsheet of the table dialogs, a wxGrid over a
// virtual table that reads the cells from a CSheetModel, so sheets of
// 9999 x 9999 cells hold only what was written. It is an ISheet: the cell
// helpers of sheet_cells.h (SheetGetDouble, SheetSetText, ...) work on it
// with the dialogs' numbering (1-based cells, 0 for the headings, -1 for a
// whole row or column). Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste
// tab-separated text; Delete empties the selected cells; locked cells
// cannot be edited; Esc in a cell's editor ends that edit and nothing else.
// A paste, a cut and Delete change their cells as typing the same texts
// into those cells one after another does: each changed cell sends the
// wxEVT_GRID_CELL_CHANGING and wxEVT_GRID_CELL_CHANGED events of a typed
// edit, with the same checks; a text that a cell would refuse refuses the
// whole block, which then writes nothing.
// Text typed into a cell of a number column (ISheet::SetNumberColumn) that
// is not a number, or that a cell check refuses, is refused with a message
// and the cell keeps its text. Text typed into a cell of a window that is
// closing (×, Cancel, Esc: hidden or destroyed) is dropped unsaved and
// unchecked. An edit whose editor loses the focus to the window's Cancel
// is held, shown in its cell and neither saved nor checked, for Cancel may
// yet close the window; it is saved, with its checks, once the focus moves
// on within the open window or a confirm comes, and dropped when the
// window closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/grid.h>

#include "controls/sheet_model.h"

class CSheetTable;

// Sent by a sheet (its id, the sheet as the event object) once a paste, a
// cut or Delete has written its block and every cell's change event was
// sent: for a window that takes the block whole rather than cell by cell
// (its change handler does nothing while CSpreadSheet::IsWritingBlock()).
wxDECLARE_EVENT(EVT_SHEET_BLOCK_CHANGED, wxCommandEvent);

class CSpreadSheet : public wxGrid, public ISheet {
 public:
  CSpreadSheet(wxWindow* parent, wxWindowID id, int cols = 0, int rows = 0, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
  ~CSpreadSheet() override;

  // ISheet
  int GetMaxCols() const override { return m_model.GetMaxCols(); }
  int GetMaxRows() const override { return m_model.GetMaxRows(); }
  void SetMaxCols(int cols) override;
  void SetMaxRows(int rows) override;
  std::string GetText(int col, int row) const override { return m_model.GetText(col, row); }
  void SetText(int col, int row, std::string_view text) override;
  ColorRef GetBackColor(int col, int row) const override { return m_model.GetBackColor(col, row); }
  void SetBackColor(int col, int row, ColorRef color) override;
  void SetForeColor(int col, int row, ColorRef color) override;
  void SetLocked(int col, int row, bool locked) override;
  bool IsLocked(int col, int row) const override { return m_model.IsLocked(col, row); }
  void SetNumberColumn(int col, const exp_edit::NumberRule& rule) override { m_model.SetNumberColumn(col, rule); }
  std::string CheckTyped(int col, int row, std::string_view text) const override {
    return m_model.CheckTyped(col, row, text);
  }
  sheet::Block GetSelectionBounds() const override;
  void SetActiveCell(int col, int row) override;
  void SelectBlock(int col1, int row1, int col2, int row2) override;

  // Two heading rows above the data where a table needs them.
  void SetHeaderRows(int count);
  // Inserts `count` empty rows before row `at`; deletes rows.
  bool InsertSheetRows(int at, int count);
  int DeleteSheetRows(int at, int count);

  // The clipboard commands on the selection (paste: from its first cell).
  // A cut that a cell refuses copies nothing and empties nothing.
  void CopySelection();
  void CutSelection();
  void PasteClipboard();
  // Pastes tab-separated text at the selection's first cell; the block
  // the paste covers (all zero when it was refused or covers no cell).
  sheet::Block PasteText(std::string_view text);
  // Empties the unlocked cells of the selection (the Delete key).
  void ClearSelectedCells();
  // A paste that reaches past the last row makes the sheet longer by the
  // rows it needs, `rows` at the most (0, the default: the paste is cut at
  // the last row). A refused paste leaves the sheet as long as it was.
  void SetPasteRowGrowth(int rows) { m_pasteRowGrowth = rows; }
  // True while a paste, a cut or Delete sends the change events of its
  // cells.
  bool IsWritingBlock() const { return m_bWritingBlock; }

  // With two heading rows, the first holds group headings: the group of
  // 1-based column `col` as its first and last column ({0, 0}: none). The
  // group's heading is drawn across all of its columns.
  std::pair<int, int> HeadingGroup(int col) const;

  // The size that shows every heading, row and column without scrolling.
  wxSize SizeShowingAll() const;

  CSheetModel& Model() { return m_model; }
  const CSheetModel& Model() const { return m_model; }

  // The check of a cell typed into (1-based column and row, the new text):
  // "" takes the text; otherwise the cell keeps its old text, the message
  // is shown (caption "入力確認", warning icon) and the cell stays current.
  using CellCheck = std::function<std::string(int col, int row, const std::string& text)>;
  void SetCellCheck(CellCheck check) { m_cellCheck = std::move(check); }

  // Before a confirm: ends an edit still open or held in a cell (its check
  // runs) and shows a refusal still waiting to be shown (a click on a
  // confirm button is handled before the warning of the cell it left).
  // False, with the message shown and the cell current again, when a typed
  // text was refused.
  bool CheckForConfirm();

  // Ends an edit still open or held in a cell without saving its text, and
  // drops a refusal still waiting to be shown: no check runs, no change
  // event is sent.
  void DropPendingEdit();

 private:
  void DrawColLabel(wxDC& dc, int col) override;
  void OnKeyDown(wxKeyEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnCellChanging(wxGridEvent& event);
  // Whether the focus is on the Cancel button of the sheet's window.
  bool FocusOnCancel() const;
  // Holds the edit of a cell (0-based) that was not saved.
  void HoldEdit(int row, int col, const std::string& text);
  // Saves a held edit as the grid saves an edit that ends: checked, the
  // change events sent.
  void SaveHeldEdit();
  void SizeChanged();
  void Changed();

  // A cell's new text in a block the sheet writes (1-based cell).
  struct CellText {
    int col = 0, row = 0;
    std::string text;
  };
  // The cells of `cells` that the block changes: unlocked, within the
  // sheet, their text not already the cell's.
  std::vector<CellText> ChangedCells(std::vector<CellText> cells) const;
  // Sends each cell's wxEVT_GRID_CELL_CHANGING; false, with the refusal
  // shown, when one was vetoed.
  bool CheckBlock(const std::vector<CellText>& cells);
  // Writes each cell and sends its wxEVT_GRID_CELL_CHANGED (a veto puts the
  // cell's old text back, as for a typed edit), then
  // EVT_SHEET_BLOCK_CHANGED.
  void WriteBlock(const std::vector<CellText>& cells);
  // The block's cells emptied.
  std::vector<CellText> ClearedCells(sheet::Block block) const;

  // The cells, shared with the table: the grid's own destruction, which
  // runs after this class's members are gone, still asks the table.
  std::shared_ptr<CSheetModel> m_cells;
  CSheetModel& m_model;
  CSheetTable* m_table = nullptr;
  // Shows the waiting refusal and makes its cell current again.
  void ShowRefusal();

  CellCheck m_cellCheck;
  // A refusal not yet shown, and its cell (0-based).
  std::string m_refusal;
  int m_refusalRow = 0;
  int m_refusalCol = 0;
  // A confirm is saving the edits: the focus on Cancel holds none.
  bool m_bConfirming = false;
  // The window's focus changes and closing are followed (once held).
  bool m_bWatchingWindow = false;
  // A paste, cut or Delete is sending the change events of its cells, and
  // the first refusal of a cell in it.
  bool m_bWritingBlock = false;
  std::string m_blockRefusal;
  int m_pasteRowGrowth = 0;
};
