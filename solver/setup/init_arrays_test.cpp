/*
 * Tests of ALLOC_LAYERS, ALLOC_DEFORMATION and INIT_VALUES on small layers sized by the fixture.
 * Each test sets layer switches and RUN_PARAMS, allocates, and where start values matter calls
 * INIT_VALUES afterwards, since that gives values to the arrays ALLOC_LAYERS made. The checks
 * cover array bounds, which conditional arrays exist under which switch, and the start values.
 * ALLOC_DEFORMATION runs as a separate step after ALLOC_LAYERS.
 */
#include "solver/setup/init_arrays.h"

#include <gtest/gtest.h>

#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class InitArraysTest : public testing::SetupTest {
 protected:
  // Two layers of 4 x 3 and 6 x 5 cells.
  void Size(int nlayer = 2) {
    // Layer L gets IMAX = 2 + 2L and JMAX = 1 + 2L, so layer 1 is 4 x 3 and layer 2 is 6 x 5. All
    // layers start nonlinear, so a test makes a layer linear only by setting it to 0.
    for (int L = 1; L <= nlayer; ++L) {
      LAYERS(L).IMAX = 2 + 2 * L;
      LAYERS(L).JMAX = 1 + 2 * L;
      LAYERS(L).NONLINEAR = 1;
    }
  }
  LayerArray LAYERS;
};

// Layer 1 is made linear and layer 2 dispersive, so HM should exist only in layer 1 and HDISP only
// in layer 2.
TEST_F(InitArraysTest, ArraysHaveTheirBoundsAndConditionalOnesExistOnlyUnderTheirSwitch) {
  Size();
  LAYERS(1).NONLINEAR = 0;
  LAYERS(2).DISPERSIVE = 1;
  ALLOC_LAYERS(LAYERS, 2);

  const LAYER& l1 = LAYERS(1);
  // Flux arrays have one face more than cells: M runs 0..IMAX (0..4) in x and N runs 0..JMAX
  // (0..3) in y.
  EXPECT_EQ(l1.M.lbound(1), 0);
  EXPECT_EQ(l1.M.ubound(1), 4);
  EXPECT_EQ(l1.N.lbound(2), 0);
  EXPECT_EQ(l1.N.ubound(2), 3);
  // The 44 deformation planes come only with a fault source.
  EXPECT_FALSE(l1.DEFZ.allocated());
  EXPECT_EQ(l1.SPH1.lbound(), 0);
  EXPECT_EQ(l1.SPH2.lbound(), 1);
  // OBC_T runs to IMAX (4) and OBC_L to JMAX (3), while FAULT_AREA has a fixed first extent of
  // 1500 whatever the grid size.
  EXPECT_EQ(l1.OBC_T.ubound(), 4);
  EXPECT_EQ(l1.OBC_L.ubound(), 3);
  EXPECT_EQ(l1.FAULT_AREA.ubound(1), 1500);
  EXPECT_TRUE(l1.HM.allocated());
  EXPECT_FALSE(l1.HDISP.allocated());
  EXPECT_TRUE(l1.MASK_DISP2.allocated());  // exists in every layer
  // No viscosity coefficient, not dispersive: no viscosity grids; no
  // landslide or debris exchange grids outside those layers.
  EXPECT_FALSE(l1.VISC_X.allocated());
  EXPECT_FALSE(l1.MASK_VIS1.allocated());
  EXPECT_FALSE(l1.LSA.allocated());
  EXPECT_FALSE(l1.DSMASK1.allocated());

  const LAYER& l2 = LAYERS(2);
  EXPECT_FALSE(l2.HM.allocated());
  EXPECT_TRUE(l2.HDISP.allocated());
  EXPECT_TRUE(l2.DSOL.allocated());
  // Layer 2 gets viscosity grids from being dispersive, even though it has no coefficient.
  EXPECT_TRUE(l2.VISC_Y.allocated());  // breaking sets it on dispersive layers
  EXPECT_TRUE(l2.MASK_VIS2.allocated());
  // Two Cartesian layers: no edge arrays, no NEST_WORK.
  EXPECT_FALSE(l2.EDGE_B.allocated());
  EXPECT_FALSE(l1.NEST_WORK.allocated());
  // A layer beyond NLAYER gets no arrays.
  EXPECT_FALSE(LAYERS(3).Z.allocated());

  // The third extent -2..41 gives the 44 planes, and every value starts at zero.
  ALLOC_DEFORMATION(LAYERS, 2);
  EXPECT_EQ(l1.DEFZ.lbound(3), -2);
  EXPECT_EQ(l1.DEFZ.ubound(3), 41);
  EXPECT_EQ(l2.DEFZ.ubound(1), l2.IMAX);
  for (float v : l2.DEFZ) EXPECT_EQ(v, 0.0f);
}

// A layer with an eddy-viscosity coefficient keeps its viscosity grids.
TEST_F(InitArraysTest, ViscosityGridsWithACoefficient) {
  Size();
  LAYERS(1).EDDY_X = LAYERS(1).EDDY_Y = 0.5f;
  ALLOC_LAYERS(LAYERS, 2);
  INIT_VALUES(LAYERS, 2);
  EXPECT_TRUE(LAYERS(1).VISC_X.allocated());
  EXPECT_EQ(LAYERS(1).VISC_X(2, 2), 0.5f);
  EXPECT_EQ(LAYERS(1).MASK_VIS1(2, 2), 1);
  EXPECT_FALSE(LAYERS(2).VISC_X.allocated());
}

