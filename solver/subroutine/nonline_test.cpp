// Nonlinear long-wave equations: dam break, lake at rest with wet and dry
// cells, conservation, seawall overflow.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "solver/subroutine/advection.h"
#include "solver/subroutine/core_test_support.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

class NonlinearTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetCoreParams(); }
};

// Ritter's dam break on a flat dry bed: the depth at the dam is 4/9 h0 and
// the profile between the rarefaction head and the front follows
// h = (2 c0 - x/t)^2 / (9 g).
TEST_F(NonlinearTest, RitterDamBreak) {
  RUN_PARAMS.INUND_LIMIT = -1.0f;  // every cell may flood
  RUN_PARAMS.EPS = 1e-4f;
  SyntheticCase c;
  LayerSetup s;
  s.imax = 400;
  s.jmax = 3;
  s.dx = 1.0f;
  s.dt = 0.02f;
  s.nonlinear = 1;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  const float h0 = 1.0f;
  l.H.fill(0.0f);
  const int dam = 200;  // the dam stands on the face between cells 200 and 201
  c.Fill(1, l.Z, [&](double x, double) { return x < dam * 1.0 ? h0 : 0.0f; });
  c.Finish();
  const int steps = 1000;
  c.Run(steps);
  const double t = steps * 0.02, g = 9.8, c0 = std::sqrt(g * h0);
  const auto depth = [&](int i) { return static_cast<double>(l.Z(i, 2) + l.H(i, 2)); };
  EXPECT_NEAR(0.5 * (depth(dam) + depth(dam + 1)), 4.0 / 9.0 * h0, 0.02);
  double err = 0.0;
  int n = 0;
  for (int i = 1; i <= l.IMAX; ++i) {
    const double x = (i - 0.5) - dam;
    if (x < -c0 * t || x > 1.6 * c0 * t) continue;  // away from the thin tip
    const double exact = std::pow(2.0 * c0 - x / t, 2) / (9.0 * g);
    err += (depth(i) - exact) * (depth(i) - exact);
    ++n;
  }
  EXPECT_LT(std::sqrt(err / n), 0.02 * h0);
  // The front has run out more than 1.6 c0 t and not beyond 2 c0 t.
  int front = dam;
  while (front < l.IMAX && depth(front + 1) > 1e-3) ++front;
  EXPECT_GT(front - dam, 1.6 * c0 * t);
  EXPECT_LE(front - dam, 2.0 * c0 * t + 2);
}

// A lake at rest between sloping shores stays at rest: no spurious
// currents at the wet/dry line, whatever the advection scheme.
TEST_F(NonlinearTest, LakeAtRestKeepsStill) {
  for (int scheme = 0; scheme <= 3; ++scheme) {
    SCOPED_TRACE(scheme);
    testing::ResetCoreParams();
    RUN_PARAMS.EPS = 0.01f;
    RUN_PARAMS.INUND_LIMIT = -20.0f;
    SyntheticCase c;
    LayerSetup s;
    s.imax = 30;
    s.jmax = 20;
    s.dx = 10.0f;
    s.dt = 0.5f;
    s.nonlinear = 1;
    s.advection = scheme;
    s.manning = 0.025f;
    s.eddy = 1.0f;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    // A bowl: deep in the middle, land rising above the datum at the rim.
    c.Fill(1, l.H, [&](double x, double y) {
      const double dx = x - 150.0, dy = y - 100.0;
      return static_cast<float>(5.0 - 0.0004 * (dx * dx + 2.0 * dy * dy));
    });
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) l.Z(i, j) = l.H(i, j) >= RUN_PARAMS.EPS ? 0.0f : -l.H(i, j);
    c.Finish();
    const Grid z0 = l.Z;
    c.Run(200);
    float maxFlux = 0.0f, maxDz = 0.0f;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) {
        maxFlux = std::max({maxFlux, std::fabs(l.M(i, j, 2)), std::fabs(l.N(i, j, 2))});
        maxDz = std::max(maxDz, std::fabs(l.Z(i, j) - z0(i, j)));
      }
    EXPECT_EQ(maxFlux, 0.0f);
    EXPECT_EQ(maxDz, 0.0f);
  }
}

