// Nesting: a two-layer run against one fine layer over the same region,
// the feedback and boundary rules, and results that do not depend on the
// number of threads.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/subroutine/core_test_support.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

class NestingTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetCoreParams(); }
};

float Hump(double x, double y) {
  const double dx = x - 4500.0, dy = y - 4400.0;
  return static_cast<float>(std::exp(-(dx * dx + dy * dy) / (500.0 * 500.0)));
}

// A hump inside a child of three-times finer cells (three sub-steps per
// parent step, two-way) against a single layer of the child's resolution
// over the whole parent domain: the child follows the fine solution while
// the wave crosses its boundary and leaves.
TEST_F(NestingTest, TwoLayersFollowOneFineLayer) {
  const float depth = 50.0f;
  SyntheticCase nested;
  LayerSetup parent;
  parent.imax = 30;
  parent.jmax = 30;
  parent.dx = 300.0f;
  parent.dt = 3.0f;
  LayerSetup child;
  child.imax = 30;
  child.jmax = 30;
  child.dx = 100.0f;
  child.dt = 1.0f;
  child.npartS = 3;
  child.npartT = 3;
  child.llx = 11;
  child.lly = 11;
  nested.Create({parent, child});
  LAYER& p = nested.LAYERS(1);
  LAYER& c = nested.LAYERS(2);
  p.H.fill(depth);
  c.H.fill(depth);
  nested.Fill(1, p.Z, Hump);
  nested.Fill(2, c.Z, [](double x, double y) { return Hump(x + 3000.0, y + 3000.0); });
  nested.Finish();
  ASSERT_EQ(nested.NACTIVE, 2);

  SyntheticCase fine;
  LayerSetup f;
  f.imax = 90;
  f.jmax = 90;
  f.dx = 100.0f;
  f.dt = 1.0f;
  fine.Create({f});
  LAYER& g = fine.LAYERS(1);
  g.H.fill(depth);
  fine.Fill(1, g.Z, Hump);
  fine.Finish();

  for (int stage = 1; stage <= 2; ++stage) {
    // 45 s: the crest is still inside the child; 120 s: it has left.
    nested.Run(stage == 1 ? 15 : 25);
    testing::ResetCoreParams();
    RUN_PARAMS.TIME = 0.0f;
    fine.Run(stage == 1 ? 45 : 75);
    double err = 0.0, ref = 0.0;
    for (int j = 4; j <= c.JMAX - 3; ++j)
      for (int i = 4; i <= c.IMAX - 3; ++i) {
        const double d = c.Z(i, j) - g.Z(i + 30, j + 30);
        err += d * d;
        ref += static_cast<double>(g.Z(i + 30, j + 30)) * g.Z(i + 30, j + 30);
      }
    SCOPED_TRACE(stage);
    const int cells = (c.IMAX - 6) * (c.JMAX - 6);
    // Measured against the amplitude of the hump (1 m): the child's
    // boundary lets the wave out with a small reflection.
    EXPECT_LT(std::sqrt(err / cells), stage == 1 ? 0.003 : 0.015);
    EXPECT_GT(std::sqrt(ref / cells), 0.02);
  }
}

// Two-way feedback: the mean of the wet child cells when more than half
// are wet and the parent cell takes part in the continuity equation;
// otherwise the parent cell is set dry. One-way nesting changes nothing.
TEST_F(NestingTest, FeedbackRules) {
  SyntheticCase c;
  LayerSetup parent;
  parent.imax = 6;
  parent.jmax = 6;
  LayerSetup child;
  child.imax = 4;
  child.jmax = 4;
  child.npartS = 2;
  child.llx = 3;
  child.lly = 3;
  c.Create({parent, child});
  LAYER& p = c.LAYERS(1);
  LAYER& k = c.LAYERS(2);
  p.H.fill(5.0f);
  k.H.fill(5.0f);
  c.Finish();
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) k.Z(i, j) = static_cast<float>(i + 10 * j);
  k.MASK_SEA(3, 1) = 0;  // block (2, 1): 3 of 4 wet
  k.MASK_SEA(1, 3) = 0;  // block (1, 2): 2 of 4 wet -> dry
  k.MASK_SEA(2, 3) = 0;
  p.MASK_MASS(4, 4) = 0;  // block (2, 2) over a cell outside the continuity
  NEST_FEEDBACK(c.LAYERS, 1, p.Z, k.Z, p.MASK_SEA, k.MASK_SEA);
  EXPECT_FLOAT_EQ(p.Z(3, 3), (11 + 12 + 21 + 22) / 4.0f);
  EXPECT_FLOAT_EQ(p.Z(4, 3), (14 + 23 + 24) / 3.0f);
  EXPECT_EQ(p.Z(3, 4), -5.0f);
  EXPECT_EQ(p.MASK_SEA(3, 4), 0);
  EXPECT_EQ(p.Z(4, 4), -5.0f);
  k.NEST_MODE = 0;
  p.Z(3, 3) = 0.25f;
  NEST_FEEDBACK(c.LAYERS, 1, p.Z, k.Z, p.MASK_SEA, k.MASK_SEA);
  EXPECT_EQ(p.Z(3, 3), 0.25f);
}

