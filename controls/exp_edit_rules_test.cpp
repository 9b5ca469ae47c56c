/*
 * Checks the windowless edit-field rules with table-driven cases covering typed characters,
 * pastes, validation results, warning texts, value conversions, the side effects of the setters,
 * code page 932 counting and number mode. Each table row carries its own name or text, which is
 * streamed into the failure message so that a failing row can be identified. A fresh field is
 * built for each row, so no row sees state left behind by another.
 */
#include "controls/exp_edit_rules.h"

#include <climits>

#include <gtest/gtest.h>

using exp_edit::CharVerdict;

namespace {

// One typed-character case: the mode and byte limit passed to Rules, the field's text and its
// selection in characters, the typed code point, the Backspace/Ctrl state and the expected
// verdict.
struct CharCase {
  const char* name;
  int mode;
  int maxLength;
  const char* text;
  long selStart, selEnd;
  char32_t c;
  bool backspaceOrCtrl;
  CharVerdict expected;
};

// Fixed settings per mode: integer ±99999 with INT_MIN as the empty value, real −999.999 to
// 9999.999 with 3 decimals; any other mode leaves a default field (text mode, limit 30000).
CExpEditRules Rules(int mode, int maxLength) {
  CExpEditRules r;
  if (mode == exp_edit::kText) r.SetTextMode(maxLength);
  if (mode == exp_edit::kInteger) r.SetIntRange(maxLength, -99999, 99999, INT_MIN);
  if (mode == exp_edit::kReal) r.SetRealRange(maxLength, 3, -999.999, 9999.999, exp_edit::kNoValue);
  return r;
}

}  // namespace

TEST(ExpEditRules, TypedCharactersAreAcceptedOrRefused) {
  // The arithmetic behind the verdicts: "12345" at limit 5 leaves 0 < 1, so '6' is dropped; "あい"
  // is 4 bytes, so at limit 5 a kanji (2 bytes) is dropped but 'x' (1 byte) fits; at limit 6 the
  // kanji fits; at limit 4, replacing the selected い frees 2 bytes. The kanji in the real field
  // fits the space left and is refused by the filter instead.
  const CharCase cases[] = {
      {"fifth digit fits", 1, 5, "1234", 4, 4, U'5', false, CharVerdict::Accept},
      {"sixth digit dropped silently", 1, 5, "12345", 5, 5, U'6', false, CharVerdict::Drop},
      {"digit replaces a selection", 1, 5, "12345", 0, 5, U'9', false, CharVerdict::Accept},
      {"minus only at position 0", 1, 5, "12", 1, 1, U'-', false, CharVerdict::Beep},
      {"second minus refused", 1, 5, "-5", 0, 0, U'-', false, CharVerdict::Beep},
      {"minus at start", 1, 5, "5", 0, 0, U'-', false, CharVerdict::Accept},
      {"letter in integer beeps", 1, 5, "1", 1, 1, U'a', false, CharVerdict::Beep},
      {"letter with Ctrl down passes", 1, 5, "1", 1, 1, U'v', true, CharVerdict::Accept},
      {"second point refused", 2, 8, "1.5", 3, 3, U'.', false, CharVerdict::Beep},
      {"point replacing the selected point", 2, 8, "1.5", 1, 3, U'.', false, CharVerdict::Accept},
      {"point in integer mode", 1, 8, "1", 1, 1, U'.', false, CharVerdict::Beep},
      {"kanji in a numeric field beeps", 2, 8, "1", 1, 1, U'一', false, CharVerdict::Beep},
      // Text mode: the limit counts code page 932 bytes (a kanji is two).
      {"kanji with one byte left dropped", 0, 5, "あい", 2, 2, U'う', false, CharVerdict::Drop},
      {"ascii with one byte left fits", 0, 5, "あい", 2, 2, U'x', false, CharVerdict::Accept},
      {"kanji with two bytes left fits", 0, 6, "あい", 2, 2, U'う', false, CharVerdict::Accept},
      {"kanji replacing a selected kanji", 0, 4, "あい", 1, 2, U'う', false, CharVerdict::Accept},
      {"half-width katakana is one byte", 0, 5, "あい", 2, 2, U'ｱ', false, CharVerdict::Accept},
      {"no limit", 0, 0, "あいうえお", 5, 5, U'か', false, CharVerdict::Accept},
      {"character without a code page 932 form", 0, 100, "", 0, 0, U'😀', false, CharVerdict::Beep},
      {"control characters skip the limit", 0, 2, "ab", 2, 2, U'\b', false, CharVerdict::Accept},
      {"backspace passes the numeric filter", 1, 5, "12345", 5, 5, U'\b', true, CharVerdict::Accept},
  };
  for (const auto& c : cases) {
    const CExpEditRules r = Rules(c.mode, c.maxLength);
    EXPECT_EQ(r.CheckChar(c.text, c.selStart, c.selEnd, c.c, c.backspaceOrCtrl), c.expected) << c.name;
  }
}

