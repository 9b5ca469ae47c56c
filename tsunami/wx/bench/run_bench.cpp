// Timing of a whole tsunami run of the bundled fault sample through the
// program (a program, not a test): the case opened in the main frame, the
// Start command run to its end, then the wall time, the steps per second,
// the lines of the message window and the memory printed. Needs a display
// (xvfb-run -a). Compare with tidemill alone on the same input:
// scripts/run-tidemill-sample.sh <keep-folder>.
//
//   tsunami_run_bench [steps (the sample's own)] [keep-folder]
//
// keep-folder, when given, receives the solver's input (Cntrl and Input).
// The program's settings go to a scratch folder, not to the user's.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "conditions/system_data.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/wx_start.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"
#include "view/wx/message_window.h"
#include "view/wx/orbeck_view.h"

namespace fs = std::filesystem;

namespace {

std::string StatusLine(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return line;
  return {};
}

int Measure(int steps, const char* keep) {
  platform::testing_support::TempDir dir("run_bench");
  for (const char* sub : {"config", "data", "cache"}) fs::create_directories(dir / sub);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  fs::copy_file(fs::path(MORVANE_SOURCE) / "samples/fault-tsunami/basin.svt", dir / "basin.svt");

  platform::InstallWxPlatformServices();
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  auto session = std::make_unique<COrbeckSession>();
  session->Settings().skipTitleScreen = 1;  // modal, it would wait for a person
  session->Settings().Save();
  CMainFrame* frame = session->Start("");
  int result = 0;
  {
    platform::ScopedMessageBoxHook hook({platform::MsgResult::No});
    if (!frame->Controller().OpenDocumentFile((dir / "basin.svt").string())) {
      std::fprintf(stderr, "cannot open the fault sample\n");
      result = 1;
    }
  }
  COrbeckDoc& doc = session->Document();
  CDataTsunamiSetting& s = doc.m_Tsunami.settings;
  if (result == 0 && steps > 0) {
    s.calcTime = steps * s.timeStep;
    s.lastStep = steps;
    s.outputInterval = std::max(s.outputInterval, steps / 40);
  }
  if (result == 0) {
    const std::string before = StatusLine("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
    const bool ran = frame->Controller().ExecuteCommand(cmd::kStartSimulation);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto* editor = static_cast<CMessageWindowEditor*>(frame->View().GetMessageWindow());
    CDialogShowText* window = editor != nullptr ? editor->GetDialog() : nullptr;
    const unsigned long long lines = window != nullptr ? window->Log().TotalCount() : 0;
    std::printf("run of %.0f s in %.0f s steps: %.2f s wall, %.0f steps/s, %llu lines\n"
                "memory before: %s, after: %s, peak: %s\nend: %s\n",
                s.calcTime, s.timeStep, seconds, s.calcTime / s.timeStep / seconds, lines,
                before.c_str(), StatusLine("VmRSS").c_str(), StatusLine("VmHWM").c_str(),
                window != nullptr ? window->GetStateText().c_str() : "(no message window)");
    if (!ran || window == nullptr || window->GetStateText() != "津波シミュレーションが終了しました。")
      result = 1;
    // The solver's input, kept for the run of tidemill alone.
    std::fflush(stdout);
    if (keep != nullptr) {
      fs::create_directories(keep);
      for (const char* sub : {"Cntrl", "Input"})
        fs::copy(fs::path(s.resultFolder) / sub, fs::path(keep) / sub,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      std::printf("solver input kept in %s\n", keep);
    }
  }
  {
    platform::ScopedMessageBoxHook hook({platform::MsgResult::No});
    frame->Close(true);
    wxTheApp->Yield(true);
  }
  session.reset();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 0;
  const char* keep = argc > 2 ? argv[2] : nullptr;
  return wx_testing::RunWithWx(1, argv, [&] { return Measure(steps, keep); });
}
