/*
 * Checks READ_LS_MAPS and READ_DS_THICK on tiny grids written as text files: each test names one
 * or two maps for layer 1, runs the reader with standard output captured and compares face values
 * worked by hand. The first line of a map file is the top row, so j = 1 is its last line.
 */
#include "solver/input/landslide_maps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/setup/init_arrays.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class LandslideMapsTest : public testing::SetupTest {
 protected:
  // Grid sizes are set before ALLOC_LAYERS so the arrays are made 3 by 2, and INIT_VALUES then
  // gives the face arrays their uniform values.
  void SetUp() override {
    testing::SetupTest::SetUp();
    RUN_PARAMS.LS_ON = 1;
    RUN_PARAMS.LS_LAYER = 1;
    RUN_PARAMS.LS_FORMAT = "*";
    RUN_PARAMS.LS_SSR = 5.0f;
    RUN_PARAMS.LS_DENS = 2.0f;
    RUN_PARAMS.LS_COH = 3.0f;
    RUN_PARAMS.RHO_SEA = 1.03f;
    RUN_PARAMS.LS_RELDENS = 0.515f;
    LAYER& l = LAYERS(1);
    l.IMAX = l.NXTOTAL = 3;
    l.JMAX = l.NYTOTAL = 2;
    l.IMS = l.JMS = 1;
    l.NONLINEAR = 1;
    ALLOC_LAYERS(LAYERS, 1);
    INIT_VALUES(LAYERS, 1);
  }
  void Read() {
    ::testing::internal::CaptureStdout();
    READ_LS_MAPS(LAYERS);
    // Kept so tests can check what ListInputFile printed.
    console = ::testing::internal::GetCapturedStdout();
  }
  LayerArray LAYERS;
  std::string console;
};

TEST_F(LandslideMapsTest, FaceValuesAreMeansOfTheTwoCells) {
  LAYER& l = LAYERS(1);
  scratch.Write("ssr.dat", "30 30 30\n10 20 40\n");  // top row first
  l.LSF_SSR = "ssr.dat";
  Read();
  // Bottom row 10 20 40: x faces (10+20)/2 = 15 and (20+40)/2 = 30; the y face above cell (1,1) is
  // (10+30)/2 = 20.
  EXPECT_FLOAT_EQ(l.TSS_X(1, 1), 15.0f);
  EXPECT_FLOAT_EQ(l.TSS_X(2, 1), 30.0f);
  EXPECT_FLOAT_EQ(l.TSS_X(3, 1), 5.0f);  // last column keeps the uniform value
  EXPECT_FLOAT_EQ(l.TSS_Y(1, 1), 20.0f);
  EXPECT_FLOAT_EQ(l.TSS_Y(2, 2), 5.0f);  // last row likewise
  EXPECT_EQ(console, std::string(19, ' ') + "ssr.dat" + std::string(43, ' ') + "\n");
}

TEST_F(LandslideMapsTest, FrictionAngleTangentOfTheMeanAngle) {
  LAYER& l = LAYERS(1);
  scratch.Write("phi.dat", "0 0 0\n30 40 40\n");
  l.LSF_PHI_PEAK = "phi.dat";
  Read();
  // Bottom row 30 40 gives the mean 35° and its tangent.
  EXPECT_NEAR(l.TANPP_X(1, 1), 0.700208f, 1e-5f);  // not (tan 30 + tan 40) / 2 = 0.708
  // The y face between 30 and 0 has the mean angle 15°.
  EXPECT_NEAR(l.TANPP_Y(1, 1), std::tan(15.0 * 3.141592 / 180.0), 1e-5);
}

