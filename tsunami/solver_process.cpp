/*
 * Finds the tidemill executable and runs a child process through posix_spawn, with its standard
 * output and error joined into one non-blocking pipe that Drain and ReadLines poll into whole
 * lines without ever waiting. Start must come first: it sets m_pid and m_out, which HasEnded,
 * Pause, Resume and Kill then use. The child gets a process group of its own, so signals sent to
 * -m_pid reach it and whatever it starts. HasEnded and Kill both reap the child and set m_ended
 * and m_exitCode, after which ReadLines also returns a last line that had no line end.
 */
#include "tsunami/solver_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace fs = std::filesystem;

// The program folder is tried first, then the build-tree path two levels up. The first regular
// file with execute permission wins and is returned through weakly_canonical, which resolves the
// ".." parts; a filesystem error counts as not found.
fs::path FindInstalledTidemill(const fs::path& programFolder) {
  if (programFolder.empty()) return {};
  const fs::path candidates[] = {programFolder / "tidemill",
                                 programFolder / ".." / ".." / "solver" / "tidemill"};
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec) && ::access(c.c_str(), X_OK) == 0)
      return fs::weakly_canonical(c, ec);
  }
  return {};
}

// Kill comes first so the child is reaped rather than left behind; the read end is closed after
// it.
CSolverProcess::~CSolverProcess() {
  if (IsRunning()) Kill();
  if (m_out >= 0) ::close(m_out);
}

bool CSolverProcess::Start(const fs::path& program, const std::vector<std::string>& arguments,
                           const fs::path& workingFolder, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // m_pid stays positive after the child ended, so an object starts at most one child.
  if (m_pid > 0) return fail("already started");
  if (!program.is_absolute()) return fail("not an absolute path: " + program.string());
  std::error_code ec;
  if (!fs::is_directory(workingFolder, ec)) return fail("no folder: " + workingFolder.string());
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of any other program this process runs; the child gets the
  // write end only through the dup2 actions, whose copies do not keep the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The empty mask stops the child from inheriting signals blocked here, and SIGPIPE goes back to
  // its default action even if this process ignores it.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A process group of its own, so that Stop reaches whatever it starts.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                      POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> args;
  args.push_back(program.string());
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into args, so args must outlive the posix_spawn call.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  // The write end was closed above in both cases: while this process held it, read could never
  // report end of file after the child exits.
  if (rc != 0) {
    ::close(fds[0]);
    return fail(std::strerror(rc));
  }
  m_pid = pid;
  m_out = fds[0];
  // Room for a burst of console lines between two reads, so that a solver
  // writing fast does not wait for the window.
  ::fcntl(m_out, F_SETPIPE_SZ, 1 << 20);
  ::fcntl(m_out, F_SETFL, ::fcntl(m_out, F_GETFL) | O_NONBLOCK);
  m_ended = false;
  return true;
}

// Reads until the pipe is empty (EAGAIN) or every writer, the child's descendants included, has
// closed it (0). It then cuts m_pending into lines in m_lines and keeps any unterminated tail for
// the next call.
void CSolverProcess::Drain() {
  if (m_out < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(m_out, buffer, sizeof buffer);
    if (n > 0) {
      m_pending.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {  // all writers closed
      ::close(m_out);
      m_out = -1;
    }
    break;
  }
  std::size_t start = 0;
  // Example: "a\r\nb\rc" yields "a" at the CR, skips the LF that directly follows it, yields "b"
  // at the second CR and keeps "c" pending.
  for (std::size_t k = 0; k < m_pending.size(); ++k) {
    const char c = m_pending[k];
    if (c != '\n' && c != '\r') continue;
    // CR LF, a lone CR (progress lines) and LF each end one line.
    const bool lfAfterCr = c == '\n' && k == start && m_lastWasCr;
    if (!lfAfterCr) m_lines.push_back(m_pending.substr(start, k - start));
    m_lastWasCr = c == '\r';
    start = k + 1;
  }
  // m_lastWasCr carries over to the next call, so a CR ending one read and an LF starting the next
  // still make one line end; it is cleared when text follows the CR.
  if (start < m_pending.size()) m_lastWasCr = false;
  m_pending.erase(0, start);
}

std::vector<std::string> CSolverProcess::ReadLines() {
  Drain();
  // Only once the child has ended and the pipe is at end of file is the pending tail final; before
  // that, more of it may still arrive.
  if (m_ended && m_out < 0 && !m_pending.empty()) {
    m_lines.push_back(m_pending);
    m_pending.clear();
  }
  std::vector<std::string> out;
  out.swap(m_lines);
  return out;
}

// Polls with WNOHANG. A waitpid error other than EINTR also counts as ended and leaves m_exitCode
// at -1. Example: death by SIGTERM (15) gives 143.
bool CSolverProcess::HasEnded() {
  if (m_pid <= 0) return true;
  if (m_ended) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(m_pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  m_ended = true;
  if (r == m_pid) {
    if (WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) m_exitCode = 128 + WTERMSIG(status);
  }
  return true;
}

// m_paused keeps SIGSTOP from being sent twice; the result is also true when the group was already
// paused.
bool CSolverProcess::Pause() {
  if (!IsRunning()) return false;
  if (!m_paused) {
    ::kill(-m_pid, SIGSTOP);
    m_paused = true;
  }
  return true;
}

bool CSolverProcess::Resume() {
  if (!IsRunning()) return false;
  if (m_paused) {
    ::kill(-m_pid, SIGCONT);
    m_paused = false;
  }
  return true;
}

// SIGKILL ends stopped processes too, so no SIGCONT is needed first. The blocking wait then reaps
// the child; if waitpid fails, death by SIGKILL (137) is assumed.
void CSolverProcess::Kill() {
  if (m_pid <= 0 || m_ended) return;
  ::kill(-m_pid, SIGKILL);
  ::kill(m_pid, SIGKILL);
  m_paused = false;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(m_pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  m_ended = true;
  m_exitCode = (r == m_pid && WIFSIGNALED(status)) ? 128 + WTERMSIG(status)
               : (r == m_pid && WIFEXITED(status)) ? WEXITSTATUS(status)
                                                     : 128 + SIGKILL;
}
