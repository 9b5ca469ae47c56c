// NONLINE: the nonlinear long-wave momentum equations with a moving
// shoreline, Manning friction, eddy viscosity, the momentum exchanged with
// the landslide and debris layers, and seawall overflow.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/run_params.h"
#include "solver/subroutine/advection.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::AdvSource;
using core_detail::BuildFaces;
using core_detail::Row0;

void FaceLists::Prepare(int imax, int jmax, bool xFaces) {
  const int n = std::max(0, imax) * std::max(0, jmax);
  if (!list.allocated() || list.ubound(1) != n) {
    list.allocate(0, n, 1, 2);
    front.allocate(0, n);
    adv.allocate(0, n);
    front.fill(-99);
  }
  const int mi1 = xFaces ? -1 : -2, mi2 = xFaces ? imax + 1 : imax + 3;
  const int mj1 = xFaces ? -2 : -1, mj2 = xFaces ? jmax + 3 : jmax + 1;
  if (!map.allocated() || map.lbound(1) != mi1 || map.ubound(1) != mi2 || map.lbound(2) != mj1 ||
      map.ubound(2) != mj2) {
    map.allocate(mi1, mi2, mj1, mj2);
    rowCount.allocate(mj1, mj2);
    i1 = 0;
    i2 = -1;
    j1 = 0;
    j2 = -1;
  }
}

void FaceLists::Reset() {
  for (int j = j1; j <= j2; ++j) {
    if (i2 >= i1) std::memset(&map(i1, j), 0, sizeof(std::int32_t) * (i2 - i1 + 1));
  }
  i1 = 0;
  i2 = -1;
  j1 = 0;
  j2 = -1;
  list(0, 1) = 0.0f;
  list(0, 2) = 0.0f;
  front(0) = -99;
  adv(0) = 0;
  count = 0;
}

float WEIR_HONMA(float zA, float zB, float crest) {
  float h1 = zA - crest, h2 = zB - crest, s = 1.0f;
  if (h2 > h1) {
    std::swap(h1, h2);
    s = -1.0f;
  }
  if (h1 < RUN_PARAMS.EPS) return RUN_PARAMS.ZERO;
  if (h2 <= 0.66667f * h1) return s * 1.55f * h1 * std::sqrt(h1);
  return s * 4.029f * h2 * std::sqrt(h1 - h2);
}

namespace core_detail {

void SeawallOverflow(LAYER& l, const Grid& zs, Levels& MX, Levels& NY, const FaceLists& xl,
                     const FaceLists& yl) {
  const float eps = RUN_PARAMS.EPS, zero = RUN_PARAMS.ZERO;
  // One thread, in table order: when two entries name the same face the
  // later one holds, whatever the number of threads.
  for (int k = 1; k <= l.NSEAWALL; ++k) {
    const int x = l.SEAWALL.X(k), y = l.SEAWALL.Y(k), dir = l.SEAWALL.DIR(k);
    const float crest = l.SEAWALL.HEIGHT(k);
    if (dir == 1) {
      if (x == l.IMAX) {
        MX(l.IMAX, y, 2) = zero;
      } else if (x == 0) {
        MX(0, y, 2) = zero;  // a wall on the left edge closes the outer face
      } else if (xl.list(xl.map(x, y), 2) >= eps) {
        MX(x, y, 2) = WEIR_HONMA(zs(x, y), zs(x + 1, y), crest);
      }
    } else if (dir == 2) {
      if (y == l.JMAX) {
        NY(x, l.JMAX, 2) = zero;
      } else if (y == 0) {
        NY(x, 0, 2) = zero;  // a wall on the bottom edge closes the outer face
      } else if (yl.list(yl.map(x, y), 2) >= eps) {
        NY(x, y, 2) = WEIR_HONMA(zs(x, y), zs(x, y + 1), crest);
      }
    }
  }
}

}  // namespace core_detail

namespace {

constexpr float kSevenThirds = 2.3333333f;
constexpr float kTinyFlux = 1e-7f;
constexpr float kVelocityLimit = 50.0f;

inline float FinishFlux(float v, float dn) {
  if (std::fabs(v) < kTinyFlux) v = RUN_PARAMS.ZERO;
  return std::clamp(v, -kVelocityLimit * dn, kVelocityLimit * dn);
}

}  // namespace