// A hump of water on a sloping basin floor that floods its shores: the
// fluxes and levels after 60 steps, run on `threads` threads, with the
// dispersive correction (whose layers flag faces for the higher-order
// advection forms) when asked, and with a seawall far up the dry rim, which
// no water reaches, when asked.
std::vector<float> RunHumpOnBeach(int scheme, float eddy, int threads, bool dispersive = false,
                                  bool dryWall = false) {
  testing::ResetCoreParams();
  RUN_PARAMS.EPS = 0.01f;
  RUN_PARAMS.INUND_LIMIT = -20.0f;
  SyntheticCase c;
  LayerSetup s;
  s.imax = 41;
  s.jmax = 37;
  s.dx = 10.0f;
  s.dt = 0.2f;
  s.nonlinear = 1;
  s.advection = scheme;
  s.manning = 0.025f;
  s.eddy = eddy;
  s.dispersive = dispersive ? 1 : 0;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  c.Fill(1, l.H, [&](double x, double y) {
    const double dx = x - 200.0, dy = y - 180.0;
    return static_cast<float>(6.0 - 0.0003 * (dx * dx + 1.5 * dy * dy));
  });
  c.Fill(1, l.Z, [&](double x, double y) {
    const double dx = x - 150.0, dy = y - 170.0;
    return static_cast<float>(1.5 * std::exp(-(dx * dx + dy * dy) / 2000.0));
  });
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i)
      if (l.H(i, j) < RUN_PARAMS.EPS) l.Z(i, j) = std::max(l.Z(i, j), -l.H(i, j));
  if (dryWall) {
    // Between cells (2, 2) and (3, 2), some 18 m above the datum.
    l.NSEAWALL = 1;
    l.SEAWALL.X(1) = 2;
    l.SEAWALL.Y(1) = 2;
    l.SEAWALL.DIR(1) = 1;
    l.SEAWALL.HEIGHT(1) = 1000.0f;
  }
  c.Finish();
  {
    const testing::ScopedThreads guard(threads);
    c.Run(60);
  }
  std::vector<float> r(l.M.begin(), l.M.end());
  r.insert(r.end(), l.N.begin(), l.N.end());
  r.insert(r.end(), l.Z.begin(), l.Z.end());
  return r;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The flux loops gather the faces of a thread's rows once and walk them
// upwards; the fluxes of a flooding hump over a bowl with dry rims must be
// the same bits on one thread and on several (blocks of rows starting
// anywhere, so a thread's first rows are gathered cold), for every scheme.
TEST_F(NonlinearTest, FluxesDoNotDependOnTheThreadCount) {
  for (int scheme = 0; scheme <= 3; ++scheme) {
    SCOPED_TRACE(scheme);
    const float eddy = scheme == 3 ? 0.5f : 0.0f;
    const std::vector<float> one = RunHumpOnBeach(scheme, eddy, 1);
    float peak = 0.0f;
    for (float v : one) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);  // the hump moves and floods
    for (const int threads : {3, 4}) EXPECT_TRUE(SameBits(one, RunHumpOnBeach(scheme, eddy, threads))) << threads;
  }
}

// A layer with seawalls takes its face values from the face lists, one
// without from the cells: a wall that no water reaches changes no bit of
// the fluxes and levels (first order and each higher-order scheme on a
// dispersive layer, across wet and dry fronts, with flows of both signs,
// with and without eddy viscosity), on one and on several threads.
TEST_F(NonlinearTest, FaceRowsFromCellsEqualFaceLists) {
  struct Case {
    int scheme;
    float eddy;
    bool dispersive;
  };
  for (const Case k : {Case{0, 0.0f, false}, Case{0, 0.5f, false}, Case{1, 0.0f, true},
                       Case{2, 0.5f, true}, Case{3, 0.0f, true}, Case{0, 0.0f, true}}) {
    SCOPED_TRACE(k.scheme);
    SCOPED_TRACE(k.eddy);
    const std::vector<float> lists = RunHumpOnBeach(k.scheme, k.eddy, 1, k.dispersive, true);
    for (const int threads : {1, 3}) {
      EXPECT_TRUE(SameBits(lists, RunHumpOnBeach(k.scheme, k.eddy, threads, k.dispersive)))
          << threads;
      EXPECT_TRUE(SameBits(lists, RunHumpOnBeach(k.scheme, k.eddy, threads, k.dispersive, true)))
          << threads;
    }
  }
}

