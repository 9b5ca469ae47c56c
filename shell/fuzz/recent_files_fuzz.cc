// libFuzzer target over the reader of the recent-file list
// (shell/recent_files.h): any stored text loads into at most eight
// entries. Nothing may crash, leak or overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/fuzz_input_file.h"
#include "shell/recent_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CRecentFileList list(fuzzing::InputFile(data, size, ".txt"));
  list.Load();
  if (list.Entries().size() > CRecentFileList::kMaxEntries) std::abort();
  return 0;
}
