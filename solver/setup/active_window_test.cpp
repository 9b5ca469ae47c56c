/*
 * Tests SEA_MASK and LOOP_RANGES on one layer, checking mask values, the layer-1 window, the
 * clearing of Z and the console report. Each test sizes the layer with Make, marks sources with
 * Disturb, sets fields of the global RUN_PARAMS and calls RunLoopRanges, which captures standard
 * output so the printed lines can be compared.
 */
#include "solver/setup/active_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/setup/init_arrays.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

using testing::Lines;

class ActiveWindowTest : public testing::SetupTest {
 protected:
  void Make(int imax, int jmax, float depth = 100.0f) {
    LAYER& l = LAYERS(1);
    l.IMAX = imax;
    l.JMAX = jmax;
    l.NONLINEAR = 1;
    ALLOC_LAYERS(LAYERS, 1);
    INIT_VALUES(LAYERS, 1);
    ALLOC_DEFORMATION(LAYERS, 1);  // the disturbance of a fault source
    l.H.fill(depth);
  }
  // Sets plane 0 of the deformation and the level over a block of cells.
  void Disturb(int i1, int i2, int j1, int j2, float value) {
    // Z is written as well as DEFZ, so tests can see whether LOOP_RANGES kept or cleared the level
    // of a disturbed cell.
    for (int j = j1; j <= j2; ++j) {
      for (int i = i1; i <= i2; ++i) {
        LAYERS(1).DEFZ(i, j, 0) = value;
        LAYERS(1).Z(i, j) = value;
      }
    }
  }
  std::string RunLoopRanges(int initIndex) {
    ::testing::internal::CaptureStdout();
    LOOP_RANGES(LAYERS, 1, initIndex);
    return ::testing::internal::GetCapturedStdout();
  }
  LayerArray LAYERS;
};

TEST_F(ActiveWindowTest, SeaMaskAdmitsDepthsAtTheLimitAndNotANumber) {
  Make(4, 1);
  LAYER& l = LAYERS(1);
  l.H(1, 1) = 0.5f;
  l.H(2, 1) = 0.49999f;
  l.H(3, 1) = std::numeric_limits<float>::quiet_NaN();
  l.H(4, 1) = -3.0f;
  // With limit 0.5, the values 0.5 and NaN get 1, while 0.49999 and -3 get 0.
  SEA_MASK(LAYERS, 1, l.H, 1, 1, 4, 1, l.MASK_SEA, 0.5f);
  EXPECT_EQ(l.MASK_SEA(1, 1), 1);
  EXPECT_EQ(l.MASK_SEA(2, 1), 0);
  EXPECT_EQ(l.MASK_SEA(3, 1), 1);
  EXPECT_EQ(l.MASK_SEA(4, 1), 0);
  // With the box narrowed to cells 2..3, cells 1 and 4 keep the -99 written by the reset.
  SEA_MASK(LAYERS, 1, l.H, 2, 1, 3, 1, l.MASK_SEA, 0.5f);
  EXPECT_EQ(l.MASK_SEA(1, 1), -99);
  EXPECT_EQ(l.MASK_SEA(4, 1), -99);
}

TEST_F(ActiveWindowTest, ConfinedDisturbanceGivesItsWindowAndClearsTheLevelOutside) {
  Make(200, 100);
  Disturb(40, 60, 30, 50, 1.0f);
  LAYERS(1).Z(20, 20) = 5.0f;  // a level outside the window (not in DEFZ)
  RUN_PARAMS.NFAULT = 1;
  RUN_PARAMS.EPS_FAULT = 0.001f;
  const auto lines = Lines(RunLoopRanges(1));
  const LAYER& l = LAYERS(1);
  // Disturbed cells i 40..60 and j 30..50 widen by three on each side.
  EXPECT_EQ(l.IS, 37);
  EXPECT_EQ(l.IE, 63);
  EXPECT_EQ(l.JS, 27);
  EXPECT_EQ(l.JE, 53);
  EXPECT_EQ(l.Z(20, 20), 0.0f);
  EXPECT_EQ(l.Z(36, 26), 0.0f);  // the one-cell margin keeps its level (zero here)
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " 3. Initial calculation area in Layer-1");
  EXPECT_EQ(lines[2], "    is=  37  ie=  63");
  EXPECT_EQ(lines[3], "    js=  27  je=  53");
}

