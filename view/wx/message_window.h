// The message window of runs without a picture (a landslide run without
// display, the making of the tsunami input files): a modeless list of
// time-stamped lines with a Stop button. Enter and Escape close it through
// the view's CloseMessageWindow.
#pragma once

#include <chrono>
#include <memory>

#include <wx/dialog.h>

#include "view/view_editors.h"

class wxListCtrl;
class wxButton;
class wxStaticText;

class CDialogShowText : public wxDialog {
 public:
  CDialogShowText(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view,
                  const MessageWindowSetup& setup);

  // Appends a row: the time since the window opened, then the text; then
  // lets waiting messages through so the window repaints and Stop works.
  void AddLine(const std::string& text);
  int GetLineCount() const;
  std::string GetLineText(int row, int column) const;
  // The Stop button's action (also for tests).
  void RequestStop();
  bool IsStopEnabled() const;
  // "Time h:mm:ss.s" of the last line (empty before the first).
  std::string GetTimeText() const;

 private:
  void OnStop(wxCommandEvent& event);
  void OnCloseCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void CloseThroughView();

  COrbeckDoc& m_doc;
  COrbeckViewCore& m_view;
  MessageWindowSetup m_setup;
  bool m_stopUsed = false;
  std::chrono::steady_clock::time_point m_start;
  wxListCtrl* m_list = nullptr;
  wxButton* m_stop = nullptr;
  wxStaticText* m_time = nullptr;
};

// The editor slot's object: owns the window and destroys it.
class CMessageWindowEditor : public IMessageWindow {
 public:
  explicit CMessageWindowEditor(CDialogShowText* dialog) : m_dialog(dialog) {}
  ~CMessageWindowEditor() override;
  void ShowEditor(bool show) override;
  bool IsEditorVisible() const override;
  void AddLine(const std::string& text) override;
  CDialogShowText* GetDialog() const { return m_dialog; }

 private:
  CDialogShowText* m_dialog;
};
