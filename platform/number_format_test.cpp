/*
 * Checks Format, FormatC, VFormat and the four parsers, mostly against the C library's snprintf,
 * strtod and strtol in the C locale. The sweeping tests build every combination of flags, widths,
 * precisions and conversions and compare each result with snprintf. The targeted tests pin the
 * cases where the library departs from C: three-digit exponents, the %#g carry, code page 932
 * column counts and mismatches that throw. The GermanLocale fixture switches the process to a
 * decimal-comma locale and puts the C locale back in TearDown, which the C-locale comparisons in
 * other tests rely on.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace platform {
namespace {

// The reference text. 2048 bytes hold the longest sweep output, %.330f of DBL_MAX, which is 309
// integer digits plus 330 decimals.
std::string CFormat(const char* fmt, double v) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
std::string CFormatLL(const char* fmt, long long v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

TEST(FormatC, MatchesSnprintfForReals) {
  // snprintf only matches FormatC in the C locale, so this fails at once if an earlier test left
  // another locale behind.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // Ties on the binary value (0.125, 2.5, 3.5) test round-to-even. 999999.5, 9.9999995 and
  // 99999.95 round up into a new digit. The list also covers subnormals, DBL_MAX, inf and nan.
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 0.375, 2.5, 3.5, -2.5, 1.5, 0.05,
                           0.15, 0.25, 1e-300, 1e300, -1e300, 123456789.0, 1234567.0, 999999.5,
                           9.9999995, 99999.95, 0.000099999, 0.0001, 0.00001, 1e-5, 1e15, 1e16,
                           1e21, 1e22, 3.141592653589793, -2.718281828459045, 100.0, 1e100,
                           DBL_MAX, -DBL_MAX, DBL_MIN, 4.9406564584124654e-324,
                           2.2250738585072009e-308, 1.0 / 3.0, 2.0 / 3.0, 12.3456, 0.95, 9.5,
                           0.0625, 5e-324, 1e-10, 123.456, 1e12, 8.5, 0.45,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  const char convs[] = {'f', 'F', 'e', 'E', 'g', 'G'};
  const char* flagSets[] = {"", "-", "+", " ", "0", "#", "-+", "+0", " 0", "#0", "-#", "+#"};
  const char* widths[] = {"", "1", "8", "12", "30"};
  const char* precisions[] = {"", ".0", ".1", ".2", ".3", ".6", ".10", ".17", ".20"};
  // Counts the comparisons, so the final check catches loops that silently ran almost none.
  int checked = 0;
  for (double v : values)
    for (char c : convs)
      for (const char* flags : flagSets)
        for (const char* width : widths)
          for (const char* prec : precisions) {
            // For example, flags "-+", width "12", precision ".3" and 'e' give "%-+12.3e".
            const std::string fmt = std::string("%") + flags + width + prec + c;
            // glibc drops the zeros of "%#g" when rounding carries into a new
            // digit (999999.5 -> "1.e+06"); see CarryWithAlternateG.
            if (v == 999999.5 && (c == 'g' || c == 'G') && std::string(flags).find('#') != std::string::npos)
              continue;
            const std::string expected = CFormat(fmt.c_str(), v);
            const std::string actual = FormatC(fmt, v);
            // ASSERT stops at the first mismatch so one bug does not flood the log; %.17g shows
            // the value with enough digits to tell doubles apart.
            ASSERT_EQ(actual, expected) << "format " << fmt << " value " << CFormat("%.17g", v);
            ++checked;
          }
  EXPECT_GT(checked, 10000);
}

TEST(FormatC, CarryWithAlternateG) {
  // What the C standard asks for ('#' keeps the trailing zeros); glibc
  // writes "1.e+06" here, other runtimes agree with this.
  EXPECT_EQ(FormatC("%#g", 999999.5), "1.00000e+06");
  // Same digits as FormatC, with the exponent widened to three digits.
  EXPECT_EQ(Format("%#g", 999999.5), "1.00000e+006");
  // This nearby value is expected to agree with glibc, so it is checked against snprintf directly.
  EXPECT_EQ(FormatC("%#g", 9.999995), CFormat("%#g", 9.999995));
}

TEST(FormatC, MatchesSnprintfForLargePrecisions) {
  for (double v : {DBL_MAX, 1e-300, 4.9406564584124654e-324, 0.1, 1.0 / 3.0})
    for (const char* fmt : {"%.330f", "%.400e", "%.400g", "%#.0e", "%#.0f", "%#g", "%#.3g"})
      EXPECT_EQ(FormatC(fmt, v), CFormat(fmt, v)) << fmt;
}

TEST(FormatC, MatchesSnprintfForIntegers) {
  const long long values[] = {0, 1, -1, 7, 42, -42, 255, 256, 65535, 1234567, -1234567,
                              2147483647LL, -2147483648LL, 9223372036854775807LL,
                              (-9223372036854775807LL - 1)};
  const char convs[] = {'d', 'i', 'x', 'X', 'o', 'u'};
  const char* flagSets[] = {"", "-", "+", " ", "0", "#", "-#", "#0", "+0"};
  const char* widths[] = {"", "1", "6", "25"};
  const char* precisions[] = {"", ".0", ".3", ".10"};
  for (long long v : values)
    for (char c : convs)
      for (const char* flags : flagSets)
        for (const char* width : widths)
          for (const char* prec : precisions) {
            // The "ll" modifier makes snprintf read a long long, matching the 64-bit value FormatC
            // receives.
            const std::string fmt = std::string("%") + flags + width + prec + "ll" + c;
            EXPECT_EQ(FormatC(fmt, v), CFormatLL(fmt.c_str(), v)) << fmt << " " << v;
          }
}

TEST(FormatC, IntegerLengthModifiers) {
  char buf[64];
  // Plain int arguments without a modifier are taken modulo 2^32, so %x of -1 gives the same
  // "ffffffff" as snprintf.
  std::snprintf(buf, sizeof buf, "%x %u %o", -1, -2, -8);
  EXPECT_EQ(FormatC("%x %u %o", -1, -2, -8), buf);
  EXPECT_EQ(FormatC("%lx", -1L), "ffffffffffffffff");
  // hh keeps the low byte (300 - 256 = 44, 511 gives ff) and h the low 16 bits (70000 - 65536 =
  // 4464).
  EXPECT_EQ(FormatC("%hhd %hd %hhx", 300, 70000, 511), "44 4464 ff");
  EXPECT_EQ(FormatC("%ld %zu %lu", 5000000000L, std::size_t(7), 5000000000UL),
            "5000000000 7 5000000000");
  // An int64 under %d is printed in full, not cut to an int.
  EXPECT_EQ(FormatC("%d", std::int64_t(5000000000)), "5000000000");
}

TEST(FormatC, TextCharactersAndStars) {
  EXPECT_EQ(FormatC("[%s|%5s|%-5s|%.2s|%c|%3c|%-3c|%%]", "abc", "ab", "ab", "xyz", 'q', 'r', 's'),
            "[abc|   ab|ab   |xy|q|  r|s  |%]");
  // The star values come first. In the last pair, width -8 means left-justify in 8 columns, so 2.5
  // at precision 3 becomes "2.500   ".
  EXPECT_EQ(FormatC("%*d|%-*d|%.*f|%*.*f", 5, 42, 4, 7, 2, 3.14159, -8, 3, 2.5), "   42|7   |3.14|2.500   ");
  EXPECT_EQ(FormatC("%.*f", -1, 0.5), "0.500000");  // negative precision: as if none
  EXPECT_EQ(FormatC("%s %s", std::string("std"), std::string_view("view")), "std view");
  // bool and char are stored as integers for %d, so 'A' prints its code 65.
  EXPECT_EQ(FormatC("%d %d", true, 'A'), "1 65");
  // l and L before f change nothing, and a float arrives as a double.
  EXPECT_EQ(FormatC("%lf %Lf", 1.5, 2.5f), "1.500000 2.500000");
  EXPECT_EQ(FormatC("no conversions"), "no conversions");
}

TEST(FormatC, TextWidthsCountCodePage932Bytes) {
  // "地形" is two double-byte characters: 4 columns (6 UTF-8 bytes).
  EXPECT_EQ(FormatC("[%-6s]", "地形"), "[地形  ]");
  // Two half-width characters take 2 columns, so 4 spaces pad to width 6.
  EXPECT_EQ(FormatC("[%6s]", "ｱｲ"), "[    ｱｲ]");  // half-width katakana: one column each
  // 地 fills 2 columns; adding 形 would need 4, over the precision of 3.
  EXPECT_EQ(FormatC("[%.3s]", "地形"), "[地]");   // never splits a character
  // Width is only a minimum: 6 columns are printed whole.
  EXPECT_EQ(FormatC("[%-3s]", "地形図"), "[地形図]");  // never cut
}

TEST(FormatC, OddCornersAgreeWithGlibc) {
  char buf[128];
  // Formats as run-time strings: the compiler would warn about the flags
  // that C ignores, which is what is being compared here.
  const std::string f1 = "[%#.0x|%#o|%#.0o|%+ d|% +d|%-05d|%#5x|%#-8X]";
  // As C specifies, '#' adds no 0x to zero, %#.0o of zero still prints "0", '+' wins over space,
  // and '-' cancels '0'.
  std::snprintf(buf, sizeof buf, f1.c_str(), 0, 0, 0, 5, 5, 7, 255, 255);
  EXPECT_EQ(FormatC("[%#.0x|%#o|%#.0o|%+ d|% +d|%-05d|%#5x|%#-8X]", 0, 0, 0, 5, 5, 7, 255, 255), buf);
  // %g switches to exponent form below an exponent of -4 (1e-5) and stays fixed for 123456, whose
  // exponent 5 is under the default precision 6.
  std::snprintf(buf, sizeof buf, "[%.0e|%#.0e|%.0g|%#.0g|%g|%g|%G]", 2.5, 2.5, 2.5, 2.5, 1e-5, 123456.0, 1e-10);
  EXPECT_EQ(FormatC("[%.0e|%#.0e|%.0g|%#.0g|%g|%g|%G]", 2.5, 2.5, 2.5, 2.5, 1e-5, 123456.0, 1e-10), buf);
  const char* none = nullptr;
  EXPECT_EQ(FormatC("%s", none), "(null)");
  EXPECT_EQ(FormatC("%d", 1, 2, 3), "1");  // extra arguments are ignored
}

TEST(FormatC, MismatchesThrow) {
  EXPECT_THROW(FormatC("%d", 1.5), std::invalid_argument);
  EXPECT_THROW(FormatC("%f", 1), std::invalid_argument);
  EXPECT_THROW(FormatC("%s", 3), std::invalid_argument);
  EXPECT_THROW(FormatC("%d %d", 3), std::invalid_argument);
  EXPECT_THROW(FormatC("%q", 3), std::invalid_argument);
  // %n is not among the supported conversions.
  EXPECT_THROW(FormatC("%n", 3), std::invalid_argument);
  // A lone '%' at the end is an incomplete conversion.
  EXPECT_THROW(FormatC("100%"), std::invalid_argument);
  // A star width must be an integer argument.
  EXPECT_THROW(FormatC("%*d", 1.0, 3), std::invalid_argument);
}

TEST(Format, ThreeDigitExponents) {
  // 12345678 has exponent 7, padded to "+007".
  EXPECT_EQ(Format("%.1e", 12345678.0), "1.2e+007");
  EXPECT_EQ(Format("%.1e", 1.0), "1.0e+000");
  EXPECT_EQ(Format("%e", 1e100), "1.000000e+100");
  EXPECT_EQ(Format("%g", 0.00001), "1e-005");
  EXPECT_EQ(Format("%.1e", 123456789.0), "1.2e+008");
  EXPECT_EQ(Format("%.1e", 1e12), "1.0e+012");
  EXPECT_EQ(Format("%E", 1e-300), "1.000000E-300");
  EXPECT_EQ(Format("%G", 1e20), "1E+020");
  EXPECT_EQ(Format("%13.3e", -1.5), "  -1.500e+000");
  // The 0 flag pads after the sign: "-001.500e+000" fills 13 columns.
  EXPECT_EQ(Format("%013.3e", -1.5), "-001.500e+000");
  EXPECT_EQ(Format("%g", 100000.0), "100000");
  // At precision 6, exponent 5 stays fixed (100000) and exponent 6 switches to exponent form.
  EXPECT_EQ(Format("%g", 1e6), "1e+006");
  EXPECT_EQ(Format("%8.3f", 12.3456), "  12.346");
  EXPECT_EQ(Format("%.0f", 2.5), "2");
  EXPECT_EQ(Format("%.2f", 0.125), "0.12");
  EXPECT_EQ(FormatC("%.1e", 12345678.0), "1.2e+07");
  // The vector converts to the span; VFormat pads the exponent to any given minimum, here 4.
  EXPECT_EQ(VFormat("%e", std::vector<FormatArg>{1e5}, 4), "1.000000e+0005");
}

TEST(Format, InfinityNanAndNegativeZero) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Format("%f %e %g", inf, -inf, inf), "inf -inf inf");
  EXPECT_EQ(Format("%F %E %G", inf, -inf, std::numeric_limits<double>::quiet_NaN()), "INF -INF NAN");
  EXPECT_EQ(Format("%f", std::numeric_limits<double>::quiet_NaN()), "nan");
  // The 0 flag still pads inf with spaces.
  EXPECT_EQ(Format("%06f|%-6f|%+f", inf, inf, inf), "   inf|inf   |+inf");
  EXPECT_EQ(Format("%.1f %g %e", -0.0, -0.0, -0.0), "-0.0 -0 -0.000000e+000");
}

TEST(Parse, WholeText) {
  EXPECT_EQ(ParseDouble("12.5"), 12.5);
  EXPECT_EQ(ParseDouble("  -3e2\t"), -300.0);
  EXPECT_EQ(ParseDouble("+.5"), 0.5);
  EXPECT_EQ(ParseDouble("1."), 1.0);
  // Underflow gives zero, but overflow on the next line gives nothing.
  EXPECT_EQ(ParseDouble("1e-400"), 0.0);
  EXPECT_FALSE(ParseDouble("1e400"));
  EXPECT_FALSE(ParseDouble(""));
  EXPECT_FALSE(ParseDouble("   "));
  EXPECT_FALSE(ParseDouble("1,5"));
  EXPECT_FALSE(ParseDouble("1e"));
  EXPECT_FALSE(ParseDouble("+-1"));
  EXPECT_FALSE(ParseDouble("inf"));
  EXPECT_FALSE(ParseDouble("nan"));
  EXPECT_FALSE(ParseDouble("0x10"));
  EXPECT_FALSE(ParseDouble("1 2"));
  EXPECT_EQ(ParseInteger(" 42 "), 42);
  EXPECT_EQ(ParseInteger("+7"), 7);
  // INT64_MIN parses even though its magnitude is one above INT64_MAX.
  EXPECT_EQ(ParseInteger("-9223372036854775808"), INT64_MIN);
  EXPECT_FALSE(ParseInteger("9223372036854775808"));
  EXPECT_FALSE(ParseInteger("+-7"));
  EXPECT_FALSE(ParseInteger("++7"));
  EXPECT_FALSE(ParseInteger("1.0"));
  EXPECT_FALSE(ParseInteger("12abc"));
  EXPECT_FALSE(ParseInteger(""));
}

TEST(Parse, LeadingLikeStrtod) {
  std::size_t used = 99;
  EXPECT_EQ(ParseLeadingDouble(" 12.5", &used), 12.5);
  EXPECT_EQ(used, 5u);
  EXPECT_EQ(ParseLeadingDouble("1e3"), 1000.0);
  // Stops at the comma, having used one character.
  EXPECT_EQ(ParseLeadingDouble("1,000", &used), 1.0);
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(ParseLeadingDouble("", &used), 0.0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(ParseLeadingDouble("abc", &used), 0.0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(ParseLeadingDouble("-.25"), -0.25);
  // A dangling exponent marker is not consumed; only "1" counts.
  EXPECT_EQ(ParseLeadingDouble("1e", &used), 1.0);
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(ParseLeadingDouble("1e+x", &used), 1.0);
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(ParseLeadingDouble("+.5x", &used), 0.5);
  EXPECT_EQ(used, 3u);
  // A lone point has no digits, so nothing is converted.
  EXPECT_EQ(ParseLeadingDouble(".", &used), 0.0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(ParseLeadingDouble("- 5", &used), 0.0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(ParseLeadingDouble("1e999"), HUGE_VAL);
  EXPECT_EQ(ParseLeadingDouble("-1e999"), -HUGE_VAL);
  // A zero mantissa stays zero however large the exponent.
  EXPECT_EQ(ParseLeadingDouble("0.000e999"), 0.0);
  EXPECT_EQ(ParseLeadingDouble("1e-999"), 0.0);
  // Underflow keeps the sign, as strtod does.
  EXPECT_TRUE(std::signbit(ParseLeadingDouble("-1e-999")));
  // Against the C library in the C locale.
  for (const char* s : {"  3.25abc", "\t-7e-2;", "12.", "0.1e+5x", "1.7976931348623157e308",
                        "4.9e-324", "2.4e-320", "00012", "-0", "9.9999999999999999e22"}) {
    char* end = nullptr;
    const double expected = std::strtod(s, &end);
    EXPECT_EQ(ParseLeadingDouble(s, &used), expected) << s;
    EXPECT_EQ(used, static_cast<std::size_t>(end - s)) << s;
  }
}

TEST(Parse, LeadingLikeStrtol) {
  std::size_t used = 99;
  EXPECT_EQ(ParseLeadingInteger("  -42xyz", &used), -42);
  EXPECT_EQ(used, 5u);
  EXPECT_EQ(ParseLeadingInteger("+17", &used), 17);
  EXPECT_EQ(used, 3u);
  EXPECT_EQ(ParseLeadingInteger("12.9", &used), 12);
  EXPECT_EQ(used, 2u);
  EXPECT_EQ(ParseLeadingInteger("x", &used), 0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(ParseLeadingInteger("-", &used), 0);
  EXPECT_EQ(used, 0u);
  // Clamped to INT64_MAX, yet all 20 digits are counted as consumed.
  EXPECT_EQ(ParseLeadingInteger("99999999999999999999", &used), INT64_MAX);
  EXPECT_EQ(used, 20u);
  EXPECT_EQ(ParseLeadingInteger("-99999999999999999999"), INT64_MIN);
  EXPECT_EQ(ParseLeadingInteger("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseLeadingInteger("9223372036854775807"), INT64_MAX);
}

// Switches the process to a locale with a decimal comma for one test.
class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // setlocale changes the C library's locale; std::locale::global below sets the C++ global
    // locale.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    try {
      m_previous = std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
      // setlocale already switched the process, so the C locale is restored before skipping.
      std::setlocale(LC_ALL, "C");
      GTEST_SKIP() << "de_DE.UTF-8 is not available to std::locale";
    }
    // Set only once both switches succeed, so TearDown restores only what was changed.
    m_switched = true;
  }
  void TearDown() override {
    if (m_switched) {
      std::locale::global(m_previous);
      std::setlocale(LC_ALL, "C");
    }
  }
  std::locale m_previous;
  bool m_switched = false;
};

TEST_F(GermanLocale, FormattingAndParsingKeepTheFullStop) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", 1.5);
  // Proves snprintf now writes a comma; otherwise the checks below would pass trivially.
  ASSERT_STREQ(buf, "1,50") << "the locale did not take effect";
  EXPECT_EQ(Format("%.2f %e %g", 1.5, 1234.5, 0.25), "1.50 1.234500e+003 0.25");
  EXPECT_EQ(FormatC("%.2f %.1e", 1.5, 1e7), "1.50 1.0e+07");
  EXPECT_EQ(ParseDouble("12.5"), 12.5);
  EXPECT_FALSE(ParseDouble("12,5"));
  std::size_t used = 0;
  EXPECT_EQ(ParseLeadingDouble("12.5", &used), 12.5);
  EXPECT_EQ(used, 4u);
  // The comma ends the number, as in the C locale, leaving 12 after two characters.
  EXPECT_EQ(ParseLeadingDouble("12,5", &used), 12.0);
  EXPECT_EQ(used, 2u);
}

}  // namespace
}  // namespace platform
