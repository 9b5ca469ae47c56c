// DISPER: the dispersive correction of the fluxes and wave breaking.
//
// On the cells deep enough for dispersion an implicit five-point system is
// solved for a potential psi,
//   psi - a h div(h grad psi) = a h div(Q* - Q^n)/dt + b g h^2 lap(eta),
// and the flux becomes Q = Q* + dt h grad psi. For a wave of wavenumber k
// on depth h this gives the phase speed c^2 = g h (1 + b (kh)^2) / (1 +
// a (kh)^2): a = 1/3, b = 0 is Peregrine's form, a = 0.4, b = 2/15 an
// improved pair.
#include <array>
#include <cmath>
#include <cstring>

#include "solver/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

void COEFDISP(LayerArray& LAYERS, int L, const Mask& MASKD) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const int imax = l.IMAX, jmax = l.JMAX;
  const float a = p.DISP_A, eps = p.EPS, dx2 = l.DX * l.DX;
  for (Grid* g : {&l.DCA, &l.DCB, &l.DCC, &l.DCD, &l.DCE}) core_detail::ParallelFill(*g, p.ZERO);
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 1; j <= jmax; ++j) {
    const float m = l.SPH6(j);
    for (int i = 1; i <= imax; ++i) {
      if (MASKD(i, j) != 1) continue;
      const float h = l.HDISP(i, j);
      const float I = a * h / (m * m * dx2);
      const float U = a * h / (m * dx2);
      const auto face = [&](bool inside, int ii, int jj) {
        return inside && l.HDISP(ii, jj) >= eps ? (h + l.HDISP(ii, jj)) / 2.0f : h;
      };
      const float hw = face(i > 1, i - 1, j), he = face(i < imax, i + 1, j);
      const float hs = face(j > 1, i, j - 1), hn = face(j < jmax, i, j + 1);
      l.DCA(i, j) = 1.0f + I * (hw + he) + U * (l.SPH7(j - 1) * hs + l.SPH7(j) * hn);
      l.DCB(i, j) = -I * hw;
      l.DCC(i, j) = -U * l.SPH7(j - 1) * hs;
      l.DCD(i, j) = -I * he;
      l.DCE(i, j) = -U * l.SPH7(j) * hn;
    }
  }
}

void POISSON_EQ(LayerArray& LAYERS, int L, const Mask& MASKD, LayerWork* work) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const int imax = l.IMAX, jmax = l.JMAX;
  core_detail::ParallelFill(l.DSOL, p.ZERO);
  core_detail::ParallelFill(l.DRHS, p.ZERO);
  // Written and read only at the interior cells of the dispersion area; the
  // edge rows and columns stay zero from its creation, so a kept grid needs
  // no clearing.
  Grid local;
  Grid& lap = work ? work->bcg.lap : local;
  if (!lap.allocated() || lap.ubound(1) != imax || lap.ubound(2) != jmax) lap.allocate(1, imax, 1, jmax);

  // DX^2 times the Laplacian of the level, with no gradient out of the
  // dispersion area.
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 2; j <= jmax - 1; ++j) {
    const float m = l.SPH6(j);
    for (int i = 2; i <= imax - 1; ++i) {
      if (MASKD(i, j) != 1) continue;
      const float zc = l.Z(i, j);
      const float zw = MASKD(i - 1, j) == 1 ? l.Z(i - 1, j) : zc;
      const float ze = MASKD(i + 1, j) == 1 ? l.Z(i + 1, j) : zc;
      const float zs = MASKD(i, j - 1) == 1 ? l.Z(i, j - 1) : zc;
      const float zn = MASKD(i, j + 1) == 1 ? l.Z(i, j + 1) : zc;
      lap(i, j) = (zw + ze - 2.0f * zc) / (m * m) + (l.SPH7(j) * (zn - zc) + l.SPH7(j - 1) * (zs - zc)) / m;
    }
  }
  const float a = p.DISP_A, bg = p.GRAV * p.DISP_B, dx = l.DX, dt = l.DT;
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 1; j <= jmax; ++j) {
    const float m = l.SPH6(j);
    for (int i = 1; i <= imax; ++i) {
      if (MASKD(i, j) != 1) continue;
      const float h = l.HDISP(i, j);
      const float dMe = l.M(i, j, 2) - l.M(i, j, 1);
      const float dMw = l.M(i - 1, j, 2) - l.M(i - 1, j, 1);
      const float dNn = l.N(i, j, 2) - l.N(i, j, 1);
      const float dNs = l.N(i, j - 1, 2) - l.N(i, j - 1, 1);
      l.DRHS(i, j) = a * h / (m * dx * dt) * (dMe - dMw + l.SPH7(j) * dNn - l.SPH7(j - 1) * dNs) +
                     bg * h * h / (dx * dx) * lap(i, j);
    }
  }
  float bnorm = 0.0f, rnorm = 0.0f;
  int status = 0;
  M1BCGS(l.DCA, l.DCB, l.DCC, l.DCD, l.DCE, l.DRHS, l.DSOL, 0.95f, 1e-6f, 1e-6f, 1e30f, bnorm,
         rnorm, MASKD, imax, jmax, 1, 200, status, work ? &work->bcg : nullptr);
}

