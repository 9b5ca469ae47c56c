// NONLINE: the nonlinear long-wave momentum equations with a moving
// shoreline, Manning friction, eddy viscosity, the momentum exchanged with
// the landslide and debris layers, and seawall overflow.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "solver/state/run_params.h"
#include "solver/subroutine/advection.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

using core_detail::AdvSource;
using core_detail::BuildFaceRows;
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
    m_reals.reset(new float[(8 * 5 + 4) * width]());
    m_flags.reset(new std::int8_t[8 * width]);
    m_fronts.reset(new std::int32_t[8 * width]);
    m_width = width;
  }
  for (int s = 0; s < 8; ++s) {
    float* r = m_reals.get() + static_cast<std::size_t>(s) * 5 * m_width - lo;
    std::int8_t* g = m_flags.get() + static_cast<std::size_t>(s) * m_width - lo;
    std::int32_t* f = m_fronts.get() + static_cast<std::size_t>(s) * m_width - lo;
    m_rows[s] = FaceRow{r, r + m_width, r + 2 * m_width, r + 3 * m_width, r + 4 * m_width, g, f};
    m_tag[s] = std::numeric_limits<int>::min();
  }
  for (int s = 0; s < 4; ++s)
    m_work[s] = m_reals.get() + (8 * 5 + static_cast<std::size_t>(s)) * m_width - lo;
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

constexpr float kTinyFlux = 1e-7f;
constexpr float kVelocityLimit = 50.0f;

// The quotients of the x faces v1..v2 of a row (see fillXRow in NLMOMENT),
// 0 where the face is shallower than eps: all are formed, the shallow ones
// dropped by a mask, so that the loop runs as a vector loop.
// `q2` only serves the second- and third-order forms: without them
// (`second` false) it is left as it is.
template <bool second>
[[gnu::always_inline]] inline void XQuotientsOf(const float* __restrict d, const float* __restrict m1,
                const float* __restrict nk, const float* __restrict nb, float s6, float eps,
                int v1, int v2, float* __restrict qo, float* __restrict q1,
                float* __restrict q2) {
  for (int i = v1; i <= v2; ++i) {
    const float di = d[i];
    const bool deep = di >= eps;
    const float m = m1[i];
    const float mn = m * (0.25f * (nk[i] + nk[i + 1] + nb[i] + nb[i + 1]));
    qo[i] = core_detail::KeepIf(deep, m * m / di);
    q1[i] = core_detail::KeepIf(deep, mn / (s6 * di));
    if constexpr (second) q2[i] = core_detail::KeepIf(deep, s6 * mn / di);
  }
}

TIDEMILL_ROW_KERNEL void XQuotients(bool second, const float* __restrict d,
                                    const float* __restrict m1, const float* __restrict nk,
                                    const float* __restrict nb, float s6, float eps, int v1,
                                    int v2, float* __restrict qo, float* __restrict q1,
                                    float* __restrict q2) {
  if (second) {
    XQuotientsOf<true>(d, m1, nk, nb, s6, eps, v1, v2, qo, q1, q2);
  } else {
    XQuotientsOf<false>(d, m1, nk, nb, s6, eps, v1, v2, qo, q1, q2);
  }
}

// The same for the y faces v1..v2 of a row (the cross quotient is q1 and q2).
TIDEMILL_ROW_KERNEL void YQuotients(const float* __restrict d, const float* __restrict n1,
                const float* __restrict mk, const float* __restrict ma, float s7, float eps,
                int v1, int v2, float* __restrict qo, float* __restrict q1,
                float* __restrict q2) {
  for (int i = v1; i <= v2; ++i) {
    const float di = d[i];
    const bool deep = di >= eps;
    const float n = n1[i];
    qo[i] = core_detail::KeepIf(deep, s7 * (n * n) / di);
    const float c = core_detail::KeepIf(
        deep, n * (0.25f * (mk[i] + ma[i] + mk[i - 1] + ma[i - 1])) / di);
    q1[i] = c;
    q2[i] = c;
  }
}

}  // namespace

