// Child processes started with posix_spawn and an argument vector.
#include "platform/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {
namespace {

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&m_fa); }
  ~FileActions() { posix_spawn_file_actions_destroy(&m_fa); }
  posix_spawn_file_actions_t* get() { return &m_fa; }

 private:
  posix_spawn_file_actions_t m_fa;
};

class Attributes {
 public:
  Attributes() { posix_spawnattr_init(&m_at); }
  ~Attributes() { posix_spawnattr_destroy(&m_at); }
  posix_spawnattr_t* get() { return &m_at; }

 private:
  posix_spawnattr_t m_at;
};

std::string ErrorText(const std::string& what, int err) {
  return what + ": " + std::strerror(err);
}

// Makes a relative path absolute against the caller's working directory,
// so that it means the same after the child's change of directory.
std::filesystem::path Absolute(const std::filesystem::path& p) {
  if (p.is_absolute()) return p;
  std::error_code ec;
  auto a = std::filesystem::absolute(p, ec);
  return ec ? p : a;
}

// Spawns the child; returns its pid, or -1 with `error` set.
pid_t Spawn(const ProcessLaunch& process, bool newSession, std::string& error) {
  if (process.program.empty()) {
    error = "no program given";
    return -1;
  }
  const bool searchPath = process.program.native().find('/') == std::string::npos;
  const std::string program = searchPath ? process.program.string() : Absolute(process.program).string();

  std::vector<std::string> args;
  args.reserve(process.arguments.size() + 1);
  args.push_back(process.program.string());
  for (const auto& a : process.arguments) args.push_back(a);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Clear messages for the usual mistakes (posix_spawn itself would only
  // say "No such file or directory").
  if (process.workingDirectory) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*process.workingDirectory, ec)) {
      error = "cannot start " + program + ": the working directory " +
              process.workingDirectory->string() + " does not exist";
      return -1;
    }
  }
  if (process.standardInput && ::access(process.standardInput->c_str(), R_OK) != 0) {
    error = ErrorText("cannot start " + program + ": cannot read the standard input " +
                          process.standardInput->string(), errno);
    return -1;
  }

  FileActions actions;
  std::string input;
  if (process.standardInput) {
    input = Absolute(*process.standardInput).string();
    if (int rc = posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, input.c_str(),
                                                  O_RDONLY, 0)) {
      error = ErrorText("cannot redirect the standard input", rc);
      return -1;
    }
  }
  std::string cwd;
  if (process.workingDirectory) {
    cwd = Absolute(*process.workingDirectory).string();
    if (int rc = posix_spawn_file_actions_addchdir_np(actions.get(), cwd.c_str())) {
      error = ErrorText("cannot set the working directory", rc);
      return -1;
    }
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Descriptors that the caller left inheritable stay with the caller.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
#endif

  Attributes attr;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // a GUI may ignore it; the child must not inherit that
  posix_spawnattr_setsigmask(attr.get(), &none);
  posix_spawnattr_setsigdefault(attr.get(), &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (newSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(attr.get(), flags);

  pid_t pid = -1;
  const int rc = searchPath
                     ? posix_spawnp(&pid, program.c_str(), actions.get(), attr.get(), argv.data(), environ)
                     : posix_spawn(&pid, program.c_str(), actions.get(), attr.get(), argv.data(), environ);
  if (rc != 0) {
    std::string what = "cannot start " + program;
    if (process.workingDirectory) what += " in " + cwd;
    error = ErrorText(what, rc);
    return -1;
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProcessResult RunProcess(const ProcessLaunch& process) {
  ProcessResult result;
  const pid_t pid = Spawn(process, false, result.error);
  if (pid < 0) return result;
  result.started = true;
  result.exitCode = WaitFor(pid);
  return result;
}

bool StartDetached(const ProcessLaunch& process, std::string* error) {
  std::string why;
  const pid_t pid = Spawn(process, true, why);
  if (pid < 0) {
    if (error) *error = why;
    return false;
  }
  // A detached thread waits for the child so that it never stays a zombie.
  try {
    std::thread([pid] { WaitFor(pid); }).detach();
  } catch (const std::system_error&) {
    // No thread: the child still runs; it is reaped when this process ends.
  }
  return true;
}

}  // namespace platform
