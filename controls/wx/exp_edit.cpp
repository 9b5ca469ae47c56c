#include "controls/wx/exp_edit.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "controls/wx/control_helpers.h"
#include "controls/wx/spread_sheet.h"
#include "platform/cp932.h"
#include "platform/wx/wx_platform.h"

wxDEFINE_EVENT(EVT_EXP_EDIT_CHECKED, wxCommandEvent);

CExpEdit::CExpEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxTextCtrl(parent, id, value, pos, size, style),
      m_crText(SystemColorRef(wxSYS_COLOUR_WINDOWTEXT)),
      m_crBack(SystemColorRef(wxSYS_COLOUR_WINDOW)),
      m_lastGood(value.utf8_string()) {
  Bind(wxEVT_CHAR, &CExpEdit::OnChar, this);
  Bind(wxEVT_CHAR_HOOK, &CExpEdit::OnCharHook, this);
  Bind(wxEVT_TEXT_PASTE, &CExpEdit::OnPaste, this);
  Bind(wxEVT_TEXT, &CExpEdit::OnText, this);
  Bind(wxEVT_SET_FOCUS, &CExpEdit::OnSetFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CExpEdit::OnKillFocus, this);
  UpdateLook();
}

void CExpEdit::SetText(const std::string& text) {
  m_settingText = true;
  SetValue(wxString::FromUTF8(text.c_str()));  // raises the change flag
  m_settingText = false;
  m_lastGood = text;
}

void CExpEdit::SetInt(int value) { SetText(m_rules.FormatInt(value)); }
int CExpEdit::GetInt() const { return m_rules.ParseInt(GetUtf8()); }
void CExpEdit::SetDouble(double value) { SetText(m_rules.FormatDouble(value)); }
double CExpEdit::GetDouble() const { return m_rules.ParseDouble(GetUtf8()); }
int CExpEdit::Validate() const { return m_rules.Validate(GetUtf8()); }

void CExpEdit::SetEditable(bool editable) {
  wxTextCtrl::SetEditable(editable);
  UpdateLook();
}

bool CExpEdit::Enable(bool enable) {
  const bool changed = wxTextCtrl::Enable(enable);
  UpdateLook();
  return changed;
}

void CExpEdit::UpdateLook() {
  const bool editable = IsEditable() && IsEnabled();
  SetForegroundColour(ToWxColour(m_crText));
  SetBackgroundColour(editable ? ToWxColour(m_crBack) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  // A read-only field shows no text-input pointer.
  SetCursor(IsEditable() ? wxCursor(wxCURSOR_IBEAM) : wxCursor(wxCURSOR_ARROW));
  Refresh();
}

void CExpEdit::OnChar(wxKeyEvent& event) {
  const wxChar c = event.GetUnicodeKey();
  // Keys without a character (arrows, Delete) and control characters
  // (Backspace, Ctrl+C/V/X/Z, Tab, Enter) go to the field as they are.
  if (c == WXK_NONE || c < 0x20 || c == 0x7F) {
    event.Skip();
    return;
  }
  long from = 0, to = 0;
  GetSelection(&from, &to);
  const bool backspaceOrCtrl = event.ControlDown() || wxGetKeyState(WXK_BACK);
  switch (m_rules.CheckChar(GetUtf8(), from, to, static_cast<char32_t>(c), backspaceOrCtrl)) {
    case exp_edit::CharVerdict::Accept:
      event.Skip();
      break;
    case exp_edit::CharVerdict::Drop:
      break;
    case exp_edit::CharVerdict::Beep:
      wxBell();
      break;
  }
}

void CExpEdit::OnCharHook(wxKeyEvent& event) {
  // Escape cancels the next check; the dialog still gets the key.
  if (event.GetKeyCode() == WXK_ESCAPE) m_bCancel = true;
  event.Skip();
}

void CExpEdit::OnPaste(wxClipboardTextEvent& event) {
  wxString pasted;
  bool ok = false;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      ok = wxTheClipboard->GetData(data);
      pasted = data.GetText();
    }
    wxTheClipboard->Close();
  }
  long from = 0, to = 0;
  GetSelection(&from, &to);
  if (ok && m_rules.CheckPaste(GetUtf8(), from, to, pasted.utf8_string())) {
    event.Skip();  // the field pastes as usual
    return;
  }
  wxBell();
}

void CExpEdit::OnText(wxCommandEvent& event) {
  event.Skip();
  const std::string text = GetUtf8();
  // Input that bypasses the character handler (an input method's commit)
  // is held to the same byte limit and to code page 932.
  if (!m_settingText && HasFocus()) {
    const bool tooLong = m_rules.m_nMaxLength != 0 &&
                         exp_edit::Cp932Length(text) > static_cast<std::size_t>(m_rules.m_nMaxLength);
    if (tooLong || !platform::cp932::CanEncode(text)) {
      wxBell();
      const long at = GetInsertionPoint();
      m_settingText = true;
      ChangeValue(wxString::FromUTF8(m_lastGood.c_str()));
      m_settingText = false;
      SetInsertionPoint(std::min<long>(at, GetLastPosition()));
      return;
    }
  }
  m_lastGood = text;
  m_bChanged = true;
}

