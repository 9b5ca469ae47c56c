// Synthetic cases for the tests of the numerical core: layers built in
// memory (sizes, depths, masks, coefficients) and a time loop that runs
// them through the real step drivers.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "solver/setup/active_window.h"
#include "solver/setup/coord_coef.h"
#include "solver/setup/init_arrays.h"
#include "solver/state/layer.h"
#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"
#include "solver/tidemill.h"

namespace tidemill::testing {

// Run parameters of a quiet test case: tiny truncation limits so that
// conservation is limited by round-off only.
inline void ResetCoreParams() {
  ResetRunParams();
  SetRunConstants();
  RunParams& p = RUN_PARAMS;
  p.GRAV = 9.8f;
  p.EARTH_R = 6370000.0f;
  p.EPS = 1e-6f;
  p.GX1 = 0.0f;
  p.GX2 = 0.0f;
  p.DMIN_LIN = 1e-5f;
  p.INUND_LIMIT = 1e-6f;
  p.BND_CODE = 0;
  p.BND_OPEN = 0;
  p.DISP_A = 0.33333334f;
  p.DISP_B = 0.0f;
  p.NSTEP = 0;
  p.TIME = 0.0f;
}

struct LayerSetup {
  int imax = 10, jmax = 10;
  float dx = 100.0f;  // metres, or the grid size in minutes when spherical
  float dt = 1.0f;
  bool spherical = false;
  float yg = 0.0f;  // latitude of the lower-left corner (spherical)
  // Longitude of the lower-left corner; a metre layer takes (xg, yg) as the
  // position of its corner and projects it about the given origin.
  float xg = 0.0f;
  double centralMeridian = 0.0, originLatitude = 0.0;
  int nonlinear = 0;
  int dispersive = 0;
  int advection = 0;
  float manning = 0.0f;
  float eddy = 0.0f;
  // Nesting (layers 2..): partition numbers, lower-left parent cell, mode.
  int npartS = 1, npartT = 1;
  int llx = 1, lly = 1;
  int nestMode = 9999;
};

// A case of nested layers built in memory. Fill the setups, call Create(),
// set H (and Z) per layer, then Finish() builds masks and coefficients.
class SyntheticCase {
  std::unique_ptr<NumericalCore> m_core;

 public:
  // The case runs on the given core (a NumericalCore when none).
  explicit SyntheticCase(std::unique_ptr<NumericalCore> stepper = nullptr)
      : m_core(stepper ? std::move(stepper) : std::make_unique<NumericalCore>()), core(*m_core) {}
  SyntheticCase(const SyntheticCase&) = delete;
  SyntheticCase& operator=(const SyntheticCase&) = delete;

  LayerArray LAYERS;
  int NLAYER = 0;
  std::int32_t NACTIVE = 1;
  NumericalCore& core;

  void Create(const std::vector<LayerSetup>& setups) {
    NLAYER = static_cast<int>(setups.size());
    for (int L = 1; L <= kLayerRecords; ++L) {
      LAYERS(L).NPART_T = 1;
      LAYERS(L).CART_IN_SPH = 0;
    }
    for (int L = 1; L <= NLAYER; ++L) {
      const LayerSetup& s = setups[static_cast<std::size_t>(L - 1)];
      LAYER& l = LAYERS(L);
      l.IMAX = s.imax;
      l.JMAX = s.jmax;
      l.COORD = s.spherical ? 1 : 0;
      l.DS = s.dx;
      l.DX = s.spherical ? s.dx * RUN_PARAMS.EARTH_R * RUN_PARAMS.DEG / 60.0f : s.dx;
      l.DT = s.dt;
      l.XG = s.xg;
      l.YG = s.yg;
      l.CENTRAL_MERIDIAN = s.centralMeridian;
      l.ORIGIN_LATITUDE = s.originLatitude;
      // A metre layer inside a longitude-latitude parent is not aligned to
      // the parent's cells and takes its edges from the parent's levels.
      if (L >= 2 && !s.spherical && setups[static_cast<std::size_t>(L - 2)].spherical)
        l.CART_IN_SPH = 1;
      l.NONLINEAR = s.nonlinear;
      l.DISPERSIVE = s.dispersive;
      l.ADVECTION = s.advection;
      l.MANNING_N = s.manning;
      l.EDDY_X = l.EDDY_Y = s.eddy;
      l.NPART_S = L == 1 ? 1 : s.npartS;
      l.NPART_T = L == 1 ? 1 : s.npartT;
      l.NEST_MODE = s.nestMode;
      if (L >= 2) {
        LAYER& p = LAYERS(L - 1);
        p.JOINT(1) = s.llx;
        p.JOINT(2) = s.lly;
        p.JOINT(3) = s.llx + s.imax / s.npartS - 1;
        p.JOINT(4) = s.lly + s.jmax / s.npartS - 1;
      }
    }
    ALLOC_LAYERS(LAYERS, NLAYER);
    INIT_VALUES(LAYERS, NLAYER);
  }

