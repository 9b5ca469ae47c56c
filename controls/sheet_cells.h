// The cell helpers of the table dialogs: one call per cell over the sheet
// (ISheet, sheet_model.h), with the system's number formatting, its
// empty-cell rule and its reading of the selection.
#pragma once

#include <string>
#include <string_view>

#include "controls/sheet_model.h"

// Reads a number: an empty cell gives `defaultValue`, any other text its
// leading number (0 when it holds none).
double SheetGetDouble(const ISheet& sheet, int col, int row, double defaultValue);
std::string SheetGetText(const ISheet& sheet, int col, int row);
// The leading integer of the text; 0 for an empty cell.
int SheetGetInt(const ISheet& sheet, int col, int row);
// Writes a number with `decimals` decimals; the no-value -9e32 empties the
// cell.
void SheetSetDouble(ISheet& sheet, int col, int row, double value, int decimals);
void SheetSetText(ISheet& sheet, int col, int row, std::string_view text);
void SheetSetInt(ISheet& sheet, int col, int row, int value);
ColorRef SheetGetBackColor(const ISheet& sheet, int col, int row);
void SheetSetBackColor(ISheet& sheet, int col, int row, ColorRef color);
// Sets the text colour and writes the text.
void SheetSetTextColor(ISheet& sheet, int col, int row, ColorRef color, std::string_view text);
// The cell flag: the cells are locked against editing.
void SheetSetCellFlag(ISheet& sheet, int col, int row, bool flag);
void SheetSetActiveCell(ISheet& sheet, int col, int row);
// The check of a number typed into a cell, as a numeric field checks its
// entry: "" when the text is one number (blanks around it, an exponent
// allowed) within [minimum, maximum] (an empty text passes when
// `emptyAllowed`), else the numeric field's warning, its bounds shown with
// `decimals` decimals.
std::string CheckCellNumber(std::string_view text, int decimals, double minimum, double maximum,
                            bool emptyAllowed);
// The selected block (first column, first row, last column, last row),
// whole lines expanded to the sheet's bounds unless `keep`.
sheet::Block SheetGetSelection(const ISheet& sheet, bool keep);
bool SheetIsAllSelected(const ISheet& sheet);
// flag set: the whole sheet becomes the selection; clear: the block
// (1, 1, columns, rows) is selected.
void SheetSelectAll(ISheet& sheet, bool flag);
