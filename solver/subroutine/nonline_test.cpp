// Nonlinear long-wave equations: dam break, lake at rest with wet and dry
// cells, conservation, seawall overflow.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// The flux loops gather the faces of a thread's rows once and walk them
// upwards; the fluxes of a flooding hump over a bowl with dry rims must be
// the same bits on one thread and on several (blocks of rows starting
// anywhere, so a thread's first rows are gathered cold), for every scheme.
TEST_F(NonlinearTest, FluxesDoNotDependOnTheThreadCount) {
  const long keep = core_detail::ParallelMinCells();
  for (int scheme = 0; scheme <= 3; ++scheme) {
    SCOPED_TRACE(scheme);
    std::vector<std::vector<float>> results;
    for (const int threads : {1, 3, 4}) {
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
      s.eddy = scheme == 3 ? 0.5f : 0.0f;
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
      c.Finish();
      core_detail::ParallelMinCells() = threads > 1 ? 1 : keep;
      omp_set_num_threads(threads);
      c.Run(60);
      omp_set_num_threads(1);
      core_detail::ParallelMinCells() = keep;
      std::vector<float> r(l.M.begin(), l.M.end());
      r.insert(r.end(), l.N.begin(), l.N.end());
      r.insert(r.end(), l.Z.begin(), l.Z.end());
      results.push_back(std::move(r));
    }
    float peak = 0.0f;
    for (float v : results[0]) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);  // the hump moves and floods
    for (std::size_t k = 1; k < results.size(); ++k)
      EXPECT_EQ(0, std::memcmp(results[0].data(), results[k].data(),
                               results[0].size() * sizeof(float)))
          << "threads run " << k;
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

}  // namespace
}  // namespace tidemill
