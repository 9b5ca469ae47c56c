// tidemill started as a process for the tests, through a shell script that
// starts it as `exec "$0"` (so that the script can redirect its streams or
// set limits first), with standard input from /dev/null.
#pragma once

#include <filesystem>
#include <string>

#include "platform/subprocess.h"
#include "platform/user_dirs.h"

namespace tidemill::testing {

inline platform::ProcessResult RunTidemillThroughShell(const std::filesystem::path& caseFolder,
                                                       const std::string& script) {
  platform::ProcessLaunch process;
  process.program = "/bin/sh";
  process.arguments = {"-c", script, (platform::ExecutableDir() / "tidemill").string()};
  process.workingDirectory = caseFolder;
  process.standardInput = "/dev/null";
  return platform::RunProcess(process);
}

}  // namespace tidemill::testing
