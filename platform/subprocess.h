// Starting external programs with an argument vector, never through a
// shell. The working directory of the child is set at spawn; the calling
// process never changes its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessSpec {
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

// Starts the program and waits for it to end.
ProcessResult RunProcess(const ProcessSpec& spec);
// Starts the program and does not wait; returns false and sets `error`
// when it could not be started.
bool StartDetached(const ProcessSpec& spec, std::string* error = nullptr);

}  // namespace platform
