// The message pump that long operations call on the user-interface thread
// so that repaints and the Stop, Pause and Restart commands get through.
//
// The GUI installs its pump (a yield over pending events); without one the
// pump does nothing, which is what console programs and tests need. Calls
// made while a pump is already running on the same thread return at once
// (re-entry guard): an event handler that itself pumps does not recurse.
// Pumps are meant for the user-interface thread (the wx pump ignores calls
// from other threads).
#pragma once

namespace platform {

class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Handles the events that are waiting and returns without blocking.
  virtual void PumpPending() = 0;
  // Waits (without spinning) until at least one event arrives or the
  // timeout passes, then handles what is waiting. The default pumps once.
  virtual void WaitAndPump(int timeoutMs) {
    (void)timeoutMs;
    PumpPending();
  }
};

// Installs the pump (not owned); returns the previous one. nullptr removes it.
MessagePump* SetMessagePump(MessagePump* pump);
MessagePump* GetMessagePump();

// Runs the installed pump once, unless a pump is already running.
void PumpPendingMessages();
// Waits for an event (or the timeout) and pumps, with the same guard. When
// it cannot pump (nothing installed, or called from inside the pump) it
// sleeps for the timeout, at least 1 ms and at most 100 ms, so that a caller
// waiting in a loop does not spin.
void WaitForMessages(int timeoutMs);

// How long a wait that cannot be woken by an event sleeps for a timeout:
// the timeout, at least 1 ms (it never spins) and at most `longestMs`.
int IdleWaitMs(int timeoutMs, int longestMs);

}  // namespace platform
