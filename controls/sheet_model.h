// The spreadsheet of the table dialogs without any window: the cell
// numbering (1-based data cells, 0 for the headings, -1 for a whole row or
// column, -1000 + i for heading row i), the cells with their texts,
// colours and locks, block selection, inserting and deleting rows and the
// tab-separated clipboard text.
//
// ISheet is what the cell helpers (sheet_cells.h) and the dialogs use;
// CSheetModel implements it in memory and holds the data of the wx grid
// adapter (controls/wx/spread_sheet.h), whose virtual table reads it, so
// that sheets of 9999 x 9999 cells cost only the cells that hold something.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/exp_edit_rules.h"
#include "core/color.h"

namespace sheet {

inline constexpr int kAll = -1;          // every column or every row
inline constexpr int kHeading = -1000;   // heading labels: (c, -1000 + i), (-1000, r)
inline constexpr int kMaxDimension = 1 << 20;
inline constexpr ColorRef kDefaultBack = MakeColorRef(255, 255, 255);
inline constexpr ColorRef kDefaultFore = MakeColorRef(0, 0, 0);

// A block of cells: first column, first row, last column, last row.
struct Block {
  int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  bool operator==(const Block&) const = default;
};

// The block as the dialogs read it: -1 marks for whole rows, whole columns
// or the whole sheet replaced by the sheet's bounds (unless `keep`), then
// each pair put in ascending order.
Block ExpandSelection(Block raw, int cols, int rows, bool keep);
// True for the whole-sheet marks or the block (1, 1, cols, rows).
bool IsWholeSheet(Block raw, int cols, int rows);
// A block of data cells (1-based) as the grid reports it: whole rows and
// whole columns carry -1 marks on the other axis, the whole sheet -1 on
// all four bounds.
Block MarkWholeLines(Block cells, int cols, int rows);

// The default heading of a column: A .. Z, AA .. AZ, ...
std::string ColumnLetters(int col);

// Tab-separated text: cells separated by tabs, rows ended by "\n". A cell
// holding a tab, a line break or a quote is quoted ("" for a quote).
std::string FormatTsv(const std::vector<std::vector<std::string>>& cells);
// Reads tab-separated text (CRLF or LF line ends, quoted cells); a final
// line end does not make an empty row.
std::vector<std::vector<std::string>> ParseTsv(std::string_view text);

}  // namespace sheet

class ISheet {
 public:
  virtual ~ISheet() = default;

  virtual int GetMaxCols() const = 0;
  virtual int GetMaxRows() const = 0;
  virtual void SetMaxCols(int cols) = 0;
  virtual void SetMaxRows(int rows) = 0;

  virtual std::string GetText(int col, int row) const = 0;
  virtual void SetText(int col, int row, std::string_view text) = 0;
  virtual ColorRef GetBackColor(int col, int row) const = 0;
  virtual void SetBackColor(int col, int row, ColorRef color) = 0;
  virtual void SetForeColor(int col, int row, ColorRef color) = 0;
  // A locked cell cannot be edited, cut into or pasted over by the user.
  virtual void SetLocked(int col, int row, bool locked) = 0;
  virtual bool IsLocked(int col, int row) const = 0;

  // The cells of data column `col` hold one number each: text typed into
  // one of them that the rule refuses is refused with its warning and the
  // cell keeps its text. Columns not declared hold free text; sheet::kAll
  // declares every column not declared by itself.
  virtual void SetNumberColumn(int col, const exp_edit::NumberRule& rule) = 0;
  // The warning for `text` typed into the cell by its column's number rule
  // ("" when the cell takes it: a column of free text, or a number its
  // rule takes).
  virtual std::string CheckTyped(int col, int row, std::string_view text) const = 0;

  // The selected block as the grid reports it (with -1 marks).
  virtual sheet::Block GetSelectionBounds() const = 0;
  // Makes the cell the active cell; (-1, -1) selects the whole sheet.
  virtual void SetActiveCell(int col, int row) = 0;
  virtual void SelectBlock(int col1, int row1, int col2, int row2) = 0;
};

namespace sheet {
// The cells of a paste as ParseTsv reads them.
using Cells = std::vector<std::vector<std::string>>;
// Calls `visit` for every unlocked cell that a paste of `cells` at
// (col, row) writes, clipped to the sheet (which does not grow), until it
// returns false; the block the paste covers (all zero when it covers
// none).
using CellVisit = std::function<bool(int col, int row, const std::string& text)>;
Block ForPastedCells(const ISheet& sheet, int col, int row, const Cells& cells, const CellVisit& visit);
}  // namespace sheet

