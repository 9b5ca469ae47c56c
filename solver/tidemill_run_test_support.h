// tidemill started as a process for the tests, through a shell script that
// starts it as `exec "$0"` (so that the script can redirect its streams or
// set limits first), with standard input from /dev/null.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Runs tidemill in `caseFolder` with its console (both streams) kept in
// console.txt there: its exit status (128 + the signal for a signal), and
// the console in `console`, which must hold no sanitizer report.
inline int RunTidemillKeepingConsole(const std::filesystem::path& caseFolder, std::string& console) {
  const platform::ProcessResult r =
      RunTidemillThroughShell(caseFolder, "exec \"$0\" > console.txt 2>&1");
  EXPECT_TRUE(r.started) << r.error;
  std::ifstream in(caseFolder / "console.txt", std::ios::binary);
  console.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (const char* report : {"AddressSanitizer", "runtime error", "UndefinedBehaviorSanitizer",
                             "LeakSanitizer"})
    EXPECT_EQ(console.find(report), std::string::npos) << console;
  return r.exitCode;
}

}  // namespace tidemill::testing
