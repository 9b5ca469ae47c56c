// Wave breaking: the indicator of a crest against the three thresholds of
// the option file, per cell and without memory of the step before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/subroutine/core_test_support.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

class BreakingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetCoreParams();
    RunParams& p = RUN_PARAMS;
    p.BRK_END = 0.2f;
    p.BRK_DIFF_START = 0.3f;
    p.BRK_START = 0.6f;
    p.ALF = 0.5f;
    p.BETA = 2.0f;
    LayerSetup s;
    s.imax = 7;
    s.jmax = 7;
    s.dx = 10.0f;
    s.dispersive = 1;
    s.nonlinear = 1;
    s.eddy = 0.1f;
    m_c.Create({s});
    LAYER& l = m_c.LAYERS(1);
    l.H.fill(2.0f);
    m_c.Finish();
  }

  // A crest of level `z` on cell (4, 4) whose x flux is uniform, so that
  // the x indicator is |M / D| / c: `froude` sets it. No y flux.
  void Crest(float z, float froude) {
    LAYER& l = m_c.LAYERS(1);
    l.Z.fill(0.0f);
    l.Z(4, 4) = z;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) l.D(i, j, 2) = l.Z(i, j) + l.H(i, j);
    const float d = z + 2.0f;
    const float c = std::sqrt(RUN_PARAMS.GRAV * d);
    l.M.fill(0.0f);
    l.N.fill(0.0f);
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 0; i <= l.IMAX; ++i) l.M(i, j, 2) = froude * c * d;
  }
  float Speed(float z) const { return std::sqrt(RUN_PARAMS.GRAV * (z + 2.0f)); }

  SyntheticCase m_c;
};

// The threshold bands of the indicator, on the crest cell: up to the end
// value nothing, above the diffusion start the ALF rule up to and including
// the breaking start, above it the BETA rule; between the end value and the
// diffusion start nothing. A trough is never examined.
TEST_F(BreakingTest, ThresholdBands) {
  LAYER& l = m_c.LAYERS(1);
  const float z = 0.5f;
  const float A = z, c = Speed(z);
  struct Case {
    const char* what;
    float froude, zLevel, visc;
  };
  const float e0 = 0.1f;
  for (const Case& k : {
           Case{"below the end value", 0.1f, z, e0},
           Case{"between end and diffusion start", 0.25f, z, e0},
           Case{"diffusion band", 0.45f, z, e0 - 0.5f * c * A},
           Case{"breaking", 0.8f, z, e0 + 2.0f * c * A},
           Case{"trough", 0.8f, -0.5f, e0},
       }) {
    SCOPED_TRACE(k.what);
    Crest(k.zLevel, k.froude);
    BREAK(m_c.LAYERS, 1, l.MASK_DISP);
    EXPECT_NEAR(l.VISC_X(4, 4), k.visc, 1e-5f);
    EXPECT_EQ(l.VISC_Y(4, 4), e0);  // no y flux: By = 0
    EXPECT_EQ(l.VISC_X(3, 3), e0);  // level 0 is below EPS: not examined
  }
}

// The comparisons at the thresholds themselves: an indicator equal to the
// end value changes nothing, one equal to the breaking start takes the ALF
// rule. The indicator is made exact by setting the thresholds to it.
TEST_F(BreakingTest, ExactThresholds) {
  LAYER& l = m_c.LAYERS(1);
  RunParams& p = RUN_PARAMS;
  const float z = 0.5f, A = z, c = Speed(z);
  Crest(z, 0.4f);
  // Read the indicator as the breaking rule sees it: with every threshold
  // below it the BETA rule gives E0 + BETA c A.
  const float d = l.D(4, 4, 2);
  const float mc = (l.M(4, 4, 2) + l.M(3, 4, 2)) / 2.0f;
  const float bx = std::fabs((mc / d - d * (0.33333334f / (l.DX * l.DX)) * 0.0f) / std::sqrt(p.GRAV * d));
  p.BRK_END = bx;
  p.BRK_DIFF_START = 0.0f;
  p.BRK_START = 1.0f;
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_EQ(l.VISC_X(4, 4), 0.1f);
  p.BRK_END = 0.0f;
  p.BRK_START = bx;
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_NEAR(l.VISC_X(4, 4), 0.1f - 0.5f * c * A, 1e-6f);
  // A breaking start below the diffusion start: the band between them
  // takes the BETA rule.
  p.BRK_START = 0.1f;
  p.BRK_DIFF_START = 0.9f;
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_NEAR(l.VISC_X(4, 4), 0.1f + 2.0f * c * A, 1e-5f);
}

