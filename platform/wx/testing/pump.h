// Event pumping for the tests that open windows.
#pragma once

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>
#include <wx/utils.h>

#include <chrono>

namespace wx_testing {

// Serves a few rounds of pending events.
inline void Pump() {
  for (int k = 0; k < 5; ++k) wxTheApp->Yield(true);
}

// Presses a button as a click would.
inline void Press(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

// Serves pending events until `ready()` holds or `seconds` have passed, and
// says whether it holds. A new window gets its size and its first paint from
// the window system some time after it is shown; on a loaded machine that
// takes longer than a few rounds of events.
template <class Ready>
bool PumpUntil(Ready ready, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

}  // namespace wx_testing
