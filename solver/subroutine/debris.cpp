// DEBRIS: continuity and momentum of the debris layer that rides on the
// water surface of its layer (upper surface ZDS, thickness DDS = ZDS - Z).
#include <algorithm>
#include <cmath>

#include "solver/state/run_params.h"
#include "solver/subroutine/advection.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"
#include "solver/subroutine/mass_limiter.h"

namespace tidemill {

using core_detail::AdvSource;
using core_detail::BuildFaces;

// Continuity of the debris: its surface X sinks where debris leaves and
// rises where it arrives, and never drops below the water level Y.
void MASS_DS(LayerArray& LAYERS, int L, Grid& X, const Grid& Y, const Mask& K, int lev) {
  // Continuity is applied over the window widened by one cell on each side (IS-1..IE+1,
  // JS-1..JE+1), with the debris fluxes MDS and NDS at level lev.
  LAYER& l = LAYERS(L);
  const float scale = RUN_PARAMS.SCALE;
  const int i1 = l.IS - 1, i2 = l.IE + 1, j1 = l.JS - 1, j2 = l.JE + 1;
  Levels& F = l.MDS;
  Levels& G = l.NDS;
  // Before the update, the limiter gets the debris fluxes and two views of the thickness: X - Y
  // now, and X - kdiv - Y after a divergence kdiv is taken away.
  core_detail::OutflowLimiter(
      l, F, G, lev, K, i1, i2, j1, j2, [&](int i, int j) { return X(i, j) - Y(i, j); },
      [&](int i, int j, float kdiv) { return (X(i, j) - kdiv) - Y(i, j); });
  // An OR-reduction, so that a non-finite thickness found by any thread sets the flag once the
  // loop ends.
  int bad = 0;
#pragma omp parallel for schedule(static) reduction(|:bad) if(core_detail::ParallelWorth(l))
  for (int j = j1; j <= j2; ++j) {
    // The row factors: kappa turns the flux divergence into a change of surface, and SPH6 of rows
    // j and j-1 weights the y fluxes on the north and south faces.
    const float kappa = scale * l.SPH1(j);
    const float s6 = l.SPH6(j), s6d = l.SPH6(j - 1);
    for (int i = i1; i <= i2; ++i) {
      // Cells outside the layer (K <= 0) keep their surface.
      if (K(i, j) <= 0) continue;
      const float div = (F(i, j, lev) - F(i - 1, j, lev)) + (s6 * G(i, j, lev) - s6d * G(i, j - 1, lev));
      // The clamp is what keeps X at or above Y. For example X = 1.2, Y = 1.0 and kappa*div = 0.3
      // give -0.1, so the thickness is 0 and X becomes Y. A NaN fails std::max's comparison and
      // passes through, so NotFinite catches it.
      const float thickness = std::max(X(i, j) - kappa * div - Y(i, j), 0.0f);
      X(i, j) = Y(i, j) + thickness;
      bad |= core_detail::NotFinite(thickness);
    }
  }
  // The time loop ends the run after the step (the core writes no messages).
  if (bad != 0) l.NONFINITE |= kNonfiniteDebrisThickness;
}

// Momentum of the debris: pressure gradient of the debris surface, Manning
// friction where no water lies above (else the interface resistance of a
// thin layer), eddy viscosity, first-order upwind advection, the momentum
// exchanged with the water across the interface, and seawall overflow.
//
// The exchange is cint dt |du| du with du the debris velocity minus the
// water velocity at the face: (Md Dw - Mw Dd) / (Dd Dw), each discharge
// over its own depth.
void NLMOMENT_DS(LayerArray& LAYERS, int L, const FaceLists& wx, const FaceLists& wy, Mask& K,
                 Mask& W, FaceLists& dxl, FaceLists& dyl) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS, zero = p.ZERO, scale = p.SCALE, grav = p.GRAV;
  const float dt = l.DT, dx = l.DX;
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE, imax = l.IMAX, jmax = l.JMAX;

  // 1. Clear the new fluxes; 2. thickness and wet flags.
  core_detail::StartLayerMomentum(l.MDS, l.NDS, l.DDS, l.ZDS, l.Z, K, W, is, ie, js, je, eps, zero);

