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

  const CDataCalcArea& GetArea() const { return area_; }
  std::int32_t GetNx() const { return nx_; }
  std::int32_t GetNy() const { return ny_; }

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

  std::int32_t pointCount_ = 0;
  std::vector<Link> links_;
  CDataCalcArea area_;
  std::int32_t nx_ = 0;
  std::int32_t ny_ = 0;
  double xmin_ = 0.0;
  double ymin_ = 0.0;
  double dx_ = 0.0;
  double dy_ = 0.0;
  std::vector<Bucket> buckets_;
  std::vector<double> values_;
};
