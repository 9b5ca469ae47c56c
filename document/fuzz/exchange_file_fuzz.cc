// libFuzzer target over the exchange file reader (.mvr): any input is
// either imported or refused with a box, and a refused file leaves the open
// case as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/data_file.h"
#include "platform/fuzz_input_file.h"
#include "document/orbeck_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const std::string path = fuzzing::InputFile(data, size, ".mvr").string();
  // A fresh case stores the same bytes every time: stored once.
  static const std::vector<std::uint8_t> before = COrbeckDoc().StoreCase(kDataFileVersion);
  COrbeckDoc doc;
  if (doc.ImportExchangeFileFrom(path) != 1) {
    if (doc.StoreCase(kDataFileVersion) != before) std::abort();
    return 0;
  }
  // An imported case can be stored.
  (void)doc.StoreCase(kDataFileVersion);
  return 0;
}
