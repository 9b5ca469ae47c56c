/*
 * Implements the record operations. Lengths and distances below kTolerance collapse to 0,
 * undefined members are caught by exact no-value comparisons before any geometry, and each Line2D
 * query first asks IsValid, then builds its point from the start plus a scaled direction.
 * Serialize passes members through ar.Io in the stored order; for Point4D that is x, y, z, t
 * although t comes first in memory.
 */
#include "core/points.h"

#include <algorithm>
#include <cmath>

#include "platform/archive.h"

namespace {

// Euclidean length with the conventions of the records: 0 below kTolerance.
double LengthOf(double a, double b) {
  const double len = std::sqrt(a * a + b * b);
  return len < kTolerance ? 0.0 : len;
}

}  // namespace

// ---- Point2D ---------------------------------------------------------------

bool Point2D::operator==(const Point2D& q) const {
  // The sum of both differences is compared, so (0, 0) and (6e-10, 6e-10) are unequal although
  // each difference is below kTolerance.
  return std::fabs(x - q.x) + std::fabs(y - q.y) < kTolerance;
}

void Point2D::Normalize() {
  if (x == kNoValue || y == kNoValue) return;
  const double len = LengthOf(x, y);
  // A zero from LengthOf means shorter than kTolerance; skipping the division leaves such a point,
  // (0, 0) included, as it was.
  if (len > 0.0) {
    x /= len;
    y /= len;
  }
}

double Point2D::DistanceTo(double px, double py) const {
  if (x == kNoValue || y == kNoValue || px == kNoValue || py == kNoValue) return 0.0;
  return LengthOf(px - x, py - y);
}

Point2D Point2D::Rotate(double angle, double cx, double cy) const {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Turns the offset from the centre counter-clockwise: (1, 0) by pi/2 about the origin gives
  // about (6e-17, 1).
  return {cx + c * (x - cx) - s * (y - cy), cy + s * (x - cx) + c * (y - cy)};
}

void Point2D::Serialize(platform::Archive& ar) {
  ar.Io(x);
  ar.Io(y);
}

Point2D UnitVectorFromAngle(double angle) { return {std::cos(angle), std::sin(angle)}; }

// ---- Point3D ---------------------------------------------------------------

double Point3D::Length() const {
  if (!DiffersFrom(kNoValue)) return 0.0;
  const double len = std::sqrt(x * x + y * y + z * z);
  return len < kTolerance ? 0.0 : len;
}

double Point3D::DistanceTo(double px, double py, double pz) const {
  if (!DiffersFrom(kNoValue) || px == kNoValue || py == kNoValue || pz == kNoValue) return 0.0;
  const double ax = px - x, ay = py - y, az = pz - z;
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  return len < kTolerance ? 0.0 : len;
}

void Point3D::Serialize(platform::Archive& ar) {
  ar.Io(x);
  ar.Io(y);
  ar.Io(z);
}

// ---- Point4D ---------------------------------------------------------------

Point4D Point4D::operator+(const Point4D& q) const {
  // No member is checked, so a no-value term yields an ordinary sum.
  Point4D r;
  r.Set(x + q.x, y + q.y, z + q.z, t + q.t);
  return r;
}

Point4D Point4D::operator*(double f) const {
  Point4D r;
  r.Set(x * f, y * f, z * f, t * f);
  return r;
}

void Point4D::Serialize(platform::Archive& ar) {
  ar.Io(x);
  ar.Io(y);
  ar.Io(z);
  ar.Io(t);
}

// ---- Line2D ----------------------------------------------------------------

Line2D::Line2D(double x1, double y1, double x2, double y2) { Set(x1, y1, x2, y2); }

void Line2D::Set(double x1, double y1, double x2, double y2) {
  // An undefined start returns before any write; an undefined end skips only the direction, so a
  // default line keeps a no-value direction and stays invalid.
  if (x1 == kNoValue || y1 == kNoValue) return;
  x = x1;
  y = y1;
  if (x2 != kNoValue && y2 != kNoValue) {
    dx = x2 - x1;
    dy = y2 - y1;
  }
}

Point2D Line2D::GetEnd() const {
  if (x == kNoValue || y == kNoValue || dx == kNoValue || dy == kNoValue) return {};
  return {x + dx, y + dy};
}

bool Line2D::IsValid(double v) const {
  if (x == v || y == v || dx == v || dy == v) return false;
  // With v other than kNoValue, a no-value direction still counts as length 0; a direction of (0,
  // 5e-10) is invalid too.
  const double len = (dx == kNoValue || dy == kNoValue) ? 0.0 : std::sqrt(dx * dx + dy * dy);
  return len >= kTolerance;
}

