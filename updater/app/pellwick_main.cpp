// Pellwick, the update checker:
//
//   Pellwick <tag> <sky> [FROMUSER] [-WAIT<ms>]
//
// The check runs without any window; wxWidgets is started only when there
// is something to show (the update dialog, or the message about a bad
// settings file), so the silent ways out work without a display.
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <exception>

#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "updater/startup.h"
#include "updater/wx/pellwick_dialog.h"

namespace {

class CPellwickApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Starts wxWidgets on first use and shuts it down at the end.
class LazyGui {
 public:
  LazyGui(int argc, char** argv) : m_argc(argc), m_argv(argv) {}
  ~LazyGui() {
    if (m_started) wxEntryCleanup();
  }
  LazyGui(const LazyGui&) = delete;
  LazyGui& operator=(const LazyGui&) = delete;

  bool Start() {
    if (m_tried) return m_started;
    m_tried = true;
    if (!wxEntryStart(m_argc, m_argv)) return false;
    m_started = true;
    if (!wxTheApp || !wxTheApp->CallOnInit()) return false;
    platform::InstallWxPlatformServices();
    m_ready = true;
    return true;
  }
  bool Ready() const { return m_ready; }

 private:
  int m_argc;
  char** m_argv;
  bool m_tried = false;
  bool m_started = false;
  bool m_ready = false;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CPellwickApp);

int main(int argc, char** argv) {
  const std::string commandLine = pellwick::JoinArguments(argc, argv);
  LazyGui gui(argc, argv);

  // A box before the dialog starts the GUI first; without a display it
  // goes to standard error.
  platform::SetMessageBoxHandler([&gui](const platform::MessageBoxRequest& request) {
    if (gui.Start()) return platform::ShowWxMessageBox(request);
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return request.defaultResult;
  });

  pellwick::RunServices services;
  services.sleep = [](std::uint32_t ms) { wxMilliSleep(ms); };
  services.showDialog = [&gui](const pellwick::DialogData& data) {
    if (!gui.Start() || !gui.Ready()) {
      std::fprintf(stderr, "Pellwick: cannot open the update dialog (no display)\n");
      return pellwick::DialogOutcome::NotShown;
    }
    pellwick::CPellwickDlg dialog(pellwick::DesktopLauncher());
    dialog.SetUpdateData(data.local, data.answer, data.ignored, data.fromUser, data.newer,
                         data.answerInvalid);
    dialog.SetSettingsFile(data.iniPath, data.connectionSection);
    wxTheApp->SetTopWindow(&dialog);
    const int result = dialog.ShowModal();
    wxTheApp->SetTopWindow(nullptr);
    return result == wxID_OK ? pellwick::DialogOutcome::Ok : pellwick::DialogOutcome::Closed;
  };

  try {
    if (pellwick::SplitCommandLine(commandLine).size() >= 2)
      services.folders = pellwick::DefaultFolders();
    const pellwick::RunResult result = pellwick::RunUpdateCheck(commandLine, services);
    return result.code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Pellwick: %s\n", e.what());
    return pellwick::kFailureExitCode;
  } catch (...) {
    std::fprintf(stderr, "Pellwick: unexpected error\n");
    return pellwick::kFailureExitCode;
  }
}
