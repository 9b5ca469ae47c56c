// Nesting: boundary fluxes of a child layer from its parent, the two-way
// feedback of a child's values into its parent, and the characteristic edge
// values of a metre child inside a longitude-latitude parent.
#include <cmath>

#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

namespace {

enum Side { kBottom, kRight, kTop, kLeft };

// One side of NEST_BOUNDARY: the child's outer faces take the parent's
// fluxes, linear along the side between the two nearest parent faces and
// linear in time over the parent's two levels (extrapolated for s > 0).
void NestSide(LayerArray& LAYERS, int L, const Mask& MASK, int s, Side side) {
  LAYER& c = LAYERS(L);
  LAYER& p = LAYERS(L - 1);
  const float eps = RUN_PARAMS.EPS;
  const bool horizontal = side == kBottom || side == kTop;  // faces along a row
  const int count = horizontal ? c.IMAX : c.JMAX;
  const int F = side == kBottom ? p.JOINT(2) - 1
                : side == kTop  ? p.JOINT(4)
                : side == kLeft ? p.JOINT(1) - 1
                                : p.JOINT(3);
  const int b = horizontal ? p.JOINT(1) : p.JOINT(2);
  const int across = horizontal ? p.JMAX : p.IMAX;
  const int along = horizontal ? p.IMAX : p.JMAX;

  const auto face = [&](int k) -> float& {
    switch (side) {
      case kBottom: return c.N(k, 0, 2);
      case kTop: return c.N(k, c.JMAX, 2);
      case kLeft: return c.M(0, k, 2);
      default: return c.M(c.IMAX, k, 2);
    }
  };
  const auto clearSide = [&] {
    for (int k = 1; k <= count; ++k) face(k) = 0.0f;
  };
  if (F <= 0 || F >= across) return clearSide();

  // Child cells next to the face (edge cell and the next one inward).
  const auto childWet = [&](int k) {
    int i1, j1, i2, j2;
    switch (side) {
      case kBottom: i1 = k; j1 = 1; i2 = k; j2 = 2; break;
      case kTop: i1 = k; j1 = c.JMAX; i2 = k; j2 = c.JMAX - 1; break;
      case kLeft: i1 = 1; j1 = k; i2 = 2; j2 = k; break;
      default: i1 = c.IMAX; j1 = k; i2 = c.IMAX - 1; j2 = k; break;
    }
    if (i2 < 1 || j2 < 1 || i2 > c.IMAX || j2 > c.JMAX) return false;
    return !(static_cast<float>(MASK(i1, j1)) < eps || static_cast<float>(MASK(i2, j2)) < eps);
  };
  const auto parentDry = [&](int q) {
    const std::int8_t m = horizontal ? p.MASK_SEA(q, F) : p.MASK_SEA(F, q);
    return static_cast<float>(m) < eps;
  };
  const auto parentFlux = [&](int q, int lev) {
    return horizontal ? p.N(q, F, lev) : p.M(F, q, lev);
  };

  const int P = c.NPART_S;
  const int par = P % 2;
  const int D = P * (2 - par);
  const float T = static_cast<float>(c.NPART_T);
  const float fs = static_cast<float>(s);
  const int h = (D - 1) / 2;
  int k = P / (par + 1) + 1;
  for (int n = 1; n <= count; ++n, k += 2 - par) {
    const float q = static_cast<float>(k) / static_cast<float>(D);
    const int iq = static_cast<int>(q);
    const float f = q - static_cast<float>(iq);
    const int pl = b + iq - 1;
    if (pl <= 0) {
      face(n) = 0.0f;
      continue;
    }
    if (pl >= along) return clearSide();
    if (!childWet(n)) {
      face(n) = 0.0f;
      continue;
    }
    const float r = f * static_cast<float>(D);
    if (parentDry(pl + 1) && r > static_cast<float>(h)) {
      face(n) = 0.0f;
      continue;
    }
    if (parentDry(pl) && r < static_cast<float>(h - par + 2)) {
      face(n) = 0.0f;
      continue;
    }
    const float a1 = parentFlux(pl, 1), a2 = parentFlux(pl, 2);
    const float b1 = parentFlux(pl + 1, 1), b2 = parentFlux(pl + 1, 2);
    face(n) = (1.0f - f) * (a2 + fs * (a2 - a1) / T) + f * (b2 + fs * (b2 - b1) / T);
  }
}

}  // namespace