double Line2D::GetLength() const {
  if (!IsValid()) return 0.0;
  return std::sqrt(dx * dx + dy * dy);
}

Point2D Line2D::GetMidPoint() const {
  if (!IsValid()) return {};
  return (GetStart() + GetEnd()) * 0.5;
}

Point2D Line2D::GetPointAtDistance(double d) const {
  if (!IsValid()) return {};
  const double len = std::sqrt(dx * dx + dy * dy);
  // A negative d gives a point behind the start, a d beyond the length one past the end.
  return GetStart() + Point2D(dx / len, dy / len) * d;
}

Point2D Line2D::GetPointAtParameter(double t) const {
  if (!IsValid()) return {};
  return GetStart() + Point2D(dx, dy) * t;
}

Line2D Line2D::GetPerpendicular(double px, double py) const {
  Line2D line;
  if (!IsValid()) return line;
  const double len = std::sqrt(dx * dx + dy * dy);
  line.x = px;
  line.y = py;
  // (-dy, dx) over the length is the unit direction turned +90 degrees: direction (2, 0) gives (0,
  // 1).
  line.dx = -dy / len;
  line.dy = dx / len;
  return line;
}

double Line2D::GetAngle() const {
  if (!IsValid()) return 0.0;
  const double len = std::sqrt(dx * dx + dy * dy);
  // The clamp keeps rounding in dx / len inside the domain of acos; dy = 0 with dx < 0 gives
  // acos(-1) = pi.
  const double a = std::acos(std::clamp(dx / len, -1.0, 1.0));
  return dy < 0.0 ? -a : a;
}

double Line2D::GetXAtY(double py) const {
  // For the line from (0, 0) to (2, 4), py = 2 gives 0 + 2 * 2 / 4 = 1.
  if (std::fabs(dy) > kTolerance) return x + (py - y) * dx / dy;
  return kNoValue;
}

double Line2D::GetYAtX(double px) const {
  if (std::fabs(dx) > kTolerance) return y + (px - x) * dy / dx;
  return kNoValue;
}

bool Line2D::ContainsPoint(double px, double py, double tol) const {
  if (!IsValid()) return false;
  if (tol == 0.0) tol = kTolerance;
  const double a = px - x;
  const double b = py - y;
  // A parameter is the no-value while its component is shorter than kTolerance; the next lines
  // then copy the other one.
  double tx = std::fabs(dx) > kTolerance ? a / dx : kNoValue;
  double ty = std::fabs(dy) > kTolerance ? b / dy : kNoValue;
  // An axis-parallel segment uses the parameter of its one non-zero component.
  if (std::fabs(dx) < kTolerance) tx = ty;
  if (std::fabs(dy) < kTolerance) ty = tx;
  // Differing parameters put the point off the carrier line; tol bounds this unitless difference
  // as well as the distance below.
  if (std::fabs(tx - ty) > tol) return false;
  if (!IsBetween(0.0, 1.0, tx)) return false;
  const double w = (tx + ty) / 2.0;
  // Distance from the point to w times the direction: for (0, 0) to (4, 0) and the point (2, 0.5),
  // tx = ty = 0.5 and d = 0.5.
  const double d = Point2D(a, b).DistanceTo(dx * w, dy * w);
  return d <= tol;
}

void Line2D::Serialize(platform::Archive& ar) {
  ar.Io(x);
  ar.Io(y);
  ar.Io(dx);
  ar.Io(dy);
}

// ---- Line3D ----------------------------------------------------------------

Line3D::Line3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (x1 == kNoValue || y1 == kNoValue || z1 == kNoValue) return;
  x = x1;
  y = y1;
  z = z1;
  if (x2 != kNoValue && y2 != kNoValue && z2 != kNoValue) {
    dx = x2 - x1;
    dy = y2 - y1;
    dz = z2 - z1;
  }
}

Point3D Line3D::GetEnd() const {
  if (x == kNoValue || y == kNoValue || z == kNoValue || dx == kNoValue || dy == kNoValue ||
      dz == kNoValue)
    return {};
  return {x + dx, y + dy, z + dz};
}

void Line3D::Reverse() {
  const Point3D end = GetEnd();
  // An undefined start or direction makes GetEnd the no-value point, and the line is then left
  // unchanged.
  if (!end.DiffersFrom(kNoValue)) return;
  const Point3D start = GetStart();
  x = end.x;
  y = end.y;
  z = end.z;
  dx = start.x - end.x;
  dy = start.y - end.y;
  dz = start.z - end.z;
}
