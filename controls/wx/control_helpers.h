// Small helpers of the controls' wx side: colours between ColorRef and wx,
// the dialog fonts mapped to installed faces, and the system colours that
// the controls start from.
#pragma once

#include <string>
#include <string_view>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>

class wxWindow;

#include "controls/exp_button_rules.h"
#include "core/color.h"

inline wxColour ToWxColour(ColorRef c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }
inline ColorRef FromWxColour(const wxColour& c) { return MakeColorRef(c.Red(), c.Green(), c.Blue()); }
inline ColorRef SystemColorRef(wxSystemColour index) {
  return FromWxColour(wxSystemSettings::GetColour(index));
}

// The installed face that stands for a face name of the dialogs and
// drawings ("ＭＳ Ｐゴシック", "MS Mincho", ...).
wxString InstalledFaceName(std::string_view faceName);

// The font of a dialog template ("MS Shell Dlg" 8, "ＭＳ Ｐゴシック" 9)
// with its face mapped to the installed Japanese face.
wxFont DialogFont(std::string_view faceName, int points);

// The part of the screen that windows may take (without the desktop's
// panels) on the display that shows `window` (the first display for none).
wxRect ScreenWorkArea(const wxWindow* window);
// While one lives, ScreenWorkArea gives its area: a test fits the
// windows to a small screen on a larger display.
class ScopedScreenWorkArea {
 public:
  explicit ScopedScreenWorkArea(const wxRect& area);
  ~ScopedScreenWorkArea();
  ScopedScreenWorkArea(const ScopedScreenWorkArea&) = delete;
  ScopedScreenWorkArea& operator=(const ScopedScreenWorkArea&) = delete;

 private:
  const wxRect* m_previous;
  wxRect m_area;
};
// The room a top-level window's client area has inside `area`, with the
// window's frame and a margin for a title bar that the window manager may
// add after the window is shown.
wxSize ClientRoomIn(const wxWindow* window, const wxRect& area);
// The window at the top of `area`, in the middle across.
void MoveToTopOf(wxWindow* window, const wxRect& area);
// A resizable window larger than `area` becomes as large as the area
// allows and is placed inside it; its own layout follows the new size.
void ShrinkIntoArea(wxWindow* window, const wxRect& area);

// Shows the warning of refused input ("入力確認") over `control`, which
// owns the box. Whether `control` is still alive and its window open
// afterwards: the box's own loop may have closed or destroyed the window.
bool ShowInputWarning(wxWindow* control, const std::string& text);

// The system colours that a button starts from.
exp_button::SystemColors ButtonSystemColors();