void NEST_BOUNDARY(LayerArray& LAYERS, int L, const Mask& MASK, int s, int code) {
  if (L < 2 || LAYERS(L).CART_IN_SPH == 1) return;
  int rest = code;
  if (rest / 1000 == 1) {
    NestSide(LAYERS, L, MASK, s, kBottom);
    rest -= 1000;
  }
  if (rest / 100 == 1) {
    NestSide(LAYERS, L, MASK, s, kRight);
    rest -= 100;
  }
  if (rest / 10 == 1) {
    NestSide(LAYERS, L, MASK, s, kTop);
    rest -= 10;
  }
  if (rest == 1) NestSide(LAYERS, L, MASK, s, kLeft);
}

// Two-way nesting: each parent cell over the child's footprint takes the
// mean of the wet child cells it contains when more than half of them are
// wet; otherwise it is set dry (-H).
void NEST_FEEDBACK(LayerArray& LAYERS, int L, Grid& parent, const Grid& child, Mask& parentMask,
                   const Mask& childMask) {
  LAYER& p = LAYERS(L);
  const LAYER& c = LAYERS(L + 1);
  if (c.NEST_MODE == 0) return;
  const int P = c.NPART_S;
  if (P < 1) return;
  const int NR = c.JMAX / P;
  const float eps = RUN_PARAMS.EPS;
  // Each row of footprint blocks writes only its own parent row, and each
  // parent cell's sum is taken in the same order whatever thread takes the
  // row, so the result does not depend on the number of threads.
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(c))
  for (int r = 1; r <= NR; ++r) {
    ForFootprintRow(p, c, r, [&](int ip, int jp, int i1, int j1) {
      int count = 0;
      float sum = 0.0f;
      for (int j = j1; j < j1 + P; ++j) {
        const float* z = core_detail::Row0(child, j);
        const std::int8_t* k = core_detail::Row0(childMask, j);
        for (int i = i1; i < i1 + P; ++i) {
          if (k[i] == 1) {
            ++count;
            sum += z[i];
          }
        }
      }
      bool wet = false;
      if (count > (P * P) / 2 && p.MASK_MASS(ip, jp) == 1) {
        const float avg = sum / static_cast<float>(count);
        if (avg + p.H(ip, jp) > eps) {
          parent(ip, jp) = avg;
          parentMask(ip, jp) = 1;
          wet = true;
        }
      }
      if (!wet) {
        parent(ip, jp) = -p.H(ip, jp);
        parentMask(ip, jp) = 0;
      }
    });
  }
}

float NEST_EDGE_VALUE(LayerArray& LAYERS, int P, const Grid& work, int i, int j, int side,
                      bool raw) {
  const LAYER& p = LAYERS(P);
  if (raw) return work(i, j);
  if (p.H(i, j) < RUN_PARAMS.EPS) return 0.0f;
  const float c = std::sqrt(RUN_PARAMS.GRAV * p.H(i, j));
  const float t = c * p.DT / p.DX;
  switch (side) {
    case 1:
    case 2: {
      const float flux = ((0.5f - t) * p.N(i, j - 1, 1) + (0.5f + t) * p.N(i, j, 1)) / c;
      // A cell of the parent's last row has no northern neighbour: its own
      // level stands in for it.
      const float next = j < p.JMAX ? work(i, j + 1) : work(i, j);
      const float lev = t * next + (1.0f - t) * work(i, j);
      return 0.5f * (side == 1 ? lev + flux : lev - flux);
    }
    case 3:
    case 4: {
      const float flux = ((0.5f - t) * p.M(i - 1, j, 1) + (0.5f + t) * p.M(i, j, 1)) / c;
      const float next = i < p.IMAX ? work(i + 1, j) : work(i, j);
      const float lev = t * next + (1.0f - t) * work(i, j);
      return 0.5f * (side == 3 ? lev + flux : lev - flux);
    }
    default:
      return 0.0f;
  }
}

