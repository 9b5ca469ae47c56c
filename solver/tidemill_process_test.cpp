// tidemill run as a process on small case folders: its exit status, and
// that it never waits for input that is not a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "platform/subprocess.h"
#include "platform/user_dirs.h"
#include "solver/case_files_test_support.h"
#include "solver/setup_test_support.h"

namespace tidemill {
namespace {

using testing::CntrlFil;
using testing::ControlFile;
using testing::OptionFile;
using testing::ScratchFolder;

class TidemillProcessTest : public ::testing::Test {
 protected:
  void WriteCase(const OptionFile& option = {}) {
    std::filesystem::create_directories(folder.path() / "Cntrl");
    std::filesystem::create_directories(folder.path() / "Input");
    std::filesystem::create_directories(folder.path() / "Output");
    folder.Write("Cntrl/cntrl.fil", CntrlFil());
    folder.Write("Cntrl/options.opt", option.Text());
    folder.Write("Cntrl/case.cnt", ControlFile{}.Text());
    folder.Write("Cntrl/faults.int", testing::FaultFile());
    folder.Write("Input/Geometry.dat", testing::FlatGrid(10, 8, 50.0));
  }

  // Runs tidemill in the case folder with standard input from `input`; the
  // run must end by itself within the time limit. When it does not, a line
  // is written to the input so that it ends, and the test fails.
  platform::ProcessResult Run(const std::filesystem::path& input) {
    platform::ProcessSpec process;
    process.program = platform::ExecutableDir() / "tidemill";
    process.workingDirectory = folder.path();
    process.standardInput = input;
    return platform::RunProcess(process);
  }

  // Standard input that never ends: a pipe whose write end stays open.
  platform::ProcessResult RunWithOpenInput() {
    const auto fifo = folder.path() / "stdin.fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writeEnd = ::open(fifo.c_str(), O_RDWR);
    EXPECT_GE(writeEnd, 0);
    auto result = std::async(std::launch::async, [&] { return Run(fifo); });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "tidemill waited for input that is not a terminal";
      [[maybe_unused]] auto n = ::write(writeEnd, "\n\n\n", 3);
    }
    auto r = result.get();
    ::close(writeEnd);
    return r;
  }

  ScratchFolder folder;
};

TEST_F(TidemillProcessTest, MissingListFileFailsWithoutWaiting) {
  const auto r = RunWithOpenInput();
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "log.txt"));
}

TEST_F(TidemillProcessTest, InputErrorFailsAndKeepsTheLogSoFar) {
  OptionFile option;
  option.set["Acceleration of gravity"] = "nine";
  WriteCase(option);
  const auto r = RunWithOpenInput();
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_NE(r.exitCode, 0);
  const std::string log = folder.Read("log.txt");
  EXPECT_NE(log.find("Number of OpenMP threads"), std::string::npos);
  EXPECT_EQ(log.find("Earth radius"), std::string::npos);
}

TEST_F(TidemillProcessTest, CompleteRunEndsWithSuccess) {
  WriteCase();
  const auto r = RunWithOpenInput();
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = folder.Read("log.txt");
  EXPECT_NE(log.find("# Numerical condition #\r\n"), std::string::npos);
  EXPECT_NE(log.find("******* LAYER 01 *******"), std::string::npos);
}

TEST_F(TidemillProcessTest, EndOfInputDoesNotHangARun) {
  WriteCase();
  const auto r = Run("/dev/null");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
}  // namespace tidemill
