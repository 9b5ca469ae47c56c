// The state of a dialog's controls as plain values, keyed by the control's
// id: the texts of edits and labels, the check of check boxes and radios,
// and whether a control is enabled, shown or read-only. The dialogs' rules
// fill and read one of these; the wx dialogs move it in and out of their
// windows (dialogs/conditions/wx/condition_dialog.h).
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "controls/exp_edit_rules.h"
#include "platform/message_box.h"

struct CControlStates {
  std::map<int, std::string> text;
  std::map<int, bool> check;
  std::map<int, bool> enabled;
  std::map<int, bool> shown;
  std::map<int, bool> readOnly;

  std::string Text(int id) const;
  void SetText(int id, std::string_view value) { text[id] = std::string(value); }
  // The text as a number, read as a window's text is read: the leading
  // decimal number, 0 when there is none (no locale).
  double Number(int id) const;
  bool IsEmpty(int id) const;
  // The value with `decimals` decimals.
  void SetNumber(int id, double value, int decimals);

  bool Checked(int id) const;
  void SetCheck(int id, bool value) { check[id] = value; }
  // Index of the last checked control of the group; -1 when none is.
  int RadioIndex(std::initializer_list<int> ids) const;
  // Checks the control of that index and clears the others.
  void SetRadio(std::initializer_list<int> ids, int index);

  // Controls not named are enabled, shown and editable.
  bool IsEnabled(int id) const;
  void Enable(int id, bool value) { enabled[id] = value; }
  void Enable(std::initializer_list<int> ids, bool value);
  bool IsShown(int id) const;
  void Show(int id, bool value) { shown[id] = value; }
  bool IsReadOnly(int id) const;
  void SetReadOnly(int id, bool value) { readOnly[id] = value; }

  // The edits that hold one number, with the rule of each: the dialog
  // shows them as number fields, which refuse other text on OK.
  std::map<int, exp_edit::NumberRule> numbers;
  void DeclareNumber(int id, const exp_edit::NumberRule& rule = {}) { numbers[id] = rule; }
  void DeclareNumbers(std::initializer_list<int> ids, const exp_edit::NumberRule& rule = {});
  // The first declared edit (by id) that is enabled and shown and whose
  // text its rule refuses, with the warning; nothing when all are taken.
  std::optional<std::pair<int, std::string>> RefusedNumber() const;
};

// The warning box of the first number field that refuses its text
// (RefusedNumber): a store goes no further.
std::optional<platform::MessageBoxRequest> RefusedNumberBox(const CControlStates& states);

// An integer edit read back: its empty value for an empty field, else
// the leading number truncated.
int ReadIntOr(std::string_view text, int emptyValue);
// A real edit read back: its empty value for an empty field, else the
// leading number.
double ReadRealOr(std::string_view text, double emptyValue);

// A number truncated toward zero to an int32; values beyond the int32
// range stop at its ends and a NaN gives 0 (a plain cast would be
// undefined there).
int TruncateToInt(double value);
