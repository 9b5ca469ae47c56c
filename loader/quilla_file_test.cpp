#include "loader/quilla_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/archive.h"

namespace {

namespace fs = std::filesystem;

TEST(QuillaFile, ReadsRegularFilesUpToTheLimit) {
  const fs::path dir = fs::temp_directory_path() / ("quilla_file_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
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
  fs::remove_all(dir);
}

}  // namespace
