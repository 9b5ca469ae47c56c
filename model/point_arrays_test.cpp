/*
 * Pins down the point arrays with small exact cases: point-in-polygon on a square and an L shape,
 * segment crossings in edge order, near-point removal against the predecessor only, profile lookup
 * and ranges, access outside the array, time interpolation, and byte-exact round trips and count
 * checks of the stored forms.
 */
#include "model/point_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/test_fixtures.h"
#include "platform/archive.h"

namespace {

// A 10 by 10 square, counter-clockwise from the origin, whose edges 0 to 3 are the bottom, right,
// top and left sides.
Point2DArray Square() {
  Point2DArray a;
  a.Add(0, 0);
  a.Add(10, 0);
  a.Add(10, 10);
  a.Add(0, 10);
  return a;
}

struct ContainsCase {
  double x, y;
  bool inside;
};

TEST(Point2DArrayTest, ContainsOnTheSquare) {
  const Point2DArray square = Square();
  const ContainsCase cases[] = {
      {5, 5, true},     // first ray crosses the top edge only
      {15, 5, false},   // first ray crosses nothing
      {-5, -5, false},  // two crossings, second ray none
      {0, 0, true},     // vertex rule
      {5, 0, true},     // on the bottom edge
      {10, 5, true},    // on the right edge
      {5, 10.5, false},
  };
  for (const ContainsCase& c : cases)
    EXPECT_EQ(square.Contains(c.x, c.y, 0.0), c.inside) << c.x << ", " << c.y;
}

TEST(Point2DArrayTest, ConcavePolygonAndDegenerateOnes) {
  // An L shape: the notch (7, 7) is outside, the arms are inside.
  Point2DArray l;
  // The notch (7, 7) lies inside the L's bounding box but outside the polygon, so the crossing
  // parity has to decide it.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}) l.Add(x, y);
  EXPECT_TRUE(l.Contains(2, 8, 0.0));
  EXPECT_TRUE(l.Contains(8, 2, 0.0));
  EXPECT_FALSE(l.Contains(7, 7, 0.0));

  Point2DArray two;
  two.Add(0, 0);
  two.Add(10, 10);
  // Fewer than three points never form a polygon, even when the query point sits on a vertex.
  EXPECT_FALSE(two.Contains(0, 0, 0.0));
  EXPECT_FALSE(Point2DArray().Contains(0, 0, 0.0));
}

TEST(Point2DArrayTest, IntersectLineInEdgeOrderAndAtVertices) {
  const Point2DArray square = Square();
  Point2DArray out;
  out.Add(99, 99);  // emptied first
  // Crossings come in edge order: the right edge (edge 1) comes before the left edge (edge 3),
  // although the segment reaches x = 0 first.
  square.IntersectLine(out, -1, 5, 11, 5, 0.0);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_DOUBLE_EQ(out[0].x, 10.0);
  EXPECT_DOUBLE_EQ(out[0].y, 5.0);
  EXPECT_DOUBLE_EQ(out[1].x, 0.0);

  // This segment passes through the corner (10, 10), where edges 1 and 2 both report it.
  square.IntersectLine(out, 5, 15, 15, 5, 0.0);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_TRUE(out[0] == Point2D(10, 10));
  EXPECT_TRUE(out[1] == Point2D(10, 10));
  // Merges the duplicated corner into one crossing.
  out.RemoveNearPoints(0.0);
  EXPECT_EQ(out.GetCount(), 1);

  // A segment without direction crosses nothing.
  square.IntersectLine(out, 5, 5, 5, 5, 0.0);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(Point2DArrayTest, RemoveNearPointsComparesWithThePredecessorOnly) {
  Point2DArray a;
  a.Add(0, 0);
  // (5e-10, 0) lies nearer than 1e-9 to (0, 0) and is removed; the last (0, 0) stays because it is
  // compared only with (1, 1), not with the first point.
  a.Add(5e-10, 0);
  a.Add(1, 1);
  a.Add(0, 0);
  a.RemoveNearPoints(0.0);
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_TRUE(a[1] == Point2D(1, 1));
  EXPECT_TRUE(a[2] == Point2D(0, 0));
}

TEST(Point2DArrayTest, ProfileLookupAndRanges) {
  Point2DArray p;
  p.Add(0, 0);
  p.Add(10, 10);
  p.Add(20, 0);
  EXPECT_DOUBLE_EQ(p.GetYAtX(5), 5);
  EXPECT_DOUBLE_EQ(p.GetYAtX(15), 5);
  // At the peak x = 10 both segments bracket, and the first one gives 10.
  EXPECT_DOUBLE_EQ(p.GetYAtX(10), 10);
  EXPECT_DOUBLE_EQ(p.GetYAtX(20), 0);
  // 21 lies beyond xmax + kTolerance.
  EXPECT_EQ(p.GetYAtX(21), kNoValue);

  double lo, hi;
  p.GetRangeX(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 20);
  Point2DArray undefinedY;
  // A point with an undefined y is left out of the x range as well.
  undefinedY.Add(1, kNoValue);
  undefinedY.GetRangeX(lo, hi);
  EXPECT_EQ(lo, kNoValue);
  EXPECT_EQ(hi, kNoValue);
  Point2DArray().GetRangeY(lo, hi);
  EXPECT_EQ(lo, kNoValue);
}

TEST(Point2DArrayTest, AccessOutsideGivesNoValueOrThrows) {
  const Point2DArray square = Square();
  EXPECT_EQ(square.GetPoint(-1).x, kNoValue);
  EXPECT_EQ(square.GetPoint(4).y, kNoValue);
  EXPECT_FALSE(square.GetEdge(4).IsValid());
  const Line2D last = square.GetEdge(3);  // closes the polygon
  EXPECT_TRUE(last.GetEnd() == Point2D(0, 0));
  // At and operator[] throw where GetPoint and GetEdge return no-value records.
  EXPECT_THROW(square.At(4), std::out_of_range);
  EXPECT_THROW(square[-1], std::out_of_range);
}

TEST(Point4DArrayTest, InterpolateAt) {
  Point4DArray a;
  a.AddSample(0, 1, 2, 3);
  EXPECT_EQ(a.InterpolateAt(0).x, 0.0);  // a single sample gives zeros
  a.AddSample(10, 11, 12, 13);
  const Point3D mid = a.InterpolateAt(5);
  EXPECT_DOUBLE_EQ(mid.x, 6);
  EXPECT_DOUBLE_EQ(mid.y, 7);
  EXPECT_DOUBLE_EQ(mid.z, 8);
  // The end time 10 still brackets.
  EXPECT_DOUBLE_EQ(a.InterpolateAt(10).z, 13);
  const Point3D outside = a.InterpolateAt(11);
  EXPECT_EQ(outside.x, 0.0);
  EXPECT_EQ(outside.z, 0.0);

  // Equal times are passed over; a backwards pair still brackets.
  Point4DArray b;
  b.AddSample(5, 0, 0, 0);
  b.AddSample(5, 100, 0, 0);
  b.AddSample(0, 10, 0, 0);
  // The first pair has equal times and is skipped; the backwards pair 5 to 0 gives f = 0.5 and x =
  // 100 + 0.5*(10 - 100) = 55.
  EXPECT_DOUBLE_EQ(b.InterpolateAt(2.5).x, 55);
}

TEST(PointArraySerializeTest, FixturesLoadAndStoreByteForByte) {
  {
    const auto bytes = model_test::Fixture("point2d_array.bin");
    platform::Archive in(bytes);
    Point2DArray a;
    a.Add(1, 1);  // replaced on loading
    a.Serialize(in);
    ASSERT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[1].x, 10.0);
    EXPECT_EQ(a[1].y, 0.5);
    EXPECT_EQ(a[2].x, -3.25);
    platform::Archive out;
    a.Serialize(out);
    // Storing what was loaded reproduces the fixture byte for byte.
    EXPECT_EQ(out.Bytes(), bytes);
  }
  {
    const auto bytes = model_test::Fixture("point4d_array.bin");
    platform::Archive in(bytes);
    Point4DArray a;
    // Any version number reads the same layout.
    a.Serialize(in, 20020161);
    ASSERT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a[1].t, 10.0);
    EXPECT_EQ(a[1].x, 11.0);
    platform::Archive out;
    a.Serialize(out);
    EXPECT_EQ(out.Bytes(), bytes);
  }
}

TEST(PointArraySerializeTest, BadCountsAreRefused) {
  const std::int32_t counts[] = {-1, 4, std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t n : counts) {
    platform::Archive w;
    // Six float64 values make 48 bytes, which hold three 2-D points but only one 4-D sample, so
    // -1, 4 and the int32 maximum are all refused by both arrays.
    w << n << 1.0 << 2.0 << 3.0 << 4.0 << 5.0 << 6.0;  // room for 3 points
    platform::Archive in(w.Bytes());
    Point2DArray a;
    EXPECT_THROW(a.Serialize(in), platform::BadFormat) << n;
    platform::Archive in4(w.Bytes());
    Point4DArray b;
    EXPECT_THROW(b.Serialize(in4), platform::BadFormat) << n;
  }
}

}  // namespace
