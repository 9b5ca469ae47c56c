/*
 * Exercises CSheetModel directly and through the Sheet* helper functions, covering typed numbers
 * and text, headings, whole-line marks, colours and locks, selections, row insertion and deletion,
 * tab-separated copy, cut and paste, and the number-column check of typed text. Row or column 0
 * and -1000 address headings, and -1 stands for a whole row, column or sheet. Each test builds its
 * own model, so nothing carries from one test to the next.
 */
#include <gtest/gtest.h>

#include "controls/sheet_cells.h"
#include "controls/sheet_model.h"

using sheet::Block;

TEST(SheetCells, NumbersAndEmptyCells) {
  CSheetModel s(4, 10);
  // Writing -9e32 leaves the cell empty; the three reads below show that an empty cell yields
  // whatever default the caller passes.
  SheetSetDouble(s, 1, 1, -9e32, 3);
  EXPECT_EQ(SheetGetText(s, 1, 1), "");
  EXPECT_EQ(SheetGetDouble(s, 1, 1, -9e32), -9e32);
  EXPECT_EQ(SheetGetDouble(s, 1, 1, 0), 0);
  EXPECT_EQ(SheetGetDouble(s, 1, 1, 1e300), 1e300);
  SheetSetDouble(s, 1, 2, 2.5, 3);
  EXPECT_EQ(SheetGetText(s, 1, 2), "2.500");
  SheetSetDouble(s, 1, 3, 3.0, 0);
  EXPECT_EQ(SheetGetText(s, 1, 3), "3");
  SheetSetText(s, 2, 1, "abc");
  // Non-empty text with no leading number reads as 0.0, not as the default 7.
  EXPECT_EQ(SheetGetDouble(s, 2, 1, 7), 0.0);
  SheetSetText(s, 2, 2, "12.5x");
  // Only the numeric prefix is read, so "12.5x" gives 12.5, and the int read of the same text
  // gives 12.
  EXPECT_EQ(SheetGetDouble(s, 2, 2, 7), 12.5);
  EXPECT_EQ(SheetGetInt(s, 2, 2), 12);
  // An empty cell read as an int gives 0.
  EXPECT_EQ(SheetGetInt(s, 3, 3), 0);
  SheetSetInt(s, 4, 10, -7);
  EXPECT_EQ(SheetGetText(s, 4, 10), "-7");
  // Outside the sheet: nothing is written.
  SheetSetText(s, 5, 1, "x");
  // Column 5 of a 4-column sheet and row 11 of a 10-row sheet both lie outside it.
  SheetSetText(s, 1, 11, "x");
  EXPECT_EQ(SheetGetText(s, 5, 1), "");
}

TEST(SheetCells, NumberingOfHeadingsAndWholeLines) {
  CSheetModel s(3, 5);
  // Default headings are a column letter and a row number.
  EXPECT_EQ(s.GetText(2, 0), "B") << "default column heading";
  EXPECT_EQ(s.GetText(0, 4), "4") << "default row heading";
  SheetSetText(s, 0, 0, "番号");
  SheetSetText(s, 1, 0, "X座標");
  // Row -1000 addresses the same column heading that row 0 reads, and column -1000 addresses the
  // row heading.
  SheetSetText(s, 2, -1000, "Y座標");
  SheetSetText(s, -1000, 3, "第3点");
  EXPECT_EQ(s.GetText(0, 0), "番号");
  EXPECT_EQ(s.GetText(1, 0), "X座標");
  EXPECT_EQ(s.GetText(2, 0), "Y座標");
  EXPECT_EQ(s.GetRowHeading(3), "第3点");

  // Two heading rows: -1000 the upper, -999 (and 0) the lower.
  s.SetHeaderRows(2);
  // With two heading rows, row 0 reads the lower heading, so GetText(1, 0) gives "X".
  SheetSetText(s, 1, -1000, "座標");
  SheetSetText(s, 1, -999, "X");
  EXPECT_EQ(s.GetColumnHeading(1, 0), "座標");
  EXPECT_EQ(s.GetColumnHeading(1, 1), "X");
  EXPECT_EQ(s.GetText(1, 0), "X");

  // Each cell holds r*10+c, so cell (1, 3) holds "31" and cell (2, 5) holds "52".
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 3; ++c) SheetSetInt(s, c, r, r * 10 + c);
  SheetSetText(s, -1, 2, "");  // row 2
  EXPECT_EQ(s.GetText(1, 2), "");
  EXPECT_EQ(s.GetText(1, 3), "31");
  SheetSetText(s, 3, -1, "");  // column 3
  EXPECT_EQ(s.GetText(3, 5), "");
  EXPECT_EQ(s.GetText(2, 5), "52");
  // Clearing with both marks at -1 empties every text cell, but headings are not counted by
  // TextCellCount and keep their text.
  SheetSetText(s, -1, -1, "");  // whole sheet; headings stay
  EXPECT_EQ(s.TextCellCount(), 0u);
  EXPECT_EQ(s.GetText(0, 0), "番号");
}

