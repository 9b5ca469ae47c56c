// The XML element tree and the settings store over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "conditions/system_data.h"
#include "conditions/xml_node.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/test_temp_dir.h"

namespace {

// Gives each test its own scratch folder. WriteText stores UTF-8 text as code page 932 bytes, as
// the settings files hold it.
class TempDir : public ::testing::Test {
 protected:

  std::string ReadBytes(const std::filesystem::path& p) {
    const auto b = platform::ReadWholeFile(p);
    return std::string(b.begin(), b.end());
  }
  void WriteBytes(const std::filesystem::path& p, std::string_view bytes) {
    platform::WriteFileAtomically(p, bytes);
  }
  // UTF-8 text as the code page 932 file holds it.
  void WriteText(const std::filesystem::path& p, std::string_view utf8) {
    WriteBytes(p, platform::cp932::FromUtf8(utf8));
  }

  // m_scratch is declared before m_dir, so it is built first and m_dir can take its path.
  platform::testing_support::TempDir m_scratch{"settings"};
  const std::filesystem::path m_dir = m_scratch.path();
};

// ------------------------------------------------------------- the tree

using XmlNode = TempDir;

TEST_F(XmlNode, WritesTheSettingsShapeAndReadsItBack) {
  CXmlNode root;
  root.Initialize("MORVANE_SYSTEM", CXmlNode::kContainer);
  root.AddChild("LASTDATA", CXmlNode::kText, "");
  root.AddChild("SKIP_SHOWTITLE", CXmlNode::kText, "1");
  root.Save(m_dir / "a.sxm");
  // Expects a Shift_JIS declaration, CRLF line ends and one space of indent per depth.
  EXPECT_EQ(ReadBytes(m_dir / "a.sxm"),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
            "<MORVANE_SYSTEM>\r\n"
            " <LASTDATA></LASTDATA>\r\n"
            " <SKIP_SHOWTITLE>1</SKIP_SHOWTITLE>\r\n"
            "</MORVANE_SYSTEM>\r\n");

  CXmlNode back;
  ASSERT_TRUE(back.Load(m_dir / "a.sxm"));
  EXPECT_EQ(back.name(), "MORVANE_SYSTEM");
  ASSERT_EQ(back.children().size(), 2u);
  EXPECT_EQ(back.children()[0]->kind(), CXmlNode::kContainer);  // empty text reads as a container
  EXPECT_EQ(back.children()[1]->text(), "1");
  EXPECT_EQ(back.children()[1]->kind(), CXmlNode::kText);
}

TEST_F(XmlNode, ContainersIndentByDepth) {
  CXmlNode root;
  root.Initialize("A", CXmlNode::kContainer);
  // A container drops the text it is given.
  CXmlNode* b = root.AddChild("B", CXmlNode::kContainer, "ignored");
  EXPECT_EQ(b->text(), "");
  b->AddChild("C", CXmlNode::kText, "x");
  // Skips the 45-byte declaration line, leaving the indented elements.
  EXPECT_EQ(root.ToText().substr(45), "<A>\r\n <B>\r\n  <C>x</C>\r\n </B>\r\n</A>\r\n");
}

TEST(XmlParse, ContentRules) {
  const std::string decl = "<?xml version=\"1.0\" ?>";
  {
    CXmlNode n;
    // Blank text between child elements is dropped, and the container has no text of its own.
    ASSERT_TRUE(n.Parse(decl + "<A>\r\n <B>x</B>\r\n</A>"));
    EXPECT_EQ(n.kind(), CXmlNode::kContainer);
    EXPECT_EQ(n.text(), "");
    ASSERT_EQ(n.children().size(), 1u);
    EXPECT_EQ(n.children()[0]->text(), "x");
  }
  {
    CXmlNode n;
    // A leaf keeps its text exactly, including leading and trailing blanks.
    ASSERT_TRUE(n.Parse(decl + "<A>  hello </A>"));
    EXPECT_EQ(n.text(), "  hello ");
  }
  {
    CXmlNode n;
    // Text mixed with a child element is dropped, and the node becomes a container.
    ASSERT_TRUE(n.Parse(decl + "<A>t<B></B>u</A>"));
    EXPECT_EQ(n.text(), "");
    EXPECT_EQ(n.kind(), CXmlNode::kContainer);
  }
  {
    // Without a declaration the root's start tag is the dropped first tag.
    CXmlNode n;
    ASSERT_TRUE(n.Parse("<R><A>1</A></R>"));
    EXPECT_EQ(n.name(), "A");
    EXPECT_EQ(n.text(), "1");
  }
}

TEST(XmlParse, InputThatEndsEarlyFails) {
  const std::string decl = "<?xml?>";
  // Each body is empty, unclosed, mismatched, self-closing, carries attributes, or has an
  // unfinished end tag. All must fail.
  for (const std::string body :
       {"", "<A>", "<A><B>x</B>", "<A>text", "<A></B>", "<A/>", "<A x=\"1\">v</A x>", "<A>v</A"}) {
    CXmlNode n;
    EXPECT_FALSE(n.Parse(decl + body)) << body;
  }
  CXmlNode empty;
  EXPECT_FALSE(empty.Parse(""));
}

TEST(XmlParse, DeepNestingFailsInsteadOfOverflowing) {
  std::string text = "<?xml?>";
  // 100000 nested opening tags that are never closed. The parse must return false.
  for (int k = 0; k < 100000; ++k) text += "<a>";
  CXmlNode n;
  EXPECT_FALSE(n.Parse(text));
}

TEST(XmlFind, DepthFirstFirstMatch) {
  CXmlNode root;
  ASSERT_TRUE(root.Parse("<?xml?><X><Y><X>inner</X></Y><Z>z</Z><Z>second</Z></X>"));
  std::string text = "old";
  // The search is depth-first and checks a node before its children, so the root matches itself.
  // The first Z gives "z". Names are compared case-sensitively, and a miss returns nullptr and
  // clears text.
  EXPECT_EQ(root.FindNode("X", text), &root);  // a parent before its child
  EXPECT_EQ(root.FindNode("Z", text)->text(), "z");
  EXPECT_EQ(text, "z");
  text = "old";
  EXPECT_EQ(root.FindNode("x", text), nullptr);
  EXPECT_EQ(text, "");
}

TEST_F(XmlNode, EscapesSpecialCharactersAndKeepsJapanese) {
  const std::string tricky = "a<b>&c\"d'e 100% 地すべり";
  CXmlNode root;
  root.Initialize("R", CXmlNode::kContainer);
  root.AddChild("T", CXmlNode::kText, tricky);
  root.Save(m_dir / "e.sxm");
  const std::string bytes = ReadBytes(m_dir / "e.sxm");
  // Escapes the five XML special characters. '%' and Japanese text are written as they are, the
  // Japanese as code page 932 bytes.
  EXPECT_NE(bytes.find("a&lt;b&gt;&amp;c&quot;d&apos;e 100% "), std::string::npos);
  EXPECT_NE(bytes.find(platform::cp932::FromUtf8("地すべり")), std::string::npos);
  CXmlNode back;
  ASSERT_TRUE(back.Load(m_dir / "e.sxm"));
  EXPECT_EQ(back.children()[0]->text(), tricky);
}

TEST_F(XmlNode, FileErrors) {
  CXmlNode n;
  // A missing file throws rather than returning false. A Save into a missing folder throws and
  // does not create the folder.
  EXPECT_THROW(n.Load(m_dir / "missing.sxm"), platform::FileError);
  n.Initialize("R", CXmlNode::kContainer);
  EXPECT_THROW(n.Save(m_dir / "no-folder" / "x.sxm"), platform::FileError);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "no-folder"));
}

