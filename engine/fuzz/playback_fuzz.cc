// libFuzzer target over the reader of a finished landslide run's result
// folder (engine/slide_playback.h): the input, split at its NUL bytes,
// becomes the first result grid G0000000.dat, OutputList.dat, Ru.dat, K.dat
// and Thick.dat of a small case (a part that is not there is no file), and
// the run is played back. Nothing may crash, leak or overrun.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/fuzz_input_file.h"
#include "engine/slide_movement.h"
#include "engine/slide_playback.h"
#include "engine/test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-playback-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(removeAtExit, ec);
    });
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  static const char* const kNames[] = {"G0000000.dat", "OutputList.dat", "Ru.dat", "K.dat",
                                       "Thick.dat"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* name : kNames) {
    const fs::path path = Folder() / name;
    std::error_code ec;
    fs::remove(path, ec);
    if (rest.data() == nullptr) continue;
    const std::size_t cut = rest.find('\0');
    std::ofstream(path, std::ios::binary) << rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }

  engine_test::Case c(6, 5);
  c.SetSurfaces([](int i, int) { return 12.0 - 0.5 * i; }, [](int i, int) { return 10.0 - 0.5 * i; });
  CDataOutputSetting& o = c.property.outputSetting;
  o.saveResults = 1;
  o.resultFolder = Folder().string();
  o.resultWaitTime = 0.0;
  CSlideMovement engine;
  c.Attach(engine);
  PlayLandslideResults(c.property, c.doc, engine, c.host);
  return 0;
}