// Edge values of a metre child in a spherical parent: the incoming
// characteristic of the parent, a bilinear mean over the four parent cells
// around each edge point, interpolated in time over the child's sub-steps.
void NEST_EDGE(LayerArray& LAYERS, int L, const Grid& parentWork, Grid& Z, int s, int flag) {
  LAYER& c = LAYERS(L);
  const LAYER& p = LAYERS(L - 1);
  if (c.CART_IN_SPH != 1) return;
  for (int side = 1; side <= 4; ++side) {
    const bool horizontal = side <= 2;
    const int count = horizontal ? c.IMAX : c.JMAX;
    FArray2<float>& edge = side == 1 ? c.EDGE_B : side == 2 ? c.EDGE_T : side == 3 ? c.EDGE_L : c.EDGE_R;
    const FArray1<std::int32_t>& ip = side == 1 ? c.NSW_IB : side == 2 ? c.NSW_IT : side == 3 ? c.NSW_IL : c.NSW_IR;
    const FArray1<std::int32_t>& jp = side == 1 ? c.NSW_JB : side == 2 ? c.NSW_JT : side == 3 ? c.NSW_JL : c.NSW_JR;
    const FArray1<std::int32_t>& qd = side == 1 ? c.NSW_QB : side == 2 ? c.NSW_QT : side == 3 ? c.NSW_QL : c.NSW_QR;
    FArray2<float>& wt = side == 1 ? c.NSW_WB : side == 2 ? c.NSW_WT : side == 3 ? c.NSW_WL : c.NSW_WR;
    for (int k = 1; k <= count; ++k) {
      const int pi = ip(k), pj = jp(k);
      if (!(pi > 1 && pi < p.IMAX && pj > 1 && pj < p.JMAX)) continue;
      int sx, sy;
      switch (qd(k)) {
        case 1: sx = 1; sy = 1; break;
        case 2: sx = -1; sy = 1; break;
        case 3: sx = -1; sy = -1; break;
        case 4: sx = 1; sy = -1; break;
        default: continue;
      }
      const int ci[4] = {pi + sx, pi, pi + sx, pi};
      const int cj[4] = {pj + sy, pj + sy, pj, pj};
      const int ei = side == 3 ? 1 : side == 4 ? c.IMAX : k;
      const int ej = side == 1 ? 1 : side == 2 ? c.JMAX : horizontal ? 0 : k;
      if (s == 1) {
        // The weights are areas in square degrees (h^2 in all for a point
        // within one cell). A point whose remaining weight is too small is
        // left alone: below 1e-4 for parent cells of a minute and more, a
        // like share of h^2 for finer parents, whose whole weight would
        // otherwise fall under that limit.
        const float minutes = p.DS;
        const float least = minutes >= 1.0f ? 0.0001f : 0.0001f * minutes * minutes;
        float sum = 0.0f;
        for (int q = 0; q < 4; ++q) {
          if (p.MASK_SEA(ci[q], cj[q]) <= 0) wt(k, q + 1) = 0.0f;
          sum += wt(k, q + 1);
        }
        if (c.MASK_SEA(ei, ej) <= 0 || sum <= least) continue;
        float v = 0.0f;
        for (int q = 0; q < 4; ++q)
          v += wt(k, q + 1) * NEST_EDGE_VALUE(LAYERS, L - 1, parentWork, ci[q], cj[q], side, false);
        edge(k, 0) = edge(k, 1);
        edge(k, 1) = v / sum;
      }
      edge(k, 2) = edge(k, 0) + static_cast<float>(s) * (edge(k, 1) - edge(k, 0)) /
                                    static_cast<float>(c.NPART_T);
      if (flag != 0) Z(ei, ej) = edge(k, 2);
    }
  }
}

}  // namespace tidemill
