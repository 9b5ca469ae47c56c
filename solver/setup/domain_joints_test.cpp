#include "solver/setup/domain_joints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/setup/projection.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class DomainJointsTest : public testing::SetupTest {
 protected:
  LAYER& Make(int L, int nx, int ny, int ims = 1, int jms = 1, int npartS = 1) {
    LAYER& l = LAYERS(L);
    l.NXTOTAL = nx;
    l.NYTOTAL = ny;
    l.IMS = ims;
    l.JMS = jms;
    l.NPART_S = npartS;
    l.GRID_LINE = 14 * L;  // where the reports say the grid lines of layer L are
    l.IMAX = nx;  // as ADJUST_DOMAIN leaves them without trimming
    l.JMAX = ny;
    return l;
  }
  std::vector<std::string> Adjust(int nlayer) {
    ::testing::internal::CaptureStdout();
    ADJUST_DOMAIN(LAYERS, nlayer);
    ::testing::internal::GetCapturedStdout();
    return LogLines();
  }
  // Runs ADJUST_DOMAIN: whether it stopped the run, with its console in
  // `out`.
  bool AdjustStops(int nlayer, std::string& out) {
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      ADJUST_DOMAIN(LAYERS, nlayer);
    } catch (const RunStopped&) {
      stopped = true;
    }
    out = ::testing::internal::GetCapturedStdout();
    return stopped;
  }
  LayerArray LAYERS;
};

TEST_F(DomainJointsTest, SingleLayerWithoutTrimmingLogsOnlyTheTitle) {
  LAYER& l = Make(1, 50, 40);
  l.XG = 140.0f;
  const auto log = Adjust(1);
  EXPECT_EQ(l.IMAX, 50);
  EXPECT_EQ(l.JMAX, 40);
  EXPECT_EQ(l.XG, 140.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"", " *** Adjustment of the numerical domain and the origin ***"}));
}

TEST_F(DomainJointsTest, ChildStartsOnAParentCellAndIsTrimmedToWholeCells) {
  LAYER& p = Make(1, 100, 100);
  p.COORD = 1;
  p.DS = 1.0f;
  p.XG = 140.0f;
  p.YG = 35.0f;
  LAYER& c = Make(2, 210, 150, 8, 1, 3);  // IMS 8 -> 7
  c.COORD = 1;
  c.DS = 1.0f / 3.0f;
  c.XG = 140.0f;
  c.YG = 35.0f;
  c.IME2 = 0;
  c.JME2 = 2;
  const auto log = Adjust(2);
  EXPECT_EQ(c.IMS, 7);
  EXPECT_EQ(c.IMAX, 204);  // 210 - 0 - 7 + 1
  EXPECT_EQ(c.IME2, 0);
  EXPECT_EQ(c.JMAX, 147);  // 150 - 2 - 1 + 1 = 148, trimmed by 1
  EXPECT_EQ(c.JME2, 3);
  EXPECT_FLOAT_EQ(c.XG, 140.0f + 6.0f * (1.0f / 3.0f) / 60.0f);
  const std::vector<std::string> expected = {
      "", " *** Adjustment of the numerical domain and the origin ***", " Layer -  2",
      " XG =   140.00000 =>    140.03334", " YG =    35.00000 =>     35.00000", "",
      " Layer -  2", " IMS =   8 =>    7", " JME2=   2 =>    3"};
  EXPECT_EQ(log, expected);
}

TEST_F(DomainJointsTest, TrimmingToAMultipleOfThePartition) {
  Make(1, 100, 100);
  LAYER& c = Make(2, 203, 200, 1, 1, 4);
  Adjust(2);
  EXPECT_EQ(c.IMAX, 200);
  EXPECT_EQ(c.IME2, 3);
  EXPECT_EQ(c.JMAX, 200);
}

TEST_F(DomainJointsTest, MetreLayerCornerMovesThroughTheProjection) {
  LAYER& l = Make(1, 60, 30, 11, 1);
  l.DS = 100.0f;
  l.XG = 139.5f;
  l.YG = 35.2f;
  l.CENTRAL_MERIDIAN = 139.0;
  l.ORIGIN_LATITUDE = 35.0;
  Adjust(1);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  LL2XY(139.0, 35.0, 139.5, static_cast<double>(35.2f), x0, y0);
  LL2XY(139.0, 35.0, static_cast<double>(l.XG), static_cast<double>(l.YG), x1, y1);
  EXPECT_NEAR(y1 - y0, 1000.0, 0.5);  // float corner: within half a metre
  EXPECT_NEAR(x1 - x0, 0.0, 0.5);
  EXPECT_EQ(l.IMAX, 50);
}

