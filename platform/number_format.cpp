// Locale-free printf emulation and number parsing (see number_format.h).
//
// Reals are converted with std::to_chars, which gives the exactly rounded
// digits (ties on the exact binary value go to even, as glibc does); the
// flags, width, precision, '#', the %g rules and the exponent form are
// handled here. Nothing here reads the process locale.
#include "platform/number_format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// One parsed %-directive: its flags, width, precision, length and conversion letter. A width of 0
// means no padding; lengthBits (8 for hh, 16 for h, 64 for l, ll, z, j, t or q, else 32) decides
// how an integer argument is narrowed.
struct Conversion {
  bool left = false;    // '-'
  bool plus = false;    // '+'
  bool space = false;   // ' '
  bool alt = false;     // '#'
  bool zero = false;    // '0'
  int width = 0;
  int precision = -1;   // -1: not given
  int lengthBits = 32;  // integer width implied by the length modifier
  char conv = 0;
};

// Each formatting error throws invalid_argument quoting the whole format, e.g. Format("%y"):
// unsupported conversion '%y'.
[[noreturn]] void Fail(std::string_view format, const std::string& why) {
  throw std::invalid_argument("Format(\"" + std::string(format) + "\"): " + why);
}

// Columns that a text takes: code page 932 bytes (ASCII and half-width
// katakana one, every other character two). Invalid UTF-8 bytes count one.
std::size_t Columns(std::string_view s) {
  std::size_t cols = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    char32_t cp = c;
    // Lead bytes C2–DF, E0–EF and F0–F4 start 2-, 3- and 4-byte sequences; the lead's payload bits
    // seed cp and each continuation byte adds six more.
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    if (len > 1) {
      bool ok = i + len <= s.size();
      for (std::size_t k = 1; ok && k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) ok = false;
        else cp = (cp << 6) | (t & 0x3F);
      }
      // A truncated sequence or a bad continuation byte counts the lead byte alone, one column,
      // and scanning resumes at the next byte.
      if (!ok) {
        len = 1;
        cp = c;
      }
    }
    // Code points U+FF61..U+FF9F, the half-width katakana, take one column, and every other
    // multi-byte character takes two: "aソ" with full-width ソ is 3 columns.
    if (len == 1) cols += 1;
    else if (cp >= 0xFF61 && cp <= 0xFF9F) cols += 1;
    else cols += 2;
    i += len;
  }
  return cols;
}

// The longest prefix of at most maxCols columns, never splitting a character.
std::string_view PrefixByColumns(std::string_view s, std::size_t maxCols) {
  std::size_t i = 0, cols = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    // The sequence length is found as in Columns and falls back to one byte when truncated or
    // malformed, so the cut never lands inside a valid character.
    if (i + len > s.size()) len = 1;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 1;
    const std::size_t w = Columns(s.substr(i, len));
    // Stops before the first character that would pass maxCols: for "aソb" with maxCols 2 the
    // prefix is "a", since ソ needs two more columns.
    if (cols + w > maxCols) break;
    cols += w;
    i += len;
  }
  return s.substr(0, i);
}

// Pads `body` (already holding sign/prefix and digits) to the width.
// `prefixLen` characters at the front (sign, 0x) stay before zero padding.
void Pad(std::string& out, const Conversion& sp, std::string_view body, std::size_t prefixLen,
         bool zeroPad, std::size_t cols) {
  const std::size_t width = static_cast<std::size_t>(sp.width);
  // cols is the display width (columns for %s, bytes otherwise); when it already meets the width
  // nothing is added.
  if (cols >= width) {
    out.append(body);
    return;
  }
  const std::size_t fill = width - cols;
  if (sp.left) {
    out.append(body);
    out.append(fill, ' ');
  } else if (zeroPad) {
    // Zero padding goes between the prefix and the digits: "-42" padded to width 6 becomes
    // "-00042".
    out.append(body.substr(0, prefixLen));
    out.append(fill, '0');
    out.append(body.substr(prefixLen));
  } else {
    out.append(fill, ' ');
    out.append(body);
  }
}

