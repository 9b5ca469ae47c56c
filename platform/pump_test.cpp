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
  const auto start = std::chrono::steady_clock::now();
  WaitForMessages(20);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 15);  // it waits rather than spins
  const auto start2 = std::chrono::steady_clock::now();
  WaitForMessages(60000);  // capped
  EXPECT_LT(std::chrono::steady_clock::now() - start2, std::chrono::seconds(2));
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