TEST(SheetCells, ColoursOfCellsRowsAndSheetNewestWins) {
  CSheetModel s(3, 3);
  const ColorRef yellow = MakeColorRef(255, 255, 192), grey = MakeColorRef(192, 192, 192);
  EXPECT_EQ(SheetGetBackColor(s, 1, 1), sheet::kDefaultBack);
  // The whole sheet goes grey first, then one cell goes yellow; the more recent setting wins for
  // that cell.
  SheetSetBackColor(s, -1, -1, grey);
  SheetSetBackColor(s, 2, 2, yellow);
  EXPECT_EQ(SheetGetBackColor(s, 2, 2), yellow);
  EXPECT_EQ(SheetGetBackColor(s, 1, 2), grey);
  SheetSetBackColor(s, -1, 2, MakeColorRef(1, 2, 3));  // the row, newer than the cell
  EXPECT_EQ(SheetGetBackColor(s, 2, 2), MakeColorRef(1, 2, 3));
  SheetSetBackColor(s, 2, -1, MakeColorRef(4, 5, 6));  // the column, newer still
  EXPECT_EQ(SheetGetBackColor(s, 2, 2), MakeColorRef(4, 5, 6));
  EXPECT_EQ(SheetGetBackColor(s, 3, 2), MakeColorRef(1, 2, 3));
  SheetSetTextColor(s, 1, 1, MakeColorRef(255, 0, 0), "赤");
  EXPECT_EQ(s.GetForeColor(1, 1), MakeColorRef(255, 0, 0));
  EXPECT_EQ(s.GetText(1, 1), "赤");

  // The sheet is locked as a whole first, then a single cell is unlocked; the later cell setting
  // wins.
  SheetSetCellFlag(s, -1, -1, true);
  SheetSetCellFlag(s, 3, 3, false);
  EXPECT_TRUE(s.IsLocked(1, 1));
  EXPECT_FALSE(s.IsLocked(3, 3));
}

TEST(SheetCells, SelectionExpansion) {
  const int cols = 6, rows = 20;
  // The raw block uses -1 for whole lines; keep=false expands it to concrete bounds and sorts the
  // corners, while keep=true returns the marks unchanged. A block mixing marks and numbers, such
  // as {-1, -1, 3, 4}, comes back as given.
  struct {
    Block raw;
    bool keep;
    Block expected;
  } cases[] = {
      {{-1, 3, -1, 5}, false, {1, 3, cols, 5}},   {{-1, 3, -1, 5}, true, {-1, 3, -1, 5}},
      {{-1, -1, -1, -1}, false, {1, 1, cols, rows}}, {{2, -1, 4, -1}, false, {2, 1, 4, rows}},
      {{4, 9, 2, 6}, false, {2, 6, 4, 9}},        {{-1, -1, 3, 4}, false, {-1, -1, 3, 4}},
      {{-1, 5, -1, 2}, false, {1, 2, cols, 5}},
  };
  for (const auto& c : cases) {
    CSheetModel s(cols, rows);
    s.SelectBlock(c.raw.col1, c.raw.row1, c.raw.col2, c.raw.row2);
    const Block b = SheetGetSelection(s, c.keep);
    EXPECT_EQ(b, c.expected) << c.raw.col1 << "," << c.raw.row1 << "," << c.raw.col2 << "," << c.raw.row2;
  }
  CSheetModel s(cols, rows);
  SheetSelectAll(s, true);
  EXPECT_TRUE(SheetIsAllSelected(s));
  EXPECT_EQ(SheetGetSelection(s, false), (Block{1, 1, cols, rows}));
  SheetSelectAll(s, false);
  EXPECT_TRUE(SheetIsAllSelected(s));
  // One row short of the full height no longer counts as selecting all.
  s.SelectBlock(1, 1, cols, rows - 1);
  EXPECT_FALSE(SheetIsAllSelected(s));
  // Setting the active cell collapses the selection to that single cell.
  SheetSetActiveCell(s, 3, 4);
  EXPECT_EQ(SheetGetSelection(s, false), (Block{3, 4, 3, 4}));

  // The grid's own block turned into the marks the dialogs read.
  EXPECT_EQ(sheet::MarkWholeLines({1, 3, cols, 5}, cols, rows), (Block{-1, 3, -1, 5}));
  // A block spanning every row becomes a column mark, one spanning every column becomes a row
  // mark, and one spanning both becomes all -1; any other block is only sorted.
  EXPECT_EQ(sheet::MarkWholeLines({2, 1, 2, rows}, cols, rows), (Block{2, -1, 2, -1}));
  EXPECT_EQ(sheet::MarkWholeLines({1, 1, cols, rows}, cols, rows), (Block{-1, -1, -1, -1}));
  EXPECT_EQ(sheet::MarkWholeLines({3, 4, 2, 2}, cols, rows), (Block{2, 2, 3, 4}));
}