// The vector loops of the first-order advection terms and of the centred,
// second- and third-order ones give each face the bits of the face-by-face
// stencils (own plus cross term, first order where a stencil does not
// allow the scheme's form), for x and y faces, on random face rows:
// shallow faces, unflagged faces, fronts, faces without an entry and flows
// of both signs.
TEST_F(NonlinearTest, VectorAdvectionRowsEqualTheFaceStencils) {
  RUN_PARAMS.EPS = 0.01f;
  SyntheticCase c;
  LayerSetup s;
  s.imax = 45;
  s.jmax = 12;
  s.nonlinear = 1;
  s.spherical = true;  // rows of different factors
  s.yg = 30.0f;
  s.dx = 1.0f;
  c.Create({s});
  c.Finish();
  LAYER& l = c.LAYERS(1);
  const float eps = RUN_PARAMS.EPS, scale = RUN_PARAMS.SCALE, zero = RUN_PARAMS.ZERO;
  std::mt19937 gen(5u);
  std::uniform_real_distribution<float> u(-3.0f, 3.0f), deep(0.1f, 6.0f), shallow(0.0f, 0.02f);
  const int lo = -3, hi = l.IMAX + 3;
  const std::size_t width = static_cast<std::size_t>(hi - lo + 1);
  struct Store {
    std::vector<float> d, dn, qo, q1, q2;
    std::vector<std::int8_t> a;
    std::vector<std::int32_t> f;
    FaceRow row;
  };
  std::vector<Store> store(7);
  for (Store& r : store) {
    for (auto* v : {&r.d, &r.dn, &r.qo, &r.q1, &r.q2}) v->resize(width);
    r.a.resize(width);
    r.f.resize(width);
    for (std::size_t k = 0; k < width; ++k) {
      r.d[k] = gen() % 5 == 0 ? shallow(gen) : deep(gen);
      r.dn[k] = r.d[k];
      r.qo[k] = u(gen);
      r.q1[k] = u(gen);
      r.q2[k] = u(gen);
      r.a[k] = gen() % 6 == 0 ? 0 : 1;
      const unsigned f = gen() % 12;
      r.f[k] = f == 0 ? -99 : f == 1 ? 1 : f == 2 ? 2 : 0;
    }
    r.row = {r.d.data() - lo, r.dn.data() - lo, r.qo.data() - lo, r.q1.data() - lo,
             r.q2.data() - lo, r.a.data() - lo, r.f.data() - lo};
  }
  for (float& v : l.M) v = u(gen);
  for (float& v : l.N) v = u(gen);
  std::vector<float> crossFlow(width), got(width), want(width);
  for (float& v : crossFlow) v = u(gen);
  const float* cross = crossFlow.data() - lo;
  FaceLists unused;
  const int j = 5;
  for (int scheme = 0; scheme <= 3; ++scheme) {
    SCOPED_TRACE(scheme);
    const core_detail::AdvSource adv{l, l.M, l.N, l.D, unused, unused, scheme};
    for (const bool xFaces : {true, false}) {
      SCOPED_TRACE(xFaces ? "x faces" : "y faces");
      const FaceRow* rows[7];
      for (int o = 0; o < 7; ++o) rows[o] = &store[static_cast<std::size_t>(o)].row;
      const FaceRow* yRows[7] = {nullptr, rows[1], rows[2], rows[3], rows[4], rows[5], nullptr};
      const FaceRow& row = *rows[3];
      const int i1 = 2, i2 = xFaces ? l.IMAX - 2 : l.IMAX - 1;
      const float* flow = xFaces ? core_detail::Row0(l.M, j, 1) : core_detail::Row0(l.N, j, 1);
      const float kappa = xFaces ? l.SPH1(j) : 0.5f * (l.SPH1(j) + l.SPH1(j + 1));
      float* g = got.data() - lo;
      const FaceRow &below = *rows[2], &above = *rows[4];
      // The stencil along the row and the one across it, for a positive
      // flow reaching back one face (or row), for a negative one forward.
      const core_detail::FirstOrderStencil along{xFaces ? row.qo : row.q1,
                                                 (xFaces ? row.qo : row.q1) - 1,
                                                 (xFaces ? row.qo : row.q1) + 1,
                                                 row.d - 1, row.d + 1, row.f - 1, row.f + 1};
      const core_detail::FirstOrderStencil across{xFaces ? row.q1 : row.qo,
                                                  xFaces ? below.q1 : below.qo,
                                                  xFaces ? above.q1 : above.qo,
                                                  below.d, above.d, below.f, above.f};
      if (scheme == 0) {
        core_detail::FirstOrderFaces(xFaces ? along : across, xFaces ? across : along, row, flow,
                                     cross, kappa, scale, eps, zero, i1, i2, g);
      } else if (xFaces) {
        core_detail::HigherOrderFaces(
            scheme, core_detail::AlongRow(row, &FaceRow::qo, &FaceRow::qo),
            core_detail::AcrossRows(rows, &FaceRow::q1, &FaceRow::q2), row, flow, cross, kappa,
            scale, eps, zero, i1, i2, g);
      } else {
        core_detail::HigherOrderFaces(
            scheme, core_detail::AcrossRows(yRows, &FaceRow::qo, &FaceRow::qo),
            core_detail::AlongRow(row, &FaceRow::q1, &FaceRow::q1), row, flow, cross, kappa,
            scale, eps, zero, i1, i2, g);
      }
      core_detail::WithScheme(scheme, [&](auto k) {
        for (int i = i1; i <= i2; ++i) {
          float& w = want[static_cast<std::size_t>(i - lo)];
          w = zero;
          if (row.f[i] == -99 || !(row.d[i] >= eps)) continue;
          w = xFaces ? core_detail::AdvXOwnRow<k()>(adv, row, i, j) +
                           core_detail::AdvXCrossRows<k()>(adv, rows, i, j, cross[i])
                     : core_detail::AdvYOwnRows<k()>(adv, yRows + 1, i, j) +
                           core_detail::AdvYCrossRow<k()>(adv, row, i, j, cross[i]);
        }
      });
      int differ = 0, higher = 0;
      for (int i = i1; i <= i2; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - lo);
        if (std::memcmp(&got[k], &want[k], sizeof(float)) != 0) ++differ;
        if (want[k] != zero) ++higher;
      }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(higher, (i2 - i1) / 2);
    }
  }
}

