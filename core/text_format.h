// Numbers and labels as the program shows and writes them: fixed decimals
// in a field, the short scientific form when a number does not fit, printf
// formats for charts, repeated text, padded labels and durations.
//
// Numbers go through platform::Format, so the scientific form always has a
// three-digit exponent (1.2e+008), also in the solver's control files.
// Widths count code page 932 bytes: a double-byte character takes two
// columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The value with `decimals` decimals (0 to 9) in a field of `width`
// characters (-1: no width). With `scientificWhenTooWide` set, a text longer
// than the width (every text for width -1) is replaced by the "%.1e" form.
// A text that does not fit is never cut.
std::string FormatNumber(std::int32_t width, std::int32_t decimals, double value,
                         bool scientificWhenTooWide);
// The value with n decimals and no field width.
std::string FormatDecimals(double value, std::int32_t n);
// "%<width>.<decimals>f<suffix>", or "%.<decimals>f<suffix>" for width -1.
std::string MakeFloatFormat(std::int32_t width, std::int32_t decimals, std::string_view suffix);
// The text repeated `count` times (empty for count <= 0).
std::string RepeatString(std::int32_t count, std::string_view text);
// The label padded with blanks to `width` columns (on the right when
// left-aligned, else on the left), then the suffix; width -1 gives label +
// suffix. A longer label stays whole.
std::string FormatPaddedLabel(std::string_view label, std::int32_t width, std::string_view suffix,
                              bool leftAligned);
// A duration in seconds. Style 0: "1h 02m 05s"; styles 2 and 3: days, hours
// and minutes "1d+01:01"; any other style: "1:02:05". `decimals` applies to
// the last field, which is rounded before the split.
std::string FormatElapsedTime(double seconds, std::int32_t style, std::int32_t decimals);