void ADD_DISPER(LayerArray& LAYERS, int L, const Mask& MASKD) {
  LAYER& l = LAYERS(L);
  const int imax = l.IMAX, jmax = l.JMAX;
  for (int j = 1; j <= jmax; ++j) {
    l.DSOL(1, j) = l.DSOL(2, j);
    l.DSOL(imax, j) = l.DSOL(imax - 1, j);
  }
  for (int i = 1; i <= imax; ++i) {
    l.DSOL(i, 1) = l.DSOL(i, 2);
    l.DSOL(i, jmax) = l.DSOL(i, jmax - 1);
  }
  const float scale = RUN_PARAMS.SCALE;
  const float F = l.DT / scale / l.DX;
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = l.JS; j <= l.JE; ++j) {
    for (int i = l.IS; i <= l.IE - 1; ++i) {
      if (MASKD(i, j) * MASKD(i + 1, j) != 1) continue;
      const float hf = (l.HDISP(i, j) + l.HDISP(i + 1, j)) / 2.0f;
      l.M(i, j, 2) = l.M(i, j, 2) + hf * (l.DSOL(i + 1, j) - l.DSOL(i, j)) * F / l.SPH7(j) * scale;
    }
  }
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = l.JS; j <= l.JE - 1; ++j) {
    for (int i = l.IS; i <= l.IE; ++i) {
      if (MASKD(i, j) * MASKD(i, j + 1) != 1) continue;
      const float hf = (l.HDISP(i, j) + l.HDISP(i, j + 1)) / 2.0f;
      l.N(i, j, 2) = l.N(i, j, 2) + hf * (l.DSOL(i, j + 1) - l.DSOL(i, j)) * F * scale;
    }
  }
}

