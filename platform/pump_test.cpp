#include "platform/pump.h"

#include <gtest/gtest.h>

#include <chrono>

namespace platform {
namespace {

class CountingPump : public MessagePump {
 public:
  void PumpPending() override {
    ++pumps;
    // An event handler that pumps again is refused.
    PumpPendingMessages();
    WaitForMessages(1);
  }
  void WaitAndPump(int timeoutMs) override {
    lastTimeout = timeoutMs;
    ++waits;
    PumpPendingMessages();
  }
  int pumps = 0;
  int waits = 0;
  int lastTimeout = -1;
};

class ThrowingPump : public MessagePump {
 public:
  void PumpPending() override { throw std::runtime_error("boom"); }
};

TEST(Pump, NothingInstalled) {
  ASSERT_EQ(GetMessagePump(), nullptr);
  PumpPendingMessages();  // nothing happens
  WaitForMessages(1);     // sleeps, nothing else
}

// A wait that no event can end sleeps for its timeout, never less than a
// millisecond (a caller waiting in a loop does not spin) and never longer
// than the cap (a long timeout does not freeze the caller).
TEST(Pump, IdleWaitsAreBoundedOnBothSides) {
  const struct {
    int timeout, longest, slept;
  } cases[] = {{20, 100, 20}, {60000, 100, 100}, {0, 100, 1}, {-5, 100, 1}, {100, 100, 100},
               {5000, 15, 15}, {7, 15, 7}, {3, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(IdleWaitMs(c.timeout, c.longest), c.slept) << c.timeout << " " << c.longest;
}

TEST(Pump, InstalledPumpRunsWithReentryGuard) {
  CountingPump pump;
  EXPECT_EQ(SetMessagePump(&pump), nullptr);
  EXPECT_EQ(GetMessagePump(), &pump);
  PumpPendingMessages();
  EXPECT_EQ(pump.pumps, 1);
  EXPECT_EQ(pump.waits, 0);
  WaitForMessages(7);
  EXPECT_EQ(pump.waits, 1);
  EXPECT_EQ(pump.lastTimeout, 7);
  EXPECT_EQ(pump.pumps, 1);  // the nested call inside WaitAndPump was refused
  PumpPendingMessages();
  EXPECT_EQ(pump.pumps, 2);
  EXPECT_EQ(SetMessagePump(nullptr), &pump);
}

TEST(Pump, GuardIsReleasedAfterAnException) {
  ThrowingPump thrower;
  SetMessagePump(&thrower);
  EXPECT_THROW(PumpPendingMessages(), std::runtime_error);
  CountingPump pump;
  SetMessagePump(&pump);
  PumpPendingMessages();
  EXPECT_EQ(pump.pumps, 1);
  SetMessagePump(nullptr);
}

TEST(Pump, DefaultWaitAndPumpPumpsOnce) {
  struct Simple : MessagePump {
    void PumpPending() override { ++n; }
    int n = 0;
  } simple;
  SetMessagePump(&simple);
  WaitForMessages(5);
  EXPECT_EQ(simple.n, 1);
  SetMessagePump(nullptr);
}

}  // namespace
}  // namespace platform
