#include "solver/setup/manning_restart.h"

#include <gtest/gtest.h>

#include "solver/setup/init_arrays.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class ManningRestartTest : public testing::SetupTest {
 protected:
  // A layer of 4 x 3 cells cut from a 6 x 5 file grid at column 2, row 2.
  LAYER& Make(int L = 1) {
    LAYER& l = LAYERS(L);
    l.IMAX = 4;
    l.JMAX = 3;
    l.IMS = 2;
    l.JMS = 2;
    l.NXTOTAL = 6;
    l.NYTOTAL = 5;
    l.NONLINEAR = 1;
    l.MANNING_N = 0.025f;
    ALLOC_LAYERS(LAYERS, L);
    INIT_VALUES(LAYERS, L);
    return l;
  }
  // A free-form grid of nx x ny values: 10 * column + row.
  void WriteGrid(const std::string& name, int nx, int ny) {
    std::string text;
    for (int j = ny; j >= 1; --j) {
      for (int i = 1; i <= nx; ++i) text += std::to_string(10 * i + j) + " ";
      text += "\n";
    }
    scratch.Write(name, text);
  }
  LayerArray LAYERS;
};

TEST_F(ManningRestartTest, ManningMapOnlyWhenANameIsGiven) {
  WriteGrid("n.dat", 6, 5);
  for (const char* none : {"*", "#n.dat", "", "                    n.dat"}) {
    LAYERS = LayerArray();
    LAYER& l = Make();
    l.MANNING_FILE = none;
    ::testing::internal::CaptureStdout();
    READ_MANNING(LAYERS, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << none;
    for (float v : l.MANNING) EXPECT_EQ(v, 0.025f) << none;
  }
  LAYER& l = Make();
  l.MANNING_FILE = "n.dat";
  l.MANNING_FORMAT = "*";
  ::testing::internal::CaptureStdout();
  READ_MANNING(LAYERS, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            std::string(19, ' ') + "n.dat" + std::string(45, ' ') + "\n");
  EXPECT_EQ(l.MANNING(1, 1), 22.0f);
  EXPECT_EQ(l.MANNING(4, 3), 54.0f);
}

TEST_F(ManningRestartTest, LayerSizedRestartFilesHoldOneMoreFluxColumnAndRow) {
  LAYER& l = Make();
  l.H.fill(10.0f);
  l.RST_FORMAT = "**";
  l.RST_Z_FILE = "z.dat";
  l.RST_G_FILE = "g.dat";
  l.RST_M_FILE = "m.dat";
  l.RST_N_FILE = "n.dat";
  WriteGrid("z.dat", 4, 3);
  WriteGrid("m.dat", 5, 3);  // 3 rows of 5 values
  WriteGrid("n.dat", 4, 4);  // 4 rows of 4 values
  scratch.Write("g.dat", "0 0 0 0\n0 0 0 0\n0.5 -2 0 0\n");
  ::testing::internal::CaptureStdout();
  READ_RESTART(LAYERS, 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(RUN_PARAMS.RESTARTED, 1);
  EXPECT_EQ(l.Z(1, 1), 11.0f);
  EXPECT_EQ(l.Z(4, 3), 43.0f);
  EXPECT_FLOAT_EQ(l.H(1, 1), 9.5f);   // uplift makes the water shallower
  EXPECT_FLOAT_EQ(l.H(2, 1), 12.0f);
  EXPECT_EQ(l.M(0, 1, 2), 11.0f);     // first file column is face 0
  EXPECT_EQ(l.M(4, 3, 2), 53.0f);
  EXPECT_EQ(l.M(2, 2, 1), 0.0f);      // level 1 untouched
  EXPECT_EQ(l.N(1, 0, 2), 11.0f);     // last file line is face row 0
  EXPECT_EQ(l.N(4, 3, 2), 44.0f);
}

TEST_F(ManningRestartTest, BathymetrySizedRestartCutsTheWindow) {
  LAYER& l = Make();
  l.H.fill(-1.0f);
  l.RST_FORMAT = "*";
  l.RST_M_FILE = "m.dat";
  l.RST_G_FILE = "g.dat";
  WriteGrid("m.dat", 7, 5);  // NYTOTAL rows of NXTOTAL + 1 values
  std::string ground;
  for (int j = 0; j < 5; ++j) ground += "-2 -2 -2 -2 -2 -2\n";
  scratch.Write("g.dat", ground);
  ::testing::internal::CaptureStdout();
  READ_RESTART(LAYERS, 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(l.M(0, 1, 2), 22.0f);
  EXPECT_EQ(l.M(4, 3, 2), 64.0f);
  EXPECT_FLOAT_EQ(l.H(3, 2), 1.0f);  // land now under water
}

// A layer at the far end of a grid of as many columns (rows) as an integer
// holds: the flux file would hold one more, which no file can, and the
// window is refused without overflowing the count.
TEST_F(ManningRestartTest, FluxFilesOfTheWidestGridAreRefused) {
  constexpr int kMax = 2147483647;
  for (const bool x : {true, false}) {
    SCOPED_TRACE(x ? "x flux" : "y flux");
    LayerArray fresh;
    LAYERS = std::move(fresh);
    LAYER& l = Make();
    (x ? l.NXTOTAL : l.NYTOTAL) = kMax;
    (x ? l.IMS : l.JMS) = kMax - (x ? l.IMAX : l.JMAX) + 1;
    l.RST_FORMAT = "*";
    (x ? l.RST_M_FILE : l.RST_N_FILE) = "flux.dat";
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_RESTART(LAYERS, 1), RunStopped);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WINDOW ERROR : " + InputPath("flux.dat")), std::string::npos) << out;
  }
}

TEST_F(ManningRestartTest, StillWaterDepthOnlyOnDispersiveLayersAndLayerTwoLeavesTheFlag) {
  Make(1);
  LAYERS(1).RST_FORMAT = "**";
  LAYERS(1).RST_H_FILE = "h.dat";  // layer 1 is not dispersive: ignored
  LAYER& l2 = LAYERS(2);
  l2.IMAX = 4;
  l2.JMAX = 3;
  l2.NONLINEAR = 1;
  l2.DISPERSIVE = 1;
  l2.RST_FORMAT = "**";
  l2.RST_H_FILE = "h.dat";
  ALLOC_LAYERS(LAYERS, 2);
  INIT_VALUES(LAYERS, 2);
  WriteGrid("h.dat", 4, 3);
  ::testing::internal::CaptureStdout();
  READ_RESTART(LAYERS, 2);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(console, std::string(19, ' ') + "h.dat" + std::string(45, ' ') + "\n");
  EXPECT_EQ(l2.HDISP(2, 3), 23.0f);
  EXPECT_EQ(RUN_PARAMS.RESTARTED, 0);
}

}  // namespace
}  // namespace tidemill