  // 3. Face lists.
  const auto clip = [&](float v) { return v < eps ? zero : v; };
  // x faces run over i = is-1..ie and j = js-1..je+1, the same range that StartLayerMomentum
  // cleared in MDS(.,.,2).
  BuildFaces(
      dxl, is - 1, ie, js - 1, je + 1,
      [&](int i, int j) {
        return core_detail::FaceListed(K, W, i, j, i + 1, j);
      },
      [&](int n, int i, int j) {
        // d1 is the face thickness averaged over the old and new levels of both cells. d2 is the
        // mean of the new thickness only.
        float d1 = 0.25f * (l.DDS(i, j, 1) + l.DDS(i, j, 2) + l.DDS(i + 1, j, 2) + l.DDS(i + 1, j, 1));
        float d2 = 0.5f * (l.DDS(i, j, 2) + l.DDS(i + 1, j, 2));
        std::int8_t front = 0;
        // At a front, d2 is the debris surface of one cell over the water level of the dry cell.
        // When both cells are dry, the second test wins and front is 2.
        if (W(i, j) == 0) {
          front = 1;
          d2 = l.ZDS(i + 1, j) - l.Z(i, j);
        }
        if (W(i + 1, j) == 0) {
          front = 2;
          d2 = l.ZDS(i, j) - l.Z(i + 1, j);
        }
        dxl.list(n, 1) = clip(d1);
        dxl.list(n, 2) = clip(d2);
        dxl.front(n) = front;
        dxl.adv(n) = 0;
      });
  BuildFaces(
      dyl, is - 1, ie + 1, js - 1, je,
      [&](int i, int j) {
        return core_detail::FaceListed(K, W, i, j, i, j + 1);
      },
      [&](int n, int i, int j) {
        float d1 = 0.25f * (l.DDS(i, j, 1) + l.DDS(i, j, 2) + l.DDS(i, j + 1, 2) + l.DDS(i, j + 1, 1));
        float d2 = 0.5f * (l.DDS(i, j, 2) + l.DDS(i, j + 1, 2));
        std::int8_t front = 0;
        if (W(i, j) == 0) {
          front = 1;
          d2 = l.ZDS(i, j + 1) - l.Z(i, j);
        }
        if (W(i, j + 1) == 0) {
          front = 2;
          d2 = l.ZDS(i, j) - l.Z(i, j + 1);
        }
        dyl.list(n, 1) = clip(d1);
        dyl.list(n, 2) = clip(d2);
        dyl.front(n) = front;
        dyl.adv(n) = 0;
      });

