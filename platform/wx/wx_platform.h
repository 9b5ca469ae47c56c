// wxWidgets implementations of the platform's message box and message pump.
//
// The GUI calls InstallWxPlatformServices() once, after wxWidgets has been
// initialised (in OnInit). From then on platform::ShowMessageBox shows a
// wxMessageDialog and platform::PumpPendingMessages / WaitForMessages yield
// to wxWidgets' event loop. An active platform::ScopedMessageBoxHook still
// takes precedence over the dialog (the test hook always wins).
#pragma once

#include <functional>

#include "platform/message_box.h"
#include "platform/pump.h"

class wxWindow;

namespace platform {

// The pump over wxWidgets' active event loop. Call on the main thread only;
// calls from other threads, or while no event loop is active, do nothing.
class WxMessagePump : public MessagePump {
 public:
  // Handles the events waiting in every category (yield over the active
  // event loop, including wx's own pending events such as CallAfter).
  void PumpPending() override;
  // Sleeps briefly (at most the timeout, and at most kMaxSleepMs), then pumps,
  // so that a paused run waits without spinning.
  void WaitAndPump(int timeoutMs) override;

  static constexpr int kMaxSleepMs = 15;
};

// Shows the request in a wxMessageDialog (buttons and icon mapped, parent =
// MessageBoxParent(), caption as given) and returns the button chosen.
MsgResult ShowWxMessageBox(const MessageBoxRequest& request);

// The window a message box belongs to, so that the box stays above the
// window whose input it refuses and that window, not the main window, is on
// top again once the box closes:
//  - the innermost dialog that runs modally (it holds all input);
//  - else the top-level window of the innermost ScopedMessageBoxOwner (a
//    field or a sheet cell that refuses what was typed into it);
//  - else the top-level window in which the user last pressed a key or a
//    mouse button (a modeless editor whose command refuses its input),
//    once InstallWxPlatformServices() has run;
//  - else the application's top window, else none.
// A window that is gone or hidden is passed over.
wxWindow* MessageBoxParent();

// While alive, boxes asked for outside a modal dialog belong to the
// top-level window of `owner`. Scopes nest; the innermost holds.
class ScopedMessageBoxOwner {
 public:
  explicit ScopedMessageBoxOwner(wxWindow* owner);
  ~ScopedMessageBoxOwner();
  ScopedMessageBoxOwner(const ScopedMessageBoxOwner&) = delete;
  ScopedMessageBoxOwner& operator=(const ScopedMessageBoxOwner&) = delete;
};

// Whether `window` is open: neither it nor a window it lies in is being
// destroyed, and its top-level window is shown. A window that its ×, Cancel
// or Esc has closed (hidden or destroyed) takes no typed text and refuses
// none.
bool IsWindowOpen(const wxWindow* window);

// Runs `call` once the events waiting now are handled (as
// `window->CallAfter`), and only if `window` is still alive and open then:
// a check or refusal deferred by a window that has closed meanwhile is
// dropped, and never reaches that window or a table or model that went
// with it. Every deferred call of the desktop program's windows goes
// through here.
void CallAfterWhileOpen(wxWindow* window, std::function<void()> call);

// Installs ShowWxMessageBox as the message-box handler and a WxMessagePump
// (one object that lives as long as the program) as the pump, and starts
// following the window of the user's last key or mouse press for
// MessageBoxParent().
void InstallWxPlatformServices();

}  // namespace platform