// A hump running up a beach in a closed basin: the volume is kept while
// cells wet and dry, and no level or flux becomes not-a-number.
TEST_F(NonlinearTest, RunUpConservesVolume) {
  RUN_PARAMS.INUND_LIMIT = -20.0f;
  RUN_PARAMS.EPS = 1e-5f;
  SyntheticCase c;
  LayerSetup s;
  s.imax = 60;
  s.jmax = 20;
  s.dx = 20.0f;
  s.dt = 0.5f;
  s.nonlinear = 1;
  s.advection = 2;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  c.Fill(1, l.H, [&](double x, double) { return static_cast<float>(10.0 - 12.0 * x / 1200.0); });
  c.Fill(1, l.Z, [&](double x, double y) {
    const float z = static_cast<float>(1.0 * std::exp(-((x - 300) * (x - 300) + (y - 200) * (y - 200)) / 6400.0));
    return z;
  });
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i)
      if (l.H(i, j) < RUN_PARAMS.EPS) l.Z(i, j) = -l.H(i, j);
  c.Finish();
  // Volume of water above the bed.
  const auto water = [&] {
    double v = 0.0;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) v += std::max(0.0f, l.Z(i, j) + l.H(i, j));
    return v;
  };
  const double v0 = water();
  c.Run(400);
  EXPECT_NEAR(water(), v0, 1e-4 * v0);
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) ASSERT_TRUE(std::isfinite(l.Z(i, j)));
}

// The faces beyond the grid list no water (depth 0) and carry no quotient
// whatever the depth limit: with a limit of 0 or below they passed its test
// and read fluxes beyond the rows (and their quotients 0/0 spread over the
// layer). On a layer that is wet everywhere the limit decides nothing else
// in the step: the levels are those of a small positive limit, bit for bit,
// with every advection scheme.
TEST_F(NonlinearTest, DepthLimitOfZeroOrBelowKeepsTheStepInsideItsArrays) {
  const auto levels = [](float eps, int scheme) {
    testing::ResetCoreParams();
    RUN_PARAMS.EPS = eps;
    SyntheticCase c;
    LayerSetup s;
    s.imax = 12;
    s.jmax = 9;
    s.dx = 20.0f;
    s.dt = 0.5f;
    s.nonlinear = 1;
    s.advection = scheme;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    l.H.fill(10.0f);
    c.Fill(1, l.Z, [](double x, double y) {
      return static_cast<float>(std::exp(-((x - 120) * (x - 120) + (y - 90) * (y - 90)) / 2000.0));
    });
    c.Finish();
    c.Run(6);
    return std::vector<float>(l.Z.begin(), l.Z.end());
  };
  for (int scheme : {0, 3}) {
    const std::vector<float> reference = levels(1e-6f, scheme);
    for (float eps : {0.0f, -1e-4f, -1.0f}) {
      SCOPED_TRACE(::testing::Message() << "scheme " << scheme << ", limit " << eps);
      const std::vector<float> z = levels(eps, scheme);
      ASSERT_TRUE(std::all_of(z.begin(), z.end(), [](float v) { return std::isfinite(v); }));
      EXPECT_EQ(z, reference);
    }
  }
}

// Honma's weir formula, complete and submerged overflow.
TEST_F(NonlinearTest, WeirFormula) {
  RUN_PARAMS.EPS = 0.01f;
  struct Case {
    float za, zb, crest, q;
  };
  for (const Case& k : {Case{0.5f, 0.2f, 1.0f, 0.0f}, Case{2.0f, 2.0f, 1.0f, 0.0f},
                        Case{2.0f, 0.0f, 1.0f, 1.55f}, Case{0.0f, 2.0f, 1.0f, -1.55f},
                        Case{2.0f, 1.9f, 1.0f, 4.029f * 0.9f * std::sqrt(0.1f)}}) {
    EXPECT_NEAR(WEIR_HONMA(k.za, k.zb, k.crest), k.q, 1e-4f) << k.za << " " << k.zb;
  }
}

