// Boundary levels of layer 1: the radiation condition of open sides, levels
// read from boundary files, and the corner cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/input/input_files.h"
#include "solver/setup/setup_report.h"
#include "solver/subroutine/core_test_support.h"

namespace tidemill {
namespace {

using testing::LayerSetup;
using testing::SyntheticCase;

class BoundaryLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetCoreParams();
    ResetRunFiles();
  }
  void TearDown() override { ResetRunFiles(); }

  static void SetBoundaryFile(int number, std::string text) {
    Files().boundary[static_cast<std::size_t>(number - 1)] =
        fio::Reader::FromText(std::move(text), "bnd" + std::to_string(number) + ".dat");
  }
};

// A pulse travelling east in a channel of 10 m depth, walls on three sides.
// With the east side open (radiation, open mode 0) the pulse leaves with a
// small reflection; with a wall it comes back whole.
TEST_F(BoundaryLevelTest, OutgoingWaveLeavesThroughAnOpenSide) {
  const auto remaining = [&](int code) {
    testing::ResetCoreParams();
    RUN_PARAMS.BND_CODE = code;
    RUN_PARAMS.BND_OPEN = 0;
    SyntheticCase c;
    LayerSetup s;
    s.imax = 100;
    s.jmax = 12;
    s.dx = 100.0f;
    s.dt = 2.0f;
    c.Create({s});
    LAYER& l = c.LAYERS(1);
    l.H.fill(10.0f);
    // A pulse with the flux of an eastward long wave, M = c Z.
    const double speed = std::sqrt(9.8 * 10.0), x0 = 7000.0, w = 500.0;
    c.Fill(1, l.Z, [&](double x, double) { return static_cast<float>(std::exp(-(x - x0) * (x - x0) / (w * w))); });
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i < l.IMAX; ++i) {
        const double x = i * l.DX;
        l.M(i, j, 1) = l.M(i, j, 2) = static_cast<float>(speed * std::exp(-(x - x0) * (x - x0) / (w * w)));
      }
    c.Finish();
    c.Run(250);  // 500 s: 5 km of travel, 3 km past the east side
    double worst = 0.0;
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) worst = std::max(worst, double(std::fabs(l.Z(i, j))));
    return worst;
  };
  const double open = remaining(1);
  const double closed = remaining(0);
  EXPECT_GT(closed, 0.7);
  EXPECT_LT(open, 0.1);
}

