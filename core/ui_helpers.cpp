/*
 * Thin wrappers over the platform pump and number parsers, plus the check of a window's number
 * text against a NumberRule.
 */
#include "core/ui_helpers.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/number_format.h"
#include "platform/pump.h"

void PumpWaitingMessages() { platform::PumpPendingMessages(); }

double ParseWindowDouble(std::string_view text) { return platform::ParseLeadingDouble(text); }

int CheckNumberText(const NumberRule& rule, std::string_view text) {
  if (text.empty()) return rule.emptyAllowed ? 0 : 1;
  double v = 0.0;
  if (rule.integer) {
    const std::optional<std::int64_t> n = platform::ParseInteger(text);
    if (!n) return 1;
    v = static_cast<double>(*n);
  } else {
    const std::optional<double> d = platform::ParseDouble(text);
    if (!d || !std::isfinite(*d)) return 1;
    v = *d;
  }
  // Parsed numbers within the bounds are taken, the bounds themselves included.
  return (v < rule.minimum || v > rule.maximum) ? 2 : 0;
}
