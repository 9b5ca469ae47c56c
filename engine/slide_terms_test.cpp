// The optional terms of the engine, each against a value worked out by hand:
// the outflow over the four edges on meshes that are not square, the
// initiation time factor and the travel-limit time step, the fall of the
// friction with the shear displacement, the pore-pressure ratio in the
// shear resistance, the submerged unit weight, the speed trigger of the
// energy loss and the seismic driving force.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/test_support.h"

using engine_test::Case;
using engine_test::Soil;

namespace {

using engine_test::kG;

// An engine with its arrays filled from the case, ready for a routine to be
// called on its own.
void Prepare(Case& c, CSlideMovement& e) {
  c.Attach(e);
  e.m_nx = c.nx();
  e.m_ny = c.ny();
  e.SetCalcCondition();
  e.SetInitialData();
  ASSERT_TRUE(e.CheckCalcArrays());
}

TEST(BorderOutflow, EachEdgeLosesItsFluxOverItsOwnPitch) {
  // One wet mesh next to an edge, moving out over it with flux 0.5 m2/s for
  // 0.1 s: it loses 0.5*0.1*(edge length)/(mesh area), i.e. dt/dx over the
  // west and east edges and dt/dy over the south and north edges.
  struct Edge {
    const char* name;
    int i, r;
    bool alongX;
    double velocity;
  };
  const Edge edges[] = {{"west", 1, 3, true, -1.0}, {"east", 7, 3, true, 1.0},
                        {"south", 4, 1, false, -1.0}, {"north", 4, 5, false, 1.0}};
  for (const auto& [dx, dy] : {std::pair{2.0, 1.0}, std::pair{1.0, 2.0}, std::pair{1.0, 1.0}}) {
    for (const Edge& edge : edges) {
      SCOPED_TRACE(testing::Message() << edge.name << " edge, " << dx << " x " << dy);
      Case c(9, 7, dx, dy);
      c.SetSurfaces([](int, int) { return 10.0; }, [](int, int) { return 10.0; });
      c.SetSoil(Soil());
      CSlideMovement e;
      Prepare(c, e);
      e.m_dt = 0.1;
      e.SetMeshValue(e.m_pHNew, edge.i, edge.r, 1.0);
      e.SetMeshValue(edge.alongX ? e.m_pU : e.m_pV, edge.i, edge.r, edge.velocity);
      e.SetMeshValue(edge.alongX ? e.m_pM : e.m_pN, edge.i, edge.r, 0.5 * edge.velocity);
      // An inward new flux on the lobe is removed.
      e.SetMeshValue(edge.alongX ? e.m_pMNew : e.m_pNNew, edge.i, edge.r, -0.2 * edge.velocity);
      e.CalcBorderOutflow();
      const double pitch = edge.alongX ? dx : dy;
      EXPECT_DOUBLE_EQ(e.GetMeshValue(e.m_pHNew, edge.i, edge.r), 1.0 - 0.5 * 0.1 / pitch);
      EXPECT_EQ(e.GetMeshValue(edge.alongX ? e.m_pMNew : e.m_pNNew, edge.i, edge.r), 0.0);
    }
  }
}

// A slab of thickness h on a plane falling `slope` per metre towards +x.
struct Slab : Case {
  Slab(int nx, int ny, double slope, double h, double dx = 1.0, double dy = 0.0) : Case(nx, ny, dx, dy) {
    SetSurfaces([=](int i, int) { return 100.0 - slope * i * dx + h; },
                [=](int i, int) { return 100.0 - slope * i * dx; });
  }
};

TEST(Initiation, TimeFactorAndTravelLimitSetTheClockAndTheStep) {
  // A uniform slab (s = 0.5, mu = 0.2, h = 2) in an initiation run driven by
  // the pore-pressure table: the clock runs 10 times faster while the travel
  // limit holds, and the step is DU/1000/M over the largest speed.
  const double s = 0.5, mu = 0.2, dt1 = 0.01, dtMax = 0.1;
  Slab c(41, 5, s, 2.0);
  Soil soil;
  soil.tpa = soil.tpm = mu;
  c.SetSoil(soil);
  CDataCalcCondition& cc = c.property.calcCondition;
  cc.initiationRun = 1;
  cc.ruFromTable = 1;
  cc.rainCase = 1;
  cc.strengthReduction = 1;
  cc.reductionStart = 1.0;
  cc.reductionEnd = 20.0;  // mm
  c.property.ruHistory.timeStepFactor = 10.0;
  c.property.ruHistory.speedLimit = 0.1;
  CDataTimeStep& t = c.property.timeStep;
  t.useConstantStep = 0;
  t.firstTimeStep = dt1;
  t.maxTimeStep = dtMax;
  t.stepsPerMesh = 50;
  t.reductionSteps = 10;
  c.property.outputSetting.outputInterval = 1;
  c.property.outputSetting.stepLimit = 4;
  c.property.outputSetting.minSimulationTime = 1000.0;
  CSlideMovement e;
  c.Attach(e);
  std::vector<double> dts, times, speed;
  c.host.onProgress = [&](const std::string& text) {
    if (text.empty()) return;
    dts.push_back(e.m_dt);
    times.push_back(e.m_Time);
    speed.push_back(std::hypot(e.m_MaxAbsU, e.m_MaxAbsV));
  };
  ASSERT_TRUE(e.SimulationReadyGo());
  ASSERT_EQ(dts.size(), 4u);
  const double a = kG * (s - mu) / (1 + s * s);
  const double limit = 20.0 / 1000.0 / 10;  // 2 mm
  // Step 1: the first step; no speed yet, so step 2 takes the upper limit.
  EXPECT_EQ(dts[0], dt1);
  EXPECT_EQ(dts[1], dtMax);
  // Step 3: the fastest face moved dt1*a after step 1 and may travel 2 mm.
  EXPECT_DOUBLE_EQ(speed[1], dt1 * a);
  EXPECT_DOUBLE_EQ(dts[2], limit / (dt1 * a));
  // Step 3 carries the slab (at (dt1 + dtMax)*a) beyond DU: the travel
  // limit ends, the mesh rule dx/N/v applies again and the clock returns to
  // real time.
  EXPECT_GE(speed[2], (dt1 + dtMax) * a);
  EXPECT_GT(dts[2] * (dt1 + dtMax) * a, 0.02);
  EXPECT_DOUBLE_EQ(dts[3], std::min(1.0 / 50 / speed[2], dtMax));
  EXPECT_LT(dts[3], dtMax);
  EXPECT_DOUBLE_EQ(times[0], 10 * dt1);
  EXPECT_DOUBLE_EQ(times[1], 10 * dt1 + 10 * dtMax);
  EXPECT_DOUBLE_EQ(times[2], times[1] + 10 * dts[2]);
  EXPECT_DOUBLE_EQ(times[3], times[2] + dts[3]);
}

TEST(Initiation, FrictionFallsWithDisplacementOnALogScale) {
  // Source meshes start at the peak friction 0.8 and fall to the mobilised
  // 0.3 between DL = 1 mm and DU = 1000 mm of displacement; a mesh outside
  // the source keeps the peak until its thickness has changed by more than
  // the limit.
  Case c(9, 5, 2.0, 1.0);
  c.SetSurfaces([](int, int) { return 11.0; }, [](int, int) { return 10.0; });
  Soil soil;
  soil.tpa = soil.tpm = 0.3;
  soil.tpp = 0.8;
  soil.source = 1.0;
  c.SetSoil(soil);
  // Row 1 of the engine (document row 3) lies outside the source.
  for (int i = 0; i < 9; ++i) c.property.meshParam.areaCode[3 * 9 + i] = 0.0;
  CDataCalcCondition& cc = c.property.calcCondition;
  cc.initiationRun = 1;
  cc.strengthReduction = 5;
  cc.criticalHeightDrop = 0.1;
  c.property.timeStep.reductionSteps = 10;
  CSlideMovement e;
  Prepare(c, e);
  // Both kinds of mesh start at the peak.
  EXPECT_EQ(e.GetMeshValue(e.m_pTPA, 3, 2), 0.8);
  EXPECT_EQ(e.GetMeshValue(e.m_pTPA, 3, 1), 0.8);
  e.m_dt = 0.01;
  e.m_LogDL = std::log(1.0);
  e.m_LogDU = std::log(1000.0);
  std::copy(e.m_pH, e.m_pH + 9 * 5, e.m_pHNew);
  const struct {
    int i;
    double metres, friction;
  } source[] = {{1, 0.0005, 0.8}, {2, 0.001, 0.8}, {3, std::sqrt(1000.0) / 1000, 0.55}, {4, 0.1, 0.8 - 0.5 * 2 / 3.0},
                {5, 1.0, 0.3}, {6, 5.0, 0.3}};
  for (const auto& m : source) e.SetMeshValue(e.m_pDispX, m.i, 2, m.metres);
  e.SetMeshValue(e.m_pSumDH, 2, 1, 0.05);
  e.SetMeshValue(e.m_pSumDH, 3, 1, 0.2);
  e.ResetLandSlideValue();
  for (const auto& m : source) EXPECT_NEAR(e.GetMeshValue(e.m_pTPA, m.i, 2), m.friction, 1e-12) << m.metres;
  EXPECT_EQ(e.GetMeshValue(e.m_pTPA, 2, 1), 0.8);
  EXPECT_EQ(e.GetMeshValue(e.m_pTPA, 3, 1), 0.3);
  // A mesh at DU ends the travel limit; below DU it is DU/1000/M.
  EXPECT_EQ(e.m_TravelLimit, 0.0);
  for (int i = 5; i <= 6; ++i) e.SetMeshValue(e.m_pDispX, i, 2, 0.5);
  e.ResetLandSlideValue();
  EXPECT_DOUBLE_EQ(e.m_TravelLimit, 0.1);
}

TEST(ShearResistance, PorePressureRatioLowersTheFriction) {
  // A slab (s = 0.5, mu = 0.6) rests on its slope; a pore-pressure ratio of
  // 0.5 halves the friction, and it slides at g*(s - mu*(1 - ru))/(1 + s^2).
  const double s = 0.5, mu = 0.6, h = 2.0, ru = 0.5, dt = 0.01;
  for (const int on : {0, 1}) {
    SCOPED_TRACE(on);
    Slab c(41, 5, s, h);
    Soil soil;
    soil.tpa = soil.tpm = mu;
    soil.source = 1.0;
    c.SetSoil(soil);
    CDataCalcCondition& cc = c.property.calcCondition;
    cc.initiationRun = 1;
    cc.porePressureOn = on;
    cc.ruValue = ru;
    cc.ruDuration = 1000.0;
    // Below DL for the whole run: the full ratio applies.
    cc.reductionStart = 1000.0;
    cc.reductionEnd = 2000.0;
    CSlideMovement e;
    c.Attach(e);
    ASSERT_TRUE(e.SimulationReadyGo());
    const double a = on ? kG * (s - mu * (1 - ru)) / (1 + s * s) : 0.0;
    for (int r = 1; r <= 3; ++r) EXPECT_NEAR(e.GetMeshValue(e.m_pM, 20, r), 10 * dt * h * a, 1e-12);
  }
}

TEST(ShearResistance, CohesionActsOverTheSubmergedUnitWeight) {
  // Friction 0, cohesion 5 kPa: a resting slab on s = 0.5 gets the driving
  // force g*s*h/(1 + s^2) and the cohesive resistance g*c/gamma', where
  // gamma' = 18 dry, 18 - 9.8 below the water plane and the weighted mean
  // of the two for a mass that reaches above it.
  const double s = 0.5, h = 2.0, c0 = 5.0, dt = 0.01;
  const struct {
    const char* what;
    int on;
    double water, gamma;
  } cases[] = {{"dry", 0, 200.0, 18.0},
               {"below the water plane", 1, 200.0, 18.0 - 9.8},
               // Mesh 40: sliding surface 80, top 82, water at 81.
               {"half submerged", 1, 81.0, (1.0 * 18.0 + 1.0 * (18.0 - 9.8)) / 2.0},
               {"water below the sliding surface", 1, 70.0, 18.0}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Slab c(81, 5, s, h);
    Soil soil;
    soil.gamma = 18.0;
    c.SetSoil(soil);
    c.property.meshParam.motionCohesion = c0;
    c.property.meshParam.waterUnitWeight = 9.8;
    c.property.calcCondition.submergenceOn = t.on;
    c.property.fieldDraw.referenceHeight = t.water;
    c.property.outputSetting.stepLimit = 1;
    CSlideMovement e;
    c.Attach(e);
    ASSERT_TRUE(e.SimulationReadyGo());
    const double expected = dt * (kG * s * h / (1 + s * s) - kG * c0 / t.gamma);
    EXPECT_NEAR(e.GetMeshValue(e.m_pM, 40, 2), expected, 1e-12);
  }
}

TEST(EnergyLoss, SpeedAndThicknessTriggersRemoveTheKineticEnergyTerm) {
  // A frictionless slab (h = 2) moving over a flat bed on 2 m x 1 m meshes:
  // when a trigger fires, the step takes alpha/2 * (gamma*h*dx*dy/g) * s^2 * dt
  // off the flux, s being the previous step's velocity.
  const double h = 2.0, dt = 0.01, alpha = 0.8, gamma = 18.0, dx = 2.0, dy = 1.0;
  const struct {
    const char* what;
    bool alongY;
    double flux, previous;
    int triggers;
    double thickness;
    bool fires;
  } cases[] = {
      {"x, above the speed", false, 4.0, 2.0, 1, 100.0, true},
      {"y, above the speed", true, 4.0, 2.0, 1, 100.0, true},
      {"x, below the speed", false, 4.0, 1.0, 1, 100.0, false},
      // The speed trigger compares the signed velocity.
      {"x, towards -x", false, -4.0, -2.0, 1, 100.0, false},
      {"y, thicker than the limit", true, -4.0, -2.0, 2, 1.5, true},
      {"x, thinner than the limit", false, 4.0, 2.0, 2, 2.5, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Case c(9, 9, dx, dy);
    c.SetSurfaces([=](int, int) { return 10.0 + h; }, [](int, int) { return 10.0; });
    Soil soil;
    soil.gamma = gamma;
    c.SetSoil(soil);
    CDataCalcCondition& cc = c.property.calcCondition;
    cc.energyLossOn = 1;
    cc.energyLossTriggers = t.triggers;
    cc.energyLossAlpha = alpha;
    cc.energyLossSpeed = 1.5;
    cc.energyLossThickness = t.thickness;
    CSlideMovement e;
    Prepare(c, e);
    e.m_dt = dt;
    const std::size_t n = 81;
    std::fill(t.alongY ? e.m_pN : e.m_pM, (t.alongY ? e.m_pN : e.m_pM) + n, t.flux);
    std::fill(t.alongY ? e.m_pVPrev : e.m_pUPrev, (t.alongY ? e.m_pVPrev : e.m_pUPrev) + n, t.previous);
    std::fill(e.m_pHPrev, e.m_pHPrev + n, h);
    if (t.alongY)
      e.CalcMomentumY();
    else
      e.CalcMomentumX();
    const double loss = t.fires ? alpha * 0.5 * (gamma * h * dx * dy / kG) * t.previous * t.previous * dt : 0.0;
    const double expected = t.flux > 0 ? t.flux - loss : t.flux + loss;
    EXPECT_NEAR(e.GetMeshValue(t.alongY ? e.m_pNNew : e.m_pMNew, 4, 4), expected, 1e-12);
  }
}

TEST(Seismic, HorizontalAndVerticalCoefficientsDriveTheMass) {
  // A frictionless slab (h = 2) on a plane falling s = 0.5 towards +x under a
  // constant loading kx = 0.1, ky = 0.08, kv = 0.2: after one step
  // M = dt*h*g*((1 + kv)*s + kx)/(1 + s^2) and N = dt*h*g*ky.
  const double s = 0.5, h = 2.0, dt = 0.01, kx = 0.1, ky = 0.08, kv = 0.2;
  const struct {
    int components;
    double ex, ey, ev;
  } cases[] = {{3, kx, ky, kv}, {1, kx, ky, 0.0}, {2, 0.0, 0.0, kv}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.components);
    Slab c(41, 9, s, h, 1.0, 2.0);
    c.SetSoil(Soil());
    CDataCalcCondition& cc = c.property.calcCondition;
    cc.initiationRun = 1;
    cc.quakeCase = 1;
    cc.quakeType = 0;
    cc.quakeDuration = 100.0;
    cc.quakeComponents = t.components;
    cc.kx = kx;
    cc.ky = ky;
    cc.kv = kv;
    c.property.outputSetting.stepLimit = 1;
    CSlideMovement e;
    c.Attach(e);
    ASSERT_TRUE(e.SimulationReadyGo());
    EXPECT_NEAR(e.GetMeshValue(e.m_pM, 20, 4), dt * h * kG * ((1 + t.ev) * s + t.ex) / (1 + s * s), 1e-12);
    EXPECT_NEAR(e.GetMeshValue(e.m_pN, 20, 4), dt * h * kG * t.ey, 1e-12);
    EXPECT_EQ(e.GetMeshValue(e.m_pKx, 20, 4), t.ex);
    EXPECT_EQ(e.GetMeshValue(e.m_pKy, 20, 4), t.ey);
    EXPECT_EQ(e.GetMeshValue(e.m_pKv, 20, 4), t.ev);
  }
}

}  // namespace
