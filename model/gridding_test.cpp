/*
 * Checks CCalcGrid on small hand-built point sets: constant fields, the ten-point window rule,
 * exact hits, the south-based row order, sparse or empty input, and the opposite row order of the
 * field's mesh builder.
 */
#include "model/gridding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/test_fixtures.h"

namespace {

// Builds an area of nx by ny nodes with the same pitch in both directions; the tests here take
// node (c, r) to lie at (10c, 10r).
CDataCalcArea Area(std::int32_t nx, std::int32_t ny, double pitch) {
  CDataCalcArea a;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = pitch;
  a.UpdateMaximum();
  return a;
}

CRndPoints Points(const std::vector<CCoordinate>& pts) {
  CRndPoints p;
  for (const CCoordinate& c : pts) p.AddPoint(c.x, c.y, c.z);
  return p;
}

TEST(CCalcGridTest, ConstantFieldIsReproduced) {
  std::vector<CCoordinate> pts;
  // Forty points spread over 100 by 80 through the multipliers 37 and 53, all with z 7.25, so
  // every weighted mean is 7.25 and rounds to 7.3.
  for (int k = 0; k < 40; ++k) pts.emplace_back(std::fmod(37.0 * k, 100.0), std::fmod(53.0 * k, 80.0), 7.25);
  const CRndPoints p = Points(pts);
  const CCalcGrid g(Area(11, 9, 10), p);
  for (int c = 0; c < 11; ++c)
    for (int r = 0; r < 9; ++r) EXPECT_EQ(g.GetValue(c, r), 7.3);  // one decimal
}

TEST(CCalcGridTest, TenPointsAtOnePlace) {
  // Every window grows until it reaches the single bucket that holds all ten points, so every node
  // gets 5.
  const CRndPoints p = Points(std::vector<CCoordinate>(10, CCoordinate(33, 21, 5)));
  const CCalcGrid g(Area(6, 5, 10), p);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 5; ++r) EXPECT_EQ(g.GetValue(c, r), 5.0);
}

TEST(CCalcGridTest, ExactHitAndInverseDistanceWeights) {
  std::vector<CCoordinate> pts;
  pts.emplace_back(21, 20, 10);  // distance 1 from node (2, 2) at (20, 20)
  for (int k = 0; k < 9; ++k) {
    const double a = 2 * kPi * k / 9;
    pts.emplace_back(20 + 3 * std::cos(a), 20 + 3 * std::sin(a), 0);
  }
  pts.emplace_back(40, 40, 12.34);  // exactly on node (4, 4)
  const CRndPoints p = Points(pts);
  const CCalcGrid g(Area(5, 5, 10), p);
  EXPECT_EQ(g.GetValue(4, 4), 12.3);
  // Node (2, 2): window of half-width 1 holds the ten close points only.
  EXPECT_EQ(g.GetValue(2, 2), 2.5);
}

TEST(CCalcGridTest, RowsCountFromTheSouth) {
  // The ten points at (95, 95) fill the north-east bucket, so the window of node (2, 0) grows
  // wide; the point on (20, 0) then hits that node exactly.
  std::vector<CCoordinate> pts(10, CCoordinate(95, 95, 50));
  pts.emplace_back(20, 0, -5);  // node (2, 0) is on the southern edge
  const CRndPoints p = Points(pts);
  const CCalcGrid g(Area(11, 11, 10), p);
  EXPECT_EQ(g.GetValue(2, 0), -5.0);
  EXPECT_THROW(g.GetValue(11, 0), std::out_of_range);
  EXPECT_THROW(g.GetValue(0, -1), std::out_of_range);
}

TEST(CCalcGridTest, FewPointsOrNoneStillEnd) {
  // Three points never fill a window, so every window becomes the whole area, and the far point is
  // limited to an edge bucket.
  const CRndPoints three = Points({{0, 0, 3}, {100, 0, 3}, {-500, 900, 3}});  // one far off
  const CCalcGrid g(Area(11, 11, 10), three);
  EXPECT_EQ(g.GetValue(5, 5), 3.0);
  const CCalcGrid none(Area(4, 4, 10), CRndPoints());
  // With no points the weights stay 0, and the node value is 0.
  EXPECT_EQ(none.GetValue(3, 3), 0.0);
  const CCalcGrid zeroPitch(Area(3, 3, 0), three);  // degenerate area: no crash
  EXPECT_EQ(zeroPitch.GetValue(0, 0), 3.0);
}

TEST(CCalcGridTest, MeshBuilderTurnsRowsOver) {
  model_test::BoundField b(5, 4, 10, 10);
  std::vector<double> xyz;
  for (int k = 0; k < 10; ++k) {
    xyz.insert(xyz.end(), {40.0, 30.0, 9.0});  // north-east corner
  }
  xyz.insert(xyz.end(), {0.0, 0.0, 1.0});  // south-west corner node
  ASSERT_EQ(b.field.SetControlPoints(xyz.data(), 11), 1);
  b.field.MakeMeshFromControlPoints(5, 4);
  // The field's mesh counts rows from the north, so row 3 of 4 is the southern edge, where
  // CCalcGrid has row 0.
  EXPECT_EQ(b.field.GetNodeValue(0, 3), 1.0);  // row 3 is the southern edge
  EXPECT_EQ(b.field.GetNodeValue(4, 0), 9.0);
}

}  // namespace
