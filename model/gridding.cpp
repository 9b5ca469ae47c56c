/*
 * Interpolates scattered control points onto the nodes of a calculation area by inverse-distance
 * weighting, with all the work done in the constructor. The constructor copies the area, clamps
 * negative node counts to zero and caches origin and pitch. Build then sorts every point into one
 * bucket per node, kept as singly linked lists through m_links, and Compute has to run after it
 * because it walks those lists. The links hold pointers into the CRndPoints storage that Compute
 * dereferences, so the points must stay in place while the object is being built. GetValue
 * afterwards reads only m_values, stored row-major at index r*nx + c.
 */
#include "model/gridding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/numeric.h"
#include "model/control_points.h"
#include "model/field.h"

namespace {

// A node's search window stops growing once it holds this many points.
constexpr std::int32_t kMinWindowPoints = 10;

// Bucket index of a coordinate: truncated towards zero, then limited to
// 0..n-1 (computed in floating point so that far-off points cannot
// overflow the integer).
std::int32_t BucketIndex(double offset, double pitch, std::int32_t n) {
  // A zero pitch sends every point to bucket 0 instead of dividing by zero.
  const double q = pitch != 0.0 ? std::trunc(offset / pitch) : 0.0;
  // Negative offsets, zero and NaN all land in bucket 0. With pitch 10 and n = 11, an offset of
  // -500 gives q = -50 and bucket 0, and an offset of 900 gives 90, limited to 10.
  if (!(q > 0.0)) return 0;
  if (q >= static_cast<double>(n - 1)) return n - 1;
  return static_cast<std::int32_t>(q);
}

}  // namespace

CCalcGrid::CCalcGrid(const CField& field, const CRndPoints& points)
    : CCalcGrid(field.GetCalcArea(), points) {}

CCalcGrid::CCalcGrid(const CDataCalcArea& area, const CRndPoints& points) : m_area(area) {
  m_nx = std::max(m_area.nx, 0);
  m_ny = std::max(m_area.ny, 0);
  m_xmin = m_area.xmin;
  m_ymin = m_area.ymin;
  m_dx = m_area.dx;
  m_dy = m_area.dy;
  Build(points);
  Compute();
}

void CCalcGrid::Build(const CRndPoints& points) {
  m_pointCount = points.GetCount();
  m_links.assign(static_cast<std::size_t>(m_pointCount), Link{});
  for (std::int32_t i = 0; i < m_pointCount; ++i) m_links[i].point = &points.GetAt(i);
  // The product is taken in size_t so that nx*ny cannot overflow int32; there is one bucket per
  // node.
  m_buckets.assign(static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny), Bucket{});
  m_values.assign(m_buckets.size(), 0.0);
  // With no columns or no rows there are no nodes, so Compute does nothing and GetValue always
  // throws.
  if (m_buckets.empty()) return;
  for (std::int32_t i = 0; i < m_pointCount; ++i) {
    const CCoordinate& p = *m_links[i].point;
    const std::int32_t c = BucketIndex(p.x - m_xmin, m_dx, m_nx);
    const std::int32_t r = BucketIndex(p.y - m_ymin, m_dy, m_ny);
    Bucket& b = m_buckets[static_cast<std::size_t>(r) * m_nx + c];
    // Pushes point i at the list head, so each list runs in reverse input order and ends at -1.
    m_links[i].next = b.first;
    b.first = i;
    ++b.count;
  }
}

void CCalcGrid::Compute() {
  for (std::int32_t c = 0; c < m_nx; ++c) {
    for (std::int32_t r = 0; r < m_ny; ++r) {
      // Grow the window until it holds 10 points or covers the whole area
      // (with fewer than 10 points in all, the whole area is the window).
      std::int32_t w = 1;
      std::int32_t c0, c1, r0, r1;
      // The loop ends at the latest when w reaches the larger of nx and ny, because the window
      // then covers the whole area.
      for (;;) {
        c0 = std::max(0, c - w);
        c1 = std::min(m_nx - 1, c + w);
        r0 = std::max(0, r - w);
        r1 = std::min(m_ny - 1, r + w);
        std::int32_t sum = 0;
        for (std::int32_t bc = c0; bc <= c1; ++bc)
          for (std::int32_t br = r0; br <= r1; ++br)
            sum += m_buckets[static_cast<std::size_t>(br) * m_nx + bc].count;
        const bool whole = c0 == 0 && r0 == 0 && c1 == m_nx - 1 && r1 == m_ny - 1;
        if (sum >= kMinWindowPoints || whole) break;
        ++w;
      }

      const double x = m_xmin + c * m_dx;
      const double y = m_ymin + r * m_dy;
      double weights = 0.0, weighted = 0.0;
      bool hit = false;
      double value = 0.0;
      for (std::int32_t bc = c0; bc <= c1 && !hit; ++bc) {
        for (std::int32_t br = r0; br <= r1 && !hit; ++br) {
          for (std::int32_t k = m_buckets[static_cast<std::size_t>(br) * m_nx + bc].first; k >= 0;
               k = m_links[k].next) {
            const CCoordinate& p = *m_links[k].point;
            const double d = std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y));
            // Only a point lying exactly on the node gets here; taking its z directly avoids
            // dividing by zero.
            if (d <= 0.0) {
              value = p.z;
              hit = true;
              break;
            }
            weights += 1.0 / d;
            // Example: one point at distance 1 with z 10 and nine at distance 3 with z 0 give
            // weights 1 + 9/3 = 4, weighted 10 and a mean of 2.5.
            weighted += p.z * (1.0 / d);
          }
        }
      }
      // Without any point at all there is nothing to weight: the node is 0.
      if (!hit) value = weights > 0.0 ? weighted / weights : 0.0;
      // Rounded to one decimal, so 12.34 is stored as 12.3.
      m_values[static_cast<std::size_t>(r) * m_nx + c] = RoundToDecimals(value, 1);
    }
  }
}

double CCalcGrid::GetValue(std::int32_t column, std::int32_t row) const {
  if (column < 0 || row < 0 || column >= m_nx || row >= m_ny)
    throw std::out_of_range("CCalcGrid: node outside the area");
  return m_values[static_cast<std::size_t>(row) * m_nx + column];
}
