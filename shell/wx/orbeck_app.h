// The application: the settings store, the recent-file list, the one
// document with its two landslide engines, and the main frame.
#pragma once

#include <memory>
#include <string>

#include <wx/app.h>

#include "conditions/system_data.h"
#include "shell/recent_files.h"

class COrbeckDoc;
class CMainFrame;

// The parts of the program that live as long as it runs, in start-up order.
// The wx application object owns one; display tests make their own.
class COrbeckSession {
 public:
  COrbeckSession();
  ~COrbeckSession();
  // Builds the main frame (the form view's first update included), shows
  // it and opens the file named on the command line, if any.
  CMainFrame* Start(const std::string& startupFile);

  COrbeckDoc& Document() { return *m_doc; }
  CSystemData& Settings() { return m_settings; }

 private:
  CSystemData m_settings;
  CRecentFileList m_recent;
  std::unique_ptr<COrbeckDoc> m_doc;
};

class COrbeckApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  // An exception that reaches the event loop is told in a box and the
  // program goes on.
  bool OnExceptionInMainLoop() override;

 private:
  std::unique_ptr<COrbeckSession> m_session;
};