namespace core_detail {

// Face i of a first-order stencil, as FirstOrderForm reads it (offset -1
// the upstream face of a positive flow, 1 that of a negative one).
struct FirstOrderStencilAt {
  const FirstOrderStencil& s;
  int i;
  float eps;
  [[gnu::always_inline]] bool usable(int o) const { return (o < 0 ? s.dLo : s.dHi)[i] > eps; }
  [[gnu::always_inline]] std::int32_t F(int o) const { return (o < 0 ? s.fLo : s.fHi)[i]; }
  [[gnu::always_inline]] float Q1(int o) const {
    return (o < 0 ? s.qLo : o > 0 ? s.qHi : s.q)[i];
  }
};

[[gnu::always_inline]] inline float FirstOrderSelect(const FirstOrderStencil& s, int i,
                                                     bool positive, float kappa, float eps) {
  return FirstOrderForm(FirstOrderStencilAt{s, i, eps}, positive, kappa);
}

TIDEMILL_ROW_KERNEL void FirstOrderFaces(const FirstOrderStencil& own, const FirstOrderStencil& cross,
                     const FaceRow& centre, const float* __restrict flow,
                     const float* __restrict crossFlow, float kappa, float scale, float eps,
                     float zero, int lo, int hi, float* __restrict gadv) {
  for (int i = lo; i <= hi; ++i) {
    const float o = FirstOrderSelect(own, i, flow[i] > 0.0f, kappa, eps) * scale;
    const float c = FirstOrderSelect(cross, i, crossFlow[i] > 0.0f, kappa, eps) * scale;
    const bool take = (centre.f[i] != -99) & (centre.d[i] >= eps);
    gadv[i] = take ? o + c : zero;
  }
}

// The stencil of face i of a row, as HigherOrderForm reads it.
struct HigherOrderStencilAt {
  const HigherOrderStencil& s;
  int i;
  float eps;
  [[gnu::always_inline]] bool usable(int o) const { return s.d[o + 3][i] > eps; }
  [[gnu::always_inline]] int A(int o) const { return int{s.a[o + 3][i]}; }
  [[gnu::always_inline]] float Q1(int o) const { return s.q1[o + 2][i]; }
  [[gnu::always_inline]] float Q2(int o) const { return s.q2[o + 2][i]; }
};

// One term of face i: the scheme's form where its stencil allows it, the
// first-order form elsewhere.
template <int Scheme, bool Own>
[[gnu::always_inline]] inline float HigherOrderSelect(const HigherOrderStencil& s, int i,
                                                      bool positive, float kappa, float eps) {
  const FirstOrderStencil first{s.q1[2], s.q1[1], s.q1[3], s.d[2], s.d[4], s.f[2], s.f[4]};
  const float r = FirstOrderSelect(first, i, positive, kappa, eps);
  return HigherOrderForm<Scheme, Own>(HigherOrderStencilAt{s, i, eps}, positive, kappa, r);
}

template <int Scheme>
[[gnu::always_inline]] inline void HigherOrderRow(const HigherOrderStencil& own,
                                                  const HigherOrderStencil& cross,
                                                  const FaceRow& centre,
                                                  const float* __restrict flow,
                                                  const float* __restrict crossFlow, float kappa,
                                                  float scale, float eps, float zero, int lo,
                                                  int hi, float* __restrict gadv) {
  for (int i = lo; i <= hi; ++i) {
    const float o = HigherOrderSelect<Scheme, true>(own, i, flow[i] > 0.0f, kappa, eps) * scale;
    const float c =
        HigherOrderSelect<Scheme, false>(cross, i, crossFlow[i] > 0.0f, kappa, eps) * scale;
    const bool take = (centre.f[i] != -99) & (centre.d[i] >= eps);
    gadv[i] = take ? o + c : zero;
  }
}

TIDEMILL_ROW_KERNEL void HigherOrderFaces(int scheme, const HigherOrderStencil& own,
                                          const HigherOrderStencil& cross, const FaceRow& centre,
                                          const float* __restrict flow,
                                          const float* __restrict crossFlow, float kappa,
                                          float scale, float eps, float zero, int lo, int hi,
                                          float* __restrict gadv) {
  switch (scheme) {
    case 1:
      HigherOrderRow<1>(own, cross, centre, flow, crossFlow, kappa, scale, eps, zero, lo, hi, gadv);
      break;
    case 2:
      HigherOrderRow<2>(own, cross, centre, flow, crossFlow, kappa, scale, eps, zero, lo, hi, gadv);
      break;
    case 3:
      HigherOrderRow<3>(own, cross, centre, flow, crossFlow, kappa, scale, eps, zero, lo, hi, gadv);
      break;
    default:
      break;
  }
}

// Inputs of the flux update of the faces of one row (x or y faces alike):
// the flux and the mean cross flux at the face, the flux depth, the
// Manning coefficient (row or layer value), the exchange terms of the
// debris and landslide layers (null without them), the levels on both
// sides and, with debris, its thickness on both sides.
struct FluxRow {
  const float* flux;
  const float* crossBar;
  const float* dn;
  const float* manning;  // null: the layer's coefficient
  float manningN;
  const float* debrisEx;     // null without a debris layer
  const float* landslideEx;  // null without a landslide layer
  const float* zHi;
  const float* zLo;
  const float* ddsHi;  // debris thickness (only with a debris layer)
  const float* ddsLo;
};

// The new fluxes of the faces lo..hi of a row: friction (its power of the
// depth `pw` formed before), exchange terms, the level gradient, the eddy
// viscosity terms `visc` and the advection terms `gadv`, limited by
// kVelocityLimit times the depth (fluxes under kTinyFlux become zero).
// Faces shallower than eps keep the value they hold. The same
// expressions as one face at a time, as a vector loop.
TIDEMILL_ROW_KERNEL void UpdateFluxRow(const FluxRow& r, const float* __restrict pw, const float* __restrict visc,
                   const float* __restrict gadv, float fric, float g, float rhoRatio, float eps,
                   float zero, int lo, int hi, float* __restrict out) {
  const float* __restrict flux = r.flux;
  const float* __restrict bar = r.crossBar;
  const float* __restrict dnRow = r.dn;
  const float* __restrict zHi = r.zHi;
  const float* __restrict zLo = r.zLo;
  const auto update = [&](auto withManning, auto withDebris,
                          auto withLandslide) __attribute__((always_inline)) {
    for (int i = lo; i <= hi; ++i) {
      const float dn = dnRow[i];
      const float m = flux[i];
      const float nbar = bar[i];
      float nm = r.manningN;
      if constexpr (decltype(withManning)::value) nm = r.manning[i];
      const float f = fric * (nm * nm) * std::sqrt(m * m + nbar * nbar) / pw[i];
      float dsa = 0.0f, lsa = 0.0f;
      if constexpr (decltype(withDebris)::value) dsa = r.debrisEx[i];
      if constexpr (decltype(withLandslide)::value) lsa = r.landslideEx[i];
      float e = rhoRatio * dsa + (1.0f - f) * m - lsa - g * dn * (zHi[i] - zLo[i]);
      if constexpr (decltype(withDebris)::value)
        e = e - g * dn * rhoRatio * (r.ddsHi[i] - r.ddsLo[i]);
      float v = (visc[i] + e - gadv[i]) / (f + 1.0f);
      v = std::fabs(v) < kTinyFlux ? zero : v;
      const float limit = kVelocityLimit * dn;
      v = v < -limit ? -limit : (limit < v ? limit : v);
      out[i] = dn >= eps ? v : out[i];
    }
  };
  const bool man = r.manning != nullptr, deb = r.debrisEx != nullptr,
             lsl = r.landslideEx != nullptr;
  using T = std::true_type;
  using F = std::false_type;
  if (!deb && !lsl) {
    if (man) update(T{}, F{}, F{});
    else update(F{}, F{}, F{});
  } else if (deb && lsl) {
    if (man) update(T{}, T{}, T{});
    else update(F{}, T{}, T{});
  } else if (deb) {
    if (man) update(T{}, T{}, F{});
    else update(F{}, T{}, F{});
  } else {
    if (man) update(T{}, F{}, T{});
    else update(F{}, F{}, T{});
  }
}

// The power of the depth in the friction term of the faces lo..hi (1 where
// the face is too shallow for a flux): h^(7/3) of the depth, at least hmin.
TIDEMILL_ROW_KERNEL void FrictionPowers(const float* __restrict dn, float hmin, float eps, int lo,
                                        int hi, float* __restrict pw) {
  for (int i = lo; i <= hi; ++i) {
    const float p = SevenThirdsPower(std::max(hmin, dn[i]));
    pw[i] = dn[i] >= eps ? p : 1.0f;
  }
}

// Start of a water row of cells lo..hi: the new fluxes of its x faces
// lo..hi-1 and (`n2` not null) of its y faces lo..hi cleared, the previous
// total depth kept, the new one Z + H where the cell lies in the layer (k)
// with at least eps of water, else 0, and the wet flags. The rows are
// distinct grids: the loops run as branch-free vector loops.
TIDEMILL_ROW_KERNEL void StartWaterRow(float* __restrict m2, float* __restrict n2,
                                       float* __restrict d1, float* __restrict d2,
                                       const float* __restrict z, const float* __restrict h,
                                       const std::int8_t* __restrict k,
                                       std::int8_t* __restrict w, int lo, int hi, float eps,
                                       float zero) {
  for (int i = lo; i <= hi - 1; ++i) m2[i] = zero;
  if (n2) {
    for (int i = lo; i <= hi; ++i) n2[i] = zero;
  }
  for (int i = lo; i <= hi; ++i) {
    const float total = z[i] + h[i];
    const bool wet = static_cast<float>(k[i]) * total >= eps;
    d1[i] = d2[i];
    d2[i] = wet ? total : zero;
    w[i] = wet ? std::int8_t{1} : std::int8_t{0};
  }
}

// A face is listed when at least one of its two cells lies in the layer and
// at least one is wet.
[[gnu::always_inline]] static inline bool Listed(int k1, int k2, int w1, int w2) { return (k1 + k2 - 1) * (w1 + w2) > 0; }

TIDEMILL_ROW_KERNEL int CountFaceRow(const FaceCells& c, int i1, int i2) {
  const std::int8_t* __restrict k1 = c.k1;
  const std::int8_t* __restrict k2 = c.k2;
  const std::int8_t* __restrict w1 = c.w1;
  const std::int8_t* __restrict w2 = c.w2;
  int n = 0;
  for (int i = i1; i <= i2; ++i) n += Listed(k1[i], k2[i], w1[i], w2[i]) ? 1 : 0;
  return n;
}

// The list entries of the faces i1..i2 of a row, numbered from n on: the
// mean depth over both levels, the depth of the new level (at a front: the
// level of the dry cell over the still depth of the wet one), the front
// state and the higher-order flag. A row whose faces are all listed (`full`,
// the common case) is numbered and filled by a branch-free loop that gives
// the same entries.
TIDEMILL_ROW_KERNEL void NumberFaceRow(const FaceCells& c, const FaceEntries& e, int i1, int i2, int n, bool full,
                   std::int32_t* __restrict map, float eps, float zero) {
  const std::int8_t* __restrict w1 = c.w1;
  const std::int8_t* __restrict w2 = c.w2;
  const std::int8_t* __restrict a1 = c.a1;
  const std::int8_t* __restrict a2 = c.a2;
  const float* __restrict da1 = c.da1;
  const float* __restrict db1 = c.db1;
  const float* __restrict da2 = c.da2;
  const float* __restrict db2 = c.db2;
  const float* __restrict z1 = c.z1;
  const float* __restrict z2 = c.z2;
  const float* __restrict h1 = c.h1;
  const float* __restrict h2 = c.h2;
  if (full) {
    float* __restrict d1o = e.d1 + (n - i1);
    float* __restrict d2o = e.d2 + (n - i1);
    std::int8_t* __restrict fo = e.front + (n - i1);
    std::int8_t* __restrict ao = e.adv + (n - i1);
    const auto fill = [&](auto withFlags) __attribute__((always_inline)) {
      for (int i = i1; i <= i2; ++i) {
        map[i] = n + (i - i1);
        const bool dry1 = w1[i] == 0, dry2 = w2[i] == 0;
        const float d1 = 0.25f * (da1[i] + db1[i] + db2[i] + da2[i]);
        const float mean = 0.5f * (db1[i] + db2[i]);
        const float front1 = z2[i] + h1[i], front2 = z1[i] + h2[i];
        const float d2 = dry2 ? front2 : dry1 ? front1 : mean;
        int adv = 0;
        if constexpr (decltype(withFlags)::value) adv = a1[i] * a2[i];
        d1o[i] = d1 < eps ? zero : d1;
        d2o[i] = d2 < eps ? zero : d2;
        fo[i] = static_cast<std::int8_t>(dry2 ? 2 : dry1 ? 1 : 0);
        ao[i] = static_cast<std::int8_t>(dry1 || dry2 ? 0 : adv);
      }
    };
    if (a1) {
      fill(std::true_type{});
    } else {
      fill(std::false_type{});
    }
    return;
  }
  const std::int8_t* __restrict k1 = c.k1;
  const std::int8_t* __restrict k2 = c.k2;
  for (int i = i1; i <= i2; ++i) {
    if (!Listed(k1[i], k2[i], w1[i], w2[i])) {
      map[i] = 0;
      continue;
    }
    map[i] = n;
    const float d1 = 0.25f * (da1[i] + db1[i] + db2[i] + da2[i]);
    float d2 = 0.5f * (db1[i] + db2[i]);
    std::int8_t front = 0;
    std::int8_t adv = a1 ? static_cast<std::int8_t>(a1[i] * a2[i]) : 0;
    if (w1[i] == 0) {
      front = 1;
      adv = 0;
      d2 = z2[i] + h1[i];
    }
    if (w2[i] == 0) {
      front = 2;
      adv = 0;
      d2 = z1[i] + h2[i];
    }
    e.d1[n] = d1 < eps ? zero : d1;
    e.d2[n] = d2 < eps ? zero : d2;
    e.front[n] = front;
    e.adv[n] = adv;
    ++n;
  }
}

// The face values of faces i1..i2 of a row in place (not numbered): those
// NumberFaceRow gives a listed face, and those of list entry 0 (depths 0,
// front -99, flag 0) for a face not listed. A plain loop over restricted
// row pointers, so that it runs as a vector loop.
template <bool withFlags>
[[gnu::always_inline]] static inline void FaceValues(const std::int8_t* __restrict k1, const std::int8_t* __restrict k2,
                       const std::int8_t* __restrict w1, const std::int8_t* __restrict w2,
                       const std::int8_t* __restrict a1, const std::int8_t* __restrict a2,
                       const float* __restrict da1, const float* __restrict db1,
                       const float* __restrict da2, const float* __restrict db2,
                       const float* __restrict z1, const float* __restrict z2,
                       const float* __restrict h1, const float* __restrict h2, int i1, int i2,
                       float* __restrict d, float* __restrict dn, std::int32_t* __restrict f,
                       std::int8_t* __restrict a, float eps, float zero) {
  for (int i = i1; i <= i2; ++i) {
    const bool listed = Listed(k1[i], k2[i], w1[i], w2[i]);
    const bool dry1 = w1[i] == 0, dry2 = w2[i] == 0;
    const float d1 = 0.25f * (da1[i] + db1[i] + db2[i] + da2[i]);
    const float mean = 0.5f * (db1[i] + db2[i]);
    const float front1 = z2[i] + h1[i], front2 = z1[i] + h2[i];
    const float d2 = dry2 ? front2 : dry1 ? front1 : mean;
    int adv = 0;
    if constexpr (withFlags) adv = a1[i] * a2[i];
    d[i] = listed ? (d1 < eps ? zero : d1) : 0.0f;
    dn[i] = listed ? (d2 < eps ? zero : d2) : 0.0f;
    f[i] = listed ? (dry2 ? 2 : dry1 ? 1 : 0) : -99;
    a[i] = static_cast<std::int8_t>(listed && !(dry1 || dry2) ? adv : 0);
  }
}

TIDEMILL_ROW_KERNEL void FaceRowFromCells(const FaceCells& c, int i1, int i2, FaceRow& r, float eps, float zero) {
  if (c.a1) {
    FaceValues<true>(c.k1, c.k2, c.w1, c.w2, c.a1, c.a2, c.da1, c.db1, c.da2, c.db2, c.z1, c.z2,
                     c.h1, c.h2, i1, i2, r.d, r.dn, r.f, r.a, eps, zero);
  } else {
    FaceValues<false>(c.k1, c.k2, c.w1, c.w2, c.a1, c.a2, c.da1, c.db1, c.da2, c.db2, c.z1, c.z2,
                      c.h1, c.h2, i1, i2, r.d, r.dn, r.f, r.a, eps, zero);
  }
}

}  // namespace core_detail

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
  // Face lists are made only where more than the water's own flux rows
  // reads them: the landslide and debris layers and the seawalls. Without
  // those the rows take their face values straight from the cells.
  const bool directRows = !landslide && !debris && l.NSEAWALL == 0;
  if (!directRows) {
    xl.Prepare(imax, jmax, true);
    yl.Prepare(imax, jmax, false);
  }

  // 1. Clear the new fluxes; 2. total depths and wet flags.
