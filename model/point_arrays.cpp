/*
 * Implements the geometry and storage of the point arrays. Point2DArray treats its points either
 * as a closed polygon (GetEdge, IntersectLine, Contains) or as a profile sorted by x (GetYAtX),
 * and skips points marked with kNoValue in ranges, lookups and near-point removal. Contains builds
 * on IntersectLine and RemoveNearPoints: it counts the crossings of a long ray and decides by
 * their parity. Loading clears the array, reads a count checked against the remaining bytes and
 * then reads the records in order; storing writes the same layout.
 */
#include "model/point_arrays.h"

#include <cmath>
#include <limits>

#include "platform/archive.h"

namespace {

// The ray that Contains casts from the test point is 1e6 long at 1.1 radians, a direction parallel
// to neither axis, so axis-aligned edges are crossed rather than run along.
constexpr double kRayLength = 1000000.0;
constexpr double kRayAngle = 1.1;

bool IsDefined(const Point2D& p) { return p.DiffersFrom(kNoValue); }

}  // namespace

void Point2DArray::RemoveLast() {
  if (!m_items.empty()) m_items.pop_back();
}

void Point2DArray::Copy(const Point2DArray& source) {
  if (&source == this) return;
  m_items = source.m_items;
}

Point2D Point2DArray::GetPoint(std::int32_t i) const {
  if (i < 0 || i >= GetCount()) return Point2D();
  return m_items[i];
}

Line2D Point2DArray::GetEdge(std::int32_t i) const {
  const std::int32_t n = GetCount();
  if (i < 0 || i >= n) return Line2D();
  const Point2D& a = m_items[i];
  // The last index wraps to point 0, which closes the polygon.
  const Point2D& b = m_items[(i + 1) % n];
  return Line2D(a.x, a.y, b.x, b.y);
}

void Point2DArray::GetRangeX(double& min, double& max) const {
  min = max = kNoValue;
  bool any = false;
  for (const Point2D& p : m_items) {
    if (!IsDefined(p)) continue;
    // The first defined point seeds both limits through !any.
    if (!any || p.x < min) min = p.x;
    if (!any || p.x > max) max = p.x;
    any = true;
  }
}

void Point2DArray::GetRangeY(double& min, double& max) const {
  min = max = kNoValue;
  bool any = false;
  for (const Point2D& p : m_items) {
    if (!IsDefined(p)) continue;
    if (!any || p.y < min) min = p.y;
    if (!any || p.y > max) max = p.y;
    any = true;
  }
}

double Point2DArray::GetYAtX(double x) const {
  double xmin, xmax;
  GetRangeX(xmin, xmax);
  if (GetCount() < 2 || xmin == kNoValue) return kNoValue;
  // Outside the defined x range, widened by kTolerance, there is no value.
  if (x < xmin - kTolerance || x > xmax + kTolerance) return kNoValue;
  for (std::size_t i = 0; i + 1 < m_items.size(); ++i) {
    const Point2D& a = m_items[i];
    const Point2D& b = m_items[i + 1];
    // Pairs are taken in order and bracket x only while x rises; the first bracketing pair wins,
    // so at the shared vertex x = 10 of (0,0), (10,10), (20,0) the first segment gives 10.
    if (x < a.x - kTolerance || x > b.x + kTolerance) continue;
    // Pairs with an undefined end or no x extent, which would divide by zero, are passed over.
    if (!IsDefined(a) || !IsDefined(b) || std::fabs(b.x - a.x) <= kTolerance) continue;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
  }
  return kNoValue;
}

void Point2DArray::IntersectLine(Point2DArray& out, double x1, double y1, double x2,
                                 double y2, double tol) const {
  out.RemoveAll();
  if (tol == 0.0) tol = kTolerance;
  const Line2D seg(x1, y1, x2, y2);
  const std::int32_t n = GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Point2D& a = m_items[i];
    const Point2D& b = m_items[(i + 1) % n];
    const Line2D edge(a.x, a.y, b.x, b.y);
    if (!edge.IsValid()) continue;
    // Cross product of the two directions; a value near zero means the lines are parallel or the
    // segment has zero length, and no crossing is taken.
    const double d = edge.dx * seg.dy - edge.dy * seg.dx;
    if (std::fabs(d) < kTolerance) continue;
    // s is the parameter along the segment where it meets the edge's line, from the condition that
    // the point minus the edge start is parallel to the edge. The candidate is kept only if both
    // segments contain it within tol.
    const double s = (edge.dx * (edge.y - y1) - edge.dy * (edge.x - x1)) / d;
    const double px = x1 + s * seg.dx;
    const double py = y1 + s * seg.dy;
    if (seg.ContainsPoint(px, py, tol) && edge.ContainsPoint(px, py, tol)) out.Add(px, py);
  }
}

