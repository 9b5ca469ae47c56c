/*
 * Tests of the per-user folders and executable lookup. Each test points the XDG variables or HOME
 * at a fresh TempDir through EnvVar objects, whose destructors restore the old values, so no test
 * leaks environment into the next. The tests cover where each folder lands, which values are
 * ignored, the 0700 mode on creation, and the exception when creation fails.
 */
#include "platform/user_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/test_temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// Sets or clears an environment variable for the test's lifetime.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : m_name(name) {
    // The old value is copied into a std::string before setenv, which may invalidate the pointer
    // getenv returned. An empty optional marks "was unset", as distinct from "was set to an empty
    // string".
    if (const char* v = std::getenv(name)) m_old = v;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
  // sticky bits, so a plain 0700 directory compares equal to 0700u.
  return st.st_mode & 07777;
}

TEST(UserDirs, XdgVariables) {
  TempDir t;
  EnvVar c("XDG_CONFIG_HOME", (t / "cfg").c_str());
  EnvVar d("XDG_DATA_HOME", (t / "data").c_str());
  EnvVar k("XDG_CACHE_HOME", (t / "cache").c_str());
  EXPECT_EQ(ConfigDir(), t / "cfg" / "morvane");
  EXPECT_EQ(DataDir("other"), t / "data" / "other");
  EXPECT_EQ(CacheDir(), t / "cache" / "morvane");
  EXPECT_TRUE(std::filesystem::is_directory(t / "cfg" / "morvane"));
  EXPECT_EQ(ModeOf(t / "cfg" / "morvane"), 0700u);
  EXPECT_EQ(ModeOf(t / "cfg"), 0700u);  // parents are created too
  EXPECT_EQ(ModeOf(t / "cache" / "morvane"), 0700u);
}

TEST(UserDirs, DefaultsUnderHomeAndRelativeValuesIgnored) {
  TempDir t;
  EnvVar h("HOME", t.path().c_str());
  // The relative, empty and unset variables must each fall back to the default under HOME.
  EnvVar c("XDG_CONFIG_HOME", "relative/config");
  EnvVar d("XDG_DATA_HOME", "");
  EnvVar k("XDG_CACHE_HOME", nullptr);
  EXPECT_EQ(HomeDir(), t.path());
  EXPECT_EQ(ConfigDir(), t / ".config" / "morvane");
  EXPECT_EQ(DataDir(), t / ".local" / "share" / "morvane");
  EXPECT_EQ(CacheDir(), t / ".cache" / "morvane");
  EXPECT_EQ(ModeOf(t / ".local" / "share" / "morvane"), 0700u);
  // A relative value must not create a folder under the current working directory.
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(UserDirs, ExistingFolderKeepsItsMode) {
  TempDir t;
  // The folder exists at 0755 before ConfigDir runs, so a 0700 result would mean it was re-moded.
  std::filesystem::create_directories(t / "cfg" / "morvane");
  ::chmod((t / "cfg" / "morvane").c_str(), 0755);
  EnvVar c("XDG_CONFIG_HOME", (t / "cfg").c_str());
  EXPECT_EQ(ConfigDir(), t / "cfg" / "morvane");
  EXPECT_EQ(ModeOf(t / "cfg" / "morvane"), 0755u);
}

TEST(UserDirs, CannotCreateThrows) {
  TempDir t;
  { std::ofstream(t / "file") << "x"; }
  EnvVar c("XDG_CONFIG_HOME", (t / "file").c_str());
  EXPECT_THROW(ConfigDir(), std::filesystem::filesystem_error);
}

TEST(UserDirs, Executable) {
  const auto exe = ExecutablePath();
  EXPECT_TRUE(exe.is_absolute());
  // This relies on the test binary being built under the name platform_tests.
  EXPECT_EQ(exe.filename(), "platform_tests");
  EXPECT_EQ(ExecutableDir(), exe.parent_path());
}

}  // namespace
}  // namespace platform
