/*
 * Shows a run's messages in a modeless dialog, with the run state, the time of the last row and a
 * Stop button. AddLine stores each message in CMessageLog with the clock's time and refreshes the
 * virtual list when a showing is due. It pumps pending messages only after 40 ms have passed since
 * the last pump, so the window stays responsive while the run keeps calling it. A 250 ms timer
 * shows rows that arrived after the last showing. Escape, Enter and the close box never destroy
 * the dialog directly: they ask the view to close it once the handler has returned, and
 * CMessageWindowEditor's destructor destroys the window.
 */
#include "view/wx/message_window.h"

#include <utility>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/pump.h"
#include "view/view_core.h"

namespace {

// The list shows at most a few times a second what arrived meanwhile, and
// lets waiting messages through at shorter intervals.
constexpr std::chrono::milliseconds kShowInterval{250};
// For example, with a line every 10 ms, messages are pumped on about every fourth line.
constexpr std::chrono::milliseconds kPumpInterval{40};

}  // namespace

// A virtual list over the log: rows cost nothing until they are drawn.
class CMessageListCtrl : public wxListCtrl {
 public:
  // The control only reads the dialog's log; the dialog owns both, so the log lives as long as the
  // list.
  CMessageListCtrl(wxWindow* parent, const CMessageLog& log, const wxSize& size)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, size,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
        m_log(log) {}

 protected:
  // Column 0 is the time and column 1 the message, as the columns are appended in the constructor.
  wxString OnGetItemText(long item, long column) const override {
    if (item < 0) return {};
    return wxString::FromUTF8(m_log.RowText(static_cast<std::size_t>(item),
                                            static_cast<int>(column)));
  }

 private:
  const CMessageLog& m_log;
};

// The clock is injected, so every time stamp, showing and pump decision follows it rather than the
// system time.
CDialogShowText::CDialogShowText(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view,
                                 const MessageWindowSetup& setup, Clock clock)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(setup.caption), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_doc(doc),
      m_view(view),
      m_setup(setup),
      m_clock(std::move(clock)),
      m_log(CMessageLog::kDefaultCapacity, m_clock()),
      m_refresh(this) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_list = new CMessageListCtrl(this, m_log, FromDIP(wxSize(460, 220)));
  m_list->AppendColumn("Time", wxLIST_FORMAT_LEFT, FromDIP(90));
  m_list->AppendColumn(wxString::FromUTF8(setup.heading), wxLIST_FORMAT_LEFT, FromDIP(350));
  sizer->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(6));
  // The state of the operation on a line of its own, then the time and Stop.
  m_state = new wxStaticText(this, wxID_ANY, "");
  sizer->Add(m_state, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(6));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  m_time = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, FromDIP(wxSize(120, -1)),
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  row->Add(m_time, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  m_stop = new wxButton(this, wxID_ANY, "Stop");
  // A window opened with stopEnabled 0 keeps Stop disabled, and RequestStop checks the flag again.
  m_stop->Enable(setup.stopEnabled != 0);
  row->Add(m_stop, 0);
  sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(6));
  SetSizerAndFit(sizer);
  m_stop->Bind(wxEVT_BUTTON, &CDialogShowText::OnStop, this);
  // Enter and Escape close the window (the operation goes on); so does the
  // close box. Enter on the focused Stop button presses it instead.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, &CDialogShowText::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogShowText::OnClose, this);
  Bind(wxEVT_TIMER, &CDialogShowText::OnRefreshTimer, this);
  m_refresh.Start(static_cast<int>(kShowInterval.count()));
}

void CDialogShowText::AddLine(const std::string& text) {
  const auto now = m_clock();
  m_log.Add(text, now);
  // A showing also happens from AddLine when it is due, so a steady stream of lines shows without
  // waiting for the timer.
  if (m_log.IsShowDue(now, kShowInterval)) ShowPendingLines();
  if (now - m_lastPump < kPumpInterval) return;
  m_lastPump = now;
  // The pump may close and delete this window: no member is touched after it.
  platform::PumpPendingMessages();
}

