#include "loader/quilla_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "platform/archive.h"
#include "platform/test_temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(QuillaFile, ReadsRegularFilesUpToTheLimit) {
  const platform::testing_support::TempDir dir("quilla_file");
  const fs::path file = dir / "model.qdt";
  const std::string bytes(100, 'q');
  std::ofstream(file, std::ios::binary) << bytes;

  EXPECT_EQ(loader::ReadQuillaFile(file, 100), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_THROW(loader::ReadQuillaFile(file, 99), platform::FileError);

  // A symbolic link to a regular file is that file; to a device it is not.
  fs::create_symlink(file, dir / "link.qdt");
  EXPECT_EQ(loader::ReadQuillaFile(dir / "link.qdt").size(), 100u);
  fs::create_symlink("/dev/zero", dir / "zero.qdt");
  EXPECT_THROW(loader::ReadQuillaFile(dir / "zero.qdt"), platform::FileError);
  EXPECT_THROW(loader::ReadQuillaFile("/dev/null"), platform::FileError);
  EXPECT_THROW(loader::ReadQuillaFile(dir / "missing.qdt"), platform::FileError);

  // The default limit is far above any real model and refuses what lies beyond.
  EXPECT_GE(loader::kMaxQuillaFileBytes, std::uintmax_t(512) << 20);
  fs::resize_file(file, loader::kMaxQuillaFileBytes + 1);
  EXPECT_THROW(loader::ReadQuillaFile(file), platform::FileError);
}

// The file is read into one buffer of its size, never copied into a larger
// one: a child process whose address space ends 1.5 times the file's size
// above what it uses reads a 128 MB file.
TEST(QuillaFile, FileIsHeldOnceWhileItIsRead) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves address space of its own";
#endif
  const platform::testing_support::TempDir dir("quilla_file_once");
  const fs::path file = dir / "large.qdt";
  constexpr std::uintmax_t kSize = std::uintmax_t(128) << 20;
  std::ofstream(file, std::ios::binary).close();
  fs::resize_file(file, kSize);  // sparse: quick to make and to read
  const pid_t pid = ::fork();
  if (pid == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit space{};
    space.rlim_cur = space.rlim_max =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + kSize * 3 / 2;
    if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(2);
    try {
      ::_exit(loader::ReadQuillaFile(file).size() == kSize ? 0 : 3);
    } catch (const std::bad_alloc&) {
      ::_exit(1);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the read needed more than one copy of the file";
}

}  // namespace
