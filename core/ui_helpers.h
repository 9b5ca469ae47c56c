// The message pump of long operations and the number of a window's text.
#pragma once

#include <cfloat>
#include <climits>
#include <string_view>

// Handles the user-interface events that are waiting and returns at once
// (platform::PumpPendingMessages). Long operations call it once per step so
// that repaints and the Stop, Pause and Restart commands get through.
void PumpWaitingMessages();

// A window's text as a number, as the C library's strtod reads it in the C
// locale: leading white space skipped, the longest decimal prefix taken,
// the rest ignored; 0 when there is no number.
double ParseWindowDouble(std::string_view text);

// What a window's text that holds one number takes: one number (blanks
// around it and an exponent allowed; an integer when `integer`) within
// [minimum, maximum]; an empty text when `emptyAllowed`. `decimals`: the
// bounds as a warning shows them.
struct NumberRule {
  double minimum = -DBL_MAX;
  double maximum = DBL_MAX;
  int decimals = 0;
  bool integer = false;
  bool emptyAllowed = true;
};
// 0 taken, 1 not a number (not one finite number, blanks alone, an empty
// text the rule does not take), 2 out of range.
int CheckNumberText(const NumberRule& rule, std::string_view text);
// A field or cell whose value is stored as a whole number takes only a
// whole number that an int holds ("1e3", "1.0" and ".5" are refused, so
// that no text is stored as another number than the one it shows); an
// empty text too.
inline constexpr NumberRule kWholeNumberRule{INT_MIN, INT_MAX, 0, true, true};
