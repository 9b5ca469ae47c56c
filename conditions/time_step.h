// Time-step settings of the landslide simulation.
#pragma once

#include <cstdint>

namespace platform {
class Archive;
}

struct CDataTimeStep {
  // DT1, the time step of the first calculation step (s).
  double firstTimeStep = 0.005;
  // Upper limit of the time step (s).
  double maxTimeStep = 0.005;
  // The constant time step (s).
  double constantTimeStep = 0.01;
  // N, calculations per mesh.
  std::int32_t stepsPerMesh = 10;
  double spareValue1 = 10.0;
  double spareValue2 = 0.5;
  // M, calculations up to the end of the strength reduction.
  std::int32_t reductionSteps = 10;
  // 1: always calculate with constantTimeStep.
  std::int32_t useConstantStep = 0;
  std::int32_t spareInt1 = 0;
  std::int32_t spareInt2 = 8;

  void Reset() { *this = CDataTimeStep(); }
  // From 20020110; a load keeps the fields that an older block lacks.
  void Serialize(platform::Archive& ar, std::int32_t version);

  bool operator==(const CDataTimeStep&) const = default;
};
