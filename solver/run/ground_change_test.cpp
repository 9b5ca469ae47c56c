// Ground changes during the run: the series of ground-change grids and the
// timed fault ruptures, with the masks and seawalls that follow them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "solver/run/ground_change.h"
#include "solver/run/rupture.h"
#include "solver/run/sources_test_support.h"

namespace tidemill {
namespace {

using testing::MakeLayer;

// A free-form grid of nx x ny values v(i, j), top row first.
std::string GridText(int nx, int ny, const std::function<float(int, int)>& v) {
  std::ostringstream out;
  for (int j = ny; j >= 1; --j) {
    for (int i = 1; i <= nx; ++i) out << v(i, j) << (i < nx ? "," : "");
    out << "\r\n";
  }
  return out.str();
}

class GroundChangeTest : public testing::SetupTest {
 protected:
  void SetUp() override {
    testing::SetupTest::SetUp();
    ResetSources();
    RUN_PARAMS.EPS = 0.01f;
    RUN_PARAMS.GX1 = 0.5f;
    RUN_PARAMS.GX2 = 0.01f;
  }
  LayerArray LAYERS;
};

TEST_F(GroundChangeTest, SeriesAddsUpInLevelAndDepthAndSparesTheBorder) {
  LAYER& l = MakeLayer(LAYERS, 1, 8, 6, 100.0f, 50.0f);
  // Three files with changes that vary per cell and per step; step 2 has
  // no file, and the list ends after step 4.
  std::vector<std::function<float(int, int)>> steps = {
      [](int i, int j) { return 0.1f * i - 0.05f * j; },
      [](int i, int) { return i % 2 ? 1.0f : -0.5f; },
      [](int i, int j) { return 0.01f * i * j; }};
  scratch.Write("g1.dat", GridText(8, 6, steps[0]));
  scratch.Write("g3.dat", GridText(8, 6, steps[1]));
  scratch.Write("g4.dat", GridText(8, 6, steps[2]));
  l.READ_FILES(1) = "g1.dat";
  l.READ_FILES(3) = "g3.dat";
  l.READ_FILES(4) = "g4.dat";
  const FArray2<float> z0 = l.Z, h0 = l.H;
  for (int n = 1; n <= 6; ++n) GROUND_READ(LAYERS, 1, n);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 8; ++i) {
      const bool border = i == 1 || i == 8 || j == 1 || j == 6;
      double sum = 0.0;
      for (const auto& s : steps) sum += s(i, j);
      const double rise = l.Z(i, j) - z0(i, j);
      EXPECT_NEAR(rise, border ? 0.0 : sum, 1e-5) << i << "," << j;
      EXPECT_NEAR(h0(i, j) - l.H(i, j), rise, 1e-5);
    }
  // Steps past the list, and past 10000, read nothing.
  const FArray2<float> z1 = l.Z;
  GROUND_READ(LAYERS, 1, 10001);
  EXPECT_EQ(l.Z(4, 4), z1(4, 4));
}

TEST_F(GroundChangeTest, FactorModesAndMasks) {
  struct Case {
    int mode;
    bool dryMoves, wetMoves;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    LAYER& l = MakeLayer(LAYERS, 1, 5, 5, 100.0f, 1.0f);
    l.GROUND_CHANGE = c.mode;
    l.H(2, 2) = -1.0f;
    l.MASK_LIN(2, 2) = 0;
    scratch.Write("up.dat", GridText(5, 5, [](int, int) { return 0.5f; }));
    l.READ_FILES(1) = "up.dat";
    GROUND_READ(LAYERS, 1, 1);
    EXPECT_EQ(l.Z(2, 2), c.dryMoves ? 0.5f : 0.0f) << c.mode;
    EXPECT_EQ(l.Z(3, 3), c.wetMoves ? 0.5f : 0.0f) << c.mode;
    if (c.wetMoves) {
      // Nonlinear layer: the raised cell (depth 0.5) is still wet, and a
      // cell raised above the truncation depth would become dry.
      EXPECT_EQ(l.MASK_LIN(3, 3), 1);
    }
  }
  // A nonlinear cell lifted out of the water becomes dry; one lowered into
  // it becomes wet.
  LAYER& l = MakeLayer(LAYERS, 1, 5, 5, 100.0f, 1.0f);
  l.GROUND_CHANGE = 0;
  l.H(2, 2) = -1.0f;
  l.MASK_LIN(2, 2) = 0;
  scratch.Write("mix.dat", GridText(5, 5, [](int i, int j) {
    return (i == 2 && j == 2) ? -2.0f : 2.0f;
  }));
  l.READ_FILES(1) = "mix.dat";
  GROUND_READ(LAYERS, 1, 1);
  EXPECT_EQ(l.MASK_LIN(3, 3), 0);
  EXPECT_EQ(l.MASK_LIN(2, 2), 1);
}

TEST_F(GroundChangeTest, LinearLayerOnlySwitchesOffAndRaisesShallowCells) {
  LAYER& l = MakeLayer(LAYERS, 1, 5, 5, 100.0f, 1.0f);
  l.NONLINEAR = 0;
  l.H(3, 2) = -2.0f;
  l.MASK_LIN(3, 2) = 0;
  l.MASK_SEA(3, 2) = 0;
  scratch.Write("g.dat", GridText(5, 5, [](int i, int j) {
    if (i == 2 && j == 2) return 0.8f;   // 0.2 m left: raised to GX1
    if (i == 3 && j == 3) return 1.5f;   // lifted dry
    if (i == 3 && j == 2) return -3.0f;  // flooded, stays masked off
    return 0.0f;
  }));
  l.READ_FILES(1) = "g.dat";
  GROUND_READ(LAYERS, 1, 1);
  EXPECT_FLOAT_EQ(l.H(2, 2), 0.5f);
  EXPECT_EQ(l.MASK_LIN(3, 3), 0);
  EXPECT_EQ(l.MASK_SEA(3, 3), 0);
  EXPECT_EQ(l.MASK_LIN(3, 2), 0);
  EXPECT_FLOAT_EQ(l.H(3, 2), 1.0f);
}

TEST_F(GroundChangeTest, DispersiveDepthFollowsTheGround) {
  LAYER& l = MakeLayer(LAYERS, 1, 5, 5, 100.0f, 10.0f);
  l.DISPERSIVE = 1;
  l.HDISP.allocate(1, 5, 1, 5);
  l.HDISP.fill(12.0f);
  scratch.Write("g.dat", GridText(5, 5, [](int, int) { return 1.0f; }));
  l.READ_FILES(1) = "g.dat";
  // Without a still-water restart file: a copy of H, borders included.
  GROUND_READ(LAYERS, 1, 1);
  EXPECT_EQ(l.HDISP(3, 3), 9.0f);
  EXPECT_EQ(l.HDISP(1, 1), 10.0f);
  // With one: re-based by the difference taken before the change.
  l.RST_H_FILE = "still.dat";
  l.HDISP.fill(12.0f);
  l.H(4, 4) = -1.0f;
  l.READ_FILES(2) = "g.dat";
  GROUND_READ(LAYERS, 1, 2);
  EXPECT_EQ(l.HDISP(3, 3), 8.0f + 3.0f);  // H 9 -> 8, HSTILL - H was 3
  EXPECT_EQ(l.HDISP(4, 4), 12.0f);
}

TEST_F(GroundChangeTest, SeawallCrestsFollowTheirTwoCells) {
  LAYER& l = MakeLayer(LAYERS, 1, 5, 5);
  l.NSEAWALL = 5;
  const int walls[5][3] = {{2, 3, 1}, {3, 2, 2}, {5, 3, 1}, {3, 5, 2}, {0, 0, 0}};
  for (int k = 1; k <= 5; ++k) {
    l.SEAWALL.X(k) = walls[k - 1][0];
    l.SEAWALL.Y(k) = walls[k - 1][1];
    l.SEAWALL.DIR(k) = walls[k - 1][2];
    l.SEAWALL.HEIGHT(k) = k == 5 ? -999.0f : 3.0f;
  }
  FArray2<float> G;
  G.allocate(1, 5, 1, 5);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) G(i, j) = static_cast<float>(i + 10 * j);
  RaiseSeawalls(l, G);
  EXPECT_FLOAT_EQ(l.SEAWALL.HEIGHT(1), 3.0f + 0.5f * (32 + 33));
  EXPECT_FLOAT_EQ(l.SEAWALL.HEIGHT(2), 3.0f + 0.5f * (23 + 33));
  EXPECT_EQ(l.SEAWALL.HEIGHT(3), 3.0f);  // x = IMAX: no cell beyond it
  EXPECT_EQ(l.SEAWALL.HEIGHT(4), 3.0f);  // y = JMAX
  EXPECT_EQ(l.SEAWALL.HEIGHT(5), -999.0f);
}

