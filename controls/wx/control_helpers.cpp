/*
 * Implements the wx-side helpers: installed face names, dialog fonts with a fallback, and the
 * screen work area, which a live ScopedScreenWorkArea can replace. It also fits top-level windows
 * into an area, reads the button system colours, and shows an input warning while reporting
 * whether its control survived.
 */
#include "controls/wx/control_helpers.h"

#include <algorithm>
#include <string>

#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "controls/exp_edit_rules.h"
#include "controls/exp_static_rules.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"

wxString InstalledFaceName(std::string_view faceName) {
  // MapFaceName is given a predicate; here wxFontEnumerator decides whether a candidate face is
  // installed.
  const std::string face = exp_static::MapFaceName(faceName, [](std::string_view candidate) {
    return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(candidate.data(), candidate.size()));
  });
  return wxString::FromUTF8(face.c_str());
}

wxFont DialogFont(std::string_view faceName, int points) {
  wxFont font(wxFontInfo(points).FaceName(InstalledFaceName(faceName)));
  // If the mapped face does not give a valid font, the same point size in the Swiss family is used
  // instead.
  if (!font.IsOk()) font = wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
  return font;
}

namespace {
// A title bar the window manager may add once the window is shown.
constexpr int kTitleMargin = 40;
// Points at the m_area of the most recent live scope; each constructor saves the previous pointer
// and each destructor restores it, so scopes must end in reverse order.
const wxRect* g_testArea = nullptr;
}  // namespace

ScopedScreenWorkArea::ScopedScreenWorkArea(const wxRect& area) : m_previous(g_testArea), m_area(area) {
  g_testArea = &m_area;
}

ScopedScreenWorkArea::~ScopedScreenWorkArea() { g_testArea = m_previous; }

wxRect ScreenWorkArea(const wxWindow* window) {
  if (g_testArea != nullptr) return *g_testArea;
  // With no window, or a window on no known display, the first display is used.
  int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  if (index == wxNOT_FOUND) index = 0;
  return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxSize ClientRoomIn(const wxWindow* window, const wxRect& area) {
  const wxSize frame = window->GetSize() - window->GetClientSize();
  // For example, an area of 800x600 and a frame of 16x39 around the client leave 784 by 600-39-40
  // = 521.
  return {area.width - frame.x, area.height - frame.y - kTitleMargin};
}

void MoveToTopOf(wxWindow* window, const wxRect& area) {
  // The window is centred across the area, or kept at the left edge when it is wider than the
  // area.
  window->Move(area.x + std::max(0, (area.width - window->GetSize().x) / 2), area.y);
}

void ShrinkIntoArea(wxWindow* window, const wxRect& area) {
  const wxSize room = ClientRoomIn(window, area);
  const wxSize client = window->GetClientSize();
  // A window that already fits is neither resized nor moved.
  if (client.x <= room.x && client.y <= room.y) return;
  window->SetClientSize(std::min(client.x, room.x), std::min(client.y, room.y));
  MoveToTopOf(window, area);
}

exp_button::SystemColors ButtonSystemColors() {
  exp_button::SystemColors c;
  c.windowText = SystemColorRef(wxSYS_COLOUR_WINDOWTEXT);
  c.buttonFace = SystemColorRef(wxSYS_COLOUR_BTNFACE);
  c.buttonHighlight = SystemColorRef(wxSYS_COLOUR_BTNHIGHLIGHT);
  c.light3d = SystemColorRef(wxSYS_COLOUR_3DLIGHT);
  c.buttonShadow = SystemColorRef(wxSYS_COLOUR_BTNSHADOW);
  c.darkShadow3d = SystemColorRef(wxSYS_COLOUR_3DDKSHADOW);
  return c;
}

bool ShowInputWarning(wxWindow* control, const std::string& text) {
  // The weak reference becomes null if the box's own loop destroys the control, and the && stops
  // the raw pointer from being used after that.
  const wxWeakRef<wxWindow> self(control);
  {
    // The owner scope ends before the liveness check, so the box is released first.
    const platform::ScopedMessageBoxOwner owner(control);
    exp_edit::ShowWarning(text);
  }
  return self && platform::IsWindowOpen(control);
}
