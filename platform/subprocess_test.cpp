/*
 * Runs real children through /bin/sh to check RunProcess and StartDetached: exit codes and
 * signals, arguments passed without shell interpretation, a working directory and standard input
 * set only in the child, lookup on PATH, error texts for each failure to start, and that no zombie
 * is left, counted from /proc.
 */
#include "platform/subprocess.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/test_temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

using testing_support::Slurp;

// A test program: /bin/sh running a script, the script's arguments after it.
ProcessLaunch Sh(const std::string& script, std::vector<std::string> args = {}) {
  ProcessLaunch process;
  process.program = "/bin/sh";
  // The script follows -c and "sh" becomes $0, so the extra arguments are $1, $2 and so on inside
  // the script.
  process.arguments = {"-c", script, "sh"};
  for (auto& a : args) process.arguments.push_back(a);
  return process;
}

// Zombie children of this process.
int Zombies() {
  int count = 0;
  // Compared as text with the parent pid field of each /proc entry.
  const std::string self = std::to_string(::getpid());
  DIR* d = ::opendir("/proc");
  // Without /proc the count is 0.
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    // Only entries starting with a digit are processes; names such as "self" are skipped.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may hold spaces or ')', so the fields are found after the
    // last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    // close + 2 skips the ')' and its space; the next two fields are the state letter and the
    // parent pid.
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self && state == "Z") ++count;
  }
  ::closedir(d);
  return count;
}

// Waits up to two seconds for the children that ended to be reaped.
int ZombiesAfterReaping() {
  int zombies = 0;
  // 200 tries 10 ms apart give the two seconds; a reaper thread may need a moment after its child
  // ends.
  for (int i = 0; i < 200; ++i) {
    zombies = Zombies();
    if (zombies == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return zombies;
}

TEST(Subprocess, ExitCodesAndSignals) {
  EXPECT_EQ(RunProcess(Sh("exit 0")).exitCode, 0);
  const auto r = RunProcess(Sh("exit 3"));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  // The shell sends itself SIGTERM (15), reported as 128 + 15 = 143.
  EXPECT_EQ(RunProcess(Sh("kill -TERM $$")).exitCode, 128 + 15);
}

TEST(Subprocess, ArgumentsArriveUnchanged) {
  TempDir t;
  // Spaces, ';', '$', backquotes, quotes and '*' would all be interpreted by a shell, so their
  // arriving unchanged shows none sits in between.
  const std::string tricky = "two words; rm -rf / $HOME `x` 'q' \"d\" *";
  const auto out = t / "args.txt";
  const auto r = RunProcess(Sh("printf '%s\\n' \"$#\" \"$1\" > \"$2\"", {tricky, out.string()}));
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  // $# is 2 (the tricky text and the output path), and $1 comes back byte for byte.
  EXPECT_EQ(Slurp(out), "2\n" + tricky + "\n");
}

TEST(Subprocess, WorkingDirectoryIsSetInTheChildOnly) {
  TempDir t;
  const auto before = std::filesystem::current_path();
  auto process = Sh("pwd > where.txt");
  process.workingDirectory = t.path();
  const auto r = RunProcess(process);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  // Compared with the canonical path, since the folder TempDir made may be reached through a
  // symlink while pwd prints the resolved one.
  EXPECT_EQ(Slurp(t / "where.txt"), std::filesystem::canonical(t.path()).string() + "\n");
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(Subprocess, StandardInputRedirection) {
  TempDir t;
  { std::ofstream(t / "in.txt") << "from the file\n"; }
  auto process = Sh("cat > \"$1\"", {(t / "out.txt").string()});
  process.standardInput = t / "in.txt";
  ASSERT_EQ(RunProcess(process).exitCode, 0);
  EXPECT_EQ(Slurp(t / "out.txt"), "from the file\n");
  process.standardInput = "/dev/null";
  ASSERT_EQ(RunProcess(process).exitCode, 0);
  // /dev/null gives end of input at once, so the same script leaves out.txt empty.
  EXPECT_EQ(Slurp(t / "out.txt"), "");
}

TEST(Subprocess, ProgramOnPath) {
  ProcessLaunch process;
  // No '/' in the name, so the program is found through PATH.
  process.program = "true";
  const auto r = RunProcess(process);
  EXPECT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
}

TEST(Subprocess, FailuresToStart) {
  ProcessLaunch missing;
  missing.program = "/nonexistent/program";
  auto r = RunProcess(missing);
  EXPECT_FALSE(r.started);
  // Each error text must name the path at fault, checked as a substring.
  EXPECT_NE(r.error.find("/nonexistent/program"), std::string::npos) << r.error;
  missing.program = "no-such-program-anywhere-xyz";
  EXPECT_FALSE(RunProcess(missing).started);
  auto badDir = Sh("exit 0");
  badDir.workingDirectory = "/nonexistent/folder";
  r = RunProcess(badDir);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("/nonexistent/folder"), std::string::npos) << r.error;
  auto badInput = Sh("exit 0");
  badInput.standardInput = "/nonexistent/input.txt";
  r = RunProcess(badInput);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("/nonexistent/input.txt"), std::string::npos) << r.error;
  std::string error;
  // StartDetached reports the same failure through its error pointer; no child was made, so none
  // may be left as a zombie.
  EXPECT_FALSE(StartDetached(missing, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ZombiesAfterReaping(), 0);
}

TEST(Subprocess, StartDetachedLeavesNoZombie) {
  TempDir t;
  const auto done = t / "done.txt";
  std::string error;
  // The script writes a .tmp file and renames it, so done.txt only ever appears complete and the
  // poll below never reads it half written.
  ASSERT_TRUE(StartDetached(Sh("echo \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"", {"a b;c", done.string()}), &error))
      << error;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(done));
  EXPECT_EQ(Slurp(done), "a b;c\n");
  // The child has ended: it must be reaped shortly.
  EXPECT_EQ(ZombiesAfterReaping(), 0);
}

}  // namespace
}  // namespace platform
