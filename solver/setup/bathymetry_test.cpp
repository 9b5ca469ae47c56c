/*
 * Checks READ_BATHY and CHECK_CFL on small layers whose cells are 100 m wide with 1 s steps, so
 * the admissible wave speed is 100 m/s unless a layer is longitude-latitude. Make sets a layer's
 * scalars first, then Prepare allocates and initialises the arrays, and only after that are depths
 * filled. Each test compares the resulting arrays, the captured console and the fixture's log
 * lines. The expected speeds are sqrt(2 g H) with g = 9.8.
 */
#include "solver/setup/bathymetry.h"

#include <gtest/gtest.h>

#include "solver/setup/init_arrays.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

using testing::Lines;

class BathymetryTest : public testing::SetupTest {
 protected:
  // Only scalars are set here: the arrays of the layer exist only after Prepare, so H must be
  // filled after it.
  LAYER& Make(int L, int imax, int jmax, const std::string& file) {
    LAYER& l = LAYERS(L);
    l.IMAX = l.NXTOTAL = imax;
    l.JMAX = l.NYTOTAL = jmax;
    l.IMS = l.JMS = 1;
    l.NONLINEAR = 1;
    l.DX = 100.0f;
    l.DT = 1.0f;
    l.BATHY_FILE = file;
    l.BATHY_FORMAT = "*";
    return l;
  }
  void Prepare(int nlayer) {
    ALLOC_LAYERS(LAYERS, nlayer);
    INIT_VALUES(LAYERS, nlayer);
  }
  LayerArray LAYERS;
};

TEST_F(BathymetryTest, LandPositiveFilesAreNegatedAndTheTideIsAdded) {
  scratch.Write("land.dat", "12.5 0.005\n");
  scratch.Write("sea.dat", "12.5 0.005\n");
  // On a land-positive file each value is negated before the tide is added: 12.5 becomes -12.5 + 1
  // = -11.5 and 0.005 becomes 0.995, while the sea-positive layer keeps 12.5 + 1 = 13.5.
  LAYER& a = Make(1, 2, 1, "land.dat");
  a.LAND_POSITIVE = 1;
  a.TIDE = 1.0f;
  LAYER& b = Make(2, 2, 1, "sea.dat");
  b.TIDE = 1.0f;
  b.DISPERSIVE = 1;
  Prepare(2);
  ::testing::internal::CaptureStdout();
  READ_BATHY(LAYERS, 2);
  const auto console = Lines(::testing::internal::GetCapturedStdout());
  EXPECT_FLOAT_EQ(a.H(1, 1), -11.5f);
  EXPECT_FLOAT_EQ(b.H(1, 1), 13.5f);
  EXPECT_FLOAT_EQ(b.HDISP(1, 1), 13.5f);
  // The negative land cell gets MASK_LIN 0 and the shallow wet cell 1.
  EXPECT_EQ(a.MASK_LIN(1, 1), 0);
  EXPECT_EQ(a.MASK_LIN(2, 1), 1);  // 0.995: still water
  ASSERT_EQ(console.size(), 2u);
  // Only the first layer's console line carries its number; later layers are aligned under the
  // file name, and both lines are padded with blanks.
  EXPECT_EQ(console[0], " 1. Finish reading land.dat" + std::string(42, ' '));
  EXPECT_EQ(console[1], std::string(19, ' ') + "sea.dat" + std::string(43, ' '));
  const auto log = LogLines();
  const std::vector<std::string> expected = {
      "", " *** Size of numerical domains ***", " Layer -  1", " IMAX =    2 JMAX =    1",
      " Layer -  2", " IMAX =    2 JMAX =    1", "", " *** CFL condition ***",
      // sqrt(2 g H) of the deepest cell: 0.995 m and 13.5 m.
      " - Region 1 Maximum wave velocity:      4.42   dx/dt:    100.00",
      " - Region 2 Maximum wave velocity:     16.27   dx/dt:    100.00"};
  EXPECT_EQ(log, expected);
}

// A constant depth of 0.01 or more is reported as such; at 0.005 the console shows the file line
// for a file that was never written, yet every cell still holds the constant depth.
TEST_F(BathymetryTest, ConstantDepthReportsOnlyTheDepthFromOneHundredth) {
  struct Case {
    float depth;
    const char* console;
  } cases[] = {{0.01f, " 1. Constant depth: H =      0.01"},
               {0.005f, " 1. Finish reading nofile.dat"}};
  for (const Case& c : cases) {
    LAYERS = LayerArray();
    Make(1, 3, 2, "nofile.dat");
    Prepare(1);
    RUN_PARAMS.CONST_DEPTH = c.depth;
    ::testing::internal::CaptureStdout();
    READ_BATHY(LAYERS, 1);
    const auto console = Lines(::testing::internal::GetCapturedStdout());
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].substr(0, std::string(c.console).size()), c.console);
    for (float h : LAYERS(1).H) EXPECT_EQ(h, c.depth);
  }
}

// Depth 500 gives sqrt(2 * 9.8 * 500) = 98.99 m/s, under 100, so it passes; 520 gives 100.96 and
// stops the run; a dry layer gives 0. The log accumulates over the cases, three lines for each
// passing check and four for the failing one, hence indices 2, 5, 6 and 9.
TEST_F(BathymetryTest, CflLimitOnTheDeepestCell) {
  struct Case {
    float depth;
    bool passes;
  } cases[] = {{500.0f, true}, {520.0f, false}, {0.0f, true}};
  for (const Case& c : cases) {
    LAYERS = LayerArray();
    Make(1, 2, 2, "x.dat");
    Prepare(1);
    LAYERS(1).H.fill(c.depth);
    ::testing::internal::CaptureStdout();
    if (c.passes) {
      CHECK_CFL(LAYERS, 1);
    } else {
      EXPECT_THROW(CHECK_CFL(LAYERS, 1), RunStopped);
    }
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, c.passes ? "" : " CFL error in Region 1\n") << c.depth;
  }
  const auto log = LogLines();
  EXPECT_EQ(log[2], " - Region 1 Maximum wave velocity:     98.99   dx/dt:    100.00");
  EXPECT_EQ(log[5], " - Region 1 Maximum wave velocity:    100.96   dx/dt:    100.00");
  EXPECT_EQ(log[6], " CFL error in Region 1");
  EXPECT_EQ(log[9], " - Region 1 Maximum wave velocity:      0.00   dx/dt:    100.00");
}

TEST_F(BathymetryTest, SphericalLayerUsesTheEastWestSpacingAndLayerTenHasTwoDigits) {
  // The nine metre layers pass with 88.54 < 100; only layer 10 fails, because its east-west
  // spacing is halved at latitude 60.
  for (int L = 1; L <= 10; ++L) Make(L, 2, 2, "x.dat");
  Prepare(10);
  for (int L = 1; L <= 10; ++L) LAYERS(L).H.fill(400.0f);  // 88.54 m/s
  LAYER& l10 = LAYERS(10);
  l10.COORD = 1;
  l10.YG = 60.0f;  // cos 60 = 0.5: 50 m/s admissible
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(CHECK_CFL(LAYERS, 10), RunStopped);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " CFL error in Region 10\n");
  const auto log = LogLines();
  // Index 11 is the tenth region line, after the blank line and the header.
  EXPECT_EQ(log[11], " - Region 10 Maximum wave velocity:     88.54   dx/dt:     50.00");
}

}  // namespace
}  // namespace tidemill
