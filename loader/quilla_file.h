// Reading a QUILLA data file from disk: regular files only, within a size
// limit, so that a device, a FIFO or an absurdly large file is refused
// before anything is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace loader {

// The largest file read. Real slope models are a few megabytes; the
// program that writes them keeps the whole model in a 32-bit address
// space, so no real file comes near this.
inline constexpr std::uintmax_t kMaxQuillaFileBytes = std::uintmax_t(1) << 30;

// The file's bytes. platform::FileError when the path is not a regular file
// (a folder, a device, a FIFO, a socket), is larger than `maxBytes`, or
// cannot be opened or read. Opening never blocks.
std::vector<std::uint8_t> ReadQuillaFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes = kMaxQuillaFileBytes);

}  // namespace loader
