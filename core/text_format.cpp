#include "core/text_format.h"

#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "platform/cp932.h"
#include "platform/number_format.h"

namespace {

// Whole part of a non-negative count of hours, days or minutes; values far
// beyond any real duration are held at the int32 limits.
std::int32_t WholePart(double v) {
  const double t = std::trunc(v);
  if (!(t > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (!(t < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(t);
}

// Columns a label takes: its code page 932 bytes, or its characters when it
// holds something that code page 932 cannot write.
std::size_t Columns(std::string_view text) {
  try {
    return platform::cp932::ByteLength(text);
  } catch (const platform::cp932::EncodingError&) {
    std::size_t n = 0;
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
}

}  // namespace

std::string FormatNumber(std::int32_t width, std::int32_t decimals, double value,
                         bool scientificWhenTooWide) {
  // The width and decimals are joined as "W.D" by printing W + D / 10.
  const double widthDotDecimals = (width == -1 ? 1.0 : static_cast<double>(width)) + decimals / 10.0;
  const std::string format = "%" + platform::Format("%.1f", widthDotDecimals) + "f";
  std::string text = platform::Format(format, value);
  if (scientificWhenTooWide && static_cast<std::int64_t>(width) < static_cast<std::int64_t>(text.size()))
    text = platform::Format("%.1e", value);
  return text;
}

std::string FormatDecimals(double value, std::int32_t n) {
  // A negative count of decimals has no printf form; it prints as none.
  const std::string format = "%." + platform::Format("%df", n < 0 ? 0 : n);
  return platform::Format(format, value);
}

std::string MakeFloatFormat(std::int32_t width, std::int32_t decimals, std::string_view suffix) {
  std::string format = "%";
  if (width != -1) format += platform::Format("%d", width);
  format += platform::Format(".%df", decimals);
  format += suffix;
  return format;
}

std::string RepeatString(std::int32_t count, std::string_view text) {
  std::string result;
  for (std::int32_t i = 0; i < count; ++i) result += text;
  return result;
}

std::string FormatPaddedLabel(std::string_view label, std::int32_t width, std::string_view suffix,
                              bool leftAligned) {
  std::string result(label);
  if (width != -1) {
    // As printf's "%<w>s" with w negated for left alignment: a negative
    // field width pads on the right.
    std::int64_t w = leftAligned ? -static_cast<std::int64_t>(width) : width;
    const bool padRight = w < 0;
    const std::size_t field = static_cast<std::size_t>(w < 0 ? -w : w);
    const std::size_t columns = Columns(label);
    if (columns < field) {
      const std::string pad(field - columns, ' ');
      result = padRight ? result + pad : pad + result;
    }
  }
  result += suffix;
  return result;
}

std::string FormatElapsedTime(double seconds, std::int32_t style, std::int32_t decimals) {
  if (style == 2 || style == 3) {
    double m = RoundToDecimals(seconds / 60.0, decimals);
    const std::int32_t d = WholePart(m / 1440.0);
    m -= d * 1440.0;
    const std::int32_t h = WholePart(m / 60.0);
    m -= h * 60.0;
    std::string text = platform::Format("%d%s%02d%s", d, "d+", h, ":");
    if (m < 10.0) text += "0";
    return text + FormatNumber(-1, decimals, m, false);
  }
  const bool named = style == 0;
  double s = RoundToDecimals(seconds, decimals);
  const std::int32_t h = WholePart(s / 3600.0);
  s -= h * 3600.0;
  const std::int32_t n = WholePart(s / 60.0);
  s -= n * 60.0;
  std::string text = platform::Format("%d%s%02d%s", h, named ? "h " : ":", n, named ? "m " : ":");
  if (s < 10.0) text += "0";
  text += FormatNumber(-1, decimals, s, false);
  if (named) text += "s";
  return text;
}
