// Submarine landslide and debris layers: continuity limits, the slide on a
// slope and its push of the water, the debris-water exchange, the forcing
// laws, and results independent of the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/subroutine/core_test_support.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

class LandslideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetCoreParams();
    RunParams& p = RUN_PARAMS;
    p.EPS = 0.001f;
    p.INUND_LIMIT = -50.0f;
    p.LS_ON = 1;
    p.LS_LAYER = 1;
    p.RHO_SEA = 1.03f;
    p.LS_DENS = 2.7f;
    p.LS_RELDENS = 1.03f / 2.7f;
    p.LS_K[0] = p.LS_K[1] = p.LS_K[2] = 1.0f;
    p.LS_PHI_PEAK = 0.05f;
    p.LS_PHI_MOV = 0.05f;
    p.LS_COH = 0.0f;
    p.LS_SSR = 0.0f;
    p.LS_BSS = 0.0f;
    p.SR_DSTART = 0.01f;
    p.SR_DEND = 1.0f;
    p.SR_HCR = 100.0f;
    p.N_LS = 0.03f;
    p.CINT_LS = 0.001f;
    p.DW_EXCH_LS = 0.01f;
    p.DD_EXCH_LS = 0.01f;
  }

  // A slide of thickness up to 6 m on a slope falling to the east, under
  // water, in a nonlinear layer.
  void BuildSlide(SyntheticCase& c, int imax = 40, int jmax = 16) {
    LayerSetup s;
    s.imax = imax;
    s.jmax = jmax;
    s.dx = 20.0f;
    s.dt = 0.2f;
    s.nonlinear = 1;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    c.Fill(1, l.H, [](double x, double) { return static_cast<float>(20.0 + 0.3 * x); });
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) {
        const double x = (i - 0.5) * 20.0, y = (j - 0.5) * 20.0;
        const double r2 = ((x - 200.0) * (x - 200.0) + (y - 160.0) * (y - 160.0)) / (80.0 * 80.0);
        const float t = r2 < 1.0 ? static_cast<float>(6.0 * (1.0 - r2)) : 0.0f;
        l.HBS(i, j) = l.H(i, j);
        l.H(i, j) -= t;  // the slide mass raises the bottom
      }
    c.Finish();
  }

  // Half a metre of debris on 4 m of still water, over 10 x 6 cells of
  // 10 m, with the debris model on in place of the slide.
  static LAYER& BuildDebris(SyntheticCase& c, float dt) {
    RunParams& p = RUN_PARAMS;
    p.LS_ON = 0;
    p.DS_ON = 1;
    p.DS_LAYER = 1;
    p.RHO_DS = 1.5f;
    p.RHO_RATIO = 1.5f / 1.03f;
    p.CINT = 0.01f;
    p.DW_EXCH = 0.01f;
    p.DD_EXCH = 0.01f;
    LayerSetup s;
    s.imax = 10;
    s.jmax = 6;
    s.dx = 10.0f;
    s.dt = dt;
    s.nonlinear = 1;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    l.H.fill(4.0f);
    c.Finish();
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) {
        l.ZDS(i, j) = 0.5f;
        l.DDS(i, j, 2) = 0.5f;
      }
    return l;
  }

  static double SlideVolume(const LAYER& l) {
    double v = 0.0;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) v += l.HBS(i, j) - l.H(i, j);
    return v;
  }
};

// The slide moves down the slope, keeps its mass away from the walls and
// never rises above its sliding surface; the water above it moves.
TEST_F(LandslideTest, SlideRunsDownTheSlope) {
  SyntheticCase c;
  BuildSlide(c);
  LAYER& l = c.LAYERS(1);
  const double v0 = SlideVolume(l);
  double x0 = 0.0;
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) x0 += i * (l.HBS(i, j) - l.H(i, j));
  c.Run(150);
  double x1 = 0.0;
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) {
      ASSERT_LE(l.H(i, j), l.HBS(i, j));
      ASSERT_TRUE(std::isfinite(l.Z(i, j)));
      x1 += i * (l.HBS(i, j) - l.H(i, j));
    }
  EXPECT_NEAR(SlideVolume(l), v0, 1e-3 * v0);
  EXPECT_GT(x1 / v0, x0 / v0 + 0.5);  // the centre of mass moved east
  float maxZ = 0.0f;
  for (float z : l.Z) maxZ = std::max(maxZ, std::fabs(z));
  EXPECT_GT(maxZ, 0.01f);
}

