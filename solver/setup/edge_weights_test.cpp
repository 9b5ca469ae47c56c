/*
 * Tests CELL_WEIGHTS on single points around one cell centre, including a NaN point. Tests
 * NEST_SPH_WEIGHTS on a 1 km child nested in a 6-minute parent, checking every edge cell's parent
 * cell and quadrant against the same formulas recomputed in float.
 */
#include "solver/setup/edge_weights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/setup/coord_coef.h"
#include "solver/setup/init_arrays.h"
#include "solver/setup/projection.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class EdgeWeightsTest : public testing::SetupTest {
 protected:
  struct Result {
    int q;
    float w[4];
  };
  // Calls CELL_WEIGHTS with a one-row W and Q so each case reads back its quadrant and four
  // weights; the default of 6 minutes makes h 0.1 degrees.
  static Result Weights(float x, float y, float cx, float cy, float minutes = 6.0f) {
    FArray2<float> w;
    w.allocate(1, 1, 1, 4);
    FArray1<std::int32_t> q;
    q.allocate(1, 1);
    CELL_WEIGHTS(1, x, y, minutes, cx, cy, w, q, 1);
    return {q(1), {w(1, 1), w(1, 2), w(1, 3), w(1, 4)}};
  }
};

TEST_F(EdgeWeightsTest, QuadrantsAndWeightsAroundTheCentre) {
  const float h = 0.1f;  // 6 minutes
  struct Case {
    float dx, dy;  // point minus centre, degrees
    int q;
  } cases[] = {{0.0f, 0.0f, 1}, {0.02f, 0.03f, 1}, {-0.02f, 0.03f, 2},
               {-0.02f, -0.03f, 3}, {0.02f, -0.03f, 4}, {0.0f, -0.03f, 4}};
  // Each weight is a product of the absolute offsets and their complements in h, so the four sum
  // to h² in every quadrant. The last case puts a point due south of the centre into quadrant 4.
  for (const Case& c : cases) {
    const Result r = Weights(140.0f + c.dx, 35.0f + c.dy, 140.0f, 35.0f);
    EXPECT_EQ(r.q, c.q) << c.dx << "," << c.dy;
    const float dl = std::fabs(c.dx), dp = std::fabs(c.dy);
    EXPECT_NEAR(r.w[0], dl * dp, 1e-6f);
    EXPECT_NEAR(r.w[1], dp * (h - dl), 1e-6f);
    EXPECT_NEAR(r.w[2], dl * (h - dp), 1e-6f);
    EXPECT_NEAR(r.w[3], (h - dl) * (h - dp), 1e-6f);
    EXPECT_NEAR(r.w[0] + r.w[1] + r.w[2] + r.w[3], h * h, 1e-6f);
  }
}

TEST_F(EdgeWeightsTest, NotANumberEndsTheRun) {
  ::testing::internal::CaptureStdout();
  // StopRun's RunStopped exception passes out through the helper, so the throw is seen here.
  EXPECT_THROW(Weights(std::nanf(""), 35.0f, 140.0f, 35.0f), RunStopped);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(EdgeWeightsTest, EdgeCellsOfAMetreChildFindTheirParentCells) {
  // Parent: 6-minute cells from (139.5, 34.5); child: 1 km cells whose
  // projection is centred on the child itself.
  LayerArray LAYERS;
  LAYER& p = LAYERS(1);
  p.IMAX = 20;
  p.JMAX = 20;
  p.COORD = 1;
  p.DS = 6.0f;
  p.XG = 139.5f;
  p.YG = 34.5f;
  p.NONLINEAR = 1;
  LAYER& c = LAYERS(2);
  c.IMAX = 8;
  c.JMAX = 6;
  c.COORD = 0;
  c.CART_IN_SPH = 1;
  c.DS = 1000.0f;
  c.XG = 140.0f;
  c.YG = 35.0f;
  c.CENTRAL_MERIDIAN = 140.0;
  c.ORIGIN_LATITUDE = 35.0;
  c.NONLINEAR = 1;
  // ALLOC_LAYERS sizes the NSW arrays only because the child has CART_IN_SPH 1. NEST_SPH_WEIGHTS
  // then reads the child's PN_FIRST, PN_LAST, PE_FIRST and PE_LAST extents.
  ALLOC_LAYERS(LAYERS, 2);
  LAYER_EXTENT_XY(LAYERS, 2);
  NEST_SPH_WEIGHTS(LAYERS, 2);

  const auto check = [&](double north, double east, int ip, int jp, int q, const char* where) {
    double lon = 0, lat = 0;
    XY2LL(140.0, 35.0, lon, lat, north, east);
    // The expected parent cell uses the code's own formula in float, so the rounding matches:
    // trunc((lon − 139.5)·10) + 1.
    const int eip = static_cast<int>((static_cast<float>(lon) - 139.5f) * 60.0f / 6.0f) + 1;
    const int ejp = static_cast<int>((static_cast<float>(lat) - 34.5f) * 60.0f / 6.0f) + 1;
    EXPECT_EQ(ip, eip) << where;
    EXPECT_EQ(jp, ejp) << where;
    const float cx = 139.5f + eip * 0.1f - 0.05f;
    const float cy = 34.5f + ejp * 0.1f - 0.05f;
    // The quadrant comes from the side of the cell centre: east of it or on its meridian gives 1
    // or 4, west gives 2 or 3.
    const int eq = cx <= static_cast<float>(lon) ? (cy <= static_cast<float>(lat) ? 1 : 4)
                                                 : (cy <= static_cast<float>(lat) ? 2 : 3);
    EXPECT_EQ(q, eq) << where;
  };
  // The child's corner lies on the origin: its first centre is 500 m north
  // and east, in parent cell (6, 6) (centre 140.05, 35.05), south-west of it.
  EXPECT_EQ(c.NSW_IB(1), 6);
  EXPECT_EQ(c.NSW_JB(1), 6);
  EXPECT_EQ(c.NSW_QB(1), 3);
  // Every bottom and top point is checked, not only the corner asserted above.
  for (int i = 1; i <= c.IMAX; ++i) {
    check(c.PN_FIRST, c.PE_FIRST + (i - 1) * 1000.0, c.NSW_IB(i), c.NSW_JB(i), c.NSW_QB(i), "bottom");
    check(c.PN_LAST, c.PE_FIRST + (i - 1) * 1000.0, c.NSW_IT(i), c.NSW_JT(i), c.NSW_QT(i), "top");
  }
  for (int j = 1; j <= c.JMAX; ++j) {
    check(c.PN_FIRST + (j - 1) * 1000.0, c.PE_FIRST, c.NSW_IL(j), c.NSW_JL(j), c.NSW_QL(j), "left");
    check(c.PN_FIRST + (j - 1) * 1000.0, c.PE_LAST, c.NSW_IR(j), c.NSW_JR(j), c.NSW_QR(j), "right");
  }
  // Columns 5 and 6 of the bottom row straddle the meridian of a centre.
  EXPECT_NE(c.NSW_QB(5), c.NSW_QB(6));
}

}  // namespace
}  // namespace tidemill