TEST_F(ActiveWindowTest, SecondSourceBeyondAGapKeepsItsInitialWave) {
  Make(200, 100);
  Disturb(40, 60, 30, 50, 2.0f);    // strongest source
  Disturb(120, 130, 70, 75, 0.5f);  // weaker source beyond undisturbed columns and rows
  RUN_PARAMS.NFAULT = 2;
  RUN_PARAMS.EPS_FAULT = 0.001f;
  RunLoopRanges(1);
  const LAYER& l = LAYERS(1);
  // The bounding box spans both sources (i 40..130, j 30..75), so the weaker source lies inside
  // the window and keeps its level.
  EXPECT_EQ(l.IS, 37);
  EXPECT_EQ(l.IE, 133);
  EXPECT_EQ(l.JS, 27);
  EXPECT_EQ(l.JE, 78);
  EXPECT_EQ(l.Z(125, 72), 0.5f);
  EXPECT_EQ(l.Z(50, 40), 2.0f);
}

TEST_F(ActiveWindowTest, DisturbanceAtTheEdgesStopsTheWindowInside) {
  Make(20, 10);
  Disturb(1, 5, 8, 10, 1.0f);  // touches the left edge and the top row
  RUN_PARAMS.EPS = 0.01f;      // no faults: EPS is the threshold
  RunLoopRanges(3);
  const LAYER& l = LAYERS(1);
  EXPECT_EQ(l.IS, 2);
  EXPECT_EQ(l.IE, 8);
  // jmin 8 gives 8 - 3 = 5. jmax equals JMAX, so the top stops at JMAX - 2.
  EXPECT_EQ(l.JS, 5);
  EXPECT_EQ(l.JE, 8);  // JMAX - 2, not JMAX - 1
}

TEST_F(ActiveWindowTest, FullInteriorWindowWhenTheWindowIsNotSearched) {
  struct Case {
    const char* what;
    int initIndex, nfault, lsOn, restarted;
    float deformation;
    bool emptyLine;
  } cases[] = {
      {"no initial elevation", 0, 0, 0, 0, 1.0f, false},
      {"landslide model on", 2, 0, 1, 0, 1.0f, false},
      {"restarted run", 2, 0, 0, 1, 1.0f, true},
      {"deformation below the threshold", 3, 0, 0, 0, 0.005f, true},
  };
  // The cases skip the shrinking in different ways. The first fails NFAULT + INIT_INDEX > 1, the
  // second has LS_ON set, the third is restarted, and the fourth searches but finds no cell above
  // EPS. Each keeps the full interior and Z. Only the last two enter the branch that prints a
  // blank first line.
  for (const Case& c : cases) {
    Make(30, 20);
    Disturb(10, 12, 10, 12, c.deformation);
    RUN_PARAMS.NFAULT = c.nfault;
    RUN_PARAMS.LS_ON = c.lsOn;
    RUN_PARAMS.RESTARTED = c.restarted;
    const auto lines = Lines(RunLoopRanges(c.initIndex));
    const LAYER& l = LAYERS(1);
    EXPECT_EQ(l.IS, 2) << c.what;
    EXPECT_EQ(l.JS, 2) << c.what;
    EXPECT_EQ(l.IE, 29) << c.what;
    EXPECT_EQ(l.JE, 19) << c.what;
    EXPECT_EQ(l.Z(11, 11), c.deformation) << c.what;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].empty(), c.emptyLine) << c.what;
  }
}

TEST_F(ActiveWindowTest, MasksOfEveryLayer) {
  Make(3, 1);
  LAYER& l = LAYERS(1);
  l.H(1, 1) = 0.005f;
  l.H(2, 1) = 0.5f;
  l.H(3, 1) = 20.0f;
  RUN_PARAMS.INUND_LIMIT = -5.0f;
  RUN_PARAMS.GX2 = 10.0f;
  // 7 is prefilled because no mask build writes it, so the expectation proves MASK_DISP2 was left
  // alone.
  l.MASK_DISP2.fill(7);
  RunLoopRanges(0);
  // INUND_LIMIT -5 admits every depth, while GX2 10 admits only the depth 20.
  const std::int8_t mass[] = {1, 1, 1}, sea[] = {0, 1, 1}, disp[] = {0, 0, 1};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(l.MASK_MASS(i, 1), mass[i - 1]);
    EXPECT_EQ(l.MASK_SEA(i, 1), sea[i - 1]);
    EXPECT_EQ(l.MASK_SEA2(i, 1), sea[i - 1]);
    EXPECT_EQ(l.MASK_LIN(i, 1), sea[i - 1]);
    EXPECT_EQ(l.MASK_DISP(i, 1), disp[i - 1]);
    EXPECT_EQ(l.MASK_DISP2(i, 1), 7);  // not built on a non-dispersive layer
  }
}

}  // namespace
}  // namespace tidemill
