#include "tsunami/result_file_names.h"

#include <cstdio>

#include "engine/slide_movement.h"

std::string TsunamiSnapshotName(std::int32_t step) {
  char text[32];
  std::snprintf(text, sizeof text, "Z1%06d.dat", step);
  return text;
}

std::string TsunamiMaximumName() { return "ZMAX1.dat"; }

// The landslide engine names its step files by the simulated time in
// tenths of a second, rounded; the names here are made by the same
// function, so a time that lands a hair below a whole tenth (9 steps of
// 0.3 s) still finds the file the engine wrote for it.
std::string LandslideSurfaceName(std::int32_t step, double dt) {
  return ResultFileName("G", ResultFileNumber(static_cast<double>(step) * dt));
}

std::string GroundChangeName(double seconds) {
  return ResultFileName("M", ResultFileNumber(seconds));
}
