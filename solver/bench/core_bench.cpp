// Timing of the numerical core on synthetic cases built in memory.
//
// For a single layer and a two-layer nest it times N steps of the linear
// step, the nonlinear step and the nonlinear step with the dispersive
// correction, each on one thread and on all threads, and prints cell
// updates per second. A stream-like copy and triad measure the memory
// bandwidth of the machine; with the bytes that the arrays of the linear
// step imply per cell update this gives the bandwidth bound of the step.
//
//   tidemill_core_bench [cells-per-side (default 1500)] [steps (default 20)]
//                       [linear|nonlinear|dispersive (default all three)
//                        | output: formatted result grid of side x side]
//                       [1|2: one layer or the nest only (default both)]
//                       [threads of the parallel column (default all)]
//                       [nobw: skip the bandwidth rounds]
#include <omp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "solver/output/result_grids.h"
#include "solver/setup/active_window.h"
#include "solver/setup/coord_coef.h"
#include "solver/setup/init_arrays.h"
#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/tidemill.h"

namespace td = tidemill;

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- memory bandwidth ------------------------------------------------------

struct Bandwidth {
  double copy = 0.0, triad = 0.0;  // bytes per second (reads + writes)
};

Bandwidth MeasureBandwidth(int threads) {
  const std::size_t n = 64u << 20;  // 64 Mi floats, 256 MiB per array
  std::unique_ptr<float[]> a(new float[n]), b(new float[n]), c(new float[n]);
  omp_set_num_threads(threads);
#pragma omp parallel for schedule(static)
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = 0.0f;
    b[i] = 1.0f;
    c[i] = 2.0f;
  }
  Bandwidth bw;
  double best = 1e30;
  for (int r = 0; r < 4; ++r) {
    const double t0 = Now();
#pragma omp parallel for schedule(static)
    for (std::size_t i = 0; i < n; ++i) a[i] = b[i];
    best = std::min(best, Now() - t0);
  }
  bw.copy = 2.0 * sizeof(float) * n / best;
  best = 1e30;
  for (int r = 0; r < 4; ++r) {
    const double t0 = Now();
#pragma omp parallel for schedule(static)
    for (std::size_t i = 0; i < n; ++i) a[i] = b[i] + 0.5f * c[i];
    best = std::min(best, Now() - t0);
  }
  bw.triad = 3.0 * sizeof(float) * n / best;
  if (a[n / 2] < 0.0f) std::printf("!");  // keep the loops
  return bw;
}

// ---- synthetic cases -----------------------------------------------------

enum class Kind { Linear, Nonlinear, Dispersive };

struct Case {
  td::LayerArray LAYERS;
  int NLAYER = 0;
  std::int32_t NACTIVE = 1;
  td::NumericalCore core;
  std::array<int, td::kLayerRecords + 1> counters{};
  int n = 0;

  long CellsPerStep() const {
    long cells = 0;
    long substeps = 1;
    for (int L = 1; L <= NLAYER; ++L) {
      if (L > 1) substeps *= LAYERS(L).NPART_T;
      cells += substeps * static_cast<long>(LAYERS(L).IMAX) * LAYERS(L).JMAX;
    }
    return cells;
  }

  void Step() {
    ++n;
    const int parts = LAYERS(2).NPART_T;
    for (int k2 = 1; k2 <= parts; ++k2) td::SUBSTEP(LAYERS, 2, k2, n, NACTIVE, counters, core);
    td::RUN_PARAMS.TIME = static_cast<float>(n) * LAYERS(1).DT;
  }
};

void Params() {
  td::ResetRunParams();
  td::SetRunConstants();
  td::RunParams& p = td::RUN_PARAMS;
  p.GRAV = 9.8f;
  p.EARTH_R = 6370000.0f;
  p.EPS = 0.01f;
  p.GX2 = 1.0f;
  p.DMIN_LIN = 0.01f;
  p.INUND_LIMIT = 0.01f;
  p.DISP_A = 0.33333334f;
  p.BRK_DIFF_START = 0.3f;
  p.BRK_START = 0.5f;
  p.BRK_END = 0.3f;
}

