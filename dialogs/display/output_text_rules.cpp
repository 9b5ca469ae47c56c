/*
 * Builds and reads the table of the single-item text export dialog. FillTable writes the labels
 * into column 1. Click keeps one "*" mark in column 2. ReadChoice turns the marked row and the
 * shown path into a TextExportChoice.
 */
#include "dialogs/display/output_text_rules.h"

#include "controls/sheet_cells.h"

namespace output_text {

std::string ItemLabel(int index) {
  static constexpr const char* kControlPoints = " Control Points ";
  static constexpr const char* kMesh = " Mesh Data ";
  static constexpr const char* kSoil = " Soil Parameter ";
  static const std::array<std::pair<const char*, const char*>, kItemCount> kItems = {{
      {kControlPoints, "(Slope Surface Data)"},
      {kMesh, "(Slope Surface Data)"},
      {kControlPoints, "(Slide Surface Data)"},
      {kMesh, "(Slide Surface Data)"},
      {kControlPoints, "(Sliding Mass Thickness Data)"},
      {kMesh, "(Sliding Mass Thickness Data)"},
      {kSoil, "(k)"},
      {kSoil, "(tan φm)"},
      {kSoil, "(τss)"},
      {kSoil, "(Peak - tan φp)"},
      {kSoil, "(Peak - Cp)"},
      {kSoil, "(Bss)"},
      {kSoil, "(tan φi)"},
      {kSoil, "(γ)"},
  }};
  // An out-of-range index gives an empty label instead of reading past the table.
  if (index < 0 || index >= kItemCount) return {};
  return std::string(kItems[index].first) + kItems[index].second;
}

void FillTable(ISheet& sheet) {
  // The column count only grows, so extra columns stay; the row count is always set to the item
  // count.
  if (sheet.GetMaxCols() < 2) sheet.SetMaxCols(2);
  sheet.SetMaxRows(kItemCount);
  for (int k = 0; k < kItemCount; ++k) SheetSetText(sheet, 1, k + 1, ItemLabel(k));
}

void Click(ISheet& sheet, int col, int row) {
  // Clicks outside column 2 or past the last row leave the mark where it is.
  if (col != 2 || row < 1 || row > sheet.GetMaxRows()) return;
  SheetSetText(sheet, 2, -1, "");
  SheetSetText(sheet, 2, row, "*");
}

bool ReadChoice(const ISheet& sheet, const std::string& shownPath, TextExportChoice& choice) {
  int index = -1;
  // Any non-empty text counts as a mark; because every row is scanned, the last one wins, e.g.
  // marks on rows 3 and 5 give index 4.
  for (int row = 1; row <= sheet.GetMaxRows(); ++row)
    if (!SheetGetText(sheet, 2, row).empty()) index = row - 1;
  if (index < 0 || index >= kItemCount || shownPath.empty()) return false;
  choice.itemIndex = index;
  choice.outputPath = shownPath;
  return true;
}

}  // namespace output_text
