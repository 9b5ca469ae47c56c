// The solver's global block of run parameters.
//
// One record, zero-filled at program start. The main program sets the
// constants (ZERO, SCALE, PI, DEG) before any reader runs; the option file
// reader fills the option values; the control file reader sets NSTEP and the
// dispersion coefficients; the landslide forcing writes the *_NOW values each
// step; the main program sets TIME after the layer work of each step.
//
// Reals are 4-byte (float) unless noted, integers 4-byte. Texts are held
// left-adjusted without their blank padding; a text that the files give in
// a fixed width is cut to that width by its reader.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tidemill {

// The most time steps a run may have: the time loop counts them in a 4-byte
// integer.
inline constexpr std::int32_t kMaxSteps = std::numeric_limits<std::int32_t>::max() - 1;

// A text result file whose latest write lost values: they did not fit the
// output format, whose edit descriptors wrote asterisks in their place.
struct StarredFile {
  std::string file;        // as the run names it: output folder and name
  std::string format;      // the output format's text
  bool integer = false;    // the integer output format (else the real one)
  std::size_t fields = 0;  // values written as asterisks
  bool fixed = false;      // formats of the program's own (tide-gauge files, forcing logs), not an option's
};

struct RunParams {
  // ---- constants set by the main program ----
  float ZERO = 0.0f;
  float SCALE = 0.0f;  // 0.001: the row coefficient vectors are stored divided by it
  float PI = 0.0f;     // 3.141592 as a 4-byte real (not the nearest float to pi)
  float DEG = 0.0f;    // PI / 180, stored as a 4-byte real

  // ---- control file ----
  std::int32_t NSTEP = 0;  // number of time steps of layer 1
  float DISP_A = 0.0f;     // coefficients of the dispersive terms (the last
  float DISP_B = 0.0f;     // layer block read decides them for all layers)

  // ---- option file: OpenMP ----
  std::int32_t NTHREADS = 0;  // thread count in force (at least 1 once read)

  // ---- option file: constants ----
  float GRAV = 0.0f;
  float EARTH_R = 0.0f;

  // ---- option file: boundary of layer 1 ----
  std::int32_t BND_CODE = 0;  // digits bottom, top, left, right: 0 wall, 1 open, 2 sine, 3 file
  std::int32_t BND_OPEN = 0;  // second value of the boundary line
  std::int32_t NBND_FILES = 0;  // number of boundary files opened (digits equal to 3)

  // ---- option file: test calculation ----
  float CONST_DEPTH = 0.0f;
  float SIN_AMP = 0.0f;
  float SIN_PERIOD = 0.0f;
  float SIN_DURATION = 0.0f;

  // ---- option file: truncation errors of the simulation ----
  float EPS = 0.0f;
  float GX1 = 0.0f;
  float GX2 = 0.0f;
  float DMIN_LIN = 0.0f;
  float INUND_LIMIT = 0.0f;

  // ---- option file: truncation errors of the fault model ----
  float FAULT_DEPTH_LIMIT = 0.0f;
  float EPS_FAULT = 0.0f;
  float LOG_EPS = 0.0f;

  // ---- option file: output format ----
  std::string OUT_FMT_REAL;  // row layout of real text grids, e.g. "(10000F12.3)"
  std::string OUT_FMT_INT;   // row layout of integer text grids, e.g. "(10000I5)"
  std::string OUT_EXT;       // "nc", "grd" or "dat"
  std::int32_t OUT_NC = 0;
  std::int32_t OUT_GRD = 0;
  std::int32_t OUT_DAT = 0;
  std::int32_t OUT_NETCDF = 0;  // 1 when the extension is not "dat"

  // ---- option file: wave breaking ----
  float BRK_DIFF_START = 0.0f;
  float BRK_START = 0.0f;
  float BRK_END = 0.0f;
  float ALF = 0.0f;
  float BETA = 0.0f;

