// How a run proceeds and what it writes: step limit and output interval,
// result files and pictures, folders, text-file format, and how the moving
// mass is drawn and coloured.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/points.h"

namespace platform {
class Archive;
}

struct CDataOutputSetting {
  std::int32_t stepLimit = 10000;
  std::int32_t outputInterval = 10;
  std::int32_t itemThicknessValue = 0;
  std::int32_t itemThicknessGraph = 0;
  std::int32_t itemVelocityU = 0;
  std::int32_t itemVelocityV = 0;
  std::int32_t itemJpeg = 0;
  std::int32_t itemAvi = 0;
  std::int32_t itemVelocityUVBar = 0;
  // Folder and file-name prefix of the text files and pictures.
  std::string outputFolder;
  // 0 spheres, 1 ordinary terrain, 2 per-mesh distribution.
  std::int32_t massDisplayMode = 1;
  double massMagnification = 1.0;
  // 1: interval of outputIntervalTime seconds; 0: outputInterval steps.
  std::int32_t intervalByTime = 1;
  std::int32_t firstOutputStep = 0;
  std::int32_t lastOutputStep = 0;
  std::string comment;
  // Colours (0..1) of the moving-mass classes 0 to 5 by thickness.
  std::array<Point3D, 6> classColors{Point3D(1, 0.75, 0), Point3D(1, 0.5, 0),
                                     Point3D(1, 0.35, 0.35), Point3D(1, 0, 0),
                                     Point3D(0.8, 0, 0), Point3D(0.6, 0, 0)};
  // Lower bounds of classes 0 to 5, ascending.
  std::array<double, 6> classThresholds{0, 20, 40, 60, 80, 100};
  std::int32_t umaxSamples = 10;
  double minSimulationTime = 10.0;
  Point3D extensionAreaColor{0, 0.8, 1};
  Point3D staticMassColor{0.4, 0.4, 1};
  // Vcr (m/s): drawn as static up to this speed.
  double staticSpeedLimit = 0.1;
  std::int32_t hideStaticMass = 0;
  std::int32_t clipApplicationArea = 0;
  double outputIntervalTime = 0.5;
  // 0 seconds only, 1 hours, minutes and seconds.
  std::int32_t timeDisplayHours = 0;
  // Decimals of the text files (0, 1, 2).
  std::int32_t outputDigits = 0;
  // 0 matrix, 1 control-point list.
  std::int32_t controlPointForm = 0;
  // 0 space, 1 comma.
  std::int32_t commaSeparator = 0;
  // Unit of minSimulationTime: 0 s, 1 min, 2 h.
  std::int32_t minTimeUnit = 0;
  std::int32_t saveResults = 1;
  std::int32_t noViewUpdateWhileSaving = 0;
  std::string saveFolderText;
  std::string resultFolder;
  double resultWaitTime = 0.0;
  std::int32_t aviFrameRate = 10;

  void Reset() { *this = CDataOutputSetting(); }
  // 5 .. 0 by the class thresholds from the top down; -1 below all (and NaN).
  std::int32_t GetValueClass(double value) const;
  bool HasOutputItem() const;
  // A load resets first and applies the fix-ups of older versions.
  void Serialize(platform::Archive& ar, std::int32_t version);
};
