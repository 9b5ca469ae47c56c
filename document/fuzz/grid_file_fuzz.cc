// libFuzzer target over the binary grid file (.dmd): a new case made from
// the file, then the file imported into that case again (the window merge
// path). A bad file is refused (0 or -1); nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fuzz_input_file.h"
#include "document/orbeck_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const std::string path = fuzzing::InputFile(data, size, ".dmd").string();
  COrbeckDoc doc;
  std::string p = path;
  bool texture = false;
  if (doc.CreateFromGridFile(p, texture) == 1) {
    p = path;
    doc.ImportGridFile(p, texture);
  }
  return 0;
}
