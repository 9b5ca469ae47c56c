// Typing into a sheet cell as a user does, for the display tests: the
// cell's own editor is opened, given the text and left, so that the
// sheet's checks and change events run as they do for typed input.
#pragma once

#include <wx/textctrl.h>

#include "controls/wx/spread_sheet.h"

// The text typed and the cell's editor left open: not yet accepted.
inline void TypeIntoCellPending(CSpreadSheet& sheet, int col, int row, const char* text) {
  sheet.SetFocus();
  sheet.SetGridCursor(row - 1, col - 1);
  sheet.EnableCellEditControl();
  wxGridCellEditor* editor = sheet.GetCellEditor(row - 1, col - 1);
  if (auto* field = dynamic_cast<wxTextCtrl*>(editor->GetControl())) field->SetValue(wxString::FromUTF8(text));
  editor->DecRef();
}

inline void TypeIntoCell(CSpreadSheet& sheet, int col, int row, const char* text) {
  TypeIntoCellPending(sheet, col, row, text);
  sheet.DisableCellEditControl();
}