TEST_F(GroundChangeTest, RupturesComeInStepOrderOnTheWholeInteriorThenTablesGo) {
  LAYER& l = MakeLayer(LAYERS, 1, 10, 10);
  // The active window covers only a corner: the rupture still moves the
  // whole interior.
  l.IS = l.JS = 2;
  l.IE = l.JE = 3;
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 10; ++i) {
      l.DEFZ(i, j, 1) = 0.25f;
      l.DEFZ(i, j, 2) = 1.0f;
    }
  SourceState& s = SOURCES();
  s.NFAULT = 2;
  s.RUPTURE_STEP[1] = 50;  // slot 1
  s.RUPTURE_STEP[2] = 20;  // slot 2
  s.NRUPTURE = 2;
  s.RUPTURE_ORDER[1] = 2;
  s.RUPTURE_ORDER[2] = 1;
  s.LAST_RUPTURE_STEP = 50;
  for (int n = 1; n <= 20; ++n) APPLY_RUPTURE(LAYERS, 1, n);
  EXPECT_EQ(l.Z(8, 8), 1.0f);
  EXPECT_EQ(l.Z(1, 1), 0.0f);
  for (int n = 21; n <= 50; ++n) APPLY_RUPTURE(LAYERS, 1, n);
  EXPECT_EQ(l.Z(8, 8), 1.25f);
  EXPECT_EQ(l.H(8, 8), 8.75f);
  EXPECT_TRUE(l.DEFZ.allocated());
  APPLY_RUPTURE(LAYERS, 1, 51);
  EXPECT_FALSE(l.DEFZ.allocated());
  APPLY_RUPTURE(LAYERS, 1, 52);
  EXPECT_EQ(l.Z(8, 8), 1.25f);
}

TEST_F(GroundChangeTest, WithoutTimedRupturesTheFirstStepOnlyReleases) {
  LAYER& l = MakeLayer(LAYERS, 1, 6, 6);
  l.DEFZ(3, 3, 41) = 2.0f;
  APPLY_RUPTURE(LAYERS, 1, 1);
  EXPECT_FALSE(l.DEFZ.allocated());
  EXPECT_EQ(l.Z(3, 3), 0.0f);
}

}  // namespace
}  // namespace tidemill
