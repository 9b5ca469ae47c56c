// Scratch folders for the document tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace doc_testing {

// A fresh, empty folder under the temporary folder, named after `name` and
// this process. Every folder made here is removed when the program ends.
inline std::filesystem::path TempDir(const std::string& name) {
  namespace fs = std::filesystem;
  struct Made {
    std::vector<fs::path> dirs;
    ~Made() {
      std::error_code ec;
      for (const fs::path& d : dirs) fs::remove_all(d, ec);
    }
  };
  static Made made;
  const fs::path dir =
      fs::temp_directory_path() / ("morvane_doc_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  made.dirs.push_back(dir);
  return dir;
}

}  // namespace doc_testing
