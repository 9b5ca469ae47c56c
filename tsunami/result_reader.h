// Reading the solver's results and the placed landslide case's files back
// into the tsunami mesh and the playback's tables.
//
// The grid files list the north row first; mesh rows count from the south,
// so line k lands in mesh row ny - 1 - k. A value occupies 12 characters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "conditions/calc_area.h"

class CField;
class CTsunamiMesh;
class QuakeWaveSet;
class RuHistory;

// Value k of a fixed-width line: characters 12k .. 12k+11 read as strtod
// reads them (blanks first, the longest number, the rest ignored); 0 for a
// slice beyond the line or without a number.
double FixedWidthValue(std::string_view line, std::int32_t k);

// A Z1 snapshot into the water levels: every level set to 0 first, then the
// values of up to ny lines; with trackMaxima the maximum grid follows.
// False when the file does not open.
bool ReadTsunamiLevels(const std::filesystem::path& file, CTsunamiMesh& mesh, bool trackMaxima);
// ZMAX1.dat into the maximum grid. False when the file does not open.
bool ReadTsunamiMaxima(const std::filesystem::path& file, CTsunamiMesh& mesh);

// Ru.dat: (time, ratio) lines appended to the history's samples.
bool ReadRuTable(const std::filesystem::path& file, RuHistory& ru);
// K.dat: (time, kx, ky, kv) lines as accelerations in gal into case 0.
bool ReadSeismicTable(const std::filesystem::path& file, QuakeWaveSet& waves);

// Thick.dat of the landslide area `placed` (six header lines) onto the
// tsunami area: base[j*nx + i] of the nearest tsunami node (j from north).
bool ReadBaseThickness(const std::filesystem::path& file, const CDataCalcArea& placed,
                       const CDataCalcArea& area, std::vector<double>& base);

// A landslide surface G%07d.dat of the placed area into the mesh's
// landslide thickness: h = max(0, (zg - zs) + (g - z0)); from the third
// shown step on the thinning rate (old - h) / interval goes to the
// thickness-rate maxima.
bool ReadLandslideSurface(const std::filesystem::path& file, const CDataCalcArea& placed,
                          const CDataCalcArea& area, const CField& ground, const CField& sliding,
                          CTsunamiMesh& mesh, std::int32_t shownSteps, double intervalSeconds);
