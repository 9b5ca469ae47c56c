#include "solver/fio/interrupt_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace fio {

namespace {

enum SlotState : int { kFree = 0, kCreating, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};

constexpr int kSlots = 32;
Slot g_slots[kSlots];
std::atomic<pid_t> g_child{0};
std::atomic<bool> g_interrupted{false};

void WriteText(const char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, text, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

void OnInterrupt(int signal) {
  // A second signal on another thread waits for the first one's end.
  if (g_interrupted.exchange(true)) {
    for (;;) ::pause();
  }
  const int saved = errno;
  const pid_t child = g_child.load();
  if (child > 0) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (Slot& slot : g_slots) {
    // A file being created on another thread (whose signals are blocked
    // meanwhile) is held or given up within moments.
    for (int wait = 0; wait < 2000 && slot.state.load() == kCreating; ++wait) {
      const timespec pause{0, 1000000};
      ::nanosleep(&pause, nullptr);
    }
    if (slot.state.load() == kHeld) ::unlink(slot.path);
  }
  WriteText(signal == SIGINT ? "\n ERROR; the run was interrupted (SIGINT)\n"
                             : "\n ERROR; the run was interrupted (SIGTERM)\n");
  errno = saved;
  // Ends with the signal's status once the handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Blocks SIGINT and SIGTERM on this thread while it lives.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
  }
  ~InterruptsBlocked() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t m_old;
};

}  // namespace

int CreateHeldTemporary(const std::filesystem::path& path, int flags, int& slot) {
  slot = -1;
  const std::string& text = path.native();
  InterruptsBlocked blocked;
  if (text.size() < PATH_MAX) {
    for (int k = 0; k < kSlots && slot < 0; ++k) {
      int expected = kFree;
      if (g_slots[k].state.compare_exchange_strong(expected, kCreating)) slot = k;
    }
  }
  if (slot >= 0) std::memcpy(g_slots[slot].path, text.c_str(), text.size() + 1);
  const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
  if (slot >= 0) {
    const int saved = errno;
    g_slots[slot].state.store(fd >= 0 ? kHeld : kFree);
    if (fd < 0) slot = -1;
    errno = saved;
  }
  return fd;
}

void ReleaseTemporary(int& slot) {
  if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(kFree);
  slot = -1;
}

void HoldChildProcess(pid_t pid) { g_child.store(pid); }

void CleanUpOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  // A signal that whoever started tidemill ignores (a run in the
  // background of a shell ignores SIGINT) stays ignored.
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace fio
