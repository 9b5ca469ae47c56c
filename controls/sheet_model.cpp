/*
 * Implements the in-memory sheet and the free functions it shares with the grid adapter. Each data
 * row is a Line created on first write and null until then, holding a map from column to Cell, so
 * untouched rows cost one null pointer. Every colour or lock setting, whether on a cell, a row, a
 * column or the whole sheet, takes the next value of one counter. Resolve picks the highest such
 * stamp covering a cell, so the newest setting wins whatever its scope. Headings live in separate
 * maps, and paste goes through ForPastedCells, which applies locks and sheet bounds.
 */
#include "controls/sheet_model.h"

#include <algorithm>
#include <utility>

namespace sheet {

// Only a full -1 pair on an axis is expanded: {-1, 3, -1, 5} with 10 columns becomes {1, 3, 10,
// 5}. A -1 on just one bound of an axis stays and is only ordered.
Block ExpandSelection(Block b, int cols, int rows, bool keep) {
  if (!keep) {
    const bool colsAll = b.col1 == kAll && b.col2 == kAll;
    const bool rowsAll = b.row1 == kAll && b.row2 == kAll;
    if (colsAll && rowsAll) {
      b = {1, 1, cols, rows};
    } else if (colsAll && b.row1 != kAll && b.row2 != kAll) {
      b.col1 = 1;
      b.col2 = cols;
    } else if (rowsAll && b.col1 != kAll && b.col2 != kAll) {
      b.row1 = 1;
      b.row2 = rows;
    }
  }
  if (b.col1 > b.col2) std::swap(b.col1, b.col2);
  if (b.row1 > b.row2) std::swap(b.row1, b.row2);
  return b;
}

bool IsWholeSheet(Block b, int cols, int rows) {
  if (b.col1 == kAll && b.row1 == kAll && b.col2 == kAll && b.row2 == kAll) return true;
  return b.col1 == 1 && b.row1 == 1 && b.col2 == cols && b.row2 == rows;
}

// The inverse of ExpandSelection: with 10 columns and 20 rows, {10, 5, 1, 3} is ordered to {1, 3,
// 10, 5}, spans every column and becomes {-1, 3, -1, 5}. A sheet with no columns or no rows never
// gets marks.
Block MarkWholeLines(Block b, int cols, int rows) {
  if (b.col1 > b.col2) std::swap(b.col1, b.col2);
  if (b.row1 > b.row2) std::swap(b.row1, b.row2);
  const bool allCols = cols > 0 && b.col1 <= 1 && b.col2 >= cols;
  const bool allRows = rows > 0 && b.row1 <= 1 && b.row2 >= rows;
  if (allCols && allRows) return {kAll, kAll, kAll, kAll};
  if (allCols) return {kAll, b.row1, kAll, b.row2};
  if (allRows) return {b.col1, kAll, b.col2, kAll};
  return b;
}

// Bijective base 26, hence the decrement before each digit. For 28: 27 gives 'B' and leaves 1,
// then 0 gives 'A', so "AB". 26 gives "Z", 27 gives "AA", and 0 or less gives "".
std::string ColumnLetters(int col) {
  std::string out;
  while (col > 0) {
    --col;
    out.insert(out.begin(), static_cast<char>('A' + col % 26));
    col /= 26;
  }
  return out;
}

std::string FormatTsv(const std::vector<std::vector<std::string>>& cells) {
  std::string out;
  for (const auto& row : cells) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += '\t';
      const std::string& text = row[c];
      // Only cells holding a tab, a line break or a quote are quoted, and each quote inside is
      // doubled, so ParseTsv reads every cell back unchanged.
      if (text.find_first_of("\t\r\n\"") == std::string::npos) {
        out += text;
        continue;
      }
      out += '"';
      for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
      }
      out += '"';
    }
    out += '\n';
  }
  return out;
}

