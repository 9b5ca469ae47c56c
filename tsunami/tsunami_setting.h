// The settings of one tsunami run of a case: CPU cores, simulated time and
// time step, output interval, boundary handling, Manning roughness, result
// folders, the placed landslide case and the fault-displacement switch.
// Stored in the tsunami block of the main data file under version gates;
// a group of reserved members keeps the stored layout and is discarded on
// reading.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/numeric.h"

namespace platform {
class Archive;
}

struct CDataTsunamiSetting {
  CDataTsunamiSetting() = default;

  // Every member to its default; strings empty.
  void Reset();
  // A run needs CPU cores and a calculation time and time step above 0.
  bool IsValid() const;
  // Stores or loads the block under the data file's version; loading
  // corrects the values that older writers left unusable.
  void Serialize(platform::Archive& ar, std::int32_t version);

  std::int32_t cpuCores = 2;
  // Simulated duration (s) and time step of the first layer (s).
  double calcTime = kNoValue;
  double timeStep = kNoValue;
  std::int32_t firstStep = 0;
  std::int32_t lastStep = 2000;
  std::int32_t outputInterval = 100;
  // 0 wide-area handling, 1 narrow-area handling.
  std::int32_t boundaryMode = 0;
  // One flag per side: bottom, top, left, right.
  std::int32_t openBottom = 1;
  std::int32_t openTop = 1;
  std::int32_t openLeft = 1;
  std::int32_t openRight = 1;
  double reservedFactor = 1.03;
  double manning = 0.025;
  // 1: roughness per mesh.
  std::int32_t manningMap = 0;
  std::string landslideResultFolder;
  std::string resultFolder;
  std::string chosenResultFolder;
  std::string landslideCaseFile;
  double placementX = kNoValue;
  double placementY = kNoValue;

  // Layout-only members, indexed by their historic member numbers 21 to 47
  // (34, 38 and 46 are integers). Always 0 after a file is read.
  std::array<double, 48> reservedReal{};
  std::int32_t reservedInt34 = 0;
  std::int32_t reservedInt38 = 0;
  std::int32_t reservedInt46 = 0;

  double reservedA = 0.0;
  double reservedB = 0.0;
  // 1: horizontal displacement of the faults is taken into account.
  std::int32_t horizontalEffect = 0;
  // What the solver-input writer wrote last.
  std::string recordedResultFolder;
  std::string recordedSnapshotPrefix;
  std::string recordedSlidePrefix;
  std::string recordedDepthCheckFile;
  std::int32_t recordedNx = 0;
  std::int32_t recordedNy = 0;
  std::int32_t reservedCount = 6;
  // 0 tsunami only, 1 tsunami and landslide, 2 landslide only.
  std::int32_t displayContent = 1;
};
