// The single-item text export dialog without its window: the fourteen items
// of its table, the one mark in the "Select" column and the choice that the
// File menu's text-export writer takes (item index = the writer's slot).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls/sheet_model.h"

namespace output_text {

inline constexpr int kItemCount = 14;
inline constexpr const char* kSelectFileMessage = "Please Select File.";

// What the dialog hands back after OK.
struct TextExportChoice {
  // 0..13: "_geocp.txt" .. "_gama.txt" of the writer's slots; -1 none.
  std::int32_t itemIndex = -1;
  std::string outputPath;
};

// The label of item 0..13 (row 1..14 of column 1).
std::string ItemLabel(int index);
// Writes the labels into column 1 and sizes the table to 14 rows.
void FillTable(ISheet& sheet);
// A click on (col, row): only column 2 of a data row moves the mark there.
void Click(ISheet& sheet, int col, int row);
// OK: the marked row (the last marked one wins) with the path shown. True
// when an item and a path were chosen; false leaves `choice` untouched.
bool ReadChoice(const ISheet& sheet, const std::string& shownPath, TextExportChoice& choice);

}  // namespace output_text