std::vector<std::vector<std::string>> ParseTsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  // Set by any character and cleared at each row end, so a final line break adds no empty row.
  // Still, "a\n\n" gives a second row holding one empty cell, and "" gives none.
  bool rowStarted = false;
  std::size_t i = 0;
  const auto endCell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
  };
  const auto endRow = [&] {
    endCell();
    rows.push_back(std::move(row));
    row.clear();
    rowStarted = false;
  };
  while (i < text.size()) {
    rowStarted = true;
    const char ch = text[i];
    // A quote opens a quoted cell only as the cell's first character; a quote later in a cell is
    // ordinary text.
    if (ch == '"' && cell.empty()) {
      // A quoted cell; an unbalanced quote takes the rest of the text.
      std::size_t j = i + 1;
      std::string quoted;
      bool closed = false;
      while (j < text.size()) {
        if (text[j] == '"') {
          if (j + 1 < text.size() && text[j + 1] == '"') {
            quoted += '"';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        quoted += text[j++];
      }
      // The closing quote must end the cell. Otherwise, as when no closing quote is found, nothing
      // is consumed: the opening quote is read below as an ordinary character and the text after
      // it is read again.
      if (closed && (j == text.size() || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) {
        cell = std::move(quoted);
        i = j;
        continue;
      }
      // Not a well-formed quoted cell: read it as plain text.
    }
    if (ch == '\t') {
      endCell();
      ++i;
    } else if (ch == '\r' || ch == '\n') {
      endRow();
      i += (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    } else {
      cell += ch;
      ++i;
    }
  }
  if (rowStarted) endRow();
  return rows;
}

}  // namespace sheet

using sheet::Block;
using sheet::kAll;

CSheetModel::CSheetModel(int cols, int rows) {
  SetMaxCols(cols);
  SetMaxRows(rows);
}

void CSheetModel::SetMaxCols(int cols) {
  // Clamped to 0 .. kMaxDimension. Narrowing removes from every row the cells past the new last
  // column, so they do not come back if the sheet widens again.
  cols = std::clamp(cols, 0, sheet::kMaxDimension);
  if (cols < m_cols) {
    for (auto& line : m_lines)
      if (line) line->cells.erase(line->cells.upper_bound(cols), line->cells.end());
  }
  m_cols = cols;
  m_colBack.resize(static_cast<std::size_t>(cols));
  m_colFore.resize(static_cast<std::size_t>(cols));
  m_colLock.resize(static_cast<std::size_t>(cols));
}

void CSheetModel::SetMaxRows(int rows) {
  rows = std::clamp(rows, 0, sheet::kMaxDimension);
  m_rows = rows;
  m_lines.resize(static_cast<std::size_t>(rows));
}

void CSheetModel::SetHeaderRows(int count) { m_headerRows = std::clamp(count, 1, 2); }

// Null for a row outside 1 .. rows; with `create` a missing line is made, so writers can store
// into the result.
CSheetModel::Line* CSheetModel::RowLine(int row, bool create) {
  if (row < 1 || row > m_rows) return nullptr;
  auto& line = m_lines[static_cast<std::size_t>(row - 1)];
  if (!line && create) line = std::make_unique<Line>();
  return line.get();
}

const CSheetModel::Line* CSheetModel::RowLine(int row) const {
  if (row < 1 || row > m_rows) return nullptr;
  return m_lines[static_cast<std::size_t>(row - 1)].get();
}

std::string CSheetModel::GetText(int col, int row) const {
  // Heading coordinates are tested before the data range. Row 0 shows the last heading row, and
  // column 0 the row headings, with (0, 0) the corner. With two heading rows, (3, -999) reads
  // heading row 1 of column 3, whose default is "C".
  if (row == 0 && col >= 1) return GetColumnHeading(col, m_headerRows - 1);
  if (col == 0 && row >= 0) return row == 0 ? GetRowHeading(0) : GetRowHeading(row);
  if (row >= sheet::kHeading && row < sheet::kHeading + m_headerRows && col >= 0)
    return GetColumnHeading(col, row - sheet::kHeading);
  if (col == sheet::kHeading && row >= 0) return GetRowHeading(row);
  if (!InData(col, row)) return {};
  const Line* line = RowLine(row);
  if (!line) return {};
  const auto it = line->cells.find(col);
  return it == line->cells.end() ? std::string() : it->second.text;
}

std::string CSheetModel::GetColumnHeading(int col, int index) const {
  const auto it = m_colHeadings.find({index, col});
  if (it != m_colHeadings.end()) return it->second;
  // The last heading row shows the column letters by default.
  return index == m_headerRows - 1 ? sheet::ColumnLetters(col) : std::string();
}

std::string CSheetModel::GetRowHeading(int row) const {
  const auto it = m_rowHeadings.find(row);
  if (it != m_rowHeadings.end()) return it->second;
  return row >= 1 ? std::to_string(row) : std::string();
}

void CSheetModel::SetCellText(int col, int row, std::string_view text) {
  if (!InData(col, row)) return;
  // Emptying never creates a line or a cell: it clears the text and drops the cell only when no
  // colour or lock stamp keeps it.
  if (text.empty()) {
    Line* line = RowLine(row, false);
    if (!line) return;
    const auto it = line->cells.find(col);
    if (it == line->cells.end()) return;
    it->second.text.clear();
    if (it->second.Empty()) line->cells.erase(it);
    return;
  }
  RowLine(row, true)->cells[col].text.assign(text);
}

void CSheetModel::SetText(int col, int row, std::string_view text) {
  // Headings: row 0 / column 0, or the heading coordinates below -1.
  if (row == 0 && col >= 0) {
    if (col == 0)
      m_rowHeadings[0] = std::string(text);
    else
      m_colHeadings[{m_headerRows - 1, col}] = std::string(text);
    return;
  }
  if (col == 0 && row >= 1) {
    m_rowHeadings[row] = std::string(text);
    return;
  }
  if (row >= sheet::kHeading && row < sheet::kHeading + m_headerRows && col >= 0) {
    m_colHeadings[{row - sheet::kHeading, col}] = std::string(text);
    return;
  }
  if (col == sheet::kHeading && row >= 0) {
    m_rowHeadings[row] = std::string(text);
    return;
  }
  if (col < kAll || row < kAll) return;
  const bool allCols = col == kAll, allRows = row == kAll;
  if (!allCols && !allRows) {
    SetCellText(col, row, text);
    return;
  }
  // A -1 coordinate spans 1 .. columns or 1 .. rows; writing non-empty text to whole columns
  // creates a line in every row it reaches.
  const int r1 = allRows ? 1 : row, r2 = allRows ? m_rows : row;
  const int c1 = allCols ? 1 : col, c2 = allCols ? m_cols : col;
  for (int r = r1; r <= r2; ++r) {
    if (text.empty() && !RowLine(r)) continue;
    if (text.empty() && allCols) {
      // Emptying a whole row keeps the cells' colours and locks.
      Line* line = RowLine(r, false);
      // Walks the row's map, not every column, and erases cells left with neither text nor stamps;
      // erase returns the next iterator, which keeps the loop valid.
      for (auto it = line->cells.begin(); it != line->cells.end();) {
        it->second.text.clear();
        it = it->second.Empty() ? line->cells.erase(it) : std::next(it);
      }
      continue;
    }
    for (int c = c1; c <= c2; ++c) SetCellText(c, r, text);
  }
}

CSheetModel::Attr CSheetModel::Cell::*CSheetModel::CellMember(AttrKind kind) {
  return kind == kBack ? &Cell::back : kind == kFore ? &Cell::fore : &Cell::lock;
}

CSheetModel::Attr CSheetModel::Line::*CSheetModel::LineMember(AttrKind kind) {
  return kind == kBack ? &Line::back : kind == kFore ? &Line::fore : &Line::lock;
}

// Starts from the sheet-wide setting, and the column, the row's line and the cell replace it only
// with a newer stamp. Example: red on the sheet (stamp 1), blue on column 2 (stamp 2), then red on
// row 3 (stamp 3). Cell (2, 3) resolves to red and cell (2, 4) to blue. Stamp 0 everywhere means
// never set, and the caller supplies its default.
std::optional<std::uint32_t> CSheetModel::Resolve(int col, int row, AttrKind kind) const {
  Attr best = kind == kBack ? m_sheetBack : kind == kFore ? m_sheetFore : m_sheetLock;
  const auto consider = [&](const Attr& a) {
    if (a.stamp > best.stamp) best = a;
  };
  if (col >= 1 && col <= m_cols) {
    const auto& cols = kind == kBack ? m_colBack : kind == kFore ? m_colFore : m_colLock;
    consider(cols[static_cast<std::size_t>(col - 1)]);
  }
  if (const Line* line = RowLine(row)) {
    consider(line->*LineMember(kind));
    const auto it = line->cells.find(col);
    if (it != line->cells.end()) consider(it->second.*CellMember(kind));
  }
  if (!best.stamp) return std::nullopt;
  return best.value;
}

void CSheetModel::SetAttr(int col, int row, AttrKind kind, std::uint32_t value) {
  // Heading coordinates, 0 and anything outside the sheet are rejected before a stamp is taken, so
  // the counter advances only for stored settings.
  if (col < kAll || row < kAll || col > m_cols || row > m_rows || col == 0 || row == 0) return;
  const Attr attr{++m_stamp, value};
  if (col == kAll && row == kAll) {
    (kind == kBack ? m_sheetBack : kind == kFore ? m_sheetFore : m_sheetLock) = attr;
  } else if (col == kAll) {
    RowLine(row, true)->*LineMember(kind) = attr;
  } else if (row == kAll) {
    auto& cols = kind == kBack ? m_colBack : kind == kFore ? m_colFore : m_colLock;
    cols[static_cast<std::size_t>(col - 1)] = attr;
  } else {
    RowLine(row, true)->cells[col].*CellMember(kind) = attr;
  }
}

ColorRef CSheetModel::GetBackColor(int col, int row) const {
  return Resolve(col, row, kBack).value_or(sheet::kDefaultBack);
}
void CSheetModel::SetBackColor(int col, int row, ColorRef color) { SetAttr(col, row, kBack, color); }
ColorRef CSheetModel::GetForeColor(int col, int row) const {
  return Resolve(col, row, kFore).value_or(sheet::kDefaultFore);
}
void CSheetModel::SetForeColor(int col, int row, ColorRef color) { SetAttr(col, row, kFore, color); }
void CSheetModel::SetLocked(int col, int row, bool locked) { SetAttr(col, row, kLock, locked ? 1u : 0u); }
// An unset lock reads as unlocked. A later unlock on a cell overrides an earlier lock on its row,
// its column or the sheet, because its stamp is newer.
bool CSheetModel::IsLocked(int col, int row) const { return Resolve(col, row, kLock).value_or(0) != 0; }

void CSheetModel::SetActiveCell(int col, int row) {
  if (col == kAll && row == kAll) {
    m_selection = {kAll, kAll, kAll, kAll};
    m_activeCol = m_activeRow = 1;
    return;
  }
  // Clamped into the sheet with 1 as the floor, even for an empty sheet: on a 10 x 20 sheet, (50,
  // 0) becomes (10, 1) and the selection shrinks to that one cell.
  m_activeCol = std::clamp(col, 1, std::max(m_cols, 1));
  m_activeRow = std::clamp(row, 1, std::max(m_rows, 1));
  m_selection = {m_activeCol, m_activeRow, m_activeCol, m_activeRow};
}

void CSheetModel::SelectBlock(int col1, int row1, int col2, int row2) {
  m_selection = {col1, row1, col2, row2};
}

bool CSheetModel::InsertRows(int at, int count) {
  // A non-positive count succeeds without change; the limit is tested as count > kMaxDimension -
  // rows so the sum cannot overflow.
  if (count <= 0) return true;
  if (at < 1 || at > m_rows + 1 || count > sheet::kMaxDimension - m_rows) return false;
  std::vector<std::unique_ptr<Line>> fresh(static_cast<std::size_t>(count));
  m_lines.insert(m_lines.begin() + (at - 1), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  m_rows += count;
  return true;
}

int CSheetModel::DeleteRows(int at, int count) {
  if (at < 1 || at > m_rows || count <= 0) return 0;
  // With 10 rows, at = 8 and count = 5 delete rows 8 .. 10 and return 3.
  count = std::min(count, m_rows - at + 1);
  const auto first = m_lines.begin() + (at - 1);
  m_lines.erase(first, first + count);
  m_rows -= count;
  return count;
}

std::string CSheetModel::CopyText(Block block) const {
  // Bounds are clipped to the sheet after expansion, so the all-zero block gives empty text;
  // headings are never copied.
  const Block b = sheet::ExpandSelection(block, m_cols, m_rows, false);
  std::vector<std::vector<std::string>> cells;
  for (int r = std::max(b.row1, 1); r <= std::min(b.row2, m_rows); ++r) {
    std::vector<std::string> row;
    for (int c = std::max(b.col1, 1); c <= std::min(b.col2, m_cols); ++c) row.push_back(GetText(c, r));
    cells.push_back(std::move(row));
  }
  return sheet::FormatTsv(cells);
}

void CSheetModel::ClearBlock(Block block) {
  const Block b = sheet::ExpandSelection(block, m_cols, m_rows, false);
  for (int r = std::max(b.row1, 1); r <= std::min(b.row2, m_rows); ++r) {
    const Line* line = RowLine(r);
    if (!line) continue;
    // Columns are gathered first because SetCellText may erase from the very map being walked;
    // only cells with text are taken, and locked ones are skipped.
    std::vector<int> cols;
    for (const auto& [c, cell] : line->cells)
      if (c >= b.col1 && c <= b.col2 && !cell.text.empty()) cols.push_back(c);
    for (int c : cols)
      if (!IsLocked(c, r)) SetCellText(c, r, {});
  }
}

std::string CSheetModel::CutText(Block block) {
  // Copying comes first, so the text holds the whole block as it was, locked cells included,
  // although only unlocked cells are then emptied.
  std::string text = CopyText(block);
  ClearBlock(block);
  return text;
}

Block CSheetModel::PasteText(int col, int row, std::string_view text) {
  // The visitor always returns true, so every unlocked cell in range is written; an empty cell
  // text clears that cell.
  return sheet::ForPastedCells(*this, col, row, sheet::ParseTsv(text), [this](int c, int r, const std::string& cell) {
    SetCellText(c, r, cell);
    return true;
  });
}

Block sheet::ForPastedCells(const ISheet& s, int col, int row, const Cells& cells, const CellVisit& visit) {
  const int cols = s.GetMaxCols(), rows = s.GetMaxRows();
  if (col < 1 || row < 1 || col > cols || row > rows || cells.empty()) return {};
  Block covered{col, row, col, row};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int r = row + static_cast<int>(i);
    if (r > rows) break;
    for (std::size_t j = 0; j < cells[i].size(); ++j) {
      const int c = col + static_cast<int>(j);
      if (c > cols) break;
      // Locked cells are not visited but still widen the covered block. Example: on a 3 x 2 sheet,
      // two rows of three cells pasted at (2, 2) stop at row 3 and column 4, covering {2, 2, 3,
      // 2}. A visit returning false ends the walk with that cell left out.
      if (!s.IsLocked(c, r) && !visit(c, r, cells[i][j])) return covered;
      covered.col2 = std::max(covered.col2, c);
      covered.row2 = std::max(covered.row2, r);
    }
  }
  return covered;
}

std::size_t CSheetModel::TextCellCount() const {
  std::size_t count = 0;
  for (const auto& line : m_lines)
    if (line)
      for (const auto& [c, cell] : line->cells) count += cell.text.empty() ? 0 : 1;
  return count;
}

std::string CSheetModel::CheckTyped(int col, int /*row*/, std::string_view text) const {
  auto it = m_numberColumns.find(col);
  // A column without its own rule falls back to the sheet::kAll rule; with neither, the text is
  // free and passes. The row plays no part.
  if (it == m_numberColumns.end()) it = m_numberColumns.find(sheet::kAll);
  if (it == m_numberColumns.end()) return {};
  return exp_edit::NumberWarning(it->second, text);
}
