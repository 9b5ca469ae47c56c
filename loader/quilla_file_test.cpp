#include "loader/quilla_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <utility>
#include <string>

#include "loader/property.h"
#include "platform/archive.h"
#include "platform/test_temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A file that starts with the version and is `size` bytes long; the rest
// is a hole (zeros), quick to make however large.
void MakeFile(const fs::path& file, std::int32_t version, std::uintmax_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(&version), sizeof version);
  fs::resize_file(file, size);
}

TEST(QuillaFile, ReadsRegularFilesUpToTheLimit) {
  const platform::testing_support::TempDir dir("quilla_file");
  const fs::path file = dir / "model.qdt";
  const std::int32_t version = loader::kLastVersion;
  std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
  bytes.append(96, 'q');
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

// A file is judged by the version in its first four bytes before anything
// more is read or its size counts: other files, however large, are not
// QUILLA data; a file too short for a version is left to the reader.
TEST(QuillaFile, OtherFilesAreJudgedByTheirFirstBytes) {
  const platform::testing_support::TempDir dir("quilla_file_head");
  const fs::path file = dir / "data.qdt";
  const std::uintmax_t beyond = loader::kMaxQuillaFileBytes + 1;
  for (const auto& [version, size] : {std::pair<std::int32_t, std::uintmax_t>{0, 400u << 20},
                                      {0, beyond},
                                      {loader::kFirstVersion - 1, beyond},
                                      {loader::kLastVersion + 1, 8}}) {
    SCOPED_TRACE(testing::Message() << version << ", " << size << " bytes");
    MakeFile(file, version, size);
    EXPECT_THROW(loader::ReadQuillaFile(file), loader::NotQuillaDataError);
  }
  MakeFile(file, loader::kFirstVersion, beyond);
  EXPECT_THROW(loader::ReadQuillaFile(file), platform::FileError);
  MakeFile(file, loader::kFirstVersion, 4);
  EXPECT_EQ(loader::ReadQuillaFile(file).size(), 4u);
  fs::resize_file(file, 2);
  EXPECT_EQ(loader::ReadQuillaFile(file).size(), 2u);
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
  MakeFile(file, loader::kLastVersion, kSize);  // sparse: quick to make and to read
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