// The radiation condition on a hand-made state: every side of a 6 x 5
// layer with a dry cell, a dry neighbour and fluxes of both signs.
TEST_F(BoundaryLevelTest, RadiationLevelsOfEachSide) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 6;
  s.jmax = 5;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  c.Fill(1, l.H, [](double x, double y) { return static_cast<float>(4.0 + x / 100.0 + y / 50.0); });
  l.H(3, 2) = -1.0f;  // the cell inward of bottom cell (3, 1) is dry
  l.H(6, 2) = -1.0f;  // right edge cell of row 2 is dry
  l.H(1, 4) = 0.0f;   // left edge cell of row 4 is dry: a tangential flux leads to it
  c.Finish();
  for (int j = 1; j <= l.JMAX; ++j)
    for (int i = 0; i <= l.IMAX; ++i) l.M(i, j, 1) = 0.1f * static_cast<float>(i - 2 * j) + 0.05f;
  for (int j = 0; j <= l.JMAX; ++j)
    for (int i = 1; i <= l.IMAX; ++i) l.N(i, j, 1) = 0.07f * static_cast<float>(2 * i - j) - 0.3f;
  l.Z.fill(9.0f);
  const Grid before = l.Z;
  BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 1111, 0);

  const auto obc = [&](int i, int j) { return 1.0 / std::sqrt(9.8 * double(l.H(i, j))); };
  const auto level = [](double coef, double q, double ta, double tb, bool inflow) {
    const double t = (ta + tb) / 2.0;
    const double a = coef * std::sqrt(q * q + t * t);
    return inflow ? -a : a;
  };
  const double eps = RUN_PARAMS.EPS;
  for (int i = 2; i <= l.IMAX - 1; ++i) {
    SCOPED_TRACE(i);
    // Bottom: N(i, 1) > 0 flows in.
    if (l.H(i, 2) < eps) {
      EXPECT_EQ(l.Z(i, 1), before(i, 1));
    } else {
      const double q = l.N(i, 1, 1);
      EXPECT_NEAR(l.Z(i, 1), level(obc(i, 1), q, l.M(i, 1, 1), l.M(i - 1, 1, 1), q > 0), 1e-6);
    }
    // Top: N(i, JMAX - 1) < 0 flows in.
    const int jm = l.JMAX;
    const double q = l.N(i, jm - 1, 1);
    EXPECT_NEAR(l.Z(i, jm), level(obc(i, jm), q, l.M(i, jm, 1), l.M(i - 1, jm, 1), q < 0), 1e-6);
  }
  for (int j = 2; j <= l.JMAX - 1; ++j) {
    SCOPED_TRACE(j);
    // Left: M(1, j) > 0 flows in; the tangential flux towards the dry (1, 4)
    // counts as 0.
    if (l.H(1, j) < eps) {
      EXPECT_EQ(l.Z(1, j), before(1, j));
    } else {
      const double ta = l.H(1, j + 1) < eps ? 0.0 : l.N(1, j, 1);
      const double tb = l.H(1, j - 1) < eps ? 0.0 : l.N(1, j - 1, 1);
      const double q = l.M(1, j, 1);
      EXPECT_NEAR(l.Z(1, j), level(obc(1, j), q, ta, tb, q > 0), 1e-6);
    }
    // Right: M(IMAX - 1, j) < 0 flows in; a dry edge cell is left alone.
    const int im = l.IMAX;
    if (l.H(im, j) < eps) {
      EXPECT_EQ(l.Z(im, j), before(im, j));
    } else {
      const double ta = l.H(im, j + 1) < eps ? 0.0 : l.N(im, j, 1);
      const double tb = l.H(im, j - 1) < eps ? 0.0 : l.N(im, j - 1, 1);
      const double q = l.M(im - 1, j, 1);
      EXPECT_NEAR(l.Z(im, j), level(obc(im, j), q, ta, tb, q < 0), 1e-6);
    }
  }
  // The tangential flux of left cell (1, 3) towards the dry (1, 4) counted 0.
  EXPECT_NE(l.N(1, 3, 1), 0.0f);
  // Corners: both sides open and wet.
  const int im = l.IMAX, jm = l.JMAX;
  const auto corner = [](double coef, double a, double b, bool negate) {
    const double v = std::sqrt(a * a + b * b) * coef;
    return negate ? -v : v;
  };
  EXPECT_NEAR(l.Z(1, 1), corner(obc(1, 1), l.M(1, 1, 1), l.N(1, 1, 1), l.N(1, 1, 1) > 0), 1e-6);
  EXPECT_NEAR(l.Z(im, 1), corner(obc(im, 1), l.M(im - 1, 1, 1), l.N(im, 1, 1), l.N(im, 1, 1) > 0), 1e-6);
  EXPECT_NEAR(l.Z(1, jm), corner(obc(1, jm), l.M(1, jm, 1), l.N(1, jm - 1, 1), l.N(1, jm - 1, 1) < 0), 1e-6);
  EXPECT_NEAR(l.Z(im, jm),
              corner(obc(im, jm), l.M(im - 1, jm, 1), l.N(im, jm - 1, 1), l.N(im, jm - 1, 1) < 0), 1e-6);
  // Signs: the state has inflow and outflow somewhere.
  EXPECT_LT(l.Z(2, jm), 0.0f);
  EXPECT_GT(l.Z(2, 1), 0.0f) << "N(2, 1) < 0 leaves through the bottom";
}

