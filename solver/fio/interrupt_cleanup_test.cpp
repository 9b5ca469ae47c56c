// An interrupted run (SIGINT, SIGTERM) cleans up as an error does and ends
// with the signal.
#include "solver/fio/interrupt_cleanup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/test_temp_dir.h"
#include "solver/fio/fio.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An interrupt during result writes left their temporary files (a full
// copy of a netCDF template each, named by the PID, so they piled up) and
// the reader process. Now the temporary files in progress are removed, and
// only those (a file written whole stays), the held child is ended and
// reaped, one line says that the run was interrupted, and the process ends
// by the signal itself.
TEST(InterruptCleanupTest, InterruptRemovesWritesInProgressEndsTheChildAndEndsByTheSignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    platform::testing_support::TempDir scratch("interrupt");
    const fs::path dir = scratch.path();
    EXPECT_EXIT(
        {
          const int console =
              ::open((dir / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          ::dup2(console, STDOUT_FILENO);
          fio::CleanUpOnInterrupt();
          fio::Writer done;
          done.OpenReplacing(dir / "done.dat");
          done.WriteLine("whole");
          done.Close();
          fio::Writer writing;
          writing.OpenReplacing(dir / "writing.dat");
          writing.WriteLine("part");
          int slot = -1;
          ::close(fio::CreateHeldTemporary(dir / ".Z1000001.nc.1.1.tmp", O_WRONLY | O_CLOEXEC, slot));
          int released = -1;
          ::close(fio::CreateHeldTemporary(dir / "renamed.tmp", O_WRONLY | O_CLOEXEC, released));
          ::rename((dir / "renamed.tmp").c_str(), (dir / "renamed.nc").c_str());
          fio::ReleaseTemporary(released);
          const pid_t child = ::fork();
          if (child == 0) {
            // Holds none of the test's pipes.
            ::close_range(0, ~0u, 0);
            for (;;) ::pause();
          }
          fio::HoldChildProcess(child);
          std::ofstream(dir / "child.txt") << child;
          ::raise(signal);
          _exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"child.txt", "console.txt", "done.dat", "renamed.nc"}));
    EXPECT_EQ(ReadText(dir / "console.txt"),
              std::string("\n ERROR; the run was interrupted (") +
                  (signal == SIGINT ? "SIGINT" : "SIGTERM") + ")\n");
    // Reaped by the interrupted process: gone, not a zombie.
    const std::string child = ReadText(dir / "child.txt");
    ASSERT_FALSE(child.empty());
    const bool ended = !fs::exists("/proc/" + child);
    EXPECT_TRUE(ended) << child;
    if (!ended) ::kill(std::stoi(child), SIGKILL);
  }
}

}  // namespace
