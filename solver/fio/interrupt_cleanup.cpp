#include "solver/fio/interrupt_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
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

// The signals that end a run with the cleanup.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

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

const char* InterruptLine(int signal) {
  switch (signal) {
    case SIGINT:
      return "\n ERROR; the run was interrupted (SIGINT)\n";
    case SIGHUP:
      return "\n ERROR; the run was interrupted (SIGHUP)\n";
    default:
      return "\n ERROR; the run was interrupted (SIGTERM)\n";
  }
}

// Ends the process by `signal`, here and now (other interrupts stay
// blocked). Process 1 of a PID namespace takes no signal whose action is
// the default: it ends with the status that a shell gives a process killed
// by the signal.
[[noreturn]] void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void OnInterrupt(int signal) {
  // The cleanup runs on the main thread only: it creates the temporary
  // files with these signals blocked, so that none is created after the
  // sweep. A signal that another thread takes is passed on to it, and
  // waits there while it is blocked.
  const pid_t process = ::getpid();
  if (static_cast<pid_t>(::syscall(SYS_gettid)) != process) {
    const int saved = errno;
    ::syscall(SYS_tgkill, process, process, signal);
    errno = saved;
    return;
  }
  // One cleanup: an interrupt that finds it under way waits for its end.
  if (g_interrupted.exchange(true)) {
    for (;;) ::pause();
  }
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
  WriteText(InterruptLine(signal));
  EndBySignal(signal);
}

// Blocks the interrupts on this thread while it lives.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kInterrupts) sigaddset(&set, signal);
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
  for (int signal : kInterrupts) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  // A signal that whoever started tidemill ignores (a run in the
  // background of a shell ignores SIGINT, nohup ignores SIGHUP) stays
  // ignored.
  for (int signal : kInterrupts) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace fio
