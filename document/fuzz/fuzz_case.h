// The case that the libFuzzer targets of the data-file and exchange-file
// readers keep open while they read their inputs: a committed data file of a
// small area (FUZZ_OPEN_CASE names it), as a load leaves it. Each input is
// checked against this case stored; a fresh case, with its 51 x 51 mesh,
// made that store and compare cost several times the read it checks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "document/orbeck_doc.h"

#ifndef FUZZ_OPEN_CASE
#error "FUZZ_OPEN_CASE names the data file of the open case"
#endif

namespace fuzzing {

// The open case's data file as a load and a store leave it: reading these
// bytes back stores the same bytes.
inline const std::vector<std::uint8_t>& OpenCaseBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(FUZZ_OPEN_CASE, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    COrbeckDoc doc;
    if (file.empty()) std::abort();
    doc.ReadCase(file);
    return doc.StoreCase(kDataFileVersion);
  }();
  return bytes;
}

// Puts the open case into `doc` and checks that it stores as it should.
inline void OpenCase(COrbeckDoc& doc) {
  doc.ReadCase(OpenCaseBytes());
  if (doc.StoreCase(kDataFileVersion) != OpenCaseBytes()) std::abort();
}

}  // namespace fuzzing