// When the radiation condition acts, and when it does not: a still sea
// gives 0; a side outside the window, open mode 1, sine and wall sides leave
// the levels alone; a corner is radiated when neither of its sides is a wall
// or a file, whatever the window.
TEST_F(BoundaryLevelTest, WhenTheRadiationActs) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 8;
  s.jmax = 8;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(10.0f);
  c.Finish();
  struct Case {
    const char* what;
    int code, open, js;
    float bottom, top, left, right, corner11, corner88;
  };
  const float z = 0.5f;  // the level before the call
  for (const Case& k : {
           Case{"still sea, all open", 1111, 0, 2, 0, 0, 0, 0, 0, 0},
           Case{"bottom outside the window", 1111, 0, 5, z, 0, 0, 0, 0, 0},
           Case{"open mode 1", 1111, 1, 2, z, z, z, z, z, z},
           Case{"sine sides count as open at corners", 2020, 0, 2, z, z, z, z, 0, z},
           Case{"wall at the bottom", 111, 0, 2, z, 0, 0, 0, z, 0},
           Case{"sine beside open sides", 2121, 0, 2, z, 0, z, 0, 0, 0},
       }) {
    SCOPED_TRACE(k.what);
    l.Z.fill(z);
    l.JS = k.js;
    BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, k.code, k.open);
    EXPECT_EQ(l.Z(4, 1), k.bottom);
    EXPECT_EQ(l.Z(4, 8), k.top);
    EXPECT_EQ(l.Z(1, 4), k.left);
    EXPECT_EQ(l.Z(8, 4), k.right);
    EXPECT_EQ(l.Z(1, 1), k.corner11);
    EXPECT_EQ(l.Z(8, 8), k.corner88);
    EXPECT_EQ(l.Z(4, 4), z);
  }
}

// File sides take one value per step, each from its own file in the order
// of the files, over their whole row or column, corners included.
TEST_F(BoundaryLevelTest, FileSidesReadOneValuePerStep) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 5;
  s.jmax = 4;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(10.0f);
  c.Finish();
  SetBoundaryFile(1, "0.5\n0.25  9.0 extra\r\n");
  SetBoundaryFile(2, "1.5\n-1.25\n");
  SetBoundaryFile(3, "2.5, 7\n2.75\n");
  SetBoundaryFile(4, "3.5\n3.75\n");
  const auto row = [&](int j) {
    std::vector<float> v;
    for (int i = 1; i <= l.IMAX; ++i) v.push_back(l.Z(i, j));
    return v;
  };
  const auto column = [&](int i) {
    std::vector<float> v;
    for (int j = 1; j <= l.JMAX; ++j) v.push_back(l.Z(i, j));
    return v;
  };
  using V = std::vector<float>;
  BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 3333, 0);
  // Bottom and top are set first, then left and right over the corners.
  EXPECT_EQ(row(1), (V{2.5f, 0.5f, 0.5f, 0.5f, 3.5f}));
  EXPECT_EQ(row(4), (V{2.5f, 1.5f, 1.5f, 1.5f, 3.5f}));
  EXPECT_EQ(column(1), (V(4, 2.5f)));
  EXPECT_EQ(column(5), (V(4, 3.5f)));
  BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 3333, 1);  // whatever the open mode
  EXPECT_EQ(l.Z(3, 1), 0.25f);
  EXPECT_EQ(l.Z(3, 4), -1.25f);
  EXPECT_EQ(l.Z(1, 2), 2.75f);
  EXPECT_EQ(l.Z(5, 2), 3.75f);
  EXPECT_EQ(l.Z(3, 2), 0.0f);

  // Code 0330: the top reads the first file, the left the second; the
  // walls beside them leave their corners to the files.
  SetBoundaryFile(1, "4.0\n");
  SetBoundaryFile(2, "5.0\n");
  l.Z.fill(0.0f);
  BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 330, 0);
  EXPECT_EQ(row(4), (V{5.0f, 4.0f, 4.0f, 4.0f, 4.0f}));
  EXPECT_EQ(column(1), (V(4, 5.0f)));
  EXPECT_EQ(l.Z(3, 1), 0.0f);
  EXPECT_EQ(l.Z(5, 2), 0.0f);

  // A file side and an open side: the corner between them belongs to the
  // file; the corner of two open sides is radiated (0 at rest).
  SetBoundaryFile(1, "6.0\n");
  l.Z.fill(0.5f);
  BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 3101, 0);
  EXPECT_EQ(row(1), (V(5, 6.0f)));
  EXPECT_EQ(l.Z(5, 4), 0.0f);
  EXPECT_EQ(l.Z(1, 4), 0.5f);
}