// ---------------------------------------------------------- the store

using SystemData = TempDir;

TEST_F(SystemData, DefaultsAndTheDefaultFile) {
  // The default settings path lies in the per-user config folder.
  ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
  CSystemData store;
  EXPECT_EQ(store.settingsPath, m_dir / "config" / "morvane" / "SystemData.sxm");
  EXPECT_EQ(store.skipTitleScreen, 0);
  EXPECT_EQ(store.lastDataPath, "");

  CSystemData local(m_dir / "SystemData.sxm");
  local.Save();
  const std::string bytes = ReadBytes(m_dir / "SystemData.sxm");
  // The default file, with an empty path and three zero flags, is 225 bytes.
  EXPECT_EQ(bytes.size(), 225u);
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
            "<MORVANE_SYSTEM>\r\n"
            " <LASTDATA></LASTDATA>\r\n"
            " <SKIP_SHOWTITLE>0</SKIP_SHOWTITLE>\r\n"
            " <STOP_MOUSEMOVE>0</STOP_MOUSEMOVE>\r\n"
            " <SHOWRESULT_DEFZERO>0</SHOWRESULT_DEFZERO>\r\n"
            "</MORVANE_SYSTEM>\r\n");
}

TEST_F(SystemData, RoundTripInCodePage932) {
  CSystemData a(m_dir / "s.sxm");
  a.lastDataPath = "/home/user/解析 データ/斜面&<1>.svt";
  a.skipTitleScreen = 1;
  // A negative flag survives "%d" formatting and parsing.
  a.noMouseWhileCalculating = -1;
  a.showZeroValues = 1;
  a.Save();
  const std::string bytes = ReadBytes(m_dir / "s.sxm");
  EXPECT_NE(bytes.find(platform::cp932::FromUtf8("解析 データ")), std::string::npos);
  EXPECT_NE(bytes.find("<STOP_MOUSEMOVE>-1</STOP_MOUSEMOVE>"), std::string::npos);

  CSystemData b(m_dir / "other.sxm");
  ASSERT_TRUE(b.Load(m_dir / "s.sxm"));
  EXPECT_EQ(b.lastDataPath, a.lastDataPath);
  EXPECT_EQ(b.skipTitleScreen, 1);
  EXPECT_EQ(b.noMouseWhileCalculating, -1);
  EXPECT_EQ(b.showZeroValues, 1);
  // Loading from an explicit path leaves settingsPath unchanged.
  EXPECT_EQ(b.settingsPath, m_dir / "other.sxm");
}

