/*
 * Tests of the file helpers, each run in its own TempDir and read back with Slurp or
 * ReadWholeFile. Atomic saves are checked for the mode they give, and for leaving the old file and
 * no temporary behind when they fail: a folder as target, a missing folder, a read-only folder or
 * file, and a file-size limit. They are also checked for following or replacing symbolic links.
 * Reads are checked for refusing what is not a regular file, for running the head check before the
 * size limit, and for the operation, path and code each FileError carries. The text writer and
 * reader are run with both encodings and both line ends, and SplitLines with its edge cases.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/test_temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

using testing_support::Slurp;

// Counts every entry of the folder, hidden ones included, so a ".<name>.XXXXXX" temporary left
// behind by a save would raise the count.
int FilesIn(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(Files, WriteAtomicallyCreatesAndReplaces) {
  TempDir dir;
  const auto file = dir / "a.dat";
  WriteFileAtomically(file, std::string_view("first"));
  EXPECT_EQ(Slurp(file), "first");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The umask can only be read by setting it, so it is set to 0 and put straight back; with a mask
  // of 022 the expected mode is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  // Replacing keeps the old file's mode.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // The file was set to 0640 just before this save, so the replacement must copy that mode rather
  // than fall back to 0666 less the umask.
  WriteFileAtomically(file, std::string_view("second, longer"));
  EXPECT_EQ(Slurp(file), "second, longer");
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(dir.path()), 1);  // no temporary left behind
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
  // The span overload round-trips a zero byte and a 255 byte unchanged; then an empty view must
  // leave an empty file, not the old contents.
  WriteFileAtomically(file, bytes);
  EXPECT_EQ(ReadWholeFile(file), bytes);
  WriteFileAtomically(file, std::string_view());
  EXPECT_TRUE(ReadWholeFile(file).empty());
}

TEST(Files, FailedSaveLeavesOldFile) {
  TempDir dir;
  const auto file = dir / "keep.dat";
  WriteFileAtomically(file, std::string_view("precious"));
  // The target is a folder: the rename fails, nothing is left over.
  const auto folder = dir / "folder";
  // The folder is given a child, so the target is a non-empty folder that no file can be renamed
  // over.
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(folder / "inner");
  try {
    WriteFileAtomically(folder, std::string_view("x"));
    FAIL();
  } catch (const FileError& e) {
    // The message must name the target, checked by finding "folder" in what().
    EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
  }
  // A target whose folder does not exist is refused, since the temporary cannot be made beside it.
  EXPECT_THROW(WriteFileAtomically(dir / "missing" / "x.dat", std::string_view("x")), FileError);
  if (::geteuid() != 0) {  // root may write anywhere
    // With the folder at 0500 no temporary can be created next to the target; the mode is put back
    // before the next step.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    EXPECT_THROW(WriteFileAtomically(file, std::string_view("new")), FileError);
    ::chmod(dir.path().c_str(), 0700);
  }
  if (::geteuid() != 0) {  // a read-only file is not replaced behind the user's back
    // The folder is writable again here, so only the 0444 mode of the file itself makes this save
    // refused.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_THROW(WriteFileAtomically(file, std::string_view("new")), FileError);
    ::chmod(file.c_str(), 0644);
  }
  // After every refusal the first contents survive, and the folder holds just keep.dat and folder,
  // so no temporary was left.
  EXPECT_EQ(Slurp(file), "precious");
  EXPECT_EQ(FilesIn(dir.path()), 2);
}

TEST(Files, FailedWriteLeavesOldFileAndNoTemporary) {
  TempDir dir;
  const auto file = dir / "keep.dat";
  WriteFileAtomically(file, std::string_view("precious"));
  // A file-size limit makes the write itself fail (for root too).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that passing the limit makes write() fail with an error instead of
  // ending the process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // 16 bytes is far below the 1000 bytes written next, so the write of the temporary fails
  // partway.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    WriteFileAtomically(file, std::string(1000, 'x'));
  } catch (const FileError& e) {
    threw = true;
    EXPECT_NE(std::string(e.what()).find("keep.dat"), std::string::npos) << e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit and the handler are both restored before the results are checked, so later tests
  // write without the 16-byte limit.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(Slurp(file), "precious");
  // One entry: the partly written temporary was removed and keep.dat is untouched.
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST(Files, WriteThroughSymlinkReplacesTheLinkedFile) {
  TempDir dir;
  WriteFileAtomically(dir / "real.dat", std::string_view("old"));
  // The link target is relative, so it is resolved in the link's own folder.
  std::filesystem::create_symlink("real.dat", dir / "link.dat");
  WriteFileAtomically(dir / "link.dat", std::string_view("new"));
  // With the default FollowLink the link itself survives the save and the new bytes land in
  // real.dat.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dat"));
  EXPECT_EQ(Slurp(dir / "real.dat"), "new");
}

TEST(Files, ReadWholeFileFailures) {
  TempDir dir;
  EXPECT_THROW(ReadWholeFile(dir / "nothing"), FileError);
  EXPECT_THROW(ReadWholeFile(dir.path()), FileError);
  WriteFileAtomically(dir / "big", std::string(100, 'x'));
  // The size limit is inclusive: 100 bytes exceed 99 but are accepted at 100.
  EXPECT_THROW(ReadWholeFile(dir / "big", 99), FileError);
  EXPECT_EQ(ReadWholeFile(dir / "big", 100).size(), 100u);
}

// A failed read or save says what was being done, to which file (the path
// as the caller gave it) and the system's reason, empty where the refusal
// is the program's own.
TEST(Files, FailuresCarryOperationPathAndReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  WriteFileAtomically(dir / "big", std::string(100, 'x'));
  // A default error_code has value 0, the code expected where the refusal is the program's own:
  // the size limit, a device, or a path ending in a separator.
  const std::error_code none, folder = std::make_error_code(std::errc::is_a_directory),
                              missing = std::make_error_code(std::errc::no_such_file_or_directory);
  const struct {
    std::function<void()> fail;
    FileOperation operation;
    std::filesystem::path path;
    std::error_code code;
  } cases[] = {
      {[&] { WriteFileAtomically(dir / "folder", std::string_view("x")); }, FileOperation::Save, dir / "folder",
       folder},
      {[&] { WriteFileAtomically(dir / "missing" / "x.dat", std::string_view("x")); }, FileOperation::Save,
       dir / "missing" / "x.dat", missing},
      {[&] { WriteFileAtomically(dir.path() / "", std::string_view("x")); }, FileOperation::Save, dir.path() / "",
       none},
      {[&] { ReadWholeFile(dir / "nothing"); }, FileOperation::Read, dir / "nothing", missing},
      {[&] { ReadWholeFile(dir / "folder"); }, FileOperation::Read, dir / "folder", folder},
      {[&] { ReadWholeFile(dir / "big", 99); }, FileOperation::Read, dir / "big", none},
      {[] { ReadWholeFile("/dev/zero"); }, FileOperation::Read, "/dev/zero", none},
      {[&] { ReadTextLines(dir / "none.txt"); }, FileOperation::Read, dir / "none.txt", missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      c.fail();
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.Operation(), c.operation) << e.what();
      // The path is compared with the path exactly as passed, so "/dev/zero" and the trailing
      // separator must come back unchanged.
      EXPECT_EQ(e.Path(), c.path) << e.what();
      // Only value() is compared, not the error category.
      EXPECT_EQ(e.Code().value(), c.code.value()) << e.what();
    }
  }
}

TEST(Files, ReplacingALinkLeavesWhatItPointedTo) {
  TempDir dir;
  WriteFileAtomically(dir / "user.dat", std::string_view("user's own"));
  // Here the link target is absolute, unlike the relative link of the earlier test.
  std::filesystem::create_symlink(dir / "user.dat", dir / "grid.dat");
  WriteFileAtomically(dir / "grid.dat", std::string_view("grid"), LinkHandling::ReplaceLink);
  // With ReplaceLink grid.dat becomes a regular file holding "grid", while user.dat keeps its
  // text.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "grid.dat"));
  EXPECT_EQ(Slurp(dir / "grid.dat"), "grid");
  EXPECT_EQ(Slurp(dir / "user.dat"), "user's own");
  // A dangling link is replaced too, and nothing appears where it pointed.
  std::filesystem::create_symlink(dir / "elsewhere.dat", dir / "dangling.dat");
  WriteFileAtomically(dir / "dangling.dat", std::string_view("grid"), LinkHandling::ReplaceLink);
  EXPECT_EQ(Slurp(dir / "dangling.dat"), "grid");
  // Following the dangling link would have created elsewhere.dat; its absence shows the link
  // itself was replaced.
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.dat"));
}

TEST(Files, ReadWholeFileReadsOnlyRegularFilesAndLooksAtTheHeadFirst) {
  TempDir dir;
  // A FIFO without a writer and a device are refused at once.
  ASSERT_EQ(::mkfifo((dir / "x.svt").c_str(), 0600), 0);
  // A FIFO with no writer would block an ordinary open, so a prompt FileError here shows the
  // non-blocking open and the regular-file check.
  EXPECT_THROW(ReadWholeFile(dir / "x.svt"), FileError);
  EXPECT_THROW(ReadWholeFile("/dev/zero"), FileError);

  // A large (sparse) file whose first bytes are wrong is refused before
  // the rest is read; with good first bytes the size limit refuses it.
  const auto big = dir / "big.svt";
  { std::ofstream(big, std::ios::binary) << "BAD!"; }
  // The sparse file is 3 GiB: under the default 4 GiB limit, so with `refuse` only the head check
  // can turn it down; heads == 1 shows the check ran once.
  std::filesystem::resize_file(big, std::uintmax_t(3) << 30);
  int heads = 0;
  const FileHeadCheck refuse{4, [&](std::span<const std::uint8_t> head) {
                               ++heads;
                               EXPECT_EQ(std::string(head.begin(), head.end()), "BAD!");
                               throw BadFormat("not a data file");
                             }};
  EXPECT_THROW(ReadWholeFile(big, std::uintmax_t(1) << 32, refuse), BadFormat);
  EXPECT_EQ(heads, 1);
  const FileHeadCheck accept{4, [](std::span<const std::uint8_t>) {}};
  // The 1 GiB limit (1 << 30) is below the 3 GiB size, so once the head is accepted the size limit
  // refuses the file with FileError.
  EXPECT_THROW(ReadWholeFile(big, std::uintmax_t(1) << 30, accept), FileError);

  // The head and the rest make the whole file; a short file gives a short head.
  WriteFileAtomically(dir / "small", std::string_view("abcdef"));
  std::size_t seen = 0;
  // A 16-byte head on a 6-byte file gets all 6 bytes, and the full read still returns every byte,
  // so the head is not taken out of the result.
  const FileHeadCheck count{16, [&](std::span<const std::uint8_t> h) { seen = h.size(); }};
  const auto bytes = ReadWholeFile(dir / "small", 100, count);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
  EXPECT_EQ(seen, 6u);
}

TEST(Files, TextFileWriterCp932Crlf) {
  TempDir dir;
  TextFileWriter w;
  // The default writer uses Cp932 and CR LF; Write adds no line end, so "x=" and "1" join before
  // the empty WriteLine ends that line.
  w.WriteLine("地形 data").Write("x=").Write("1").WriteLine().WriteLine("ソ");
  EXPECT_EQ(w.Text(), "地形 data\r\nx=1\r\nソ\r\n");
  // Only the non-ASCII text changes in the encoded bytes; ASCII and the CR LF line ends pass
  // through unchanged.
  EXPECT_EQ(w.EncodedBytes(), "\x92\x6E\x8C\x60 data\r\nx=1\r\n\x83\x5C\r\n");
  w.Save(dir / "t.txt");
  EXPECT_EQ(Slurp(dir / "t.txt"), w.EncodedBytes());
  // ReadTextLines, with its Cp932 default, decodes back to the same UTF-8 lines with the line ends
  // dropped.
  EXPECT_EQ(ReadTextLines(dir / "t.txt"), (std::vector<std::string>{"地形 data", "x=1", "ソ"}));
}

TEST(Files, TextFileWriterUtf8Lf) {
  TempDir dir;
  TextFileWriter w(TextEncoding::Utf8, "\n");
  w.WriteLine("😀 fine in UTF-8");
  w.Save(dir / "u.txt");
  // With Utf8 and LF the file holds the text bytes exactly as given, with no byte-order mark
  // added.
  EXPECT_EQ(Slurp(dir / "u.txt"), "😀 fine in UTF-8\n");
  EXPECT_EQ(ReadTextLines(dir / "u.txt", TextEncoding::Utf8),
            (std::vector<std::string>{"😀 fine in UTF-8"}));
}

TEST(Files, UnencodableTextIsRefusedBeforeWriting) {
  TempDir dir;
  WriteFileAtomically(dir / "t.txt", std::string_view("old"));
  TextFileWriter w;
  w.WriteLine("emoji 😀");
  // The emoji has no code page 932 form, so Save throws while encoding: the old file keeps "old"
  // and no temporary appears.
  EXPECT_THROW(w.Save(dir / "t.txt"), cp932::EncodingError);
  EXPECT_EQ(Slurp(dir / "t.txt"), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST(Files, ReadTextLinesDecodesAndRejects) {
  TempDir dir;
  // The second line holds bytes the Cp932 decoder refuses, so the whole read fails instead of
  // returning the first line.
  WriteFileAtomically(dir / "bad.txt", std::string_view("ok\r\n\x81\x20\r\n"));
  EXPECT_THROW(ReadTextLines(dir / "bad.txt"), cp932::EncodingError);
  EXPECT_THROW(ReadTextLines(dir / "none.txt"), FileError);
}

TEST(Files, SplitLines) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), V{});
  EXPECT_EQ(SplitLines("a"), V{"a"});
  EXPECT_EQ(SplitLines("a\n"), V{"a"});
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
  // Each LF ends one line, so two LFs give two empty lines and no third.
  EXPECT_EQ(SplitLines("\n\n"), (V{"", ""}));
  // A CR that is not followed by LF stays inside the line.
  EXPECT_EQ(SplitLines("x\ry\r\n"), V{"x\ry"});
}

}  // namespace
}  // namespace platform
