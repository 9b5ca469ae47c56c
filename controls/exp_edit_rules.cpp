/*
 * Decides what the numeric edit field does with typed and pasted characters, whether a finished
 * entry is valid, and how a value becomes text and back. Byte counts go through Cp932Length, which
 * walks the UTF-8 text with SequenceLength and Utf8Slice, because selections are counted in
 * characters while the limit is counted in code page 932 bytes. CheckChar and CheckPaste both
 * measure the space left with Room, and CheckChar then applies the mode filter in Allowed. The
 * Set* methods pick the mode and overwrite only the fields they name, so bounds or decimals set by
 * an earlier mode stay behind.
 */
#include "controls/exp_edit_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <optional>

#include "platform/cp932.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace exp_edit {
namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead) {
  // Only the lead byte is read; a truncated sequence can claim more bytes than remain, which is
  // why Cp932Length and Utf8Slice clamp their positions to the text size.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray byte counts as one character
}

std::size_t CharBytes(std::string_view one) {
  // Code page 932 byte count of a single character; a character it cannot encode counts as two
  // bytes, and this is how Cp932Length prices such characters.
  try {
    return platform::cp932::ByteLength(one);
  } catch (const platform::cp932::EncodingError&) {
    return 2;
  }
}

std::string EncodeUtf8(char32_t c) {
  // Encodes by code point range; CheckChar uses it to turn a typed code point into text that it
  // can test for encodability and measure in bytes.
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Control characters (below 0x20, and 0x7F) skip the byte limit in CheckChar, so Backspace still
// reaches a full field.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CheckNumber(const NumberRule& rule, std::string_view text) { return CheckNumberText(rule, text); }

std::string NumberWarning(const NumberRule& rule, std::string_view text) {
  // A temporary field in number mode lets WarningText use the rule's decimals and its open-bound
  // test; a valid result (0) gives the empty string.
  CExpEditRules rules;
  rules.SetNumberMode(rule);
  return rules.WarningText(CheckNumber(rule, text));
}

void ShowWarning(const std::string& warning) {
  platform::ShowMessageBox(warning, CExpEditRules::kWarningCaption, platform::MsgButtons::Ok,
                           platform::MsgIcon::Warning);
}

std::size_t Cp932Length(std::string_view utf8) {
  // The whole text is tried at once first, and the per-character count runs only when the text
  // holds a character that code page 932 cannot encode. Example: "a😀" fails as a whole and is then
  // counted as 1 + 2 = 3.
  try {
    return platform::cp932::ByteLength(utf8);
  } catch (const platform::cp932::EncodingError&) {
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // min keeps a truncated sequence at the end of the text from reaching past it.
    const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    total += CharBytes(utf8.substr(i, n));
    i += n;
  }
  return total;
}

std::string_view Utf8Slice(std::string_view utf8, long first, long count) {
  std::size_t i = 0;
  long index = 0;
  // Skips `first` characters; a negative `first` skips nothing, and a negative `count` takes
  // nothing.
  for (; i < utf8.size() && index < first; ++index)
    i += SequenceLength(static_cast<unsigned char>(utf8[i]));
  // A truncated last sequence can step past the end, so both ends are clamped; a start beyond the
  // text gives an empty slice, e.g. ("aあ", 5, 2) gives "".
  i = std::min(i, utf8.size());
  std::size_t j = i;
  for (long k = 0; j < utf8.size() && k < count; ++k)
    j += SequenceLength(static_cast<unsigned char>(utf8[j]));
  j = std::min(j, utf8.size());
  return utf8.substr(i, j - i);
}

long Utf8CharCount(std::string_view utf8) {
  long count = 0;
  // A truncated sequence at the end still counts as one character.
  for (std::size_t i = 0; i < utf8.size(); ++count)
    i += SequenceLength(static_cast<unsigned char>(utf8[i]));
  return count;
}

}  // namespace exp_edit

using namespace exp_edit;

void CExpEditRules::SetTextMode(int maxLength) {
  // Only the mode and the limit change; the bounds, decimals and empty value of an earlier mode
  // remain.
  m_nMode = kText;
  m_nMaxLength = maxLength;
}

void CExpEditRules::SetIntRange(int maxLength, int minimum, int maximum, int emptyValue) {
  m_nMode = kInteger;
  m_nMaxLength = maxLength;
  m_dMin = minimum;
  m_dMax = maximum;
  m_dEmpty = emptyValue;
}

