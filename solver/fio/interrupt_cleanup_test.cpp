// An interrupted run (SIGINT, SIGTERM, SIGHUP) cleans up as an error does
// and ends with the signal.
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
#include <thread>

#include "platform/test_temp_dir.h"
#include "solver/fio/fio.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string InterruptLine(int signal) {
  return std::string("\n ERROR; the run was interrupted (") +
         (signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM") + ")\n";
}

// An interrupt removes the temporary files of the writes in progress (a
// full copy of a netCDF template each, named by the PID) and only those (a
// file written whole stays), ends and reaps the held child (the reader
// process), says in one line that the run was interrupted, and ends the
// process by the signal itself.
TEST(InterruptCleanupTest, InterruptRemovesWritesInProgressEndsTheChildAndEndsByTheSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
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
    EXPECT_EQ(ReadText(dir / "console.txt"), InterruptLine(signal));
    // Reaped by the interrupted process: gone, not a zombie.
    const std::string child = ReadText(dir / "child.txt");
    ASSERT_FALSE(child.empty());
    const bool ended = !fs::exists("/proc/" + child);
    EXPECT_TRUE(ended) << child;
    if (!ended) ::kill(std::stoi(child), SIGKILL);
  }
}

// In the main thread, which blocks SIGTERM as it does around the creation
// of a temporary file: another thread, whose signals are not blocked, takes
// SIGTERM; the main thread writes a line and creates a second temporary
// file, and unblocks SIGTERM.
void InterruptAnotherThread(const fs::path& dir) {
  const int console = ::open((dir / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(console, STDOUT_FILENO);
  fio::CleanUpOnInterrupt();
  sigset_t interrupts;
  sigset_t before;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &interrupts, &before);
  int first = -1;
  ::close(fio::CreateHeldTemporary(dir / "first.tmp", O_WRONLY | O_CLOEXEC, first));
  std::thread worker([&] {
    ::pthread_sigmask(SIG_UNBLOCK, &interrupts, nullptr);
    ::raise(SIGTERM);  // to this thread
  });
  worker.join();
  [[maybe_unused]] auto n = ::write(STDOUT_FILENO, "main thread\n", 12);
  int second = -1;
  ::close(fio::CreateHeldTemporary(dir / "second.tmp", O_WRONLY | O_CLOEXEC, second));
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  _exit(0);
}

// A signal that another thread takes is handled on the main thread once it
// unblocks it: the main thread goes on up to there, and the file it created
// meanwhile is removed as well.
TEST(InterruptCleanupTest, SignalTakenByAnotherThreadIsHandledOnTheMainThread) {
  platform::testing_support::TempDir scratch("interrupt");
  const fs::path dir = scratch.path();
  EXPECT_EXIT(InterruptAnotherThread(dir), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(ReadText(dir / "console.txt"), "main thread\n" + InterruptLine(SIGTERM));
  EXPECT_FALSE(fs::exists(dir / "first.tmp"));
  EXPECT_FALSE(fs::exists(dir / "second.tmp"));
}

// Whether the interrupts are handled after CleanUpOnInterrupt, when the
// process was started with SIGHUP ignored.
void ExitWithHandledInterrupts() {
  ::signal(SIGHUP, SIG_IGN);
  fio::CleanUpOnInterrupt();
  struct sigaction hup {};
  struct sigaction quit {};
  struct sigaction term {};
  ::sigaction(SIGHUP, nullptr, &hup);
  ::sigaction(SIGQUIT, nullptr, &quit);
  ::sigaction(SIGTERM, nullptr, &term);
  const bool kept = hup.sa_handler == SIG_IGN && quit.sa_handler == SIG_DFL;
  _exit(kept && term.sa_handler != SIG_DFL ? 0 : 1);
}

// A signal ignored by whoever started the process (nohup ignores SIGHUP)
// stays ignored, and SIGQUIT keeps its default.
TEST(InterruptCleanupTest, IgnoredSignalsStayIgnoredAndSigquitKeepsItsDefault) {
  EXPECT_EXIT(ExitWithHandledInterrupts(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
