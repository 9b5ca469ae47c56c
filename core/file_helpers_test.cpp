/*
 * Tests the path helpers, FileExists, IsReservedFolder and DeleteFolderTree. The last three run
 * against real entries made in a scratch folder per test through the TempDir fixture. The path
 * table runs every helper on the same inputs, including UTF-8 names, a backslash path and trailing
 * separators. The folder tests build trees of files, real subfolders and symbolic links, then
 * check what remains on disk.
 */
#include "core/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/user_dirs.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(PathParts, TableOfPaths) {
  // The folder column is the text before the last '/'. A path without one, such as "a.b.c" or the
  // backslash path, comes back whole, and "/run.dat" gives the empty string.
  const struct {
    const char* path;
    const char* name;
    const char* title;
    const char* extension;
    const char* folder;
  } cases[] = {
      {"/work/run.dat", "run.dat", "run", "dat", "/work"},
      {"/work/run", "run", "run", "", "/work"},
      {"/work/", "", "", "", "/work"},
      {"a.b.c", "a.b.c", "a.b", "c", "a.b.c"},
      {"/my.dir/run", "run", "run", "", "/my.dir"},
      {"/work/.cfg", ".cfg", "", "cfg", "/work"},
      {"/work/run.", "run.", "run", "", "/work"},
      {"/run.dat", "run.dat", "run", "dat", ""},
      {"C:\\work\\run.dat", "C:\\work\\run.dat", "C:\\work\\run", "dat", "C:\\work\\run.dat"},
      {"/work/ソ.dat", "ソ.dat", "ソ", "dat", "/work"},
      {"/work/表", "表", "表", "", "/work"},
      {"/作業/表.DAT", "表.DAT", "表", "DAT", "/作業"},
      {"", "", "", "", ""},
  };
  // keepExtension true must give exactly the file name part, so the name column serves both calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.name, GetFileNamePart(c.path));
    EXPECT_EQ(c.title, GetFileTitle(c.path, false));
    EXPECT_EQ(c.name, GetFileTitle(c.path, true));
    EXPECT_EQ(c.extension, GetFileExtension(c.path));
    EXPECT_EQ(c.folder, GetFolderOfPath(c.path));
  }
}

TEST(TrimWhiteSpace, RemovesSingleByteBlanksOnly) {
  // All six C blanks appear at the start; the blank inside the text stays.
  EXPECT_EQ("a b", TrimWhiteSpace(" \t\r\n\v\fa b \t"));
  EXPECT_EQ("", TrimWhiteSpace("  \t"));
  EXPECT_EQ("\u3000x\u3000", TrimWhiteSpace(" \u3000x\u3000 "));  // the full-width blank stays
}

class TempDir : public testing::Test {
 protected:
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  // m_root is initialised after m_scratch because members are built in declaration order, so
  // path() is called on a constructed scratch folder.
  platform::testing_support::TempDir m_scratch{"core_files"};
  const fs::path m_root = m_scratch.path();
};

using FileExistsTest = TempDir;

TEST_F(FileExistsTest, ReadableRegularFilesOnly) {
  const fs::path file = m_root / "a.dat";
  Touch(file);
  EXPECT_TRUE(FileExists(file.string()));
  // The blanks around the path are trimmed before the lookup.
  EXPECT_TRUE(FileExists(" \t" + file.string() + "  "));
  EXPECT_FALSE(FileExists(m_root.string()));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("   "));
  EXPECT_FALSE(FileExists((m_root / "missing.dat").string()));
  if (::geteuid() != 0) {  // root reads everything
    // With no permissions the file still stats as a regular file but cannot be opened, so this
    // exercises the open check.
    fs::permissions(file, fs::perms::none);
    EXPECT_FALSE(FileExists(file.string()));
  }
}