// A wall across x takes the weir discharge; a wall given on the left edge
// closes the outer face and leaves the face between cells 1 and 2 to the
// equations.
TEST_F(NonlinearTest, SeawallOverflow) {
  RUN_PARAMS.EPS = 0.01f;
  SyntheticCase c;
  LayerSetup s;
  s.imax = 8;
  s.jmax = 5;
  s.nonlinear = 1;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(3.0f);
  c.Fill(1, l.Z, [&](double x, double) { return x < 450.0 ? 2.0f : 0.0f; });
  c.Finish();
  l.NSEAWALL = 3;
  l.SEAWALL.X(1) = 4;
  l.SEAWALL.Y(1) = 3;
  l.SEAWALL.DIR(1) = 1;
  l.SEAWALL.HEIGHT(1) = 1.0f;
  l.SEAWALL.X(2) = 0;
  l.SEAWALL.Y(2) = 3;
  l.SEAWALL.DIR(2) = 1;
  l.SEAWALL.HEIGHT(2) = 1.0f;
  l.SEAWALL.X(3) = 0;  // dropped entry
  l.SEAWALL.Y(3) = 0;
  l.SEAWALL.DIR(3) = 0;
  l.SEAWALL.HEIGHT(3) = -999.0f;
  l.Z(1, 3) = 2.0f;
  l.Z(2, 3) = 1.0f;
  l.M(0, 3, 2) = 5.0f;
  NLMOMENT(c.LAYERS, 1, l.MASK_MASS, l.MASK_SEA, l.MASK_DISP2);
  EXPECT_NEAR(l.M(4, 3, 2), 1.55f, 1e-5f);  // 2 - 1 above the crest, dry behind
  EXPECT_EQ(l.M(0, 3, 2), 0.0f);
  EXPECT_GT(l.M(1, 3, 2), 0.0f);  // driven by the step of the level
}

// Face numbering after an earlier build over another region (the active
// window grows, a nested run moves it): the map must equal that of a fresh
// build, with no face number of the earlier build left outside the new
// region, and the faces numbered 1..count in row order.
TEST_F(NonlinearTest, FaceMapOfARebuildEqualsAFreshBuild) {
  struct Region {
    int i1, i2, j1, j2;
  };
  struct Case {
    Region first, second;
  };
  const int imax = 12, jmax = 9;
  const auto listed = [](int i, int j) { return (i * 7 + j * 3) % 4 != 0; };
  const auto build = [&](FaceLists& fl, const Region& r) {
    core_detail::BuildFaces(fl, r.i1, r.i2, r.j1, r.j2, listed,
                            [&](int n, int i, int j) { fl.list(n, 1) = 100.0f * i + j; });
  };
  for (const Case& k : {Case{{0, 12, 1, 9}, {3, 7, 2, 5}},      // shrinks inside
                        Case{{0, 6, 1, 4}, {4, 12, 3, 9}},      // moves and overlaps
                        Case{{2, 5, 2, 5}, {0, 12, 0, 10}},     // grows over it
                        Case{{0, 12, 1, 9}, {5, 4, 1, 9}},      // empty region
                        // from the padding in (a corner of it: the list holds
                        // imax * jmax faces, fewer than the whole padded map)
                        Case{{-1, 6, -2, 5}, {0, 12, 1, 9}}}) {
    FaceLists again, fresh;
    again.Prepare(imax, jmax, true);
    fresh.Prepare(imax, jmax, true);
    build(again, k.first);
    build(again, k.second);
    build(fresh, k.second);
    SCOPED_TRACE(::testing::Message() << "first " << k.first.i1 << ".." << k.first.i2 << " x "
                                    << k.first.j1 << ".." << k.first.j2 << ", then "
                                    << k.second.i1 << ".." << k.second.i2 << " x "
                                    << k.second.j1 << ".." << k.second.j2);
    ASSERT_EQ(again.count, fresh.count);
    int expected = 0;
    for (int j = again.map.lbound(2); j <= again.map.ubound(2); ++j) {
      for (int i = again.map.lbound(1); i <= again.map.ubound(1); ++i) {
        const bool inside = i >= k.second.i1 && i <= k.second.i2 && j >= k.second.j1 &&
                            j <= k.second.j2;
        const int n = again.map(i, j);
        ASSERT_EQ(n, fresh.map(i, j)) << i << "," << j;
        if (!(inside && listed(i, j))) {
          ASSERT_EQ(n, 0) << i << "," << j;
          continue;
        }
        ASSERT_EQ(n, ++expected) << i << "," << j;
        EXPECT_EQ(again.list(n, 1), 100.0f * i + j);
      }
    }
    EXPECT_EQ(expected, again.count);
    EXPECT_EQ(again.list(0, 1), 0.0f);
    EXPECT_EQ(again.front(0), -99);
  }
}

