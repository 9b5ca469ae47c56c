// VELOCITY: current velocity, speed and hydraulic pressure of a layer, and
// their running maxima.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

namespace {

constexpr float kWetDepth = 0.01f;   // depth from which a cell or face is wet
constexpr float kSpeedLimit = 20.0f;  // velocity components are limited to +-20 m/s

struct FaceState {
  float u = 0.0f;  // velocity at the face
  float p = 0.0f;  // pressure d u^2 at the face
  float w = 1.0f;  // weight: 0.5 wet, 1 dry
};

// A face of a wet cell of total depth dc whose neighbour has depth dn; the
// velocity is the time mean of the two flux levels over the face depth.
// The values are computed whether or not the neighbour is wet and then
// selected, so that the calling loop is branch-free and vectorised (a dry
// neighbour's quotient, possibly infinite, is never kept).
[[gnu::always_inline]] inline FaceState Face(float dc, float dn, float f1, float f2) {
  const bool wet = dn >= kWetDepth;
  const float df = (dc + dn) / 2.0f;
  const float u = ((f1 + f2) / 2.0f) / df;
  const float p = df * u * u;
  FaceState s;
  s.u = core_detail::KeepIf(wet, u);
  s.p = core_detail::KeepIf(wet, p);
  s.w = wet ? 0.5f : 1.0f;
  return s;
}

// The rows that one row of cells j reads: the total depth of rows j - 1,
// j and j + 1 and the two flux levels of the faces around the cells.
struct VelocityInputs {
  const float *d, *dd, *du, *m1, *m2, *n1, *n2, *n1d, *n2d;
  const std::int8_t* k;
};

// Velocity, speed and pressure of the cells 2..imax-1 of a row. Returns
// the NonfiniteState bits of the new fluxes M(i, j) and N(i, j) of those
// cells and of the pressures it forms (a pressure overflows where a large
// flux meets a thin layer of water).
TIDEMILL_ROW_KERNEL int VelocityRow(const VelocityInputs& in, int imax, float zero,
                                    float* __restrict vx, float* __restrict vy,
                                    float* __restrict v, float* __restrict hpr) {
  const float* __restrict d = in.d;
  const float* __restrict dd = in.dd;
  const float* __restrict du = in.du;
  const float* __restrict m1 = in.m1;
  const float* __restrict m2 = in.m2;
  const float* __restrict n1 = in.n1;
  const float* __restrict n2 = in.n2;
  const float* __restrict n1d = in.n1d;
  const float* __restrict n2d = in.n2d;
  const std::int8_t* __restrict k = in.k;
#pragma omp simd
  for (int i = 2; i <= imax - 1; ++i) {
    const bool dry = (k[i] <= 0) | (d[i] < kWetDepth);
    const FaceState fl = Face(d[i], d[i - 1], m1[i - 1], m2[i - 1]);
    const FaceState fr = Face(d[i], d[i + 1], m1[i], m2[i]);
    const FaceState fb = Face(d[i], dd[i], n1d[i], n2d[i]);
    const FaceState ft = Face(d[i], du[i], n1[i], n2[i]);
    float ux = fl.w * fr.u + fl.u * fr.w;
    float uy = fb.w * ft.u + fb.u * ft.w;
    ux = std::clamp(ux, -kSpeedLimit, kSpeedLimit);
    uy = std::clamp(uy, -kSpeedLimit, kSpeedLimit);
    const float px = fl.w * fr.p + fl.p * fr.w;
    const float py = fb.w * ft.p + fb.p * ft.w;
    vx[i] = dry ? zero : ux;
    vy[i] = dry ? zero : uy;
    v[i] = dry ? zero : std::sqrt(ux * ux + uy * uy);
    hpr[i] = dry ? zero : std::sqrt(px * px + py * py);
  }
  // The check, a loop of its own over rows still in the cache: an OR of
  // integers vectorises as it stands, where a reduction in the loop above
  // would halve the width of its vectors.
  int fluxes = 0, pressures = 0;
  for (int i = 2; i <= imax - 1; ++i) {
    fluxes |= core_detail::NotFinite(m2[i]) | core_detail::NotFinite(n2[i]);
    pressures |= core_detail::NotFinite(hpr[i]);
  }
  return fluxes * kNonfiniteWaterFlux | pressures * kNonfiniteHydraulicPressure;
}

// The NonfiniteState bit of the new fluxes that the rows of cells
// 2..JMAX-1 do not look at: M on the faces 0, 1 and IMAX and on the rows 1
// and JMAX, N on the columns 1 and IMAX and on the rows 0, 1 and JMAX
// (`whole`: every face, for a grid that has no such rows).
int FrameFluxesNotFinite(const LAYER& l, bool whole) {
  const int imax = l.IMAX, jmax = l.JMAX;
  int bad = 0;
  const auto check = [&](const Levels& f, int i, int j) {
    bad |= core_detail::NotFinite(f(i, j, 2));
  };
  for (int j = 1; j <= jmax; ++j) {
    if (whole || j == 1 || j == jmax) {
      for (int i = 0; i <= imax; ++i) check(l.M, i, j);
    } else {
      for (const int i : {0, 1, imax}) check(l.M, i, j);
    }
  }
  for (int j = 0; j <= jmax; ++j) {
    if (whole || j <= 1 || j == jmax) {
      for (int i = 1; i <= imax; ++i) check(l.N, i, j);
    } else {
      for (const int i : {1, imax}) check(l.N, i, j);
    }
  }
  return bad * kNonfiniteWaterFlux;
}

void CopyEdgeRows(Grid& g, int imax, int jmax) {
  for (int i = 1; i <= imax; ++i) {
    g(i, 1) = g(i, 2);
    g(i, jmax) = g(i, jmax - 1);
  }
}

}  // namespace

