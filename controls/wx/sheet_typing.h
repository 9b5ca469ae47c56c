// Typing into a sheet cell as a user does, for the display tests: the
// cell's own editor is opened, given the text and left, so that the
// sheet's checks and change events run as they do for typed input. The
// clipboard keys and Delete reach the sheet as key presses do, through
// what the sheet's window binds to them.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <wx/clipbrd.h>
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

// An edit of a sheet: cells typed one after another, or a block pasted,
// cut or deleted.
using SheetEdit = std::function<void(CSpreadSheet&)>;

// The cells (column, row, text) typed one after another.
inline SheetEdit TypeCells(std::vector<std::tuple<int, int, const char*>> cells) {
  return [cells](CSpreadSheet& t) {
    for (const auto& [c, r, text] : cells) TypeIntoCell(t, c, r, text);
  };
}

// A key pressed on the sheet (with Ctrl when `control`).
inline void PressSheetKey(CSpreadSheet& sheet, int key, bool control = false) {
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = key;
  event.m_controlDown = control;
  event.SetEventObject(&sheet);
  sheet.ProcessWindowEvent(event);
}

inline void PutOnClipboard(const std::string& text) {
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.c_str())));
  wxTheClipboard->Close();
}

inline std::string ClipboardHolds() {
  wxTextDataObject data;
  if (!wxTheClipboard->Open()) return {};
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
    wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  return data.GetText().utf8_string();
}

// `text` put on the clipboard and pasted with Ctrl+V at the cell.
inline void PasteIntoCell(CSpreadSheet& sheet, int col, int row, const std::string& text) {
  PutOnClipboard(text);
  sheet.SetFocus();
  sheet.ClearSelection();
  sheet.SetGridCursor(row - 1, col - 1);
  PressSheetKey(sheet, 'V', true);
}

// The block selected, then Delete (or Ctrl+X for `cut`) pressed.
inline void DeleteBlock(CSpreadSheet& sheet, int col1, int row1, int col2, int row2, bool cut = false) {
  sheet.SetFocus();
  sheet.SetGridCursor(row1 - 1, col1 - 1);
  sheet.SelectBlock(col1, row1, col2, row2);
  cut ? PressSheetKey(sheet, 'X', true) : PressSheetKey(sheet, WXK_DELETE);
}
