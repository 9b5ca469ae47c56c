// Starting external programs with an argument vector, never through a
// shell. The working directory of the child is set at spawn; the calling
// process never changes its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessLaunch {
  std::filesystem::path program;          // absolute path, or a name looked up on PATH
  std::vector<std::string> arguments;     // argv[1..]
  std::optional<std::filesystem::path> workingDirectory;
  // When set, the child's standard input is this file (e.g. /dev/null).
  std::optional<std::filesystem::path> standardInput;
};

struct ProcessResult {
  bool started = false;   // false: the program could not be started
  int exitCode = -1;      // exit status, or 128 + signal number
  std::string error;      // why it could not be started
};

// Both functions start the child with posix_spawn (posix_spawnp for a
// program name without '/'): relative paths in the process are taken against
// the caller's working directory; the child gets the caller's environment,
// an empty signal mask and the default action for SIGPIPE, and none of the
// caller's descriptors beyond 0, 1 and 2. A missing program or working
// directory is reported as "not started".

// Starts the program and waits for it to end (waitpid, retried on EINTR).
ProcessResult RunProcess(const ProcessLaunch& process);
// Starts the program in a session of its own and does not wait; a detached
// thread reaps it when it ends, so it never stays a zombie. Returns false
// and sets `error` when it could not be started.
bool StartDetached(const ProcessLaunch& process, std::string* error = nullptr);

}  // namespace platform