  // 4. Interface exchange.
  if (p.RHO_DS >= eps) {
    // Returns cint dt |du| du_x, where du = R / (dd dw). For example dd = 1, dw = 2 and fd = fw =
    // 1 give R = 1, du_x = 0.5, and with Q = 0 the result is 0.25 cint dt. It returns zero for
    // thin layers, for a speed difference above 50 or NaN, and at faces where both layers are
    // fronts.
    const auto exchange = [&](float dd, float dw, float fd, float fw, float cd, float cw,
                              bool bothFronts) {
      if (!((dd * dw) * (dd * dw) >= eps && dd >= eps && dw >= eps)) return zero;
      if (!(std::fabs(fd / dd - fw / dw) <= 50.0f)) return zero;
      if (bothFronts) return zero;
      const float R = fd * dw - fw * dd;
      const float Q = cd * dw - cw * dd;
      const float dd2 = (dd * dw) * (dd * dw);
      const float v = std::sqrt(Q * Q + R * R) * p.CINT * dt * R / dd2;
      return std::fabs(v) < eps ? zero : v;
    };
    for (int j = js - 1; j <= je + 1; ++j) {
      for (int i = is - 1; i <= ie; ++i) {
        const std::int32_t kd = dxl.map(i, j), kw = wx.map(i, j);
        // The cross-direction fluxes at an x face are the mean of the four surrounding y faces. Q
        // uses them for the magnitude of du.
        const float nd = 0.25f * (l.NDS(i, j, 1) + l.NDS(i + 1, j, 1) + l.NDS(i, j - 1, 1) +
                                  l.NDS(i + 1, j - 1, 1));
        const float nw =
            0.25f * (l.N(i, j, 1) + l.N(i + 1, j, 1) + l.N(i, j - 1, 1) + l.N(i + 1, j - 1, 1));
        // DSA is kept for step 5, which subtracts it from the debris momentum.
        l.DSA(i, j) = exchange(dxl.list(kd, 2), wx.list(kw, 2), l.MDS(i, j, 1), l.M(i, j, 1), nd, nw,
                               !(wx.front(kw) == 0 || dxl.front(kd) == 0));
      }
    }
    for (int j = js - 1; j <= je; ++j) {
      for (int i = is - 1; i <= ie + 1; ++i) {
        const std::int32_t kd = dyl.map(i, j), kw = wy.map(i, j);
        const float md = 0.25f * (l.MDS(i, j, 1) + l.MDS(i, j + 1, 1) + l.MDS(i - 1, j, 1) +
                                  l.MDS(i - 1, j + 1, 1));
        const float mw =
            0.25f * (l.M(i, j, 1) + l.M(i, j + 1, 1) + l.M(i - 1, j, 1) + l.M(i - 1, j + 1, 1));
        l.DSB(i, j) = exchange(dyl.list(kd, 2), wy.list(kw, 2), l.NDS(i, j, 1), l.N(i, j, 1), md, mw,
                               !(wy.front(kw) == 0 || dyl.front(kd) == 0));
      }
    }
  }

  const AdvSource adv{l, l.MDS, l.NDS, l.DDS, dxl, dyl, 0};
  const float hmin = 100.0f * eps, big = 1000.0f * eps;
  // Depths are floored at hmin, so that f stays bounded as the layer thins. Without water above, f
  // is half of Manning's friction with h^(7/3) (2.3333333 = 7/3). With water above, only a layer
  // thinner than big on either side gets the interface resistance; otherwise f is 0.
  const auto friction = [&](float u, float dd, float dw) {
    const float df = std::max(hmin, dd);
    if (dw < eps || p.RHO_DS < eps) return 0.5f * dt * grav * (p.N_DS * p.N_DS) * u / std::pow(df, 2.3333333f);
    if (dd < big || dw < big) return 0.5f * dt * p.CINT * u / (df * df);
    return 0.0f;
  };
  // The flux is limited to 50 times the depth (a speed of 50), the bound the exchange also checks.
  // std::clamp returns a NaN unchanged, so the NotFinite test after it still sees it.
  const auto finish = [&](float v, float dd) {
    if (std::fabs(v) < 1e-7f) v = zero;
    return std::clamp(v, -50.0f * dd, 50.0f * dd);
  };

