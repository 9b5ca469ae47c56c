// Writes tidemill's input into a result folder: Cntrl/cntrl.fil,
// Cntrl/faults.int, Cntrl/case.cnt, Cntrl/options.opt, Input/Geometry.dat
// and (with roughness per mesh) Input/ManningMap.dat.
//
// The input is checked as a whole before the first file is written, so
// the solver never starts on a half-written or stale set; every file is
// replaced atomically and a failed write is reported.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conditions/calc_area.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/tsunami_fault.h"
#include "tsunami/tsunami_setting.h"

class COrbeckProperty;
class CField;
class CTsunamiMovement;

// Most faults the solver accepts.
inline constexpr std::int32_t kMaxSolverFaults = 1500;

struct TsunamiSolverInput {
  std::int32_t analysisMode = 2;
  CDataTsunamiSetting settings;
  // The faults of the case's list, in list order (the check refuses a
  // fault that is not valid rather than leave it out).
  std::vector<CTsunamiFault> faults;
  CDataCalcArea area;
  // The water-plane elevation of the terrain display: the solver's tide level.
  double tideLevel = 0.0;
  // Ground elevations, nx*ny, node (i, j) at j*nx + i (row j from the north).
  std::vector<double> ground;
  // Manning n per node, same order (roughness per mesh only).
  std::vector<double> manning;
  // The ground-change series (modes other than 2): the landslide results
  // listed as the conversion lists them; the fault file gives tidemill the
  // names of its grids.
  LandslideStepSeries landslideSeries;
};

// The input of a run from the case.
TsunamiSolverInput MakeTsunamiSolverInput(std::int32_t analysisMode,
                                          const COrbeckProperty& property, const CField& ground,
                                          const CTsunamiMovement& tsunami);

// Why the input cannot be written as the solver reads it (a message for the
// user), or nothing when it can. Every value written must be a finite
// number that keeps its field; the settings must be valid
// (CDataTsunamiSetting::IsValid) and, in tsunami mode, every fault too
// (CTsunamiFault::IsValid). A refused value is named with its fault.
std::optional<std::string> CheckTsunamiSolverInput(const TsunamiSolverInput& input);

// The time step as the case file carries it (3 decimals) is above 0 and fits
// its column; for the conditions dialog as well as the run.
bool IsWritableTimeStep(double dt);
// What the user is told about a time step that is not.
inline constexpr const char* kTimeStepRangeText =
    "時間間隔が小さすぎるか大きすぎます。0.001 秒以上の値を指定してください。";

// The six files' names and texts (UTF-8, CR LF), in writing order; paths
// relative to the result folder.
struct SolverInputFile {
  std::filesystem::path relativePath;
  std::string text;
};
std::vector<SolverInputFile> ComposeTsunamiSolverInput(const TsunamiSolverInput& input);

// Checks, creates Cntrl and Input, and writes every file. Returns the
// error message of the check or of the first write that failed (nothing on
// success). Files already written stay; nothing is deleted here.
std::optional<std::string> WriteTsunamiSolverInput(const TsunamiSolverInput& input,
                                                   const std::filesystem::path& resultFolder);

// After a write: the names of the solver's layer-1 outputs in the settings.
void RecordSolverOutputNames(CDataTsunamiSetting& settings, const std::string& resultFolder,
                             const CDataCalcArea& area);
