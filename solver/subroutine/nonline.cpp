// NONLINE: the nonlinear long-wave momentum equations with a moving
// shoreline, Manning friction, eddy viscosity, the momentum exchanged with
// the landslide and debris layers, and seawall overflow.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

void FaceRowCache::Prepare(int lo, int hi) {
  const std::size_t width = hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0;
  if (width > m_width) {
    m_reals.reset(new float[8 * 5 * width]);
    m_flags.reset(new std::int8_t[8 * 2 * width]);
    m_width = width;
  }
  for (int s = 0; s < 8; ++s) {
    float* r = m_reals.get() + static_cast<std::size_t>(s) * 5 * m_width - lo;
    std::int8_t* g = m_flags.get() + static_cast<std::size_t>(s) * 2 * m_width - lo;
    m_rows[s] = FaceRow{r, r + m_width, r + 2 * m_width, r + 3 * m_width, r + 4 * m_width, g,
                        g + m_width};
    m_tag[s] = std::numeric_limits<int>::min();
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
  // Without a landslide or debris layer the exchange terms are zero (their
  // grids exist only on those layers); without viscosity grids the eddy
  // viscosity is zero and its terms are skipped, as the test on the sum of
  // the four coefficients would.
  const bool visc = l.VISC_X.allocated();
  // A Manning grid only where a file gave one; else the layer's coefficient.
  const bool manning = l.MANNING.allocated();
  const bool parallel = core_detail::ParallelWorth(l);
  const int threads = parallel ? omp_get_max_threads() : 1;
  // Columns of the gathered face rows: every stencil of the faces is..ie
  // of the window, clipped to the padding of the maps.
  const int xLo = std::max(is - 4, xl.map.lbound(1)), xHi = std::min(ie + 4, xl.map.ubound(1));
  const int yLo = std::max(is - 4, yl.map.lbound(1)), yHi = std::min(ie + 4, yl.map.ubound(1));
  if (static_cast<int>(work->xRows.size()) < threads) work->xRows.resize(threads);
  if (static_cast<int>(work->yRows.size()) < threads) work->yRows.resize(threads);

  // Row k of x faces: depths and flags from the lists, and the quotients of
  // the own (M^2/D) and cross (M N/D over and times SPH6) stencils.
  const auto fillXRow = [&](int k, FaceRow& r) {
    // Rows of the padding beyond the grid list no face (d = 0): their
    // flux rows are never read.
    const bool inGrid = k >= 1 && k <= jmax;
    const float* m1 = inGrid ? Row0(l.M, k, 1) : nullptr;
    const float* nk = inGrid ? Row0(l.N, k, 1) : nullptr;
    const float* nb = inGrid ? Row0(l.N, k - 1, 1) : nullptr;
    const float s6 = inGrid ? l.SPH6(k) : 0.0f;
    const std::int32_t* map = &xl.map(0, k);
    for (int i = xLo; i <= xHi; ++i) {
      const std::int32_t t = map[i];
      const float d = xl.list(t, 1);
      r.d[i] = d;
      r.dn[i] = xl.list(t, 2);
      r.a[i] = xl.adv(t);
      r.f[i] = xl.front(t);
      float qo = 0.0f, q1 = 0.0f, q2 = 0.0f;
      if (d >= eps) {
        const float m = m1[i];
        qo = m * m / d;
        const float mn = m * (0.25f * (nk[i] + nk[i + 1] + nb[i] + nb[i + 1]));
        q1 = mn / (s6 * d);
        q2 = s6 * mn / d;
      }
      r.qo[i] = qo;
      r.q1[i] = q1;
      r.q2[i] = q2;
    }
  };
  // Row k of y faces: the own (SPH7 N^2/D) and cross (N M/D) quotients.
  const auto fillYRow = [&](int k, FaceRow& r) {
    const bool inGrid = k >= 1 && k <= jmax - 1;
    const float* n1 = inGrid ? Row0(l.N, k, 1) : nullptr;
    const float* mk = inGrid ? Row0(l.M, k, 1) : nullptr;
    const float* ma = inGrid ? Row0(l.M, k + 1, 1) : nullptr;
    const float s7 = inGrid ? l.SPH7(k) : 0.0f;
    const std::int32_t* map = &yl.map(0, k);
    for (int i = yLo; i <= yHi; ++i) {
      const std::int32_t t = map[i];
      const float d = yl.list(t, 1);
      r.d[i] = d;
      r.dn[i] = yl.list(t, 2);
      r.a[i] = yl.adv(t);
      r.f[i] = yl.front(t);
      float qo = 0.0f, q1 = 0.0f;
      if (d >= eps) {
        const float n = n1[i];
        qo = s7 * (n * n) / d;
        q1 = n * (0.25f * (mk[i] + ma[i] + mk[i - 1] + ma[i - 1])) / d;
      }
      r.qo[i] = qo;
      r.q1[i] = q1;
      r.q2[i] = q1;
    }
  };

  // 8. x fluxes. Each thread walks a contiguous block of rows upwards.
#pragma omp parallel num_threads(threads) if(parallel)
  {
    FaceRowCache& rowsX = work->xRows[static_cast<std::size_t>(omp_get_thread_num())];
    rowsX.Prepare(xLo, xHi);
#pragma omp for schedule(static)
    for (int j = js - 1; j <= je + 1; ++j) {
      const FaceRow* rows[7];
      for (int o = -3; o <= 3; ++o) rows[o + 3] = &rowsX.Row(j + o, fillXRow);
      const FaceRow& row = *rows[3];
      const float* m1 = Row0(l.M, j, 1);
      const float* nj = Row0(l.N, j, 1);
      const float* nb = Row0(l.N, j - 1, 1);
      const float* zj = Row0(l.Z, j);
      const float* man = manning ? Row0(l.MANNING, j) : nullptr;
      float* m2 = Row0(l.M, j, 2);
      const float g = scale * l.SPH2(j);
      for (int i = is - 1; i <= ie; ++i) {
        const float dn = row.dn[i];
        if (!(dn >= eps)) continue;
        const float dm = row.d[i];
        const float m = m1[i];
        const float nbar = 0.25f * (nj[i] + nj[i + 1] + nb[i] + nb[i + 1]);
        const float nm = manning ? man[i] : l.MANNING_N;
        const float f = fric * (nm * nm) * std::sqrt(m * m + nbar * nbar) /
                        std::pow(std::max(hmin, dn), kSevenThirds);
        float vx = zero, vy = zero;
        if (visc &&
            std::fabs(l.VISC_Y(i + 1, j) + l.VISC_X(i, j) + l.VISC_X(i + 1, j) + l.VISC_Y(i, j)) >
                eps &&
            j != jmax && i != 1 && j != 1) {
          float nuL = l.VISC_X(i, j), nuR = l.VISC_X(i + 1, j);
          if (l.MASK_VIS1(i, j) == 0) nuL = nuR;
          if (l.MASK_VIS1(i + 1, j) == 0) nuR = nuL;
          const float s6dx = l.SPH6(j) * dx;
          vx = dt / (s6dx * s6dx) * ((m1[i + 1] - m) * nuR + (m1[i - 1] - m) * nuL);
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
        const float dsa = debris ? l.DSA(i, j) : 0.0f;
        const float lsa = landslide ? l.LSA(i, j) : 0.0f;
        float e = rhoRatio * dsa + (1.0f - f) * m - lsa - g * dn * (zj[i + 1] - zj[i]);
        if (debris) e = e - g * dn * rhoRatio * (l.DDS(i + 1, j, 2) - l.DDS(i, j, 2));
        float gadv = zero;
        if (row.f[i] != -99 && dm >= eps)
          gadv = core_detail::AdvXOwnRow(adv, row, i, j) +
                 core_detail::AdvXCrossRows(adv, rows, i, j, nbar);
        m2[i] = FinishFlux((vx + vy + e - gadv) / (f + 1.0f), dn);
      }
    }
  }

  // 9. y fluxes.
#pragma omp parallel num_threads(threads) if(parallel)
  {
    FaceRowCache& rowsY = work->yRows[static_cast<std::size_t>(omp_get_thread_num())];
    rowsY.Prepare(yLo, yHi);
#pragma omp for schedule(static)
    for (int j = js - 1; j <= je; ++j) {
      const FaceRow* rows[5];
      for (int o = -2; o <= 2; ++o) rows[o + 2] = &rowsY.Row(j + o, fillYRow);
      const FaceRow& row = *rows[2];
      const float* n1 = Row0(l.N, j, 1);
      const float* mj = Row0(l.M, j, 1);
      const float* ma = Row0(l.M, j + 1, 1);
      const float* zj = Row0(l.Z, j);
      const float* za = Row0(l.Z, j + 1);
      const float* man = manning ? Row0(l.MANNING, j) : nullptr;
      float* n2 = Row0(l.N, j, 2);
      const float g = scale * l.SPH4(j);
      for (int i = is - 1; i <= ie + 1; ++i) {
        const float dn = row.dn[i];
        if (!(dn >= eps)) continue;
        const float dm = row.d[i];
        const float n = n1[i];
        const float mbar = 0.25f * (mj[i] + ma[i] + mj[i - 1] + ma[i - 1]);
        const float nm = manning ? man[i] : l.MANNING_N;
        const float f = fric * (nm * nm) * std::sqrt(n * n + mbar * mbar) /
                        std::pow(std::max(hmin, dn), kSevenThirds);
        float vx = zero, vy = zero;
        if (visc &&
            std::fabs(l.VISC_X(i, j + 1) + l.VISC_X(i, j) + l.VISC_Y(i, j) + l.VISC_Y(i, j + 1)) >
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
          vx = dt / (s7dx * s7dx) * ((n1[i - 1] - n) * nuL + (n1[i + 1] - n) * nuR);
        }
        const float dsb = debris ? l.DSB(i, j) : 0.0f;
        const float lsb = landslide ? l.LSB(i, j) : 0.0f;
        float e = rhoRatio * dsb + (1.0f - f) * n - lsb - g * dn * (za[i] - zj[i]);
        if (debris) e = e - g * dn * rhoRatio * (l.DDS(i, j + 1, 2) - l.DDS(i, j, 2));
        float gadv = zero;
        if (row.f[i] != -99 && dm >= eps)
          gadv = core_detail::AdvYOwnRows(adv, rows, i, j) +
                 core_detail::AdvYCrossRow(adv, row, i, j, mbar);
        n2[i] = FinishFlux((vx + vy + e - gadv) / (f + 1.0f), dn);
      }
    }
  }

  // 10. Seawall overflow.
  if (l.NSEAWALL != 0) core_detail::SeawallOverflow(l, l.Z, l.M, l.N, xl, yl);
}

}  // namespace tidemill