class CSheetModel : public ISheet {
 public:
  CSheetModel(int cols = 0, int rows = 0);

  int GetMaxCols() const override { return m_cols; }
  int GetMaxRows() const override { return m_rows; }
  void SetMaxCols(int cols) override;
  void SetMaxRows(int rows) override;

  std::string GetText(int col, int row) const override;
  void SetText(int col, int row, std::string_view text) override;
  ColorRef GetBackColor(int col, int row) const override;
  void SetBackColor(int col, int row, ColorRef color) override;
  ColorRef GetForeColor(int col, int row) const;
  void SetForeColor(int col, int row, ColorRef color) override;
  void SetLocked(int col, int row, bool locked) override;
  bool IsLocked(int col, int row) const override;

  void SetNumberColumn(int col, const exp_edit::NumberRule& rule) override { m_numberColumns[col] = rule; }
  std::string CheckTyped(int col, int row, std::string_view text) const override;

  sheet::Block GetSelectionBounds() const override { return m_selection; }
  void SetActiveCell(int col, int row) override;
  void SelectBlock(int col1, int row1, int col2, int row2) override;
  int GetActiveCol() const { return m_activeCol; }
  int GetActiveRow() const { return m_activeRow; }

  // Number of heading rows above the data (1 or 2).
  int GetHeaderRows() const { return m_headerRows; }
  void SetHeaderRows(int count);
  // The heading text shown for column `col` in heading row `index`, and for
  // row `row` (the default letters and numbers unless one was written).
  std::string GetColumnHeading(int col, int index) const;
  std::string GetRowHeading(int row) const;

  // Inserts `count` empty rows before row `at` (1 .. rows + 1); the sheet
  // grows by `count`. False (nothing changed) when that passes the limit.
  bool InsertRows(int at, int count);
  // Deletes rows at .. at + count - 1 (clipped to the sheet); the sheet
  // shrinks. Returns the number of rows deleted.
  int DeleteRows(int at, int count);

  // Tab-separated text of the block (expanded as the dialogs read it).
  std::string CopyText(sheet::Block block) const;
  // Copies, then empties the unlocked cells of the block.
  std::string CutText(sheet::Block block);
  // Writes the tab-separated text from (col, row) on, clipped to the sheet,
  // leaving locked cells as they are; the block written (empty block, all
  // zero, when nothing was).
  sheet::Block PasteText(int col, int row, std::string_view text);
  // Empties the unlocked cells of the block.
  void ClearBlock(sheet::Block block);

  // Cells that hold a text (for tests and sizing).
  std::size_t TextCellCount() const;

 private:
  // A colour or flag set on a cell, a row, a column or the sheet; the
  // newest setting that covers a cell wins.
  struct Attr {
    std::uint64_t stamp = 0;
    std::uint32_t value = 0;
  };
  struct Cell {
    std::string text;
    Attr back, fore, lock;
    bool Empty() const { return text.empty() && !back.stamp && !fore.stamp && !lock.stamp; }
  };
  struct Line {
    std::map<int, Cell> cells;
    Attr back, fore, lock;
  };
  enum AttrKind { kBack, kFore, kLock };

  static Attr Cell::*CellMember(AttrKind kind);
  static Attr Line::*LineMember(AttrKind kind);
  std::optional<std::uint32_t> Resolve(int col, int row, AttrKind kind) const;
  void SetAttr(int col, int row, AttrKind kind, std::uint32_t value);
  void SetCellText(int col, int row, std::string_view text);
  Line* RowLine(int row, bool create);
  const Line* RowLine(int row) const;
  bool InData(int col, int row) const { return col >= 1 && col <= m_cols && row >= 1 && row <= m_rows; }

  int m_cols = 0;
  int m_rows = 0;
  int m_headerRows = 1;
  std::vector<std::unique_ptr<Line>> m_lines;  // index row - 1
  std::vector<Attr> m_colBack, m_colFore, m_colLock;  // index col - 1
  Attr m_sheetBack, m_sheetFore, m_sheetLock;
  std::uint64_t m_stamp = 0;
  std::map<std::pair<int, int>, std::string> m_colHeadings;  // (index, col)
  std::map<int, std::string> m_rowHeadings;                  // row, (0 = corner)
  std::map<int, exp_edit::NumberRule> m_numberColumns;
  sheet::Block m_selection{1, 1, 1, 1};
  int m_activeCol = 1;
  int m_activeRow = 1;
};
