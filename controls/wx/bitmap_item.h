// Pictures painted over dialog items (normally picture frames) so that
// they fill the item whatever its size: a plain picture, and a picture that
// stands for one of several choices, bright when it is the current choice
// and darkened otherwise. Called from the dialog's paint handler.
#pragma once

#include <wx/bitmap.h>

class wxWindow;

// The bitmap stretched over item `itemId` of `dialog`, `margin` pixels in.
void DrawBitmapInItem(wxWindow* dialog, int itemId, const wxBitmap& bitmap, int margin);
// The current choice in full colour (inside a border of `frameInset`
// pixels cut from `frame` when that is valid), any other choice darkened.
void DrawChoiceBitmap(wxWindow* dialog, int itemId, const wxBitmap& bitmap, const wxBitmap& frame,
                      int currentChoice, int itemChoice, int margin, int frameInset);