void CDialogShowText::ShowPendingLines() {
  const auto now = m_clock();
  // The log is marked shown before the count is read, so rows added later count as unshown for the
  // next timer tick.
  m_log.MarkShown(now);
  const long rows = static_cast<long>(m_log.RowCount());
  m_list->SetItemCount(rows);
  // Scrolls to the newest row.
  if (rows > 0) m_list->EnsureVisible(rows - 1);
  m_list->Refresh();
  if (!m_log.LastTime().empty())
    m_time->SetLabel("Time " + wxString::FromUTF8(m_log.LastTime()));
}

void CDialogShowText::OnRefreshTimer(wxTimerEvent&) {
  if (m_log.HasUnshown()) ShowPendingLines();
}

void CDialogShowText::ShowRunState(const std::string& text, bool ended) {
  m_state->SetLabel(wxString::FromUTF8(text));
  if (ended) {
    // On end, the rows still waiting are shown, Stop stays disabled and the timer stops, so the
    // window keeps its last content.
    ShowPendingLines();
    m_stop->Disable();
    m_refresh.Stop();
  }
  Layout();
}

int CDialogShowText::GetLineCount() const { return static_cast<int>(m_log.RowCount()); }

// This can be lower than GetLineCount while stored rows wait for the next showing.
int CDialogShowText::GetShownLineCount() const { return m_list->GetItemCount(); }

std::string CDialogShowText::GetLineText(int row, int column) const {
  if (row < 0) return {};
  return m_log.RowText(static_cast<std::size_t>(row), column);
}

bool CDialogShowText::IsStopEnabled() const { return m_stop->IsEnabled(); }

std::string CDialogShowText::GetTimeText() const { return m_time->GetLabel().utf8_string(); }

std::string CDialogShowText::GetStateText() const { return m_state->GetLabel().utf8_string(); }

void CDialogShowText::RequestStop() {
  if (m_setup.stopEnabled == 0 || !m_stop->IsEnabled()) return;
  // Analysis mode 0 stops the batch engine, and does nothing when there is none. Other modes set
  // the tsunami stop flag, only when stopInTsunamiModes allows it and only once per window.
  if (m_doc.m_Property.calcCondition.analysisMode == 0) {
    if (CSlideMovement* engine = m_doc.GetBatchMovement(); engine != nullptr) engine->RequestStop();
  } else if (m_setup.stopInTsunamiModes != 0 && !m_stopUsed) {
    m_stopUsed = true;
    m_doc.m_Tsunami.stop = 1;
  }
}

void CDialogShowText::OnStop(wxCommandEvent&) { RequestStop(); }

void CDialogShowText::CloseThroughView() {
  // The view deletes this window: leave the handler first.
  COrbeckViewCore* view = &m_view;
  // The view deletes this window, so the call is deferred until the current handler has returned,
  // and it captures the view, not this.
  CallAfter([view] { view->CloseMessageWindow(); });
}

void CDialogShowText::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  // Enter on the focused Stop button is skipped on, so the button handles it as a press.
  if (key == WXK_ESCAPE || (enter && FindFocus() != m_stop)) {
    CloseThroughView();
    return;
  }
  event.Skip();
}

void CDialogShowText::OnClose(wxCloseEvent& event) {
  // Vetoing keeps wx from destroying the window itself; a forced close that cannot be vetoed still
  // goes through the view.
  if (event.CanVeto()) event.Veto();
  CloseThroughView();
}

CMessageWindowEditor::~CMessageWindowEditor() {
  // Destroy rather than delete: wx deletes top-level windows once pending events are handled.
  if (m_dialog != nullptr) m_dialog->Destroy();
}

void CMessageWindowEditor::ShowEditor(bool show) { m_dialog->Show(show); }

bool CMessageWindowEditor::IsEditorVisible() const { return m_dialog->IsShown(); }

void CMessageWindowEditor::AddLine(const std::string& text) { m_dialog->AddLine(text); }

void CMessageWindowEditor::ShowRunState(const std::string& text, bool ended) {
  m_dialog->ShowRunState(text, ended);
}
