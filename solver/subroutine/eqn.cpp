// EQN: the continuity equation and the linear long-wave momentum equations.
#include <omp.h>

#include <cmath>
#include <limits>

#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

namespace {

// One row of the continuity equation over the columns i1..i2. The new level
// is computed for every cell and kept only where the mask is set, so the
// loop has no branches and is vectorised; element-wise IEEE operations give
// the same bits as a scalar loop. With kDebris the debris surface zds moves
// with the level. The result, the sum of the new levels of the row before
// the drying rules, is not a finite number when one of them is not.
template <bool kDebris>
[[gnu::always_inline]] inline float MassRowOf(float* __restrict z, float* __restrict zds, const float* h, const std::int8_t* k, const float* m,
                    const float* nu, const float* nd, float s6, float s6d, float f, int i1,
                    int i2, float eps, float zero, float dfloor) {
  // The depth below which drying or the floor changes the total depth.
  const float keep = eps < dfloor ? dfloor : eps;
  float sum = 0.0f;
#pragma omp simd reduction(+:sum)
  for (int i = i1; i <= i2; ++i) {
    const float zold = z[i];
    const float dv = (m[i] - m[i - 1]) + (nu[i] * s6 - nd[i] * s6d);
    float znew = zold - f * dv;
    znew = std::fabs(znew) < eps ? zero : znew;
    float dn = znew + h[i];
    // The level is rebuilt from the total depth only where drying or the
    // floor changed that depth: elsewhere D - H would round the level to
    // the precision of D (2^-12 m at 4000 m), losing small changes.
    const bool kept = !(dn < keep);
    dn = dn < eps ? zero : dn;
    dn = dn < dfloor ? dfloor : dn;
    const bool wet = k[i] > 0;
    const float zn = kept ? znew : dn - h[i];
    z[i] = wet ? zn : zold;
    if constexpr (kDebris) {
      const float sold = zds[i];
      zds[i] = wet ? sold + (zn - zold) : sold;
    }
    // A level or flux that is no longer a number (or infinite) makes the
    // new level so, before an infinite fall could pass as drying.
    sum += znew;
  }
  return sum;
}

// The total depth of one row of cells of the mask: the new depth becomes
// the previous one and the new depth is Z + H; cells outside the mask keep
// both. Branch-free and vectorised (the rows are distinct grids).
[[gnu::always_inline]] inline void DepthRow(float* __restrict d1, float* __restrict d2, const float* __restrict z,
                     const float* __restrict h, const std::int8_t* __restrict k, int i1, int i2) {
#pragma omp simd
  for (int i = i1; i <= i2; ++i) {
    const bool wet = k[i] > 0;
    const float d1old = d1[i], d2old = d2[i];
    const float dnew = z[i] + h[i];
    d1[i] = wet ? d2old : d1old;
    d2[i] = wet ? dnew : d2old;
  }
}

TIDEMILL_ROW_KERNEL float MassRow(float* __restrict z, float* __restrict zds, const float* h,
                                const std::int8_t* k, const float* m, const float* nu,
                                const float* nd, float s6, float s6d, float f, int i1, int i2,
                                float eps, float zero, float dfloor) {
  if (zds) return MassRowOf<true>(z, zds, h, k, m, nu, nd, s6, s6d, f, i1, i2, eps, zero, dfloor);
  return MassRowOf<false>(z, zds, h, k, m, nu, nd, s6, s6d, f, i1, i2, eps, zero, dfloor);
}

// Row j of the linear momentum (see MOMENT).
TIDEMILL_ROW_KERNEL void MomentRow(LAYER& l, const Mask& MASK, int j, float scale, float zero) {
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE;
  const float* z = Row0(l.Z, j);
  const std::int8_t* k = Row0(MASK, j);
  {  // x faces of row j
    const float* m1 = Row0(l.M, j, 1);
    float* m2 = Row0(l.M, j, 2);
    const float* n1 = Row0(l.N, j, 1);
    const float* n1d = Row0(l.N, j - 1, 1);
    const float* hm = Row0(l.HM, j);
    const float g = scale * l.SPH2(j), cor = l.SPH3(j);
#pragma omp simd
    for (int i = is - 1; i <= ie; ++i) {
      const float v = m1[i] - g * hm[i] * (z[i + 1] - z[i]) +
                      cor * (n1[i] + n1[i + 1] + n1d[i] + n1d[i + 1]);
      m2[i] = k[i] + k[i + 1] == 2 ? v : zero;
    }
  }
  if (j <= je) {  // y faces between rows j and j + 1
    const float* n1 = Row0(l.N, j, 1);
    float* n2 = Row0(l.N, j, 2);
    const float* m1 = Row0(l.M, j, 1);
    const float* m1u = Row0(l.M, j + 1, 1);
    const float* zu = Row0(l.Z, j + 1);
    const float* hn = Row0(l.HN, j);
    const std::int8_t* ku = Row0(MASK, j + 1);
    const float g = scale * l.SPH4(j), cor = l.SPH5(j);
#pragma omp simd
    for (int i = is - 1; i <= ie + 1; ++i) {
      const float v = n1[i] - g * hn[i] * (zu[i] - z[i]) -
                      cor * (m1[i] + m1[i - 1] + m1u[i] + m1u[i - 1]);
      n2[i] = k[i] + ku[i] == 2 ? v : zero;
    }
  }
  if (j >= js && j <= je) {  // total depth
    float* d1 = Row0(l.D, j, 1);
    float* d2 = Row0(l.D, j, 2);
    const float* h = Row0(l.H, j);
    DepthRow(d1, d2, z, h, k, is, ie);
  }
}

}  // namespace