void FormatInteger(std::string& out, const Conversion& sp, const FormatArg::Value& v,
                   std::string_view format) {
  bool negative = false;
  std::uint64_t mag = 0;
  const bool isSigned = sp.conv == 'd' || sp.conv == 'i';
  std::int64_t sval = 0;
  std::uint64_t uval = 0;
  bool haveSigned = false;
  // Takes an int64, a uint64 or a char; a char is widened through signed char, so the byte 0xFF
  // prints as -1 with %d.
  if (auto p = std::get_if<std::int64_t>(&v)) sval = *p, haveSigned = true;
  else if (auto q = std::get_if<std::uint64_t>(&v)) uval = *q;
  else if (auto c = std::get_if<char>(&v)) sval = static_cast<signed char>(*c), haveSigned = true;
  else Fail(format, std::string("%") + sp.conv + " needs an integer argument");

  if (isSigned) {
    std::int64_t x = haveSigned ? sval : static_cast<std::int64_t>(uval);
    // hh and h narrow the value as a C conversion would: 300 with %hhd prints 44.
    if (sp.lengthBits == 8) x = static_cast<signed char>(x);
    else if (sp.lengthBits == 16) x = static_cast<short>(x);
    negative = x < 0;
    // Negating in unsigned arithmetic gives INT64_MIN its magnitude 2^63 without signed overflow.
    mag = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
  } else {
    // For u, x and o, a negative signed argument is cut to 32 bits when there is no length
    // modifier, so -1 with %x prints ffffffff; with l it keeps all 64 bits.
    std::uint64_t x = haveSigned ? static_cast<std::uint64_t>(sval) : uval;
    const bool wasNegative = haveSigned && sval < 0;
    if (sp.lengthBits == 8) x &= 0xFFu;
    else if (sp.lengthBits == 16) x &= 0xFFFFu;
    else if (sp.lengthBits == 32 && wasNegative) x &= 0xFFFFFFFFu;
    mag = x;
  }

  int base = 10;
  if (sp.conv == 'x' || sp.conv == 'X') base = 16;
  else if (sp.conv == 'o') base = 8;
  // Room for any 64-bit magnitude in base 8, 10 or 16, the longest being 22 octal digits.
  char buf[72];
  auto r = std::to_chars(buf, buf + sizeof buf, mag, base);
  std::string digits(buf, r.ptr);
  if (sp.conv == 'X')
    for (char& ch : digits)
      if (ch >= 'a' && ch <= 'f') ch = static_cast<char>(ch - 'a' + 'A');
  // As in C, precision 0 with the value 0 prints no digits: "%.0d" of 0 is empty, while "%#.0o"
  // then gets its single 0 below.
  if (sp.precision == 0 && mag == 0) digits.clear();
  if (sp.precision > 0 && digits.size() < static_cast<std::size_t>(sp.precision))
    digits.insert(0, static_cast<std::size_t>(sp.precision) - digits.size(), '0');
  if (sp.alt && sp.conv == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");

  std::string prefix;
  if (isSigned) {
    if (negative) prefix = "-";
    else if (sp.plus) prefix = "+";
    else if (sp.space) prefix = " ";
  }
  // The 0x prefix is added only for a nonzero value: "%#x" of 0 prints "0".
  if (sp.alt && mag != 0 && (sp.conv == 'x' || sp.conv == 'X'))
    prefix = sp.conv == 'x' ? "0x" : "0X";
  const std::string body = prefix + digits;
  // Zero padding is dropped when '-' or a precision is given: "%05.3d" of 7 gives "  007".
  Pad(out, sp, body, prefix.size(), sp.zero && !sp.left && sp.precision < 0, body.size());
}

// Runs std::to_chars into a growing buffer.
std::string ToChars(double v, std::chars_format fmt, int precision) {
  // precision + 400 bytes holds any output: a positive double's integer part has at most 309
  // digits, plus the point and the requested fraction digits.
  std::string buf(static_cast<std::size_t>(precision) + 400, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, precision);
  if (r.ec != std::errc()) throw std::runtime_error("number formatting failed");
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// Splits to_chars' scientific output ("d.ddde+XX") into mantissa and exponent.
void SplitScientific(const std::string& s, std::string& mantissa, int& exponent) {
  // Expects to_chars' scientific form, which has an 'e' and a signed exponent: "1.50e+03" gives
  // mantissa "1.50" and exponent 3.
  const std::size_t e = s.find('e');
  mantissa = s.substr(0, e);
  exponent = 0;
  std::size_t i = e + 1;
  const bool neg = s[i] == '-';
  if (s[i] == '+' || s[i] == '-') ++i;
  for (; i < s.size(); ++i) exponent = exponent * 10 + (s[i] - '0');
  if (neg) exponent = -exponent;
}

// minDigits pads the exponent: 5 with 2 digits gives "e+05", with 3 digits "e+005"; longer
// exponents are never cut.
std::string ExponentText(int exponent, bool upper, int minDigits) {
  std::string t(1, upper ? 'E' : 'e');
  t += exponent < 0 ? '-' : '+';
  std::string d = std::to_string(exponent < 0 ? -exponent : exponent);
  if (d.size() < static_cast<std::size_t>(minDigits))
    d.insert(0, static_cast<std::size_t>(minDigits) - d.size(), '0');
  return t + d;
}

void FormatReal(std::string& out, const Conversion& sp, const FormatArg::Value& v,
                std::string_view format, int exponentDigits) {
  const double* p = std::get_if<double>(&v);
  if (!p) Fail(format, std::string("%") + sp.conv + " needs a real argument");
  const double value = *p;
  // 'F' also sets upper, which affects only the INF and NAN spellings, since fixed output has no
  // letters.
  const bool upper = sp.conv == 'E' || sp.conv == 'G' || sp.conv == 'F';
  // signbit rather than value < 0, so -0.0 prints as "-0.000000".
  const bool negative = std::signbit(value);
  std::string sign;
  if (negative) sign = "-";
  else if (sp.plus) sign = "+";
  else if (sp.space) sign = " ";

  if (!std::isfinite(value)) {
    std::string body = sign + (std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"));
    Pad(out, sp, body, 0, false, body.size());
    return;
  }
  const double mag = std::fabs(value);
  int precision = sp.precision < 0 ? 6 : sp.precision;
  std::string digits;
  // OR with 0x20 maps F, E and G to f, e and g, so each pair shares a branch.
  const char c = static_cast<char>(sp.conv | 0x20);  // lower case
  if (c == 'f') {
    digits = ToChars(mag, std::chars_format::fixed, precision);
    if (sp.alt && precision == 0) digits += '.';
  } else if (c == 'e') {
    std::string mantissa;
    int exponent;
    SplitScientific(ToChars(mag, std::chars_format::scientific, precision), mantissa, exponent);
    if (sp.alt && precision == 0) mantissa += '.';
    digits = mantissa + ExponentText(exponent, upper, exponentDigits);
  } else {  // g
    // %g with precision P (0 counts as 1) rounds to P significant digits. The exponent X of that
    // rounding picks fixed form with P-1-X decimals when -4 <= X < P, else scientific: 123456
    // gives "123456", 1234567 gives "1.23457e+06".
    if (precision == 0) precision = 1;
    std::string mantissa;
    int exponent;
    SplitScientific(ToChars(mag, std::chars_format::scientific, precision - 1), mantissa,
                    exponent);
    // X is taken after the rounding, so 999999.7 with P = 6 rounds to 1.00000e+06 and takes the
    // scientific form.
    bool useFixed = exponent >= -4 && exponent < precision;
    std::string text = useFixed
                           ? ToChars(mag, std::chars_format::fixed, precision - 1 - exponent)
                           : mantissa;
    // Without '#', trailing zeros and then a bare point are removed only when there is a point:
    // 100 first becomes "100.000", then "100". With '#', a point is kept or added.
    if (!sp.alt) {
      if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
      }
    } else if (text.find('.') == std::string::npos) {
      text += '.';
    }
    digits = useFixed ? text : text + ExponentText(exponent, upper, exponentDigits);
  }
  const std::string body = sign + digits;
  // For reals '0' pads after the sign even when a precision is given; only '-' turns it off.
  // Infinity and NaN are never zero-padded.
  Pad(out, sp, body, sign.size(), sp.zero && !sp.left, body.size());
}

void FormatText(std::string& out, const Conversion& sp, const FormatArg::Value& v,
                std::string_view format) {
  std::string_view text;
  // Holds the %c character so that `text` can view it until Pad has run.
  char one[1];
  if (sp.conv == 'c') {
    if (auto c = std::get_if<char>(&v)) one[0] = *c;
    else if (auto i = std::get_if<std::int64_t>(&v)) one[0] = static_cast<char>(*i);
    else if (auto u = std::get_if<std::uint64_t>(&v)) one[0] = static_cast<char>(*u);
    else Fail(format, "%c needs a character argument");
    text = std::string_view(one, 1);
  } else {
    auto s = std::get_if<std::string_view>(&v);
    if (!s) Fail(format, "%s needs a text argument");
    text = *s;
    // A precision cuts %s by display columns, not bytes, and never inside a character.
    if (sp.precision >= 0) text = PrefixByColumns(text, static_cast<std::size_t>(sp.precision));
  }
  // %c always counts as one column; %s is measured with Columns, so two-column characters pad to
  // the right width.
  Pad(out, sp, text, 0, false, sp.conv == 'c' ? 1 : Columns(text));
}

}  // namespace

std::string VFormat(std::string_view format, std::span<const FormatArg> args,
                    int exponentDigits) {
  // Exponent digits below 1 are raised to 1; the value is passed to every real conversion.
  if (exponentDigits < 1) exponentDigits = 1;
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t argIndex = 0;
  // Arguments are taken strictly in order; running out throws, while arguments left over are
  // simply not used.
  auto nextArg = [&]() -> const FormatArg::Value& {
    if (argIndex >= args.size()) Fail(format, "too few arguments");
    return args[argIndex++].value();
  };
  // A '*' width or precision takes the next argument, which must be an int64 or uint64; a char or
  // anything else throws.
  auto intArg = [&]() -> long long {
    const auto& v = nextArg();
    if (auto p = std::get_if<std::int64_t>(&v)) return *p;
    if (auto q = std::get_if<std::uint64_t>(&v)) return static_cast<long long>(*q);
    Fail(format, "'*' needs an integer argument");
  };
  const std::size_t n = format.size();
  for (std::size_t i = 0; i < n;) {
    const char ch = format[i];
    if (ch != '%') {
      // Copies the literal run up to the next '%' in one append.
      const std::size_t next = format.find('%', i);
      const std::size_t end = next == std::string_view::npos ? n : next;
      out.append(format.substr(i, end - i));
      i = end;
      continue;
    }
    ++i;
    // A '%' as the last character throws instead of being copied.
    if (i >= n) Fail(format, "a lone '%' at the end");
    if (format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Conversion sp;
    // Flags may repeat and come in any order; the first other character ends them.
    for (; i < n; ++i) {
      const char f = format[i];
      if (f == '-') sp.left = true;
      else if (f == '+') sp.plus = true;
      else if (f == ' ') sp.space = true;
      else if (f == '#') sp.alt = true;
      else if (f == '0') sp.zero = true;
      else break;
    }
    auto readNumber = [&]() -> int {
      long long v = 0;
      while (i < n && format[i] >= '0' && format[i] <= '9') {
        v = v * 10 + (format[i] - '0');
        // Checked after each digit, so "%99999999999d" throws before the value can overflow an
        // int.
        if (v > INT_MAX) Fail(format, "a width or precision too large");
        ++i;
      }
      return static_cast<int>(v);
    };
    if (i < n && format[i] == '*') {
      ++i;
      long long w = intArg();
      // A negative '*' width means left alignment with its magnitude: -5 sets '-' and width 5.
      if (w < 0) {
        sp.left = true;
        w = -w;
      }
      if (w > INT_MAX) Fail(format, "a width too large");
      sp.width = static_cast<int>(w);
    } else {
      sp.width = readNumber();
    }
    if (i < n && format[i] == '.') {
      ++i;
      if (i < n && format[i] == '*') {
        ++i;
        const long long pr = intArg();
        if (pr > INT_MAX) Fail(format, "a precision too large");
        // A negative '*' precision counts as none given (-1); a '.' with no digits gives precision
        // 0.
        sp.precision = pr < 0 ? -1 : static_cast<int>(pr);
      } else {
        sp.precision = readNumber();
      }
    }
    // Length modifiers.
    if (i < n) {
      // Length modifiers only set lengthBits: l and ll both mean 64 bits, and L is accepted and
      // ignored, so a real argument is always taken as a double.
      const char m = format[i];
      if (m == 'h') {
        ++i;
        sp.lengthBits = 16;
        if (i < n && format[i] == 'h') {
          ++i;
          sp.lengthBits = 8;
        }
      } else if (m == 'l') {
        ++i;
        sp.lengthBits = 64;
        if (i < n && format[i] == 'l') ++i;
      } else if (m == 'z' || m == 'j' || m == 't' || m == 'q') {
        ++i;
        sp.lengthBits = 64;
      } else if (m == 'L') {
        ++i;
      }
    }
    // A format that ends after its flags, width or modifiers, such as "%5", throws.
    if (i >= n) Fail(format, "a conversion is missing");
    sp.conv = format[i++];
    switch (sp.conv) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
        FormatInteger(out, sp, nextArg(), format);
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        FormatReal(out, sp, nextArg(), format, exponentDigits);
        break;
      case 'c': case 's':
        FormatText(out, sp, nextArg(), format);
        break;
      default:
        Fail(format, std::string("unsupported conversion '%") + sp.conv + "'");
    }
  }
  return out;
}

namespace {

bool IsBlank(char c) {
  // The six C whitespace characters, tested directly so that no locale is read.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans a decimal number (sign, digits with an optional point, an optional
// exponent) at the start of `t`; returns its length (0 when there is none).
std::size_t ScanDecimal(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++mantissaDigits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissaDigits;
  }
  // The mantissa needs at least one digit, so ".", "+" and "e5" scan as no number.
  if (mantissaDigits == 0) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    // An 'e' with no digits after it stays outside the number: "1e" and "2e+" scan as "1" and "2".
    if (j < t.size() && IsDigit(t[j])) {
      while (j < t.size() && IsDigit(t[j])) ++j;
      i = j;
    }
  }
  return i;
}

// True when an out-of-range decimal number (as scanned) is too large rather
// than too small.
bool IsOverflow(std::string_view num) {
  std::size_t i = 0;
  if (num[i] == '+' || num[i] == '-') ++i;
  long long pos = 0;  // decimal exponent of the first significant digit, +1
  bool seen = false, afterPoint = false;
  long long intDigits = 0, leadingFractionZeros = 0;
  for (; i < num.size() && num[i] != 'e' && num[i] != 'E'; ++i) {
    if (num[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (!seen && num[i] != '0') seen = true;
    if (!afterPoint) {
      if (seen) ++intDigits;
    } else if (!seen) {
      ++leadingFractionZeros;
    }
  }
  // pos is the power of ten just above the first nonzero digit: "123.4" gives 3 and "0.004" gives
  // -2, the number lying in [10^(pos-1), 10^pos).
  pos = intDigits > 0 ? intDigits : -leadingFractionZeros;
  long long exponent = 0;
  if (i < num.size()) {
    ++i;
    const bool neg = num[i] == '-';
    if (num[i] == '+' || num[i] == '-') ++i;
    for (; i < num.size(); ++i) {
      // Accumulation stops once the exponent reaches 100000000, so a very long exponent cannot
      // overflow the long long.
      if (exponent < 100000000) exponent = exponent * 10 + (num[i] - '0');
    }
    if (neg) exponent = -exponent;
  }
  // "1e400" gives 1 + 400 > 0 and counts as overflow; "1e-400" gives 1 - 400 <= 0 and counts as
  // too small.
  return pos + exponent > 0;
}

// Converts a scanned decimal number; `overflow` tells an out-of-range one.
double ConvertDecimal(std::string_view num, bool& outOfRange, bool& overflow) {
  outOfRange = overflow = false;
  const bool negative = num.front() == '-';
  std::string_view digits = num;
  // from_chars refuses a leading '+', so either sign is stripped and a '-' is applied to the
  // result afterwards; "-0" gives -0.0.
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  double value = 0.0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                           std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    outOfRange = true;
    overflow = IsOverflow(num);
    // An out-of-range value becomes HUGE_VAL when too large and 0 when too small, then takes the
    // sign: "-1e-400" gives -0.0.
    value = overflow ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty()) return std::nullopt;
  const std::size_t len = ScanDecimal(t);
  // The whole trimmed text must be one number, so "1.5x" and "1e" are refused.
  if (len == 0 || len != t.size()) return std::nullopt;
  bool outOfRange, overflow;
  const double v = ConvertDecimal(t, outOfRange, overflow);
  // Overflow is refused but an underflow is kept, so "1e-400" parses as 0.
  if (overflow) return std::nullopt;
  return v;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.empty()) return std::nullopt;
  // from_chars accepts '-' but not '+', so a '+' is removed here and must be followed by a digit:
  // "+" and "+-5" are refused.
  if (t.front() == '+') {
    t.remove_prefix(1);
    if (t.empty() || !IsDigit(t.front())) return std::nullopt;
  }
  std::int64_t value = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), value, 10);
  // Out-of-range values and text left after the digits give nullopt, e.g. "9223372036854775808" or
  // "12 3".
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return value;
}

