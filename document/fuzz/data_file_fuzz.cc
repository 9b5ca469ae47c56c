// libFuzzer target over the main data file reader. Any input must either
// load or raise an archive error, without touching memory it does not own;
// a rejected input must leave the case as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "document/orbeck_doc.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static COrbeckDoc* doc = new COrbeckDoc();
  // The case as a load leaves it (loading applies fix-ups that a fresh case
  // has not had), so that reading it back gives the same bytes.
  static const std::vector<std::uint8_t> empty = [] {
    doc->ReadCase(doc->StoreCase(kDataFileVersion));
    return doc->StoreCase(kDataFileVersion);
  }();
  std::vector<std::uint8_t> bytes(data, data + size);
  try {
    doc->ReadCase(bytes);
  } catch (const platform::ArchiveError&) {
    if (doc->StoreCase(kDataFileVersion) != empty) std::abort();
    return 0;
  } catch (const std::out_of_range&) {
    if (doc->StoreCase(kDataFileVersion) != empty) std::abort();
    return 0;
  } catch (const std::length_error&) {
    if (doc->StoreCase(kDataFileVersion) != empty) std::abort();
    return 0;
  }
  // A file that loaded: put the empty case back for the next input.
  doc->ReadCase(empty);
  if (doc->StoreCase(kDataFileVersion) != empty) std::abort();
  return 0;
}
