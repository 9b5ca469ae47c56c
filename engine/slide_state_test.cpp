// Initial state, parameter sampling, time-step rule, volume correction and
// border outflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/numeric.h"
#include "engine/test_support.h"

using engine_test::Case;
using engine_test::Soil;

namespace {

// A bumpy case whose soil parameters differ from mesh to mesh.
struct BumpyCase : Case {
  BumpyCase() : Case(9, 7, 2.0) {
    SetSurfaces([](int i, int r) { return 30.0 - 0.7 * i + 0.2 * r + ((i + r) % 3 == 0 ? 1.5 : 0.25); },
                [](int i, int r) { return 30.0 - 0.7 * i + 0.2 * r + (i == 4 && r == 3 ? 2.0 : 0.0); });
    Soil soil;
    soil.gamma = 19.0;
    SetSoil(soil);
    CDataMeshParam& mp = property.meshParam;
    for (std::size_t k = 0; k < mp.motionFriction.size(); ++k) {
      mp.motionFriction[k] = 0.3 + 0.01 * static_cast<double>(k % 7);
      mp.steadyShearResistance[k] = 0.5 * static_cast<double>(k % 5);
      mp.lateralPressureRatio[k] = 0.25 * static_cast<double>(k % 4);
      mp.peakFriction[k] = 0.8;
      mp.areaCode[k] = static_cast<double>(k % 3);
    }
    mp.apparentFrictionMode = 1;
    property.calcCondition.debrisFlowOn = 1;
    property.calcCondition.initiationRun = 1;
    property.calcCondition.strengthReduction = 1;
  }
};

TEST(InitialState, DisplayAndBatchRoutinesGiveTheSameState) {
  BumpyCase c;
  CSlideMovement display, batch;
  for (CSlideMovement* e : {&display, &batch}) {
    c.Attach(*e);
    e->m_nx = c.nx();
    e->m_ny = c.ny();
    e->SetCalcCondition();
  }
  display.SetInitialData();
  batch.SetInitialDataBatch();
  ASSERT_TRUE(display.CheckCalcArrays());
  ASSERT_TRUE(batch.CheckCalcArrays());
  const std::size_t bytes = 9 * 7 * sizeof(double);
  for (auto member : {&CSlideMovement::m_pZs, &CSlideMovement::m_pH, &CSlideMovement::m_pTPA,
                      &CSlideMovement::m_pTPA0, &CSlideMovement::m_pTPI, &CSlideMovement::m_pTanX,
                      &CSlideMovement::m_pTanY, &CSlideMovement::m_pSlopeAngle, &CSlideMovement::m_pZg,
                      &CSlideMovement::m_pSource})
    EXPECT_EQ(std::memcmp(display.*member, batch.*member, bytes), 0);
  EXPECT_EQ(display.m_InitialVolume, batch.m_InitialVolume);
  EXPECT_EQ(display.m_MaxInitialThickness, batch.m_MaxInitialThickness);

  // Mesh (4, 3): the sliding surface lies above the ground.
  EXPECT_EQ(display.GetMeshValue(display.m_pH, 4, 3), 0.0);
  // Inner friction from K: 100 for K = 0, tan(asin(1 - K)) otherwise.
  for (int k = 0; k < 9 * 7; ++k) {
    const int j = 6 - k / 9, p = k % 9 + j * 9;
    const double K = c.property.meshParam.lateralPressureRatio[p];
    EXPECT_DOUBLE_EQ(display.m_pTPI[k], K == 0.0 ? 100.0 : std::tan(std::asin(1.0 - K))) << k;
    // Source meshes start at their peak friction, TPA0 keeps the start value.
    const bool source = c.property.meshParam.areaCode[p] == 1.0;
    if (source) {
      EXPECT_EQ(display.m_pTPA[k], 0.8) << k;
    }
    const double h = display.m_pH[k], tpm = c.property.meshParam.motionFriction[p];
    const double tpa0 = h <= 0.01 ? tpm : std::min(c.property.meshParam.steadyShearResistance[p] / h, tpm);
    EXPECT_DOUBLE_EQ(display.m_pTPA0[k], tpa0) << k;
  }
  // Row 0 and column 0 have no slope.
  EXPECT_EQ(display.GetMeshValue(display.m_pTanX, 0, 3), 0.0);
  EXPECT_EQ(display.GetMeshValue(display.m_pTanY, 3, 0), 0.0);
  EXPECT_NEAR(display.GetMeshValue(display.m_pTanX, 3, 2), 0.7 / 2.0, 1e-12);
}

TEST(InitialState, ParameterSamplingAtPlanPoints) {
  Case c(3, 3, 10.0);
  CSlideMovement e;
  c.Attach(e);
  // Row 0 north: values by node index.
  const std::vector<double> grid = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const struct {
    double x, y, value;
  } cases[] = {{0, 20, 1},        {10, 10, 5},      {5, 15, (2 + 4) / 2.0}, {20, 0, 9},
               {10 - 1e-10, 10, 5}, {-1, 10, kNoValue}, {kNoValue, 10, kNoValue}};
  for (const auto& t : cases) {
    EXPECT_DOUBLE_EQ(e.GetParamAt(grid, Point2D(t.x, t.y)), t.value) << t.x << "," << t.y;
  }
  // In the lower triangle of cell (0, 0): fx = 0.75, fy = 0.75 > 1 in sum:
  // d*(fx + fy - 1) + s*(1 - fx) + e*(1 - fy) with d = 5, s = 4, e = 2.
  EXPECT_DOUBLE_EQ(e.GetParamAt(grid, Point2D(7.5, 12.5)), 5 * 0.5 + 4 * 0.25 + 2 * 0.25);
}

TEST(TimeStep, FirstStepThenTheLimitThenTheMeshRule) {
  // The mesh rule takes the shorter side of the mesh.
  for (const auto& [dx, dy] : {std::pair{1.0, 1.0}, std::pair{2.0, 1.0}, std::pair{1.0, 0.5}}) {
    SCOPED_TRACE(testing::Message() << dx << " x " << dy);
    Case c(31, 5, dx, dy);
    c.SetSurfaces([=](int i, int) { return 52.0 - 0.5 * i * dx; }, [=](int i, int) { return 50.0 - 0.5 * i * dx; });
    Soil soil;
    soil.tpa = soil.tpm = 0.2;
    c.SetSoil(soil);
    CDataTimeStep& t = c.property.timeStep;
    t.useConstantStep = 0;
    t.firstTimeStep = 0.01;
    t.maxTimeStep = 0.04;
    t.stepsPerMesh = 2000;
    CSlideMovement e;
    c.Attach(e);
    std::vector<double> dts;
    c.host.onProgress = [&](const std::string& text) {
      if (!text.empty()) dts.push_back(e.m_dt);
    };
    c.property.outputSetting.outputInterval = 1;
    c.property.outputSetting.stepLimit = 4;
    ASSERT_TRUE(e.SimulationReadyGo());
    ASSERT_EQ(dts.size(), 4u);
    const double a = 9.8 * 0.3 / 1.25;
    EXPECT_EQ(dts[0], 0.01);
    // No speed yet after the first step: the upper limit.
    EXPECT_EQ(dts[1], 0.04);
    // Then min(dx, dy) / N / v with v the largest speed of the step before.
    const double u2 = a * 0.01;
    EXPECT_DOUBLE_EQ(dts[2], std::min(std::min(dx, dy) / 2000 / u2, 0.04));
    EXPECT_LT(dts[2], 0.04);
    EXPECT_NEAR(e.m_Time, 0.01 + 0.04 + dts[2] + dts[3], 1e-15);
  }
}

TEST(VolumeCorrection, GrowthBeyondTheToleranceRestoresTheMovingMeshes) {
  Case c(7, 7);
  c.SetSurfaces([](int, int) { return 11.0; }, [](int, int) { return 10.0; });
  c.SetSoil(Soil());
  CSlideMovement e;
  c.Attach(e);
  e.m_nx = e.m_ny = 7;
  e.SetCalcCondition();
  e.SetInitialData();
  ASSERT_TRUE(e.CheckCalcArrays());
  e.m_dt = 0.1;
  // Mesh (3, 3) moves, which marks it and its four neighbours; a flux
  // carries 0.1 m3 from the unmarked (1, 3) into the marked (2, 3).
  e.SetMeshValue(e.m_pMNew, 2, 3, 1.0);
  e.SetMeshValue(e.m_pU, 3, 3, 0.5);
  // The total (25 m3) lies 0.4 % above this first volume.
  e.m_InitialVolume = 24.9;
  auto run = [&](double tolerance) {
    e.m_CalcCondition.correctionVolumeRatio = tolerance;
    e.CalcSoilMathDepth();
  };
  run(0.01);
  EXPECT_EQ(e.m_VolumeFactor, 1.0);
  EXPECT_DOUBLE_EQ(e.GetMeshValue(e.m_pHNew, 2, 3), 1.1);
  EXPECT_DOUBLE_EQ(e.GetMeshValue(e.m_pHNew, 1, 3), 0.9);
  // Beyond a tolerance of 0.1 %: the marked meshes are scaled back to the
  // 5 m3 they held before the step, with their fluxes.
  run(0.001);
  EXPECT_DOUBLE_EQ(e.m_VolumeFactor, 5.0 / 5.1);
  double marked = 0;
  for (auto [i, r] : {std::pair{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}}) marked += e.GetMeshValue(e.m_pHNew, i, r);
  EXPECT_NEAR(marked, 5.0, 1e-14);
  EXPECT_DOUBLE_EQ(e.GetMeshValue(e.m_pMNew, 2, 3), 5.0 / 5.1);
  EXPECT_DOUBLE_EQ(e.GetMeshValue(e.m_pHNew, 1, 3), 0.9);
  EXPECT_DOUBLE_EQ(e.m_MaxHeight, 1.1 * 5.0 / 5.1);
  // The run keeps count of what the correction took off: 0.1 m3 here.
  EXPECT_NEAR(e.m_CorrectedVolume, 0.1, 1e-12);
  e.m_nStep = 2;
  e.ShowStepStatus();
  EXPECT_NE(e.m_strMessage.find(" , Volume Correction (m3) : -0.1"), std::string::npos) << e.m_strMessage;
}

TEST(BorderOutflow, MassLeavingOverTheEdgeIsRemoved) {
  // A slab sliding towards -x into the west border.
  Case c(21, 5);
  c.SetSurfaces([](int i, int) { return 40.0 + 0.8 * i + 1.0; }, [](int i, int) { return 40.0 + 0.8 * i; });
  Soil soil;
  soil.tpa = soil.tpm = 0.1;
  c.SetSoil(soil);
  c.property.outputSetting.stepLimit = 60;
  CSlideMovement e;
  c.Attach(e);
  ASSERT_TRUE(e.SimulationReadyGo());
  EXPECT_LT(e.m_CurrentVolume, e.m_InitialVolume);
  EXPECT_LT(e.GetMeshValue(e.m_pU, 1, 2), -0.1);
  for (int k = 0; k < 21 * 5; ++k) EXPECT_GE(e.m_pH[k], 0.0);
  // No flux points inwards along the lobe at the edge.
  EXPECT_LE(e.GetMeshValue(e.m_pM, 1, 2), 0.0);
}

}  // namespace

