#include "conditions/calc_area.h"

#include "core/numeric.h"
#include "platform/archive.h"

Point2D CDataCalcArea::GetMeshPoint(std::int32_t i, std::int32_t j) const {
  return {i * dx + xmin, ymax - j * dy};
}

CMeshIndex CDataCalcArea::GetMeshIndex(const Point2D& p) const {
  if (!Contains(p.x, p.y)) return {};
  return {static_cast<std::int32_t>((p.x - xmin) / dx + 0.5),
          static_cast<std::int32_t>((ymax - p.y) / dy + 0.5)};
}

bool CDataCalcArea::GetMeshIndex(const Point2D& p, std::int32_t& i, std::int32_t& j) const {
  const CMeshIndex index = GetMeshIndex(p);
  i = index.i;
  j = index.j;
  return index.i != -1;
}

std::int32_t CDataCalcArea::GetColumnIndex(double x) const {
  if (!IsBetween(xmin, xmax, x)) return -1;
  return static_cast<std::int32_t>((x - xmin) / dx + 0.5);
}

std::int32_t CDataCalcArea::GetRowIndex(double y) const {
  if (!IsBetween(ymin, ymax, y)) return -1;
  return static_cast<std::int32_t>((ymax - y) / dy + 0.5);
}

bool CDataCalcArea::Contains(double x, double y) const {
  return !(x < xmin - 1e-9 || x > xmax + 1e-9 || y < ymin - 1e-9 || y > ymax + 1e-9);
}

void CDataCalcArea::UpdateMaximum() {
  xmax = (nx - 1) * dx + xmin;
  ymax = (ny - 1) * dy + ymin;
}

void CDataCalcArea::MakeRelative() {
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
  if (ar.IsLoading()) Reset();
  ar.Io(xmin).Io(ymin).Io(xmax).Io(ymax).Io(nx).Io(ny).Io(dx).Io(dy).Io(controlPointCapacity);
}
