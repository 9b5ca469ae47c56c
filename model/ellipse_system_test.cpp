/*
 * Checks section fitting on hand-traced points, ellipsoid building on sections cut from a known
 * ellipsoid, the same construction turned about the pivot, systems with missing data, and the
 * stored size for each version.
 */
#include "model/ellipse_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/archive.h"

namespace {

// Sets the three defining points of section i in section coordinates and leaves fitting to the
// caller.
void SetSection(CEllipseSystem& e, int i, Point2D s, Point2D t, Point2D u) {
  e.firstPoints[i] = s;
  e.secondPoints[i] = t;
  e.centrePoints[i] = u;
}

TEST(EllipseSection, FitsThroughItsPoints) {
  CEllipseSystem e;
  e.sectionLines[0] = Line2D(0, 0, 100, 0);
  // m = 4 and k = 100 give radii 10 and 5. The centre distance 10 on the line from (0,0) is the
  // plan point (10,0).
  SetSection(e, 0, {0, 0}, {10, -5}, {10, 0});
  e.FitSectionEllipse(0);
  EXPECT_DOUBLE_EQ(e.horizontalRadii[0], 10.0);
  EXPECT_DOUBLE_EQ(e.verticalRadii[0], 5.0);
  EXPECT_EQ(e.sectionCentres[0], Point2D(10, 0));
  // These are the lowest point at the centre distance, the arc's end at 20, and a distance beyond
  // the arc at 25.
  EXPECT_DOUBLE_EQ(e.GetSectionEllipseZ(0, 10), -5.0);
  EXPECT_DOUBLE_EQ(e.GetSectionEllipseZ(0, 20), 0.0);
  EXPECT_EQ(e.GetSectionEllipseZ(0, 25), kNoValue);
  EXPECT_TRUE(e.IsSectionDefined(0));

  // Equal elevations: a circle.
  SetSection(e, 1, {0, 10}, {20, 10}, {10, 10});
  e.FitSectionEllipse(1);
  EXPECT_DOUBLE_EQ(e.horizontalRadii[1], 10.0);
  EXPECT_DOUBLE_EQ(e.verticalRadii[1], 10.0);
}

TEST(EllipseSection, UndefinedOrDegeneratePointsGiveNoEllipse) {
  CEllipseSystem e;
  e.sectionLines[0] = Line2D(0, 0, 100, 0);
  // One no-value coordinate is enough to leave the fit cleared.
  SetSection(e, 0, {0, kNoValue}, {10, -5}, {10, 0});
  e.FitSectionEllipse(0);
  EXPECT_EQ(e.horizontalRadii[0], kNoValue);
  EXPECT_EQ(e.sectionCentres[0].x, kNoValue);
  EXPECT_FALSE(e.IsSectionDefined(0));

  // S and T mirrored about the centre's elevation fix no axis ratio.
  SetSection(e, 0, {0, 2}, {5, -2}, {10, 0});
  // The denominator is (2 - -2) * (2 + -2 - 0) = 0.
  e.FitSectionEllipse(0);
  EXPECT_EQ(e.horizontalRadii[0], kNoValue);
  EXPECT_EQ(e.verticalRadii[0], kNoValue);

  // Section 2 throws rather than indexing past the arrays.
  EXPECT_THROW(e.FitSectionEllipse(2), std::out_of_range);
}

// Two sections whose ellipses meet the ellipsoid X^2/30^2 + Y^2/40^2 +
// Z^2/20^2 = 1 centred at (0, 50, 100).
CEllipseSystem KnownEllipsoid() {
  CEllipseSystem e;
  e.sectionLines[0] = Line2D(0, 0, 0, 100);
  e.sectionLines[1] = Line2D(-50, 50, 50, 50);
  e.pivot = Point2D(0, 0);
  // Section 0 runs along x = 0 and section 1 along y = 50. A centre distance of 50 puts both plan
  // centres at (0, 50).
  SetSection(e, 0, {10, 100}, {50, 80}, {50, 100});
  // Section 0 gives m = 4 with radii 40 and 20. Section 1 gives m = 900/400 = 2.25 with radii 30
  // and 20, matching B, A and C.
  SetSection(e, 1, {20, 100}, {50, 80}, {50, 100});
  e.FitSectionEllipse(0);
  e.FitSectionEllipse(1);
  e.BuildEllipsoid();
  return e;
}

TEST(Ellipsoid, RecoversKnownAxes) {
  const CEllipseSystem e = KnownEllipsoid();
  EXPECT_DOUBLE_EQ(e.horizontalRadii[0], 40.0);
  EXPECT_DOUBLE_EQ(e.verticalRadii[0], 20.0);
  EXPECT_DOUBLE_EQ(e.horizontalRadii[1], 30.0);
  EXPECT_EQ(e.sectionCentres[0], Point2D(0, 50));
  EXPECT_EQ(e.sectionCentres[1], Point2D(0, 50));
  EXPECT_NEAR(e.axisA, 30.0, 1e-9);
  EXPECT_NEAR(e.axisB, 40.0, 1e-9);
  EXPECT_NEAR(e.axisC, 20.0, 1e-9);
  EXPECT_TRUE(e.IsEllipsoidDefined());

  // At the centre, z = 100 - 20 = 80. At (0, 90) the Y offset 40 equals B, so s is 0 and z is 100.
  // At (40, 50) the X offset exceeds A = 30.
  EXPECT_NEAR(e.GetSlipSurfaceZ({0, 50}), 80.0, 1e-9);
  EXPECT_NEAR(e.GetSlipSurfaceZ({15, 50}), 100.0 - 20.0 * std::sqrt(0.75), 1e-9);
  EXPECT_NEAR(e.GetSlipSurfaceZ({15, 50}), 82.679, 1e-3);
  EXPECT_NEAR(e.GetSlipSurfaceZ({0, 90}), 100.0, 1e-9);
  EXPECT_EQ(e.GetSlipSurfaceZ({40, 50}), kNoValue);
}

TEST(Ellipsoid, RotatedFrameGivesTheSameSurface) {
  // The same construction turned by 30 degrees about the pivot.
  const double a = kPi / 6;
  // Every plan input is turned about the origin, which is also the pivot. The axes and the turned
  // point's elevation must not change. The looser 1e-6 allows for trigonometric rounding.
  auto turn = [&](double x, double y) { return Point2D(x, y).Rotate(a, 0, 0); };
  CEllipseSystem e;
  const Point2D s0 = turn(0, 0), e0 = turn(0, 100), s1 = turn(-50, 50), e1 = turn(50, 50);
  e.sectionLines[0] = Line2D(s0.x, s0.y, e0.x, e0.y);
  e.sectionLines[1] = Line2D(s1.x, s1.y, e1.x, e1.y);
  e.pivot = Point2D(0, 0);
  SetSection(e, 0, {10, 100}, {50, 80}, {50, 100});
  SetSection(e, 1, {20, 100}, {50, 80}, {50, 100});
  e.FitSectionEllipse(0);
  e.FitSectionEllipse(1);
  e.BuildEllipsoid();
  EXPECT_NEAR(e.axisA, 30.0, 1e-6);
  EXPECT_NEAR(e.axisB, 40.0, 1e-6);
  const Point2D p = turn(15, 50);
  EXPECT_NEAR(e.GetSlipSurfaceZ(p), 82.679, 1e-3);
}

TEST(Ellipsoid, UndefinedSystemsLieNowhere) {
  CEllipseSystem e;
  e.BuildEllipsoid();
  EXPECT_FALSE(e.IsEllipsoidDefined());
  EXPECT_EQ(e.GetSlipSurfaceZ({0, 0}), kNoValue);
  EXPECT_EQ(e.sameScale, 1);

  // Sections fitted but no ellipsoid built: no elevation either.
  CEllipseSystem f = KnownEllipsoid();
  // GetSlipSurfaceZ does not rebuild the axes, so clearing them alone must give the no-value.
  f.axisA = f.axisB = f.axisC = kNoValue;
  EXPECT_EQ(f.GetSlipSurfaceZ({0, 50}), kNoValue);

  CEllipseSystem g = KnownEllipsoid();
  // Unsetting one point of section 1 undefines its fit, and building then leaves the axes cleared.
  g.firstPoints[1].y = kNoValue;
  g.FitSectionEllipse(1);
  g.BuildEllipsoid();
  EXPECT_FALSE(g.IsEllipsoidDefined());
}

TEST(EllipseSerialize, LayoutsByVersion) {
  CEllipseSystem e = KnownEllipsoid();
  e.sameScale = 0;
  auto stored = [&](std::int32_t v) {
    platform::Archive ar;
    e.Serialize(ar, v);
    return ar.Bytes();
  };
  // Before 20020120: three 8-byte axes and two 32-byte section lines.
  EXPECT_EQ(stored(20020119).size(), 24u + 64u);
  // Adds 4 radii (32), the pivot (16), and per section a 16-byte centre, three 16-byte points and
  // a 32-byte auxiliary line (96).
  EXPECT_EQ(stored(20020120).size(), 24u + 32u + 64u + 16u + 2 * 96u);
  // The 32-bit same-scale flag adds 4 bytes.
  EXPECT_EQ(stored(20020138).size(), stored(20020120).size() + 4);

  platform::Archive in(stored(20020161));
  CEllipseSystem back;
  back.Serialize(in, 20020161);
  EXPECT_EQ(back.axisB, e.axisB);
  EXPECT_EQ(back.sameScale, 0);
  EXPECT_EQ(back.firstPoints[1], e.firstPoints[1]);

  // Before 20020138: same-scale 1 and no cross-section points.
  platform::Archive old(stored(20020137));
  CEllipseSystem back137;
  back137.Serialize(old, 20020137);
  EXPECT_EQ(back137.sameScale, 1);
  // Such a load clears section 1's points but keeps section 0's.
  EXPECT_EQ(back137.firstPoints[1].x, kNoValue);
  EXPECT_EQ(back137.centrePoints[1].y, kNoValue);
  EXPECT_EQ(back137.firstPoints[0], e.firstPoints[0]);
}

}  // namespace