// Boundary fluxes of a child from its parent: with one child cell per
// parent cell every face copies its parent face (in time between the two
// levels); a child whose first column lies in parent column 1 gets a
// closed left side.
TEST_F(NestingTest, BoundaryFluxesFromTheParent) {
  SyntheticCase c;
  LayerSetup parent;
  parent.imax = 8;
  parent.jmax = 8;
  LayerSetup child;
  child.imax = 4;
  child.jmax = 4;
  child.npartS = 1;
  child.npartT = 3;
  child.llx = 3;
  child.lly = 3;
  c.Create({parent, child});
  LAYER& p = c.LAYERS(1);
  LAYER& k = c.LAYERS(2);
  p.H.fill(5.0f);
  k.H.fill(5.0f);
  c.Finish();
  for (int j = 1; j <= 8; ++j)
    for (int i = 0; i <= 8; ++i) {
      p.M(i, j, 1) = static_cast<float>(i + 10 * j);
      p.M(i, j, 2) = static_cast<float>(i + 10 * j) + 3.0f;
    }
  NEST_BOUNDARY(c.LAYERS, 2, k.MASK_SEA, 0, 1111);
  for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(k.M(0, j, 2), p.M(2, j + 2, 2)) << j;
  NEST_BOUNDARY(c.LAYERS, 2, k.MASK_SEA, -1, 1111);  // a third of a step earlier
  EXPECT_FLOAT_EQ(k.M(k.IMAX, 2, 2), p.M(6, 4, 2) - 1.0f);
  p.JOINT(1) = 1;
  NEST_BOUNDARY(c.LAYERS, 2, k.MASK_SEA, 0, 1);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(k.M(0, j, 2), 0.0f);
}

// A nonlinear, dispersive, two-layer run with wetting and drying gives the
// same bits on one thread and on four.
TEST_F(NestingTest, ResultsDoNotDependOnThreads) {
  const auto run = [&](int threads, Grid& z1, Grid& z2, Levels& m2) {
    {
      const testing::ScopedThreads guard(threads, 0);  // thread even the small loops
      testing::ResetCoreParams();
      RUN_PARAMS.EPS = 0.001f;
      RUN_PARAMS.INUND_LIMIT = -10.0f;
      RUN_PARAMS.GX2 = 1.0f;
      SyntheticCase c;
      LayerSetup parent;
      parent.imax = 24;
      parent.jmax = 20;
      parent.dx = 60.0f;
      parent.dt = 0.9f;
      parent.nonlinear = 1;
      parent.dispersive = 1;
      parent.advection = 3;
      parent.manning = 0.02f;
      LayerSetup child = parent;
      child.imax = 24;
      child.jmax = 18;
      child.dx = 20.0f;
      child.dt = 0.3f;
      child.npartS = 3;
      child.npartT = 3;
      child.llx = 9;
      child.lly = 6;
      c.Create({parent, child});
      for (int L = 1; L <= 2; ++L) {
        LAYER& l = c.LAYERS(L);
        const double off = L == 1 ? 0.0 : 8 * 60.0;
        c.Fill(L, l.H, [&](double x, double) { return static_cast<float>(8.0 - 10.0 * (x + off) / 1440.0); });
        c.Fill(L, l.Z, [&](double x, double y) {
          const double dx = x + off - 500.0, dy = y + (L == 1 ? 0.0 : 5 * 60.0) - 600.0;
          return static_cast<float>(0.8 * std::exp(-(dx * dx + dy * dy) / 20000.0));
        });
        for (int j = 1; j <= l.JMAX; ++j)
          for (int i = 1; i <= l.IMAX; ++i)
            if (l.H(i, j) < RUN_PARAMS.EPS) l.Z(i, j) = -l.H(i, j);
      }
      c.Finish();
      c.Run(30);
      z1 = c.LAYERS(1).Z;
      z2 = c.LAYERS(2).Z;
      m2 = c.LAYERS(2).M;
    }
  };
  Grid a1, a2, b1, b2;
  Levels am, bm;
  run(1, a1, a2, am);
  run(4, b1, b2, bm);
  ASSERT_EQ(a1.size(), b1.size());
  EXPECT_TRUE(std::equal(a1.begin(), a1.end(), b1.begin()));
  EXPECT_TRUE(std::equal(a2.begin(), a2.end(), b2.begin()));
  EXPECT_TRUE(std::equal(am.begin(), am.end(), bm.begin()));
  // The run has moved water onto the shore of the child.
  float maxZ = 0.0f;
  for (float v : a2) maxZ = std::max(maxZ, v);
  EXPECT_GT(maxZ, 0.05f);
}

}  // namespace
}  // namespace tidemill