// Wave breaking as extra eddy viscosity: an indicator of the local flux
// curvature over the wave speed decides between no change, additional
// diffusion (ALF) and breaking (BETA), on crests of the dispersion cells.
void BREAK(LayerArray& LAYERS, int L, const Mask& MASKD) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS;
  const float k3 = 0.33333334f / (l.DX * l.DX);
  core_detail::ParallelFill(l.VISC_X, l.EDDY_X);
  core_detail::ParallelFill(l.VISC_Y, l.EDDY_Y);
  const auto rule = [&](float B, float e0, float c, float A, float& visc) {
    if (B <= p.BRK_END) return;
    if (B > p.BRK_DIFF_START && B <= p.BRK_START)
      visc = e0 - p.ALF * c * A;
    else if (B > p.BRK_START)
      visc = e0 + p.BETA * c * A;
  };
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE;
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = js; j <= je; ++j) {
    for (int i = is; i <= ie; ++i) {
      if (MASKD(i, j) != 1) continue;
      if (!(l.Z(i, j) >= eps)) continue;
      const float A = l.Z(i, j) - l.HDISP(i, j) + l.H(i, j);
      if (!(A >= eps)) continue;
      const float dc = l.D(i, j, 2);
      const float c = std::sqrt(p.GRAV * dc);
      const auto mc = [&](int k) { return (l.M(k, j, 2) + l.M(k - 1, j, 2)) / 2.0f; };
      const auto nc = [&](int k) { return (l.N(i, k, 2) + l.N(i, k - 1, 2)) / 2.0f; };
      const float s6 = l.SPH6(j);
      const float bx =
          std::fabs((mc(i) / dc - dc * k3 / (s6 * s6) * (mc(i + 1) - 2.0f * mc(i) + mc(i - 1))) / c);
      rule(bx, l.EDDY_X, c, A, l.VISC_X(i, j));
      const float by = std::fabs(
          (nc(j) / dc - dc * k3 / l.SPH7(j) *
                            (l.SPH6(j) * (nc(j - 1) - nc(j)) + l.SPH6(j + 1) * (nc(j + 1) - nc(j)))) /
          c);
      rule(by, l.EDDY_Y, c, A, l.VISC_Y(i, j));
    }
    l.VISC_X(is - 1, j) = l.VISC_X(is, j);
    l.VISC_X(ie + 1, j) = l.VISC_X(ie, j);
    l.VISC_Y(is - 1, j) = l.VISC_Y(is, j);
    l.VISC_Y(ie + 1, j) = l.VISC_Y(ie, j);
  }
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int i = is - 1; i <= ie + 1; ++i) {
    l.VISC_X(i, js - 1) = l.VISC_X(i, js);
    l.VISC_X(i, je + 1) = l.VISC_X(i, je);
    l.VISC_Y(i, js - 1) = l.VISC_Y(i, js);
    l.VISC_Y(i, je + 1) = l.VISC_Y(i, je);
  }
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je + 1; ++j) {
    for (int i = is - 1; i <= ie + 1; ++i) {
      l.MASK_VIS1(i, j) = std::fabs(l.VISC_X(i, j)) > eps ? 1 : 0;
      l.MASK_VIS2(i, j) = std::fabs(l.VISC_Y(i, j)) > eps ? 1 : 0;
    }
  }
}

namespace {

// Whether two grids have the same bounds and the same bits.
template <typename T>
bool SameBytes(const FArray2<T>& a, const FArray2<T>& b) {
  return a.allocated() && b.allocated() && a.lbound(1) == b.lbound(1) &&
         a.ubound(1) == b.ubound(1) && a.lbound(2) == b.lbound(2) && a.ubound(2) == b.ubound(2) &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace

void DISPER(LayerArray& LAYERS, int L, LayerWork* work) {
  LAYER& l = LAYERS(L);
  if (l.DISPERSIVE <= 0) return;
  const float gx2 = RUN_PARAMS.GX2;
  Mask& maskd = l.MASK_DISP;
  core_detail::ParallelFill(maskd, std::int8_t{0});
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = l.JS - 1; j <= l.JE + 1; ++j)
    for (int i = l.IS - 1; i <= l.IE + 1; ++i)
      if (l.D(i, j, 2) > gx2) maskd(i, j) = l.MASK_DISP2(i, j);
  for (int k = 1; k <= l.NSEAWALL; ++k) {
    const int x = l.SEAWALL.X(k), y = l.SEAWALL.Y(k);
    if (x <= 0 || y <= 0) continue;
    maskd(x, y) = 0;
    if (l.SEAWALL.DIR(k) == 1 && x < l.IMAX) maskd(x + 1, y) = 0;
    if (l.SEAWALL.DIR(k) == 2 && y < l.JMAX) maskd(x, y + 1) = 0;
  }
  // The matrix depends on the dispersion mask and the still-water depths
  // (and on constants of the run): where neither changed since the last
  // step, its coefficients and their factorisation are kept.
  BcgWork* bcg = work ? &work->bcg : nullptr;
  const std::array<float, 3> constants{RUN_PARAMS.DISP_A, RUN_PARAMS.EPS, l.DX};
  const bool same = bcg && core_detail::FewerPasses() && bcg->factored &&
                    bcg->factorConstants == constants && SameBytes(bcg->factorMask, maskd) &&
                    SameBytes(bcg->factorDepth, l.HDISP);
  if (same) {
    bcg->keepFactor = true;
  } else {
    COEFDISP(LAYERS, L, maskd);
  }
  POISSON_EQ(LAYERS, L, maskd, work);
  if (bcg && bcg->factored && !same) {
    bcg->factorMask = maskd;
    bcg->factorDepth = l.HDISP;
    bcg->factorConstants = constants;
  }
  ADD_DISPER(LAYERS, L, maskd);
  BREAK(LAYERS, L, maskd);
}

}  // namespace tidemill
