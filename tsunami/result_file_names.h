// The names of the files that pass between the program, the solver and the
// landslide engine during a tsunami run. Every writer and reader composes
// them here, so a name written is always the name read back.
#pragma once

#include <cstdint>
#include <string>

// Layer-1 water-level snapshot of solver step `step`: "Z1%06d.dat".
std::string TsunamiSnapshotName(std::int32_t step);
// Layer-1 maxima of the solver: "ZMAX1.dat".
std::string TsunamiMaximumName();
// The landslide engine's surface at the time of tsunami step `step`:
// "G%07.0f.dat" of step * dt * 10, named as the engine names it.
std::string LandslideSurfaceName(std::int32_t step, double dt);
// The ground-change grid of the landslide at time `seconds`:
// "M%07.0f.dat" of seconds * 10 (rounded to the nearest whole number),
// the name the landslide engine gives the change at that time; the
// conversion writes its grids under the same names.
std::string GroundChangeName(double seconds);
