// DISPER: the dispersive correction of the fluxes and wave breaking.
//
// On the cells deep enough for dispersion an implicit five-point system is
// solved for a potential psi,
//   psi - a h div(h grad psi) = a h div(Q* - Q^n)/dt + b g h^2 lap(eta),
// and the flux becomes Q = Q* + dt h grad psi. For a wave of wavenumber k
// on depth h this gives the phase speed c^2 = g h (1 + b (kh)^2) / (1 +
// a (kh)^2): a = 1/3, b = 0 is Peregrine's form, a = 0.4, b = 1/15 the
// Pade form, closer to linear wave theory in deeper water.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::Row0;

namespace {

// The bytes of each input of a record, in turn: the bounds and the values
// of a grid, the bits of a number.
template <typename Sink>
void InputBytes(const DispersionMatrixInputs& in, Sink sink) {
  const auto bytes = [&](const void* p, std::size_t n) {
    sink(static_cast<const unsigned char*>(p), n);
  };
  in.ForEach([&](const auto& v) {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_arithmetic_v<V>) {
      bytes(&v, sizeof v);
    } else {
      const int rank = std::is_same_v<V, FArray1<float>> ? 1 : 2;
      for (int d = 1; d <= rank; ++d) {
        const int bounds[2] = {v.allocated() ? v.lbound(d) : 0, v.allocated() ? v.ubound(d) : -1};
        bytes(bounds, sizeof bounds);
      }
      if (v.allocated()) bytes(v.data(), v.size() * sizeof(*v.data()));
    }
  });
}

}  // namespace

DispersionMatrixInputs DispersionMatrixInputsOf(const LAYER& l, const Mask& MASKD) {
  const RunParams& p = RUN_PARAMS;
  return {MASKD, l.HDISP, l.SPH6, l.SPH7, l.IMAX, l.JMAX, p.DISP_A, p.EPS, l.DX, p.ZERO};
}

bool DispersionMatrixKey::Matches(const DispersionMatrixInputs& in) const {
  if (!m_kept) return false;
  std::size_t at = 0;
  bool same = true;
  InputBytes(in, [&](const unsigned char* p, std::size_t n) {
    same = same && at + n <= m_bytes.size() && std::memcmp(m_bytes.data() + at, p, n) == 0;
    at += n;
  });
  return same && at == m_bytes.size();
}

void DispersionMatrixKey::Keep(const DispersionMatrixInputs& in) {
  m_bytes.clear();
  InputBytes(in, [&](const unsigned char* p, std::size_t n) {
    m_bytes.insert(m_bytes.end(), p, p + n);
  });
  m_kept = true;
}

// The coefficients are formed from the inputs of the record only.
void COEFDISP(LayerArray& LAYERS, int L, const Mask& MASKD) {
  LAYER& l = LAYERS(L);
  const DispersionMatrixInputs in = DispersionMatrixInputsOf(l, MASKD);
  const int imax = in.imax, jmax = in.jmax;
  const float a = in.a, eps = in.eps, dx2 = in.dx * in.dx;
  const Grid& hd = in.depth;
  for (Grid* g : {&l.DCA, &l.DCB, &l.DCC, &l.DCD, &l.DCE}) core_detail::ParallelFill(*g, in.zero);
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 1; j <= jmax; ++j) {
    const float m = in.sph6(j);
    const float s7s = in.sph7(j - 1), s7 = in.sph7(j);
    for (int i = 1; i <= imax; ++i) {
      if (in.mask(i, j) != 1) continue;
      const float h = hd(i, j);
      const float I = a * h / (m * m * dx2);
      const float U = a * h / (m * dx2);
      const auto face = [&](bool inside, int ii, int jj) {
        return inside && hd(ii, jj) >= eps ? (h + hd(ii, jj)) / 2.0f : h;
      };
      const float hw = face(i > 1, i - 1, j), he = face(i < imax, i + 1, j);
      const float hs = face(j > 1, i, j - 1), hn = face(j < jmax, i, j + 1);
      l.DCA(i, j) = 1.0f + I * (hw + he) + U * (s7s * hs + s7 * hn);
      l.DCB(i, j) = -I * hw;
      l.DCC(i, j) = -U * s7s * hs;
      l.DCD(i, j) = -I * he;
      l.DCE(i, j) = -U * s7 * hn;
    }
  }
}