// A row whose faces are all listed is numbered by a branch-free loop; its
// entries must equal, bit for bit, those of the face-by-face loop, with and
// without higher-order flags, at fronts on either side (each face has a wet
// cell), for shallow faces and with a first number other than 1.
TEST(FaceRowNumbering, FullRowEqualsFaceByFace) {
  const int i1 = -1, i2 = 37, width = i2 - i1 + 2;
  std::vector<std::int8_t> k(width, 1), w(width), a(width);
  std::vector<float> da(width), db(width), z(width), h(width);
  for (int c = 0; c < width; ++c) {
    w[c] = (c % 5 == 1 || c % 7 == 3) ? 0 : 1;
    if (c > 0 && w[c] == 0 && w[c - 1] == 0) w[c] = 1;  // no two dry cells side by side
    a[c] = static_cast<std::int8_t>(c % 3 != 0);
    h[c] = c % 4 == 0 ? 0.004f : 3.0f + 0.37f * static_cast<float>(c);
    z[c] = 0.1f * std::sin(0.7f * static_cast<float>(c));
    da[c] = w[c] ? h[c] + z[c] : 0.0f;
    db[c] = w[c] ? h[c] + 1.01f * z[c] : 0.0f;
  }
  const auto at = [&](const auto& v, int o) { return v.data() - i1 + o; };
  for (const bool flags : {false, true}) {
    const core_detail::FaceCells cells{at(k, 0),  at(k, 1),  at(w, 0),  at(w, 1),
                                       flags ? at(a, 0) : nullptr,
                                       flags ? at(a, 1) : nullptr,
                                       at(da, 0), at(db, 0), at(da, 1), at(db, 1),
                                       at(z, 0),  at(z, 1),  at(h, 0),  at(h, 1)};
    ASSERT_EQ(core_detail::CountFaceRow(cells, i1, i2), i2 - i1 + 1);
    const int first = 5, n = first + (i2 - i1 + 1);
    struct Out {
      std::vector<float> d1, d2;
      std::vector<std::int8_t> front, adv;
      std::vector<std::int32_t> map;
    };
    Out fast{std::vector<float>(n, -1.0f), std::vector<float>(n, -1.0f),
             std::vector<std::int8_t>(n, -5), std::vector<std::int8_t>(n, -5),
             std::vector<std::int32_t>(width, -7)};
    Out slow = fast;
    for (const bool full : {true, false}) {
      Out& o = full ? fast : slow;
      core_detail::NumberFaceRow(cells,
                                 {o.d1.data(), o.d2.data(), o.front.data(), o.adv.data()}, i1, i2,
                                 first, full, o.map.data() - i1, 0.01f, 0.0f);
    }
    SCOPED_TRACE(flags ? "with flags" : "without flags");
    EXPECT_EQ(fast.map, slow.map);
    EXPECT_EQ(std::memcmp(fast.d1.data(), slow.d1.data(), sizeof(float) * n), 0);
    EXPECT_EQ(std::memcmp(fast.d2.data(), slow.d2.data(), sizeof(float) * n), 0);
    EXPECT_EQ(fast.front, slow.front);
    EXPECT_EQ(fast.adv, slow.adv);
    // The row holds fronts on both sides, shallow faces and flagged faces.
    EXPECT_NE(std::count(slow.front.begin(), slow.front.end(), 1), 0);
    EXPECT_NE(std::count(slow.front.begin(), slow.front.end(), 2), 0);
    EXPECT_NE(std::count(slow.d2.begin() + first, slow.d2.end(), 0.0f), 0);
    if (flags) {
      EXPECT_NE(std::count(slow.adv.begin(), slow.adv.end(), 1), 0);
    }
  }
}

// Random face rows for the vector higher-order loops: depths around eps
// (zero, shallow, eps itself, just above it, deep), flags mostly set, front
// states 0, -99, 1 and 2, quotients of both signs over six decades.
class RandomFaceRows {
 public:
  static constexpr int kLo = -3, kHi = 43;
  explicit RandomFaceRows(std::uint32_t seed) : m_rng(seed) {}

  float Uniform() { return static_cast<float>(m_rng() >> 8) * 0x1p-24f; }
  float Signed(float scale) {
    const float v = scale * std::pow(10.0f, 6.0f * Uniform() - 3.0f);
    return Uniform() < 0.5f ? -v : v;
  }
  float Flow() { return Uniform() < 0.05f ? 0.0f : Signed(1.0f); }