namespace core_detail {

VelocityRows::VelocityRows(LAYER& l, const Mask& MASK, bool grids, std::vector<float>* rows,
                           int threads)
    : m_l(l), m_mask(MASK) {
  const int imax = l.IMAX;
  // The running maxima of V and HPR over the active window (as DZMAX: a
  // window side at its limit reaches the grid edge) are updated row by row
  // right after the row is computed; the first and last row follow once
  // their values are copied.
  const MaximaRange range = MaximaRangeOf(l);
  m_mi1 = range.i1;
  m_mi2 = range.i2;
  m_mj1 = range.j1;
  m_mj2 = range.j2;
  m_time = RUN_PARAMS.TIME;
  m_zero = RUN_PARAMS.ZERO;
  // Without the grids (`grids` false) a row is computed into rows of its
  // thread (in `rows`) and only its maxima are updated; the first
  // and last row, copies of their neighbours, take their maxima from the
  // same values. A grid that the layer does not keep (VX, VY and HPR exist
  // only with their snapshots) goes to such a row as well.
  m_width = static_cast<std::size_t>(imax) + 1;
  m_keepV = grids;
  m_keepVx = grids && l.VX.allocated();
  m_keepVy = grids && l.VY.allocated();
  m_keepHpr = grids && l.HPR.allocated();
  if (!(m_keepV && m_keepVx && m_keepVy && m_keepHpr)) {
    std::vector<float>& rowWork = rows ? *rows : m_local;
    if (rowWork.size() < 4 * m_width * static_cast<std::size_t>(threads))
      rowWork.resize(4 * m_width * static_cast<std::size_t>(threads));
    m_scratch = rowWork.data();
  }
}

void VelocityRows::Maxima(int j, const float* v, const float* hpr) {
  if (j < m_mj1 || j > m_mj2) return;
  LAYER& l = m_l;
  const std::int8_t* k = Row0(m_mask, j);
  std::int8_t* flag = Row0(l.MASK_SEA2, j);
  RunningMaxRow(Row0(l.VMAX, j), Row0(l.TVMAX, j), v, k, flag, m_mi1, m_mi2, m_time);
  RunningMaxRow(Row0(l.PMAX, j), Row0(l.TPMAX, j), hpr, k, flag, m_mi1, m_mi2, m_time);
}

void VelocityRows::Row(int j, int thread) {
  LAYER& l = m_l;
  const int imax = l.IMAX, jmax = l.JMAX;
  float* own = m_scratch ? m_scratch + 4 * m_width * static_cast<std::size_t>(thread) : nullptr;
  const VelocityInputs in{Row0(l.D, j, 2),    Row0(l.D, j - 1, 2), Row0(l.D, j + 1, 2),
                          Row0(l.M, j, 1),    Row0(l.M, j, 2),     Row0(l.N, j, 1),
                          Row0(l.N, j, 2),    Row0(l.N, j - 1, 1), Row0(l.N, j - 1, 2),
                          Row0(m_mask, j)};
  float* vx = m_keepVx ? Row0(l.VX, j) : own;
  float* vy = m_keepVy ? Row0(l.VY, j) : own + m_width;
  float* v = m_keepV ? Row0(l.V, j) : own + 2 * m_width;
  float* hpr = m_keepHpr ? Row0(l.HPR, j) : own + 3 * m_width;
  const int bad = VelocityRow(in, imax, m_zero, vx, vy, v, hpr);
  if (bad != 0) m_nonfinite.fetch_or(bad, std::memory_order_relaxed);
  // First and last column of the row from their neighbours, while the
  // row is in the cache.
  for (float* g : {vx, vy, v, hpr}) {
    g[1] = g[2];
    g[imax] = g[imax - 1];
  }
  Maxima(j, v, hpr);
  if (!m_keepV || !m_keepHpr) {
    if (j == 2) Maxima(1, v, hpr);
    if (j == jmax - 1) Maxima(jmax, v, hpr);
  }
}

void VelocityRows::Finish() {
  LAYER& l = m_l;
  const int imax = l.IMAX, jmax = l.JMAX;
  // The time loop ends the run after the step (the core writes no messages).
  l.NONFINITE |= m_nonfinite.load(std::memory_order_relaxed) | FrameFluxesNotFinite(l, false);
  // First and last row from their neighbours (the corners thus take the
  // value of the diagonal interior cell).
  if (m_keepVx) CopyEdgeRows(l.VX, imax, jmax);
  if (m_keepVy) CopyEdgeRows(l.VY, imax, jmax);
  if (m_keepV) CopyEdgeRows(l.V, imax, jmax);
  if (m_keepHpr) CopyEdgeRows(l.HPR, imax, jmax);
  if (m_keepV && m_keepHpr) {
    Maxima(1, Row0(l.V, 1), Row0(l.HPR, 1));
    Maxima(jmax, Row0(l.V, jmax), Row0(l.HPR, jmax));
  }
}

}  // namespace core_detail

