// libFuzzer target over the exchange file reader (.mvr): any input is
// either imported or refused with a box, and a refused file leaves the open
// case as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/data_file.h"
#include "document/fuzz/fuzz_input_file.h"
#include "document/orbeck_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const std::string path = fuzzing::InputFile(data, size, ".mvr").string();
  COrbeckDoc doc;
  const std::vector<std::uint8_t> before = doc.StoreCase(kDataFileVersion);
  if (doc.ImportExchangeFileFrom(path) != 1) {
    if (doc.StoreCase(kDataFileVersion) != before) std::abort();
    return 0;
  }
  // An imported case can be stored.
  (void)doc.StoreCase(kDataFileVersion);
  return 0;
}