void NLMOMENT(LayerArray& LAYERS, int L, const Mask& K, Mask& W, const Mask& A, LayerWork* work) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS, zero = p.ZERO, scale = p.SCALE, grav = p.GRAV;
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE;
  const int imax = l.IMAX, jmax = l.JMAX;
  const bool landslide = core_detail::IsLandslide(L);
  const bool debris = core_detail::IsDebris(L);
  // The advection mask is filled only on dispersive layers; elsewhere no
  // face takes part in a higher-order stencil.
  const bool advMask = l.DISPERSIVE > 0;

  std::unique_ptr<LayerWork> local;
  if (!work) {
    local = std::make_unique<LayerWork>();
    work = local.get();
  }
  FaceLists& xl = work->x;
  FaceLists& yl = work->y;
  xl.Prepare(imax, jmax, true);
  yl.Prepare(imax, jmax, false);

  // 1. Clear the new fluxes; 2. total depths and wet flags.
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je + 1; ++j) {
    float* m2 = Row0(l.M, j, 2);
    for (int i = is - 1; i <= ie; ++i) m2[i] = zero;
    if (j <= je) {
      float* n2 = Row0(l.N, j, 2);
      for (int i = is - 1; i <= ie + 1; ++i) n2[i] = zero;
    }
    float* d1 = Row0(l.D, j, 1);
    float* d2 = Row0(l.D, j, 2);
    const float* z = Row0(l.Z, j);
    const float* h = Row0(l.H, j);
    const std::int8_t* k = Row0(K, j);
    std::int8_t* w = Row0(W, j);
    for (int i = is - 1; i <= ie + 1; ++i) {
      d1[i] = d2[i];
      d2[i] = z[i] + h[i];
      if (static_cast<float>(k[i]) * d2[i] >= eps) {
        w[i] = 1;
      } else {
        d2[i] = zero;
        w[i] = 0;
      }
    }
  }

  // 3./4. Face lists of the x and y faces.
  const auto listedX = [&](int i, int j) {
    return core_detail::FaceListed(K, W, i, j, i + 1, j);
  };
  const auto fillX = [&](int n, int i, int j) {
    float d1 = 0.25f * (l.D(i, j, 1) + l.D(i, j, 2) + l.D(i + 1, j, 2) + l.D(i + 1, j, 1));
    float d2 = 0.5f * (l.D(i, j, 2) + l.D(i + 1, j, 2));
    std::int8_t front = 0;
    std::int8_t adv = advMask ? static_cast<std::int8_t>(A(i, j) * A(i + 1, j)) : 0;
    if (W(i, j) == 0) {
      front = 1;
      adv = 0;
      d2 = l.Z(i + 1, j) + l.H(i, j);
    }
    if (W(i + 1, j) == 0) {
      front = 2;
      adv = 0;
      d2 = l.Z(i, j) + l.H(i + 1, j);
    }
    xl.list(n, 1) = d1 < eps ? zero : d1;
    xl.list(n, 2) = d2 < eps ? zero : d2;
    xl.front(n) = front;
    xl.adv(n) = adv;
  };
  BuildFaces(xl, is - 1, ie, js - 1, je + 1, listedX, fillX);

  const auto listedY = [&](int i, int j) {
    return core_detail::FaceListed(K, W, i, j, i, j + 1);
  };
  const auto fillY = [&](int n, int i, int j) {
    float d1 = 0.25f * (l.D(i, j, 1) + l.D(i, j, 2) + l.D(i, j + 1, 2) + l.D(i, j + 1, 1));
    float d2 = 0.5f * (l.D(i, j, 2) + l.D(i, j + 1, 2));
    std::int8_t front = 0;
    std::int8_t adv = advMask ? static_cast<std::int8_t>(A(i, j) * A(i, j + 1)) : 0;
    if (W(i, j) == 0) {
      front = 1;
      adv = 0;
      d2 = l.Z(i, j + 1) + l.H(i, j);
    }
    if (W(i, j + 1) == 0) {
      front = 2;
      adv = 0;
      d2 = l.Z(i, j) + l.H(i, j + 1);
    }
    yl.list(n, 1) = d1 < eps ? zero : d1;
    yl.list(n, 2) = d2 < eps ? zero : d2;
    yl.front(n) = front;
    yl.adv(n) = adv;
  };
  BuildFaces(yl, is - 1, ie + 1, js - 1, je, listedY, fillY);

  // 5. Wall faces never enter a higher-order stencil.
  for (int k = 1; k <= l.NSEAWALL; ++k) {
    if (l.SEAWALL.DIR(k) == 1) xl.adv(xl.map(l.SEAWALL.X(k), l.SEAWALL.Y(k))) = 0;
    if (l.SEAWALL.DIR(k) == 2) yl.adv(yl.map(l.SEAWALL.X(k), l.SEAWALL.Y(k))) = 0;
  }
  xl.adv(0) = 0;
  yl.adv(0) = 0;

  // 6./7. The landslide and debris layers and their exchange with the water.
  if (landslide) {
    l.LSA.fill(zero);
    l.LSB.fill(zero);
    work->lsx.Prepare(imax, jmax, true);
    work->lsy.Prepare(imax, jmax, false);
    NLMOMENT_LS(LAYERS, L, xl, yl, l.LSMASK1, l.LSMASK2, work->lsx, work->lsy);
  }
  if (debris) {
    l.DSA.fill(zero);
    l.DSB.fill(zero);
    work->dsx.Prepare(imax, jmax, true);
    work->dsy.Prepare(imax, jmax, false);
    NLMOMENT_DS(LAYERS, L, xl, yl, l.DSMASK1, l.DSMASK2, work->dsx, work->dsy);
  }

  const AdvSource adv{l, l.M, l.N, l.D, xl, yl, l.ADVECTION};
  const float rhoRatio = p.RHO_RATIO;
  const float dt = l.DT, dx = l.DX;
  const float fric = 0.5f * grav * dt;
  const float hmin = 100.0f * eps;

  // 8. x fluxes.