TEST(SheetCells, InsertAndDeleteRowsMoveCellsAndColours) {
  CSheetModel s(2, 4);
  for (int r = 1; r <= 4; ++r) SheetSetInt(s, 1, r, r);
  SheetSetBackColor(s, 2, 3, MakeColorRef(9, 9, 9));
  // Two empty rows go in before row 2, so old row 2 moves to row 4, row 4 moves to row 6, and the
  // colour at row 3 moves to row 5.
  ASSERT_TRUE(s.InsertRows(2, 2));
  EXPECT_EQ(s.GetMaxRows(), 6);
  EXPECT_EQ(s.GetText(1, 1), "1");
  EXPECT_EQ(s.GetText(1, 2), "");
  EXPECT_EQ(s.GetText(1, 3), "");
  EXPECT_EQ(s.GetText(1, 4), "2");
  EXPECT_EQ(s.GetText(1, 6), "4");
  EXPECT_EQ(SheetGetBackColor(s, 2, 5), MakeColorRef(9, 9, 9));
  // MaxRows+1 (7) is accepted as an append position, but 9 lies beyond it and is refused.
  ASSERT_TRUE(s.InsertRows(7, 1)) << "appending after the last row";
  EXPECT_FALSE(s.InsertRows(9, 1));
  // DeleteRows returns how many rows it removed: from row 3, a request for 100 over 4 rows removes
  // 2, and a start past the end removes 0.
  EXPECT_EQ(s.DeleteRows(2, 3), 3);  // rows 2, 3 (empty) and 4 ("2")
  EXPECT_EQ(s.GetMaxRows(), 4);
  EXPECT_EQ(s.GetText(1, 2), "3");
  EXPECT_EQ(s.DeleteRows(3, 100), 2) << "clipped to the sheet";
  EXPECT_EQ(s.GetMaxRows(), 2);
  EXPECT_EQ(s.DeleteRows(5, 1), 0);
  CSheetModel big(9999, 9999);
  // An insert that would exceed kMaxDimension is refused, and the row count stays 9999.
  EXPECT_FALSE(big.InsertRows(1, sheet::kMaxDimension));
  EXPECT_EQ(big.GetMaxRows(), 9999);
}

TEST(SheetCells, TabSeparatedRoundTrip) {
  CSheetModel s(3, 3);
  SheetSetText(s, 1, 1, "地点");
  SheetSetText(s, 2, 1, "a\tb");
  SheetSetText(s, 3, 1, "say \"hi\"");
  SheetSetDouble(s, 1, 2, 1.25, 2);
  SheetSetText(s, 3, 2, "two\nlines");
  // Fields holding a tab, quote or newline are quoted with quotes doubled, an empty cell becomes
  // an empty field, and each row ends with "\n".
  const std::string text = s.CopyText({1, 1, 3, 2});
  EXPECT_EQ(text, "地点\t\"a\tb\"\t\"say \"\"hi\"\"\"\n1.25\t\t\"two\nlines\"\n");

  CSheetModel t(4, 4);
  // The parsed text is 2 rows by 3 columns, so placing it at (2, 2) covers {2, 2, 4, 3}.
  EXPECT_EQ(t.PasteText(2, 2, text), (Block{2, 2, 4, 3}));
  EXPECT_EQ(t.GetText(2, 2), "地点");
  EXPECT_EQ(t.GetText(3, 2), "a\tb");
  EXPECT_EQ(t.GetText(4, 2), "say \"hi\"");
  EXPECT_EQ(t.GetText(2, 3), "1.25");
  EXPECT_EQ(t.GetText(4, 3), "two\nlines");

  // Spreadsheet text with CRLF, clipped at the sheet's edge, locks kept.
  CSheetModel u(2, 2);
  SheetSetText(u, 2, 1, "固定");
  SheetSetCellFlag(u, 2, 1, true);
  // CRLF is accepted, the value past column 2 and the row past row 2 are dropped, and the locked
  // cell (2, 1) keeps its text; the block returned is still the clipped rectangle.
  EXPECT_EQ(u.PasteText(1, 1, "1\t2\t3\r\n4\t5\r\n6\r\n"), (Block{1, 1, 2, 2}));
  EXPECT_EQ(u.GetText(1, 1), "1");
  EXPECT_EQ(u.GetText(2, 1), "固定");
  EXPECT_EQ(u.GetText(2, 2), "5");
  EXPECT_EQ(u.PasteText(0, 1, "x"), (Block{})) << "pasting onto a heading does nothing";

  // Cut empties the unlocked cells it copied.
  EXPECT_EQ(u.CutText({-1, -1, -1, -1}), "1\t固定\n4\t5\n");
  EXPECT_EQ(u.GetText(1, 1), "");
  EXPECT_EQ(u.GetText(2, 1), "固定");

  // Empty input gives no rows, a trailing tab gives an empty field, and an unmatched opening quote
  // is kept as literal text.
  EXPECT_EQ(sheet::ParseTsv(""), (std::vector<std::vector<std::string>>{}));
  EXPECT_EQ(sheet::ParseTsv("a\t\n\tb"), (std::vector<std::vector<std::string>>{{"a", ""}, {"", "b"}}));
  EXPECT_EQ(sheet::ParseTsv("\"open"), (std::vector<std::vector<std::string>>{{"\"open"}}));
  EXPECT_EQ(sheet::ColumnLetters(1), "A");
  // Letters count in bijective base 26: 27 = 1*26+1 gives "AA", and 702 = 26*26+26 gives "ZZ".
  EXPECT_EQ(sheet::ColumnLetters(27), "AA");
  EXPECT_EQ(sheet::ColumnLetters(702), "ZZ");
}