  // Depth masks, the full interior window and the coefficient vectors.
  void Finish() {
    const RunParams& p = RUN_PARAMS;
    for (int L = 1; L <= NLAYER; ++L) {
      LAYER& l = LAYERS(L);
      if (l.DISPERSIVE > 0) l.HDISP = l.H;
      l.IS = 2;
      l.JS = 2;
      l.IE = l.IMAX - 1;
      l.JE = l.JMAX - 1;
      SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_MASS, p.INUND_LIMIT);
      SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_SEA, p.EPS);
      SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_SEA2, p.EPS);
      SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_LIN, p.EPS);
      SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP, p.GX2);
      if (l.DISPERSIVE > 0)
        SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP2, p.GX2);
      for (int j = 1; j <= l.JMAX; ++j)
        for (int i = 1; i <= l.IMAX; ++i) {
          l.D(i, j, 1) = l.D(i, j, 2) = std::max(0.0f, l.Z(i, j) + l.H(i, j));
        }
    }
    SET_COORDS(LAYERS, NLAYER, NACTIVE);
    START_NEST_WORK(LAYERS, NLAYER, core);
    RUN_PARAMS.WINDOW_FULL = 0;
    RUN_PARAMS.TIME = 0.0f;
    m_step = 0;
  }

  // Steps n = 1.. of layer 1 with the nested sub-steps, as the main
  // program's time loop does them (without its console and output).
  // `afterSubstep`, when given, sees the state after every sub-step k of
  // layer 2 within step n.
  void Run(int steps, const std::function<void(int n, int k)>& afterSubstep = {}) {
    for (int k = 0; k < steps; ++k) {
      const int n = ++m_step;
      core.LS_FORCING(LAYERS, NACTIVE, n);
      const int parts = LAYERS(2).NPART_T;
      for (int k2 = 1; k2 <= parts; ++k2) {
        SUBSTEP(LAYERS, 2, k2, n, NACTIVE, m_counters, core);
        if (afterSubstep) afterSubstep(n, k2);
      }
      RUN_PARAMS.TIME = static_cast<float>(n) * LAYERS(1).DT;
    }
  }

  int step() const { return m_step; }

  // Sets a grid of layer L from a function of the cell centre (x, y) in
  // metres from the corner of the layer.
  void Fill(int L, Grid& g, const std::function<float(double, double)>& f) {
    LAYER& l = LAYERS(L);
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) g(i, j) = f((i - 0.5) * l.DX, (j - 0.5) * l.DX);
  }

 private:
  int m_step = 0;
  std::array<int, kLayerRecords + 1> m_counters{};
};

// Water volume of a layer in units of DX^2 / DT: the levels times the cell
// areas of the rows as the continuity step weighs them, 1 / (SCALE SPH1(j))
// (DX cos(latitude) / DT), summed in double precision.
inline double Volume(const LAYER& l) {
  double v = 0.0;
  for (int j = 1; j <= l.JMAX; ++j) {
    const float f = RUN_PARAMS.SCALE * l.SPH1(j);
    double row = 0.0;
    for (int i = 1; i <= l.IMAX; ++i) row += static_cast<double>(l.Z(i, j));
    v += row / static_cast<double>(f);
  }
  return v;
}

// The bits of a pair of levels (fluxes, depths) by their names, level 1
// first: the storage order follows the exchanges of the levels.
inline std::vector<std::uint32_t> NamedLevelBits(const Levels& g) {
  std::vector<std::uint32_t> v;
  for (int k = 1; k <= 2; ++k)
    for (int j = g.lbound(2); j <= g.ubound(2); ++j)
      for (int i = g.lbound(1); i <= g.ubound(1); ++i) v.push_back(std::bit_cast<std::uint32_t>(g(i, j, k)));
  return v;
}

// Sets the number of OpenMP threads for the life of the guard and, with
// more than one, lets the loops of even the smallest grids run threaded
// (or those of `minCells` cells and more, when given); both settings come
// back when the guard leaves its scope, also when an assertion returns
// from the test early.
class ScopedThreads {
 public:
  explicit ScopedThreads(int threads, long minCells = -1)
      : m_threads(omp_get_max_threads()), m_minCells(core_detail::ParallelMinCells()) {
    omp_set_num_threads(threads);
    core_detail::ParallelMinCells() = minCells >= 0 ? minCells : threads > 1 ? 1 : m_minCells;
  }
  ~ScopedThreads() {
    omp_set_num_threads(m_threads);
    core_detail::ParallelMinCells() = m_minCells;
  }
  ScopedThreads(const ScopedThreads&) = delete;
  ScopedThreads& operator=(const ScopedThreads&) = delete;

 private:
  int m_threads;
  long m_minCells;
};

// Times at which a series crosses zero upwards or downwards (linear
// interpolation between samples).
inline std::vector<double> ZeroCrossings(const std::vector<double>& t, const std::vector<double>& v) {
  std::vector<double> out;
  for (std::size_t k = 1; k < v.size(); ++k) {
    if ((v[k - 1] < 0.0) != (v[k] < 0.0)) {
      const double f = v[k - 1] / (v[k - 1] - v[k]);
      out.push_back(t[k - 1] + f * (t[k] - t[k - 1]));
    }
  }
  return out;
}

}  // namespace tidemill::testing
