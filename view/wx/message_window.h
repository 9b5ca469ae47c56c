// The message window of runs without a picture (a landslide run without
// display, the making of the tsunami input files, the tsunami solver's
// console): a modeless list of time-stamped lines with a Stop button.
// Lines are collected in a bounded log and shown a few times a second, so
// that a program writing lines fast is not held up by the window. Enter,
// Escape and the close box close it through the view's CloseMessageWindow.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "view/message_log.h"
#include "view/view_editors.h"

class wxButton;
class wxStaticText;
class CMessageListCtrl;

class CDialogShowText : public wxDialog {
 public:
  // `clock` tells the time that stamps the lines and paces the list (the
  // steady clock unless a test steps it).
  using Clock = std::function<CMessageLog::Clock::time_point()>;
  CDialogShowText(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view,
                  const MessageWindowSetup& setup, Clock clock = &CMessageLog::Clock::now);

  // Appends a row: the time since the window opened, then the text. The
  // list and the time label follow a few times a second; waiting messages
  // are let through at short intervals so that Stop and repaints work.
  void AddLine(const std::string& text);
  // Shows the operation's state; ended: how it ended (the list is brought
  // up to date and Stop is disabled).
  void ShowRunState(const std::string& text, bool ended);
  // Brings the list and the time label up to date now.
  void ShowPendingLines();
  // The rows the window holds (shown, or shown at the next refresh).
  int GetLineCount() const;
  std::string GetLineText(int row, int column) const;
  // Rows the list control shows now.
  int GetShownLineCount() const;
  const CMessageLog& Log() const { return m_log; }
  // The Stop button's action (also for tests).
  void RequestStop();
  bool IsStopEnabled() const;
  // "Time h:mm:ss.s" of the last line shown (empty before the first).
  std::string GetTimeText() const;
  std::string GetStateText() const;

 private:
  void OnStop(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnRefreshTimer(wxTimerEvent& event);
  void CloseThroughView();

  COrbeckDoc& m_doc;
  COrbeckViewCore& m_view;
  MessageWindowSetup m_setup;
  bool m_stopUsed = false;
  Clock m_clock;
  CMessageLog m_log;
  CMessageLog::Clock::time_point m_lastPump{};
  wxTimer m_refresh;
  CMessageListCtrl* m_list = nullptr;
  wxButton* m_stop = nullptr;
  wxStaticText* m_state = nullptr;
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
  void ShowRunState(const std::string& text, bool ended) override;
  CDialogShowText* GetDialog() const { return m_dialog; }

 private:
  CDialogShowText* m_dialog;
};
