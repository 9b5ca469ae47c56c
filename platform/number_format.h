// Locale-free number formatting and parsing.
//
// Format() takes a printf-style format and its arguments and gives the same
// text as the C library's printf in the C locale, whatever the process
// locale, with one difference that the file formats need: the exponent of
// %e/%E/%g/%G has at least three digits (1.2e+007), as the data files hold
// it. FormatC() gives the C library's two-digit form.
//
// Supported conversions: %d %i %u %ld %lld %lu %zu %x %X %o %c %s %f %F %e
// %E %g %G %%, with the flags - + space 0 #, a width and a precision (both
// may be given as *). A mismatch between a conversion and its argument
// (a real for %d, an integer for %f, a number for %s), too few arguments or
// an unknown conversion throws std::invalid_argument.
//
// Details:
// - Reals are rounded exactly (ties on the binary value go to even, as
//   glibc does: %.2f of 0.125 is 0.12); inf and nan are written "inf",
//   "-inf", "nan" ("INF", "NAN" for %F %E %G) and padded with spaces even
//   with the 0 flag; negative zero keeps its sign. "%#g" keeps its zeros
//   also when rounding carries into a new digit ("1.00000e+06" for
//   999999.5, where glibc writes "1.e+06").
// - Integers are printed with their full value whatever the length
//   modifier, except that hh and h truncate as in C, and a negative value
//   under %u %x %X %o is taken modulo 2^32 without a modifier (as an int)
//   and modulo 2^64 with l, ll, z, j or t.
// - %s and %c count their width and precision in code page 932 bytes, the
//   width that the text takes in the code page 932 data files: ASCII
//   and half-width katakana take one column, every other character two (a
//   character that code page 932 cannot hold also counts two). A precision
//   never splits a character.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform {

// One argument of Format(): an integer, a real, a character or a text.
class FormatArg {
 public:
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T>)
      m_value = static_cast<std::int64_t>(v);
    else
      m_value = static_cast<std::uint64_t>(v);
  }
  FormatArg(bool v) : m_value(static_cast<std::int64_t>(v)) {}
  FormatArg(char v) : m_value(v) {}
  FormatArg(double v) : m_value(v) {}
  FormatArg(float v) : m_value(static_cast<double>(v)) {}
  // A null pointer prints "(null)", as glibc does.
  FormatArg(const char* v) : m_value(v ? std::string_view(v) : std::string_view("(null)")) {}
  FormatArg(std::string_view v) : m_value(v) {}
  FormatArg(const std::string& v) : m_value(std::string_view(v)) {}

  using Value = std::variant<std::int64_t, std::uint64_t, double, char, std::string_view>;
  const Value& value() const { return m_value; }

 private:
  Value m_value;
};

// Formats with a minimum of `exponentDigits` exponent digits (3 for Format,
// 2 for FormatC). Extra arguments are ignored, as printf does.
std::string VFormat(std::string_view format, std::span<const FormatArg> args,
                    int exponentDigits);

// printf in the C locale with three-digit exponents.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return VFormat(format, std::span<const FormatArg>(list, sizeof...(Args)), 3);
}

// printf in the C locale with the C library's two-digit exponents.
template <typename... Args>
std::string FormatC(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return VFormat(format, std::span<const FormatArg>(list, sizeof...(Args)), 2);
}

// Parses the whole text (blanks around it allowed) as a decimal real
// (optional sign, digits with an optional point, optional exponent; no inf,
// nan or hexadecimal forms); nothing when the text is not exactly one
// number, or when it is too large for a double (a value too small gives
// zero, with its sign).
std::optional<double> ParseDouble(std::string_view text);
// Parses the whole text (blanks around it allowed) as a decimal integer.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// The C library's strtod in the C locale: skips leading white space,
// converts the longest prefix that is a decimal number (optional sign,
// digits with an optional point, optional exponent) and ignores the rest;
// 0.0 when there is no such prefix. `consumed`, if given, receives the
// number of characters used (0 when nothing was converted). Out of range:
// +-HUGE_VAL when too large, +-0.0 when too small, as strtod. Unlike strtod
// it reads no inf, nan or hexadecimal forms ("0x10" gives 0, consuming 1).
double ParseLeadingDouble(std::string_view text, std::size_t* consumed = nullptr);
// The same for strtol with base 10 (INT64_MAX or INT64_MIN when the digits
// overflow; `consumed` then still covers all the digits).
std::int64_t ParseLeadingInteger(std::string_view text, std::size_t* consumed = nullptr);

}  // namespace platform