TEST_F(DomainJointsTest, EmptyLayerEndsTheRun) {
  for (int nx : {5, 2}) {
    LayerArray fresh;
    LAYERS = std::move(fresh);
    Make(1, 10, 10);
    Make(2, nx, 10, 5, 1, 3);  // 5 -> 4: 2 cells left for nx 5, none for nx 2... both < 3
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(ADJUST_DOMAIN(LAYERS, 2), RunStopped) << nx;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "  Total grid number (IM or JM) must be > 0\n"
              " ERROR; lines  28 to  31 of *.cnt: the start grids, grid sizes and trimming of "
              "Layer-02\n");
  }
}

// The steps of a layer take the next cell inward from every side: a layer
// left with one cell in x or in y, by its size, its trimming or its start
// grid, layer 1 or a child, is refused with its grid lines. A child cut to
// whole parent cells is checked as cut; two cells run.
TEST_F(DomainJointsTest, LayerOfOneCellAcrossIsRefusedWithItsGridLines) {
  struct Case {
    const char* what;
    int layer, nx, ny, ims, jms, ime2, jme2, npartS;
    bool cartInSph;
    bool refused;
  } cases[] = {
      {"one row", 1, 10, 1, 1, 1, 0, 0, 1, false, true},
      {"one column", 1, 1, 10, 1, 1, 0, 0, 1, false, true},
      {"one cell", 1, 1, 1, 1, 1, 0, 0, 1, false, true},
      {"one row by the trimming", 1, 100, 80, 1, 1, 0, 79, 1, false, true},
      {"one column by the start grid", 1, 100, 80, 100, 1, 0, 0, 1, false, true},
      {"child of one row", 2, 10, 1, 1, 1, 0, 0, 1, false, true},
      {"child of one column by its trimming", 2, 10, 10, 1, 1, 9, 0, 1, false, true},
      {"metre child of one column in a spherical parent", 2, 1, 10, 1, 1, 0, 0, 1, true, true},
      {"two cells", 1, 2, 2, 1, 1, 0, 0, 1, false, false},
      {"two rows by the start grid", 1, 100, 80, 1, 79, 0, 0, 1, false, false},
      {"child of two cells", 2, 2, 2, 1, 1, 0, 0, 1, false, false},
      {"child of four cells cut to three, one parent cell", 2, 4, 4, 1, 1, 0, 0, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LAYERS = LayerArray();
    Make(1, 20, 14);
    Make(2, 9, 9);
    LAYER& l = Make(c.layer, c.nx, c.ny, c.ims, c.jms, c.npartS);
    l.IME2 = c.ime2;
    l.JME2 = c.jme2;
    l.CART_IN_SPH = c.cartInSph ? 1 : 0;
    std::string out;
    const bool stopped = AdjustStops(2, out);
    EXPECT_EQ(stopped, c.refused) << out;
    if (!c.refused) {
      EXPECT_GE(l.IMAX, 2);
      EXPECT_GE(l.JMAX, 2);
      continue;
    }
    EXPECT_EQ(out, std::string("  Total grid number (IM or JM) must be > 1\n ERROR; lines ") +
                       (c.layer == 1 ? " 14 to  17" : " 28 to  31") +
                       " of *.cnt: the start grids, grid sizes and trimming of Layer-0" +
                       std::to_string(c.layer) + "\n");
  }
}

// A layer is a window of its grid files: a start grid or a trimming that
// puts it outside them is refused before anything is sized by it, in every
// layer, whatever the size of the numbers. A child's start is first moved
// to the first cell of its parent cell.
TEST_F(DomainJointsTest, WindowOutsideTheGridIsRefusedBeforeAnythingIsSized) {
  constexpr int kMin = -2147483647 - 1;
  struct Case {
    const char* what;
    int layer, ims, jms, ime2, jme2;
    const char* window;  // the window line of the report; empty: accepted
  } cases[] = {
      {"start grid 0", 1, 0, 1, 0, 0, "ims =     0, jms=     1, imax =    21, jmax =    14"},
      {"start grid -5", 1, -5, 1, 0, 0, "ims =    -5, jms=     1, imax =    26, jmax =    14"},
      {"start grid of a billion", 1, 1, -1000000000, 0, 0,
       "ims =     1, jms=-1000000000, imax =    20, jmax =1000000015"},
      {"smallest start grid", 1, kMin, 1, 0, 0,
       "ims =-2147483648, jms=     1, imax =2147483669, jmax =    14"},
      {"one above it", 1, 1, -2147483647, 0, 0,
       "ims =     1, jms=-2147483647, imax =    20, jmax =2147483662"},
      {"negative trimming", 1, 1, 1, -1, 0, "ims =     1, jms=     1, imax =    21, jmax =    14"},
      {"smallest trimming", 1, 1, 1, 0, kMin,
       "ims =     1, jms=     1, imax =    20, jmax =2147483662"},
      {"child's smallest start grid", 2, kMin, 1, 0, 0,
       "ims =-2147483648, jms=     1, imax =2147483664, jmax =    15"},
      {"child's start grid -1 moved to 1", 2, -1, 1, 0, 0, ""},
      {"child's start grid -3 moved to -2", 2, -3, 1, 0, 0,
       "ims =    -2, jms=     1, imax =    18, jmax =    15"},
      {"start grid and trimming inside", 2, 4, 4, 3, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LAYERS = LayerArray();
    Make(1, 20, 14).BATHY_FILE = "Geometry1.dat";
    Make(2, 15, 15, 1, 1, 3).BATHY_FILE = "Geometry2.dat";
    LAYER& l = LAYERS(c.layer);
    l.IMS = c.ims;
    l.JMS = c.jms;
    l.IME2 = c.ime2;
    l.JME2 = c.jme2;
    std::string out;
    const bool stopped = AdjustStops(2, out);
    if (*c.window == '\0') {
      EXPECT_FALSE(stopped) << out;
      EXPECT_EQ(LAYERS(2).IMS, c.layer == 2 ? std::max(c.ims, 1) : 1);
      continue;
    }
    EXPECT_TRUE(stopped);
    const std::string file = c.layer == 1 ? "Geometry1.dat" : "Geometry2.dat";
    const std::string grid = c.layer == 1 ? "nx =    20, ny =    14" : "nx =    15, ny =    15";
    const std::string lines = c.layer == 1 ? " 14 to  17" : " 28 to  31";
    EXPECT_EQ(out, "\nWINDOW ERROR : " + InputPath(file) + "\n" + c.window + "\n" + grid +
                       "\n ERROR; lines " + lines +
                       " of *.cnt: the start grids, grid sizes and trimming of Layer-0" +
                       std::to_string(c.layer) + "\n");
  }
}

TEST_F(DomainJointsTest, JointPointsByGridNumbers) {
  LAYER& p = Make(1, 100, 100);
  p.IMAX = 100;
  p.JMAX = 100;
  p.COORD = 1;
  LAYER& c = Make(2, 250, 300, 1, 1, 5);
  c.IMAX = 250;
  c.JMAX = 300;
  c.LLX = 11;
  c.LLY = 21;
  ::testing::internal::CaptureStdout();
  JOINT_POINTS(LAYERS, 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n");
  EXPECT_EQ(p.JOINT(1), 11);
  EXPECT_EQ(p.JOINT(2), 21);
  EXPECT_EQ(p.JOINT(3), 60);
  EXPECT_EQ(p.JOINT(4), 80);
  const std::vector<std::string> expected = {
      "", " *** Joint points of the nesting grid ***", " Layer -  1 to  2",
      " X-start Y-start   X-end   Y-end", "      11      21      60      80"};
  EXPECT_EQ(LogLines(), expected);
}

TEST_F(DomainJointsTest, JointPointsByLongitudeDropTheFraction) {
  LAYER& p = Make(1, 100, 100);
  p.COORD = 1;
  p.DS = 1.0f;
  p.XG = 140.0f;
  p.YG = 35.0f;
  LAYER& c = Make(2, 30, 30, 1, 1, 3);
  c.IMAX = 30;
  c.JMAX = 30;
  c.COORD = 1;
  c.JOINT_COORD = 1;
  c.XG = 140.0f + 2.999f / 60.0f;  // 2.999 parent cells east
  c.YG = 35.0f + 4.5f / 60.0f;
  ::testing::internal::CaptureStdout();
  JOINT_POINTS(LAYERS, 2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.JOINT(1), 3);
  EXPECT_EQ(p.JOINT(3), 12);
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 13u);
  EXPECT_EQ(log[5], " Bottom-Left");
  EXPECT_EQ(log[7], " Bottom-Right");
  EXPECT_EQ(log[11], " Top-Right");
  // Bottom-Right: east edge of parent column 12, south edge of row 5.
  double lon = 0, lat = 0;
  ASSERT_EQ(fio::ReadListInternal(log[8], {lon, lat}), 0);
  EXPECT_EQ(log[8].size(), 24u);
  EXPECT_NEAR(lon, 140.2, 1e-5);
  EXPECT_NEAR(lat, 35.0 + 4.0 / 60.0, 1e-5);
}

TEST_F(DomainJointsTest, JointPointsOfAMetreParentThroughTheProjection) {
  LAYER& p = Make(1, 100, 100);
  p.DS = 100.0f;
  p.XG = 139.5f;
  p.YG = 35.2f;
  p.CENTRAL_MERIDIAN = 139.0;
  p.ORIGIN_LATITUDE = 35.0;
  LAYER& c = Make(2, 40, 20, 1, 1, 4);
  c.IMAX = 40;
  c.JMAX = 20;
  c.DS = 25.0f;
  c.JOINT_COORD = 1;
  c.CENTRAL_MERIDIAN = 139.0;
  c.ORIGIN_LATITUDE = 35.0;
  // The child's corner 1050 m east and 2030 m north of the parent's.
  double n = 0, e = 0, lon = 0, lat = 0;
  LL2XY(139.0, 35.0, 139.5, static_cast<double>(35.2f), n, e);
  XY2LL(139.0, 35.0, lon, lat, n + 2030.0, e + 1050.0);
  c.XG = static_cast<float>(lon);
  c.YG = static_cast<float>(lat);
  ::testing::internal::CaptureStdout();
  JOINT_POINTS(LAYERS, 2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.JOINT(1), 11);
  EXPECT_EQ(p.JOINT(2), 21);
  EXPECT_EQ(p.JOINT(3), 20);
  EXPECT_EQ(p.JOINT(4), 25);
  EXPECT_EQ(LogLines().size(), 5u);  // no corner lines for a metre parent
}

TEST_F(DomainJointsTest, CornerThatIsNotANumberEndsTheRun) {
  LAYER& p = Make(1, 10, 10);
  p.COORD = 1;
  p.DS = 1.0f;
  LAYER& c = Make(2, 10, 10, 1, 1, 2);
  c.COORD = 1;
  c.JOINT_COORD = 1;
  c.XG = std::nanf("");
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(JOINT_POINTS(LAYERS, 2), RunStopped);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("outside the parent grid"), std::string::npos);
}

// A child's cells must lie on its parent's (touching the parent's edge is
// allowed): the nesting reads the parent's cells under the child.
TEST_F(DomainJointsTest, ChildOutsideItsParentEndsTheRun) {
  struct Case {
    int llx, lly;
    bool inside;
  };
  // Parent 20 x 14 cells; the child's 15 x 15 cells cover 5 x 5 of them.
  // Grid numbers at the ends of the integer range are worked out in wide
  // integers: the child's far corner lies beyond the range, not below 1.
  for (const Case& k : {Case{1, 1, true}, Case{16, 10, true}, Case{0, 5, false},
                        Case{17, 5, false}, Case{5, -2, false}, Case{5, 11, false},
                        Case{2147483647, 5, false}, Case{5, 2147483644, false},
                        Case{-2147483647 - 1, 5, false}, Case{5, -2147483647, false}}) {
    LayerArray fresh;
    LAYERS = std::move(fresh);
    Make(1, 20, 14);
    LAYER& c = Make(2, 15, 15, 1, 1, 3);
    c.LLX = k.llx;
    c.LLY = k.lly;
    ::testing::internal::CaptureStdout();
    if (k.inside) {
      EXPECT_NO_THROW(JOINT_POINTS(LAYERS, 2)) << k.llx << " " << k.lly;
      ::testing::internal::GetCapturedStdout();
      continue;
    }
    EXPECT_THROW(JOINT_POINTS(LAYERS, 2), RunStopped) << k.llx << " " << k.lly;
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" ERROR; Layer-02 lies outside its parent Layer-01"), std::string::npos)
        << out;
    if (k.llx == 17) {
      EXPECT_NE(out.find(" it covers the parent cells x 17 to 21, y 5 to 9 of 1 to 20 and 1 to 14"),
                std::string::npos)
          << out;
    }
    if (k.llx == 2147483647) {
      EXPECT_NE(out.find(" it covers the parent cells x 2147483647 to 2147483651, y 5 to 9 of 1 "
                         "to 20 and 1 to 14"),
                std::string::npos)
          << out;
    }
  }
}

TEST_F(DomainJointsTest, MetreChildInLongitudeLatitudeParentHasNoJointPoints) {
  Make(1, 10, 10).JOINT(1) = -5;
  LAYER& c = Make(2, 10, 10);
  c.CART_IN_SPH = 1;
  ::testing::internal::CaptureStdout();
  JOINT_POINTS(LAYERS, 2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(LAYERS(1).JOINT(1), -5);
  EXPECT_EQ(LogLines().size(), 2u);
}

}  // namespace
}  // namespace tidemill
