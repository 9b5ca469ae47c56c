// The guide window: one help page of the Systems folder beside the program
// in an HTML window (no script), a Close button "閉じる", resizable down to
// 250 x 250 pixels. A page that is not there is said in the window.
#pragma once

#include <filesystem>
#include <string>

#include <wx/dialog.h>

#include "dialogs/display/guide_page.h"

class wxButton;
class wxHtmlWindow;

class CDialogHtmlGuide : public wxDialog {
 public:
  // programFolder: where the pages are looked for (the program's folder).
  CDialogHtmlGuide(wxWindow* parent, const guide_page::GuideRequest& request,
                   const std::filesystem::path& programFolder);

  // The file shown; empty when the page was missing.
  const std::filesystem::path& ShownPage() const { return m_shown; }
  wxHtmlWindow* Html() const { return m_html; }
  wxButton* CloseButton() const { return m_close; }

 private:
  void OnSize(wxSizeEvent& event);
  // The page and the button follow the client size.
  void ArrangeControls();

  wxHtmlWindow* m_html = nullptr;
  wxButton* m_close = nullptr;
  std::filesystem::path m_shown;
  wxSize m_initialClient;
  wxRect m_htmlRect, m_closeRect;
};

// Runs the guide of a message id (guide_page::GuideMessageIds) modally; the pages are
// looked for beside the running program.
void RunHtmlGuide(wxWindow* parent, int messageId);
