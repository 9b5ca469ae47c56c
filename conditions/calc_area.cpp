/*
 * Converts between plan coordinates and nodes of the calculation mesh, and compares and stores the
 * area. A point becomes a node index in two steps: Contains first admits it to the rectangle
 * widened by 1e-9, then NearestNode rounds the pitch offset, with rows counted down from ymax.
 * GetColumnIndex and GetRowIndex do the same on one axis through IsBetween. Serialize reads or
 * writes the nine fields in a fixed order with no version.
 */
#include "conditions/calc_area.h"

#include "core/numeric.h"
#include "platform/archive.h"

Point2D CDataCalcArea::GetMeshPoint(std::int32_t i, std::int32_t j) const {
  return {i * dx + xmin, ymax - j * dy};
}

namespace {

// The nearest node to an offset of `steps` pitches from the first node;
// -1 where that is no index at all (a pitch so small that the tolerance of
// the containment test spans more nodes than an index counts, or NaN).
std::int32_t NearestNode(double steps) {
  // Adding 0.5 and truncating rounds half-up: 2.5 pitches gives k = 3.0 and node 3. An offset just
  // below zero that the tolerance admitted, such as -1e-10, gives k near 0.5 and node 0.
  const double k = steps + 0.5;
  // Truncation toward zero maps any k in (-1, 0) to node 0, so only k at or below -1 is refused.
  // NaN fails both comparisons and also gives -1.
  if (!(k > -1.0 && k < 2147483647.0)) return -1;
  return static_cast<std::int32_t>(k);
}

}  // namespace

CMeshIndex CDataCalcArea::GetMeshIndex(const Point2D& p) const {
  if (!Contains(p.x, p.y)) return {};
  const std::int32_t i = NearestNode((p.x - xmin) / dx);
  const std::int32_t j = NearestNode((ymax - p.y) / dy);
  // A point that passes Contains can still get no index on one axis; both parts are then reported
  // as -1.
  if (i == -1 || j == -1) return {};
  return {i, j};
}

bool CDataCalcArea::GetMeshIndex(const Point2D& p, std::int32_t& i, std::int32_t& j) const {
  const CMeshIndex index = GetMeshIndex(p);
  i = index.i;
  j = index.j;
  return index.i != -1;
}

std::int32_t CDataCalcArea::GetColumnIndex(double x) const {
  if (!IsBetween(xmin, xmax, x)) return -1;
  return NearestNode((x - xmin) / dx);
}

std::int32_t CDataCalcArea::GetRowIndex(double y) const {
  if (!IsBetween(ymin, ymax, y)) return -1;
  return NearestNode((ymax - y) / dy);
}

bool CDataCalcArea::Contains(double x, double y) const {
  return !(x < xmin - 1e-9 || x > xmax + 1e-9 || y < ymin - 1e-9 || y > ymax + 1e-9);
}

void CDataCalcArea::UpdateMaximum() {
  // With the defaults, 51 nodes at a pitch of 10 from 0 give xmax = 50 * 10 + 0 = 500.
  xmax = (nx - 1) * dx + xmin;
  ymax = (ny - 1) * dy + ymin;
}

void CDataCalcArea::MakeRelative() {
  // Takes the absolute extent, so a reversed area (xmax below xmin) still yields a positive width.
  xmax = xmax - xmin < 0 ? xmin - xmax : xmax - xmin;
  ymax = ymax - ymin < 0 ? ymin - ymax : ymax - ymin;
  xmin = 0.0;
  ymin = 0.0;
}

bool CDataCalcArea::operator==(const CDataCalcArea& o) const {
  return xmin == o.xmin && ymin == o.ymin && xmax == o.xmax && ymax == o.ymax && nx == o.nx &&
         ny == o.ny && dx == o.dx && dy == o.dy && controlPointCapacity == o.controlPointCapacity;
}

bool CDataCalcArea::Equals(CDataCalcArea o) const {
  return xmin == o.xmin && ymin == o.ymin && xmax == o.xmax && ymax == o.ymax && nx == o.nx &&
         ny == o.ny;
}

void CDataCalcArea::Serialize(platform::Archive& ar) {
  // Loading starts from the defaults, so every field comes from the archive or from a fresh
  // record.
  if (ar.IsLoading()) Reset();
  ar.Io(xmin).Io(ymin).Io(xmax).Io(ymax).Io(nx).Io(ny).Io(dx).Io(dy).Io(controlPointCapacity);
}
