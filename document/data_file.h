// Errors of the main data file reader beyond the archive's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "conditions/orbeck_property.h"
#include "platform/archive.h"

// The leading version lies outside the versions the reader knows.
class DataFileVersionError : public platform::BadFormat {
 public:
  explicit DataFileVersionError(std::int32_t version);
  std::int32_t version;
};

// The largest file that the largest case makes (kMaxCaseFileBytes): every
// case the calculation area takes opens again.
inline constexpr std::uintmax_t kMaxDataFileBytes = kMaxCaseFileBytes;

// A main data file opened to be read as it goes: a regular file only,
// whose first four bytes hold a known version (DataFileVersionError
// otherwise, decided before the rest is read), at most kMaxDataFileBytes
// long; FileError when it cannot be read.
std::unique_ptr<platform::ArchiveSource> OpenDataFile(const std::filesystem::path& path);