// Continuity: the level of every cell of the mask (one cell beyond the
// active window on every side) falls by the divergence of the fluxes of the
// given time level, dZ = -dt/(dx cos(phi)) [dM/di + d(N cos(phi))/dj].
// Levels within EPS of the datum snap to 0; a cell whose total depth falls
// below EPS dries (Z = -H), and a linear layer keeps at least DMIN_LIN.
void MASS(LayerArray& LAYERS, int L, Grid& Z, const Grid& H, const Mask& MASK, int level) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS, scale = p.SCALE, zero = p.ZERO, dmin = p.DMIN_LIN;
  // A linear layer keeps a total depth of at least DMIN_LIN; a nonlinear
  // one has no floor (no depth is below minus infinity).
  const float dfloor = l.NONLINEAR == 0 ? dmin : -std::numeric_limits<float>::infinity();
  // The debris surface follows the level of the layer's own water only,
  // not the predicted level that the nesting pass computes in NEST_WORK.
  const bool debris = core_detail::IsDebris(L) && &Z == &l.Z;
  const int i1 = l.IS - 1, i2 = l.IE + 1, j1 = l.JS - 1, j2 = l.JE + 1;
  int bad = 0;

#pragma omp parallel for schedule(static) reduction(|:bad) if(core_detail::ParallelWorth(l))
  for (int j = j1; j <= j2; ++j) {
    const float* m = Row0(l.M, j, level);
    const float* nu = Row0(l.N, j, level);
    const float* nd = Row0(l.N, j - 1, level);
    const float s6 = l.SPH6(j), s6d = l.SPH6(j - 1);
    const float f = scale * l.SPH1(j);
    const std::int8_t* k = Row0(MASK, j);
    const float* h = Row0(H, j);
    float* z = Row0(Z, j);
    const float sum = MassRow(z, debris ? Row0(l.ZDS, j) : nullptr, h, k, m, nu, nd, s6, s6d, f,
                              i1, i2, eps, zero, dfloor);
    bad |= !(std::fabs(sum) <= std::numeric_limits<float>::max());
  }
  // The time loop ends the run after the step (the core writes no messages).
  if (bad != 0) l.NONFINITE |= kNonfiniteWaterLevel;
}

// Linear momentum: pressure gradient and Coriolis force on the faces whose
// two cells are both in the mask; every other face of the range gets 0.
// Every face and cell is computed and the masks select what is kept, so
// that the loops are branch-free and vectorised.
// The right-hand sides read level 1 only, so the x and y updates are
// independent. Then the total depth of the window cells is refreshed.
//
// The x faces, the y faces and the total depth of a row read only level 1,
// Z and H, which none of them writes, so the three updates are made in one
// pass over the rows (the same results as three passes, with one sweep of
// the grids through the caches instead of three).
void MOMENT(LayerArray& LAYERS, int L, const Mask& MASK) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float scale = p.SCALE, zero = p.ZERO;
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = l.JS - 1; j <= l.JE + 1; ++j) MomentRow(l, MASK, j, scale, zero);
}

// MOMENT of a layer whose window covers the grid, followed in the same
// pass over the rows by VELOCITY (MASK_SEA, `grids`, `rows` as there) and
// by the running maxima of the level (DZMAX of Z over MASK_SEA, flags in
// MASK_SEA2): each thread walks its block of rows upwards and forms the
// velocities of row j - 1 once the momentum of row j is done, while the
// rows they read are still in the cache; the first and last velocity row
// of each block, which read rows of the blocks beside it, follow once
// every block is done. The results are those of MOMENT, DZMAX and
// VELOCITY in turn, given that nothing changes the level, the new fluxes
// or the depths in between.
void MOMENT_VELOCITY(LayerArray& LAYERS, int L, const Mask& MASK_LIN, const Mask& MASK_SEA,
                     bool grids, std::vector<float>* rows) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float scale = p.SCALE, zero = p.ZERO, time = p.TIME;
  const int jmax = l.JMAX, r1 = l.JS - 1, r2 = l.JE + 1;
  const core_detail::MaximaRange range = core_detail::MaximaRangeOf(l);
  const int mi1 = range.i1, mi2 = range.i2, mj1 = range.j1, mj2 = range.j2;
  const bool parallel = core_detail::ParallelWorth(l);
  const int threads = parallel ? omp_get_max_threads() : 1;
  core_detail::VelocityRows velocity(l, MASK_SEA, grids, rows, threads);
  const auto velocityRow = [&](int j, int t) {
    if (j >= 2 && j <= jmax - 1) velocity.Row(j, t);
  };
#pragma omp parallel num_threads(threads) if(parallel)
  {
    const int nt = omp_get_num_threads(), t = omp_get_thread_num();
    const long count = r2 - r1 + 1;
    const int a = r1 + static_cast<int>(count * t / nt);
    const int b = r1 + static_cast<int>(count * (t + 1) / nt) - 1;
    for (int j = a; j <= b; ++j) {
      MomentRow(l, MASK_LIN, j, scale, zero);
      if (j >= mj1 && j <= mj2)
        core_detail::RunningMaxRow(Row0(l.ZMAX, j), Row0(l.TZMAX, j), Row0(l.Z, j),
                                   Row0(MASK_SEA, j), Row0(l.MASK_SEA2, j), mi1, mi2, time);
      if (j - 1 >= a + 1) velocityRow(j - 1, t);
    }
#pragma omp barrier
    if (a <= b) velocityRow(a, t);
    if (b > a) velocityRow(b, t);
  }
  velocity.Finish();
}

}  // namespace tidemill
