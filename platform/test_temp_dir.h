// Scratch folders for tests, with and without a display: a fresh folder
// only this user can enter (mode 0700), under the temporary folder
// ($TMPDIR, else /tmp), removed with everything in it when the object goes.
// The one way tests make scratch folders.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform::testing_support {

class TempDir {
 public:
  // `label` goes into the folder's name, to tell the folders of a test apart.
  explicit TempDir(const std::string& label = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("morvane-" + label + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a scratch folder from " + pattern);
    m_path = pattern;
  }
  ~TempDir() { Remove(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

  // Removes the folder and everything in it now: for a process that ends
  // without running destructors (a death test's child leaving by _Exit).
  void Remove() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Folders a test made unreadable or unwritable are opened up again, so
    // that everything goes.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code entry;
      if (it->is_directory(entry) && !it->is_symlink(entry))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entry);
    }
    fs::remove_all(m_path, ec);
  }

 private:
  std::filesystem::path m_path;
};

// The whole content of a file ("" when it cannot be read).
inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace platform::testing_support
