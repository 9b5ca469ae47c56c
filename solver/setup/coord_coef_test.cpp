/*
 * Checks the coordinate-dependent coefficients against hand-worked values on small layers with 5 s
 * steps, a uniform 40 m depth and an all-sea mask. Make sets the scalars before Prepare allocates
 * and fills the arrays. The expected values take SCALE as 0.001 and GRAV as 9.8.
 */
#include "solver/setup/coord_coef.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/setup/init_arrays.h"
#include "solver/setup/projection.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class CoordCoefTest : public testing::SetupTest {
 protected:
  LAYER& Make(int L, int imax, int jmax, int coord) {
    LAYER& l = LAYERS(L);
    l.IMAX = imax;
    l.JMAX = jmax;
    l.COORD = coord;
    l.NONLINEAR = 1;
    l.NPART_T = 1;
    l.DT = 5.0f;
    // Longitude-latitude layers use a spacing of 2 minutes of arc, with DX the length of those 2
    // minutes on a 6370 km sphere; metre layers use 100 m.
    l.DS = coord == 1 ? 2.0f : 100.0f;
    l.DX = coord == 1 ? 2.0f * 6370000.0f * RUN_PARAMS.DEG / 60.0f : 100.0f;
    return l;
  }
  void Prepare(int nlayer) {
    ALLOC_LAYERS(LAYERS, nlayer);
    INIT_VALUES(LAYERS, nlayer);
    for (int L = 1; L <= nlayer; ++L) {
      LAYERS(L).H.fill(40.0f);
      LAYERS(L).MASK_SEA.fill(1);
    }
  }
  LayerArray LAYERS;
};

TEST_F(CoordCoefTest, MetreLayerRowCoefficients) {
  LAYER& l = Make(1, 3, 4, 0);
  Prepare(1);
  SPH_COEF(LAYERS, 1);
  for (int j = 0; j <= 4; ++j) {
    EXPECT_EQ(l.SPH6(j), 1.0f);
    EXPECT_EQ(l.SPH7(j), 1.0f);
    // SPH1 = DT / SCALE / DX = 5 / 0.001 / 100 = 50 on every row, including row 0.
    EXPECT_FLOAT_EQ(l.SPH1(j), 5.0f / (0.001f * 100.0f));
  }
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(l.SPH3(j), 0.0f);
    EXPECT_EQ(l.SPH5(j), 0.0f);
    EXPECT_FLOAT_EQ(l.SPH2(j), 9.8f * 5.0f / 0.001f / 100.0f);
    EXPECT_FLOAT_EQ(l.SPH4(j), 9.8f * 5.0f / 0.001f / 100.0f);
  }
  // SPH2 starts at row 1, while SPH1 has a row 0.
  EXPECT_EQ(l.SPH2.lbound(), 1);
}

TEST_F(CoordCoefTest, SphericalLayerCosinesAndCoriolis) {
  LAYER& l = Make(1, 3, 4, 1);
  l.YG = 30.0f;
  Prepare(1);
  SPH_COEF(LAYERS, 1);
  EXPECT_NEAR(l.SPH6(0), 0.866171f, 2e-6f);  // cos 29.98333
  EXPECT_NEAR(l.SPH7(0), 0.866025f, 2e-6f);  // cos 30
  // SPH3(1) uses the half-step latitude 30 + 1/60 degrees: sin 30.0167 * 5 / 2 * 7.2722e-5 =
  // 9.0948e-5.
  EXPECT_NEAR(l.SPH3(1), 9.0948e-5f, 1e-8f);
  // SPH5(1) uses the whole-step latitude 30 + 2/60 degrees.
  EXPECT_NEAR(l.SPH5(1), 0.5f * 7.2722e-5f * 5.0f * std::sin(30.03333 * 3.14159265 / 180.0), 1e-9);
  EXPECT_NEAR(l.SPH1(2), 5.0f / 0.001f / (l.DX * l.SPH6(2)), 1e-3f);
}

