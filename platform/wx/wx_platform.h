// wxWidgets implementations of the platform's message box and message pump.
//
// The GUI calls InstallWxPlatformServices() once, after wxWidgets has been
// initialised (in OnInit). From then on platform::ShowMessageBox shows a
// wxMessageDialog and platform::PumpPendingMessages / WaitForMessages yield
// to wxWidgets' event loop. An active platform::ScopedMessageBoxHook still
// takes precedence over the dialog (the test hook always wins).
#pragma once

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

// The window a message box belongs to: the innermost dialog that runs
// modally (a box that refuses a dialog's input stays above that dialog, and
// the dialog, not the main window, is on top again once the box closes),
// else the application's top window, else none.
wxWindow* MessageBoxParent();

// Installs ShowWxMessageBox as the message-box handler and a WxMessagePump
// (one object that lives as long as the program) as the pump.
void InstallWxPlatformServices();

}  // namespace platform
