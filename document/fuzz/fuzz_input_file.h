// Helpers of the libFuzzer targets whose readers take a path: each input
// is written to one scratch file of the process, and message boxes are
// answered silently.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/message_box.h"

namespace fuzzing {

// Rewrites the scratch file (created once, named with the suffix) with the
// bytes and returns its path.
inline const std::filesystem::path& InputFile(const std::uint8_t* data, std::size_t size,
                                              const char* suffix) {
  static const std::filesystem::path path = [suffix] {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/morvane-fuzz-XXXXXX" + suffix;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string(suffix).size()));
    if (fd < 0) std::abort();
    ::close(fd);
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] { ::unlink(removeAtExit.c_str()); });
    return std::filesystem::path(pattern);
  }();
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

// Message boxes go nowhere (a refused file shows one).
inline void QuietMessageBoxes() {
  static const bool done = [] {
    platform::SetMessageBoxHandler(
        [](const platform::MessageBoxRequest& r) { return r.defaultResult; });
    return true;
  }();
  (void)done;
}

}  // namespace fuzzing
