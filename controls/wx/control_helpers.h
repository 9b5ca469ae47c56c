// Small helpers of the controls' wx side: colours between COLORREF and wx,
// the dialog fonts mapped to installed faces, and the system colours that
// the controls start from.
#pragma once

#include <string_view>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/settings.h>

#include "controls/exp_button_rules.h"
#include "core/color.h"

inline wxColour ToWxColour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }
inline COLORREF FromWxColour(const wxColour& c) { return MakeColorRef(c.Red(), c.Green(), c.Blue()); }
inline COLORREF SystemColorRef(wxSystemColour index) {
  return FromWxColour(wxSystemSettings::GetColour(index));
}

// The installed face that stands for a face name of the dialogs and
// drawings ("ＭＳ Ｐゴシック", "MS Mincho", ...).
wxString InstalledFaceName(std::string_view faceName);

// The font of a dialog template ("MS Shell Dlg" 8, "ＭＳ Ｐゴシック" 9)
// with its face mapped to the installed Japanese face.
wxFont DialogFont(std::string_view faceName, int points);

// The system colours that a button starts from.
exp_button::SystemColors ButtonSystemColors();
