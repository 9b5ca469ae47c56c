// The installable message pump with its re-entry guard.
#include "platform/pump.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<MessagePump*> g_pump{nullptr};
// The re-entry guard is per thread: a pump runs on the user-interface thread,
// and a call from another thread must not block that thread's pumping.
thread_local bool g_running = false;

// A wait that cannot pump (no pump, or one already running) still sleeps a
// little, so a caller that waits in a loop does not spin.
constexpr int kMaxIdleWaitMs = 100;

void IdleWait(int timeoutMs) {
  std::this_thread::sleep_for(std::chrono::milliseconds(IdleWaitMs(timeoutMs, kMaxIdleWaitMs)));
}

class RunningGuard {
 public:
  RunningGuard() : m_entered(!g_running) { g_running = true; }
  ~RunningGuard() {
    if (m_entered) g_running = false;
  }
  bool entered() const { return m_entered; }

 private:
  bool m_entered;
};

}  // namespace

int IdleWaitMs(int timeoutMs, int longestMs) { return std::clamp(timeoutMs, 1, std::max(1, longestMs)); }

MessagePump* SetMessagePump(MessagePump* pump) { return g_pump.exchange(pump); }

MessagePump* GetMessagePump() { return g_pump.load(); }

void PumpPendingMessages() {
  MessagePump* pump = g_pump.load();
  if (!pump) return;
  RunningGuard guard;
  if (!guard.entered()) return;
  pump->PumpPending();
}

void WaitForMessages(int timeoutMs) {
  MessagePump* pump = g_pump.load();
  if (!pump) {
    IdleWait(timeoutMs);
    return;
  }
  RunningGuard guard;
  if (!guard.entered()) {
    IdleWait(timeoutMs);
    return;
  }
  pump->WaitAndPump(timeoutMs);
}

}  // namespace platform
