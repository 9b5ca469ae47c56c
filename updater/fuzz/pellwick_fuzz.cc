// libFuzzer targets over Pellwick's readers of outside files. One source,
// built once per reader with PELLWICK_FUZZ_READER set to:
//
//   1 answer   the update service's answer (the streaming JSON reader)
//   2 local    the local version file (current_version.txt)
//   3 ini      Pellwick.ini (the ignored version and the connection)
//
// Any input reads or is refused; nothing may crash, leak or overrun.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fuzz_input_file.h"
#include "updater/settings.h"
#include "updater/update_info.h"

#ifndef PELLWICK_FUZZ_READER
#error "PELLWICK_FUZZ_READER selects the reader"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if PELLWICK_FUZZ_READER == 1
  const auto& path = fuzzing::InputFile(data, size, ".txt");
  pellwick::UpdateInfo answer;
  pellwick::ReadAnswerFile(answer, path);
  (void)pellwick::IsNewerVersion("1.0", answer.ver);
#elif PELLWICK_FUZZ_READER == 2
  const auto& path = fuzzing::InputFile(data, size, ".txt");
  pellwick::UpdateInfo local;
  for (const char* tag : {"A1", "MORVANE", ""}) {
    if (pellwick::ReadLocalVersion(local, tag, path, {}))
      (void)pellwick::IsNewerVersion(local.ver, "2.5");
  }
#elif PELLWICK_FUZZ_READER == 3
  const auto& path = fuzzing::InputFile(data, size, ".ini");
  pellwick::PellwickSettings settings;
  pellwick::ReadSettings(path, settings);
#endif
  return 0;
}
