// Executable location and per-user folders (XDG base directories).
#include "platform/user_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// Creates the folder and any missing parents with mode 0700; an existing
// folder keeps its mode.
void CreateFolders(const std::filesystem::path& dir) {
  // Builds the path one component at a time, so each missing level is made with 0700.
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // Iterating an absolute path yields "/" first, which already exists and is skipped.
    if (part.empty() || part == "/") continue;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    const int err = errno;
    struct stat st {};
    // EEXIST is accepted only when a folder is there; a file in the way is reported as ENOTDIR.
    if (err == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    throw std::filesystem::filesystem_error(
        "cannot create the folder", partial,
        std::error_code(err == EEXIST ? ENOTDIR : err, std::generic_category()));
  }
}

// The base folder from an XDG variable: absolute values only, as the XDG
// rules say; otherwise the default under the home folder.
std::filesystem::path XdgBase(const char* variable, const char* defaultUnderHome) {
  // An empty variable counts as unset.
  if (const char* v = std::getenv(variable); v && *v) {
    std::filesystem::path p(v);
    if (p.is_absolute()) return p;
  }
  return HomeDir() / defaultUnderHome;
}

std::filesystem::path AppDir(const char* variable, const char* defaultUnderHome,
                             std::string_view app) {
  std::filesystem::path dir = XdgBase(variable, defaultUnderHome);
  // An empty app name returns, and creates, the base folder itself.
  if (!app.empty()) dir /= std::string(app);
  CreateFolders(dir);
  return dir;
}

}  // namespace

// Resolves the /proc/self/exe link; read_symlink throws filesystem_error when it cannot be read.
std::filesystem::path ExecutablePath() { return std::filesystem::read_symlink("/proc/self/exe"); }

std::filesystem::path ExecutableDir() { return ExecutablePath().parent_path(); }

std::filesystem::path ConfigDir(std::string_view app) {
  return AppDir("XDG_CONFIG_HOME", ".config", app);
}
std::filesystem::path DataDir(std::string_view app) {
  return AppDir("XDG_DATA_HOME", ".local/share", app);
}
std::filesystem::path CacheDir(std::string_view app) {
  return AppDir("XDG_CACHE_HOME", ".cache", app);
}

std::filesystem::path HomeDir() {
  // HOME wins when set and non-empty; otherwise the password entry of the real user id is used.
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when no limit is known; 16384 bytes is the starting size then.
  if (size <= 0) size = 16384;
  std::vector<char> buf(static_cast<std::size_t>(size));
  struct passwd pw {};
  struct passwd* result = nullptr;
  // ERANGE means the buffer is too small: it is doubled and the lookup retried, e.g. 16384 then
  // 32768 bytes.
  while (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == ERANGE)
    buf.resize(buf.size() * 2);
  if (result && result->pw_dir && *result->pw_dir) return std::filesystem::path(result->pw_dir);
  // No entry, or an empty home field, ends in an error rather than an empty path.
  throw std::filesystem::filesystem_error("cannot find the home folder",
                                          std::make_error_code(std::errc::no_such_file_or_directory));
}

}  // namespace platform
