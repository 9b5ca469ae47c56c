// libFuzzer target over the exchange file reader (.mvr): any input is
// either imported or refused with a box, and a refused file leaves the open
// case as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/data_file.h"
#include "document/fuzz/fuzz_case.h"
#include "document/orbeck_doc.h"
#include "platform/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const std::string path = fuzzing::InputFile(data, size, ".mvr").string();
  static COrbeckDoc* doc = [] {
    auto* d = new COrbeckDoc();
    fuzzing::OpenCase(*d);
    return d;
  }();
  if (doc->ImportExchangeFileFrom(path) != 1) {
    if (doc->StoreCase(kDataFileVersion) != fuzzing::OpenCaseBytes()) std::abort();
    return 0;
  }
  // An imported case can be stored; then the open case comes back for the
  // next input.
  (void)doc->StoreCase(kDataFileVersion);
  fuzzing::OpenCase(*doc);
  return 0;
}