  struct Row {
    std::vector<float> d, dn, qo, q1, q2;
    std::vector<std::int8_t> a;
    std::vector<std::int32_t> f;
    FaceRow row;
  };
  void Fill(Row& r, float eps) {
    const std::size_t n = kHi - kLo + 1;
    for (auto* v : {&r.d, &r.dn, &r.qo, &r.q1, &r.q2}) v->resize(n);
    r.a.resize(n);
    r.f.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
      const float u = Uniform();
      r.d[c] = u < 0.08f   ? 0.0f
               : u < 0.12f ? 0.5f * eps
               : u < 0.16f ? eps
               : u < 0.20f ? std::nextafter(eps, 1.0f)
                           : eps + 50.0f * Uniform();
      r.dn[c] = r.d[c];
      r.qo[c] = Signed(1.0f);
      r.q1[c] = Signed(1.0f);
      r.q2[c] = Signed(1.0f);
      r.a[c] = static_cast<std::int8_t>(Uniform() < 0.88f);
      const float v = Uniform();
      r.f[c] = v < 0.88f ? 0 : v < 0.92f ? -99 : v < 0.96f ? 1 : 2;
    }
    r.row = FaceRow{r.d.data() - kLo,  r.dn.data() - kLo, r.qo.data() - kLo, r.q1.data() - kLo,
                    r.q2.data() - kLo, r.a.data() - kLo,  r.f.data() - kLo};
  }

 private:
  std::mt19937 m_rng;
};

// The vector loops of the centred, second- and third-order forms against
// the face-by-face stencils, bit for bit, for x and y faces of random rows
// with flows of both signs; the rows take every form of each term (own and
// cross, upstream on either side) and the first-order one where a stencil
// falls short.
TEST(HigherOrderRows, EqualFaceByFaceStencils) {
  testing::ResetCoreParams();
  RUN_PARAMS.EPS = 0.01f;
  RUN_PARAMS.SCALE = 0.37f;
  RUN_PARAMS.ZERO = 0.0f;
  const float eps = RUN_PARAMS.EPS, scale = RUN_PARAMS.SCALE, zero = RUN_PARAMS.ZERO;
  LAYER l;
  l.IMAX = 40;
  l.JMAX = 12;
  const int j = 5;
  l.SPH1.allocate(0, l.JMAX);
  for (int k = 0; k <= l.JMAX; ++k) l.SPH1(k) = 0.0173f * static_cast<float>(k + 3);
  Levels M, N, D;
  for (Levels* g : {&M, &N, &D}) g->allocate(-1, l.IMAX + 2, -1, l.JMAX + 2, 1, 2);
  D.fill(1.0f);
  FaceLists none;
  struct Case {
    int scheme;
    bool xFaces;
  };
  for (const Case k : {Case{1, true}, Case{2, true}, Case{3, true}, Case{1, false},
                       Case{2, false}, Case{3, false}}) {
    SCOPED_TRACE(k.scheme);
    SCOPED_TRACE(k.xFaces ? "x faces" : "y faces");
    RandomFaceRows random(1234u + static_cast<std::uint32_t>(k.scheme));
    const core_detail::AdvSource adv{l, M, N, D, none, none, k.scheme};
    const int lo = 2, hi = k.xFaces ? l.IMAX - 2 : l.IMAX - 1;
    int mismatches = 0, checked = 0;
    // Faces whose own / cross term takes the scheme's form, by flow sign.
    int ownHigher[2] = {}, crossHigher[2] = {}, firstOnly = 0;
    std::vector<float> crossFlow(RandomFaceRows::kHi - RandomFaceRows::kLo + 1);
    std::vector<float> gadv(crossFlow.size());
    for (int round = 0; round < 200; ++round) {
      std::vector<RandomFaceRows::Row> store(7);
      const FaceRow* rows[7];
      for (int o = 0; o < 7; ++o) {
        random.Fill(store[static_cast<std::size_t>(o)], eps);
        rows[o] = &store[static_cast<std::size_t>(o)].row;
      }
      Levels& flux = k.xFaces ? M : N;
      for (int i = RandomFaceRows::kLo; i <= RandomFaceRows::kHi; ++i) {
        if (i >= -1 && i <= l.IMAX + 2) flux(i, j, 1) = random.Flow();
        crossFlow[static_cast<std::size_t>(i - RandomFaceRows::kLo)] = random.Flow();
      }
      const float* cf = crossFlow.data() - RandomFaceRows::kLo;
      float* out = gadv.data() - RandomFaceRows::kLo;
      std::fill(gadv.begin(), gadv.end(), -1.0f);
      const FaceRow& row = k.xFaces ? *rows[3] : *rows[2];
      const FaceRow* across[7] = {nullptr, rows[0], rows[1], rows[2], rows[3], rows[4], nullptr};
      if (k.xFaces) {
        core_detail::HigherOrderFaces(
            k.scheme, core_detail::AlongRow(row, &FaceRow::qo, &FaceRow::qo),
            core_detail::AcrossRows(rows, &FaceRow::q1, &FaceRow::q2), row, core_detail::Row0(M, j, 1), cf,
            l.SPH1(j), scale, eps, zero, lo, hi, out);
      } else {
        core_detail::HigherOrderFaces(
            k.scheme, core_detail::AcrossRows(across, &FaceRow::qo, &FaceRow::qo),
            core_detail::AlongRow(row, &FaceRow::q1, &FaceRow::q1), row, core_detail::Row0(N, j, 1), cf,
            0.5f * (l.SPH1(j) + l.SPH1(j + 1)), scale, eps, zero, lo, hi, out);
      }
      core_detail::WithScheme(k.scheme, [&](auto s) {
        for (int i = lo; i <= hi; ++i) {
          float ownTerm, crossTerm, ownFirst, crossFirst;
          if (k.xFaces) {
            ownTerm = core_detail::AdvXOwnRow<s()>(adv, row, i, j);
            crossTerm = core_detail::AdvXCrossRows<s()>(adv, rows, i, j, cf[i]);
            ownFirst = core_detail::AdvXOwnRow<0>(adv, row, i, j);
            crossFirst = core_detail::AdvXCrossRows<0>(adv, rows, i, j, cf[i]);
          } else {
            ownTerm = core_detail::AdvYOwnRows<s()>(adv, rows, i, j);
            crossTerm = core_detail::AdvYCrossRow<s()>(adv, row, i, j, cf[i]);
            ownFirst = core_detail::AdvYOwnRows<0>(adv, rows, i, j);
            crossFirst = core_detail::AdvYCrossRow<0>(adv, row, i, j, cf[i]);
          }
          const bool take = row.f[i] != -99 && row.d[i] >= eps;
          const float expected = take ? ownTerm + crossTerm : zero;
          ++checked;
          if (std::bit_cast<std::uint32_t>(expected) != std::bit_cast<std::uint32_t>(out[i])) {
            if (++mismatches <= 5) ADD_FAILURE() << "face " << i << ": " << out[i] << " for " << expected;
          }
          const bool ownHi = std::bit_cast<std::uint32_t>(ownTerm) !=
                             std::bit_cast<std::uint32_t>(ownFirst);
          const bool crossHi = std::bit_cast<std::uint32_t>(crossTerm) !=
                               std::bit_cast<std::uint32_t>(crossFirst);
          ownHigher[flux(i, j, 1) > 0.0f] += ownHi;
          crossHigher[cf[i] > 0.0f] += crossHi;
          firstOnly += !ownHi && !crossHi;
        }
      });
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
    for (int sign = 0; sign < 2; ++sign) {
      EXPECT_GT(ownHigher[sign], checked / 20) << sign;
      EXPECT_GT(crossHigher[sign], checked / 20) << sign;
    }
    EXPECT_GT(firstOnly, checked / 20);
  }
}

// The row quotients are formed for every face and the shallow ones dropped
// by a mask: a dropped quotient of a dry face (0/0, x/0) must come out as
// +0 exactly, a kept one unchanged, whatever its sign.
TEST(FaceQuotientMask, DropsToPositiveZeroAndKeepsValuesBitForBit) {
  const float zero = 0.0f;
  const float inf = 1.0f / zero;
  const float nan = zero / zero;
  for (const float v : {1.5f, -2.25f, -0.0f, 1e-40f, inf, -inf, nan}) {
    const float dropped = core_detail::KeepIf(false, v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(dropped), 0u) << v;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(core_detail::KeepIf(true, v)),
              std::bit_cast<std::uint32_t>(v))
        << v;
  }
}

