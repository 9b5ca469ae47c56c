// Plan geometry and texture coordinates of the loader's model.
#include "loader/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "loader/texture.h"
#include "platform/archive.h"

namespace loader {
namespace {

// Each case traces the coefficients of A·x + B·y + C = 0: A = end.y − start.y, B = start.x −
// end.x, and C makes the start satisfy the equation. For example, (1, 2)-(3, 5) gives A = 3, B =
// −2, C = −(3 − 4) = 1.
TEST(XYLines, CoefficientsValidityAndAngle) {
  struct Case {
    XYPoints start, end;
    double a, b, c;
    bool valid;
    double angle;
  };
  // A zero-length line and one with a kNoValue coordinate both give zero coefficients, report
  // invalid and have angle 0. Valid lines give the angle of end minus start, from −kHalfP for
  // straight down to M_PI for pointing left.
  const Case cases[] = {
      {{0, 0}, {0, 0}, 0, 0, 0, false, 0.0},
      {{0, 0}, {1, 0}, 0, -1, 0, true, 0.0},
      {{0, 0}, {0, -1}, -1, 0, 0, true, -kHalfP},
      {{0, 0}, {-1, 0}, 0, 1, 0, true, M_PI},
      {{1, 2}, {3, 5}, 3, -2, 1, true, std::atan2(3.0, 2.0)},
      {{kNoValue, 0}, {1, 1}, 0, 0, 0, false, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start.x << "," << k.start.y << " " << k.end.x << ","
                                    << k.end.y);
    const XYLines l(k.start, k.end);
    EXPECT_EQ(l.A(), k.a);
    EXPECT_EQ(l.B(), k.b);
    EXPECT_EQ(l.C(), k.c);
    EXPECT_EQ(l.IsValid(), k.valid);
    EXPECT_NEAR(l.GetAngle(), k.angle, 1e-12);
  }
  const XYLines l({1, 2}, {3, 4});
  EXPECT_EQ(l.GetPoint(0).x, 1.0);
  EXPECT_EQ(l.GetPoint(1).y, 4.0);
  // Indices other than 0 and 1 return a kNoValue point.
  EXPECT_EQ(l.GetPoint(2).x, kNoValue);
}

// Intersect returns kNoValue coordinates when there is no single crossing; collinear lines still
// yield their shared end point, whichever way round the second line runs.
TEST(XYLines, IntersectionsAndSharedEndPoints) {
  const XYLines x({0, 0}, {1, 0});
  XYPoints p = Intersect(x, XYLines({0.5, -1}, {0.5, 1}));
  EXPECT_NEAR(p.x, 0.5, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);
  // Parallel without a shared end point: none.
  p = Intersect(x, XYLines({0, 1}, {1, 1}));
  EXPECT_EQ(p.x, kNoValue);
  EXPECT_EQ(p.y, kNoValue);
  // Collinear, sharing an end point: that point.
  p = Intersect(x, XYLines({1, 0}, {2, 0}));
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 0.0);
  p = Intersect(x, XYLines({2, 0}, {1, 0}));
  EXPECT_EQ(p.x, 1.0);
  // An invalid line gives no intersection.
  EXPECT_EQ(Intersect(x, XYLines({3, 3}, {3, 3})).x, kNoValue);
}

// The line supplies two of the points and the third is passed separately. (3, 0), (0, 4) and (0,
// 0) form a right angle, so the centre is the hypotenuse midpoint (1.5, 2) and the radius is half
// of 5.
TEST(XYLines, CircleThroughThreePoints) {
  XYPoints c;
  double r = 0;
  EXPECT_TRUE(CircleThroughThreePoints(XYLines({0, 0}, {2, 0}), {1, 1}, c, r));
  EXPECT_NEAR(c.x, 1.0, 1e-9);
  EXPECT_NEAR(c.y, 0.0, 1e-9);
  EXPECT_NEAR(r, 1.0, 1e-9);
  EXPECT_TRUE(CircleThroughThreePoints(XYLines({3, 0}, {0, 4}), {0, 0}, c, r));
  EXPECT_NEAR(c.x, 1.5, 1e-9);
  EXPECT_NEAR(c.y, 2.0, 1e-9);
  EXPECT_NEAR(r, 2.5, 1e-9);
  // Collinear points: parallel bisectors without a shared end point.
  EXPECT_FALSE(CircleThroughThreePoints(XYLines({0, 0}, {1, 0}), {2, 0}, c, r));
  // On failure the radius comes back as kNoValue, and with a kNoValue point so does the centre.
  EXPECT_EQ(r, kNoValue);
  EXPECT_FALSE(CircleThroughThreePoints(XYLines({0, 0}, {1, 0}), {kNoValue, 1}, c, r));
  EXPECT_EQ(c.x, kNoValue);
}

TEST(XYPoints, DistanceScaleAndPolar) {
  // A 3-4-5 triangle gives 5; a distance of 1e-10 comes back as exactly zero, and kNoValue in
  // either point gives kNoValue.
  EXPECT_EQ(PointDistance({0, 0}, 3, 4), 5.0);
  EXPECT_EQ(PointDistance({0, 0}, 1e-10, 0), 0.0);
  EXPECT_EQ(PointDistance({kNoValue, 0}, 1, 1), kNoValue);
  EXPECT_EQ(PointDistance({0, 0}, 1, kNoValue), kNoValue);
  EXPECT_EQ(Scale({1, 2}, kNoValue).x, kNoValue);
  EXPECT_EQ(Scale({1, 2}, 2).y, 4.0);
  EXPECT_EQ(PolarPoint(kNoValue, 0, {1, 1}).x, kNoValue);
  // Distance 2 at angle kHalfP from (1, 1) lands at (1, 3).
  const XYPoints p = PolarPoint(2, kHalfP, {1, 1});
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(p.y, 3.0, 1e-12);
  // IsSame accepts an offset of 4e-10 in each coordinate but not one of 6e-10.
  EXPECT_TRUE(IsSame({1, 1}, {1 + 4e-10, 1 + 4e-10}));
  EXPECT_FALSE(IsSame({1, 1}, {1 + 6e-10, 1 + 6e-10}));
  // With (1, 1) and the x axis, the perpendicular ends at (1, 2); a kNoValue coordinate gives an
  // invalid line.
  const XYLines perp = Perpendicular(1, 1, XYLines({0, 0}, {1, 0}));
  EXPECT_NEAR(perp.End().x, 1.0, 1e-12);
  EXPECT_NEAR(perp.End().y, 2.0, 1e-12);
  EXPECT_FALSE(Perpendicular(kNoValue, 1, XYLines({0, 0}, {1, 0})).IsValid());
}

// Reading discards the five points already held: the archive stores a count of 3 followed by x, y
// pairs, so the third point is (5, 6).
TEST(XYPointAry, ReadingReplacesThePointsAndBoundsTheCount) {
  XYPointAry list;
  for (int i = 0; i < 5; ++i) list.Add({double(i), double(i)});
  platform::Archive out;
  out << std::int32_t{3};
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) out << v;
  platform::Archive in(out.Bytes());
  list.Serialize(in);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(2).y, 6.0);

  // Zero and negative counts both leave an empty list.
  for (std::int32_t count : {0, -4}) {
    platform::Archive empty;
    empty << count;
    platform::Archive e(empty.Bytes());
    list.Serialize(e);
    EXPECT_EQ(list.GetCount(), 0);
  }
  // A count beyond the remaining bytes is refused before anything is read.
  platform::Archive big;
  big << std::int32_t{1000} << 1.0 << 2.0;
  platform::Archive b(big.Bytes());
  EXPECT_THROW(list.Serialize(b), platform::BadFormat);
}

