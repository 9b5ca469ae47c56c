#include "core/file_helpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <system_error>

#include "platform/user_dirs.h"

namespace fs = std::filesystem;

namespace {

bool IsCWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The folder as an absolute, lexically normal path without a trailing '/'
// (except for "/" itself).
fs::path Normalised(const fs::path& p) {
  std::error_code ec;
  fs::path abs = p.is_absolute() ? p : fs::absolute(p, ec);
  if (ec) abs = p;
  fs::path n = abs.lexically_normal();
  std::string s = n.native();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return fs::path(s);
}

// True when `inner` is `outer` or lies below it (whole components; both
// normalised, without a trailing '/').
bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// The identity of a folder on disk, to recognise it under any name.
struct FolderId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool valid = false;
  bool Is(const struct stat& st) const { return valid && st.st_dev == dev && st.st_ino == ino; }
};

FolderId IdOf(const fs::path& p) {
  FolderId id;
  struct stat st {};
  if (!p.empty() && ::stat(p.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.valid = true;
  }
  return id;
}

// Folders that are never emptied: "/", the home folder and the program's
// folder.
struct Refused {
  FolderId root = IdOf("/");
  FolderId home = IdOf(platform::HomeDir());
  FolderId program = IdOf(GetModuleFolder());
  bool Has(const struct stat& st) const { return root.Is(st) || home.Is(st) || program.Is(st); }
};

bool MatchesAny(const char* name, const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (::fnmatch(p.c_str(), name, 0) == 0) return true;
  return false;
}

// Deletes the matching regular files of the open folder `dirFd` (which this
// function closes) and, with removeTree, descends into its real subfolders
// and removes those that end up empty. Works on descriptors, so a name that
// is swapped for a symbolic link while the walk runs is never followed.
void EmptyFolder(int dirFd, const std::vector<std::string>& patterns, bool removeTree,
                 const Refused& refused, int depth) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      if (MatchesAny(name, patterns)) ::unlinkat(dirFd, name, 0);
    } else if (S_ISDIR(st.st_mode) && removeTree && depth < 256 && !refused.Has(st)) {
      const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      struct stat opened {};
      // The folder must still be the one that was looked at.
      if (::fstat(sub, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        ::close(sub);
        continue;
      }
      EmptyFolder(sub, patterns, true, refused, depth + 1);
      ::unlinkat(dirFd, name, AT_REMOVEDIR);  // fails while anything is left
    }
    // Symbolic links and special files are left alone.
  }
  ::closedir(dir);
}

bool DeleteTree(const fs::path& folder, const std::vector<std::string>& patterns,
                bool removeTree) {
  if (folder.empty()) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;  // missing, not a folder, or a link to one
  const Refused refused;
  struct stat st {};
  bool refuse = ::fstat(fd, &st) != 0 || refused.Has(st);
  // Nor any folder that contains the program's folder.
  std::error_code ec;
  const fs::path self = fs::canonical(folder, ec);
  const fs::path program = fs::canonical(GetModuleFolder(), ec);
  if (!refuse && !self.empty() && !program.empty() && IsSameOrInside(program, self)) refuse = true;
  if (refuse) {
    ::close(fd);
    return false;
  }
  EmptyFolder(fd, patterns, removeTree, refused, 0);
  if (!removeTree) return true;
  return ::rmdir(folder.c_str()) == 0;
}

}  // namespace

std::string GetFileNamePart(std::string_view path) {
  const std::size_t i = path.rfind('/');
  if (i == std::string_view::npos) return std::string(path);
  return std::string(path.substr(i + 1));
}

std::string GetFileTitle(std::string_view path, bool keepExtension) {
  std::string name = GetFileNamePart(path);
  if (keepExtension) return name;
  const std::size_t i = name.rfind('.');
  if (i == std::string::npos) return name;
  return name.substr(0, i);
}

std::string GetFileExtension(std::string_view path) {
  const std::string name = GetFileNamePart(path);
  const std::size_t i = name.rfind('.');
  if (i == std::string::npos) return {};
  return name.substr(i + 1);
}

std::string GetFolderOfPath(std::string_view path) {
  const std::size_t i = path.rfind('/');
  if (i == std::string_view::npos) return std::string(path);
  return std::string(path.substr(0, i));
}

std::string TrimWhiteSpace(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsCWhiteSpace(text[b])) ++b;
  while (e > b && IsCWhiteSpace(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

bool FileExists(std::string_view path) {
  const std::string p = TrimWhiteSpace(path);
  if (p.empty()) return false;
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

fs::path GetModuleFolder() { return platform::ExecutableDir(); }

bool IsReservedFolder(std::string_view folder) {
  const std::string f = TrimWhiteSpace(folder);
  if (f.empty()) return false;
  const std::string program = GetModuleFolder().native();
  if (!program.empty() && f.find(program) != std::string::npos) return true;

  const fs::path n = Normalised(fs::path(f));
  if (n == fs::path("/")) return true;
  const fs::path home = Normalised(platform::HomeDir());
  if (home != fs::path("/") && n == home) return true;
  static const std::array<const char*, 10> kSystemFolders = {
      "/usr", "/etc", "/bin", "/sbin", "/lib", "/lib64", "/boot", "/proc", "/sys", "/dev"};
  for (const char* s : kSystemFolders)
    if (IsSameOrInside(n, fs::path(s))) return true;
  return false;
}

int RemoveMatchingFiles(const fs::path& folder, const std::function<bool(const std::string&)>& match) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    const fs::file_status status = it->symlink_status(fileError);
    if (fileError || !fs::is_regular_file(status)) continue;  // links, folders and others stay
    if (!match(it->path().filename().string())) continue;
    if (fs::remove(it->path(), fileError)) ++removed;
  }
  return removed;
}

bool DeleteFolderTree(const fs::path& folder, const std::vector<std::string>& patterns,
                      bool removeTree) {
  return DeleteTree(folder, patterns, removeTree);
}
