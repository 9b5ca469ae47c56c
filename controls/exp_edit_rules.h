// The rules of the numeric edit field CExpEdit, without any window: the
// three modes, the byte limit counted in code page 932 bytes, the character
// filter, the paste check, the check of a finished entry and its warning
// texts, and the conversions between the field's text and its value.
//
// Text is UTF-8; positions (selection start and end) are counted in
// characters, as the edit control counts them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/numeric.h"
#include "core/ui_helpers.h"

namespace exp_edit {

// The system's no-value: an empty field, or a missing bound in real mode.
using ::kNoValue;

// kNumber: any typing; the entry is one number (blanks around it and an
// exponent allowed) checked against a NumberRule.
enum Mode : int { kText = 0, kInteger = 1, kReal = 2, kNumber = 3 };

// Results of Validate.
enum ValidateResult : int { kValid = 0, kNotNumber = 1, kOutOfRange = 2, kTooManyDecimals = 3 };

// What the field does with a typed character.
enum class CharVerdict {
  Accept,  // goes to the edit control
  Drop,    // dropped without a sound (no room left)
  Beep,    // refused with the default beep
};

// What a typed field in number mode, or a sheet cell of a number column,
// takes (core/ui_helpers.h).
using ::NumberRule;
// CheckNumberText: kValid, kNotNumber or kOutOfRange.
int CheckNumber(const NumberRule& rule, std::string_view text);
// The warning for a text the rule refuses ("" when it takes it).
std::string NumberWarning(const NumberRule& rule, std::string_view text);
// Shows the warning of refused input (caption "入力確認", warning icon, OK).
void ShowWarning(const std::string& warning);

// Length of the text in code page 932 bytes. A character that code page
// 932 cannot hold counts two bytes (it can only have come from the
// program; typing and pasting refuse it).
std::size_t Cp932Length(std::string_view utf8);
// The characters [first, first + count) of the UTF-8 text (clipped).
std::string_view Utf8Slice(std::string_view utf8, long first, long count);
// Number of characters in the UTF-8 text.
long Utf8CharCount(std::string_view utf8);

}  // namespace exp_edit

class CExpEditRules {
 public:
  void SetTextMode(int maxLength);
  void SetIntRange(int maxLength, int minimum, int maximum, int emptyValue);
  void SetRealRange(int maxLength, int decimals, double minimum, double maximum, double emptyValue);
  // Number mode: typing is not filtered and the text is kept as typed; the
  // entry is checked by the rule (on a confirm, not on leaving the field).
  void SetNumberMode(const exp_edit::NumberRule& rule);

  // The field's text for a value, and the value of a text.
  std::string FormatInt(int value) const;
  int ParseInt(std::string_view text) const;
  std::string FormatDouble(double value) const;
  double ParseDouble(std::string_view text) const;

  // 0 valid, 1 not a number, 2 out of range, 3 too many decimals.
  // (Parse* in number mode read the leading number, as the other modes.)
  int Validate(std::string_view text) const;
  // The warning for a result of Validate ("" for 0).
  std::string WarningText(int result) const;
  static constexpr const char* kWarningCaption = "入力確認";

  // A typed character c (a Unicode code point) with the field holding
  // `text` and the selection [selStart, selEnd) (characters).
  // `backspaceOrCtrl`: the Backspace or the Ctrl key is down, which lets
  // a character that the filter refuses through.
  exp_edit::CharVerdict CheckChar(std::string_view text, long selStart, long selEnd, char32_t c,
                                  bool backspaceOrCtrl) const;
  // True when the pasted text fits the room left (the paste is neither
  // filtered nor rewritten; the check on leaving the field catches it).
  bool CheckPaste(std::string_view text, long selStart, long selEnd, std::string_view pasted) const;
  // The text of a checked field: real mode rewrites it with the configured
  // decimals (an empty field stays empty); other modes keep it.
  std::string RewriteOnLeave(std::string_view text) const;

  // Room in bytes for a character that replaces the selection.
  long Room(std::string_view text, long selStart, long selEnd) const;

  int m_nMode = exp_edit::kText;
  int m_nMaxLength = 30000;
  double m_dMin = exp_edit::kNoValue;
  double m_dMax = exp_edit::kNoValue;
  double m_dEmpty = exp_edit::kNoValue;
  int m_nDecimals = 0;
  exp_edit::NumberRule m_number;  // number mode

 private:
  bool Allowed(std::string_view text, long selStart, long selEnd, char32_t c) const;
};