// Values a tiny tolerance outside the range are returned unchanged, larger overshoots clamp to the
// nearer bound, and the bounds may be given in either order.
TEST(Texture, ClampWithTolerance) {
  EXPECT_EQ(ClampWithTolerance(0, 1, 1 + 1e-14), 1 + 1e-14);
  EXPECT_EQ(ClampWithTolerance(0, 1, 1.1), 1.0);
  EXPECT_EQ(ClampWithTolerance(1, 0, -0.5), 0.0);
  EXPECT_EQ(ClampWithTolerance(0, 1, -1e-14), -1e-14);
  EXPECT_EQ(ClampWithTolerance(0, 1, 0.25), 0.25);
}

TEST(Texture, CoordinatesAndTheCornerGate) {
  CTextureInformation t;
  t.corners[0] = {0.1, 0.2};
  t.corners[1] = {0.9, 0.1};
  t.corners[2] = {0.8, 0.95};
  t.corners[3] = {0.05, 0.85};
  // (200, 200) maps exactly onto corner 2, while a point left of the range clamps u to 0 and lands
  // on corner 0.
  XYPoints p = t.GetTexCoord(200, 200);
  EXPECT_NEAR(p.x, 0.8, 1e-12);
  EXPECT_NEAR(p.y, 0.95, 1e-12);
  p = t.GetTexCoord(-50, 0);  // left of x0: u = 0
  EXPECT_NEAR(p.x, 0.1, 1e-12);
  EXPECT_NEAR(p.y, 0.2, 1e-12);

  // Version 20040134 stores no corners: reading resets them.
  for (std::int32_t v : {20040134, 20040135}) {
    SCOPED_TRACE(v);
    platform::Archive out;
    // The record holds two strings, an integer and the placement line's four end values, then from
    // 20040135 on eight reals for the four corners; the placement (1, 2)-(3, 4) gives A = 4 − 2 =
    // 2.
    out << std::string("a") << std::string("b") << std::int32_t{3};
    for (double x : {1.0, 2.0, 3.0, 4.0}) out << x;
    if (v >= 20040135)
      for (int k = 0; k < 8; ++k) out << 0.5;
    platform::Archive in(out.Bytes());
    t.Serialize(in, v);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(t.text2, "b");
    EXPECT_EQ(t.number, 3);
    EXPECT_EQ(t.placement.End().y, 4.0);
    EXPECT_EQ(t.placement.A(), 2.0);
    // Corner 1's x was 0.9 before reading: 0.5 shows the stored corners, and 1.0 the reset value.
    EXPECT_EQ(t.corners[1].x, v >= 20040135 ? 0.5 : 1.0);
  }
}

}  // namespace
}  // namespace loader