#pragma omp parallel for schedule(guided, 1) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je + 1; ++j) {
    for (int i = is - 1; i <= ie; ++i) {
      const std::int32_t t = xl.map(i, j);
      const float dn = xl.list(t, 2);
      if (!(dn >= eps)) continue;
      const float dm = xl.list(t, 1);
      const float m = l.M(i, j, 1);
      const float nbar =
          0.25f * (l.N(i, j, 1) + l.N(i + 1, j, 1) + l.N(i, j - 1, 1) + l.N(i + 1, j - 1, 1));
      const float nm = l.MANNING(i, j);
      const float f =
          fric * (nm * nm) * std::sqrt(m * m + nbar * nbar) / std::pow(std::max(hmin, dn), kSevenThirds);
      float vx = zero, vy = zero;
      if (std::fabs(l.VISC_Y(i + 1, j) + l.VISC_X(i, j) + l.VISC_X(i + 1, j) + l.VISC_Y(i, j)) >
              eps &&
          j != jmax && i != 1 && j != 1) {
        float nuL = l.VISC_X(i, j), nuR = l.VISC_X(i + 1, j);
        if (l.MASK_VIS1(i, j) == 0) nuL = nuR;
        if (l.MASK_VIS1(i + 1, j) == 0) nuR = nuL;
        const float s6dx = l.SPH6(j) * dx;
        vx = dt / (s6dx * s6dx) *
             ((l.M(i + 1, j, 1) - m) * nuR + (l.M(i - 1, j, 1) - m) * nuL);
        const float cU = std::max(1, l.MASK_VIS2(i, j) + l.MASK_VIS2(i + 1, j) +
                                         l.MASK_VIS2(i, j + 1) + l.MASK_VIS2(i + 1, j + 1));
        const float cD = std::max(1, l.MASK_VIS2(i, j) + l.MASK_VIS2(i + 1, j) +
                                         l.MASK_VIS2(i, j - 1) + l.MASK_VIS2(i + 1, j - 1));
        const float nuU = (l.VISC_Y(i, j) + l.VISC_Y(i + 1, j) + l.VISC_Y(i, j + 1) +
                           l.VISC_Y(i + 1, j + 1)) / cU;
        const float nuD = (l.VISC_Y(i, j) + l.VISC_Y(i + 1, j) + l.VISC_Y(i, j - 1) +
                           l.VISC_Y(i + 1, j - 1)) / cD;
        vy = dt / (l.SPH6(j) * dx * dx) *
             ((l.M(i, j + 1, 1) - m) * nuU * l.SPH7(j) - (m - l.M(i, j - 1, 1)) * nuD * l.SPH7(j - 1));
      }
      const float g = scale * l.SPH2(j);
      float e = rhoRatio * l.DSA(i, j) + (1.0f - f) * m - l.LSA(i, j) -
                g * dn * (l.Z(i + 1, j) - l.Z(i, j));
      if (debris) e = e - g * dn * rhoRatio * (l.DDS(i + 1, j, 2) - l.DDS(i, j, 2));
      float gadv = zero;
      if (xl.front(t) != -99 && dm >= eps)
        gadv = core_detail::AdvXOwn(adv, i, j) + core_detail::AdvXCross(adv, i, j);
      l.M(i, j, 2) = FinishFlux((vx + vy + e - gadv) / (f + 1.0f), dn);
    }
  }

  // 9. y fluxes.
