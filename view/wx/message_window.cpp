#include "view/wx/message_window.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/pump.h"
#include "view/scene_math.h"
#include "view/view_core.h"

CDialogShowText::CDialogShowText(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view,
                                 const MessageWindowSetup& setup)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(setup.caption), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER),
      m_doc(doc),
      m_view(view),
      m_setup(setup),
      m_start(std::chrono::steady_clock::now()) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(460, 220)),
                          wxLC_REPORT | wxLC_SINGLE_SEL);
  m_list->AppendColumn("Time", wxLIST_FORMAT_LEFT, FromDIP(90));
  m_list->AppendColumn(wxString::FromUTF8(setup.heading), wxLIST_FORMAT_LEFT, FromDIP(350));
  sizer->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(6));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_time = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  row->Add(m_time, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  m_stop = new wxButton(this, wxID_ANY, "Stop");
  m_stop->Enable(setup.stopEnabled != 0);
  row->Add(m_stop, 0);
  sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(6));
  SetSizerAndFit(sizer);
  m_stop->Bind(wxEVT_BUTTON, &CDialogShowText::OnStop, this);
  // Enter and Escape: the window's OK and Cancel commands.
  SetAffirmativeId(wxID_OK);
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CDialogShowText::OnCloseCommand, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDialogShowText::OnCloseCommand, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogShowText::OnClose, this);
}

void CDialogShowText::AddLine(const std::string& text) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  const long row = m_list->GetItemCount();
  m_list->InsertItem(row, wxString::FromUTF8(scene::FormatMessageTime(seconds)));
  m_list->SetItem(row, 1, wxString::FromUTF8(text));
  m_list->EnsureVisible(row);
  m_time->SetLabel("Time " + wxString::FromUTF8(scene::FormatMessageTime(seconds)));
  // The pump may close and delete this window: no member is touched after it.
  platform::PumpPendingMessages();
}

int CDialogShowText::GetLineCount() const { return m_list->GetItemCount(); }

std::string CDialogShowText::GetLineText(int row, int column) const {
  return m_list->GetItemText(row, column).utf8_string();
}

bool CDialogShowText::IsStopEnabled() const { return m_stop->IsEnabled(); }

std::string CDialogShowText::GetTimeText() const { return m_time->GetLabel().utf8_string(); }

void CDialogShowText::RequestStop() {
  if (m_setup.stopEnabled == 0) return;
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
  CallAfter([view] { view->CloseMessageWindow(); });
}

void CDialogShowText::OnCloseCommand(wxCommandEvent&) { CloseThroughView(); }

void CDialogShowText::OnClose(wxCloseEvent& event) {
  if (event.CanVeto()) event.Veto();
  CloseThroughView();
}

CMessageWindowEditor::~CMessageWindowEditor() {
  if (m_dialog != nullptr) m_dialog->Destroy();
}

void CMessageWindowEditor::ShowEditor(bool show) { m_dialog->Show(show); }

bool CMessageWindowEditor::IsEditorVisible() const { return m_dialog->IsShown(); }

void CMessageWindowEditor::AddLine(const std::string& text) { m_dialog->AddLine(text); }
