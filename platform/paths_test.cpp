/*
 * Checks the stored-path conversions: backslashes in UTF-8 text become '/', code page 932 bytes
 * are decoded before that replacement, a drive letter is recognised only at the start, and UTF-8
 * text round-trips through a native path.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace platform {
namespace {

TEST(Paths, StoredTextBackslashes) {
  EXPECT_EQ(PathFromStoredText("C:\\work\\a.dat").string(), "C:/work/a.dat");
  EXPECT_EQ(PathFromStoredText("\\\\srv\\share\\x").string(), "//srv/share/x");
  EXPECT_EQ(PathFromStoredText("Cntrl\\cntrl.fil").string(), "Cntrl/cntrl.fil");
  // A trailing backslash becomes a trailing '/', so the path still ends in a separator.
  EXPECT_EQ(PathFromStoredText("Input\\").string(), "Input/");
  EXPECT_EQ(PathFromStoredText("/home/u/a.dat").string(), "/home/u/a.dat");
  // Empty input gives an empty path, not an error.
  EXPECT_EQ(PathFromStoredText("").string(), "");
}

TEST(Paths, StoredBytesDecodeFirst) {
  // "ソフト\表.dat" in code page 932: ソ and 表 end in 0x5C.
  const std::string stored = "D:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.dat";
  EXPECT_EQ(PathFromStoredBytes(stored).string(), "D:/ソフト/表.dat");
  // A name encoded with FromUtf8 comes back unchanged, with '/' in place of the backslash.
  EXPECT_EQ(PathFromStoredBytes(cp932::FromUtf8("結果\\ソ")).string(), "結果/ソ");
  // Bytes that the decoding rejects reach the caller as EncodingError, never as a path.
  EXPECT_THROW(PathFromStoredBytes("\x81"), cp932::EncodingError);
}

TEST(Paths, DriveLetters) {
  EXPECT_TRUE(HasDriveLetter("C:"));
  EXPECT_TRUE(HasDriveLetter("c:\\x"));
  EXPECT_TRUE(HasDriveLetter("z:/x"));
  EXPECT_FALSE(HasDriveLetter("C"));
  EXPECT_FALSE(HasDriveLetter("1:\\x"));
  // The letter must be the first character, so a leading '/' rules it out.
  EXPECT_FALSE(HasDriveLetter("/C:"));
  EXPECT_FALSE(HasDriveLetter(""));
}

TEST(Paths, TextConversion) {
  const auto p = PathFromText("/tmp/地形/a b.dat");
  EXPECT_EQ(p.filename().string(), "a b.dat");
  EXPECT_EQ(PathToText(p), "/tmp/地形/a b.dat");
  EXPECT_EQ(PathToText(std::filesystem::path("rel") / "x"), "rel/x");
}

}  // namespace
}  // namespace platform
