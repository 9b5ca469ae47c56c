/*
 * Pins the behaviour of Point2D, Point3D, Point4D, Line2D and Line3D. The tests cover kNoValue as
 * the mark of an undefined coordinate, the small tolerance below which lengths and differences
 * count as zero, each record's serialised layout as consecutive doubles, and undefined or
 * degenerate lines. Each TEST builds values directly and checks them. The record test writes into
 * one platform::Archive, then reads the same bytes back through the same Serialize calls.
 */
#include "core/points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/archive.h"

namespace {

// Reads the archive back as native doubles, 8 bytes each; the integer division drops a trailing
// partial double, so the whole stream can be compared against one flat list.
std::vector<double> StoredDoubles(const platform::Archive& ar) {
  std::vector<double> values(ar.Bytes().size() / 8);
  std::memcpy(values.data(), ar.Bytes().data(), values.size() * 8);
  return values;
}

TEST(Point2D, DefaultsEqualityAndDefinedness) {
  Point2D p;
  EXPECT_EQ(kNoValue, p.x);
  EXPECT_EQ(kNoValue, p.y);
  EXPECT_FALSE(p.DiffersFrom(kNoValue));
  EXPECT_TRUE(Point2D(2, 3).DiffersFrom(1));
  EXPECT_FALSE(Point2D(1, 3).DiffersFrom(1));
  // Equality is approximate: coordinates 4e-10 and 5e-10 apart still compare equal, 6e-10 apart in
  // both does not.
  EXPECT_TRUE(Point2D(0, 0) == Point2D(4e-10, 5e-10));
  EXPECT_FALSE(Point2D(0, 0) == Point2D(6e-10, 6e-10));
  EXPECT_TRUE(Point2D(0, 0) != Point2D(6e-10, 6e-10));
}

TEST(Point2D, NormalizeDistanceRotate) {
  Point2D a(3, 4);
  a.Normalize();
  EXPECT_DOUBLE_EQ(0.6, a.x);
  EXPECT_DOUBLE_EQ(0.8, a.y);
  // A vector this short counts as zero length, so Normalize leaves it as it is rather than
  // dividing by it.
  Point2D tiny(5e-10, 0);
  tiny.Normalize();
  EXPECT_EQ(5e-10, tiny.x);
  Point2D undefined(kNoValue, 1);
  undefined.Normalize();
  EXPECT_EQ(kNoValue, undefined.x);
  EXPECT_EQ(1, undefined.y);

  EXPECT_EQ(5.0, Point2D(0, 0).DistanceTo(3, 4));
  EXPECT_EQ(0.0, Point2D(0, 0).DistanceTo(5e-10, 0));
  EXPECT_EQ(0.0, Point2D(0, 0).DistanceTo(kNoValue, 4));

  // Rotating (2, 1) a quarter turn about (1, 1): the offset (1, 0) becomes (0, 1), giving (1, 2).
  const Point2D r = Point2D(2, 1).Rotate(kPi / 2, 1, 1);
  EXPECT_NEAR(1.0, r.x, 1e-12);
  EXPECT_NEAR(2.0, r.y, 1e-12);
  const Point2D u = UnitVectorFromAngle(kPi);
  EXPECT_NEAR(-1.0, u.x, 1e-15);
  EXPECT_NEAR(0.0, u.y, 1e-15);
}

TEST(Point3D, LengthAndDistance) {
  EXPECT_EQ(0.0, Point3D().Length());
  EXPECT_DOUBLE_EQ(std::sqrt(14.0), Point3D(1, 2, 3).Length());
  EXPECT_EQ(0.0, Point3D(1e-10, 0, 0).Length());
  EXPECT_DOUBLE_EQ(3.0, Point3D(1, 1, 1).DistanceTo(1, 1, 4));
  EXPECT_EQ(0.0, Point3D(1, 1, 1).DistanceTo(1, kNoValue, 4));
  const Point3D s = Point3D(1, 2, 3) - Point3D(1, 1, 1);
  EXPECT_EQ(0, s.x);
  EXPECT_EQ(1, s.y);
  EXPECT_EQ(2, s.z);
}

TEST(Records, SerialisedFormsAndRoundTrip) {
  platform::Archive out;
  Point2D p2(1, 2);
  Point3D p3(3, 4, 5);
  Point4D p4;
  p4.Set(3, 4, 5, 2);  // x, y, z, t
  Line2D line(0, 0, 10, -5);
  p2.Serialize(out);
  // Each double takes 8 bytes, so the size grows by 16, 24, 32 and 32; Point4D writes x, y, z, t
  // and Line2D x, y, dx, dy.
  EXPECT_EQ(16u, out.Bytes().size());
  p3.Serialize(out);
  EXPECT_EQ(40u, out.Bytes().size());
  p4.Serialize(out);
  EXPECT_EQ(72u, out.Bytes().size());
  line.Serialize(out);
  EXPECT_EQ(104u, out.Bytes().size());
  const std::vector<double> expected = {1, 2, 3, 4, 5, 3, 4, 5, 2, 0, 0, 10, -5};
  EXPECT_EQ(expected, StoredDoubles(out));

  // An archive built from bytes is read through the same Serialize calls, in writing order; after
  // all 13 doubles, one more read throws EndOfArchive.
  platform::Archive in(out.Bytes());
  Point2D q2;
  Point3D q3;
  Point4D q4;
  Line2D l;
  q2.Serialize(in);
  q3.Serialize(in);
  q4.Serialize(in);
  l.Serialize(in);
  EXPECT_EQ(2, q2.y);
  EXPECT_EQ(5, q3.z);
  EXPECT_EQ(2, q4.t);
  EXPECT_EQ(3, q4.x);
  EXPECT_EQ(-5, l.dy);
  EXPECT_EQ(0u, in.Remaining());
  EXPECT_THROW(q2.Serialize(in), platform::EndOfArchive);
}

TEST(Point4D, ArithmeticIncludesTime) {
  Point4D a;
  a.Set(1, 2, 3, 4);
  const Point4D b = (a + a) * 0.5;
  EXPECT_EQ(4, b.t);
  EXPECT_EQ(1, b.x);
  const Point3D c = b.GetPoint3D();
  EXPECT_EQ(3, c.z);
}

TEST(Line2D, GeometryOfAValidLine) {
  const Line2D l(0, 0, 10, 0);
  EXPECT_TRUE(l.IsValid(kNoValue));
  EXPECT_EQ(10.0, l.GetLength());
  EXPECT_TRUE(l.GetMidPoint() == Point2D(5, 0));
  EXPECT_TRUE(l.GetPointAtDistance(3) == Point2D(3, 0));
  EXPECT_TRUE(l.GetPointAtParameter(0.25) == Point2D(2.5, 0));
  const Line2D perp = l.GetPerpendicular(2, 2);
  EXPECT_EQ(2, perp.x);
  EXPECT_EQ(2, perp.y);
  EXPECT_EQ(0.0, perp.dx);
  // The perpendicular starts at the given point; its dx is pinned as negative zero, so a change
  // that yields +0 fails here.
  EXPECT_TRUE(std::signbit(perp.dx));
  EXPECT_EQ(1.0, perp.dy);
  EXPECT_EQ(0.0, l.GetAngle());
  // Angles run as atan2's do: π for a line pointing to -x, -π/2 for one pointing to -y.
  EXPECT_DOUBLE_EQ(kPi, Line2D(0, 0, -10, 0).GetAngle());
  EXPECT_DOUBLE_EQ(-kPi / 2, Line2D(0, 0, 0, -5).GetAngle());
  EXPECT_EQ(5.0, Line2D(0, 0, 10, 10).GetXAtY(5));
  EXPECT_EQ(kNoValue, Line2D(0, 0, 0, 10).GetYAtX(3));
}

TEST(Line2D, UndefinedAndDegenerateLines) {
  const Line2D open(0, 0, kNoValue, 5);
  EXPECT_EQ(0, open.x);
  EXPECT_EQ(kNoValue, open.dx);
  EXPECT_FALSE(open.IsValid());
  EXPECT_EQ(0.0, open.GetLength());
  EXPECT_FALSE(open.GetMidPoint().DiffersFrom(kNoValue));
  EXPECT_FALSE(open.GetEnd().DiffersFrom(kNoValue));
  EXPECT_EQ(kNoValue, open.GetPerpendicular(1, 1).x);
  EXPECT_EQ(0.0, open.GetAngle());

  Line2D l(0, 0, 10, 0);
  l.Set(1, 1, kNoValue, 0);  // undefined end keeps the direction
  EXPECT_EQ(1, l.x);
  EXPECT_EQ(10, l.dx);
  l.Set(kNoValue, 3, 4, 4);  // undefined start leaves the line alone
  EXPECT_EQ(1, l.x);
  EXPECT_EQ(10, l.dx);

  EXPECT_FALSE(Line2D(0, 0, 1e-10, 0).IsValid());
  EXPECT_FALSE(Line2D(kNoValue, 0, 1, 1).IsValid());
}

TEST(Line2D, ContainsPoint) {
  const Line2D l(0, 0, 10, 0);
  const struct {
    double x, y, tol;
    bool inside;
  } cases[] = {
      {5, 0, 0, true},        {5, 1e-10, 0, true}, {5, 1e-8, 0, false},
      {10 + 5e-10, 0, 0, true}, {-1, 0, 0, false},   {0, 0, 0, true},
      {5, 0.05, 0.1, true},   {5, 0.5, 0.1, false}, {10.5, 0, 0.1, false},
  };
  // With tolerance 0 the test still takes 1e-10 beside and 5e-10 past the end as on the line, but
  // not 1e-8; tolerance 0.1 does not reach 10.5, which is 0.5 past the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " tol " << c.tol);
    EXPECT_EQ(c.inside, l.ContainsPoint(c.x, c.y, c.tol));
  }
  // A diagonal segment and an invalid one.
  EXPECT_TRUE(Line2D(0, 0, 4, 4).ContainsPoint(2, 2, 0));
  EXPECT_FALSE(Line2D(0, 0, 4, 4).ContainsPoint(2, 3, 0));
  EXPECT_FALSE(Line2D(0, 0, kNoValue, 4).ContainsPoint(0, 0, 1));
}

TEST(Line3D, ReverseAndEnds) {
  Line3D l(0, 0, 0, 1, 2, 3);
  // Reverse moves the start to the old end (1, 2, 3) and negates the direction.
  l.Reverse();
  EXPECT_EQ(1, l.x);
  EXPECT_EQ(3, l.z);
  EXPECT_EQ(-1, l.dx);
  EXPECT_EQ(-2, l.dy);
  EXPECT_EQ(-3, l.dz);
  Line3D open(0, 0, 0, 1, kNoValue, 3);
  open.Reverse();
  EXPECT_EQ(0, open.x);
  EXPECT_EQ(kNoValue, open.dx);
  EXPECT_FALSE(Line3D(kNoValue, 0, 0, 1, 1, 1).GetStart().DiffersFrom(kNoValue));
}

}  // namespace
