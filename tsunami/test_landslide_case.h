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

}  // namespace tsunami_testing
