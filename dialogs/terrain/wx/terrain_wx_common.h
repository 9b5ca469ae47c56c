// Helpers of the terrain dialogs' windows: dialog-unit placement, Enter
// moving the focus, clipboard text.
#pragma once

#include <string>

#include <wx/window.h>

namespace terrainwx {
// A rectangle given in dialog units, in pixels of `dialog`.
wxRect DU(wxWindow* dialog, int x, int y, int w, int h);
// Enter moves the focus to the next control unless the focus is on
// `keep` (a default button) or inside a grid's cell editor.
void BindEnterMovesFocus(wxWindow* dialog, wxWindow* keep);
std::string ClipboardText();
void SetClipboardText(const std::string& text);
// The command numbers of the sheets' pop-up menus.
enum SheetCommand { kCmdCopy = 32829, kCmdPaste = 32830, kCmdCut = 32831, kCmdInsert = 32837, kCmdDelete = 32839 };
}  // namespace terrainwx