TEST_F(SystemData, PathsThatCodePage932CannotHoldAreKept) {
  CSystemData a(m_dir / "s.sxm");
  // 〜 (U+301C) too: code page 932 would give it back as ～.
  a.lastDataPath = "/data/café 😀 解析&#x41;/結果〜1.svt";
  a.Save();
  const std::string bytes = ReadBytes(m_dir / "s.sxm");
  EXPECT_NE(bytes.find("caf&#xE9; &#x1F600; "), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("&#x301C;1.svt"), std::string::npos) << bytes;
  CSystemData b(m_dir / "s.sxm");
  ASSERT_TRUE(b.Load());
  EXPECT_EQ(b.lastDataPath, a.lastDataPath);
  // References that name no character stay as written.
  WriteText(m_dir / "r.sxm",
            "<?xml?><MORVANE_SYSTEM><LASTDATA>&#0;&#xD800;&#x110000;&#;&#x41</LASTDATA>"
            "</MORVANE_SYSTEM>");
  ASSERT_TRUE(b.Load(m_dir / "r.sxm"));
  // References that name no character are kept as literal text: zero, a surrogate, a value past
  // U+10FFFF, an empty one and an unterminated one.
  EXPECT_EQ(b.lastDataPath, "&#0;&#xD800;&#x110000;&#;&#x41");
}

TEST_F(SystemData, StartUpGoesOnWithDefaultsWhenTheStoreFails) {
  // The settings folder cannot be made: a file stands where it should be.
  WriteText(m_dir / "config", "a file, not a folder");
  const char* kept = std::getenv("XDG_CONFIG_HOME");
  const std::string before = kept != nullptr ? kept : "";
  ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
  CSystemData noFolder;
  if (before.empty()) ::unsetenv("XDG_CONFIG_HOME");
  else ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  EXPECT_TRUE(noFolder.settingsPath.empty());
  EXPECT_NE(noFolder.LoadOrCreate().find("既定の設定で起動します。"), std::string::npos);
  EXPECT_EQ(noFolder.skipTitleScreen, 0);

  // The settings file cannot be read (a folder in its place) or parsed.
  std::filesystem::create_directories(m_dir / "dir.sxm");
  CSystemData unreadable(m_dir / "dir.sxm");
  // A folder at the file's path makes the read fail, and LoadOrCreate reports it instead of
  // throwing.
  EXPECT_NE(unreadable.LoadOrCreate().find("設定ファイルを読み込めませんでした。"), std::string::npos);
  WriteText(m_dir / "bad.sxm", "<?xml?><OTHER></OTHER>");
  CSystemData unparsable(m_dir / "bad.sxm");
  // The wrong root makes Load return false, which also yields a message.
  EXPECT_NE(unparsable.LoadOrCreate(), "");

  // A missing file is made with the defaults; an existing one is read.
  CSystemData fresh(m_dir / "new.sxm");
  // A missing file is created and the message is empty. A later store reads the saved flag back.
  EXPECT_EQ(fresh.LoadOrCreate(), "");
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "new.sxm"));
  fresh.skipTitleScreen = 1;
  fresh.Save();
  CSystemData again(m_dir / "new.sxm");
  EXPECT_EQ(again.LoadOrCreate(), "");
  EXPECT_EQ(again.skipTitleScreen, 1);
}