#pragma omp parallel for schedule(static) if(core_detail::ParallelWorth(l))
  for (int j = js - 1; j <= je + 1; ++j) {
    core_detail::StartWaterRow(Row0(l.M, j, 2), j <= je ? Row0(l.N, j, 2) : nullptr,
                               Row0(l.D, j, 1), Row0(l.D, j, 2), Row0(l.Z, j), Row0(l.H, j),
                               Row0(K, j), Row0(W, j), is - 1, ie + 1, eps, zero);
  }

  // 3./4. Face lists of the x and y faces, row by row on row pointers.
  // The cells on both sides of the x faces (i, j) and y faces (i, j) of row
  // j: cell 2 is the next one along the row or in the next row.
  const auto cells = [&](int j, bool xFaces) {
    const int j2 = xFaces ? j : j + 1, o = xFaces ? 1 : 0;
    return core_detail::FaceCells{Row0(K, j),
                     Row0(K, j2) + o,
                     Row0(W, j),
                     Row0(W, j2) + o,
                     advMask ? Row0(A, j) : nullptr,
                     advMask ? Row0(A, j2) + o : nullptr,
                     Row0(l.D, j, 1),
                     Row0(l.D, j, 2),
                     Row0(l.D, j2, 1) + o,
                     Row0(l.D, j2, 2) + o,
                     Row0(l.Z, j),
                     Row0(l.Z, j2) + o,
                     Row0(l.H, j),
                     Row0(l.H, j2) + o};
  };
  if (!directRows) {
    const core_detail::FaceEntries ex{&xl.list(0, 1), &xl.list(0, 2), &xl.front(0), &xl.adv(0)};
    const core_detail::FaceEntries ey{&yl.list(0, 1), &yl.list(0, 2), &yl.front(0), &yl.adv(0)};
    BuildFaceRows(
        xl, is - 1, ie, js - 1, je + 1,
        [&](int j) { return core_detail::CountFaceRow(cells(j, true), is - 1, ie); },
        [&](int j, int n, bool full, std::int32_t* map) {
          core_detail::NumberFaceRow(cells(j, true), ex, is - 1, ie, n, full, map, eps, zero);
        });
    BuildFaceRows(
        yl, is - 1, ie + 1, js - 1, je,
        [&](int j) { return core_detail::CountFaceRow(cells(j, false), is - 1, ie + 1); },
        [&](int j, int n, bool full, std::int32_t* map) {
          core_detail::NumberFaceRow(cells(j, false), ey, is - 1, ie + 1, n, full, map, eps, zero);
        });

    // 5. Wall faces never enter a higher-order stencil.
    for (int k = 1; k <= l.NSEAWALL; ++k) {
      if (l.SEAWALL.DIR(k) == 1) xl.adv(xl.map(l.SEAWALL.X(k), l.SEAWALL.Y(k))) = 0;
      if (l.SEAWALL.DIR(k) == 2) yl.adv(yl.map(l.SEAWALL.X(k), l.SEAWALL.Y(k))) = 0;
    }
    xl.adv(0) = 0;
    yl.adv(0) = 0;
  }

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
  // the four coefficients would; so they are where the last wave breaking
  // left every viscosity at 0.
  const bool visc = l.VISC_X.allocated() && work->viscosity;
  // A Manning grid only where a file gave one; else the layer's coefficient.
  const bool manning = l.MANNING.allocated();
  const bool parallel = core_detail::ParallelWorth(l);
  const int threads = parallel ? omp_get_max_threads() : 1;
  // Columns of the gathered face rows: every stencil of the faces is..ie
  // of the window, clipped to the padding of the maps.
  // (x faces -1..imax+1, y faces -2..imax+3).
  const int xLo = std::max(is - 4, -1), xHi = std::min(ie + 4, imax + 1);
  const int yLo = std::max(is - 4, -2), yHi = std::min(ie + 4, imax + 3);
  if (static_cast<int>(work->xRows.size()) < threads) work->xRows.resize(threads);
  if (static_cast<int>(work->yRows.size()) < threads) work->yRows.resize(threads);
  // Their room is made here: an allocation that fails inside the parallel
  // regions below could not be reported.
  for (int t = 0; t < threads; ++t) {
    work->xRows[static_cast<std::size_t>(t)].Prepare(xLo, xHi);
    work->yRows[static_cast<std::size_t>(t)].Prepare(yLo, yHi);
  }

  // Gathers the list entries of the faces lo..hi of a row through its map
  // row into the face row `r`.
  const auto gather = [](const FaceLists& fl, const std::int32_t* __restrict map, int lo, int hi,
                         FaceRow& r) {
    const float* __restrict l1 = &fl.list(0, 1);
    const float* __restrict l2 = &fl.list(0, 2);
    const std::int8_t* __restrict av = &fl.adv(0);
    const std::int8_t* __restrict fr = &fl.front(0);
    float* __restrict d = r.d;
    float* __restrict dn = r.dn;
    std::int8_t* __restrict a = r.a;
    std::int32_t* __restrict f = r.f;
    for (int i = lo; i <= hi; ++i) {
      const std::int32_t t = map[i];
      d[i] = l1[t];
      dn[i] = l2[t];
      a[i] = av[t];
      f[i] = fr[t];
    }
  };
  // Row k of x faces: depths and flags from the lists, and the quotients of
  // the own (M^2/D) and cross (M N/D over and times SPH6) stencils, 0 where
  // the face is too shallow (the quotient of such a face is formed but not
  // taken, so the loop runs without branches).
  // The face values of the faces lo..hi of row k straight from the cells:
  // the values of the list entries, those of entry 0 (no face) outside the
  // region that the lists would cover and for faces not listed.
  const auto direct = [&](int k, bool xFaces, int lo, int hi, FaceRow& r) {
    const int f1 = is - 1, f2 = xFaces ? ie : ie + 1;
    const int r1 = js - 1, r2 = xFaces ? je + 1 : je;
    const auto none = [&](int a, int b) {
      for (int i = a; i <= b; ++i) {
        r.d[i] = r.dn[i] = 0.0f;
        r.f[i] = -99;
        r.a[i] = 0;
      }
    };
    if (k < r1 || k > r2) {
      none(lo, hi);
      return;
    }
    none(lo, std::min(hi, f1 - 1));
    none(std::max(lo, f2 + 1), hi);
    core_detail::FaceRowFromCells(cells(k, xFaces), std::max(lo, f1), std::min(hi, f2), r, eps,
                                  zero);
  };
  const auto fillXRow = [&](int k, FaceRow& r) {
    if (directRows) {
      direct(k, true, xLo, xHi, r);
    } else {
      gather(xl, &xl.map(0, k), xLo, xHi, r);
    }
    const float* __restrict d = r.d;
    float* __restrict qo = r.qo;
    float* __restrict q1 = r.q1;
    float* __restrict q2 = r.q2;
    // Rows of the padding beyond the grid list no face (d = 0): their
    // flux rows are never read.
    if (k < 1 || k > jmax) {
      for (int i = xLo; i <= xHi; ++i) qo[i] = q1[i] = q2[i] = 0.0f;
      return;
    }
    const float* __restrict m1 = Row0(l.M, k, 1);
    const float* __restrict nk = Row0(l.N, k, 1);
    const float* __restrict nb = Row0(l.N, k - 1, 1);
    const float s6 = l.SPH6(k);
    // Faces 1..imax-1 read only cells of the grids: there the loop runs
    // without branches. The faces beyond have a cell outside the layer on
    // one side and list no water (d = 0): they carry no quotient, and their
    // stencils would read fluxes beyond the rows, so they read none,
    // whatever the depth limit.
    const int v1 = std::max(xLo, 1), v2 = std::min(xHi, imax - 1);
    const auto edge = [&](int i) { qo[i] = q1[i] = q2[i] = 0.0f; };
    for (int i = xLo; i < v1; ++i) edge(i);
    if (advMask) {
      XQuotients(true, d, m1, nk, nb, s6, eps, v1, v2, qo, q1, q2);
    } else {
      XQuotients(false, d, m1, nk, nb, s6, eps, v1, v2, qo, q1, q2);
    }
    for (int i = std::max(v2 + 1, xLo); i <= xHi; ++i) edge(i);
  };
  // Row k of y faces: the own (SPH7 N^2/D) and cross (N M/D) quotients.
  const auto fillYRow = [&](int k, FaceRow& r) {
    if (directRows) {
      direct(k, false, yLo, yHi, r);
    } else {
      gather(yl, &yl.map(0, k), yLo, yHi, r);
    }
    const float* __restrict d = r.d;
    float* __restrict qo = r.qo;
    float* __restrict q1 = r.q1;
    float* __restrict q2 = r.q2;
    if (k < 1 || k > jmax - 1) {
      for (int i = yLo; i <= yHi; ++i) qo[i] = q1[i] = q2[i] = 0.0f;
      return;
    }
    const float* __restrict n1 = Row0(l.N, k, 1);
    const float* __restrict mk = Row0(l.M, k, 1);
    const float* __restrict ma = Row0(l.M, k + 1, 1);
    const float s7 = l.SPH7(k);
    // Faces 1..imax; those beyond, as for the x faces, carry no quotient.
    const int v1 = std::max(yLo, 1), v2 = std::min(yHi, imax);
    const auto edge = [&](int i) { qo[i] = q1[i] = q2[i] = 0.0f; };
    for (int i = yLo; i < v1; ++i) edge(i);
    YQuotients(d, n1, mk, ma, s7, eps, v1, v2, qo, q1, q2);
    for (int i = std::max(v2 + 1, yLo); i <= yHi; ++i) edge(i);
  };

  // The advection terms of a row are formed by a vector loop where the
  // stencils stay clear of the grid edges: rows 2..jmax-2, x faces
  // 2..imax-2, y faces 2..imax-1. It is the first-order loop where no face
  // of the layer is flagged for a higher-order form (the flags are set only
  // on dispersive layers) or the scheme has none, else the loop of the
  // layer's scheme.
  const bool higherOrderRows = advMask && adv.scheme >= 1 && adv.scheme <= 3;
  const float rhoEx = rhoRatio;
  // Eddy viscosity terms vx + vy of the x faces lo..hi of row j (deep
  // faces only; the others are not used).
  const auto viscX = [&](int j, const FaceRow& row, int lo, int hi, float* out) {
    const float* m1 = Row0(l.M, j, 1);
    for (int i = lo; i <= hi; ++i) {
      out[i] = zero;
      if (!(row.dn[i] >= eps)) continue;
      const float m = m1[i];
      float vx = zero, vy = zero;
      if (std::fabs(l.VISC_Y(i + 1, j) + l.VISC_X(i, j) + l.VISC_X(i + 1, j) + l.VISC_Y(i, j)) >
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
      out[i] = vx + vy;
    }
  };
  // The same for the y faces.
  const auto viscY = [&](int j, const FaceRow& row, int lo, int hi, float* out) {
    const float* n1 = Row0(l.N, j, 1);
    for (int i = lo; i <= hi; ++i) {
      out[i] = zero;
      if (!(row.dn[i] >= eps)) continue;
      const float n = n1[i];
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
        vx = dt / (s7dx * s7dx) * ((n1[i - 1] - n) * nuL + (n1[i + 1] - n) * nuR);
      }
      out[i] = vx + vy;
    }
  };

  // The rest of a row of faces i1..i2 once its mean cross fluxes and the
  // vector advection terms of its faces lo..hi are formed: the advection
  // terms of the other faces by the face-by-face stencils (`faceAdv(i)`),
  // the eddy viscosity (`viscRow(out)`), the powers of the depth in the
  // friction term, then the new fluxes `out`.
  const auto finishRow = [&](const FaceRow& row, int i1, int i2, int lo, int hi, auto faceAdv,
                             auto viscRow, float* gadv, float* pw, float* vis,
                             const core_detail::FluxRow& in, float g, float* out) {
    for (int i = i1; i <= i2; ++i) {
      if (i == lo) i = hi + 1;
      if (i > i2) break;
      gadv[i] = zero;
      if (row.dn[i] >= eps && row.f[i] != -99 && row.d[i] >= eps) gadv[i] = faceAdv(i);
    }
    if (visc) {
      viscRow(vis);
    } else {
      for (int i = i1; i <= i2; ++i) vis[i] = zero + zero;
    }
    core_detail::FrictionPowers(row.dn, hmin, eps, i1, i2, pw);
    core_detail::UpdateFluxRow(in, pw, vis, gadv, fric, g, rhoEx, eps, zero, i1, i2, out);
  };

  // 8. x fluxes. Each thread walks a contiguous block of rows upwards; a
  // row is done in passes over its faces: the mean y flux and the
  // advection terms, the eddy viscosity, the powers of the depth in the
  // friction term, then the new fluxes.
