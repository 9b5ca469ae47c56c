/*
 * Checks the text forms of core/text_format.h against exact strings. Among them are the
 * three-digit exponent of the scientific fallback, the padding counted in code page 932 columns,
 * and the rounding and splitting of durations.
 */
#include "core/text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatNumber, FieldsAndScientificForm) {
  const struct {
    int width, decimals;
    double value;
    bool scientific;
    const char* expected;
  } cases[] = {
      {8, 3, 12.3456, false, "  12.346"},
      {8, 3, 123456789.0, true, "1.2e+008"},
      {-1, 2, 3.14159, false, "3.14"},
      {12, 2, 123.456, true, "      123.46"},
      {12, 2, 1e12, true, "1.0e+012"},
      {3, 1, 123.45, false, "123.5"},  // too wide, not cut
      {-1, 1, 1.0, true, "1.0e+000"},  // width -1 with the flag: always scientific
      {8, 0, -5.0, true, "      -5"},
      {5, 2, -0.001, false, "-0.00"},
      {6, 1, 1.5e-7, true, "   0.0"},
      {2, 1, -1.5e-7, true, "-1.5e-007"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "." << c.decimals << " " << c.value);
    EXPECT_EQ(c.expected, FormatNumber(c.width, c.decimals, c.value, c.scientific));
  }
}

// FormatNumber with width -1 builds "%1.nf" from 1 + n/10, and a field width of 1 never pads a
// number, so it must match "%.nf" for every n from 0 to 9.
TEST(FormatNumber, FormatDecimalsAgreesForEveryCount) {
  for (int n = 0; n <= 9; ++n) {
    for (double v : {0.0, 3.14159265, -1234.5678, 1e15, 2.5e-5}) {
      EXPECT_EQ(FormatNumber(-1, n, v, false), FormatDecimals(v, n)) << n << " " << v;
    }
  }
  EXPECT_EQ("2.71828", FormatDecimals(2.718281828, 5));
}

TEST(MakeFloatFormat, BuildsPrintfFormats) {
  EXPECT_EQ("%8.3f m", MakeFloatFormat(8, 3, " m"));
  EXPECT_EQ("%.2f", MakeFloatFormat(-1, 2, ""));
  EXPECT_EQ("%0.0f%", MakeFloatFormat(0, 0, "%"));
}

TEST(RepeatString, Counts) {
  EXPECT_EQ("", RepeatString(0, "+-"));
  EXPECT_EQ("", RepeatString(-3, "+-"));
  EXPECT_EQ("+-+-+-", RepeatString(3, "+-"));
  EXPECT_EQ("表表", RepeatString(2, "表"));
}

TEST(FormatPaddedLabel, PadsInCodePageBytes) {
  // The label takes 12 columns, so a 44-column field adds 32 blanks before the suffix.
  EXPECT_EQ("Control file" + std::string(32, ' ') + ":",
            FormatPaddedLabel("Control file", 44, ":", true));
  EXPECT_EQ(std::string(32, ' ') + "Control file:", FormatPaddedLabel("Control file", 44, ":", false));
  EXPECT_EQ("Control file:", FormatPaddedLabel("Control file", -1, ":", true));
  const std::string fifty(50, 'x');
  EXPECT_EQ(fifty + ":", FormatPaddedLabel(fifty, 44, ":", true));
  // Four double-byte characters take eight columns.
  EXPECT_EQ("計算領域  |", FormatPaddedLabel("計算領域", 10, "|", true));
  EXPECT_EQ("  ｱｲ|", FormatPaddedLabel("ｱｲ", 4, "|", false));  // half-width kana: 1 byte each
}

TEST(FormatElapsedTime, Styles) {
  const struct {
    double seconds;
    int style, decimals;
    const char* expected;
  } cases[] = {
      {3725.4, 0, 0, "1h 02m 05s"},
      {3725.4, 1, 0, "1:02:05"},
      {0, 0, 0, "0h 00m 00s"},
      {59.6, 0, 0, "0h 01m 00s"},   // rounded before the split
      {9.25, 0, 1, "0h 00m 09.3s"},
      {90000, 0, 0, "25h 00m 00s"},  // hours are not folded into days
      {3600, 1, 0, "1:00:00"},
      {3600, 7, 0, "1:00:00"},
      {90061, 2, 0, "1d+01:01"},
      {90061, 3, 0, "1d+01:01"},
      {59, 2, 0, "0d+00:01"},
      {754.0, 2, 1, "0d+00:12.6"},
  };
  // For 90061 s in style 2, 1501.02 minutes round to 1501; 1440 of them give 1 day, and the
  // remaining 61 give 01 hour and 01 minute.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " style " << c.style);
    EXPECT_EQ(c.expected, FormatElapsedTime(c.seconds, c.style, c.decimals));
  }
}

}  // namespace