void POISSON_EQ(LayerArray& LAYERS, int L, const Mask& MASKD, LayerWork* work) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const int imax = l.IMAX, jmax = l.JMAX;
  const float zero = p.ZERO;
  const float a = p.DISP_A, bg = p.GRAV * p.DISP_B, dx = l.DX, dt = l.DT;
  // One pass over the rows: the solution starts from ZERO, and the
  // right-hand side is ZERO outside the dispersion area. Inside it, lap is
  // DX^2 times the Laplacian of the level, with no gradient out of the
  // dispersion area, formed at the interior cells (0 on the grid's edge).
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = 1; j <= jmax; ++j) {
    const float m = l.SPH6(j);
    const float s7 = l.SPH7(j), s7s = l.SPH7(j - 1);
    const bool innerRow = j >= 2 && j <= jmax - 1;
    const std::int8_t* md = Row0(MASKD, j);
    const std::int8_t* ms = innerRow ? Row0(MASKD, j - 1) : md;
    const std::int8_t* mn = innerRow ? Row0(MASKD, j + 1) : md;
    const float* z = Row0(l.Z, j);
    const float* zs = innerRow ? Row0(l.Z, j - 1) : z;
    const float* zn = innerRow ? Row0(l.Z, j + 1) : z;
    const float* hd = Row0(l.HDISP, j);
    const float* m2 = Row0(l.M, j, 2);
    const float* m1 = Row0(l.M, j, 1);
    const float* n2 = Row0(l.N, j, 2);
    const float* n1 = Row0(l.N, j, 1);
    const float* n2s = Row0(l.N, j - 1, 2);
    const float* n1s = Row0(l.N, j - 1, 1);
    float* rhs = Row0(l.DRHS, j);
    float* sol = Row0(l.DSOL, j);
    for (int i = 1; i <= imax; ++i) {
      sol[i] = zero;
      if (md[i] != 1) {
        rhs[i] = zero;
        continue;
      }
      float lap = 0.0f;
      if (innerRow && i >= 2 && i <= imax - 1) {
        const float zc = z[i];
        const float zw = md[i - 1] == 1 ? z[i - 1] : zc;
        const float ze = md[i + 1] == 1 ? z[i + 1] : zc;
        const float zss = ms[i] == 1 ? zs[i] : zc;
        const float znn = mn[i] == 1 ? zn[i] : zc;
        lap = (zw + ze - 2.0f * zc) / (m * m) + (s7 * (znn - zc) + s7s * (zss - zc)) / m;
      }
      const float h = hd[i];
      const float dMe = m2[i] - m1[i];
      const float dMw = m2[i - 1] - m1[i - 1];
      const float dNn = n2[i] - n1[i];
      const float dNs = n2s[i] - n1s[i];
      rhs[i] = a * h / (m * dx * dt) * (dMe - dMw + s7 * dNn - s7s * dNs) +
               bg * h * h / (dx * dx) * lap;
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
    const std::int8_t* md = Row0(MASKD, j);
    const float* hd = Row0(l.HDISP, j);
    const float* sol = Row0(l.DSOL, j);
    float* m2 = Row0(l.M, j, 2);
    const float s7 = l.SPH7(j);
    for (int i = l.IS; i <= l.IE - 1; ++i) {
      if (md[i] * md[i + 1] != 1) continue;
      const float hf = (hd[i] + hd[i + 1]) / 2.0f;
      m2[i] = m2[i] + hf * (sol[i + 1] - sol[i]) * F / s7 * scale;
    }
  }
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = l.JS; j <= l.JE - 1; ++j) {
    const std::int8_t* md = Row0(MASKD, j);
    const std::int8_t* mn = Row0(MASKD, j + 1);
    const float* hd = Row0(l.HDISP, j);
    const float* hn = Row0(l.HDISP, j + 1);
    const float* sol = Row0(l.DSOL, j);
    const float* soln = Row0(l.DSOL, j + 1);
    float* n2 = Row0(l.N, j, 2);
    for (int i = l.IS; i <= l.IE; ++i) {
      if (md[i] * mn[i] != 1) continue;
      const float hf = (hd[i] + hn[i]) / 2.0f;
      n2[i] = n2[i] + hf * (soln[i] - sol[i]) * F * scale;
    }
  }
}