// Each step starts again from the base viscosity: a cell that broke in the
// last step and now lies in the quiet band returns to it, and the flags
// follow the viscosity (0 where it ends at 0).
TEST_F(BreakingTest, NoMemoryBetweenSteps) {
  LAYER& l = m_c.LAYERS(1);
  const float z = 0.5f;
  Crest(z, 0.8f);
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_GT(l.VISC_X(4, 4), 1.0f);
  Crest(z, 0.45f);  // diffusion band of the next step
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_NEAR(l.VISC_X(4, 4), 0.1f - 0.5f * Speed(z) * z, 1e-5f);
  Crest(z, 0.25f);  // quiet band
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_EQ(l.VISC_X(4, 4), 0.1f);
  EXPECT_EQ(l.MASK_VIS1(4, 4), 1);

  // With a base of 0 the flag of a quiet cell goes to 0 with the viscosity,
  // while a breaking cell sets it.
  l.EDDY_X = l.EDDY_Y = 0.0f;
  Crest(z, 0.25f);
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_EQ(l.MASK_VIS1(4, 4), 0);
  EXPECT_EQ(l.MASK_VIS2(4, 4), 0);
  Crest(z, 0.8f);
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_EQ(l.MASK_VIS1(4, 4), 1);
  EXPECT_EQ(l.MASK_VIS2(4, 4), 0);
  EXPECT_EQ(l.MASK_VIS1(4, 3), 0);
}

// On a Cartesian layer the y indicator is the x indicator turned by 90
// degrees: the same crest with its flux along y breaks in VISC_Y alone.
TEST_F(BreakingTest, YIndicatorMirrorsX) {
  LAYER& l = m_c.LAYERS(1);
  const float z = 0.5f;
  Crest(z, 0.8f);
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  const float vx = l.VISC_X(4, 4);
  const float flux = l.M(1, 1, 2);
  l.M.fill(0.0f);
  for (int j = 0; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) l.N(i, j, 2) = flux;
  BREAK(m_c.LAYERS, 1, l.MASK_DISP);
  EXPECT_EQ(l.VISC_Y(4, 4), vx);
  EXPECT_EQ(l.VISC_X(4, 4), 0.1f);
}

// BREAK tells whether any viscosity is left other than 0 (the momentum
// step then keeps its viscosity terms): not without eddy viscosity and
// below the end value, but where a rule applies or the layer's own eddy
// viscosity is not 0.
TEST_F(BreakingTest, TellsWhetherAViscosityIsLeft) {
  LAYER& l = m_c.LAYERS(1);
  l.EDDY_X = l.EDDY_Y = 0.0f;
  Crest(0.5f, 0.1f);
  EXPECT_FALSE(BREAK(m_c.LAYERS, 1, l.MASK_DISP));
  for (const Grid* g : {&l.VISC_X, &l.VISC_Y})
    EXPECT_TRUE(std::all_of(g->begin(), g->end(), [](float v) { return v == 0.0f; }));
  Crest(0.5f, 0.45f);  // the diffusion band
  EXPECT_TRUE(BREAK(m_c.LAYERS, 1, l.MASK_DISP));
  Crest(0.5f, 0.8f);  // breaking
  EXPECT_TRUE(BREAK(m_c.LAYERS, 1, l.MASK_DISP));
  l.EDDY_Y = 0.1f;
  Crest(0.5f, 0.1f);
  EXPECT_TRUE(BREAK(m_c.LAYERS, 1, l.MASK_DISP));
}

}  // namespace
}  // namespace tidemill
