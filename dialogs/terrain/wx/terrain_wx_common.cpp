/*
 * Shared wx helpers for the terrain dialogs convert dialog-unit rectangles to pixels, hook Enter
 * so it advances the focus, and read or write clipboard text as UTF-8.
 */
#include "dialogs/terrain/wx/terrain_wx_common.h"

#include <wx/clipbrd.h>
#include <wx/grid.h>

namespace terrainwx {

wxRect DU(wxWindow* d, int x, int y, int w, int h) {
  const wxPoint p = d->ConvertDialogToPixels(wxPoint(x, y));
  const wxSize s = d->ConvertDialogToPixels(wxSize(w, h));
  return {p, s};
}

void BindEnterMovesFocus(wxWindow* dialog, wxWindow* keep) {
  dialog->Bind(wxEVT_CHAR_HOOK, [dialog, keep](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) return e.Skip();
    wxWindow* focus = wxWindow::FindFocus();
    // Enter keeps its normal handling on the kept button and anywhere inside a grid, which is
    // found by walking the parents up to the dialog.
    if (focus == nullptr || focus == keep) return e.Skip();
    for (wxWindow* w = focus; w != nullptr && w != dialog; w = w->GetParent())
      if (wxDynamicCast(w, wxGrid)) return e.Skip();
    focus->Navigate(wxNavigationKeyEvent::IsForward);
  });
}

std::string ClipboardText() {
  wxString text;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    wxTheClipboard->Close();
  }
  // Yields an empty string when the clipboard cannot be opened or holds no text.
  return text.utf8_string();
}

void SetClipboardText(const std::string& text) {
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.c_str())));
    wxTheClipboard->Close();
  }
}

}  // namespace terrainwx
