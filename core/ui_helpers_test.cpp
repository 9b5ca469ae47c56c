/*
 * Tests the strtod-style reading of a window's text and that PumpWaitingMessages reaches the
 * installed pump.
 */
#include "core/ui_helpers.h"

#include <gtest/gtest.h>

#include "platform/pump.h"

namespace {

TEST(ParseWindowDouble, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {" 12.5", 12.5}, {"1e3", 1000}, {"1,000", 1}, {"", 0}, {"abc", 0}, {"-.25", -0.25},
      {"3.5 m", 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, ParseWindowDouble(c.text));
  }
}

// Counts pump calls in place of a real pump; the test restores the previous pump afterwards so
// later tests see it again.
class CountingPump : public platform::MessagePump {
 public:
  void PumpPending() override { ++calls; }
  int calls = 0;
};

TEST(PumpWaitingMessages, RunsTheInstalledPumpOnce) {
  PumpWaitingMessages();  // no pump installed: nothing happens
  CountingPump pump;
  platform::MessagePump* previous = platform::SetMessagePump(&pump);
  PumpWaitingMessages();
  platform::SetMessagePump(previous);
  EXPECT_EQ(1, pump.calls);
}

}  // namespace
