/*
 * Builds the session in a fixed order. The recent-file list is loaded from a file under the config
 * folder, or from an empty path if that folder cannot be found. The document is then made with two
 * separate slide engines. Start creates, shows and updates the frame before it opens any startup
 * file.
 */
#include <filesystem>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/user_dirs.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"

namespace {
std::filesystem::path RecentFilesPath() {
  try {
    return platform::ConfigDir() / "recent-files";
  } catch (const std::exception&) {
    return {};
  }
}
}  // namespace

COrbeckSession::COrbeckSession() : m_recent(RecentFilesPath()) {
  m_recent.Load();
  SlideEngines engines;
  engines.interactive = std::make_unique<CSlideMovement>();
  engines.batch = std::make_unique<CSlideMovement>();
  m_doc = std::make_unique<COrbeckDoc>(std::move(engines));
}

COrbeckSession::~COrbeckSession() = default;

CMainFrame* COrbeckSession::Start(const std::string& startupFile) {
  auto* frame = new CMainFrame(*m_doc, m_settings, m_recent);
  frame->Show();
  frame->Update();
  if (!startupFile.empty()) frame->Controller().OpenStartupFile(startupFile);
  return frame;
}

