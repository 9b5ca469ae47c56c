/*
 * Fits an ellipse with horizontal and vertical axes to each of the two sections from its three
 * points. It then combines both fits into ellipsoid semi-axes, in a plan frame turned about the
 * pivot so that section 0 has direction angle pi/2, and evaluates the lower surface. The calls
 * must run in order: set the section lines, points and pivot, call FitSectionEllipse for 0 and 1,
 * then BuildEllipsoid, then GetSlipSurfaceZ. The no-value marks every unset or failed result.
 * Serialize stores a layout that depends on the file version.
 */
#include "model/ellipse_system.h"

#include <cmath>
#include <stdexcept>

#include "platform/archive.h"

namespace {

// A point counts as set only when neither coordinate is the no-value.
bool IsDefined(const Point2D& p) { return p.x != kNoValue && p.y != kNoValue; }

// Neither the no-value nor 0.
bool IsUsable(double v) { return v != kNoValue && v != 0.0; }

// Any section number other than 0 or 1 throws std::out_of_range, so callers can then index the
// two-element arrays.
std::size_t SectionIndex(std::int32_t section) {
  if (section != 0 && section != 1) throw std::out_of_range("CEllipseSystem: section must be 0 or 1");
  return static_cast<std::size_t>(section);
}

}  // namespace

void CEllipseSystem::Clear() {
  axisA = axisB = axisC = kNoValue;
  pivot.SetNull();
  for (int i = 0; i < 2; ++i) {
    sectionLines[i].SetNull();
    sectionCentres[i].SetNull();
    horizontalRadii[i] = kNoValue;
    verticalRadii[i] = kNoValue;
    firstPoints[i].SetNull();
    secondPoints[i].SetNull();
    centrePoints[i].SetNull();
    auxiliaryLines[i].SetNull();
  }
  sameScale = 1;
}

void CEllipseSystem::FitSectionEllipse(std::int32_t section) {
  const std::size_t i = SectionIndex(section);
  // The results are cleared first, so every early return leaves the section undefined.
  sectionCentres[i].SetNull();
  horizontalRadii[i] = kNoValue;
  verticalRadii[i] = kNoValue;
  const Point2D& s = firstPoints[i];
  const Point2D& t = secondPoints[i];
  const Point2D& u = centrePoints[i];
  if (!IsDefined(s) || !IsDefined(t) || !IsDefined(u)) return;

  // m = a^2 / b^2 of the ellipse about U through S and T.
  double m = 1.0;
  // Both points satisfy (x-ux)^2 + m(y-uy)^2 = k. Subtracting the two equations and factoring the
  // differences of squares gives m below. With equal elevations the y terms vanish, and the code
  // takes m = 1, a circle.
  if (s.y != t.y) {
    const double denominator = (s.y - t.y) * (s.y + t.y - 2.0 * u.y);
    // S and T mirrored about the centre's elevation fix no ratio: no ellipse.
    if (denominator == 0.0) return;
    // Example: S(0,0), T(10,-5), U(10,0) give a denominator of 5*(-5) = -25 and a numerator of
    // -100. So m = 4, k = 100, and the radii are 10 and sqrt(100/4) = 5.
    m = -(s.x - t.x) * (s.x + t.x - 2.0 * u.x) / denominator;
  }
  const double k = (s.x - u.x) * (s.x - u.x) + m * (s.y - u.y) * (s.y - u.y);
  // A non-positive or non-finite k or m gives no real ellipse, so the radii stay the no-value.
  if (!(k > 0.0 && m > 0.0) || !std::isfinite(k) || !std::isfinite(m)) return;
  horizontalRadii[i] = std::sqrt(k);
  verticalRadii[i] = std::sqrt(k / m);
  // The centre's section coordinate u.x is a distance along the section line, which gives the plan
  // centre.
  sectionCentres[i] = sectionLines[i].GetPointAtDistance(u.x);
}

double CEllipseSystem::GetSectionEllipseZ(std::int32_t section, double x) const {
  if (!IsSectionDefined(section)) return kNoValue;
  const std::size_t i = static_cast<std::size_t>(section);
  const double a = horizontalRadii[i];
  const double b = verticalRadii[i];
  const Point2D& u = centrePoints[i];
  // This solves the ellipse for its lower half. With a = 10, b = 5 and centre (10,0), x = 10 gives
  // -5, x = 20 gives 0, and x = 25 gives a negative s and the no-value.
  double s = 1.0 - (x - u.x) * (x - u.x) / (a * a);
  // At the arc's ends, rounding could leave s slightly negative and wrongly return the no-value.
  // Snapping s to 0 returns the centre elevation there.
  if (std::fabs(s) < 1e-9) s = 0.0;
  if (s < 0.0) return kNoValue;
  return u.y - b * std::sqrt(s);
}

// This also throws for a section other than 0 or 1. It needs all three points set and both radii
// neither the no-value nor 0.
bool CEllipseSystem::IsSectionDefined(std::int32_t section) const {
  const std::size_t i = SectionIndex(section);
  return IsDefined(firstPoints[i]) && IsDefined(secondPoints[i]) && IsDefined(centrePoints[i]) &&
         IsUsable(horizontalRadii[i]) && IsUsable(verticalRadii[i]);
}

bool CEllipseSystem::IsEllipsoidDefined() const {
  return IsUsable(axisA) && IsUsable(axisB) && IsUsable(axisC);
}

// Pi/2 minus the angle of section 0's line. In the unturned test construction, where section 0
// points along +y, this is 0.
double CEllipseSystem::FrameAngle() const { return kPi / 2.0 - sectionLines[0].GetAngle(); }

