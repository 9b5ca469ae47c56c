// libFuzzer target over the XML settings store: the element tree reader
// (code page 932 file) and the settings read from it. Any input loads or
// is refused; nothing may crash or leak, and what loaded writes back.
#include <cstddef>
#include <cstdint>

#include "conditions/system_data.h"
#include "conditions/xml_node.h"
#include "platform/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const auto& path = fuzzing::InputFile(data, size, ".xml");
  CXmlNode root;
  if (root.Load(path)) {
    std::string text;
    root.FindNode("MORVANE_SYSTEM", text);
    (void)root.ToText();
  }
  CSystemData settings(path);
  settings.Load();
  return 0;
}