TEST(ExpEditRules, PasteIsCheckedForLengthOnly) {
  CExpEditRules r;
  r.SetIntRange(5, 0, 99999, -1);
  // With limit 5, "12" + "abc" makes 5 bytes and fits, "12" + "1234" would make 6 and fails, and
  // replacing the selected "12" with "12345" leaves exactly 5.
  EXPECT_TRUE(r.CheckPaste("12", 2, 2, "abc")) << "letters pass; the check on leaving catches them";
  EXPECT_FALSE(r.CheckPaste("12", 2, 2, "1234"));
  EXPECT_TRUE(r.CheckPaste("12", 0, 2, "12345"));
  r.SetTextMode(6);
  // With text limit 6, "あ" (2) + "いう" (4) = 6 fits, while one more 'x' makes 7 and fails.
  EXPECT_TRUE(r.CheckPaste("あ", 1, 1, "いう"));
  EXPECT_FALSE(r.CheckPaste("あ", 1, 1, "いうx"));
  // The emoji is refused because it cannot be encoded, not because of its length.
  EXPECT_FALSE(r.CheckPaste("", 0, 0, "😀"));
  r.SetTextMode(0);
  // A limit of 0 turns the length check off entirely.
  EXPECT_TRUE(r.CheckPaste("", 0, 0, std::string(50000, 'x')));
}