TEST_F(CoordCoefTest, OpenBoundaryAndFluxDepths) {
  LAYER& l = Make(1, 3, 2, 0);
  l.NONLINEAR = 0;
  Prepare(1);
  l.H(1, 1) = 10.0f;
  l.H(2, 1) = 30.0f;
  l.MASK_SEA(3, 1) = 0;
  OPEN_BND_COEF(LAYERS, 1, l.MASK_SEA);
  // H(1,1) is 10, so the bottom coefficient is 1 / sqrt(9.8 * 10); cell (3,1) is masked off, which
  // zeroes both OBC_B(3) and OBC_R(1).
  EXPECT_FLOAT_EQ(l.OBC_B(1), 1.0f / std::sqrt(98.0f));
  EXPECT_EQ(l.OBC_B(3), 0.0f);
  EXPECT_EQ(l.OBC_R(1), 0.0f);
  // Row JMAX = 2 keeps the fill depth of 40.
  EXPECT_FLOAT_EQ(l.OBC_T(2), 1.0f / std::sqrt(9.8f * 40.0f));
  l.HM.fill(-1.0f);
  l.HN.fill(-1.0f);
  FLUX_DEPTH(LAYERS, 1);
  EXPECT_FLOAT_EQ(l.HM(1, 1), 20.0f);
  EXPECT_EQ(l.HM(3, 1), -1.0f);  // last column not written
  // HN(1,1) averages 10 with the 40 of the row above, and row JMAX gets no HN.
  EXPECT_FLOAT_EQ(l.HN(1, 1), 25.0f);
  EXPECT_EQ(l.HN(1, 2), -1.0f);
}

// Layer 1 has one sub-step, so its middle is 1; layer 2 (3 sub-steps) has middle 2 and layer 3 (5
// sub-steps) middle 3. Layer 2 starts at 100 / 5 = 20 steps and is not active at the start, while
// layer 3 starts at 0.
TEST_F(CoordCoefTest, ScheduleAndActiveLayers) {
  Make(1, 3, 3, 0);
  LAYER& l2 = Make(2, 3, 3, 0);
  LAYER& l3 = Make(3, 3, 3, 0);
  l2.NPART_T = 3;
  l3.NPART_T = 5;
  l2.TSTART = 100.0f;
  l3.TSTART = 0.0f;
  Prepare(3);
  std::int32_t nactive = 0;
  SET_COORDS(LAYERS, 3, nactive);
  EXPECT_EQ(nactive, 3);  // the last layer active at the start wins
  const LAYER& l1 = LAYERS(1);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(l1.STEP_PRE(i));
    EXPECT_EQ(l1.STEP_MID(i), i == 1);
    EXPECT_TRUE(l1.STEP_POST(i));
    EXPECT_EQ(l2.STEP_PRE(i), i == 1);
    EXPECT_EQ(l2.STEP_MID(i), i == 2);
    EXPECT_EQ(l2.STEP_POST(i), i >= 2);
    EXPECT_EQ(l3.STEP_PRE(i), i <= 2);
    EXPECT_EQ(l3.STEP_MID(i), i == 3);
    EXPECT_EQ(l3.STEP_POST(i), i >= 3);
    // Record 4 lies past the last layer and keeps only the all-true STEP_MID.
    EXPECT_TRUE(LAYERS(4).STEP_MID(i));
  }
  EXPECT_FALSE(LAYERS(4).STEP_PRE.allocated());
}

TEST_F(CoordCoefTest, StartStepRoundsHalvesAway) {
  struct Case {
    float tstart;
    int nactive;
  } cases[] = {{2.5f, 1}, {2.45f, 2}, {0.0f, 2}, {-7.0f, 2}};
  for (const Case& c : cases) {
    LAYERS = LayerArray();
    Make(1, 3, 3, 0);
    Make(2, 3, 3, 0).TSTART = c.tstart;  // DT of layer 1 is 5 s
    Prepare(2);
    std::int32_t nactive = 0;
    SET_COORDS(LAYERS, 2, nactive);
    EXPECT_EQ(nactive, c.nactive) << c.tstart;
  }
}

TEST_F(CoordCoefTest, PlaneExtentsOfMetreLayers) {
  LAYER& l = Make(1, 5, 4, 0);
  l.XG = 139.5f;
  l.YG = 35.25f;
  l.CENTRAL_MERIDIAN = 139.0;
  l.ORIGIN_LATITUDE = 35.0;
  Prepare(1);
  std::int32_t nactive = 0;
  SET_COORDS(LAYERS, 1, nactive);
  double x = 0, y = 0;
  LL2XY(139.0, 35.0, 139.5, 35.25, x, y);
  EXPECT_DOUBLE_EQ(l.PN_FIRST, x + 50.0);
  EXPECT_DOUBLE_EQ(l.PE_FIRST, y + 50.0);
  // With 100 m cells, JMAX 4 and IMAX 5 put the last centres 300 m and 400 m past the first.
  EXPECT_DOUBLE_EQ(l.PN_LAST, x + 50.0 + 300.0);
  EXPECT_DOUBLE_EQ(l.PE_LAST, y + 50.0 + 400.0);
}

}  // namespace
}  // namespace tidemill