// Leading blanks count in consumed: "  2.5kg" gives 2.5 with consumed 5. With no number it returns
// 0 and sets consumed to 0. Unlike ParseDouble, an overflow is returned as ±HUGE_VAL.
double ParseLeadingDouble(std::string_view text, std::size_t* consumed) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  const std::size_t len = ScanDecimal(text.substr(start));
  if (len == 0) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  if (consumed) *consumed = start + len;
  bool outOfRange, overflow;
  return ConvertDecimal(text.substr(start, len), outOfRange, overflow);
}

std::int64_t ParseLeadingInteger(std::string_view text, std::size_t* consumed) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsStart = i;
  std::uint64_t mag = 0;
  bool overflow = false;
  // The limit is one larger for a negative number, so the magnitude of -9223372036854775808 fits
  // in mag before it is negated.
  const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const unsigned d = static_cast<unsigned>(text[i] - '0');
    // mag > (limit - d) / 10 holds exactly when mag * 10 + d would pass the limit; after an
    // overflow the digits are still consumed, so consumed covers the whole run.
    if (!overflow && (mag > (limit - d) / 10)) overflow = true;
    if (!overflow) mag = mag * 10 + d;
  }
  // A sign with no digits after it consumes nothing: "-x" gives 0 with consumed 0.
  if (i == digitsStart) {
    if (consumed) *consumed = 0;
    return 0;
  }
  if (consumed) *consumed = i;
  // Overflow saturates: twenty 9s give INT64_MAX, and the same digits with a '-' give INT64_MIN.
  if (overflow) return negative ? INT64_MIN : INT64_MAX;
  // A magnitude of 2^63 is possible only for a negative input and is returned as INT64_MIN
  // directly, because negating it as an int64 would overflow.
  if (negative) return mag == std::uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(mag);
  return static_cast<std::int64_t>(mag);
}

}  // namespace platform
