// The physics of a run against cases whose answer is known in advance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/test_support.h"
#include "platform/message_box.h"

using engine_test::Case;
using engine_test::Soil;

namespace {

using engine_test::kG;

// Mesh pitches of the analytic cases: square meshes and meshes twice as
// long in x or in y.
struct Pitch {
  double dx, dy;
};
const Pitch kPitches[] = {{1.0, 1.0}, {2.0, 1.0}, {1.0, 2.0}};

// A slab of thickness h on a plane sliding surface that falls by `slope`
// per metre towards +x (or towards +y, the grid turned by 90 degrees), on
// meshes of dx by dy metres.
struct SlabCase : Case {
  SlabCase(int along, int across, double slope, double friction, double h, bool towardsY,
           Pitch pitch = {1.0, 1.0})
      : Case(towardsY ? across : along, towardsY ? along : across, pitch.dx, pitch.dy) {
    auto distance = [=](int i, int r) { return towardsY ? r * pitch.dy : i * pitch.dx; };
    SetSurfaces([=](int i, int r) { return 100.0 - slope * distance(i, r) + h; },
                [=](int i, int r) { return 100.0 - slope * distance(i, r); });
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
  for (const Pitch pitch : kPitches) {
    for (const bool towardsY : {false, true}) {
      SCOPED_TRACE(testing::Message() << pitch.dx << " x " << pitch.dy << (towardsY ? " towards y" : " towards x"));
      SlabCase c(81, 5, slope, mu, h, towardsY, pitch);
      CSlideMovement engine;
      c.Attach(engine);
      ASSERT_TRUE(engine.SimulationReadyGo());
      ASSERT_EQ(engine.m_nEndFlag, 2);
      const double dt = 0.01, a = SlabAcceleration(slope, mu);
      const double* along = towardsY ? engine.m_pN : engine.m_pM;
      const double* across = towardsY ? engine.m_pM : engine.m_pN;
      const double* speed = towardsY ? engine.m_pV : engine.m_pU;
      // After 10 steps, far from both ends of the slab.
      for (int k = 1; k <= 3; ++k) {
        const int i = towardsY ? k : 40, r = towardsY ? 40 : k;
        EXPECT_NEAR(engine.GetMeshValue(along, i, r), 10 * dt * h * a, 1e-12);
        EXPECT_NEAR(engine.GetMeshValue(engine.m_pH, i, r), h, 1e-12);
        EXPECT_EQ(engine.GetMeshValue(across, i, r), 0.0);
        // The velocity of the last step is the flux before it over h.
        EXPECT_NEAR(engine.GetMeshValue(speed, i, r), 9 * dt * a, 1e-12);
      }
      EXPECT_NEAR(engine.m_Time, 0.1, 1e-12);
    }
  }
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
  // The turned grid exchanges the pitches too. The run is long enough for
  // the mass to reach the lower edge and leave over it.
  for (const Pitch pitch : kPitches) {
    SCOPED_TRACE(testing::Message() << pitch.dx << " x " << pitch.dy);
    SlabCase x(41, 7, 0.4, 0.1, 1.5, false, pitch), y(41, 7, 0.4, 0.1, 1.5, true, {pitch.dy, pitch.dx});
    x.property.outputSetting.stepLimit = y.property.outputSetting.stepLimit = 300;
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
    EXPECT_LT(ex.m_CurrentVolume, ex.m_InitialVolume);
    EXPECT_NEAR(ex.m_CurrentVolume, ey.m_CurrentVolume, 1e-12 * ex.m_CurrentVolume);
  }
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
  BoxCase(int nx, int ny, const std::function<double(int, int)>& thickness, double friction = 0.0,
          Pitch pitch = {1.0, 1.0})
      : Case(nx, ny, pitch.dx, pitch.dy) {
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

// A frictionless dam break (K = 1) in a channel one mesh wide with walls of
// the sliding surface on both sides: 10 m of mass behind a dam at 100 m,
// dry bed ahead. The channel runs along x, or along y (the grid turned by
// 90 degrees); `along` and `across` are the pitches along and across it.
struct DamBreakCase : Case {
  static constexpr double kH0 = 10.0, kDam = 100.0;
  DamBreakCase(double length, double along, double across, bool towardsY, bool openEnd = false)
      : Case(towardsY ? 3 : Nodes(length, along), towardsY ? Nodes(length, along) : 3,
             towardsY ? across : along, towardsY ? along : across),
        m_along(along), m_towardsY(towardsY) {
    const int n = Nodes(length, along);
    auto k = [=](int i, int r) { return towardsY ? r : i; };
    auto wall = [=](int i, int r) {
      const int side = towardsY ? i : r;
      return side == 0 || side == 2 || k(i, r) == 0 || (!openEnd && k(i, r) == n - 1);
    };
    SetSurfaces([=](int i, int r) { return wall(i, r) ? 1000.0 : (k(i, r) * along <= kDam ? kH0 : 0.0); },
                [=](int i, int r) { return wall(i, r) ? 1000.0 : 0.0; });
    Soil soil;
    soil.k = 1.0;
    SetSoil(soil);
    // A time step of 1/100 s per metre of mesh.
    property.timeStep.constantTimeStep = 0.01 * std::min(along, across);
  }
  static int Nodes(double length, double pitch) { return static_cast<int>(std::lround(length / pitch)) + 1; }
  int Count() const { return Nodes(m_towardsY ? ny() - 1 : nx() - 1, 1.0); }
  // Thickness of the k-th mesh along the channel.
  double H(const CSlideMovement& e, int k) const {
    return m_towardsY ? e.GetMeshValue(e.m_pH, 1, k) : e.GetMeshValue(e.m_pH, k, 1);
  }
  double m_along;
  bool m_towardsY;
};

// Ritter's solution of the dam break on a dry bed: the rarefaction
// h = (2c - x/t)^2/(9g) between x = -c*t and the front at 2c*t.
double Ritter(double x, double t) {
  const double c = std::sqrt(kG * DamBreakCase::kH0);
  if (x < -c * t) return DamBreakCase::kH0;
  if (x > 2 * c * t) return 0.0;
  return (2 * c - x / t) * (2 * c - x / t) / (9 * kG);
}

TEST(DamBreak, RitterProfileAtTwoSecondsOnSeveralGrids) {
  // The profile is compared over the wave (from the head of the
  // rarefaction to the exact front, L1 norm), the volume that has passed
  // the dam with the exact one; the front is the furthest mesh above the
  // dry threshold. A centred momentum advection broke the wave into a
  // saw-tooth of full and nearly empty meshes whose front ran at about half
  // the exact speed. The mass fluxes take the depth upwind of each face,
  // which on meshes this coarse lets about a sixth more mass past the dam
  // early on; the convergence to the exact front as the meshes get finer
  // is tested with the references.
  const struct {
    const char* what;
    double along, across;
    bool towardsY;
  } grids[] = {{"1 m meshes", 1.0, 1.0, false},
               {"2 m meshes", 2.0, 2.0, false},
               {"2 m by 1 m meshes", 2.0, 1.0, false},
               {"turned by 90 degrees", 2.0, 1.0, true}};
  const double c = std::sqrt(kG * DamBreakCase::kH0);
  std::vector<double> fronts;
  for (const auto& g : grids) {
    SCOPED_TRACE(g.what);
    DamBreakCase dam(300.0, g.along, g.across, g.towardsY);
    dam.property.outputSetting.stepLimit = static_cast<int>(std::lround(2.0 / dam.property.timeStep.constantTimeStep));
    dam.property.outputSetting.outputInterval = 5;
    CSlideMovement e;
    dam.Attach(e);
    const int n = g.towardsY ? dam.ny() : dam.nx();
    bool finite = true;
    dam.host.onProgress = [&](const std::string&) {
      for (int k = 0; k < n; ++k) finite = finite && std::isfinite(dam.H(e, k));
    };
    ASSERT_TRUE(e.SimulationReadyGo());
    EXPECT_TRUE(finite);
    const double t = e.m_Time;
    double error = 0, exact = 0, volume = 0, front = 0, passed = 0, passedExact = 0, rise = 0;
    for (int k = 1; k <= n - 2; ++k) {
      const double h = dam.H(e, k), x = k * g.along - DamBreakCase::kDam;
      ASSERT_TRUE(std::isfinite(h)) << k;
      volume += h * g.along * g.across;
      if (h > 0.01) front = k * g.along;
      if (x >= -c * t && x <= 2 * c * t) {
        error += std::fabs(h - Ritter(x, t));
        exact += Ritter(x, t);
      }
      if (x > 0) {
        passed += h;
        passedExact += Ritter(x, t);
      }
      if (k > 1) rise = std::max(rise, h - dam.H(e, k - 1));
    }
    EXPECT_NEAR(t, 2.0, 1e-9);
    EXPECT_LT(error / exact, 0.2);
    EXPECT_NEAR(passed, passedExact, 0.2 * passedExact);
    EXPECT_NEAR(volume, e.m_InitialVolume, 1e-9 * volume);
    // The exact profile falls all the way from the reservoir to the front.
    EXPECT_LT(rise, 0.02 * DamBreakCase::kH0);
    EXPECT_LE(e.m_MaxHeight, DamBreakCase::kH0 * 1.05);
    // The front runs at two thirds of the exact speed or more, and not more
    // than a mesh ahead of the exact front.
    EXPECT_GT(front, DamBreakCase::kDam + 0.66 * 2 * c * t);
    EXPECT_LT(front, DamBreakCase::kDam + 2 * c * t + g.along);
    fronts.push_back(front);
  }
  // Every grid is held to the exact front above; the grid turned by 90
  // degrees gives the same front, to within a mesh.
  EXPECT_NEAR(fronts[3], fronts[2], 2.0);
}

TEST(DamBreak, VolumeIsKeptUntilTheFrontLeavesTheGrid) {
  // A channel open at its far end: the volume stays that of the reservoir
  // until the front reaches the last mesh, then mass leaves over the edge.
  for (const bool towardsY : {false, true}) {
    SCOPED_TRACE(towardsY);
    DamBreakCase dam(150.0, 1.0, 2.0, towardsY, true);
    dam.property.outputSetting.outputInterval = 10;
    dam.property.outputSetting.stepLimit = 1000;
    CSlideMovement e;
    dam.Attach(e);
    const int last = 149;
    double initial = 0;
    int reached = 0, checked = 0;
    dam.host.onProgress = [&](const std::string& text) {
      if (text.empty()) return;
      double volume = 0;
      for (int k = 1; k <= last; ++k) volume += dam.H(e, k) * 1.0 * 2.0;
      if (initial == 0) initial = e.m_InitialVolume;
      if (dam.H(e, last - 1) <= 0.01 && reached == 0) {
        ++checked;
        EXPECT_NEAR(volume, initial, 1e-9 * initial) << e.m_Time;
      } else if (reached == 0) {
        reached = e.m_nStep;
      }
      EXPECT_TRUE(std::isfinite(volume));
    };
    ASSERT_TRUE(e.SimulationReadyGo());
    EXPECT_GT(checked, 20);
    EXPECT_GT(reached, 0);
    EXPECT_LT(e.m_CurrentVolume, 0.99 * e.m_InitialVolume);
    // Oscillations behind the front stay bounded.
    EXPECT_LE(e.m_MaxHeight, DamBreakCase::kH0 * 1.5);
  }
}

// A block of soil that slides down a slope onto a plain and stops there,
// far from every edge: the run keeps its volume.
TEST(MassBalance, ABlockSlidingOntoAPlainKeepsItsVolume) {
  for (const Pitch pitch : {Pitch{1.0, 1.0}, Pitch{2.0, 1.0}}) {
    SCOPED_TRACE(testing::Message() << pitch.dx << " x " << pitch.dy);
    const int nx = static_cast<int>(100 / pitch.dx) + 1, ny = static_cast<int>(60 / pitch.dy) + 1;
    Case c(nx, ny, pitch.dx, pitch.dy);
    auto slip = [=](int i, int) { return i * pitch.dx < 40 ? 0.4 * (40 - i * pitch.dx) : 0.0; };
    auto block = [=](int i, int r) {
      const double x = i * pitch.dx, y = r * pitch.dy;
      return x >= 8 && x <= 24 && y >= 22 && y <= 38 ? 3.0 : 0.0;
    };
    c.SetSurfaces([=](int i, int r) { return slip(i, r) + block(i, r); }, slip);
    Soil soil;
    soil.tpa = soil.tpm = 0.25;
    soil.k = 0.5;
    c.SetSoil(soil);
    c.property.outputSetting.stepLimit = 5000;
    c.property.outputSetting.minSimulationTime = 2.0;
    CSlideMovement e;
    c.Attach(e);
    ASSERT_TRUE(e.SimulationReadyGo());
    // It stopped (not the step limit), on the plain.
    EXPECT_EQ(e.m_nEndFlag, 1);
    double volume = 0, reach = 0;
    for (int r = 0; r < ny; ++r)
      for (int i = 0; i < nx; ++i) {
        const double h = e.GetMeshValue(e.m_pH, i, r);
        ASSERT_GE(h, 0.0);
        volume += h * pitch.dx * pitch.dy;
        if (h > 0.01) reach = std::max(reach, i * pitch.dx);
      }
    EXPECT_GT(reach, 40.0);
    EXPECT_LT(reach, 90.0);
    EXPECT_NEAR(volume, e.m_InitialVolume, 1e-9 * e.m_InitialVolume);
    EXPECT_LE(e.m_MaxHeight, 4.0);
  }
}

TEST(MassBalance, VolumeIsConservedWithoutCorrectionInsideClosedBorders) {
  for (const Pitch pitch : kPitches) {
    SCOPED_TRACE(testing::Message() << pitch.dx << " x " << pitch.dy);
    // A cone of 4 m radius in the middle of the box.
    BoxCase c(21, 21, [=](int i, int r) {
      const double d = std::hypot((i - 10.0) * pitch.dx, (r - 10.0) * pitch.dy);
      return d < 4 ? 1.0 - d / 4 : 0.0;
    }, 0.05, pitch);
    c.property.outputSetting.stepLimit = 60;
    CSlideMovement engine;
    c.Attach(engine);
    ASSERT_TRUE(engine.SimulationReadyGo());
    EXPECT_GT(engine.m_MaxAbsU, 0.1);
    EXPECT_GT(engine.m_MaxAbsV, 0.1);
    EXPECT_NEAR(InteriorVolume(engine), engine.m_InitialVolume, 1e-12 * engine.m_InitialVolume);
  }
}

TEST(Threads, EveryThreadCountGivesTheSameState) {
  // The cases: a mound on a tilted bed (both passes work), and the same
  // with an initiation run whose volume correction acts at every step, so
  // that the ordered sums decide the state.
  auto run = [](int threads, bool initiation) {
    auto c = std::make_unique<BoxCase>(25, 19, [](int i, int r) {
      const double d = std::hypot(i - 9.0, r - 8.0);
      return d < 5 ? 2.0 - 0.4 * d : 0.0;
    }, 0.1);
    c->SetSurfaces([](int i, int r) {
      const double d = std::hypot(i - 9.0, r - 8.0);
      return 20.0 - 0.3 * i - 0.2 * r + (d < 5 ? 2.0 - 0.4 * d : 0.0);
    }, [](int i, int r) { return 20.0 - 0.3 * i - 0.2 * r; });
    c->property.outputSetting.stepLimit = 40;
    c->property.calcCondition.correctionVolumeRatio = 0.1;
    if (initiation) {
      CDataCalcCondition& cc = c->property.calcCondition;
      cc.initiationRun = 1;
      cc.strengthReduction = 5;
      cc.reductionStart = 1.0;
      cc.reductionEnd = 50.0;
      cc.energyLossOn = 1;
      cc.energyLossTriggers = 3;
      cc.energyLossAlpha = 0.01;
      cc.energyLossSpeed = 0.5;
      cc.energyLossThickness = 1.5;
      cc.ridgeCrossingOn = 1;
      cc.correctionVolumeRatio = -0.5;
      std::vector<double>& area = c->property.meshParam.areaCode;
      for (std::size_t k = 0; k < area.size(); ++k) area[k] = k % 3 == 0 ? 1.0 : 0.0;
    }
    auto engine = std::make_unique<CSlideMovement>();
    c->Attach(*engine);
    CSlideMovement::SetRegionThreads(threads);
    EXPECT_TRUE(engine->SimulationReadyGo());
    return std::make_pair(std::move(c), std::move(engine));
  };
  const int previous = CSlideMovement::GetRegionThreads();
  for (const bool initiation : {false, true}) {
    SCOPED_TRACE(initiation ? "initiation" : "plain");
    auto one = run(1, initiation);
    const CSlideMovement& a = *one.second;
    EXPECT_GT(a.m_MaxAbsU, 0.0);
    EXPECT_GT(a.m_MaxAbsV, 0.0);
    if (initiation) {
      EXPECT_NE(a.m_CorrectedVolume, 0.0);
    }
    for (const int threads : {2, 3, 4, 8}) {
      SCOPED_TRACE(threads);
      auto other = run(threads, initiation);
      const CSlideMovement& b = *other.second;
      const std::size_t bytes = static_cast<std::size_t>(a.m_nx) * a.m_ny * sizeof(double);
      for (auto member : {&CSlideMovement::m_pH, &CSlideMovement::m_pM, &CSlideMovement::m_pN,
                          &CSlideMovement::m_pHNew, &CSlideMovement::m_pMNew, &CSlideMovement::m_pNNew,
                          &CSlideMovement::m_pU, &CSlideMovement::m_pV, &CSlideMovement::m_pTPA,
                          &CSlideMovement::m_pDispX, &CSlideMovement::m_pSumDH, &CSlideMovement::m_pHPrev,
                          &CSlideMovement::m_pMaxSpeed, &CSlideMovement::m_pMaxH,
                          // the initial state, filled by rows as well
                          &CSlideMovement::m_pH0, &CSlideMovement::m_pTPA0, &CSlideMovement::m_pZs,
                          &CSlideMovement::m_pTanX, &CSlideMovement::m_pTanY, &CSlideMovement::m_pSlopeAngle,
                          &CSlideMovement::m_pTPI, &CSlideMovement::m_pSource})
        EXPECT_EQ(std::memcmp(a.*member, b.*member, bytes), 0);
      EXPECT_EQ(a.m_InitialVolume, b.m_InitialVolume);
      EXPECT_EQ(a.m_MaxInitialThickness, b.m_MaxInitialThickness);
      EXPECT_EQ(a.m_Time, b.m_Time);
      EXPECT_EQ(a.m_CurrentVolume, b.m_CurrentVolume);
      EXPECT_EQ(a.m_CorrectedVolume, b.m_CorrectedVolume);
      EXPECT_EQ(a.m_VolumeFactor, b.m_VolumeFactor);
      EXPECT_EQ(a.m_MeanU, b.m_MeanU);
      EXPECT_EQ(a.m_Umax, b.m_Umax);
      EXPECT_EQ(a.m_MaxHeight, b.m_MaxHeight);
    }
  }
  CSlideMovement::SetRegionThreads(previous);
}

}  // namespace
