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

// The safety net of a wait for a condition: the wait ends when the
// condition holds, and only a condition that never comes meets this limit
// (60 seconds by default), after which the caller is told that it never did.
class WaitLimit {
 public:
  explicit WaitLimit(double seconds = 60.0)
      : m_end(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(seconds))) {}
  bool Reached() const { return std::chrono::steady_clock::now() > m_end; }

 private:
  std::chrono::steady_clock::time_point m_end;
};

// With nothing left to serve, the window system (or the timer a condition
// waits for) takes its turn before the next look.
inline void IdleTurn() {
  if (!wxTheApp->Pending()) wxMilliSleep(2);
}

// Serves events until `ready()` holds, and says whether it does. A new or
// resized window gets its size and its paints from the window system some
// time after the request; a loaded machine takes longer. Assert on the
// result: false means the condition never held within `limit`.
template <class Ready>
bool PumpUntil(Ready ready, WaitLimit limit = WaitLimit()) {
  for (;;) {
    if (ready()) return true;
    if (limit.Reached()) return false;
    Pump();
    IdleTurn();
  }
}

// Runs `act` from the event loop that runs then (a modal dialog's, say) as
// soon as `ready()` holds: each look that finds it not yet so looks again
// after the events that are waiting. A condition that never holds stops the
// looking at `limit`, and `act` never runs.
template <class Ready, class Act>
void WhenReady(Ready ready, Act act, WaitLimit limit = WaitLimit()) {
  wxTheApp->CallAfter([ready, act, limit] {
    if (ready()) return act();
    if (limit.Reached()) return;
    IdleTurn();
    WhenReady(ready, act, limit);
  });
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

// The shown top-level window of type T, if any.
template <typename T>
T* FindTopLevel() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* found = dynamic_cast<T*>(w); found != nullptr && found->IsShown()) return found;
  return nullptr;
}

}  // namespace wx_testing