void CExpEditRules::SetRealRange(int maxLength, int decimals, double minimum, double maximum,
                                 double emptyValue) {
  m_nMode = kReal;
  m_nMaxLength = maxLength;
  m_nDecimals = decimals;
  m_dMin = minimum;
  m_dMax = maximum;
  m_dEmpty = emptyValue;
}

void CExpEditRules::SetNumberMode(const NumberRule& rule) {
  // The empty value becomes the no-value, so ParseDouble of an empty number-mode field returns the
  // no-value; the decimals and bounds are copied so that WarningText can print them.
  m_nMode = kNumber;
  m_number = rule;
  m_nDecimals = rule.decimals;
  m_dMin = rule.minimum;
  m_dMax = rule.maximum;
  m_dEmpty = kNoValue;
}

std::string CExpEditRules::FormatInt(int value) const {
  // The comparison is made as a double, so an empty value such as INT_MIN formats as the empty
  // string.
  if (static_cast<double>(value) == m_dEmpty) return {};
  return platform::Format("%d", value);
}

int CExpEditRules::ParseInt(std::string_view text) const {
  if (text.empty()) {
    // Truncation; a value outside the 32-bit range gives the lowest int.
    if (!(m_dEmpty > static_cast<double>(INT_MIN) - 1.0 && m_dEmpty < static_cast<double>(INT_MAX) + 1.0))
      return INT_MIN;
    return static_cast<int>(m_dEmpty);
  }
  // Non-empty text uses its leading integer ("12abc" gives 12), clamped to the int range so that
  // "99999999999" gives INT_MAX.
  const std::int64_t v = platform::ParseLeadingInteger(text);
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

std::string CExpEditRules::FormatDouble(double value) const {
  if (value == m_dEmpty) return {};
  // The decimals become the precision of a printf format, with a negative count treated as 0; with
  // 3 decimals, 1.5 gives "1.500".
  return platform::Format("%." + std::to_string(std::max(m_nDecimals, 0)) + "f", value);
}

double CExpEditRules::ParseDouble(std::string_view text) const {
  // An empty field reads as the empty value, which FormatDouble turns back into "", so an empty
  // real field survives the round trip.
  if (text.empty()) return m_dEmpty;
  return platform::ParseLeadingDouble(text);
}

int CExpEditRules::Validate(std::string_view text) const {
  // Number mode defers entirely to the rule; the other modes accept an empty text, and text mode
  // accepts anything.
  if (m_nMode == kNumber) return CheckNumber(m_number, text);
  if (text.empty() || m_nMode == kText) return kValid;
  if (m_nMode == kInteger) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Only digits and a leading minus are allowed; a lone "-" passes this filter and is then
      // judged by its parsed value against the bounds.
      if (IsDigit(text[i]) || (i == 0 && text[i] == '-')) continue;
      return kNotNumber;
    }
    const double v = platform::ParseLeadingInteger(text);
    // Integer bounds are always applied; unlike real mode, they have no exemption for the
    // no-value.
    if (v < m_dMin || v > m_dMax) return kOutOfRange;
    return kValid;
  }
  // Real mode.
  int points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i]) || (i == 0 && text[i] == '-')) continue;
    // The pre-increment counts the points, so only the first '.' passes and "1.2.3" is not a
    // number.
    if (text[i] == '.' && ++points == 1) continue;
    return kNotNumber;
  }
  const double v = platform::ParseLeadingDouble(text);
  // A bound equal to the no-value is open, so a real field with both bounds missing accepts any
  // number.
  if ((m_dMin != kNoValue && v < m_dMin) || (m_dMax != kNoValue && v > m_dMax)) return kOutOfRange;
  const std::size_t point = text.find('.');
  if (point != std::string_view::npos) {
    // Digits past the allowed decimals must all be zero. With 2 decimals "1.2000" is valid, while
    // "1.201" has point 1 and first 4, and text[4] is '1', so it has too many decimals.
    const std::size_t first = point + 1 + static_cast<std::size_t>(std::max(m_nDecimals, 0));
    for (std::size_t i = first; i < text.size(); ++i)
      if (text[i] != '0') return kTooManyDecimals;
  }
  return kValid;
}

