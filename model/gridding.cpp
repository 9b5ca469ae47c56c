#include "model/gridding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/numeric.h"
#include "model/control_points.h"
#include "model/field.h"

namespace {

constexpr std::int32_t kMinWindowPoints = 10;

// Bucket index of a coordinate: truncated towards zero, then limited to
// 0..n-1 (computed in floating point so that far-off points cannot
// overflow the integer).
std::int32_t BucketIndex(double offset, double pitch, std::int32_t n) {
  const double q = pitch != 0.0 ? std::trunc(offset / pitch) : 0.0;
  if (!(q > 0.0)) return 0;
  if (q >= static_cast<double>(n - 1)) return n - 1;
  return static_cast<std::int32_t>(q);
}

}  // namespace

CCalcGrid::CCalcGrid(const CField& field, const CRndPoints& points)
    : CCalcGrid(field.GetCalcArea(), points) {}

CCalcGrid::CCalcGrid(const CDataCalcArea& area, const CRndPoints& points) : area_(area) {
  nx_ = std::max(area_.nx, 0);
  ny_ = std::max(area_.ny, 0);
  xmin_ = area_.xmin;
  ymin_ = area_.ymin;
  dx_ = area_.dx;
  dy_ = area_.dy;
  Build(points);
  Compute();
}

void CCalcGrid::Build(const CRndPoints& points) {
  pointCount_ = points.GetCount();
  links_.assign(static_cast<std::size_t>(pointCount_), Link{});
  for (std::int32_t i = 0; i < pointCount_; ++i) links_[i].point = &points.GetAt(i);
  buckets_.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), Bucket{});
  values_.assign(buckets_.size(), 0.0);
  if (buckets_.empty()) return;
  for (std::int32_t i = 0; i < pointCount_; ++i) {
    const CCoordinate& p = *links_[i].point;
    const std::int32_t c = BucketIndex(p.x - xmin_, dx_, nx_);
    const std::int32_t r = BucketIndex(p.y - ymin_, dy_, ny_);
    Bucket& b = buckets_[static_cast<std::size_t>(r) * nx_ + c];
    links_[i].next = b.first;
    b.first = i;
    ++b.count;
  }
}

void CCalcGrid::Compute() {
  for (std::int32_t c = 0; c < nx_; ++c) {
    for (std::int32_t r = 0; r < ny_; ++r) {
      // Grow the window until it holds 10 points or covers the whole area
      // (with fewer than 10 points in all, the whole area is the window).
      std::int32_t w = 1;
      std::int32_t c0, c1, r0, r1;
      for (;;) {
        c0 = std::max(0, c - w);
        c1 = std::min(nx_ - 1, c + w);
        r0 = std::max(0, r - w);
        r1 = std::min(ny_ - 1, r + w);
        std::int32_t sum = 0;
        for (std::int32_t bc = c0; bc <= c1; ++bc)
          for (std::int32_t br = r0; br <= r1; ++br)
            sum += buckets_[static_cast<std::size_t>(br) * nx_ + bc].count;
        const bool whole = c0 == 0 && r0 == 0 && c1 == nx_ - 1 && r1 == ny_ - 1;
        if (sum >= kMinWindowPoints || whole) break;
        ++w;
      }

      const double x = xmin_ + c * dx_;
      const double y = ymin_ + r * dy_;
      double weights = 0.0, weighted = 0.0;
      bool hit = false;
      double value = 0.0;
      for (std::int32_t bc = c0; bc <= c1 && !hit; ++bc) {
        for (std::int32_t br = r0; br <= r1 && !hit; ++br) {
          for (std::int32_t k = buckets_[static_cast<std::size_t>(br) * nx_ + bc].first; k >= 0;
               k = links_[k].next) {
            const CCoordinate& p = *links_[k].point;
            const double d = std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y));
            if (d <= 0.0) {
              value = p.z;
              hit = true;
              break;
            }
            weights += 1.0 / d;
            weighted += p.z * (1.0 / d);
          }
        }
      }
      // Without any point at all there is nothing to weight: the node is 0.
      if (!hit) value = weights > 0.0 ? weighted / weights : 0.0;
      values_[static_cast<std::size_t>(r) * nx_ + c] = RoundToDecimals(value, 1);
    }
  }
}

double CCalcGrid::GetValue(std::int32_t column, std::int32_t row) const {
  if (column < 0 || row < 0 || column >= nx_ || row >= ny_)
    throw std::out_of_range("CCalcGrid: node outside the area");
  return values_[static_cast<std::size_t>(row) * nx_ + column];
}