#pragma omp parallel num_threads(threads) if(parallel)
  {
    FaceRowCache& rowsX = work->xRows[static_cast<std::size_t>(omp_get_thread_num())];
    rowsX.Prepare(xLo, xHi);
    float* nbar = rowsX.Work(0);
    float* gadv = rowsX.Work(1);
    float* pw = rowsX.Work(2);
    float* vis = rowsX.Work(3);
    const int i1 = is - 1, i2 = ie;
#pragma omp for schedule(static)
    for (int j = js - 1; j <= je + 1; ++j) {
      const FaceRow* rows[7];
      for (int o = -3; o <= 3; ++o) rows[o + 3] = &rowsX.Row(j + o, fillXRow);
      const FaceRow& row = *rows[3];
      const float* m1 = Row0(l.M, j, 1);
      const float* nj = Row0(l.N, j, 1);
      const float* nb = Row0(l.N, j - 1, 1);
      for (int i = i1; i <= i2; ++i) nbar[i] = 0.25f * (nj[i] + nj[i + 1] + nb[i] + nb[i + 1]);
      int lo = std::max(i1, 2), hi = std::min(i2, imax - 2);
      if (j < 2 || j > jmax - 2 || lo > hi) {
        lo = i2 + 1;
        hi = i2;
      } else if (higherOrderRows) {
        core_detail::HigherOrderFaces(
            adv.scheme, core_detail::AlongRow(row, &FaceRow::qo, &FaceRow::qo),
            core_detail::AcrossRows(rows, &FaceRow::q1, &FaceRow::q2), row, m1, nbar, l.SPH1(j),
            scale, eps, zero, lo, hi, gadv);
      } else {
        const FaceRow &down = *rows[2], &up = *rows[4];
        const core_detail::FirstOrderStencil own{row.qo,     row.qo - 1, row.qo + 1, row.d - 1,
                                                 row.d + 1,  row.f - 1,  row.f + 1};
        const core_detail::FirstOrderStencil cross{row.q1, down.q1, up.q1, down.d,
                                                   up.d,   down.f,  up.f};
        core_detail::FirstOrderFaces(own, cross, row, m1, nbar, l.SPH1(j), scale, eps, zero, lo,
                                     hi, gadv);
      }
      const core_detail::FluxRow in{m1,
                                    nbar,
                                    row.dn,
                                    manning ? Row0(l.MANNING, j) : nullptr,
                                    l.MANNING_N,
                                    debris ? Row0(l.DSA, j) : nullptr,
                                    landslide ? Row0(l.LSA, j) : nullptr,
                                    Row0(l.Z, j) + 1,
                                    Row0(l.Z, j),
                                    debris ? Row0(l.DDS, j, 2) + 1 : nullptr,
                                    debris ? Row0(l.DDS, j, 2) : nullptr};
      core_detail::WithScheme(adv.scheme, [&](auto scheme) {
        finishRow(
            row, i1, i2, lo, hi,
            [&](int i) {
              return core_detail::AdvXOwnRow<scheme()>(adv, row, i, j) +
                     core_detail::AdvXCrossRows<scheme()>(adv, rows, i, j, nbar[i]);
            },
            [&](float* out) { viscX(j, row, i1, i2, out); }, gadv, pw, vis, in,
            scale * l.SPH2(j), Row0(l.M, j, 2));
      });
    }
  }

  // 9. y fluxes, in the same passes.