void VELOCITY(LayerArray& LAYERS, int L, const Mask& MASK, bool grids, std::vector<float>* rows) {
  LAYER& l = LAYERS(L);
  const int imax = l.IMAX, jmax = l.JMAX;
  const float zero = RUN_PARAMS.ZERO;
  if (imax < 3 || jmax < 3) {
    // Nothing is computed on such a layer: the grids are cleared whatever
    // `grids` says (a grid the layer does not keep stays empty).
    l.V.fill(zero);
    l.VX.fill(zero);
    l.VY.fill(zero);
    l.HPR.fill(zero);
    l.NONFINITE |= FrameFluxesNotFinite(l, true);
    return;
  }
  // Every cell of the grid is written below: the interior cells by the rows
  // (0 where the cell is not computed), the frame by the copies of the
  // edges, so the grids need no clearing first.
  const bool parallel = core_detail::ParallelWorth(l);
  const int threads = parallel ? omp_get_max_threads() : 1;
  core_detail::VelocityRows vr(l, MASK, grids, rows, threads);
  // Every cell is independent; rows are shared out so that each thread
  // walks contiguous memory.
#pragma omp parallel num_threads(threads) if(parallel)
  {
    const int t = omp_get_thread_num();
#pragma omp for schedule(static)
    for (int j = 2; j <= jmax - 1; ++j) vr.Row(j, t);
  }
  vr.Finish();
}

}  // namespace tidemill
