// The update dialog: a borderless, owner-drawn window that offers a newer
// version (version numbers, the service's message and, unless the update
// is necessary, a check box not to be told about this version again), or,
// for a check the user started, says that the product is up to date or
// that the server could not be reached. Every way of closing it writes the
// check box's state to Pellwick.ini; OK also opens the download page.
#pragma once

#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <boost/property_tree/ptree.hpp>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "updater/dialog_model.h"
#include "updater/startup.h"

namespace pellwick {

// Opens an address in the user's browser.
using Launcher = std::function<void(const std::string& url)>;

// The desktop's launcher: xdg-open, started with an argument vector.
Launcher DesktopLauncher();

class CPellwickDlg : public wxDialog {
 public:
  enum { kCheckBoxId = 1001, kAboutCommand = 16 };

  explicit CPellwickDlg(Launcher launcher, wxWindow* parent = nullptr);
  ~CPellwickDlg() override;

  void SetUpdateData(const UpdateInfo& local, const UpdateInfo& answer, bool ignored,
                     bool fromUser, bool newer, bool answerInvalid);
  // The settings file and the connection section kept when it is written.
  void SetSettingsFile(const std::filesystem::path& iniPath,
                       const boost::property_tree::ptree& connectionSection);

  // Writes the check box's state to the settings file (false on failure).
  bool SaveIgnoreSetting();

  const DialogContent& Content() const { return m_content; }
  wxButton* OkButton() const { return m_ok; }
  wxButton* CancelButton() const { return m_cancel; }
  wxCheckBox* CheckBox() const { return m_checkBox; }
  // Where the check box's label was last drawn (empty before).
  wxRect LabelRect() const { return m_labelRect; }
  // The scrolling box that shows the service's message (hidden unless an
  // update is offered).
  wxScrolledCanvas* MessageView() const { return m_messageView; }

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnAbout(wxCommandEvent& event);

  void EndWith(int code);
  void DrawTexts(wxDC& dc);
  void OnPaintMessage(wxPaintEvent& event);
  // The window's background, drawn into a device context whose origin lies
  // at `origin` in the window's client area.
  void DrawBackground(wxDC& dc, wxPoint origin);

  Launcher m_launcher;
  UpdateInfo m_local;
  UpdateInfo m_answer;
  bool m_ignored = false;
  bool m_fromUser = false;
  bool m_newer = false;
  bool m_answerInvalid = false;
  std::filesystem::path m_iniPath;
  boost::property_tree::ptree m_connectionSection;
  DialogContent m_content;

  wxFont m_textFont;
  wxFont m_labelFont;
  wxButton* m_ok = nullptr;
  wxButton* m_cancel = nullptr;
  wxCheckBox* m_checkBox = nullptr;
  wxScrolledCanvas* m_messageView = nullptr;
  // The message lines with the top of each in the message view.
  std::vector<wxString> m_messageLines;
  std::vector<int> m_messageTops;
  wxTimer m_timer;
  wxRect m_labelRect;
  bool m_dragging = false;
  wxPoint m_dragOffset;
};

// The About box, reached from the dialog's context menu.
class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent);
};

}  // namespace pellwick
