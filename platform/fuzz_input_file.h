// Helpers of the libFuzzer targets whose readers take a path, shared by the
// targets of every folder: each input is written to one scratch file of the
// process, and message boxes are answered silently.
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

// Writes the bytes over the file at `path` (created when missing).
inline void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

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
  WriteFile(path, data, size);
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