namespace {

TEST(AnimationFields, MovingSurfaceAndThicknessOfADisplayRun) {
  for (int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    Case c(21, 5);
    c.SetSurfaces([](int i, int) { return 52.0 - 0.5 * i; }, [](int i, int) { return 50.0 - 0.5 * i; });
    Soil soil;
    soil.tpa = soil.tpm = 0.2;
    c.SetSoil(soil);
    c.property.outputSetting.massDisplayMode = shown;
    c.property.outputSetting.massMagnification = 3.0;
    c.property.outputSetting.outputInterval = 2;
    c.property.outputSetting.stepLimit = 4;
    CSlideMovement e;
    c.Attach(e);
    ASSERT_TRUE(e.SimulationReadyGo());
    CField& moving = c.doc.GetField(3);
    CField& thickness = c.doc.GetField(4);
    for (int r = 0; r < 5; ++r)
      for (int i = 0; i < 21; ++i) {
        const int j = 4 - r;
        const double zs = 50.0 - 0.5 * i;
        // The end of the run shows the final state. Speeds stay below
        // 1 m/s: the thickness is shown unsmoothed, rounded to 0.1 m and
        // magnified; hidden, the plain sliding surface.
        const double h = e.GetMeshValue(e.m_pH, i, r);
        EXPECT_NEAR(moving.GetNodeValue(i, j), shown ? zs + 3.0 * RoundToDecimals(h, 1) : zs, 1e-9) << i;
        // The final call always stores the thickness of the end of the run.
        EXPECT_NEAR(thickness.GetNodeValue(i, j), e.GetMeshValue(e.m_pH, i, r), 1e-12) << i;
      }
  }
}

}  // namespace
