// The message pump of long operations and the number of a window's text.
#pragma once

#include <string_view>

// Handles the user-interface events that are waiting and returns at once
// (platform::PumpPendingMessages). Long operations call it once per step so
// that repaints and the Stop, Pause and Restart commands get through.
void PumpWaitingMessages();

// A window's text as a number, as the C library's strtod reads it in the C
// locale: leading white space skipped, the longest decimal prefix taken,
// the rest ignored; 0 when there is no number.
double ParseWindowDouble(std::string_view text);
