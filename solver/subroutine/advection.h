// Upwind advection terms of the nonlinear momentum equations for one face,
// shared by the water, the submarine landslide and the debris layers.
//
// For an x face the own-direction term is the x difference of M^2/D and
// the cross term the y difference of M N/D; for a y face the y difference
// of N^2/D and the x difference of M N/D. Each is an upwind difference by
// the sign of the flow at the face: first order always, and, where the
// faces of the stencil are deep enough and flagged, centred, second- or
// third-order upwind by the layer's scheme. Faces are looked up through
// the face lists, whose entry 0 (no face) has depth 0 and flag 0, so a
// missing neighbour is never used.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"
#include "solver/subroutine/core_util.h"

namespace tidemill::core_detail {

struct AdvSource {
  const LAYER& l;
  const Levels& MX;   // x fluxes (level 1 used)
  const Levels& NY;   // y fluxes (level 1 used)
  const Levels& DEP;  // cell depths at two levels (edge rules)
  const FaceLists& xl;
  const FaceLists& yl;
  int scheme;  // 0 first order, 1 centred, 2 second, 3 third order upwind
};

// The faces along the line of a stencil, offsets -3..3 around the face.
struct Stencil {
  float d[7] = {};   // mean depth of the face (list column 1)
  float q1[7] = {};  // quantity of the first-order and centred forms
  float q2[7] = {};  // quantity of the second- and third-order forms
  int a[7] = {};     // higher-order flag
  int f[7] = {};     // front state
  float eps = 0.0f;
  bool usable(int o) const { return d[o + 3] > eps; }
  float Q1(int o) const { return q1[o + 3]; }
  float Q2(int o) const { return q2[o + 3]; }
  int A(int o) const { return a[o + 3]; }
  int F(int o) const { return f[o + 3]; }
  int Sum(int lo, int hi) const {
    int s = 0;
    for (int o = lo; o <= hi; ++o) s += a[o + 3];
    return s;
  }
};

// The first-order upwind form of a term: the quotient of the face, less
// (positive flow) or plus that of the upstream face where that face is
// deep enough and not at a front. `s` gives, for the offsets o = -1, 0, 1,
// usable(o), F(o) (the front state) and Q1(o) (the quotient). Both
// branches are formed and the one that applies selected, so that a row of
// faces runs as a vector loop.
template <typename S>
[[gnu::always_inline]] inline float FirstOrderForm(const S& s, bool positive, float kappa) {
  const float r = positive ? kappa * s.Q1(0) : -kappa * s.Q1(0);
  const bool useLo = s.usable(-1) & (s.F(-1) == 0);
  const bool useHi = s.usable(1) & (s.F(1) == 0);
  const float rLo = r - kappa * s.Q1(-1);
  const float rHi = r + kappa * s.Q1(1);
  return positive ? (useLo ? rLo : r) : (useHi ? rHi : r);
}

inline float FirstOrder(const Stencil& s, bool positive, float kappa) {
  return FirstOrderForm(s, positive, kappa);
}

// The term of a face by the centred (Scheme 1), second- (2) or third-order
// (3) upwind form where its stencil allows it, else `r` (its first-order
// form); `Own` selects the conditions of an own-direction term. For the
// offsets o around the face, `s` tells whether the face is deep enough
// (usable(o)), its higher-order flag (A(o)) and its quotients (Q1(o) of the
// centred form, Q2(o) of the upwind forms). Every candidate is formed and
// the one that applies selected, so that a row of faces runs as a vector
// loop.
template <int Scheme, bool Own, typename S>
[[gnu::always_inline]] inline float HigherOrderForm(const S& s, bool positive, float kappa,
                                                    float r) {
  const auto sum = [&](int lo, int hi) __attribute__((always_inline)) {
    int n = 0;
    for (int o = lo; o <= hi; ++o) n += s.A(o);
    return n;
  };
  if constexpr (Scheme == 1) {
    const bool ok = s.usable(-1) & s.usable(1) & (Own ? s.A(-1) + s.A(1) == 2 : sum(-2, 2) == 5);
    const float h = kappa * (s.Q1(1) - s.Q1(-1)) / 2.0f;
    return ok ? h : r;
  } else if constexpr (Scheme == 2) {
    const bool okLo = s.usable(-2) & s.usable(-1) & (Own ? s.A(-2) + s.A(0) == 2 : sum(-3, 1) == 5);
    const bool okHi = s.usable(1) & s.usable(2) & (Own ? s.A(0) + s.A(2) == 2 : sum(-1, 3) == 5);
    const float hLo = kappa * (3.0f * s.Q2(0) - 4.0f * s.Q2(-1) + s.Q2(-2)) / 2.0f;
    const float hHi = kappa * (-s.Q2(2) + 4.0f * s.Q2(1) - 3.0f * s.Q2(0)) / 2.0f;
    return positive ? (okLo ? hLo : r) : (okHi ? hHi : r);
  } else if constexpr (Scheme == 3) {
    const bool okLo = s.usable(-2) & s.usable(-1) & s.usable(1) &
                      (Own ? s.A(-2) + s.A(0) + s.A(1) == 3 : sum(-3, 1) == 5);
    const bool okHi = s.usable(-1) & s.usable(1) & s.usable(2) &
                      (Own ? s.A(-1) + s.A(0) + s.A(2) == 3 : sum(-2, 3) == 6);
    const float hLo =
        kappa * (2.0f * s.Q2(1) + 3.0f * s.Q2(0) - 6.0f * s.Q2(-1) + s.Q2(-2)) / 6.0f;
    const float hHi =
        kappa * (-s.Q2(2) + 6.0f * s.Q2(1) - 3.0f * s.Q2(0) - 2.0f * s.Q2(-1)) / 6.0f;
    return positive ? (okLo ? hLo : r) : (okHi ? hHi : r);
  } else {
    return r;
  }
}

// Replaces `r` by the higher-order form of the scheme where the stencil
// allows it.
inline void HigherOrder(const Stencil& s, bool positive, float kappa, int scheme, bool own,
                        float& r) {
  const auto form = [&]<int Scheme>() {
    r = own ? HigherOrderForm<Scheme, true>(s, positive, kappa, r)
            : HigherOrderForm<Scheme, false>(s, positive, kappa, r);
  };
  switch (scheme) {
    case 1: form.template operator()<1>(); break;
    case 2: form.template operator()<2>(); break;
    case 3: form.template operator()<3>(); break;
    default: break;
  }
}

inline void Entry(Stencil& s, int o, const FaceLists& fl, std::int32_t t) {
  s.d[o + 3] = fl.list(t, 1);
  s.a[o + 3] = fl.adv(t);
  s.f[o + 3] = fl.front(t);
}

// y flux at the x face (i, k) and x flux at the y face (k, j), level 1.
inline float NBarAtX(const Levels& NY, int i, int k) {
  return 0.25f * (NY(i, k, 1) + NY(i + 1, k, 1) + NY(i, k - 1, 1) + NY(i + 1, k - 1, 1));
}
inline float MBarAtY(const Levels& MX, int k, int j) {
  return 0.25f * (MX(k, j, 1) + MX(k, j + 1, 1) + MX(k - 1, j, 1) + MX(k - 1, j + 1, 1));
}

// x own-direction term of the x face (i, j).
inline float AdvXOwn(const AdvSource& a, int i, int j) {
  const LAYER& l = a.l;
  const float eps = RUN_PARAMS.EPS;
  Stencil s;
  s.eps = eps;
  for (int o = -2; o <= 2; ++o) {
    const int k = i + o;
    Entry(s, o, a.xl, a.xl.map(k, j));
    if (o == 0 || s.usable(o)) {
      const float m = a.MX(k, j, 1);
      s.q1[o + 3] = s.q2[o + 3] = m * m / s.d[o + 3];
    }
  }
  const float flow = a.MX(i, j, 1);
  const bool positive = flow > 0.0f;
  const float kappa = l.SPH1(j);
  float r = FirstOrder(s, positive, kappa);
  const float dc = 0.5f * (a.DEP(i, j, 1) + a.DEP(i, j, 2));
  if (positive && i == 1) {
    if (dc < eps) return r * RUN_PARAMS.SCALE;
    const float m0 = a.MX(0, j, 1);
    r = r - kappa * m0 * m0 / dc;
  } else if (!positive && i >= l.IMAX - 1) {
    if (dc < eps) return r * RUN_PARAMS.SCALE;
    const float mr = a.MX(i + 1, j, 1);
    r = r + kappa * mr * mr / dc;
  }
  HigherOrder(s, positive, kappa, a.scheme, true, r);
  return r * RUN_PARAMS.SCALE;
}

// x cross term (y difference of M N / D) of the x face (i, j).
inline float AdvXCross(const AdvSource& a, int i, int j) {
  const LAYER& l = a.l;
  const float flow = NBarAtX(a.NY, i, j);
  const bool positive = flow > 0.0f;
  if ((positive && j == 1) || (!positive && j == l.JMAX)) return RUN_PARAMS.ZERO;
  Stencil s;
  s.eps = RUN_PARAMS.EPS;
  for (int o = -3; o <= 3; ++o) {
    const int k = j + o;
    Entry(s, o, a.xl, a.xl.map(i, k));
    if (o >= -2 && o <= 2 && (o == 0 || s.usable(o))) {
      const float mn = a.MX(i, k, 1) * NBarAtX(a.NY, i, k);
      s.q1[o + 3] = mn / (l.SPH6(k) * s.d[o + 3]);
      s.q2[o + 3] = l.SPH6(k) * mn / s.d[o + 3];
    }
  }
  const float kappa = l.SPH1(j);
  float r = FirstOrder(s, positive, kappa);
  HigherOrder(s, positive, kappa, a.scheme, false, r);
  return r * RUN_PARAMS.SCALE;
}

// y own-direction term of the y face (i, j).
inline float AdvYOwn(const AdvSource& a, int i, int j) {
  const LAYER& l = a.l;
  const float eps = RUN_PARAMS.EPS;
  Stencil s;
  s.eps = eps;
  for (int o = -2; o <= 2; ++o) {
    const int k = j + o;
    Entry(s, o, a.yl, a.yl.map(i, k));
    if (o == 0 || s.usable(o)) {
      const float n = a.NY(i, k, 1);
      s.q1[o + 3] = s.q2[o + 3] = l.SPH7(k) * (n * n) / s.d[o + 3];
    }
  }
  const float flow = a.NY(i, j, 1);
  const bool positive = flow > 0.0f;
  const float kappa = 0.5f * (l.SPH1(j) + l.SPH1(j + 1));
  float r = FirstOrder(s, positive, kappa);
  const float dc = 0.5f * (a.DEP(i, j, 1) + a.DEP(i, j, 2));
  if (positive && j == 1) {
    if (dc < eps) return r * RUN_PARAMS.SCALE;
    const float n0 = a.NY(i, 0, 1);
    r = r - kappa * l.SPH7(0) * (n0 * n0) / dc;
  } else if (!positive && j >= l.JMAX - 1) {
    if (dc < eps) return r * RUN_PARAMS.SCALE;
    const float nu = a.NY(i, j + 1, 1);
    r = r + kappa * l.SPH7(j + 1) * (nu * nu) / dc;
  }
  HigherOrder(s, positive, kappa, a.scheme, true, r);
  return r * RUN_PARAMS.SCALE;
}

// y cross term (x difference of M N / D) of the y face (i, j).
inline float AdvYCross(const AdvSource& a, int i, int j) {
  const LAYER& l = a.l;
  const float flow = MBarAtY(a.MX, i, j);
  const bool positive = flow > 0.0f;
  if ((positive && i == 1) || (!positive && i == l.IMAX)) return RUN_PARAMS.ZERO;
  Stencil s;
  s.eps = RUN_PARAMS.EPS;
  for (int o = -3; o <= 3; ++o) {
    const int k = i + o;
    Entry(s, o, a.yl, a.yl.map(k, j));
    if (o >= -2 && o <= 2 && (o == 0 || s.usable(o))) {
      const float nm = a.NY(k, j, 1) * MBarAtY(a.MX, k, j);
      s.q1[o + 3] = s.q2[o + 3] = nm / s.d[o + 3];
    }
  }
  const float kappa = 0.5f * (l.SPH1(j) + l.SPH1(j + 1));
  float r = FirstOrder(s, positive, kappa);
  HigherOrder(s, positive, kappa, a.scheme, false, r);
  return r * RUN_PARAMS.SCALE;
}

// ---- the same four terms of the water from gathered face rows -----------
//
// The values are those of the functions above: the quotients were formed
// by the same expressions when the rows were gathered (FaceRowCache), only
// the stencils now read them instead of forming them again per face.
// `rows[o]` is the row of offset o - 3 for the x faces (cross stencil along
// j) and of offset o - 2 for the own stencil of the y faces.

inline void RowEntry(Stencil& s, int o, const FaceRow& r, int i) {
  s.d[o + 3] = r.d[i];
  s.a[o + 3] = r.a[i];
  s.f[o + 3] = r.f[i];
}

template <int Scheme>
inline float AdvXOwnRow(const AdvSource& a, const FaceRow& row, int i, int j) {
  const LAYER& l = a.l;
  const float eps = RUN_PARAMS.EPS;
  Stencil s;
  s.eps = eps;
  for (int o = -2; o <= 2; ++o) {
    RowEntry(s, o, row, i + o);
    s.q1[o + 3] = s.q2[o + 3] = row.qo[i + o];
  }
  const float flow = a.MX(i, j, 1);
  const bool positive = flow > 0.0f;
  const float kappa = l.SPH1(j);
  float r = FirstOrder(s, positive, kappa);
  if ((positive && i == 1) || (!positive && i >= l.IMAX - 1)) {
    const float dc = 0.5f * (a.DEP(i, j, 1) + a.DEP(i, j, 2));
    if (dc < eps) return r * RUN_PARAMS.SCALE;
    if (positive) {
      const float m0 = a.MX(0, j, 1);
      r = r - kappa * m0 * m0 / dc;
    } else {
      const float mr = a.MX(i + 1, j, 1);
      r = r + kappa * mr * mr / dc;
    }
  }
  HigherOrder(s, positive, kappa, Scheme, true, r);
  return r * RUN_PARAMS.SCALE;
}

template <int Scheme>
inline float AdvXCrossRows(const AdvSource& a, const FaceRow* const* rows, int i, int j,
                           float flow) {
  const LAYER& l = a.l;
  const bool positive = flow > 0.0f;
  if ((positive && j == 1) || (!positive && j == l.JMAX)) return RUN_PARAMS.ZERO;
  Stencil s;
  s.eps = RUN_PARAMS.EPS;
  for (int o = -3; o <= 3; ++o) {
    const FaceRow& r = *rows[o + 3];
    RowEntry(s, o, r, i);
    if (o >= -2 && o <= 2) {
      s.q1[o + 3] = r.q1[i];
      s.q2[o + 3] = r.q2[i];
    }
  }
  const float kappa = l.SPH1(j);
  float r = FirstOrder(s, positive, kappa);
  HigherOrder(s, positive, kappa, Scheme, false, r);
  return r * RUN_PARAMS.SCALE;
}

template <int Scheme>
inline float AdvYOwnRows(const AdvSource& a, const FaceRow* const* rows, int i, int j) {
  const LAYER& l = a.l;
  const float eps = RUN_PARAMS.EPS;
  Stencil s;
  s.eps = eps;
  for (int o = -2; o <= 2; ++o) {
    const FaceRow& r = *rows[o + 2];
    RowEntry(s, o, r, i);
    s.q1[o + 3] = s.q2[o + 3] = r.qo[i];
  }
  const float flow = a.NY(i, j, 1);
  const bool positive = flow > 0.0f;
  const float kappa = 0.5f * (l.SPH1(j) + l.SPH1(j + 1));
  float r = FirstOrder(s, positive, kappa);
  if ((positive && j == 1) || (!positive && j >= l.JMAX - 1)) {
    const float dc = 0.5f * (a.DEP(i, j, 1) + a.DEP(i, j, 2));
    if (dc < eps) return r * RUN_PARAMS.SCALE;
    if (positive) {
      const float n0 = a.NY(i, 0, 1);
      r = r - kappa * l.SPH7(0) * (n0 * n0) / dc;
    } else {
      const float nu = a.NY(i, j + 1, 1);
      r = r + kappa * l.SPH7(j + 1) * (nu * nu) / dc;
    }
  }
  HigherOrder(s, positive, kappa, Scheme, true, r);
  return r * RUN_PARAMS.SCALE;
}

template <int Scheme>
inline float AdvYCrossRow(const AdvSource& a, const FaceRow& row, int i, int j, float flow) {
  const LAYER& l = a.l;
  const bool positive = flow > 0.0f;
  if ((positive && i == 1) || (!positive && i == l.IMAX)) return RUN_PARAMS.ZERO;
  Stencil s;
  s.eps = RUN_PARAMS.EPS;
  for (int o = -3; o <= 3; ++o) {
    RowEntry(s, o, row, i + o);
    if (o >= -2 && o <= 2) s.q1[o + 3] = s.q2[o + 3] = row.q1[i + o];
  }
  const float kappa = 0.5f * (l.SPH1(j) + l.SPH1(j + 1));
  float r = FirstOrder(s, positive, kappa);
  HigherOrder(s, positive, kappa, Scheme, false, r);
  return r * RUN_PARAMS.SCALE;
}

// The stencils of the faces of a row for the vector loop of the centred,
// second- and third-order forms (HigherOrderFaces): for the offsets -3..3
// around each face the row pointers of the depths, flags and front states,
// and for -2..2 those of the quotients of the first-order and centred forms
// (q1) and of the second- and third-order forms (q2), each indexed by the
// face of the row. An own stencil leaves the offsets -3 and 3 unread.
struct HigherOrderStencil {
  const float* q1[5];
  const float* q2[5];
  const float* d[7];
  const std::int8_t* a[7];
  const std::int32_t* f[7];
};

// The stencil along a row (faces i-3..i+3 of the row), quotients from the
// row columns q1 and q2.
inline HigherOrderStencil AlongRow(const FaceRow& r, float* FaceRow::*q1, float* FaceRow::*q2) {
  HigherOrderStencil s{};
  for (int o = -3; o <= 3; ++o) {
    if (o >= -2 && o <= 2) {
      s.q1[o + 2] = r.*q1 + o;
      s.q2[o + 2] = r.*q2 + o;
    }
    s.d[o + 3] = r.d + o;
    s.a[o + 3] = r.a + o;
    s.f[o + 3] = r.f + o;
  }
  return s;
}

// The stencil across rows: `rows[o + 3]` is the row of offset o, null for an
// offset the stencil leaves unread.
inline HigherOrderStencil AcrossRows(const FaceRow* const* rows, float* FaceRow::*q1,
                                     float* FaceRow::*q2) {
  HigherOrderStencil s{};
  for (int o = -3; o <= 3; ++o) {
    const FaceRow* r = rows[o + 3];
    if (!r) continue;
    if (o >= -2 && o <= 2) {
      s.q1[o + 2] = r->*q1;
      s.q2[o + 2] = r->*q2;
    }
    s.d[o + 3] = r->d;
    s.a[o + 3] = r->a;
    s.f[o + 3] = r->f;
  }
  return s;
}

// The advection terms (own direction plus cross direction) of the faces
// lo..hi of a row whose stencils need no rule of the grid edges, for the
// scheme `scheme` (1 centred, 2 second-, 3 third-order upwind) on a layer
// whose faces carry higher-order flags: the values of AdvXOwnRow +
// AdvXCrossRows (x faces) or AdvYOwnRows + AdvYCrossRow (y faces) bit for
// bit where the centre face has a front state other than -99 and a mean
// depth of at least eps, `zero` elsewhere. `flow` is the flux of the own
// direction at the face, `crossFlow` the mean flux of the other.
void HigherOrderFaces(int scheme, const HigherOrderStencil& own, const HigherOrderStencil& cross,
                      const FaceRow& centre, const float* flow, const float* crossFlow,
                      float kappa, float scale, float eps, float zero, int lo, int hi,
                      float* gadv);

// The first-order advection terms (own direction plus cross direction) of
// the faces lo..hi of a row whose stencils need neither the rules of the
// grid edges nor a higher-order form (no face of the layer is flagged for
// one), as a vector loop: the values of AdvXOwnRow + AdvXCrossRows (x
// faces) or AdvYOwnRows + AdvYCrossRow (y faces) bit for bit where the
// centre face has a front state other than -99 and a mean depth of at
// least eps, `zero` elsewhere. A stencil gives, for each face of the row,
// its quotient and the quotient, depth and front state of its upstream
// face for a positive and for a negative flow: row pointers shifted by one
// face along the row, or the rows below and above. `flow` is the flux of
// the own direction at the face, `crossFlow` the mean flux of the other.
struct FirstOrderStencil {
  const float* q;      // quotient of the centre face
  const float* qLo;    // of the upstream face for a positive flow
  const float* qHi;    // of the upstream face for a negative flow
  const float* dLo;    // depths of those faces
  const float* dHi;
  const std::int32_t* fLo;  // front states of those faces
  const std::int32_t* fHi;
};
void FirstOrderFaces(const FirstOrderStencil& own, const FirstOrderStencil& cross,
                     const FaceRow& centre, const float* flow, const float* crossFlow,
                     float kappa, float scale, float eps, float zero, int lo, int hi,
                     float* gadv);

// Calls `f(std::integral_constant<int, S>{})` with the scheme `scheme`
// (0..3) as a constant, so that the face-by-face stencils of a row are
// compiled for one scheme each.
template <typename F>
inline void WithScheme(int scheme, F&& f) {
  switch (scheme) {
    case 1: f(std::integral_constant<int, 1>{}); break;
    case 2: f(std::integral_constant<int, 2>{}); break;
    case 3: f(std::integral_constant<int, 3>{}); break;
    default: f(std::integral_constant<int, 0>{}); break;
  }
}

// Whether the face between cells (i, j) and (i2, j2) is listed: at least
// one of the two cells lies in the layer (K) and at least one is wet (W).
inline bool FaceListed(const Mask& K, const Mask& W, int i, int j, int i2, int j2) {
  return (int(K(i, j)) + int(K(i2, j2)) - 1) * (int(W(i, j)) + int(W(i2, j2))) > 0;
}

// Face lists: numbering of the faces of rows j1..j2, faces i1..i2, in row
// order, row by row: `countRow(j)` gives the number of listed faces of row
// j, `numberRow(j, n, full, map)` writes the map entries of row j (the
// first listed face takes number n, faces not listed 0) and the list
// entries of its faces; `full` tells that every face of the row is listed.
// Rows are counted in parallel and numbered from a prefix sum, which gives
// the numbers of the row-by-row loop. The map of the new region is written
// in full, so only the entries of the last build outside it need clearing
// first.
template <typename CountRow, typename NumberRow>
void BuildFaceRows(FaceLists& fl, int i1, int i2, int j1, int j2, CountRow countRow,
                   NumberRow numberRow) {
  const bool empty = i2 < i1 || j2 < j1;
  for (int j = fl.j1; j <= fl.j2 && fl.i1 <= fl.i2; ++j) {
    std::int32_t* row = &fl.map(fl.i1, j) - fl.i1;
    if (empty || j < j1 || j > j2) {
      for (int i = fl.i1; i <= fl.i2; ++i) row[i] = 0;
      continue;
    }
    for (int i = fl.i1; i <= std::min(fl.i2, i1 - 1); ++i) row[i] = 0;
    for (int i = std::max(fl.i1, i2 + 1); i <= fl.i2; ++i) row[i] = 0;
  }
  fl.i1 = 0;
  fl.i2 = -1;
  fl.j1 = 0;
  fl.j2 = -1;
  fl.list(0, 1) = 0.0f;
  fl.list(0, 2) = 0.0f;
  fl.front(0) = -99;
  fl.adv(0) = 0;
  fl.count = 0;
  if (empty) return;
  const bool parallel = ParallelWorth(static_cast<long>(i2 - i1 + 1) * (j2 - j1 + 1));
#pragma omp parallel for schedule(static) if(parallel)
  for (int j = j1; j <= j2; ++j) fl.rowCount(j) = countRow(j);
  int next = 1;
  for (int j = j1; j <= j2; ++j) {
    const int c = fl.rowCount(j);
    fl.rowCount(j) = next;
    next += c;
  }
  fl.count = next - 1;
#pragma omp parallel for schedule(static) if(parallel)
  for (int j = j1; j <= j2; ++j) {
    const int n = fl.rowCount(j), end = j < j2 ? fl.rowCount(j + 1) : fl.count + 1;
    numberRow(j, n, end - n == i2 - i1 + 1, &fl.map(i1, j) - i1);
  }
  fl.i1 = i1;
  fl.i2 = i2;
  fl.j1 = j1;
  fl.j2 = j2;
}

// The same numbering with a test and a fill per face: `listed(i, j)`
// decides whether a face is listed, `fill(n, i, j)` writes its list entries.
template <typename Listed, typename Fill>
void BuildFaces(FaceLists& fl, int i1, int i2, int j1, int j2, Listed listed, Fill fill) {
  BuildFaceRows(
      fl, i1, i2, j1, j2,
      [&](int j) {
        int c = 0;
        for (int i = i1; i <= i2; ++i) c += listed(i, j) ? 1 : 0;
        return c;
      },
      [&](int j, int n, bool, std::int32_t* row) {
        for (int i = i1; i <= i2; ++i) {
          if (!listed(i, j)) {
            row[i] = 0;
            continue;
          }
          row[i] = n;
          fill(n, i, j);
          ++n;
        }
      });
}

// The two cells of the faces of a row, as row pointers indexed by the face:
// cell 1 (k1, w1, ...) and cell 2 (k2, w2, ...). K: in the layer, W: wet,
// A: higher-order flag (null when the layer has none), D at the old (da)
// and new (db) level, Z, H.
struct FaceCells {
  const std::int8_t *k1, *k2, *w1, *w2, *a1, *a2;
  const float *da1, *db1, *da2, *db2, *z1, *z2, *h1, *h2;
};
struct FaceEntries {
  float* d1;
  float* d2;
  std::int8_t* front;
  std::int8_t* adv;
};

// Number of listed faces of faces i1..i2 of a row.
int CountFaceRow(const FaceCells& c, int i1, int i2);
// The list entries of the faces i1..i2 of a row, numbered from n on: the
// mean depth over both levels, the depth of the new level (at a front: the
// level of the dry cell over the still depth of the wet one), the front
// state and the higher-order flag; map entries 0 for faces not listed.
// `full`: every face of the row is listed (a branch-free loop).
void NumberFaceRow(const FaceCells& c, const FaceEntries& e, int i1, int i2, int n, bool full,
                   std::int32_t* map, float eps, float zero);

// The face values of faces i1..i2 of a row in place (not numbered): those
// of a listed face as NumberFaceRow gives them, those of list entry 0
// (depths 0, front -99, flag 0) for a face not listed.
void FaceRowFromCells(const FaceCells& c, int i1, int i2, FaceRow& r, float eps, float zero);

// Replaces the new flux of each wall face of the seawall table by the
// discharge over the crest. `zs` is the surface level on both sides; a wall
// on an outer face of the grid closes that face.
void SeawallOverflow(LAYER& l, const Grid& zs, Levels& MX, Levels& NY, const FaceLists& xl,
                     const FaceLists& yl);

}  // namespace tidemill::core_detail
