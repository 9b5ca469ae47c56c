// The physics of a run against cases whose answer is known in advance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/test_support.h"
#include "platform/message_box.h"

using engine_test::Case;
using engine_test::Soil;

namespace {

constexpr double kG = 9.8;

// A slab of thickness h on a plane sliding surface that falls by `slope`
// per metre towards +x (or towards +y, the grid turned by 90 degrees).
struct SlabCase : Case {
  SlabCase(int along, int across, double slope, double friction, double h, bool towardsY)
      : Case(towardsY ? across : along, towardsY ? along : across) {
    SetSurfaces([=](int i, int r) { return 100.0 - slope * (towardsY ? r : i) + h; },
                [=](int i, int r) { return 100.0 - slope * (towardsY ? r : i); });
    Soil soil;
    soil.tpa = soil.tpm = friction;
    SetSoil(soil);
  }
};

// Uniform slab: the pressure and advection terms vanish, gravity drives
// G = g*s*h/(1 + s^2) along the slope and Coulomb friction resists with
// g*mu*h/(1 + s^2) (the normal force on the inclined surface); so
// dM/dt = h*g*(s - mu)/(1 + s^2).
double SlabAcceleration(double slope, double friction) {
  return kG * (slope - friction) / (1 + slope * slope);
}

TEST(SlidingBlock, UniformSlabAcceleratesAtTheFrictionLimitedRate) {
  const double slope = 0.5, mu = 0.2, h = 2.0;
  SlabCase c(81, 5, slope, mu, h, false);
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  ASSERT_EQ(engine.m_nEndFlag, 2);
  const double dt = 0.01, a = SlabAcceleration(slope, mu);
  // After 10 steps, far from both ends of the slab.
  for (int r = 1; r <= 3; ++r) {
    EXPECT_NEAR(engine.GetMeshValue(engine.m_pM, 40, r), 10 * dt * h * a, 1e-12);
    EXPECT_NEAR(engine.GetMeshValue(engine.m_pH, 40, r), h, 1e-12);
    EXPECT_EQ(engine.GetMeshValue(engine.m_pN, 40, r), 0.0);
    // The velocity of the last step is the flux before it over h.
    EXPECT_NEAR(engine.GetMeshValue(engine.m_pU, 40, r), 9 * dt * a, 1e-12);
  }
  EXPECT_NEAR(engine.m_Time, 0.1, 1e-12);
}

TEST(SlidingBlock, SlabOnASlopeWithinItsFrictionStaysAtRest) {
  for (double slope : {0.1, 0.3}) {
    SlabCase c(21, 5, slope, 0.3, 2.0, false);
    CSlideMovement engine;
    c.Attach(engine);
    ASSERT_TRUE(engine.SimulationReadyGo());
    for (int r = 1; r <= 3; ++r)
      for (int i = 1; i <= 19; ++i) {
        EXPECT_EQ(engine.GetMeshValue(engine.m_pM, i, r), 0.0) << i << "," << r;
        EXPECT_EQ(engine.GetMeshValue(engine.m_pH, i, r), 2.0) << i << "," << r;
      }
  }
}

TEST(SlidingBlock, TurningTheGridBy90DegreesTransposesTheResult) {
  SlabCase x(41, 7, 0.4, 0.1, 1.5, false), y(41, 7, 0.4, 0.1, 1.5, true);
  CSlideMovement ex, ey;
  x.Attach(ex);
  y.Attach(ey);
  ASSERT_TRUE(ex.SimulationReadyGo());
  ASSERT_TRUE(ey.SimulationReadyGo());
  for (int r = 0; r < 7; ++r)
    for (int i = 0; i < 41; ++i) {
      EXPECT_DOUBLE_EQ(ex.GetMeshValue(ex.m_pM, i, r), ey.GetMeshValue(ey.m_pN, r, i)) << i << "," << r;
      EXPECT_DOUBLE_EQ(ex.GetMeshValue(ex.m_pN, i, r), ey.GetMeshValue(ey.m_pM, r, i)) << i << "," << r;
      EXPECT_DOUBLE_EQ(ex.GetMeshValue(ex.m_pH, i, r), ey.GetMeshValue(ey.m_pH, r, i)) << i << "," << r;
    }
  EXPECT_GT(ex.GetMeshValue(ex.m_pM, 20, 3), 0.0);
}

// A mass on a slope that runs into a step up of the sliding surface, with
// the ridge crossing and the energy loss both acting; the same case turned
// by 90 degrees must give the transposed result.
struct StepCase : Case {
  StepCase(int along, int across, bool towardsY)
      : Case(towardsY ? across : along, towardsY ? along : across) {
    auto k = [=](int i, int r) { return towardsY ? r : i; };
    auto bed = [=](int i, int r) { return 100.0 - 0.1 * k(i, r) + (k(i, r) >= 20 ? 0.5 : 0.0); };
    SetSurfaces([=](int i, int r) { return bed(i, r) + (k(i, r) < 20 ? 1.0 : 0.0); }, bed);
    Soil soil;
    soil.k = 1.0;
    soil.tpa = soil.tpm = 0.02;
    SetSoil(soil);
    CDataCalcCondition& cc = property.calcCondition;
    cc.ridgeCrossingOn = 1;
    cc.energyLossOn = 1;
    cc.energyLossTriggers = 2;
    cc.energyLossThickness = 0.5;
  }
};

TEST(SlidingBlock, RidgeCrossingAndEnergyLossActAlikeInBothDirections) {
  StepCase x(41, 7, false), y(41, 7, true);
  CSlideMovement ex, ey;
  x.Attach(ex);
  y.Attach(ey);
  ASSERT_TRUE(ex.SimulationReadyGo());
  ASSERT_TRUE(ey.SimulationReadyGo());
  for (int r = 0; r < 7; ++r)
    for (int i = 0; i < 41; ++i) {
      EXPECT_DOUBLE_EQ(ex.GetMeshValue(ex.m_pM, i, r), ey.GetMeshValue(ey.m_pN, r, i)) << i << "," << r;
      EXPECT_DOUBLE_EQ(ex.GetMeshValue(ex.m_pH, i, r), ey.GetMeshValue(ey.m_pH, r, i)) << i << "," << r;
    }
  // The pressure of the crossing pushes mass onto the step.
  EXPECT_NE(ex.GetMeshValue(ex.m_pM, 20, 3), 0.0);
}

// A flat bed boxed in by walls of the sliding surface on the border ring,
// with the mass given by `thickness(i, r)` inside; no friction, K = 1.
struct BoxCase : Case {
  BoxCase(int nx, int ny, const std::function<double(int, int)>& thickness, double friction = 0.0)
      : Case(nx, ny) {
    auto wall = [nx, ny](int i, int r) { return i == 0 || r == 0 || i == nx - 1 || r == ny - 1; };
    SetSurfaces([=](int i, int r) { return wall(i, r) ? 10.0 : thickness(i, r); },
                [=](int i, int r) { return wall(i, r) ? 10.0 : 0.0; });
    Soil soil;
    soil.k = 1.0;
    soil.tpa = soil.tpm = friction;
    SetSoil(soil);
  }
};

double InteriorVolume(const CSlideMovement& e) {
  double v = 0;
  for (int r = 1; r <= e.m_ny - 2; ++r)
    for (int i = 1; i <= e.m_nx - 2; ++i) v += e.GetMeshValue(e.m_pH, i, r) * e.m_dx * e.m_dy;
  return v;
}

TEST(DamBreak, FrictionlessFrontAdvancesAtTwiceTheShallowWaveSpeed) {
  // Ritter's solution: on a dry bed the front runs at 2*sqrt(g*h0). The
  // front is taken as the furthest mesh above the dry threshold; its speed
  // is measured between 1 s and 2 s, after the start-up of the tip.
  const double h0 = 10.0;
  const int dam = 100;
  auto frontAt = [&](int steps, double& time) {
    BoxCase c(301, 3, [=](int i, int) { return i <= dam ? h0 : 0.0; });
    c.SetSurfaces([=](int i, int r) { return (i == 0 || r == 0 || i == 300 || r == 2) ? 1000.0 : (i <= dam ? h0 : 0.0); },
                  [=](int i, int r) { return (i == 0 || r == 0 || i == 300 || r == 2) ? 1000.0 : 0.0; });
    c.property.outputSetting.stepLimit = steps;
    CSlideMovement engine;
    c.Attach(engine);
    EXPECT_TRUE(engine.SimulationReadyGo());
    time = engine.m_Time;
    int front = dam;
    for (int i = dam; i < 300; ++i)
      if (engine.GetMeshValue(engine.m_pH, i, 1) > 0.01) front = i;
    return front;
  };
  double t1 = 0, t2 = 0;
  const int x1 = frontAt(100, t1), x2 = frontAt(200, t2);
  const double speed = (x2 - x1) / (t2 - t1);
  EXPECT_NEAR(speed, 2 * std::sqrt(kG * h0), 0.25 * 2 * std::sqrt(kG * h0)) << x1 << " " << x2;
}

TEST(MassBalance, VolumeIsConservedWithoutCorrectionInsideClosedBorders) {
  BoxCase c(21, 21, [](int i, int r) {
    const double d = std::hypot(i - 10.0, r - 10.0);
    return d < 4 ? 1.0 - d / 4 : 0.0;
  }, 0.05);
  c.property.outputSetting.stepLimit = 60;
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  EXPECT_GT(engine.m_MaxAbsU, 0.1);
  EXPECT_NEAR(InteriorVolume(engine), engine.m_InitialVolume, 1e-12 * engine.m_InitialVolume);
}

TEST(Threads, OneAndTwoThreadsGiveTheSameState) {
  auto run = [](int threads) {
    auto c = std::make_unique<BoxCase>(25, 19, [](int i, int r) {
      const double d = std::hypot(i - 9.0, r - 8.0);
      return d < 5 ? 2.0 - 0.4 * d : 0.0;
    }, 0.1);
    // A tilted bed so that both passes work.
    c->SetSurfaces([](int i, int r) {
      const double d = std::hypot(i - 9.0, r - 8.0);
      return 20.0 - 0.3 * i - 0.2 * r + (d < 5 ? 2.0 - 0.4 * d : 0.0);
    }, [](int i, int r) { return 20.0 - 0.3 * i - 0.2 * r; });
    c->property.outputSetting.stepLimit = 40;
    c->property.calcCondition.correctionVolumeRatio = 0.1;
    auto engine = std::make_unique<CSlideMovement>();
    c->Attach(*engine);
    CSlideMovement::SetRegionThreads(threads);
    EXPECT_TRUE(engine->SimulationReadyGo());
    CSlideMovement::SetRegionThreads(2);
    return std::make_pair(std::move(c), std::move(engine));
  };
  auto one = run(1), two = run(2);
  const CSlideMovement &a = *one.second, &b = *two.second;
  const std::size_t bytes = static_cast<std::size_t>(a.m_nx) * a.m_ny * sizeof(double);
  for (auto arrays : {std::make_pair(a.m_pH, b.m_pH), std::make_pair(a.m_pM, b.m_pM),
                      std::make_pair(a.m_pN, b.m_pN), std::make_pair(a.m_pU, b.m_pU),
                      std::make_pair(a.m_pV, b.m_pV), std::make_pair(a.m_pTPA, b.m_pTPA),
                      std::make_pair(a.m_pMaxSpeed, b.m_pMaxSpeed)})
    EXPECT_EQ(std::memcmp(arrays.first, arrays.second, bytes), 0);
  EXPECT_EQ(a.m_Time, b.m_Time);
  EXPECT_GT(a.m_MaxAbsU, 0.0);
  EXPECT_GT(a.m_MaxAbsV, 0.0);
}

}  // namespace