// The outflow limiter keeps every cell from losing more than it holds:
// after MASS_LS the bottom never sinks below the sliding surface, and after
// MASS_DS the debris surface never drops below the water.
TEST_F(LandslideTest, ContinuityNeverOverdrains) {
  SyntheticCase c;
  BuildSlide(c, 12, 10);
  LAYER& l = c.LAYERS(1);
  // Strong outflow from one thin cell in every direction.
  l.H(6, 5) = l.HBS(6, 5) - 0.1f;
  l.MLS(6, 5, 1) = 500.0f;
  l.MLS(5, 5, 1) = -500.0f;
  l.NLS(6, 5, 1) = 500.0f;
  l.NLS(6, 4, 1) = -300.0f;
  MASS_LS(c.LAYERS, 1, l.H, l.HBS, l.LSMASK1, 1);
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) EXPECT_LE(l.H(i, j), l.HBS(i, j));
  EXPECT_FLOAT_EQ(l.H(6, 5), l.HBS(6, 5));  // emptied, not below

  Grid zds = l.Z;
  zds(6, 5) += 0.05f;
  Levels& F = l.M;  // reuse arrays of the right shape for the debris fluxes
  F.fill(0.0f);
  l.MDS = l.M;
  l.NDS = l.N;
  l.NDS.fill(0.0f);
  l.MDS(6, 5, 1) = 300.0f;
  l.MDS(5, 5, 1) = -300.0f;
  l.DSMASK1.allocate(1, l.IMAX, 1, l.JMAX);  // the slide layer is no debris layer
  l.DSMASK1.fill(1);
  MASS_DS(c.LAYERS, 1, zds, l.Z, l.DSMASK1, 1);
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) EXPECT_GE(zds(i, j), l.Z(i, j));
}

// A wet cell whose bottom rises above its surface pushes its water
// downstream and keeps no water fluxes.
TEST_F(LandslideTest, RisingBottomPushesWater) {
  SyntheticCase c;
  BuildSlide(c, 8, 6);
  LAYER& l = c.LAYERS(1);
  l.H(4, 3) = 1.0f;
  l.HBS(4, 3) = 10.0f;
  l.Z(4, 3) = -0.5f;
  l.MASK_SEA(4, 3) = 1;
  l.D(4, 3, 1) = 0.5f;
  const float zRight = l.Z(5, 3);
  l.H(3, 3) = l.HBS(3, 3) - 5.0f;  // slide mass to the west that feeds the cell
  l.MLS(3, 3, 1) = 200.0f;  // slide arriving from the west, leaving east
  l.MLS(4, 3, 1) = 100.0f;
  l.M(4, 3, 1) = 3.0f;
  MASS_LS(c.LAYERS, 1, l.H, l.HBS, l.LSMASK1, 1);
  EXPECT_FLOAT_EQ(l.H(4, 3), 0.0f);  // 1 m of water depth less 1 m of deposit
  EXPECT_FLOAT_EQ(l.Z(4, 3), -l.H(4, 3));
  EXPECT_EQ(l.M(4, 3, 1), 0.0f);
  // All of it went east, on top of the 1 m by which the deposit there
  // lifted the neighbour's surface.
  EXPECT_FLOAT_EQ(l.Z(5, 3), zRight + 0.5f + 1.0f);
}

// The debris-water exchange drags the faster layer: debris running over
// still water loses momentum and the water gains it, whichever side of the
// face holds more debris or water.
TEST_F(LandslideTest, DebrisExchangeDragsTheFasterLayer) {
  SyntheticCase c;
  LAYER& l = BuildDebris(c, 0.1f);
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) l.MDS(i, j, 1) = 1.0f;  // 2 m/s, water at rest
  NLMOMENT(c.LAYERS, 1, l.MASK_MASS, l.MASK_SEA, l.MASK_DISP2);
  // Velocity difference 2 m/s: exchange cint dt |du| du = 0.01 * 0.1 * 4.
  EXPECT_NEAR(l.DSA(5, 3), 0.004f, 2e-4f);
  EXPECT_GT(l.M(5, 3, 2), 0.0f);
  EXPECT_LT(l.MDS(5, 3, 2), 1.0f);
}