// The friction power h^(7/3): over the depths a face can have (the floor
// of 1 m up to the deepest trench, and a few decades below for layers with
// another floor) it is the double-precision power rounded to a 4-byte real,
// within one unit in the last place at the rare halfway cases, and never
// the farther of the two neighbours of the exact value.
TEST(FrictionPower, IsTheRoundedSevenThirdsPower) {
  int differ = 0, checked = 0;
  for (float h = 1e-3f; h < 2e4f; h *= 1.0007f) {
    const double exact = std::pow(static_cast<double>(h), 7.0 / 3.0);
    const float rounded = static_cast<float>(exact);
    const float p = core_detail::SevenThirdsPower(h);
    ++checked;
    if (p == rounded) continue;
    ++differ;
    EXPECT_LE(std::fabs(p - exact), std::fabs(std::nextafter(rounded, p) - rounded)) << h;
    EXPECT_LE(std::fabs(static_cast<double>(p) - exact),
              0.5000001 * std::fabs(static_cast<double>(std::nextafter(rounded, p)) - rounded))
        << h;
  }
  EXPECT_LE(differ, checked / 10000) << "of " << checked;
  // Exact powers of the cube of 2: 8^(7/3) = 2^7.
  EXPECT_EQ(core_detail::SevenThirdsPower(8.0f), 128.0f);
  EXPECT_EQ(core_detail::SevenThirdsPower(1.0f), 1.0f);
}

}  // namespace
}  // namespace tidemill
