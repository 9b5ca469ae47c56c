#include "updater/update_info.h"

#include <gtest/gtest.h>

#include "updater/test_support.h"

namespace {

using pellwick::UpdateInfo;
using pellwick::testing::TempDir;
using pellwick::testing::WriteFile;

struct LocalCase {
  const char* name;
  std::string json;
  std::string tag;
  bool ok;
  std::string ver, url, softname;
};

void PrintTo(const LocalCase& c, std::ostream* os) { *os << c.name; }

class PellwickLocalVersion : public ::testing::TestWithParam<LocalCase> {};

TEST_P(PellwickLocalVersion, ReadsTheEntryOfTheTag) {
  const LocalCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "current_version.txt", c.json);
  UpdateInfo info;
  EXPECT_EQ(pellwick::ReadLocalVersion(info, c.tag, {}, dir.path()), c.ok);
  if (c.ok) {
    EXPECT_EQ(info.ver, c.ver);
    EXPECT_EQ(info.url, c.url);
    EXPECT_EQ(info.softname, c.softname);
  }
}

const std::string kEntry =
    R"({"softdata":{"tag":"A1","softname":"X","ver":"1.2","url":"u?a=1/"}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, PellwickLocalVersion,
    ::testing::Values(
        LocalCase{"Matching", kEntry, "A1", true, "1.2", "u?a=1", "X"},
        LocalCase{"TagIsCaseSensitive", kEntry, "a1", false, "", "", ""},
        LocalCase{"UrlBeforeTagIsNotTaken",
                  R"({"softdata":{"url":"u?a=1","tag":"A1","softname":"X","ver":"1.2"}})", "A1",
                  false, "", "", ""},
        LocalCase{"VersionWithOneNumber",
                  R"({"softdata":{"tag":"A1","ver":"1","url":"u?a=1"}})", "A1", false, "", "", ""},
        LocalCase{"VersionAsJsonNumber",
                  R"({"softdata":{"tag":"A1","ver":1.2,"url":"u?a=1"}})", "A1", false, "", "", ""},
        LocalCase{"NoSoftdata", R"({"other":{"tag":"A1","ver":"1.2","url":"u"}})", "A1", false, "", "", ""},
        LocalCase{"PrettyWithBomAndCrLf",
                  "\xEF\xBB\xBF{\r\n  \"softdata\": {\r\n    \"tag\": \"A1\",\r\n"
                  "    \"softname\": \"地すべり\",\r\n    \"ver\": \"2.10\",\r\n"
                  "    \"url\": \"https://h/x?p=1\"\r\n  }\r\n}\r\n",
                  "A1", true, "2.10", "https://h/x?p=1", "地すべり"},
        LocalCase{"OtherMembersSkipped",
                  R"({"softdata":{"tag":"A1","n":5,"list":[1,{"q":true}],"ver":"1.2","url":"u?"}})",
                  "A1", true, "1.2", "u?", ""},
        LocalCase{"TruncatedAfterTheMembers",
                  R"({"softdata":{"tag":"A1","ver":"1.2","url":"u?a")", "A1", true, "1.2",
                  "u?a", ""},
        LocalCase{"EmptyFile", "", "A1", false, "", "", ""},
        LocalCase{"HtmlPage", "<html>not json</html>", "A1", false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PellwickLocalVersionFile, MissingFileAndExplicitPath) {
  TempDir dir;
  UpdateInfo info;
  EXPECT_FALSE(pellwick::ReadLocalVersion(info, "A1", {}, dir.path()));
  WriteFile(dir / "elsewhere.json", kEntry);
  EXPECT_TRUE(pellwick::ReadLocalVersion(info, "A1", dir / "elsewhere.json", "/nonexistent"));
  EXPECT_EQ(info.url, "u?a=1");
}

TEST(PellwickAnswerFile, ReadsTheFourKeysAtAnyDepth) {
  TempDir dir;
  const auto file = dir / "tmp.txt";
  const struct {
    const char* name;
    std::string json;
    UpdateInfo expected;
  } cases[] = {
      {"full", R"({"msg":"a\nb","ver":"1.3","url":"https://d","update_type":"necessary"})",
       {"1.3", "a\nb", "https://d", "necessary", ""}},
      {"empty object", "{}", {}},
      {"empty file", "", {}},
      {"second ver counts", R"({"ver":"1.3","ver":"1.4"})", {"1.4", "", "", "", ""}},
      {"nested", R"({"d":{"ver":"2.0"},"x":[{"url":"u"}]})", {"2.0", "", "u", "", ""}},
      {"truncated keeps what came first", R"({"ver":"1.3","msg":"cu)", {"1.3", "", "", "", ""}},
      {"html", "<html><body>502</body></html>", {}},
      {"values that are not strings", R"({"ver":1.3,"msg":null})", {}},
      {"crlf line ends", "{\r\n\"ver\":\"1.5\"\r\n}\r\n", {"1.5", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(file, c.json);
    UpdateInfo info;
    ASSERT_TRUE(pellwick::ReadAnswerFile(info, file));
    EXPECT_EQ(info.ver, c.expected.ver);
    EXPECT_EQ(info.msg, c.expected.msg);
    EXPECT_EQ(info.url, c.expected.url);
    EXPECT_EQ(info.update_type, c.expected.update_type);
  }
  UpdateInfo info;
  EXPECT_FALSE(pellwick::ReadAnswerFile(info, dir / "missing.txt"));
}

TEST(PellwickVersion, ParsesLikePercentDDotPercentD) {
  const struct {
    const char* text;
    bool ok;
    int major, minor;
  } cases[] = {
      {"1.2", true, 1, 2},      {"1.10", true, 1, 10},    {" 1.2", true, 1, 2},
      {"-1.+2", true, -1, 2},   {"1. 2", true, 1, 2},     {"1.2.3", true, 1, 2},
      {"1.2beta", true, 1, 2},  {"1", false, 0, 0},       {"", false, 0, 0},
      {"1 .2", false, 0, 0},    {"a1.2", false, 0, 0},    {"1.x", false, 0, 0},
      {"99999999999.1", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int major = -7, minor = -7;
    EXPECT_EQ(pellwick::ParseVersion(c.text, major, minor), c.ok);
    if (c.ok) {
      EXPECT_EQ(major, c.major);
      EXPECT_EQ(minor, c.minor);
    }
  }
}

TEST(PellwickVersion, ComparesNumbersNotText) {
  const struct {
    const char* local;
    const char* answer;
    bool newer;
  } cases[] = {
      {"1.2", "1.10", true}, {"1.9", "1.10", true}, {"1.10", "1.9", false},
      {"1.2", "1.2", false}, {"1.2", "2.0", true},  {"2.0", "1.9", false},
      {"1.2", "", false},    {"", "1.3", false},    {"1.2", "1.3.7", true},
      {"1.2", "x", false},   {"2.0", "1.99", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " -> " + c.answer);
    EXPECT_EQ(pellwick::IsNewerVersion(c.local, c.answer), c.newer);
  }
}

}  // namespace
