#include "loader/quilla_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "loader/property.h"
#include "platform/archive.h"
#include "platform/test_bytes_read.h"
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

// Everything the archive over the file still holds.
std::vector<std::uint8_t> ReadRest(platform::Archive& ar) {
  std::vector<std::uint8_t> bytes(ar.Remaining());
  ar.ReadBytes(bytes.data(), bytes.size());
  return bytes;
}

TEST(QuillaFile, OpensRegularFilesUpToTheLimit) {
  const platform::testing_support::TempDir dir("quilla_file");
  const fs::path file = dir / "model.qdt";
  const std::int32_t version = loader::kLastVersion;
  std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
  bytes.append(96, 'q');
  std::ofstream(file, std::ios::binary) << bytes;

  platform::Archive ar = loader::OpenQuillaFile(file, 100);
  EXPECT_EQ(ReadRest(ar), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_THROW(loader::OpenQuillaFile(file, 99), platform::FileError);

  // A symbolic link to a regular file is that file; to a device it is not.
  fs::create_symlink(file, dir / "link.qdt");
  EXPECT_EQ(loader::OpenQuillaFile(dir / "link.qdt").Remaining(), 100u);
  fs::create_symlink("/dev/zero", dir / "zero.qdt");
  EXPECT_THROW(loader::OpenQuillaFile(dir / "zero.qdt"), platform::FileError);
  EXPECT_THROW(loader::OpenQuillaFile("/dev/null"), platform::FileError);
  EXPECT_THROW(loader::OpenQuillaFile(dir / "missing.qdt"), platform::FileError);

  // The default limit is far above any real model and refuses what lies beyond.
  EXPECT_GE(loader::kMaxQuillaFileBytes, std::uintmax_t(512) << 20);
  fs::resize_file(file, loader::kMaxQuillaFileBytes + 1);
  EXPECT_THROW(loader::OpenQuillaFile(file), platform::FileError);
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
    EXPECT_THROW(loader::OpenQuillaFile(file), loader::NotQuillaDataError);
  }
  MakeFile(file, loader::kFirstVersion, beyond);
  EXPECT_THROW(loader::OpenQuillaFile(file), platform::FileError);
  MakeFile(file, loader::kFirstVersion, 4);
  EXPECT_EQ(loader::OpenQuillaFile(file).Remaining(), 4u);
  fs::resize_file(file, 2);
  platform::Archive shortFile = loader::OpenQuillaFile(file);
  EXPECT_EQ(shortFile.Remaining(), 2u);
  std::int32_t version = 0;
  EXPECT_THROW(shortFile >> version, platform::EndOfArchive);
}

// The file is read only as far as the reader goes, never held whole: a
// child process whose address space ends a quarter of the file's size
// above what it uses opens a 128 MB file and reads its first megabyte,
// taking little more than that from the file.
TEST(QuillaFile, FileIsReadOnlyAsFarAsTheReaderGoes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves address space of its own";
#endif
  const platform::testing_support::TempDir dir("quilla_file_once");
  const fs::path file = dir / "large.qdt";
  constexpr std::uintmax_t kSize = std::uintmax_t(128) << 20;
  constexpr std::size_t kRead = std::size_t(1) << 20;
  MakeFile(file, loader::kLastVersion, kSize);  // sparse: quick to make and to read
  const pid_t pid = ::fork();
  if (pid == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit space{};
    space.rlim_cur = space.rlim_max =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + kSize / 4;
    if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(2);
    try {
      std::uint64_t sum = 0;
      const std::uint64_t read = platform::testing_support::BytesReadDuring([&] {
        platform::Archive ar = loader::OpenQuillaFile(file);
        std::int32_t version = 0;
        ar >> version;
        for (std::size_t k = 0; k < kRead / 8; ++k) {
          std::uint64_t v = 0;
          ar >> v;
          sum += v;
        }
        if (version != loader::kLastVersion || ar.Remaining() != kSize - 4 - kRead) ::_exit(3);
      });
      ::_exit(sum == 0 && read < kRead + (64u << 10) ? 0 : 5);
    } catch (const std::bad_alloc&) {
      ::_exit(1);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the file was held whole; 5: more of it was read";
}

}  // namespace
