// The progress bar of a run or replay, laid over one pane of the main
// window's status bar. Created on the first progress display; it keeps the
// rectangle it got then; its range is 0..100.
#pragma once

#include <wx/gauge.h>
#include <wx/weakref.h>

class wxFrame;

class CProgressBar {
 public:
  explicit CProgressBar(wxFrame& frame) : m_frame(frame) {}
  ~CProgressBar();
  CProgressBar(const CProgressBar&) = delete;
  CProgressBar& operator=(const CProgressBar&) = delete;

  // Makes the bar over the pane: false (nothing done) when it exists
  // already or the frame has no status bar.
  bool Create(int paneIndex);
  bool HasWindow() const { return m_gauge.get() != nullptr; }
  void SetPos(int percent);
  int GetPos() const;

 private:
  wxFrame& m_frame;
  wxWeakRef<wxGauge> m_gauge;
};
