// Errors of the main data file reader beyond the archive's own.
#pragma once

#include <cstdint>

#include "platform/archive.h"

// The leading version lies outside the versions the reader knows.
class DataFileVersionError : public platform::BadFormat {
 public:
  explicit DataFileVersionError(std::int32_t version);
  std::int32_t version;
};