// A boundary file that ends before the run does stops the run with the
// end-of-file message and the file's name.
TEST_F(BoundaryLevelTest, BoundaryFileEndingEarlyStopsTheRun) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 5;
  s.jmax = 4;
  c.Create({s});
  c.LAYERS(1).H.fill(10.0f);
  c.Finish();
  SetBoundaryFile(1, "0.5\n");
  SetBoundaryFile(2, "0.5\n");
  BOUNDARY_FILE(c.LAYERS, 1, c.LAYERS(1).MASK_LIN, 3300, 0);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(BOUNDARY_FILE(c.LAYERS, 1, c.LAYERS(1).MASK_LIN, 3300, 0), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("End-of-file during read"), std::string::npos) << out;
  EXPECT_NE(out.find("bnd1.dat"), std::string::npos) << out;
}

// A line whose first item is a null value in place of the level (a comma
// before any value, "r*", a slash), which would leave the side at a level
// of 0, or a level that is no finite number ("nan", "inf", a number beyond
// the range of a real), which would carry into every cell of the side,
// stops the run with the file's name and the line (blank lines count),
// before the side is touched. What follows the level on its line is not
// read.
TEST_F(BoundaryLevelTest, LevelThatIsNoNumberInABoundaryFileStopsTheRunWithItsLine) {
  SyntheticCase c;
  LayerSetup s;
  s.imax = 5;
  s.jmax = 4;
  c.Create({s});
  LAYER& l = c.LAYERS(1);
  l.H.fill(10.0f);
  c.Finish();
  const std::string null = ": each line of a boundary file begins with its level";
  const auto notFinite = [](const char* level) {
    return std::string(" ERROR; the level \"") + level + "\" is not a finite number";
  };
  struct Case {
    const char* line;
    std::string report;
  };
  for (const Case& k :
       {Case{"  ,5", " ERROR; \",5\" holds no value before its comma" + null},
        Case{"1* 0.5", " ERROR; \"1* 0.5\" holds a null value in place of its number" + null},
        Case{"\t/ 0.5", " ERROR; \"/ 0.5\" ends at its slash before any value" + null},
        Case{"nan 0.25", notFinite("nan")}, Case{" NaN", notFinite("NaN")},
        Case{"-inf", notFinite("-inf")}, Case{"Infinity,0.5", notFinite("Infinity")},
        Case{"1e39", notFinite("1e39")}, Case{"-3.5D+40 m", notFinite("-3.5D+40")}}) {
    SCOPED_TRACE(k.line);
    SetBoundaryFile(1, std::string("1*0.5 ! metres\n\n   \r\n") + k.line + "\r\n0.5\n");
    BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 3000, 0);
    EXPECT_EQ(l.Z(3, 1), 0.5f);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(BOUNDARY_FILE(c.LAYERS, 1, l.MASK_LIN, 3000, 0), RunStopped);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(k.report + "\n ERROR; line   4 of bnd1.dat\n"), std::string::npos) << out;
    EXPECT_EQ(l.Z(3, 1), 0.5f);
  }
}

}  // namespace
}  // namespace tidemill