// Layer 2 is 6 x 5, so EDGE_B spans 0..2 in y, EDGE_L reaches JMAX (5), NSW_WR reaches 4, and
// NSW_QT reaches IMAX (6). NEST_WORK belongs to parent layer 1 and takes its 4 x 3 extents.
TEST_F(InitArraysTest, MetreChildInLongitudeLatitudeParentGetsEdgesAndParentWork) {
  Size();
  LAYERS(2).CART_IN_SPH = 1;
  ALLOC_LAYERS(LAYERS, 2);
  INIT_VALUES(LAYERS, 2);
  const LAYER& l2 = LAYERS(2);
  EXPECT_EQ(l2.EDGE_B.lbound(2), 0);
  EXPECT_EQ(l2.EDGE_B.ubound(2), 2);
  EXPECT_EQ(l2.EDGE_L.ubound(1), 5);
  EXPECT_EQ(l2.NSW_WR.ubound(2), 4);
  EXPECT_EQ(l2.NSW_QT.ubound(), 6);
  EXPECT_EQ(LAYERS(1).NEST_WORK.ubound(1), 4);  // the parent's own extents
  EXPECT_EQ(LAYERS(1).NEST_WORK.ubound(2), 3);
  for (float v : LAYERS(1).NEST_WORK) EXPECT_EQ(v, 0.0f);
}

TEST_F(InitArraysTest, LandslideAndDebrisArraysOnlyInTheirLayers) {
  Size();
  RUN_PARAMS.LS_ON = 1;
  // Landslide layer 3 lies beyond NLAYER 2, so no layer gets MLS. LSMASK1 still exists in each
  // layer and holds 0.
  RUN_PARAMS.LS_LAYER = 3;  // beyond NLAYER: nothing
  RUN_PARAMS.DS_ON = 1;
  RUN_PARAMS.DS_LAYER = 2;
  ALLOC_LAYERS(LAYERS, 2);
  INIT_VALUES(LAYERS, 2);
  for (int L = 1; L <= 2; ++L) {
    EXPECT_FALSE(LAYERS(L).MLS.allocated());
    for (auto v : LAYERS(L).LSMASK1) EXPECT_EQ(v, 0);
  }
  EXPECT_FALSE(LAYERS(1).ZDS.allocated());
  EXPECT_EQ(LAYERS(2).MDS.lbound(1), 0);
  EXPECT_EQ(LAYERS(2).MDS.ubound(1), 6);
  // DSMASK1 is 1 only on the debris layer. MDS on that layer spans 0..IMAX (0..6).
  for (auto v : LAYERS(2).DSMASK1) EXPECT_EQ(v, 1);
  for (auto v : LAYERS(1).DSMASK1) EXPECT_EQ(v, 0);
}

TEST_F(InitArraysTest, StartValues) {
  Size();
  RUN_PARAMS.LS_ON = 1;
  RUN_PARAMS.LS_LAYER = 1;
  RUN_PARAMS.LS_DENS = 1.8f;
  RUN_PARAMS.LS_K[1] = 0.7f;
  RUN_PARAMS.LS_RELDENS = 0.57f;
  RUN_PARAMS.WINDOW_FULL = 1;
  LAYERS(1).MANNING_N = 0.025f;
  LAYERS(1).EDDY_X = LAYERS(1).EDDY_Y = 0.00002f;
  LAYERS(2).EDDY_X = LAYERS(2).EDDY_Y = 0.00001f;  // not above the limit
  ALLOC_LAYERS(LAYERS, 2);
  // Z and TPROPA are filled before INIT_VALUES to show that it overwrites them with zero.
  LAYERS(1).Z.fill(3.0f);
  LAYERS(1).TPROPA.fill(5);
  INIT_VALUES(LAYERS, 2);

  const LAYER& l1 = LAYERS(1);
  EXPECT_EQ(RUN_PARAMS.WINDOW_FULL, 0);
  for (float v : l1.Z) EXPECT_EQ(v, 0.0f);
  for (auto v : l1.TPROPA) EXPECT_EQ(v, 0);
  // MANNING takes MANNING_N, and FAULT_AREA starts at -999. The landslide layer takes LS_DENS in
  // RHO_Y, LS_K[1] in K2_X, LS_RELDENS in RHOR_X and 1 in DIRX_LS.
  for (float v : l1.MANNING) EXPECT_EQ(v, 0.025f);
  for (float v : l1.FAULT_AREA) EXPECT_EQ(v, -999.0f);
  for (float v : l1.VISC_Y) EXPECT_EQ(v, 0.00002f);
  for (auto v : l1.MASK_VIS1) EXPECT_EQ(v, 1);
  for (auto v : LAYERS(2).MASK_VIS2) EXPECT_EQ(v, 0);
  for (auto v : l1.LSMASK1) EXPECT_EQ(v, 1);
  for (auto v : LAYERS(2).LSMASK1) EXPECT_EQ(v, 0);
  for (float v : l1.DIRX_LS) EXPECT_EQ(v, 1.0f);
  for (float v : l1.RHO_Y) EXPECT_EQ(v, 1.8f);
  for (float v : l1.K2_X) EXPECT_EQ(v, 0.7f);
  for (float v : l1.RHOR_X) EXPECT_EQ(v, 0.57f);
}

// A coefficient of -0.5 counts as above the limit, so MASK_VIS2 becomes 1 in every cell.
TEST_F(InitArraysTest, NegativeViscosityAboveTheLimitSetsTheMasks) {
  Size(1);
  LAYERS(1).EDDY_X = -0.5f;
  ALLOC_LAYERS(LAYERS, 1);
  INIT_VALUES(LAYERS, 1);
  for (auto v : LAYERS(1).MASK_VIS2) EXPECT_EQ(v, 1);
}

}  // namespace
}  // namespace tidemill