TEST_F(LandslideMapsTest, ZeroDensityFaceBecomesOneAndCohesionUsesTheFaceDensity) {
  LAYER& l = LAYERS(1);
  scratch.Write("rho.dat", "2 2 2\n0 0 4\n");
  scratch.Write("coh.dat", "6 6 6\n6 6 6\n");
  l.LSF_DENS = "rho.dat";
  l.LSF_COH = "coh.dat";
  Read();
  // Bottom row 0 0 4: the face between the two zeros falls back to density 1, so its ratio is 1.03
  // and its cohesion 6/1.
  EXPECT_EQ(l.RHO_X(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(l.RHOR_X(1, 1), 1.03f);
  EXPECT_EQ(l.RHO_X(2, 1), 2.0f);
  EXPECT_FLOAT_EQ(l.RHOR_X(2, 1), 0.515f);
  EXPECT_FLOAT_EQ(l.CP_X(1, 1), 6.0f);
  EXPECT_FLOAT_EQ(l.CP_X(2, 1), 3.0f);
  EXPECT_FLOAT_EQ(l.CP_X(3, 1), 3.0f);  // last column: the uniform value
}

TEST_F(LandslideMapsTest, CohesionWithoutDensityMapUsesTheUniformDensity) {
  LAYER& l = LAYERS(1);
  scratch.Write("coh.dat", "8 8 8\n8 8 8\n");
  l.LSF_COH = "coh.dat";
  Read();
  // No density map, so 8 is divided by the face density INIT_VALUES left, which the expected 4
  // ties to LS_DENS 2.
  EXPECT_FLOAT_EQ(l.CP_Y(2, 1), 4.0f);
}

TEST_F(LandslideMapsTest, ThicknessAndMethodMapsMarkTheFaces) {
  LAYER& l = LAYERS(1);
  scratch.Write("thick.dat", "0 0 5\n0 0 5\n");
  l.LSF_THICK = "thick.dat";
  Read();
  EXPECT_EQ(l.DLS(3, 1, 1), 5.0f);
  EXPECT_EQ(l.DLS(3, 2, 2), 5.0f);
  // The bottom row 0 0 5 has mean 0 on the first x face and 2.5 on the second.
  EXPECT_EQ(l.LSMASK3(1, 1), -1);  // both cells without thickness
  EXPECT_EQ(l.LSMASK3(2, 1), 0);   // between 0 m and 5 m
  EXPECT_EQ(l.LSMASK4(1, 1), -1);
  EXPECT_EQ(l.LSMASK4(3, 1), 0);

  scratch.Write("srm.dat", "1 1 1\n1 1 1\n");
  l.LSF_SRM = "srm.dat";
  // The thickness map is read again and marks -1 once more, then the method codes 1 + 1 = 2 reset
  // the mark to 0.
  Read();
  EXPECT_EQ(l.LSMASK3(1, 1), 0);
  EXPECT_EQ(l.LSMASK4(1, 1), 0);
}

TEST_F(LandslideMapsTest, NothingIsOpenedWhenTheModelIsOff) {
  RUN_PARAMS.LS_ON = 0;
  LAYERS(1).LSF_SSR = "missing.dat";
  // With LS_ON 0 the reader returns before looking for the missing file, so nothing is printed.
  Read();
  EXPECT_EQ(console, "");
}

TEST_F(LandslideMapsTest, DebrisThicknessFillsBothLevels) {
  RUN_PARAMS.DS_ON = 1;
  RUN_PARAMS.DS_LAYER = 1;
  RUN_PARAMS.DS_FORMAT = "*";
  LAYERS = LayerArray();
  LAYER& l = LAYERS(1);
  l.IMAX = l.NXTOTAL = 2;
  l.JMAX = l.NYTOTAL = 1;
  l.IMS = l.JMS = 1;
  ALLOC_LAYERS(LAYERS, 1);
  INIT_VALUES(LAYERS, 1);
  // The expected 0 shows that the name "*" reads no map and leaves DDS as INIT_VALUES set it.
  l.DSF_THICK = "*";
  READ_DS_THICK(LAYERS);
  EXPECT_EQ(l.DDS(1, 1, 1), 0.0f);
  scratch.Write("d.dat", "1.5 2.5\n");
  l.DSF_THICK = "d.dat";
  ::testing::internal::CaptureStdout();
  // Output captured so the listed file name stays out of the test log.
  READ_DS_THICK(LAYERS);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(l.DDS(2, 1, 1), 2.5f);
  EXPECT_EQ(l.DDS(2, 1, 2), 2.5f);
}

}  // namespace
}  // namespace tidemill