// A basin of depth 1000 m with a field of waves over the whole grid, so
// that every cell is active; a nest adds a child of three-times finer
// cells (three sub-steps) over the middle third of the parent.
std::unique_ptr<Case> Build(Kind kind, int side, bool nested) {
  Params();
  auto c = std::make_unique<Case>();
  c->NLAYER = nested ? 2 : 1;
  for (int L = 1; L <= td::kLayerRecords; ++L) c->LAYERS(L).NPART_T = 1;
  for (int L = 1; L <= c->NLAYER; ++L) {
    td::LAYER& l = c->LAYERS(L);
    const int parentSide = nested ? side * 2 / 3 : side;
    l.IMAX = l.JMAX = L == 1 ? parentSide : (parentSide / 3) * 3;
    l.DS = l.DX = L == 1 ? 1000.0f : 1000.0f / 3.0f;
    l.DT = L == 1 ? 3.0f : 1.0f;
    l.NONLINEAR = kind == Kind::Linear ? 0 : 1;
    l.DISPERSIVE = kind == Kind::Dispersive ? 1 : 0;
    l.ADVECTION = 1;
    l.MANNING_N = 0.025f;
    l.NPART_S = L == 1 ? 1 : 3;
    l.NPART_T = L == 1 ? 1 : 3;
    l.NEST_MODE = 9999;
    if (L == 2) {
      td::LAYER& p = c->LAYERS(1);
      const int first = p.IMAX / 3 + 1;
      p.JOINT(1) = p.JOINT(2) = first;
      p.JOINT(3) = p.JOINT(4) = first + l.IMAX / 3 - 1;
    }
  }
  td::ALLOC_LAYERS(c->LAYERS, c->NLAYER);
  td::INIT_VALUES(c->LAYERS, c->NLAYER);
  const td::RunParams& p = td::RUN_PARAMS;
  for (int L = 1; L <= c->NLAYER; ++L) {
    td::LAYER& l = c->LAYERS(L);
    l.H.fill(1000.0f);
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) {
        const double x = (i - 0.5) * l.DX, y = (j - 0.5) * l.DX;
        l.Z(i, j) = static_cast<float>(0.5 * std::sin(x / 20000.0) * std::cos(y / 15000.0));
        l.D(i, j, 1) = l.D(i, j, 2) = l.Z(i, j) + l.H(i, j);
      }
    if (l.DISPERSIVE > 0) l.HDISP = l.H;
    l.IS = l.JS = 2;
    l.IE = l.IMAX - 1;
    l.JE = l.JMAX - 1;
    td::SEA_MASK(c->LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_MASS, p.INUND_LIMIT);
    td::SEA_MASK(c->LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_SEA, p.EPS);
    td::SEA_MASK(c->LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_SEA2, p.EPS);
    td::SEA_MASK(c->LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_LIN, p.EPS);
    td::SEA_MASK(c->LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP, p.GX2);
    if (l.DISPERSIVE > 0) td::SEA_MASK(c->LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP2, p.GX2);
  }
  td::SET_COORDS(c->LAYERS, c->NLAYER, c->NACTIVE);
  td::RUN_PARAMS.WINDOW_FULL = 1;
  // The steps of a run whose output reads no velocity grid: only the
  // maxima of the speed and the pressure are formed.
  for (int L = 1; L <= c->NLAYER; ++L) c->core.KeepVelocityGrids(L, false);
  return c;
}

