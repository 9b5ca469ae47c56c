#include "tsunami/result_file_names.h"

#include <cmath>
#include <cstdio>


std::string TsunamiSnapshotName(std::int32_t step) {
  char text[32];
  std::snprintf(text, sizeof text, "Z1%06d.dat", step);
  return text;
}

std::string TsunamiMaximumName() { return "ZMAX1.dat"; }

std::string LandslideSurfaceName(std::int32_t step, double dt) {
  const double tenths = (static_cast<double>(step) * dt) * 10.0;
  char text[32];
  std::snprintf(text, sizeof text, "G%07d.dat", static_cast<int>(std::trunc(tenths)));
  return text;
}

std::string GroundChangeName(double seconds) {
  // printf's %.0f rounds half to even; the same here without the locale.
  const double tenths = std::nearbyint(seconds * 10.0);
  char text[32];
  std::snprintf(text, sizeof text, "M%07lld.dat", static_cast<long long>(tenths));
  return text;
}