TEST(ExpEditRules, ValidateTable) {
  CExpEditRules integer;
  // The integer minimum is 1, so "0" and a lone "-" are out of range, while "1-" and "1.0" fail
  // the character filter.
  integer.SetIntRange(5, 1, 99999, -1);
  CExpEditRules real;
  // For the real field, "1.2345" has a nonzero fourth decimal, "1e5" fails on the 'e', and "." and
  // "-" pass both the filter and the range.
  real.SetRealRange(8, 3, -999.999, 9999.999, exp_edit::kNoValue);
  CExpEditRules two;
  // Both bounds are the no-value, so "-99999999999" is in range; with 2 decimals, trailing zeros
  // past the second decimal are allowed ("1.2000") but "1.201" is not.
  two.SetRealRange(8, 2, exp_edit::kNoValue, exp_edit::kNoValue, exp_edit::kNoValue);
  CExpEditRules text;
  text.SetTextMode(100);
  struct {
    const CExpEditRules& rules;
    const char* text;
    int expected;
  } cases[] = {
      {integer, "", 0},       {integer, "5", 0},        {integer, "0", 2},      {integer, "100000", 2},
      {integer, "1a", 1},     {integer, "1-", 1},       {integer, "-", 2},      {integer, "1.0", 1},
      {real, "", 0},          {real, "10000", 2},       {real, "12.5", 0},      {real, "-999.999", 0},
      {real, "-1000", 2},     {real, "1.2.3", 1},       {real, ".", 0},         {real, "-", 0},
      {real, "1.2345", 3},    {real, "1e5", 1},         {two, "1.2000", 0},     {two, "1.201", 3},
      {two, "-1e40", 1},      {two, "-99999999999", 0}, {text, "何でも", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rules.Validate(c.text), c.expected) << c.text;
}

TEST(ExpEditRules, WarningTexts) {
  CExpEditRules integer;
  integer.SetIntRange(5, 1, 99999, -1);
  // Integer mode has 0 decimals, so the bounds print without a fraction.
  EXPECT_EQ(integer.WarningText(2), "数値が範囲外です。\n\n（1 ～ 99999 までの範囲で入力してください。）");
  EXPECT_EQ(integer.WarningText(1), "値が正しくありません。\n\n（数値を入力してください。）");
  CExpEditRules real;
  real.SetRealRange(8, 3, -999.999, 9999.999, exp_edit::kNoValue);
  EXPECT_EQ(real.WarningText(2),
            "数値が範囲外です。\n\n（-999.999 ～ 9999.999 までの範囲で入力してください。）");
  real.SetRealRange(8, 2, 0, 9999.99, exp_edit::kNoValue);
  EXPECT_EQ(real.WarningText(3), "小数桁がオーバーしています。\n\n（小数 2桁 以内で入力してください。）");
  // A missing bound is left out instead of printing the no-value.
  real.SetRealRange(8, 1, 0, exp_edit::kNoValue, exp_edit::kNoValue);
  // With one decimal the minimum prints as "0.0", and the missing maximum leaves a blank between
  // the separators.
  EXPECT_EQ(real.WarningText(2), "数値が範囲外です。\n\n（0.0 ～  までの範囲で入力してください。）");
  EXPECT_EQ(real.WarningText(0), "");
}

TEST(ExpEditRules, ValuesAndEmptyFields) {
  CExpEditRules r;
  r.SetIntRange(8, 0, 9999999, INT_MIN);
  // INT_MIN as the empty value survives the round trip: "" parses to it, and it formats as "".
  EXPECT_EQ(r.ParseInt(""), INT_MIN);
  EXPECT_EQ(r.FormatInt(INT_MIN), "");
  EXPECT_EQ(r.FormatInt(42), "42");
  // Parsing reads only the leading integer, so trailing letters are ignored and an overflowing
  // value clamps to INT_MAX.
  EXPECT_EQ(r.ParseInt("12abc"), 12);
  EXPECT_EQ(r.ParseInt("abc"), 0);
  EXPECT_EQ(r.ParseInt("99999999999"), INT_MAX);
  r.SetIntRange(5, 0, 5, -1);
  // With -1 as the empty value, "" gives -1.
  EXPECT_EQ(r.ParseInt(""), -1);
  // An empty value outside the 32-bit range gives the lowest int.
  r.m_dEmpty = exp_edit::kNoValue;
  EXPECT_EQ(r.ParseInt(""), INT_MIN);

  r.SetRealRange(8, 3, -999.999, 9999.999, exp_edit::kNoValue);
  EXPECT_EQ(r.FormatDouble(1.5), "1.500");
  EXPECT_EQ(r.FormatDouble(exp_edit::kNoValue), "");
  EXPECT_EQ(r.ParseDouble(""), exp_edit::kNoValue);
  EXPECT_EQ(r.ParseDouble("12.5x"), 12.5);
  EXPECT_EQ(r.RewriteOnLeave("12.5"), "12.500");
  EXPECT_EQ(r.RewriteOnLeave(""), "");
  // A lone minus is rewritten to "0.000" rather than to an empty field.
  EXPECT_EQ(r.RewriteOnLeave("-"), "0.000");
  r.SetTextMode(100);
  // Text mode returns the text unchanged.
  EXPECT_EQ(r.RewriteOnLeave("12.5"), "12.5");
}

TEST(ExpEditRules, SettersKeepWhatTheyDoNotSet) {
  CExpEditRules r;
  EXPECT_EQ(r.m_nMode, exp_edit::kText);
  EXPECT_EQ(r.m_nMaxLength, 30000);
  r.SetRealRange(10, 1, 0, 99999999.9, exp_edit::kNoValue);
  r.SetIntRange(5, 1, 99999, -1);
  // SetIntRange leaves the decimals of the earlier real range in place.
  EXPECT_EQ(r.m_nDecimals, 1);
  r.SetTextMode(100);
  // SetTextMode keeps the integer bounds and the empty value.
  EXPECT_EQ(r.m_dMax, 99999);
  EXPECT_EQ(r.m_dEmpty, -1);
}

TEST(ExpEditRules, Cp932Counting) {
  // "abc" is 3 bytes and あ is 2; the emoji has no code page 932 form and counts as 2, so "a😀" is
  // 3.
  EXPECT_EQ(exp_edit::Cp932Length("abcあ"), 5u);
  EXPECT_EQ(exp_edit::Cp932Length("a😀"), 3u);
  // Slice positions count characters: index 1 is あ, and two characters reach b.
  EXPECT_EQ(exp_edit::Utf8Slice("aあbい", 1, 2), "あb");
  EXPECT_EQ(exp_edit::Utf8Slice("aあ", 5, 2), "");
  EXPECT_EQ(exp_edit::Utf8CharCount("aあ😀"), 3);
}

// Number mode: the text a plain field or a sheet cell that holds one
// number takes. Typing is not filtered (the check comes on a confirm);
// the entry is one finite number with blanks around it allowed, an
// exponent allowed, no decimal comma; empty when the rule says so.
TEST(ExpEditRules, NumberModeTakesOneNumber) {
  // A default-constructed rule: the "any" rows accept an empty text and a fractional number, and
  // the required and whole rows each change only one of those defaults.
  NumberRule any;
  NumberRule required;
  required.emptyAllowed = false;
  NumberRule whole;
  whole.integer = true;
  NumberRule zoom;
  zoom.minimum = 0.001;
  zoom.maximum = 999.999;
  zoom.decimals = 3;
  zoom.emptyAllowed = false;
  struct {
    const NumberRule& rule;
    const char* text;
    int expected;
  } cases[] = {
      {any, "abc", 1},        {any, "1e", 1},          {any, "1,5", 1},        {any, "12abc", 1},
      {any, "", 0},           {any, "   ", 1},         {any, " 12 ", 0},       {any, "-1.5e3", 0},
      {any, ".5", 0},         {any, "1e999", 1},       {any, "-1e308", 0},     {any, "0x10", 1},
      {required, "", 1},      {required, "0", 0},      {whole, "1.5", 1},      {whole, "-12", 0},
      {zoom, "0", 2},         {zoom, "1000", 2},       {zoom, "999.999", 0},   {zoom, "0.001", 0},
      {zoom, "", 1},          {zoom, "abc", 1},
  };
  // Each row is checked twice, directly and through a number-mode field, so Validate must agree
  // with CheckNumber.
  for (const auto& c : cases) {
    EXPECT_EQ(exp_edit::CheckNumber(c.rule, c.text), c.expected) << '"' << c.text << '"';
    CExpEditRules field;
    field.SetNumberMode(c.rule);
    EXPECT_EQ(field.Validate(c.text), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(exp_edit::NumberWarning(any, "abc"), "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(exp_edit::NumberWarning(any, "12"), "");
  // zoom has 3 decimals, so both bounds print with three decimal places.
  EXPECT_EQ(exp_edit::NumberWarning(zoom, "0"),
            "数値が範囲外です。\n\n（0.001 ～ 999.999 までの範囲で入力してください。）");
  // An open bound is left out of the warning.
  NumberRule positive;
  positive.minimum = 0;
  // Only the minimum is set; the expected text prints 0 with no fraction and leaves the other
  // bound blank, as an open bound.
  EXPECT_EQ(exp_edit::NumberWarning(positive, "-1"), "数値が範囲外です。\n\n（0 ～  までの範囲で入力してください。）");

  // What is typed goes to the field as it is; leaving keeps the text.
  CExpEditRules field;
  field.SetNumberMode(any);
  // Number mode lets letters and a comma through, because the check comes later, on a confirm.
  EXPECT_EQ(field.CheckChar("1", 1, 1, U'a', false), CharVerdict::Accept);
  EXPECT_EQ(field.CheckChar("1", 1, 1, U',', false), CharVerdict::Accept);
  EXPECT_EQ(field.RewriteOnLeave(" 1.50 "), " 1.50 ");
}
