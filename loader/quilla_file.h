// Opening a QUILLA data file: regular files only, judged by the version in
// their first bytes, within a size limit, so that a device, a FIFO, a file
// of some other kind or an absurdly large file is refused before it costs
// memory or time; then read only as far as the reader goes, so that what
// follows the blocks a file declares is never read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "platform/archive.h"

namespace loader {

// The largest file opened. Real slope models are a few megabytes; the
// program that writes them keeps the whole model in a 32-bit address
// space, so no real file comes near this.
inline constexpr std::uintmax_t kMaxQuillaFileBytes = std::uintmax_t(1) << 30;

// A file whose first four bytes are no version the reader takes.
class NotQuillaDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loading archive over the file that reads it as values are read from
// it. platform::FileError when the path is not a regular file (a folder, a
// device, a FIFO, a socket) or cannot be opened or read. Then the first
// four bytes are read alone: NotQuillaDataError when they hold no accepted
// version (a shorter file is left to the reader). Only then is a file
// larger than `maxBytes` refused (platform::FileError). Opening never
// blocks.
platform::Archive OpenQuillaFile(const std::filesystem::path& path,
                                 std::uintmax_t maxBytes = kMaxQuillaFileBytes);

}  // namespace loader
