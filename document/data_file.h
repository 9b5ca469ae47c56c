// Errors of the main data file reader beyond the archive's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/archive.h"

// The leading version lies outside the versions the reader knows.
class DataFileVersionError : public platform::BadFormat {
 public:
  explicit DataFileVersionError(std::int32_t version);
  std::int32_t version;
};

// Far above the size of any real case (three surfaces of a large mesh).
inline constexpr std::uintmax_t kMaxDataFileBytes = std::uintmax_t(1) << 30;

// The bytes of a main data file: a regular file only, whose first four
// bytes hold a known version (DataFileVersionError otherwise, decided
// before the rest is read), at most kMaxDataFileBytes long; FileError when
// it cannot be read.
std::vector<std::uint8_t> ReadDataFileBytes(const std::filesystem::path& path);