  // ---- option file: submarine landslide ----
  std::int32_t LS_ON = 0;
  std::int32_t LS_LAYER = 0;
  float RHO_SEA = 0.0f;     // density of sea water (g/cm3)
  float LS_DENS = 0.0f;     // density of the soil mass (g/cm3)
  float LS_RELDENS = 0.0f;  // RHO_SEA / LS_DENS
  float LS_K[3] = {};       // lateral pressure ratios
  float LS_PHI_IN = 0.0f;   // friction angle inside the mass, degrees
  float LS_PHI_PEAK = 0.0f; // |tan| of the peak friction angle
  float LS_PHI_MOV = 0.0f;  // |tan| of the friction angle during motion
  float LS_COH = 0.0f;      // peak cohesion / LS_DENS
  float LS_SSR = 0.0f;      // steady-state shear resistance (kPa)
  float LS_BSS = 0.0f;      // rate of excess pore-pressure generation, 0..1
  float F_EC = 0.0f;        // energy consumption f*u^2: coefficient,
  float U_EC = 0.0f;        //   speed from which it acts,
  float H_EC = 0.0f;        //   thickness from which it acts
  float SR_DSTART = 0.0f;   // displacement at the start of strength reduction (>= 0.001)
  float SR_DEND = 0.0f;     // displacement at its end (>= 0.001)
  float SR_HCR = 0.0f;      // limit height of strength reduction
  std::int32_t RU_KIND = 0; // pore pressure: 1 constant, 2 file
  float RU_CONST = 0.0f;
  float RU_RISE = 0.0f;
  std::int32_t RU_OPEN = 0; // 1 when the pore-pressure file is open
  float CINT_LS = 0.0f;
  float DW_EXCH_LS = 0.0f;
  float DD_EXCH_LS = 0.0f;
  float N_LS = 0.0f;
  float VISC_LSX = 0.0f;
  float VISC_LSY = 0.0f;
  std::int32_t LS_BND = 0;
  std::string LS_FORMAT;
  std::int32_t SEIS_KIND = 0;  // 1 constant, 2 sine, 3 files
  float SEIS_KV = 0.0f;
  float SEIS_KX = 0.0f;
  float SEIS_KY = 0.0f;
  float SEIS_TV = 0.0f;
  float SEIS_TX = 0.0f;
  float SEIS_TY = 0.0f;
  float SEIS_DUR = 0.0f;
  float SEIS_RISE = 0.0f;
  std::int32_t SEIS_OPEN_V = 0;
  std::int32_t SEIS_OPEN_X = 0;
  std::int32_t SEIS_OPEN_Y = 0;
  // Current forcing values, written by the landslide forcing each step.
  float RU_NOW = 0.0f;
  float KV_NOW = 0.0f;
  float KX_NOW = 0.0f;
  float KY_NOW = 0.0f;

  // ---- option file: debris flow ----
  std::int32_t DS_ON = 0;
  std::int32_t DS_LAYER = 0;
  float RHO_SEA_DS = 0.0f;  // density of sea water of the debris section
  float RHO_DS = 0.0f;
  float RHO_RATIO = 0.0f;   // RHO_DS / RHO_SEA_DS
  float CINT = 0.0f;
  float DW_EXCH = 0.0f;
  float DD_EXCH = 0.0f;
  float N_DS = 0.0f;
  float VISC_DSX = 0.0f;
  float VISC_DSY = 0.0f;
  std::int32_t DS_BND = 0;
  std::string DS_FORMAT;

  // ---- option file: plane projection ----
  std::int32_t UTM_ZONE = 0;   // 0 user definition, 1..60 a UTM zone
  std::int32_t ELLIPSOID = 0;  // 0 GRS80, 1 Bessel

  // ---- input-file list ----
  // Prefix of every input file name: the folder value up to its first blank
  // (it carries its own separator).
  std::string INPUT_FOLDER;

  // ---- fault file ----
  std::int32_t NFAULT = 0;

  // ---- run state ----
  float TIME = 0.0f;             // simulated time, n * DT(1) after step n
  std::int32_t WINDOW_FULL = 0;  // set once the layer-1 window covers the interior
  std::int32_t RESTARTED = 0;    // 1 once a layer-1 restart grid has been read
  // Text result files whose latest write lost values, in the order they
  // were first written (the end of the run names them and fails it).
  std::vector<StarredFile> STARRED_FILES;
};

// The one block of the run.
extern RunParams RUN_PARAMS;

// Puts the block back to its start-of-program state (tests run several
// set-ups in one process).
void ResetRunParams();

// Sets ZERO, SCALE, PI and DEG.
void SetRunConstants();

// The solver's rounding of a quotient of reals to a count: halves away
// from zero (x + 0.5 for x >= 0, x - 0.5 otherwise, then truncation).
// A quotient that is not a number gives 0; one beyond the integer range
// (a division by a zero step, say) saturates.
inline std::int32_t NINT(double x) {
  if (std::isnan(x)) return 0;
  const double r = x >= 0.0 ? x + 0.5 : x - 0.5;
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// The arrival interval of a wave first seen at `time` on an arrival map of
// intervals of `level` seconds: NINT(time / level) + 1, counted in a wider
// integer so that a number past the map's 32-bit integers shows as such.
inline std::int64_t ArrivalInterval(float time, float level) {
  return std::int64_t{NINT(time / level)} + 1;
}

// The input folder followed directly by the name up to its first blank:
// how every input file of the solver is reached.
std::string InputPath(const std::string& name);

}  // namespace tidemill
