// UPDATE: the shift of the time levels, river inflow, running maxima and
// arrival times.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

namespace core_detail {

TIDEMILL_ROW_KERNEL void RunningMaxRow(float* __restrict vmax, float* __restrict tmax,
                                       const float* __restrict v, const std::int8_t* __restrict k,
                                       std::int8_t* __restrict flag, int i1, int i2, float time) {
  // Chunks of 32 cells whose maxima all hold are left unwritten. The loops
  // are left to the vectoriser: it takes them a whole vector of 8 cells at
  // a time, where an explicit simd loop here ran 4 at a time.
  constexpr int kChunk = 32;
  for (int c = i1; c <= i2; c += kChunk) {
    const int e = c + kChunk - 1 <= i2 ? c + kChunk : i2 + 1;
    unsigned any = 0;
    for (int i = c; i < e; ++i) any |= (k[i] == 1) & (v[i] > vmax[i]);
    if (!any) continue;
    for (int i = c; i < e; ++i) {
      const bool up = (k[i] == 1) & (v[i] > vmax[i]);
      const float vm = vmax[i], tm = tmax[i];
      const std::int8_t fl = flag[i];
      vmax[i] = up ? v[i] : vm;
      tmax[i] = up ? time : tm;
      flag[i] = up ? std::int8_t{1} : fl;
    }
  }
}

}  // namespace core_detail

// Level 2 of a flux pair becomes level 1, over the whole arrays.
void CHANGE(LayerArray& LAYERS, int L, Levels& MX, Levels& NY) {
  const LAYER& l = LAYERS(L);
  const int imax = l.IMAX, jmax = l.JMAX;
  if (imax < 1 || jmax < 1) return;
  // x fluxes hold faces 0..IMAX of a row, y fluxes cells 1..IMAX.
  const std::size_t xrow = static_cast<std::size_t>(imax + 1) * sizeof(float);
  const std::size_t yrow = static_cast<std::size_t>(imax) * sizeof(float);
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 1; j <= jmax; ++j) {
    std::memcpy(&MX(0, j, 1), &MX(0, j, 2), xrow);
    std::memcpy(&NY(1, j, 1), &NY(1, j, 2), yrow);
  }
  std::memcpy(&NY(1, 0, 1), &NY(1, 0, 2), yrow);
}

// The same shift for the water fluxes of a layer without moving them: the
// two levels are exchanged, so level 1 holds what level 2 held, and level 2
// takes the values of level 1 again on the faces that the next momentum
// step leaves as they are, those outside the active window (x faces
// IS-1..IE of rows JS-1..JE+1, y faces IS-1..IE+1 of rows JS-1..JE). Inside
// the window level 2 keeps older values until the momentum step writes
// every face of it, so nothing may read them in between and the window
// may only grow.
void EXCHANGE_LEVELS(LayerArray& LAYERS, int L) {
  LAYER& l = LAYERS(L);
  const int imax = l.IMAX, jmax = l.JMAX;
  if (imax < 1 || jmax < 1) return;
  l.M.swap_planes();
  l.N.swap_planes();
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE;
  // Faces a..b of row j of a flux pair from level 1 to level 2.
  const auto restore = [](Levels& F, int j, int a, int b) {
    if (a > b) return;
    std::memcpy(&F(a, j, 2), &F(a, j, 1), static_cast<std::size_t>(b - a + 1) * sizeof(float));
  };
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 0; j <= jmax; ++j) {
    if (j >= 1) {
      if (j < js - 1 || j > je + 1) {
        restore(l.M, j, 0, imax);
      } else {
        restore(l.M, j, 0, std::min(imax, is - 2));
        restore(l.M, j, std::max(0, ie + 1), imax);
      }
    }
    if (j < js - 1 || j > je) {
      restore(l.N, j, 1, imax);
    } else {
      restore(l.N, j, 1, std::min(imax, is - 2));
      restore(l.N, j, std::max(1, ie + 2), imax);
    }
  }
}

// River inflow on level 1 of the water fluxes: the x flux through the face
// to the right of the river cell and the y flux through the face below it.
// A component whose face does not exist (a river in column 0 has no y face,
// one in row 0 neither face) is left out.
void RIVER_FLUX(LayerArray& LAYERS, int L) {
  LAYER& l = LAYERS(L);
  for (int k = 1; k <= l.NRIVER; ++k) {
    const int x = l.RIVER.X(k), y = l.RIVER.Y(k);
    if (x == -99 || y == -99) continue;
    if (x >= 0 && x <= l.IMAX && y >= 1 && y <= l.JMAX) l.M(x, y, 1) = l.RIVER.QX(k);
    if (x >= 1 && x <= l.IMAX && y >= 1 && y <= l.JMAX) l.N(x, y - 1, 1) = l.RIVER.QY(k);
  }
}

// Running maximum of a grid over the active window (a window side at its
// limit reaches the grid edge): where the mask is 1 and the value exceeds
// the maximum, the maximum, its time (TIME) and the flag are set.
void DZMAX(LayerArray& LAYERS, int L, Grid& VMAXG, Grid& TMAXG, const Grid& VALUE,
           const Mask& MASK, Mask& FLAG) {
  const LAYER& l = LAYERS(L);
  // Plain variables: clang before 16 cannot capture structured bindings.
  const core_detail::MaximaRange range = core_detail::MaximaRangeOf(l);
  const int i1 = range.i1, i2 = range.i2, j1 = range.j1, j2 = range.j2;
  const float time = RUN_PARAMS.TIME;
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = j1; j <= j2; ++j) {
    core_detail::RunningMaxRow(Row0(VMAXG, j), Row0(TMAXG, j), Row0(VALUE, j), Row0(MASK, j),
                               Row0(FLAG, j), i1, i2, time);
  }
}

// Arrival map of layer 1: the PROPA_LEVEL interval in which |Z| first
// exceeds 0.05 m.
void PROPA(LayerArray& LAYERS, int L) {
  LAYER& l = LAYERS(L);
  const float level = l.PROPA_LEVEL;
  // The control file's check keeps the number of every step of the run
  // within the map's integers.
  const auto interval = static_cast<std::int32_t>(ArrivalInterval(RUN_PARAMS.TIME, level));
  // Every cell is independent; the loop runs over rows so that each thread
  // walks contiguous memory.
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = l.JS - 1; j <= l.JE + 1; ++j) {
    std::int32_t* t = Row0(l.TPROPA, j);
    const float* z = Row0(l.Z, j);
    for (int i = l.IS - 1; i <= l.IE + 1; ++i) {
      if (t[i] == 0 && std::fabs(z[i]) > 0.05f) t[i] = interval;
    }
  }
}

}  // namespace tidemill