// A slide or debris thickness or a debris flux that is not a finite number
// marks the layer with that state (the time loop then ends the run); large
// values that are numbers do not.
TEST_F(LandslideTest, StatesThatAreNotNumbersMarkTheLayer) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    SyntheticCase c;
    BuildSlide(c, 12, 10);
    LAYER& l = c.LAYERS(1);
    l.MLS(6, 5, 1) = 1e30f;
    MASS_LS(c.LAYERS, 1, l.H, l.HBS, l.LSMASK1, 1);
    EXPECT_EQ(l.NONFINITE, 0);
    l.MLS(6, 5, 1) = nan;
    MASS_LS(c.LAYERS, 1, l.H, l.HBS, l.LSMASK1, 1);
    EXPECT_EQ(l.NONFINITE, kNonfiniteSlideThickness);
  }
  RUN_PARAMS.N_DS = 0.03f;
  // An eddy viscosity whose product with the time step overflows: with
  // debris of one velocity its term is infinity times 0.
  for (const float viscosity : {0.2f, 3.4e38f}) {
    SCOPED_TRACE(viscosity);
    RUN_PARAMS.VISC_DSX = RUN_PARAMS.VISC_DSY = viscosity;
    SyntheticCase c;
    LAYER& l = BuildDebris(c, 2.0f);
    l.MDS.fill(0.1f);
    l.NDS.fill(0.1f);
    NLMOMENT(c.LAYERS, 1, l.MASK_MASS, l.MASK_SEA, l.MASK_DISP2);
    if (viscosity < 1.0f) {
      EXPECT_EQ(l.NONFINITE, 0);
    } else {
      EXPECT_EQ(l.NONFINITE, kNonfiniteDebrisXFlux | kNonfiniteDebrisYFlux);
    }
    // The new fluxes drive the debris surface.
    l.NONFINITE = 0;
    MASS_DS(c.LAYERS, 1, l.ZDS, l.Z, l.DSMASK1, 2);
    EXPECT_EQ(l.NONFINITE, viscosity < 1.0f ? 0 : kNonfiniteDebrisThickness);
  }
}

// Forcing laws: a pore-pressure ramp and a seismic sine that stops after
// its duration.
TEST_F(LandslideTest, ForcingLaws) {
  RunParams& p = RUN_PARAMS;
  LayerArray L;
  L(1).DT = 0.5f;
  p.RU_KIND = 1;
  p.RU_CONST = 0.4f;
  p.RU_RISE = 10.0f;
  p.SEIS_KIND = 2;
  p.SEIS_KX = 0.2f;
  p.SEIS_TX = 2.0f;
  p.SEIS_TV = 0.0f;
  p.SEIS_KV = 0.3f;
  p.SEIS_DUR = 5.0f;
  p.SEIS_RISE = 0.0f;
  LS_FORCING(L, 1);
  EXPECT_NEAR(p.RU_NOW, 0.05f * 0.4f, 1e-6f);
  EXPECT_NEAR(p.KX_NOW, 0.2f * std::sin(0.5f * M_PI), 1e-5f);
  EXPECT_EQ(p.KV_NOW, 0.0f);  // no period: no vertical load
  LS_FORCING(L, 20);
  EXPECT_FLOAT_EQ(p.RU_NOW, 0.4f);
  LS_FORCING(L, 11);  // t = 5.5 s > duration
  EXPECT_EQ(p.KX_NOW, 0.0f);
  p.LS_ON = 0;
  p.RU_NOW = 0.7f;
  LS_FORCING(L, 3);
  EXPECT_EQ(p.RU_NOW, 0.7f);
}

// The limiter and the push of water touch the rows above and below; the
// results are the same on one thread and on four.
TEST_F(LandslideTest, ResultsDoNotDependOnThreads) {
  const auto run = [&](int threads, Grid& h, Grid& z) {
    {
      const testing::ScopedThreads guard(threads, 0);
      SetUp();
      SyntheticCase c;
      BuildSlide(c);
      c.Run(80);
      h = c.LAYERS(1).H;
      z = c.LAYERS(1).Z;
    }
  };
  Grid h1, z1, h4, z4;
  run(1, h1, z1);
  run(4, h4, z4);
  EXPECT_TRUE(std::equal(h1.begin(), h1.end(), h4.begin()));
  EXPECT_TRUE(std::equal(z1.begin(), z1.end(), z4.begin()));
}

}  // namespace
}  // namespace tidemill
