// Event pumping and button presses for the tests that open windows: the one
// way these tests wait for windows and press their buttons.
#pragma once

#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>

namespace wx_testing {

// Serves what is waiting: the events queued now, those their handlers queue
// in turn, and the window system's answers to what was asked of it so far.
// Updating a shown top-level window first waits until the window system has
// handled every request sent to it (new sizes, mapping, exposure), so that
// its answers are queued before the next round serves them.
inline void Pump() {
  for (int round = 0; round < 5; ++round) {
    for (wxWindow* top : wxTopLevelWindows)
      if (top->IsShown()) top->Update();
    wxTheApp->Yield(true);
  }
}

// Serves events until `ready()` holds, and says whether it does. A new or
// resized window gets its size and its paints from the window system some
// time after the request; a loaded machine takes longer. The wait ends when
// the condition holds; `seconds` is only the safety net after which the
// caller is told that it never did (assert on the result).
template <class Ready>
bool PumpUntil(Ready ready, double seconds = 60.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    Pump();
    // Nothing left to serve: let the window system (or the timer the
    // condition waits for) take its turn before looking again.
    if (!wxTheApp->Pending()) wxMilliSleep(2);
  }
}

// Presses a button as a click does: its wxEVT_BUTTON, sent from the button.
inline void Press(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

// Presses the button `id` of `window`; a window without that button (one
// that acts on the command alone) gets the command itself, as its button
// would send it.
inline void Press(wxWindow* window, int id) {
  if (wxWindow* button = window->FindWindow(id)) return Press(button);
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(e);
}

}  // namespace wx_testing
