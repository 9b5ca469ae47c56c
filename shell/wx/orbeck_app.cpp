/*
 * Starts the wx program. It names the application, installs the image handlers and platform
 * services, and hands the arguments to the view graphics. It then parses an optional file argument
 * and creates the session that shows the main frame. OnExit destroys the session before wxApp's
 * own exit steps.
 */
#include "shell/wx/orbeck_app.h"

#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/image.h>

#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "shell/wx/main_frame.h"
#include "view/wx/orbeck_view.h"

bool COrbeckApp::OnInit() {
  SetAppName("morvane");
  SetAppDisplayName(wxString::FromUTF8("Selvora"));
  wxInitAllImageHandlers();
  platform::InstallWxPlatformServices();
  {
    // GLUT (spheres, stroke labels) is initialised once, with the arguments.
    std::vector<std::string> args;
    // The arguments are copied into UTF-8 strings that outlive the call, because InitViewGraphics
    // takes mutable char pointers into them.
    for (int k = 0; k < argc; ++k) args.push_back(argv[k].utf8_string());
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    int count = static_cast<int>(pointers.size());
    InitViewGraphics(count, pointers.data());
  }

  wxCmdLineParser parser(argc, argv);
  parser.AddParam("file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
  parser.AddSwitch("h", "help", "show this help", wxCMD_LINE_OPTION_HELP);
  if (parser.Parse() != 0) return false;
  const std::string file = parser.GetParamCount() > 0 ? parser.GetParam(0).utf8_string() : "";

  m_session = std::make_unique<COrbeckSession>();
  CMainFrame* frame = m_session->Start(file);
  SetTopWindow(frame);
  return true;
}

bool COrbeckApp::OnExceptionInMainLoop() {
  std::string what;
  try {
    // Rethrowing the exception in flight inside this try takes the text of any std::exception and
    // a fixed text for anything else.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  platform::ShowMessageBox("エラーが発生したため、操作を中止しました。\n" + what,
                           CMainFrameController::kAppTitle, platform::MsgButtons::Ok,
                           platform::MsgIcon::Error);
  // Returning true keeps the main loop running once the box is closed.
  return true;
}

int COrbeckApp::OnExit() {
  m_session.reset();
  return wxApp::OnExit();
}

wxIMPLEMENT_APP(COrbeckApp);
