/*
 * Base of the condition dialogs. The constructor sets the font, the client size and the Enter-key
 * handling. The builder methods create each control at dialog coordinates and register it under
 * its id in m_controls, so Control can find it later. PushStates writes a CControlStates (texts,
 * checks, enabled, shown, read-only and number rules) onto the registered controls, and PullStates
 * reads texts and checks back. Finish closes either a modal or a modeless dialog.
 */
#include "dialogs/conditions/wx/condition_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/wx/control_helpers.h"
#include "controls/wx/exp_edit.h"

CConditionDialog::CConditionDialog(wxWindow* parent, const std::string& title, int width, int height,
                                   EnterKey enter, const char* face, int points, long style)
    : CExpEditDialog(parent, wxID_ANY, U(title), wxDefaultPosition, wxDefaultSize, style), m_enter(enter) {
  SetFont(DialogFont(face, points));
  SetClientSize(Size(width, height));
  Bind(wxEVT_CHAR_HOOK, &CConditionDialog::OnCharHook, this);
}

// Register, Control and Button all map ids through this function, so Control(1) finds the button
// built with Button(1, ...), which carries wxID_OK.
int CConditionDialog::WxId(int id) {
  if (id == 1) return wxID_OK;
  if (id == 2) return wxID_CANCEL;
  return id;
}

wxWindow* CConditionDialog::Control(int id) const {
  const auto it = m_controls.find(WxId(id));
  return it == m_controls.end() ? nullptr : it->second;
}

void CConditionDialog::Register(int id, wxWindow* window) {
  // Ids of 0 or less are never registered, so Control cannot find them. Registering an id a second
  // time replaces the earlier window.
  if (id > 0) m_controls[WxId(id)] = window;
}

wxStaticText* CConditionDialog::Label(int id, const char* text, int x, int y, int w, int h,
                                      long style) {
  // wxST_NO_AUTORESIZE keeps the given size when PushStates later changes the label.
  auto* t = new wxStaticText(this, id > 0 ? id : wxID_ANY, U(text), At(x, y), Size(w, h),
                             style | wxST_NO_AUTORESIZE);
  Register(id, t);
  return t;
}

wxTextCtrl* CConditionDialog::Edit(int id, int x, int y, int w, int h, long style) {
  auto* t = new wxTextCtrl(this, id, wxEmptyString, At(x, y), Size(w, h), style);
  Register(id, t);
  return t;
}

CExpEdit* CConditionDialog::ExpEdit(int id, int x, int y, int w, int h, long style) {
  auto* t = new CExpEdit(this, id, wxEmptyString, At(x, y), Size(w, h), style);
  Register(id, t);
  return t;
}

// A check box or radio button is at least as wide as its whole text needs
// (the box and the gap before the text take more room here than the
// dialog units allow for).
static void WidenToText(wxWindow* w) {
  const int need = w->GetBestSize().x;
  // This only widens the control and never narrows it; the height stays as given.
  if (w->GetSize().x < need) w->SetSize(need, w->GetSize().y);
}

wxCheckBox* CConditionDialog::Check(int id, const char* text, int x, int y, int w, int h) {
  auto* c = new wxCheckBox(this, id, U(text), At(x, y), Size(w, h));
  WidenToText(c);
  Register(id, c);
  return c;
}

wxRadioButton* CConditionDialog::Radio(int id, const char* text, int x, int y, int w, int h,
                                       bool first) {
  // First = true starts a new radio group, and the radios created after it join that group until
  // the next first.
  auto* r = new wxRadioButton(this, id, U(text), At(x, y), Size(w, h), first ? wxRB_GROUP : 0);
  WidenToText(r);
  Register(id, r);
  return r;
}

wxStaticBox* CConditionDialog::Group(int id, const char* text, int x, int y, int w, int h) {
  auto* b = new wxStaticBox(this, id > 0 ? id : wxID_ANY, U(text), At(x, y), Size(w, h));
  Register(id, b);
  return b;
}

wxButton* CConditionDialog::Button(int id, const char* text, int x, int y, int w, int h) {
  auto* b = new wxButton(this, WxId(id), U(text), At(x, y), Size(w, h));
  Register(id, b);
  return b;
}

void CConditionDialog::PushStates(const CControlStates& st) {
  for (const auto& [id, text] : st.text) {
    wxWindow* w = Control(id);
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
      // Only a changed text is written. ChangeValue, unlike SetValue, sends no text-changed event,
      // so pushing states does not fire the dialog's text handlers. For other registered windows,
      // such as labels and buttons, the text is their label.
      if (t->GetValue().utf8_string() != text) t->ChangeValue(U(text));
    } else if (w != nullptr && w->GetLabel().utf8_string() != text) {
      w->SetLabel(U(text));
    }
  }
  for (const auto& [id, on] : st.check) {
    wxWindow* w = Control(id);
    // An id that is not registered gives a null window, so every cast fails and the entry is
    // skipped.
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) c->SetValue(on);
    // A radio is only ever checked: its group clears the others.
    if (auto* r = dynamic_cast<wxRadioButton*>(w); r != nullptr && on) r->SetValue(true);
  }
  for (const auto& [id, on] : st.enabled)
    if (wxWindow* w = Control(id)) w->Enable(on);
  for (const auto& [id, on] : st.shown)
    if (wxWindow* w = Control(id)) w->Show(on);
  for (const auto& [id, on] : st.readOnly)
    if (auto* t = dynamic_cast<wxTextCtrl*>(Control(id))) t->SetEditable(!on);
  for (const auto& [id, rule] : st.numbers)
    if (auto* e = dynamic_cast<CExpEdit*>(Control(id))) e->SetNumberMode(rule);
}

void CConditionDialog::PullStates(CControlStates& st) const {
  // Only text controls, check boxes and radio buttons are read; labels, groups and buttons are
  // skipped, and entries for other ids stay as they were.
  for (const auto& [id, w] : m_controls) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(w))
      st.text[id] = t->GetValue().utf8_string();
    else if (auto* c = dynamic_cast<wxCheckBox*>(w))
      st.check[id] = c->GetValue();
    else if (auto* r = dynamic_cast<wxRadioButton*>(w))
      st.check[id] = r->GetValue();
  }
}

void CConditionDialog::Finish(int code) {
  // A modal dialog ends with the code; a modeless one is only hidden, and the code is not used.
  if (IsModal())
    EndModal(code);
  else
    Show(false);
}

// Keys other than Enter pass on. Enter also passes on when the focus or any of its parents below
// the dialog is a grid, and when OkConfirms is set and OK has the focus. Every other Enter is
// consumed and moves the focus forward as Tab does, so the field that was left runs its leaving
// handler.
void CConditionDialog::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  wxWindow* focus = wxWindow::FindFocus();
  for (wxWindow* w = focus; w != nullptr && w != this; w = w->GetParent())
    if (dynamic_cast<wxGrid*>(w) != nullptr) {
      event.Skip();  // the sheet's cell editor takes its Enter
      return;
    }
  if (m_enter == EnterKey::OkConfirms && focus != nullptr && focus->GetId() == wxID_OK) {
    event.Skip();
    return;
  }
  // Leaving an edit by Enter ends its entry like the Tab key.
  if (focus != nullptr) focus->Navigate(wxNavigationKeyEvent::IsForward);
}
