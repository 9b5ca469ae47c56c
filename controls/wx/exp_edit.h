// CExpEdit: the single-line entry field of the dialogs for numbers and
// short texts. Text, integer, real or number mode; the length limit in code
// page 932 bytes; in integer and real mode a filter on typing and a check
// when the field is left, with a warning and the previous text put back; in
// number mode (a plain field that holds one number) a check on a confirm
// only. A passed
// check is reported to the parent as EVT_EXP_EDIT_CHECKED (the control's
// id), the parent's notice that the entry is final.
//
// A focus check can be outrun: a click on a confirm button may be handled
// before the warning of the field it left. CheckTypedEntries checks every
// field and sheet cell of a window again, and CExpEditDialog does so before
// its confirm button (wxID_OK) is handled. A field whose window is closing
// (×, Cancel, Esc: hidden or destroyed) drops what was typed into it
// unchecked.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "controls/exp_edit_rules.h"
#include "core/color.h"

wxDECLARE_EVENT(EVT_EXP_EDIT_CHECKED, wxCommandEvent);

class CExpEdit : public wxTextCtrl {
 public:
  CExpEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(), const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = 0);

  void SetTextMode(int maxLength) { m_rules.SetTextMode(maxLength); }
  void SetIntRange(int maxLength, int minimum, int maximum, int emptyValue) {
    m_rules.SetIntRange(maxLength, minimum, maximum, emptyValue);
  }
  void SetRealRange(int maxLength, int decimals, double minimum, double maximum, double emptyValue) {
    m_rules.SetRealRange(maxLength, decimals, minimum, maximum, emptyValue);
  }
  void SetNumberMode(const exp_edit::NumberRule& rule) { m_rules.SetNumberMode(rule); }

  void SetInt(int value);
  int GetInt() const;
  void SetDouble(double value);
  double GetDouble() const;
  // 0 valid, 1 not a number, 2 out of range, 3 too many decimals.
  int Validate() const;
  // The check of a confirm: true when the field takes no input (hidden,
  // disabled, read-only, text mode) or holds a valid entry; else its
  // warning is shown, the focus goes to it with its text selected, a
  // warning still waiting from its focus loss is dropped, and false.
  bool CheckForConfirm();

  void SetEditable(bool editable) override;
  bool Enable(bool enable = true) override;

  const CExpEditRules& Rules() const { return m_rules; }
  bool IsChanged() const { return m_bChanged; }
  std::string GetUtf8() const { return GetValue().utf8_string(); }

 private:
  void OnChar(wxKeyEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnPaste(wxClipboardTextEvent& event);
  void OnText(wxCommandEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void SetText(const std::string& text);
  void UpdateLook();

  CExpEditRules m_rules;
  std::string m_strSaved;
  bool m_bChanged = false;
  bool m_bCancel = false;
  ColorRef m_crText;
  ColorRef m_crBack;
  std::string m_lastGood;      // the last text within the limit
  bool m_settingText = false;  // the program is setting the text
  unsigned m_checkTicket = 0;  // a waiting focus-loss warning runs only with its ticket
};

// CheckForConfirm on every CExpEdit and CSpreadSheet within `root` (depth
// first, in the order of the children): false at the first refused field
// or cell.
bool CheckTypedEntries(wxWindow* root);

// A dialog whose confirm button (wxID_OK, handled on the dialog or a parent
// of the button, not on the button itself) is refused while a numeric
// field of the dialog holds an invalid entry or a sheet cell's typed text
// was refused. Esc closes it as its close box does, never through the
// confirm button.
//
// What the dialog does once a field is left or a cell's edit has ended
// runs after the focus change, through ApplyWhenLeft and ApplyLater. The
// confirm button, once the entries are checked, first runs every such call
// still waiting, and the one of the field that holds the focus, as leaving
// it would: a value typed and not yet applied is applied before the button
// is handled. ×, Cancel and Esc hide the dialog, and the calls still
// waiting are dropped.
class CExpEditDialog : public wxDialog {
 public:
  using wxDialog::wxDialog;

  bool Show(bool show = true) override;

 protected:
  bool TryBefore(wxEvent& event) override;

  // `apply` runs each time the focus leaves `field`, once the focus change
  // has finished and while the dialog is open.
  void ApplyWhenLeft(wxWindow* field, std::function<void()> apply);
  // `apply` runs once the events waiting now are handled, while the dialog
  // is open.
  void ApplyLater(std::function<void()> apply);

 private:
  // Runs the calls still waiting, then the one of the field with the focus.
  void ApplyPending();

  std::vector<std::pair<wxWindow*, std::function<void()>>> m_whenLeft;
  // The calls waiting, by ticket.
  std::vector<std::pair<unsigned, std::function<void()>>> m_waiting;
  unsigned m_lastTicket = 0;
};