TEST(IsReservedFolder, RefusesSystemHomeAndProgramFolders) {
  const std::string program = GetModuleFolder().string();
  const std::string home = platform::HomeDir().string();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(platform::ExecutableDir(), GetModuleFolder());

  // The home and program cases come from the running environment. "//" and "/tmp/../etc/x" are
  // normalised before the component test, reducing to "/" and "/etc/x". Home counts only as the
  // folder itself, not what lies below it.
  const struct {
    std::string folder;
    bool reserved;
  } cases[] = {
      {"", false},
      {"  \t", false},
      {"/", true},
      {"//", true},
      {" / ", true},
      {"/usr", true},
      {"/usr/local/share/x", true},
      {"/etc/", true},
      {"/proc/self", true},
      {"/dev", true},
      {"/usrdata/out", false},  // whole components only
      {"/tmp/out", false},
      {"/srv/results", false},
      {home, true},
      {home + "/", true},
      {home + "/results", false},
      {program, true},
      {program + "/out", true},
      {program + "2/out", true},  // a plain substring test, no separator needed
      {"/tmp/../etc/x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(c.reserved, IsReservedFolder(c.folder));
  }
}

using DeleteFolderTreeTest = TempDir;

TEST_F(DeleteFolderTreeTest, EmptyOrMissingFolder) {
  // An empty path returns false before anything is opened.
  EXPECT_FALSE(DeleteFolderTree("", {"*"}, false));
  EXPECT_FALSE(DeleteFolderTree(m_root / "missing", {"*"}, false));
  EXPECT_FALSE(DeleteFolderTree(m_root / "missing", {"*"}, true));
}

TEST_F(DeleteFolderTreeTest, DeletesOnlyMatchingFilesAndNeverFollowsLinks) {
  // A folder outside the tree that a link inside points to.
  const fs::path outside = m_root / "outside";
  fs::create_directories(outside);
  Touch(outside / "G0000001.dat");

  const fs::path work = m_root / "work";
  fs::create_directories(work / "sub");
  Touch(work / "G0000001.dat");
  Touch(work / "UV0000001.dat");
  Touch(work / "notes.txt");
  Touch(work / "sub" / "G0000002.dat");
  // linkdir points at outside, and G9999999.dat is a link whose name matches G*.dat. Together they
  // check that links are neither entered nor deleted.
  fs::create_directory_symlink(outside, work / "linkdir");
  fs::create_symlink(outside / "G0000001.dat", work / "G9999999.dat");

  // Without removeTree the call returns true whatever it deleted.
  EXPECT_TRUE(DeleteFolderTree(work, {"G*.dat", "UV*.dat"}, false));
  EXPECT_FALSE(fs::exists(work / "G0000001.dat"));
  EXPECT_FALSE(fs::exists(work / "UV0000001.dat"));
  EXPECT_TRUE(fs::exists(work / "notes.txt"));
  EXPECT_TRUE(fs::exists(work / "sub" / "G0000002.dat"));  // subfolders untouched
  EXPECT_TRUE(fs::is_symlink(work / "G9999999.dat"));      // a link is not deleted
  EXPECT_TRUE(fs::is_symlink(work / "linkdir"));
  EXPECT_TRUE(fs::exists(outside / "G0000001.dat"));

  // With removeTree: the matching files of the real subfolder go and the
  // subfolder with them; the folder stays because unmatched entries remain.
  EXPECT_FALSE(DeleteFolderTree(work, {"G*.dat", "UV*.dat"}, true));
  EXPECT_FALSE(fs::exists(work / "sub"));
  EXPECT_TRUE(fs::exists(work / "notes.txt"));
  EXPECT_TRUE(fs::exists(outside / "G0000001.dat"));
  EXPECT_TRUE(fs::is_symlink(work / "linkdir"));

  // Once only the links are left and they are removed by their owner, the
  // whole tree goes.
  fs::remove(work / "linkdir");
  fs::remove(work / "G9999999.dat");
  // The pattern now matches notes.txt, the last entry left, so the folder empties and its removal
  // makes the call return true.
  EXPECT_TRUE(DeleteFolderTree(work, {"*.txt"}, true));
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(fs::exists(outside / "G0000001.dat"));
}

TEST_F(DeleteFolderTreeTest, RemovesAWholeTreeOfMatchingFiles) {
  const fs::path work = m_root / "results";
  fs::create_directories(work / "a" / "b");
  Touch(work / "M0000001.dat");
  Touch(work / "a" / "M0000002.dat");
  Touch(work / "a" / "b" / "M0000003.dat");
  // Files sit at three depths. Each subfolder is emptied and removed before its parent, innermost
  // first, so the whole tree goes.
  EXPECT_TRUE(DeleteFolderTree(work, {"M*.dat"}, true));
  EXPECT_FALSE(fs::exists(work));
}

TEST_F(DeleteFolderTreeTest, ALinkGivenAsTheFolderIsRefused) {
  const fs::path target = m_root / "target";
  fs::create_directories(target);
  Touch(target / "G1.dat");
  fs::create_directory_symlink(target, m_root / "link");
  // Opening with O_NOFOLLOW fails on the link, so both modes return false before anything is
  // touched.
  EXPECT_FALSE(DeleteFolderTree(m_root / "link", {"*"}, false));
  EXPECT_FALSE(DeleteFolderTree(m_root / "link", {"*"}, true));
  EXPECT_TRUE(fs::exists(target / "G1.dat"));
  EXPECT_TRUE(fs::is_symlink(m_root / "link"));
}

TEST_F(DeleteFolderTreeTest, RefusesRootHomeAndTheProgramFolder) {
  EXPECT_FALSE(DeleteFolderTree("/", {"no-such-file-*.dat"}, false));
  EXPECT_FALSE(DeleteFolderTree(platform::HomeDir(), {"no-such-file-*.dat"}, false));
  const fs::path program = GetModuleFolder();
  const fs::path marker = program / "core_delete_marker.dat";
  Touch(marker);
  // The marker matches the pattern, so its survival shows nothing was deleted. The parent is
  // refused because it contains the program's folder, even with removeTree.
  EXPECT_FALSE(DeleteFolderTree(program, {"core_delete_marker.dat"}, false));
  EXPECT_FALSE(DeleteFolderTree(program.parent_path(), {"core_delete_marker.dat"}, true));
  EXPECT_TRUE(fs::exists(marker));
  fs::remove(marker);
}

TEST_F(DeleteFolderTreeTest, AFolderThatCannotBeEmptiedStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path work = m_root / "locked";
  fs::create_directories(work / "inner");
  Touch(work / "inner" / "G1.dat");
  // inner can be read and entered but not written. Its file cannot be unlinked, so inner stays
  // non-empty, work cannot be removed and the call returns false.
  fs::permissions(work / "inner", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(DeleteFolderTree(work, {"G*.dat"}, true));
  EXPECT_TRUE(fs::exists(work / "inner" / "G1.dat"));
}

}  // namespace
