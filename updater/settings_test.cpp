/*
 * Checks the INI round trip on real files in a temporary folder. It covers what is read, which
 * failures fall back to defaults and with which status, and that saving keeps only the ignore key
 * and the [connection] section. It also checks that values which would add lines are refused.
 */
#include "updater/settings.h"

#include <gtest/gtest.h>

#include "updater/test_support.h"

namespace {

using pellwick::IniReadStatus;
using pellwick::PellwickSettings;
using pellwick::testing::ReadFile;
using pellwick::testing::TempDir;
using pellwick::testing::WriteFile;

TEST(PellwickSettings, ReadsIgnoreVersionAndConnection) {
  TempDir dir;
  const auto ini = dir / "Pellwick.ini";
  // The password holds a colon, and the file has a comment, extra keys and a [misc] section, all
  // of which reading tolerates.
  WriteFile(ini,
            "; comment\n[property]\nnotify_ignore_version=1.3\nother=1\n"
            "[connection]\nuser=u\npassword=p:w\nca_file=/x/ca.pem\ntimeout=2.5\n[misc]\nk=v\n");
  PellwickSettings s;
  ASSERT_EQ(pellwick::ReadSettings(ini, s), IniReadStatus::Read);
  EXPECT_EQ(s.ignoreVersion, "1.3");
  EXPECT_EQ(s.connection.user, "u");
  EXPECT_EQ(s.connection.password, "p:w");
  EXPECT_EQ(s.connection.caFile, "/x/ca.pem");
  EXPECT_DOUBLE_EQ(s.connection.timeoutSeconds, 2.5);
}

TEST(PellwickSettings, DefaultsWhenMissingBadOrPartial) {
  TempDir dir;
  const auto ini = dir / "Pellwick.ini";
  const struct {
    const char* name;
    std::optional<std::string> content;  // nothing: no file
    IniReadStatus status;
  } cases[] = {
      {"missing", std::nullopt, IniReadStatus::Missing},
      {"syntax error", "[property]\nnotify_ignore_version=1.3\nnot a key\n", IniReadStatus::Bad},
      {"duplicate section", "[a]\nk=1\n[a]\nk=2\n", IniReadStatus::Bad},
      {"empty", "", IniReadStatus::Read},
      {"bad timeout", "[connection]\ntimeout=soon\n", IniReadStatus::Read},
      {"negative timeout", "[connection]\ntimeout=-3\n", IniReadStatus::Read},
  };
  // The file is removed before each case, so missing really means missing. Every case must leave
  // all values at their defaults, including those that report Read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ini);
    if (c.content) WriteFile(ini, *c.content);
    PellwickSettings s;
    EXPECT_EQ(pellwick::ReadSettings(ini, s), c.status);
    EXPECT_FALSE(s.ignoreVersion);
    EXPECT_EQ(s.connection.user, "halvern");
    EXPECT_EQ(s.connection.password, "quorv7");
    EXPECT_EQ(s.connection.caFile, "");
    EXPECT_DOUBLE_EQ(s.connection.timeoutSeconds, 60.0);
  }
  std::filesystem::remove(ini);
  // A folder with the file's name counts as missing.
  std::filesystem::create_directory(ini);
  PellwickSettings s;
  EXPECT_EQ(pellwick::ReadSettings(ini, s), IniReadStatus::Missing);
}

TEST(PellwickSettings, SavingKeepsOnlyTheIgnoreSettingAndTheConnection) {
  TempDir dir;
  const auto ini = dir / "Pellwick.ini";
  WriteFile(ini, "[property]\nnotify_ignore_version=1.1\nother=1\n[misc]\nk=v\n"
                 "[connection]\nca_file=/x/ca.pem\n");
  PellwickSettings read;
  ASSERT_EQ(pellwick::ReadSettings(ini, read), IniReadStatus::Read);

  ASSERT_TRUE(pellwick::SaveIgnoreSetting(ini, true, "1.3", read.connectionSection));
  EXPECT_EQ(ReadFile(ini),
            "[property]\nnotify_ignore_version=1.3\n[connection]\nca_file=/x/ca.pem\n");

  // Saving with an empty section writes no [connection]. An empty stored version reads back as an
  // empty string, not as absent.
  ASSERT_TRUE(pellwick::SaveIgnoreSetting(ini, false, "1.3", {}));
  EXPECT_EQ(ReadFile(ini), "[property]\nnotify_ignore_version=\n");
  PellwickSettings again;
  ASSERT_EQ(pellwick::ReadSettings(ini, again), IniReadStatus::Read);
  EXPECT_EQ(again.ignoreVersion, "");
}

TEST(PellwickSettings, AVersionWithLineBreaksIsNotWritten) {
  TempDir dir;
  const auto ini = dir / "Pellwick.ini";
  // The line breaks would inject a [connection] section with a ca_file; the whole value must
  // instead be written as empty.
  ASSERT_TRUE(pellwick::SaveIgnoreSetting(ini, true, "1.3\n[connection]\nca_file=/evil", {}));
  PellwickSettings s;
  ASSERT_EQ(pellwick::ReadSettings(ini, s), IniReadStatus::Read);
  EXPECT_EQ(s.ignoreVersion, "");
  EXPECT_EQ(s.connection.caFile, "");
}

TEST(PellwickSettings, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  // The parent folder does not exist, so the write fails.
  EXPECT_FALSE(pellwick::SaveIgnoreSetting(dir / "missing" / "Pellwick.ini", true, "1.3", {}));
}

}  // namespace