TEST(SheetCells, LargeSheetsCostOnlyTheirCells) {
  CSheetModel s(9999, 9999);
  SheetSetDouble(s, 9999, 9999, 1.5, 1);
  // A row colour applies to every column of that row, as the read at column 1234 shows.
  SheetSetBackColor(s, -1, 5000, MakeColorRef(1, 1, 1));
  EXPECT_EQ(s.GetText(9999, 9999), "1.5");
  EXPECT_EQ(s.TextCellCount(), 1u);
  EXPECT_EQ(SheetGetBackColor(s, 1234, 5000), MakeColorRef(1, 1, 1));
  // Shrinking drops the cells that are cut off, and growing back does not restore them.
  s.SetMaxRows(9000);
  EXPECT_EQ(s.GetText(9999, 9999), "") << "rows cut off are gone";
  s.SetMaxRows(9999);
  EXPECT_EQ(s.GetText(9999, 9999), "");
}

// The columns a sheet declares as numbers refuse typed text that is not a
// number with the numeric field's warning; the others take any text;
// sheet::kAll stands for every column not declared by itself.
TEST(SheetCells, NumberColumnsRefuseTypedText) {
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  CSheetModel sheet(4, 3);
  // An empty NumberRule is enough to make column 2 a number column.
  sheet.SetNumberColumn(2, {});
  NumberRule percent;
  percent.minimum = 0;
  percent.maximum = 100;
  sheet.SetNumberColumn(3, percent);
  struct {
    int col;
    const char* text;
    bool refused;
  } cases[] = {
      {1, "abc", false}, {1, "", false},   {2, "abc", true},   {2, "1e", true},   {2, "1,5", true},
      {2, "", false},    {2, " 12 ", false}, {2, "-0.5", false}, {3, "101", true}, {3, "100", false},
      {4, "名前", false},
  };
  // An empty CheckTyped result means accepted, and any other result is the warning: empty text and
  // " 12 " pass, while "1e", "1,5" and 101 against a maximum of 100 are refused.
  for (const auto& c : cases)
    EXPECT_EQ(!sheet.CheckTyped(c.col, 1, c.text).empty(), c.refused) << c.col << " \"" << c.text << '"';
  EXPECT_EQ(sheet.CheckTyped(2, 3, "abc"), notNumber);

  CSheetModel all(3, 2);
  // The kAll rule covers column 1, which has no rule of its own, while column 3's integer rule
  // overrides it, so "1.5" passes in column 1 but is refused in column 3.
  all.SetNumberColumn(sheet::kAll, {});
  NumberRule whole;
  whole.integer = true;
  all.SetNumberColumn(3, whole);
  EXPECT_EQ(all.CheckTyped(1, 2, "abc"), notNumber);
  EXPECT_EQ(all.CheckTyped(1, 2, "1.5"), "");
  EXPECT_EQ(all.CheckTyped(3, 1, "1.5"), notNumber);
}
