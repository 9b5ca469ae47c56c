// Reading a QUILLA data file from disk: regular files only, judged by the
// version in their first bytes before the rest is read, within a size
// limit, so that a device, a FIFO, a file of some other kind or an
// absurdly large file is refused before it costs memory or time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace loader {

// The largest file read. Real slope models are a few megabytes; the
// program that writes them keeps the whole model in a 32-bit address
// space, so no real file comes near this.
inline constexpr std::uintmax_t kMaxQuillaFileBytes = std::uintmax_t(1) << 30;

// A file whose first four bytes are no version the reader takes.
class NotQuillaDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes. platform::FileError when the path is not a regular file
// (a folder, a device, a FIFO, a socket) or cannot be opened or read.
// Then the first four bytes are read alone: NotQuillaDataError when they
// hold no accepted version (a shorter file is left to the reader). Only
// then is a file larger than `maxBytes` refused (platform::FileError) and
// the rest read. Opening never blocks.
std::vector<std::uint8_t> ReadQuillaFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes = kMaxQuillaFileBytes);

}  // namespace loader
