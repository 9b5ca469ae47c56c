// Inverse-distance gridding of the control points of a surface onto the
// nodes of the case's calculation area. Each node takes the 1/d-weighted
// mean over the points of the smallest square window of buckets (half-width
// 1, 2, ...) that holds at least 10 points, rounded to one decimal; a point
// exactly on the node gives its value directly.
//
// Node (c, r) of this object lies at (xmin + c*dx, ymin + r*dy): rows are
// counted from the southern edge.
#pragma once

#include <cstdint>
#include <vector>

#include "conditions/calc_area.h"

class CField;
class CRndPoints;
class CCoordinate;

class CCalcGrid {
 public:
  // Does all the work: copies the field's calculation area, buckets the
  // points and computes every node value.
  CCalcGrid(const CField& field, const CRndPoints& points);
  // The same on an explicit area.
  CCalcGrid(const CDataCalcArea& area, const CRndPoints& points);
  virtual ~CCalcGrid() = default;
  CCalcGrid(const CCalcGrid&) = delete;
  CCalcGrid& operator=(const CCalcGrid&) = delete;

  // Value of node (column, row), row 0 at the southern edge;
  // std::out_of_range outside the area.
  double GetValue(std::int32_t column, std::int32_t row) const;

  const CDataCalcArea& GetArea() const { return m_area; }
  std::int32_t GetNx() const { return m_nx; }
  std::int32_t GetNy() const { return m_ny; }

 private:
  struct Link {
    const CCoordinate* point = nullptr;
    std::int32_t next = -1;
  };
  struct Bucket {
    std::int32_t count = 0;
    std::int32_t first = -1;
  };

  void Build(const CRndPoints& points);
  void Compute();

  std::int32_t m_pointCount = 0;
  std::vector<Link> m_links;
  CDataCalcArea m_area;
  std::int32_t m_nx = 0;
  std::int32_t m_ny = 0;
  double m_xmin = 0.0;
  double m_ymin = 0.0;
  double m_dx = 0.0;
  double m_dy = 0.0;
  std::vector<Bucket> m_buckets;
  std::vector<double> m_values;
};
