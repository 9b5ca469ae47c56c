// The fault section of the initial-condition file: the number of faults,
// the horizontal-effect switch and one block per fault; every fault's
// deformation is computed on every layer, the faults are grouped into
// ruptures by the time step at which they break, and the faults that break
// at time zero raise the water level at once.
#pragma once

#include <cstdint>

#include "solver/state/layer.h"

namespace tidemill {

// The parameters of one fault as its block gives them.
struct FaultParameters {
  std::int32_t flag = 0;  // 1 longitude and latitude, otherwise grid numbers
  float originX = 0.0f, originY = 0.0f;
  float ruptureTime = 0.0f;
  float depth = 0.0f, slip = 0.0f, dip = 0.0f, strike = 0.0f, rake = 0.0f;
  float length = 0.0f, width = 0.0f;
  int ruptureLine = 0;  // the file line that gave the rupture time, for reports
};

// Reads the block "--- Fault nn ---" of fault i (the next block of the
// file) into `f`, echoing it to the log; sets the fault area of the model.
// A field without a number keeps the value `f` had; the first fault must
// give every value.
void READ_FAULT(FaultParameters& f, int i, int& line);

// The fault section reader: "# Fault parameter #" and everything after it
// (see the file comment). Uses and advances the line counter of the file.
void READ_FAULT_SECTION(LayerArray& LAYERS, int NLAYER, int& line);

// The "--- Fault nn ---" heading of fault i.
std::string FaultHeading(int i);

// The rupture step of a rupture time: 0 at time zero (below 0.0001 s),
// otherwise trunc(time / dt) + 1.
std::int32_t RuptureStep(float time, float dt);

}  // namespace tidemill
