// The whole program started in-process for a display test: the platform
// services, an active event loop (runs pump it, as under the main loop),
// a session and its main frame, closed again after the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "conditions/system_data.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"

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
  static void Pump() {
    for (int k = 0; k < 5; ++k) wxYield();
  }
  COrbeckDoc& Doc() { return session->Document(); }
  CMainFrameController& Controller() { return frame->Controller(); }

  wxEventLoop loop;
  std::unique_ptr<wxEventLoopActivator> activator;
  std::unique_ptr<COrbeckSession> session;
  CMainFrame* frame = nullptr;
};
