// The whole program started in-process for a display test: the platform
// services, an active event loop (runs pump it, as under the main loop),
// a session and its main frame, closed again after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "conditions/system_data.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"
#include "platform/wx/wx_platform.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"

using wx_testing::Pump;

class CProgramTest : public ::testing::Test {
 protected:
  // The case the program opens, as if named on the command line.
  virtual std::string StartFile() const { return {}; }

  void SetUp() override {
    platform::InstallWxPlatformServices();
    activator = std::make_unique<wxEventLoopActivator>(&loop);
    session = std::make_unique<COrbeckSession>();
    // No title screen: it is modal and waits for a person.
    session->Settings().skipTitleScreen = 1;
    session->Settings().Save();
    frame = session->Start(StartFile());
    Pump();
  }
  void TearDown() override {
    if (frame != nullptr) {
      platform::ScopedMessageBoxHook hook({platform::MsgResult::No});
      frame->Close(true);
      Pump();
    }
    session.reset();
    activator.reset();
  }
  COrbeckDoc& Doc() { return session->Document(); }
  CMainFrameController& Controller() { return frame->Controller(); }

  wxEventLoop loop;
  std::unique_ptr<wxEventLoopActivator> activator;
  std::unique_ptr<COrbeckSession> session;
  CMainFrame* frame = nullptr;
};

// Helpers for display tests that drive the program's windows.
namespace program_test {

using wx_testing::FindTopLevel;

// Runs `fn` with the dialog of type T once it is shown (inside its modal
// loop).
template <typename T, typename F>
void WhenShown(F fn) {
  wx_testing::WhenReady([] { return FindTopLevel<T>() != nullptr; }, [fn] { fn(FindTopLevel<T>()); });
}

// A key pressed where the focus is, delivered as the toolkit does: first
// wxEVT_CHAR_HOOK from the focused window up to its dialog, then, unless
// a handler took it, wxEVT_KEY_DOWN and wxEVT_CHAR to the focused window.
inline void PressKey(int key) {
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr) return;
  wxKeyEvent hook(wxEVT_CHAR_HOOK);
  hook.m_keyCode = key;
  hook.SetEventObject(focus);
  if (focus->GetEventHandler()->ProcessEvent(hook) && !hook.IsNextEventAllowed()) return;
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = key;
  down.SetEventObject(focus);
  if (focus->GetEventHandler()->ProcessEvent(down)) return;
  wxKeyEvent typed(wxEVT_CHAR);
  typed.m_keyCode = key;
  typed.SetEventObject(focus);
  focus->GetEventHandler()->ProcessEvent(typed);
}

}  // namespace program_test