TEST_F(SystemData, TextOfTheElements) {
  WriteText(m_dir / "t.sxm",
            "<?xml?>\r\n<MORVANE_SYSTEM>\r\n <LASTDATA>  /data/a b.svt \t</LASTDATA>\r\n"
            " <STOP_MOUSEMOVE>2.7</STOP_MOUSEMOVE>\r\n <SHOWRESULT_DEFZERO>abc</SHOWRESULT_DEFZERO>\r\n"
            "</MORVANE_SYSTEM>\r\n");
  CSystemData s(m_dir / "t.sxm");
  // Starts from flags of 1 to show what the file does to them. A missing SKIP_SHOWTITLE gives 0,
  // "abc" gives 0, "2.7" gives 2, and the path is trimmed.
  s.skipTitleScreen = 1;
  s.showZeroValues = 1;
  ASSERT_TRUE(s.Load());
  EXPECT_EQ(s.lastDataPath, "/data/a b.svt");
  EXPECT_EQ(s.noMouseWhileCalculating, 2);
  EXPECT_EQ(s.showZeroValues, 0);
  EXPECT_EQ(s.skipTitleScreen, 0);  // a missing element resets its setting
}

TEST_F(SystemData, FailedLoadsKeepTheValues) {
  CSystemData s(m_dir / "s.sxm");
  s.lastDataPath = "/keep/me.svt";
  s.skipTitleScreen = 1;
  s.Save();
  const std::string good = ReadBytes(m_dir / "s.sxm");

  // A truncated file, a missing root end tag, a different root, a byte that is not valid code page
  // 932, and an empty file. Each makes Load return false and keep the values.
  const std::string broken[] = {
      good.substr(0, good.size() / 2),                                     // truncated
      good.substr(0, good.find("</MORVANE_SYSTEM>")),                      // no closing root
      "<?xml?><morvane_system><SKIP_SHOWTITLE>0</SKIP_SHOWTITLE></morvane_system>",  // other root
      "<?xml?><MORVANE_SYSTEM><LASTDATA>\x81</LASTDATA></MORVANE_SYSTEM>",  // not code page 932
      "",
  };
  for (const std::string& bytes : broken) {
    CSystemData t(m_dir / "b.sxm");
    t.lastDataPath = "/keep/me.svt";
    t.skipTitleScreen = 1;
    WriteBytes(m_dir / "b.sxm", bytes);
    EXPECT_FALSE(t.Load()) << bytes;
    EXPECT_EQ(t.lastDataPath, "/keep/me.svt");
    EXPECT_EQ(t.skipTitleScreen, 1);
  }
  CSystemData missing(m_dir / "none.sxm");
  // A missing file throws rather than returning false.
  EXPECT_THROW(missing.Load(), platform::FileError);
}

TEST_F(SystemData, SaveFailuresLeaveTheOldFile) {
  CSystemData s(m_dir / "s.sxm");
  s.Save();
  const std::string before = ReadBytes(m_dir / "s.sxm");
  // A byte that is not valid UTF-8 cannot be encoded, so Save throws and the old file's bytes
  // stay.
  s.lastDataPath = "not UTF-8 \xFF";
  EXPECT_THROW(s.Save(), platform::cp932::EncodingError);
  EXPECT_EQ(ReadBytes(m_dir / "s.sxm"), before);
  s.lastDataPath = "/data/a.svt";
  // Saving into a missing folder throws FileError.
  EXPECT_THROW(s.Save(m_dir / "missing" / "s.sxm"), platform::FileError);
}

}  // namespace