std::string CExpEditRules::WarningText(int result) const {
  switch (result) {
    case kNotNumber:
      return "値が正しくありません。\n\n（数値を入力してください。）";
    case kOutOfRange: {
      const std::string number =
          m_nDecimals > 0 ? "%." + std::to_string(m_nDecimals) + "f" : std::string("%.0f");
      // A missing bound of a real field (the no-value) is left out rather
      // than printed as a 34-digit number.
      // So is an open bound of a number-mode field.
      const auto bound = [&](double v) {
        const bool open = (m_nMode == kReal && v == kNoValue) ||
                          (m_nMode == kNumber && (v == -DBL_MAX || v == DBL_MAX));
        return open ? std::string() : platform::Format(number, v);
      };
      return "数値が範囲外です。\n\n（" + bound(m_dMin) + " ～ " + bound(m_dMax) +
             " までの範囲で入力してください。）";
    }
    case kTooManyDecimals:
      return platform::Format("小数桁がオーバーしています。\n\n（小数 %d桁 以内で入力してください。）",
                              m_nDecimals);
    default:
      return {};
  }
}

long CExpEditRules::Room(std::string_view text, long selStart, long selEnd) const {
  // Bytes left = limit − current bytes + bytes of the selection that the new input replaces.
  // Example: limit 5 with "12345" fully selected gives 5 − 5 + 5 = 5.
  const long length = static_cast<long>(Cp932Length(text));
  long selected = 0;
  if (selEnd > selStart) selected = static_cast<long>(Cp932Length(Utf8Slice(text, selStart, selEnd - selStart)));
  return m_nMaxLength - length + selected;
}

bool CExpEditRules::Allowed(std::string_view text, long selStart, long selEnd, char32_t c) const {
  // Number and text modes filter nothing here, so in those modes only the byte limit in CheckChar
  // can refuse a character.
  if (m_nMode == kText || m_nMode == kNumber) return true;
  if (c >= '0' && c <= '9') return true;
  const bool hasMinus = text.find('-') != std::string_view::npos;
  // A minus is taken only at the start of the text, and only when the text holds no minus yet.
  if (c == '-') return !hasMinus && selStart == 0;
  if (m_nMode == kReal && c == '.') {
    // When the text already holds a point, a second one is taken only if the selection it replaces
    // contains the existing point.
    if (text.find('.') == std::string_view::npos) return true;
    const std::string_view selected =
        selEnd > selStart ? Utf8Slice(text, selStart, selEnd - selStart) : std::string_view();
    return selected.find('.') != std::string_view::npos;
  }
  return false;
}

CharVerdict CExpEditRules::CheckChar(std::string_view text, long selStart, long selEnd, char32_t c,
                                     bool backspaceOrCtrl) const {
  // A backward selection is put in order so that Room and Allowed always see start ≤ end.
  if (selEnd < selStart) std::swap(selStart, selEnd);
  if (m_nMaxLength != 0 && !IsControl(c)) {
    const std::string typed = EncodeUtf8(c);
    // A character without a code page 932 form beeps before the space left is measured, so it
    // never enters the text.
    if (!platform::cp932::CanEncode(typed)) return CharVerdict::Beep;
    const long need = static_cast<long>(Cp932Length(typed));
    // A character that does not fit whole is dropped whole, silently.
    if (Room(text, selStart, selEnd) < need) return CharVerdict::Drop;
  }
  // With Backspace or Ctrl down, a character that the filter refuses still goes to the control; a
  // character already dropped for lack of space is not let through this way.
  if (Allowed(text, selStart, selEnd, c)) return CharVerdict::Accept;
  return backspaceOrCtrl ? CharVerdict::Accept : CharVerdict::Beep;
}

bool CExpEditRules::CheckPaste(std::string_view text, long selStart, long selEnd,
                               std::string_view pasted) const {
  if (selEnd < selStart) std::swap(selStart, selEnd);
  // Encodability is checked before the limit, so even a field with no limit (0) refuses such a
  // paste.
  if (!platform::cp932::CanEncode(pasted)) return false;
  if (m_nMaxLength == 0) return true;
  return Room(text, selStart, selEnd) >= static_cast<long>(Cp932Length(pasted));
}

std::string CExpEditRules::RewriteOnLeave(std::string_view text) const {
  // Only real mode rewrites the text: ParseDouble followed by FormatDouble sets the decimals, so
  // "12.5" becomes "12.500", and "" stays "" through the empty value.
  if (m_nMode != kReal) return std::string(text);
  return FormatDouble(ParseDouble(text));
}