// Wave breaking as extra eddy viscosity: an indicator of the local flux
// curvature over the wave speed decides between no change, additional
// diffusion (ALF) and breaking (BETA), on crests of the dispersion cells.
bool BREAK(LayerArray& LAYERS, int L, const Mask& MASKD) {
  LAYER& l = LAYERS(L);
  const RunParams& p = RUN_PARAMS;
  const float eps = p.EPS;
  const float k3 = 0.33333334f / (l.DX * l.DX);
  core_detail::ParallelFill(l.VISC_X, l.EDDY_X);
  core_detail::ParallelFill(l.VISC_Y, l.EDDY_Y);
  // Whether the rule set a viscosity.
  const auto rule = [&](float B, float e0, float c, float A, float& visc) {
    if (B <= p.BRK_END) return false;
    if (B > p.BRK_DIFF_START && B <= p.BRK_START) {
      visc = e0 - p.ALF * c * A;
      return true;
    }
    if (B > p.BRK_START) {
      visc = e0 + p.BETA * c * A;
      return true;
    }
    return false;
  };
  bool ruled = false;
  const int is = l.IS, ie = l.IE, js = l.JS, je = l.JE;
#pragma omp parallel for schedule(static) reduction(|| : ruled) if(core_detail::ParallelWorth(l))
  for (int j = js; j <= je; ++j) {
    const std::int8_t* md = Row0(MASKD, j);
    const float* z = Row0(l.Z, j);
    const float* hd = Row0(l.HDISP, j);
    const float* h = Row0(l.H, j);
    const float* d2 = Row0(l.D, j, 2);
    const float* m2 = Row0(l.M, j, 2);
    // N(., k, 2) for k = j - 2 .. j + 1
    const float* nr[4] = {Row0(l.N, j - 2, 2), Row0(l.N, j - 1, 2), Row0(l.N, j, 2),
                          Row0(l.N, j + 1, 2)};
    float* vx = Row0(l.VISC_X, j);
    float* vy = Row0(l.VISC_Y, j);
    const float s6 = l.SPH6(j), s6n = l.SPH6(j + 1), s7 = l.SPH7(j);
    for (int i = is; i <= ie; ++i) {
      if (md[i] != 1) continue;
      if (!(z[i] >= eps)) continue;
      const float A = z[i] - hd[i] + h[i];
      if (!(A >= eps)) continue;
      const float dc = d2[i];
      const float c = std::sqrt(p.GRAV * dc);
      const auto mc = [&](int k) { return (m2[k] + m2[k - 1]) / 2.0f; };
      const auto nc = [&](int k) { return (nr[k - j + 2][i] + nr[k - j + 1][i]) / 2.0f; };
      const float bx =
          std::fabs((mc(i) / dc - dc * k3 / (s6 * s6) * (mc(i + 1) - 2.0f * mc(i) + mc(i - 1))) / c);
      if (rule(bx, l.EDDY_X, c, A, vx[i])) ruled = true;
      const float by = std::fabs(
          (nc(j) / dc - dc * k3 / s7 * (s6 * (nc(j - 1) - nc(j)) + s6n * (nc(j + 1) - nc(j)))) /
          c);
      if (rule(by, l.EDDY_Y, c, A, vy[i])) ruled = true;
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
    const float* vx = Row0(l.VISC_X, j);
    const float* vy = Row0(l.VISC_Y, j);
    std::int8_t* m1 = Row0(l.MASK_VIS1, j);
    std::int8_t* m2 = Row0(l.MASK_VIS2, j);
    for (int i = is - 1; i <= ie + 1; ++i) {
      m1[i] = std::fabs(vx[i]) > eps ? 1 : 0;
      m2[i] = std::fabs(vy[i]) > eps ? 1 : 0;
    }
  }
  return ruled || l.EDDY_X != 0.0f || l.EDDY_Y != 0.0f;
}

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
  // Where nothing that the matrix is made of changed since the last step,
  // its coefficients and their factorisation are kept.
  BcgWork* bcg = work ? &work->bcg : nullptr;
  const DispersionMatrixInputs inputs = DispersionMatrixInputsOf(l, maskd);
  const bool same = bcg && bcg->factored && bcg->factorKey.Matches(inputs);
  if (same) {
    bcg->keepFactor = true;
  } else {
    COEFDISP(LAYERS, L, maskd);
  }
  POISSON_EQ(LAYERS, L, maskd, work);
  if (bcg && bcg->factored && !same) bcg->factorKey.Keep(inputs);
  ADD_DISPER(LAYERS, L, maskd);
  const bool viscosity = BREAK(LAYERS, L, maskd);
  if (work) work->viscosity = viscosity;
}

}  // namespace tidemill