#pragma omp parallel num_threads(threads) if(parallel)
  {
    FaceRowCache& rowsY = work->yRows[static_cast<std::size_t>(omp_get_thread_num())];
    rowsY.Prepare(yLo, yHi);
    float* mbar = rowsY.Work(0);
    float* gadv = rowsY.Work(1);
    float* pw = rowsY.Work(2);
    float* vis = rowsY.Work(3);
    const int i1 = is - 1, i2 = ie + 1;
#pragma omp for schedule(static)
    for (int j = js - 1; j <= je; ++j) {
      const FaceRow* rows[5];
      for (int o = -2; o <= 2; ++o) rows[o + 2] = &rowsY.Row(j + o, fillYRow);
      const FaceRow& row = *rows[2];
      const float* n1 = Row0(l.N, j, 1);
      const float* mj = Row0(l.M, j, 1);
      const float* ma = Row0(l.M, j + 1, 1);
      for (int i = i1; i <= i2; ++i) mbar[i] = 0.25f * (mj[i] + ma[i] + mj[i - 1] + ma[i - 1]);
      int lo = std::max(i1, 2), hi = std::min(i2, imax - 1);
      if (j < 2 || j > jmax - 2 || lo > hi) {
        lo = i2 + 1;
        hi = i2;
      } else if (higherOrderRows) {
        const FaceRow* across[7] = {nullptr, rows[0], rows[1], rows[2], rows[3], rows[4], nullptr};
        core_detail::HigherOrderFaces(
            adv.scheme, core_detail::AcrossRows(across, &FaceRow::qo, &FaceRow::qo),
            core_detail::AlongRow(row, &FaceRow::q1, &FaceRow::q1), row, n1, mbar,
            0.5f * (l.SPH1(j) + l.SPH1(j + 1)), scale, eps, zero, lo, hi, gadv);
      } else {
        const FaceRow &down = *rows[1], &up = *rows[3];
        const core_detail::FirstOrderStencil own{row.qo, down.qo, up.qo, down.d,
                                                 up.d,   down.f,  up.f};
        const core_detail::FirstOrderStencil cross{row.q1,    row.q1 - 1, row.q1 + 1, row.d - 1,
                                                   row.d + 1, row.f - 1,  row.f + 1};
        core_detail::FirstOrderFaces(own, cross, row, n1, mbar,
                                     0.5f * (l.SPH1(j) + l.SPH1(j + 1)), scale, eps, zero, lo, hi,
                                     gadv);
      }
      const core_detail::FluxRow in{n1,
                                    mbar,
                                    row.dn,
                                    manning ? Row0(l.MANNING, j) : nullptr,
                                    l.MANNING_N,
                                    debris ? Row0(l.DSB, j) : nullptr,
                                    landslide ? Row0(l.LSB, j) : nullptr,
                                    Row0(l.Z, j + 1),
                                    Row0(l.Z, j),
                                    debris ? Row0(l.DDS, j + 1, 2) : nullptr,
                                    debris ? Row0(l.DDS, j, 2) : nullptr};
      core_detail::WithScheme(adv.scheme, [&](auto scheme) {
        finishRow(
            row, i1, i2, lo, hi,
            [&](int i) {
              return core_detail::AdvYOwnRows<scheme()>(adv, rows, i, j) +
                     core_detail::AdvYCrossRow<scheme()>(adv, row, i, j, mbar[i]);
            },
            [&](float* out) { viscY(j, row, i1, i2, out); }, gadv, pw, vis, in,
            scale * l.SPH4(j), Row0(l.N, j, 2));
      });
    }
  }

  // 10. Seawall overflow.
  if (l.NSEAWALL != 0) core_detail::SeawallOverflow(l, l.Z, l.M, l.N, xl, yl);
}

}  // namespace tidemill