void Point2DArray::RemoveNearPoints(double tol) {
  if (tol == 0.0) tol = kTolerance;
  // Walks backwards so that an erase at i does not shift the indices still to be visited. Each
  // point is compared with its current predecessor; the closing pair from the last point back to
  // the first is not compared.
  for (std::size_t i = m_items.size(); i-- > 1;) {
    const Point2D& p = m_items[i];
    const Point2D& q = m_items[i - 1];
    if (!IsDefined(p) || !IsDefined(q)) continue;
    if (p.DistanceTo(q.x, q.y) < tol) m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool Point2DArray::Contains(double x, double y, double tol) const {
  if (GetCount() < 3) return false;
  for (const Point2D& v : m_items) {
    // A point within kTolerance of a vertex, by Manhattan distance, counts as inside.
    if (std::fabs(x - v.x) + std::fabs(y - v.y) < kTolerance) return true;
  }
  const double u = tol == 0.0 ? 1e-7 : tol;
  const double cx = kRayLength * std::cos(kRayAngle);
  const double cy = kRayLength * std::sin(kRayAngle);

  Point2DArray hits;
  IntersectLine(hits, x, y, x + cx, y + cy, u);
  // A crossing at a vertex is reported by both edges that meet there; merging near duplicates
  // counts it once.
  hits.RemoveNearPoints(0.0);
  if (hits.IsEmpty()) return false;
  // An odd crossing count means inside; for (5, 5) in the 10 by 10 square the ray meets only the
  // top edge.
  if (hits.GetCount() % 2 == 1) return true;

  // With an even count the opposite ray decides. For (-5, -5) the first ray crosses the left and
  // top edges and the second ray crosses nothing, so the point is outside.
  IntersectLine(hits, x, y, x - cx, y - cy, 0.0);
  hits.RemoveNearPoints(0.0);
  return hits.GetCount() % 2 == 1;
}

void Point2DArray::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << GetCount();
    for (Point2D& p : m_items) p.Serialize(ar);
    return;
  }
  m_items.clear();
  // At 16 bytes per stored point, ReadCount can check the count against the bytes left before the
  // reserve.
  const std::int32_t n =
      ar.ReadCount(16, std::numeric_limits<std::int32_t>::max(), "point count");
  m_items.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    Point2D p;
    p.Serialize(ar);
    m_items.push_back(p);
  }
}

void Point2DArray::Serialize(platform::Archive& ar, std::int32_t /*version*/) { Serialize(ar); }

Point3D Point3DArray::GetPoint(std::int32_t i) const {
  if (i < 0 || i >= GetCount()) return Point3D();
  return m_items[i];
}

void Point4DArray::Add(double x, double y, double z, double t) {
  Point4D p;
  p.Set(x, y, z, t);
  m_items.push_back(p);
}

Point4D Point4DArray::GetPoint(std::int32_t i) const {
  if (i < 0 || i >= GetCount()) return Point4D();
  return m_items[i];
}

Point3D Point4DArray::InterpolateAt(double t) const {
  Point3D result(0.0, 0.0, 0.0);
  for (std::size_t i = 0; i + 1 < m_items.size(); ++i) {
    const Point4D& a = m_items[i];
    const Point4D& b = m_items[i + 1];
    // Equal times are skipped so that f never divides by zero. A backwards pair also brackets:
    // samples (t 5, x 100) then (t 0, x 10) at t 2.5 give f = 0.5 and x = 55.
    if (a.t == b.t || !IsBetween(a.t, b.t, t)) continue;
    const double f = (t - a.t) / (b.t - a.t);
    result.Set(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z));
    break;
  }
  return result;
}

void Point4DArray::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << GetCount();
    for (Point4D& p : m_items) p.Serialize(ar);
    return;
  }
  m_items.clear();
  const std::int32_t n =
      ar.ReadCount(32, std::numeric_limits<std::int32_t>::max(), "sample count");
  m_items.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    Point4D p;
    p.Serialize(ar);
    m_items.push_back(p);
  }
}

void Point4DArray::Serialize(platform::Archive& ar, std::int32_t /*version*/) { Serialize(ar); }
