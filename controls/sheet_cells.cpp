/*
 * Each helper forwards one cell read or write to an ISheet and adds the conversions the dialogs
 * need. Empty text reads as a default number, and a number is written as fixed-decimal text, with
 * a no-value that empties the cell instead. The selection is read through sheet::ExpandSelection.
 * Typed numbers are checked with the numeric field's warning texts.
 */
#include "controls/sheet_cells.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "controls/exp_edit_rules.h"
#include "platform/number_format.h"

namespace {
// Compared exactly in SheetSetDouble, so only this very value empties a cell; any other number is
// formatted.
constexpr double kSheetNoValue = -9e32;
}

double SheetGetDouble(const ISheet& sheet, int col, int row, double defaultValue) {
  const std::string text = sheet.GetText(col, row);
  if (text.empty()) return defaultValue;
  return platform::ParseLeadingDouble(text);
}

std::string SheetGetText(const ISheet& sheet, int col, int row) { return sheet.GetText(col, row); }

int SheetGetInt(const ISheet& sheet, int col, int row) {
  const std::int64_t v = platform::ParseLeadingInteger(sheet.GetText(col, row));
  // The 64-bit parse is clamped before narrowing, so text beyond the int range gives INT_MIN or
  // INT_MAX instead of a wrapped value.
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

void SheetSetDouble(ISheet& sheet, int col, int row, double value, int decimals) {
  if (value == kSheetNoValue) {
    sheet.SetText(col, row, "");
    return;
  }
  // A negative count is taken as 0; with decimals 2 the format string is "%.2f".
  sheet.SetText(col, row, platform::Format("%." + std::to_string(std::max(decimals, 0)) + "f", value));
}

void SheetSetText(ISheet& sheet, int col, int row, std::string_view text) { sheet.SetText(col, row, text); }

void SheetSetInt(ISheet& sheet, int col, int row, int value) {
  sheet.SetText(col, row, platform::Format("%d", value));
}

ColorRef SheetGetBackColor(const ISheet& sheet, int col, int row) { return sheet.GetBackColor(col, row); }

void SheetSetBackColor(ISheet& sheet, int col, int row, ColorRef color) {
  sheet.SetBackColor(col, row, color);
}

void SheetSetTextColor(ISheet& sheet, int col, int row, ColorRef color, std::string_view text) {
  sheet.SetForeColor(col, row, color);
  sheet.SetText(col, row, text);
}

void SheetSetCellFlag(ISheet& sheet, int col, int row, bool flag) { sheet.SetLocked(col, row, flag); }

void SheetSetActiveCell(ISheet& sheet, int col, int row) { sheet.SetActiveCell(col, row); }

sheet::Block SheetGetSelection(const ISheet& sheet, bool keep) {
  return sheet::ExpandSelection(sheet.GetSelectionBounds(), sheet.GetMaxCols(), sheet.GetMaxRows(), keep);
}

bool SheetIsAllSelected(const ISheet& sheet) {
  return sheet::IsWholeSheet(sheet.GetSelectionBounds(), sheet.GetMaxCols(), sheet.GetMaxRows());
}

void SheetSelectAll(ISheet& sheet, bool flag) {
  if (flag)
    sheet.SetActiveCell(sheet::kAll, sheet::kAll);
  else
    sheet.SelectBlock(1, 1, sheet.GetMaxCols(), sheet.GetMaxRows());
}

std::string CheckCellNumber(std::string_view text, int decimals, double minimum, double maximum,
                            bool emptyAllowed) {
  CExpEditRules rules;
  rules.SetRealRange(30000, decimals, minimum, maximum, exp_edit::kNoValue);
  // Text made only of spaces and tabs counts as empty, so `emptyAllowed` decides it.
  if (text.find_first_not_of(" \t") == std::string_view::npos)
    return emptyAllowed ? std::string() : rules.WarningText(exp_edit::kNotNumber);
  const std::optional<double> v = platform::ParseDouble(text);
  // Infinities and NaN are refused as not numbers, so the range test below sees only finite
  // values; both bounds are inclusive.
  if (!v || !std::isfinite(*v)) return rules.WarningText(exp_edit::kNotNumber);
  if (*v < minimum || *v > maximum) return rules.WarningText(exp_edit::kOutOfRange);
  return {};
}