  // 5. x fluxes.
  int badX = 0, badY = 0;
#pragma omp parallel for schedule(guided, 1) reduction(|:badX) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je + 1; ++j) {
    for (int i = is - 1; i <= ie; ++i) {
      const std::int32_t t = dxl.map(i, j);
      const float dd = dxl.list(t, 2);
      // Faces thinner than eps, or with a NaN depth, keep the zero flux set in step 1.
      if (!(dd >= eps)) continue;
      const float dw = wx.list(wx.map(i, j), 2);
      const float m = l.MDS(i, j, 1);
      const float nd = 0.25f * (l.NDS(i, j, 1) + l.NDS(i + 1, j, 1) + l.NDS(i, j - 1, 1) +
                                l.NDS(i + 1, j - 1, 1));
      const float f = friction(std::sqrt(m * m + nd * nd), dd, dw);
      float vx = zero, vy = zero;
      // Viscosity reads the neighbours i-1, j-1 and j+1, so it is left out on the first row and
      // column and on row jmax.
      if (j != jmax && i != 1 && j != 1) {
        const float s6dx = l.SPH6(j) * dx;
        vx = (l.MDS(i + 1, j, 1) - 2.0f * m + l.MDS(i - 1, j, 1)) * p.VISC_DSX * dt / (s6dx * s6dx);
        vy = p.VISC_DSY * dt / (l.SPH6(j) * dx * dx) *
             ((l.MDS(i, j + 1, 1) - m) * l.SPH7(j) - (m - l.MDS(i, j - 1, 1)) * l.SPH7(j - 1));
      }
      // The old flux times (1 - f), less the pressure gradient of the debris surface over the face
      // thickness. Dividing by (1 + f) below makes the friction semi-implicit.
      float e = (1.0f - f) * m - scale * l.SPH2(j) * dd * (l.ZDS(i + 1, j) - l.ZDS(i, j));
      // The exchange acts only under water at least DW_EXCH deep. DSA is cleared only after it is
      // read here, so on debris thinner than DD_EXCH the stored value ends as zero.
      if (dw >= p.DW_EXCH) e = e - l.DSA(i, j);
      if (dd < p.DD_EXCH) l.DSA(i, j) = zero;
      float g = zero;
      // Advection needs a listed face (front not -99) with a time-centred thickness of at least
      // eps.
      if (dxl.front(t) != -99 && dxl.list(t, 1) >= eps)
        g = core_detail::AdvXOwn(adv, i, j) + core_detail::AdvXCross(adv, i, j);
      l.MDS(i, j, 2) = finish((vx + vy + e - g) / (f + 1.0f), dd);
      badX |= core_detail::NotFinite(l.MDS(i, j, 2));
    }
  }

  // 6. y fluxes.
#pragma omp parallel for schedule(guided, 1) reduction(|:badY) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je; ++j) {
    for (int i = is - 1; i <= ie + 1; ++i) {
      const std::int32_t t = dyl.map(i, j);
      const float dd = dyl.list(t, 2);
      if (!(dd >= eps)) continue;
      const float dw = wy.list(wy.map(i, j), 2);
      const float n = l.NDS(i, j, 1);
      const float md = 0.25f * (l.MDS(i, j, 1) + l.MDS(i, j + 1, 1) + l.MDS(i - 1, j, 1) +
                                l.MDS(i - 1, j + 1, 1));
      const float f = friction(std::sqrt(n * n + md * md), dd, dw);
      float vx = zero, vy = zero;
      // The y counterpart of step 5, with SPH7 and SPH6 in place of SPH6 and SPH7, SPH4 for the
      // pressure gradient, and DSB for the exchange.
      if (i != imax && i != 1 && j != 1) {
        const float s7dx = l.SPH7(j) * dx;
        vx = (l.NDS(i + 1, j, 1) - 2.0f * n + l.NDS(i - 1, j, 1)) * p.VISC_DSX * dt / (s7dx * s7dx);
        vy = p.VISC_DSY * dt / (l.SPH7(j) * dx * dx) *
             ((l.NDS(i, j + 1, 1) - n) * l.SPH6(j + 1) - (n - l.NDS(i, j - 1, 1)) * l.SPH6(j));
      }
      float e = (1.0f - f) * n - scale * l.SPH4(j) * dd * (l.ZDS(i, j + 1) - l.ZDS(i, j));
      if (dw >= p.DW_EXCH) e = e - l.DSB(i, j);
      if (dd < p.DD_EXCH) l.DSB(i, j) = zero;
      float g = zero;
      if (dyl.front(t) != -99 && dyl.list(t, 1) >= eps)
        g = core_detail::AdvYOwn(adv, i, j) + core_detail::AdvYCross(adv, i, j);
      l.NDS(i, j, 2) = finish((vx + vy + e - g) / (f + 1.0f), dd);
      badY |= core_detail::NotFinite(l.NDS(i, j, 2));
    }
  }
  // The flags are set once both parallel loops are done, from the reduced results, so no thread
  // writes NONFINITE.
  if (badX != 0) l.NONFINITE |= kNonfiniteDebrisXFlux;
  if (badY != 0) l.NONFINITE |= kNonfiniteDebrisYFlux;

  // 7. Seawall overflow of the debris.
  if (l.NSEAWALL != 0) core_detail::SeawallOverflow(l, l.ZDS, l.MDS, l.NDS, dxl, dyl);
}

}  // namespace tidemill