void CExpEdit::OnSetFocus(wxFocusEvent& event) {
  if (!IsEditable()) {
    // A read-only field never keeps the focus.
    wxWindow* previous = event.GetWindow();
    if (previous && previous != this)
      platform::CallAfterWhileOpen(this, [previous = wxWeakRef<wxWindow>(previous)] {
        if (previous) previous->SetFocus();
      });
    else
      platform::CallAfterWhileOpen(this, [this] { Navigate(); });
    return;
  }
  event.Skip();
  m_strSaved = GetUtf8();
  // The whole text is selected after the events already waiting.
  platform::CallAfterWhileOpen(this, [this] { SelectAll(); });
}

void CExpEdit::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!platform::IsWindowOpen(this)) {
    // The window is closing (×, Cancel, Esc): the text typed was never
    // accepted, and is neither checked nor reported.
    m_bChanged = false;
    m_bCancel = false;
    ++m_checkTicket;
    return;
  }
  const wxWindow* next = event.GetWindow();
  if (next && next->GetId() == wxID_CANCEL) m_bCancel = true;
  // A number-mode field is checked on a confirm only.
  if (m_bChanged && !m_bCancel && m_rules.m_nMode != exp_edit::kNumber) {
    m_bChanged = false;
    const int result = Validate();
    if (result != exp_edit::kValid) {
      // The warning comes after the focus change has finished: restore the
      // text of the last focus gain and take the focus back then. The
      // parent hears nothing of this focus loss. A confirm that checked
      // the field in the meantime has shown the warning already.
      platform::CallAfterWhileOpen(this, [this, result, ticket = ++m_checkTicket] {
        if (ticket != m_checkTicket) return;
        if (!ShowInputWarning(this, m_rules.WarningText(result))) return;
        SetText(m_strSaved);
        SetFocus();
      });
      return;
    }
  }
  if (m_rules.m_nMode == exp_edit::kReal) {
    const std::string rewritten = m_rules.RewriteOnLeave(GetUtf8());
    if (rewritten != GetUtf8()) SetText(rewritten);
  }
  m_bChanged = false;
  m_bCancel = false;
  wxCommandEvent checked(EVT_EXP_EDIT_CHECKED, GetId());
  checked.SetEventObject(this);
  ProcessWindowEvent(checked);
}

bool CExpEdit::CheckForConfirm() {
  if (m_rules.m_nMode == exp_edit::kText || !IsShown() || !IsEnabled() || !IsEditable()) return true;
  const int result = Validate();
  if (result == exp_edit::kValid) return true;
  ++m_checkTicket;  // the warning is shown here
  m_bChanged = false;
  if (!ShowInputWarning(this, m_rules.WarningText(result))) return false;
  SetFocus();
  SelectAll();
  return false;
}

bool CheckTypedEntries(wxWindow* root) {
  if (root == nullptr) return true;
  if (auto* edit = dynamic_cast<CExpEdit*>(root); edit != nullptr && !edit->CheckForConfirm()) return false;
  if (auto* sheet = dynamic_cast<CSpreadSheet*>(root); sheet != nullptr && !sheet->CheckForConfirm())
    return false;
  for (wxWindow* child : root->GetChildren())
    if (!child->IsTopLevel() && !CheckTypedEntries(child)) return false;
  return true;
}

bool CExpEditDialog::TryBefore(wxEvent& event) {
  if (event.GetEventType() == wxEVT_BUTTON && event.GetId() == wxID_OK) {
    if (!CheckTypedEntries(this)) return true;
    ApplyPending();
  }
  // Esc closes the window as its close box does, also where its only
  // button confirms (a modeless "閉じる"), which Esc would otherwise press:
  // text typed and not yet accepted is dropped, never checked. An Esc that
  // ends a cell's edit is taken by the sheet before it gets here.
  if (event.GetEventType() == wxEVT_CHAR_HOOK && GetEscapeId() == wxID_ANY) {
    const auto& key = static_cast<const wxKeyEvent&>(event);
    const wxWindow* cancel = FindWindow(wxID_CANCEL);
    if (key.GetKeyCode() == WXK_ESCAPE && !key.HasAnyModifiers() && (cancel == nullptr || !cancel->IsShown())) {
      Close();
      return true;
    }
  }
  return wxDialog::TryBefore(event);
}

bool CExpEditDialog::Show(bool show) {
  if (!show) m_waiting.clear();
  return wxDialog::Show(show);
}

void CExpEditDialog::ApplyWhenLeft(wxWindow* field, std::function<void()> apply) {
  m_whenLeft.emplace_back(field, apply);
  field->Bind(wxEVT_KILL_FOCUS, [this, apply = std::move(apply)](wxFocusEvent& e) {
    e.Skip();
    ApplyLater(apply);
  });
}

void CExpEditDialog::ApplyLater(std::function<void()> apply) {
  const unsigned ticket = ++m_lastTicket;
  m_waiting.emplace_back(ticket, std::move(apply));
  platform::CallAfterWhileOpen(this, [this, ticket] {
    const auto it =
        std::find_if(m_waiting.begin(), m_waiting.end(), [ticket](const auto& w) { return w.first == ticket; });
    if (it == m_waiting.end()) return;
    const std::function<void()> apply = std::move(it->second);
    m_waiting.erase(it);
    apply();
  });
}

void CExpEditDialog::ApplyPending() {
  for (auto& waiting : std::exchange(m_waiting, {})) waiting.second();
  wxWindow* focus = FindFocus();
  if (focus == nullptr) return;
  for (const auto& [field, apply] : m_whenLeft)
    if (focus == field || field->IsDescendant(focus)) apply();
}