// Bytes that the arrays of one linear cell update imply (each array read
// or written once per cell; 4-byte reals, 1-byte masks; arrays that a
// routine reads again within the same row pass are counted once):
//   CHANGE   the two flux levels are exchanged, not copied; only the
//            faces outside the active window are copied (none per cell) 0
//   MASS     M1, N1, H, mask read, Z read and written             21
//   MOMENT   one pass over the rows: M1, N1, HM, HN, Z, H, mask
//            read, M2, N2, D1 written, D2 read and written        45
// A linear layer 1 whose window covers the grid forms its velocities and
// the maxima of Z, V and HPR in the same pass, right after the momentum
// rows they read (those rows are still in the cache):
//            MASK_SEA, ZMAX, VMAX, PMAX read (the grids V, VX, VY, HPR
//            are written only in the steps whose output reads them;
//            times and flags only where a maximum rises)          13
// Other layers (a nested child) take separate passes:
//   DZMAX    ZMAX, Z, mask                                         9
//   VELOCITY D2, M1, M2, N1, N2, mask read; VMAX, PMAX read       29
constexpr double kMomentBytes = 45;
constexpr double kLinearBytes = 0 + 21 + kMomentBytes + 13;
// The nonlinear step: CHANGE, MASS, DZMAX and VELOCITY in their own passes
// (0 + 21 + 9 + 29), and in place of MOMENT: clearing M2, N2 (8); the total
// depths and wet flags (Z, H, mask read, D2 read and written, D1 and the
// wet flags written: 22); the flux rows of both directions, whose face
// values and quotients are formed in rows that stay in the cache (mask,
// wet flags, D1, D2, Z, H, M1, N1 read, M2, N2 written: 34). Layers with
// a landslide, debris or seawalls build face lists instead (about 50 more).
constexpr double kNonlinearBytes = 0 + 21 + 9 + 29 + 8 + 22 + 34;
// The dispersive correction adds the mask, the coefficients, the
// right-hand side (about 150) and per BiCGSTAB iteration about 300.
constexpr double kDispersionBytes = 150;
constexpr double kBcgIterationBytes = 300;

constexpr int kSettleSteps = 130;

// BiCGSTAB iterations of the dispersive solves of all layers so far.
struct SolverCounts {
  long solves = 0, iterations = 0;
  int most = 0;
};

SolverCounts Counts(const Case& c) {
  SolverCounts n;
  for (int L = 1; L <= c.NLAYER; ++L)
    if (const td::BcgWork* w = c.core.DispersiveWork(L)) {
      n.solves += w->solves;
      n.iterations += w->iterations;
      n.most = std::max(n.most, w->mostIterations);
    }
  return n;
}

double Time(Kind kind, int side, bool nested, int steps, int threads, long& cells,
            SolverCounts* counts = nullptr) {
  omp_set_num_threads(threads);
  auto c = Build(kind, side, nested);
  // First touch and warm-up. The basin starts at rest, so for its first
  // quarter period the running maxima of V and HPR (and, up to half a
  // period, of Z) are raised in nearly every cell, which writes three more
  // grids per maximum than the settled run does. A real run raises them
  // only where a wave front passes, so the linear step, which is cheap
  // enough, is timed once the maxima have settled: the standing wave of
  // the basin has a period of about 250 steps (wave number 8.3e-5 /m,
  // depth 1000 m, steps of 3 s), and the maxima are all reached within half
  // a period.
  const int warm = kind == Kind::Linear ? kSettleSteps : 1;
  for (int s = 0; s < warm; ++s) c->Step();
  // The fastest of three rounds: on a shared machine the other rounds are
  // the ones that other work slowed down.
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const double t0 = Now();
    for (int s = 0; s < steps; ++s) c->Step();
    best = std::min(best, Now() - t0);
  }
  cells = c->CellsPerStep() * steps;
  if (counts) *counts = Counts(*c);
  return best;
}

// Formatted result grids: a side x side grid of levels written as text rows
// in the samples' layout (10000F12.3) into the temporary folder; numbers
// per second of the whole write (formatting and file).
double OutputRate(int side, int threads) {
  omp_set_num_threads(threads);
  td::RUN_PARAMS.OUT_EXT = "dat";
  td::RUN_PARAMS.OUT_FMT_REAL = "(10000F12.3)";
  td::FArray2<float> g;
  g.allocate(1, side, 1, side);
  for (int j = 1; j <= side; ++j)
    for (int i = 1; i <= side; ++i)
      g(i, j) = static_cast<float>(3.0 * std::sin(i * 0.01) * std::cos(j * 0.013) - 1.0);
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
  const std::string name = "tidemill_bench_grid.dat";
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const double t0 = Now();
    td::WriteCellGrid(side, side, g, folder, name, folder, name);
    best = std::min(best, Now() - t0);
  }
  std::remove((folder + name).c_str());
  return static_cast<double>(side) * side / best;
}

}  // namespace

