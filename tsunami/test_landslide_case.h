// Test helpers: the bundled landslide case, copies of it with other
// settings, and result folders made of its step files under other names.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "platform/archive.h"
#include "tsunami/landslide_case.h"
#include "tsunami/tsunami_setting.h"

namespace tsunami_testing {

inline std::filesystem::path SampleFolder() {
  const char* s = std::getenv("MORVANE_SOURCE_DIR");
  return (s != nullptr ? std::filesystem::path(s) : std::filesystem::path(".")) / "samples/landslide";
}

// The sample case written to `file` after `change` (its ground surface as
// it is).
inline void WriteLandslideCase(const std::filesystem::path& file,
                               const std::function<void(COrbeckProperty&)>& change) {
  COrbeckProperty property;
  CField ground;
  if (!ReadLandslideCaseFile((SampleFolder() / "slope.mvx21").string(), property, &ground, false))
    throw std::runtime_error("the sample landslide case cannot be read");
  change(property);
  platform::Archive ar;
  ar << kLandslideCaseNewestVersion;
  property.version = kLandslideCaseNewestVersion;
  property.Serialize(ar);
  ground.Serialize(ar, kLandslideCaseNewestVersion);
  ar.SaveToFile(file);
}

// The sample's step files in time order (M0000000.dat, M0000010.dat, ...)
// copied into `folder` under `names`, one for one.
inline void WriteStepFiles(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  std::filesystem::create_directories(folder);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string source = "M" + std::string(6 - std::to_string(k).size(), '0') +
                               std::to_string(k) + "0.dat";
    std::filesystem::copy_file(SampleFolder() / "slope" / source, folder / names[k],
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// A copy of the sample case whose run saved its results every 100 steps of
// a constant 0.01 s (its interval in seconds left at 0.5), with the four
// step files of such a run (0 to 3 s) in its result folder beside it.
// Returns their names.
inline std::vector<std::string> WriteCaseSavedBySteps(const std::filesystem::path& file) {
  WriteLandslideCase(file, [](COrbeckProperty& p) {
    p.outputSetting.intervalByTime = 0;
    p.outputSetting.outputInterval = 100;
    p.outputSetting.outputIntervalTime = 0.5;
    p.timeStep.useConstantStep = 1;
    p.timeStep.constantTimeStep = 0.01;
  });
  const std::vector<std::string> names = {"M0000000.dat", "M0000010.dat", "M0000020.dat",
                                          "M0000030.dat"};
  WriteStepFiles(file.parent_path() / file.stem(), names);
  return names;
}

// The landslide case `casePath` placed at (700, 600) in the bay of the
// bundled landslide-tsunami case, for a 120 s tsunami run saved every 10
// steps into `resultFolder`, as the placement dialog leaves it.
inline bool PlaceInSampleBay(CDataTsunamiSetting& settings, const std::filesystem::path& casePath,
                             const std::filesystem::path& resultFolder) {
  settings.chosenResultFolder = resultFolder.string();
  settings.calcTime = 120.0;
  settings.outputInterval = 10;
  settings.placementX = 700.0;
  settings.placementY = 600.0;
  if (!LoadLandslideCaseForTsunami(settings, casePath.string(), false, "")) return false;
  settings.landslideCaseFile = casePath.string();
  return true;
}

}  // namespace tsunami_testing
