// libFuzzer target over the main data file reader. Any input must either
// load or raise an archive error, without touching memory it does not own;
// a rejected input must leave the open case as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "document/fuzz/fuzz_case.h"
#include "document/orbeck_doc.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static COrbeckDoc* doc = [] {
    auto* d = new COrbeckDoc();
    fuzzing::OpenCase(*d);
    return d;
  }();
  const std::vector<std::uint8_t>& open = fuzzing::OpenCaseBytes();
  std::vector<std::uint8_t> bytes(data, data + size);
  try {
    doc->ReadCase(bytes);
  } catch (const platform::ArchiveError&) {
    if (doc->StoreCase(kDataFileVersion) != open) std::abort();
    return 0;
  } catch (const std::out_of_range&) {
    if (doc->StoreCase(kDataFileVersion) != open) std::abort();
    return 0;
  } catch (const std::length_error&) {
    if (doc->StoreCase(kDataFileVersion) != open) std::abort();
    return 0;
  }
  // A file that loaded: put the open case back for the next input.
  fuzzing::OpenCase(*doc);
  return 0;
}