Point2D CEllipseSystem::Rotate(const Point2D& p, double phi) const {
  return p.Rotate(phi, pivot.x, pivot.y);
}

Point3D CEllipseSystem::EllipsoidCentre(double phi) const {
  // x comes from the cross section's turned centre and y from the longitudinal section's. The
  // elevation is that of section 0's centre point.
  return {Rotate(sectionCentres[1], phi).x, Rotate(sectionCentres[0], phi).y, centrePoints[0].y};
}

void CEllipseSystem::BuildEllipsoid() {
  axisA = axisB = axisC = kNoValue;
  // Both sections must be fitted; otherwise the axes stay the no-value.
  if (!IsSectionDefined(0) || !IsSectionDefined(1)) return;

  const double phi = FrameAngle();
  const Point3D c = EllipsoidCentre(phi);
  // A section point (d, z) of section j as a point of the rotated frame.
  auto framePoint = [&](int j, double d, double z) {
    const Point2D r = Rotate(sectionLines[j].GetPointAtDistance(d), phi);
    return Point3D(r.x, r.y, z);
  };

  // If section 0's first point had the elevation of section 1's second point, z1 would equal z3
  // and p would be 0, leaving no positive v. The second point is used instead.
  const Point2D& p1Source = firstPoints[0].y == secondPoints[1].y ? secondPoints[0] : firstPoints[0];
  const Point3D p1 = framePoint(0, p1Source.x, p1Source.y);
  Point3D p2;
  // Here z2 would equal z3 and q would be 0, so the lowest point of section 1's arc at its centre
  // distance is used instead.
  if (firstPoints[1].y == secondPoints[1].y) {
    const double x3 = centrePoints[1].x;
    p2 = framePoint(1, x3, GetSectionEllipseZ(1, x3));
  } else {
    p2 = framePoint(1, firstPoints[1].x, firstPoints[1].y);
  }
  const Point3D p3 = framePoint(1, secondPoints[1].x, secondPoints[1].y);

  auto sq = [](double v) { return v * v; };
  // With X, Y, Z as squared offsets from the centre, the points are solved for q = u/w and p = v/w
  // against p3, and w then follows from p1. Known test: x1 = 0, y1 = 1600, z1 = 0, x2 = 900, y2 =
  // 0, z2 = 0, z3 = 400. This gives p = 0.25, q = 4/9, w = 1/400, and axes 30, 40, 20.
  const double x1 = sq(p1.x - c.x), y1 = sq(p1.y - c.y), z1 = sq(p1.z - c.z);
  const double x2 = sq(p2.x - c.x), y2 = sq(p2.y - c.y), z2 = sq(p2.z - c.z);
  const double z3 = sq(p3.z - c.z);
  // Equal squared offsets would divide by zero.
  if (y1 == y2 || x2 == x1) return;
  const double p = -(z1 - z3) / (y1 - y2);
  const double q = -(z2 - z3) / (x2 - x1);
  const double w = 1.0 / (q * x1 + p * y1 + z1);
  const double u = q * w;
  const double v = p * w;
  // The axes are set only for a real ellipsoid, where all three reciprocals are positive and w is
  // finite.
  if (u > 0.0 && v > 0.0 && w > 0.0 && std::isfinite(w)) {
    axisA = std::sqrt(1.0 / u);
    axisB = std::sqrt(1.0 / v);
    axisC = std::sqrt(1.0 / w);
  }
}

double CEllipseSystem::GetSlipSurfaceZ(const Point2D& p) const {
  const double phi = FrameAngle();
  const Point3D c = EllipsoidCentre(phi);
  const Point2D r = Rotate(p, phi);
  // A system whose ellipsoid is not built lies nowhere.
  if (!IsEllipsoidDefined()) return kNoValue;
  // Example with axes (30, 40, 20) centred at (0, 50, 100): plan point (15, 50) gives s = 1 - 0.25
  // = 0.75 and z = 100 - 20*sqrt(0.75), about 82.679.
  const double ex = (r.x - c.x) / axisA;
  const double ey = (r.y - c.y) / axisB;
  double s = 1.0 - ex * ex - ey * ey;
  if (std::fabs(s) < 1e-9) s = 0.0;
  // Written as !(s >= 0) so that a NaN s also returns the no-value.
  if (!(s >= 0.0)) return kNoValue;
  return c.z - axisC * std::sqrt(s);
}

// The radii and the point set are present from 20020120 and the same-scale flag from 20020138.
// Loading an older file sets the flag to 1. The order is axes, radii, flag, both section lines,
// pivot, then for each section its centre, three points and auxiliary line.
void CEllipseSystem::Serialize(platform::Archive& ar, std::int32_t version) {
  ar.Io(axisA).Io(axisB).Io(axisC);
  if (version >= 20020120) {
    ar.Io(horizontalRadii[0]).Io(verticalRadii[0]).Io(horizontalRadii[1]).Io(verticalRadii[1]);
  }
  if (version >= 20020138) {
    ar.Io(sameScale);
  } else if (ar.IsLoading()) {
    sameScale = 1;
  }
  sectionLines[0].Serialize(ar);
  sectionLines[1].Serialize(ar);
  if (version >= 20020120) {
    pivot.Serialize(ar);
    for (int i = 0; i < 2; ++i) {
      sectionCentres[i].Serialize(ar);
      firstPoints[i].Serialize(ar);
      secondPoints[i].Serialize(ar);
      centrePoints[i].Serialize(ar);
      auxiliaryLines[i].Serialize(ar);
    }
  }
  if (ar.IsLoading() && version < 20020138) {
    // The cross-section points of such files are not used.
    firstPoints[1].SetNull();
    secondPoints[1].SetNull();
    centrePoints[1].SetNull();
  }
}
