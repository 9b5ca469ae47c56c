// libFuzzer targets over Pellwick's readers of outside files. One source,
// built once per reader with PELLWICK_FUZZ_READER naming the function below
// that reads an input (updater/CMakeLists.txt):
//
//   FuzzAnswer        the update service's answer (the streaming JSON reader)
//   FuzzLocalVersion  the local version file (current_version.txt)
//   FuzzSettings      Pellwick.ini (the ignored version and the connection)
//
// Any input reads or is refused; nothing may crash, leak or overrun.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fuzz_input_file.h"
#include "updater/settings.h"
#include "updater/update_info.h"

#ifndef PELLWICK_FUZZ_READER
#error "PELLWICK_FUZZ_READER names the function that reads an input"
#endif

namespace {

[[maybe_unused]] void FuzzAnswer(const std::uint8_t* data, std::size_t size) {
  const auto& path = fuzzing::InputFile(data, size, ".txt");
  pellwick::UpdateInfo answer;
  pellwick::ReadAnswerFile(answer, path);
  (void)pellwick::IsNewerVersion("1.0", answer.ver);
}

[[maybe_unused]] void FuzzLocalVersion(const std::uint8_t* data, std::size_t size) {
  const auto& path = fuzzing::InputFile(data, size, ".txt");
  pellwick::UpdateInfo local;
  for (const char* tag : {"A1", "MORVANE", ""}) {
    if (pellwick::ReadLocalVersion(local, tag, path, {}))
      (void)pellwick::IsNewerVersion(local.ver, "2.5");
  }
}

[[maybe_unused]] void FuzzSettings(const std::uint8_t* data, std::size_t size) {
  const auto& path = fuzzing::InputFile(data, size, ".ini");
  pellwick::PellwickSettings settings;
  pellwick::ReadSettings(path, settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PELLWICK_FUZZ_READER(data, size);
  return 0;
}