int main(int argc, char** argv) {
  // The wait policy of tidemill itself (passive unless OMP_WAIT_POLICY or
  // GOMP_SPINCOUNT is set), so that the numbers are those of a run.
  td::PreferPassiveOpenMpWait(argv);
  const int side = argc > 1 ? std::atoi(argv[1]) : 1500;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 20;
  const std::string only = argc > 3 ? argv[3] : "";
  const int onlyLayers = argc > 4 ? std::atoi(argv[4]) : 0;
  omp_set_dynamic(0);
  const int all = argc > 5 && std::atoi(argv[5]) > 0 ? std::atoi(argv[5]) : omp_get_num_procs();
  // "nobw": no bandwidth rounds (instruction counts under a profiler).
  const bool measureBandwidth = !(argc > 6 && std::string(argv[6]) == "nobw");

  const Bandwidth bw1 = measureBandwidth ? MeasureBandwidth(1) : Bandwidth{1e9, 1e9};
  const Bandwidth bwn = measureBandwidth ? MeasureBandwidth(all) : Bandwidth{1e9, 1e9};
  std::printf("memory bandwidth (copy / triad, GB/s): 1 thread %.1f / %.1f, %d threads %.1f / %.1f\n",
              bw1.copy / 1e9, bw1.triad / 1e9, all, bwn.copy / 1e9, bwn.triad / 1e9);
  std::printf("bytes per cell update implied by the arrays: linear %.0f, nonlinear %.0f, "
              "dispersive %.0f + %.0f per solver iteration\n",
              kLinearBytes, kNonlinearBytes, kNonlinearBytes + kDispersionBytes, kBcgIterationBytes);
  std::printf("grid %d x %d (nest: parent %d x %d, child of 1/3 the cells over its middle third), "
              "%d steps\n\n", side, side, side * 2 / 3, side * 2 / 3, steps);
  std::printf("%-12s %-7s %14s %14s %9s %12s %9s\n", "step", "layers", "1 thread", "all threads",
              "speed-up", "efficiency", "of bound");
  std::printf("%-12s %-7s %14s %14s %9s %12s %9s\n", "", "", "(Mcell/s)", "(Mcell/s)", "", "", "");

  if (only == "output") {
    const double r1 = OutputRate(side, 1), rn = OutputRate(side, all);
    std::printf("%-12s %-7d %14.1f %14.1f %9.2f %11.0f%%   (M numbers/s, F12.3 text rows)\n",
                "output", 1, r1 / 1e6, rn / 1e6, rn / r1, 100.0 * rn / r1 / all);
    return 0;
  }
  struct Run {
    const char* name;
    Kind kind;
    double bytes;
    int stepsDivisor;
  };
  for (const Run& r : {Run{"linear", Kind::Linear, kLinearBytes, 1},
                       Run{"nonlinear", Kind::Nonlinear, kNonlinearBytes, 1},
                       Run{"dispersive", Kind::Dispersive, kNonlinearBytes + kDispersionBytes, 4}}) {
    if (!only.empty() && only != r.name) continue;
    for (const bool nested : {false, true}) {
      if (onlyLayers != 0 && onlyLayers != (nested ? 2 : 1)) continue;
      const int n = std::max(1, steps / r.stepsDivisor);
      long cells1 = 0, cellsN = 0;
      SolverCounts counts;
      const double t1 = Time(r.kind, side, nested, n, 1, cells1, &counts);
      const double tn = Time(r.kind, side, nested, n, all, cellsN);
      const double rate1 = cells1 / t1, rateN = cellsN / tn;
      const double bound = bwn.triad / r.bytes;  // cell updates per second at full bandwidth
      std::printf("%-12s %-7d %14.1f %14.1f %9.2f %11.0f%% %8.0f%%\n", r.name, nested ? 2 : 1,
                  rate1 / 1e6, rateN / 1e6, rateN / rate1, 100.0 * rateN / rate1 / all,
                  r.kind == Kind::Dispersive ? 0.0 : 100.0 * rateN / bound);
      if (counts.solves > 0)
        std::printf("%-12s %-7s BiCGSTAB iterations per solve: mean %.1f, most %d (%ld solves)\n",
                    "", "", static_cast<double>(counts.iterations) / counts.solves, counts.most,
                    counts.solves);
    }
  }
  std::printf("\n'of bound': the all-thread rate against the triad bandwidth over the bytes per "
              "cell update (not given for the dispersive step, whose solver iterations vary).\n"
              "The linear rows are timed after %d steps, once the running maxima have settled.\n",
              kSettleSteps);
  return 0;
}
