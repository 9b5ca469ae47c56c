/*
 * Lays a 0..100 gauge over one status-bar field and blanks that field's text while the gauge is
 * there. On destruction it puts the idle text back in field 0 and destroys the gauge. A weak
 * reference to the gauge turns null once the gauge is destroyed, so no destroyed window is
 * touched.
 */
#include "controls/wx/progress_bar.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/statusbr.h>

CProgressBar::~CProgressBar() {
  // The status bar gets its idle prompt back.
  if (wxStatusBar* bar = m_frame.GetStatusBar()) bar->SetStatusText(wxString::FromUTF8("レディ"), 0);
  if (wxGauge* gauge = m_gauge.get()) gauge->Destroy();
}

bool CProgressBar::Create(int paneIndex) {
  if (HasWindow()) return false;
  wxStatusBar* bar = m_frame.GetStatusBar();
  // An index outside the bar's fields, or a field whose rectangle cannot be had, makes nothing.
  if (bar == nullptr || paneIndex < 0 || paneIndex >= bar->GetFieldsCount()) return false;
  wxRect rect;
  if (!bar->GetFieldRect(paneIndex, rect)) return false;
  bar->SetStatusText(wxString(), paneIndex);
  m_gauge = new wxGauge(bar, wxID_ANY, 100, rect.GetPosition(), rect.GetSize(),
                        wxGA_HORIZONTAL | wxGA_SMOOTH);
  return true;
}

void CProgressBar::SetPos(int percent) {
  // Values are clamped to the gauge's range: 150 shows as 100, and -5 as 0.
  if (wxGauge* gauge = m_gauge.get()) gauge->SetValue(std::clamp(percent, 0, 100));
}

int CProgressBar::GetPos() const {
  const wxGauge* gauge = m_gauge.get();
  return gauge != nullptr ? gauge->GetValue() : 0;
}