#pragma omp parallel for schedule(guided, 1) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je; ++j) {
    for (int i = is - 1; i <= ie + 1; ++i) {
      const std::int32_t t = yl.map(i, j);
      const float dn = yl.list(t, 2);
      if (!(dn >= eps)) continue;
      const float dm = yl.list(t, 1);
      const float n = l.N(i, j, 1);
      const float mbar =
          0.25f * (l.M(i, j, 1) + l.M(i, j + 1, 1) + l.M(i - 1, j, 1) + l.M(i - 1, j + 1, 1));
      const float nm = l.MANNING(i, j);
      const float f =
          fric * (nm * nm) * std::sqrt(n * n + mbar * mbar) / std::pow(std::max(hmin, dn), kSevenThirds);
      float vx = zero, vy = zero;
      if (std::fabs(l.VISC_X(i, j + 1) + l.VISC_X(i, j) + l.VISC_Y(i, j) + l.VISC_Y(i, j + 1)) >
              eps &&
          i != imax && i != 1 && j != 1) {
        float nuD = l.VISC_Y(i, j), nuU = l.VISC_Y(i, j + 1);
        if (l.MASK_VIS2(i, j) == 0) nuD = nuU;
        if (l.MASK_VIS2(i, j + 1) == 0) nuU = nuD;
        vy = dt / (l.SPH7(j) * dx * dx) *
             ((l.N(i, j + 1, 1) - n) * nuU * l.SPH6(j + 1) - (n - l.N(i, j - 1, 1)) * nuD * l.SPH6(j));
        const float cL = std::max(1, l.MASK_VIS1(i - 1, j) + l.MASK_VIS1(i, j) +
                                         l.MASK_VIS1(i - 1, j + 1) + l.MASK_VIS1(i, j + 1));
        const float cR = std::max(1, l.MASK_VIS1(i, j) + l.MASK_VIS1(i + 1, j) +
                                         l.MASK_VIS1(i, j + 1) + l.MASK_VIS1(i + 1, j + 1));
        const float nuL = (l.VISC_X(i - 1, j) + l.VISC_X(i, j) + l.VISC_X(i - 1, j + 1) +
                           l.VISC_X(i, j + 1)) / cL;
        const float nuR = (l.VISC_X(i, j) + l.VISC_X(i + 1, j) + l.VISC_X(i, j + 1) +
                           l.VISC_X(i + 1, j + 1)) / cR;
        const float s7dx = dx * l.SPH7(j);
        vx = dt / (s7dx * s7dx) * ((l.N(i - 1, j, 1) - n) * nuL + (l.N(i + 1, j, 1) - n) * nuR);
      }
      const float g = scale * l.SPH4(j);
      float e = rhoRatio * l.DSB(i, j) + (1.0f - f) * n - l.LSB(i, j) -
                g * dn * (l.Z(i, j + 1) - l.Z(i, j));
      if (debris) e = e - g * dn * rhoRatio * (l.DDS(i, j + 1, 2) - l.DDS(i, j, 2));
      float gadv = zero;
      if (yl.front(t) != -99 && dm >= eps)
        gadv = core_detail::AdvYOwn(adv, i, j) + core_detail::AdvYCross(adv, i, j);
      l.N(i, j, 2) = FinishFlux((vx + vy + e - gadv) / (f + 1.0f), dn);
    }
  }

  // 10. Seawall overflow.
  if (l.NSEAWALL != 0) core_detail::SeawallOverflow(l, l.Z, l.M, l.N, xl, yl);
}

}  // namespace tidemill
