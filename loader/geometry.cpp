/*
 * Plan-geometry helpers built on points that mark missing coordinates with the no-value. A line
 * stores its two end points and recomputes its implicit coefficients whenever an end changes.
 * Perpendicular, intersection and circle constructions work on those coefficients. Missing or
 * degenerate input yields no-value results or false instead of an error.
 */
#include "loader/geometry.h"

#include <algorithm>
#include <cmath>

#include "loader/archive_io.h"
#include "platform/archive.h"

namespace loader {

void XYPoints::Serialize(platform::Archive& ar) {
  if (ar.IsLoading()) x = y = kNoValue;
  ar.Io(x);
  ar.Io(y);
}

// The test uses the sum of the absolute differences in x and y. For example, (0, 0) and (5e-10,
// 4e-10) give 9e-10, which is under 1e-9, so they count as the same.
bool IsSame(const XYPoints& p, const XYPoints& q) {
  const double d = std::fabs(q.y - p.y) + std::fabs(q.x - p.x);
  return d == 0.0 || d < kGeomTolerance;
}

XYPoints Sum(const XYPoints& p, const XYPoints& q) { return {p.x + q.x, p.y + q.y}; }

XYPoints Scale(const XYPoints& p, double f) {
  if (f == kNoValue) return {};
  return {f * p.x, f * p.y};
}

// A distance below the tolerance snaps to exactly 0.
double PointDistance(const XYPoints& p, double x, double y) {
  if (p.x == kNoValue || p.y == kNoValue || x == kNoValue || y == kNoValue) return kNoValue;
  const double d = std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y));
  return d < kGeomTolerance ? 0.0 : d;
}

// t is in radians, measured from p.
XYPoints PolarPoint(double d, double t, const XYPoints& p) {
  if (d == kNoValue || t == kNoValue) return {};
  return {d * std::cos(t) + p.x, d * std::sin(t) + p.y};
}

void XYZelement::Serialize(platform::Archive& ar) {
  if (ar.IsLoading()) x = y = z = kNoValue;
  ar.Io(x);
  ar.Io(y);
  ar.Io(z);
}

void XYZPlaneEquation::Serialize(platform::Archive& ar) {
  ar.Io(a);
  ar.Io(b);
  ar.Io(c);
  ar.Io(d);
}

XYPoints XYLines::GetPoint(std::int32_t i) const {
  if (i == 0) return m_start;
  if (i == 1) return m_end;
  return {};
}

void XYLines::Update() {
  if (m_start.IsSet() && m_end.IsSet()) {
    // Both ends satisfy a*x + b*y + c = 0. For example, (0, 0) to (2, 1) gives a = 1, b = -2, c =
    // 0.
    m_a = m_end.y - m_start.y;
    m_b = m_start.x - m_end.x;
    m_c = m_start.y * m_end.x - m_start.x * m_end.y;
  } else {
    m_a = m_b = m_c = 0.0;
  }
}

bool XYLines::IsValid() const {
  if (!m_start.IsSet() || !m_end.IsSet()) return false;
  // A zero-length line has a = b = c = 0 and so is invalid.
  return std::sqrt(m_a * m_a + m_b * m_b + m_c * m_c) >= kGeomTolerance;
}

double XYLines::GetAngle() const {
  if (!IsValid()) return 0.0;
  const double dx = m_end.x - m_start.x;
  const double dy = m_end.y - m_start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < kGeomTolerance) return 0.0;
  // acos gives 0 to pi, and the sign of dy extends the range to -pi to pi. For example, (0, 0) to
  // (0, -1) gives -pi/2. The clamp guards against a rounded ratio just beyond ±1.
  const double angle = std::acos(std::clamp(dx / length, -1.0, 1.0));
  return dy < 0.0 ? -angle : angle;
}

void XYLines::SerializeEnds(platform::Archive& ar) {
  ar.Io(m_start.x);
  ar.Io(m_start.y);
  ar.Io(m_end.x);
  ar.Io(m_end.y);
  Update();
}

XYLines Perpendicular(double x, double y, const XYLines& line) {
  if (x == kNoValue || y == kNoValue) return {};
  // An invalid line has angle 0, which gives a vertical perpendicular.
  const double theta = line.GetAngle() + kHalfP;
  return XYLines({x, y}, {x + std::cos(theta), y + std::sin(theta)});
}

XYPoints Intersect(const XYLines& l1, const XYLines& l2) {
  if (!l1.IsValid() || !l2.IsValid()) return {};
  const double a1 = l1.A(), b1 = l1.B(), c1 = l1.C();
  const double a2 = l2.A(), b2 = l2.B(), c2 = l2.C();
  // This is Cramer's rule, with d equal to the product of the two lengths times the sine of the
  // angle between them. Short lines therefore fall under the parallel tolerance sooner.
  const double d = b1 * a2 - a1 * b2;
  if (std::fabs(d) >= kGeomTolerance) return {(b2 * c1 - b1 * c2) / d, (a1 * c2 - a2 * c1) / d};
  // For parallel lines the start of l2 is tried first. Coincident lines with no shared end point
  // give the unset point.
  const auto shared = [&](const XYPoints& p) { return IsSame(p, l1.Start()) || IsSame(p, l1.End()); };
  if (shared(l2.Start())) return l2.Start();
  if (shared(l2.End())) return l2.End();
  return {};
}

bool CircleThroughThreePoints(const XYLines& line, const XYPoints& p3, XYPoints& centre,
                              double& radius) {
  // The outputs are reset first, so every false return leaves both at the no-value.
  centre = XYPoints();
  radius = kNoValue;
  if (!line.IsValid() || !p3.IsSet()) return false;
  const XYPoints m1 = Scale(Sum(line.Start(), line.End()), 0.5);
  const XYLines b1 = Perpendicular(m1.x, m1.y, line);
  const XYLines l2(line.Start(), p3);
  const XYPoints m2 = Scale(Sum(line.Start(), p3), 0.5);
  const XYLines b2 = Perpendicular(m2.x, m2.y, l2);
  // The centre is where the perpendicular bisectors of start–end and start–p3 meet. For example,
  // (0, 0), (2, 0) and (0, 2) give centre (1, 1) and radius √2. Collinear points give parallel
  // bisectors and usually false.
  const XYPoints c = Intersect(b2, b1);
  if (!c.IsSet()) return false;
  centre = c;
  radius = PointDistance(c, p3.x, p3.y);
  return radius != kNoValue;
}

void XYPointAry::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    WriteItemCount(ar, m_points.size());
    for (auto& p : m_points) ar << p->x << p->y;
    return;
  }
  m_points.clear();
  // The 16 passed here is the byte size of one point's two float64 values.
  const std::int32_t n = ReadItemCount(ar, 16, "points of a point list");
  m_points.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    auto p = std::make_unique<XYPoints>();
    ar >> p->x >> p->y;
    m_points.push_back(std::move(p));
  }
}

void XYPointAry::CopyFrom(const XYPointAry& other) {
  // Without this guard, clear would destroy the source's points before they were copied.
  if (&other == this) return;
  m_points.clear();
  for (const auto& p : other.m_points) m_points.push_back(std::make_unique<XYPoints>(*p));
}

}  // namespace loader
