// The scattered control points (x, y, z) of one surface, from which its
// mesh is gridded.
//
// Stored block (no version): the CDrawObj block, float64 reserved value,
// int32 point count, then x, y, z (float64) per point.
#pragma once

#include <cstdint>
#include <vector>

#include "model/coordinate.h"
#include "model/draw_obj.h"

namespace platform {
class Archive;
}

class CField;

class CRndPoints : public CDrawObj {
 public:
  CRndPoints();
  ~CRndPoints() override = default;

  void Serialize(platform::Archive& ar) override;

  std::int32_t GetObjectType() const override { return kDrawObjRndPoints; }
  double GetMinX() const override { return m_minX; }
  double GetMinY() const override { return m_minY; }
  double GetMinZ() const override { return m_minZ; }
  double GetMaxX() const override { return m_maxX; }
  double GetMaxY() const override { return m_maxY; }
  double GetMaxZ() const override { return m_maxZ; }
  // Draws the points as 3-pixel OpenGL points when the owner shows control
  // points.
  void Draw(const CField& owner) const override;

  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_points.size()); }
  // The point at i; std::out_of_range outside 0..count-1.
  CCoordinate& GetAt(std::int32_t i);
  const CCoordinate& GetAt(std::int32_t i) const;
  // Appends a point; the extents are not updated.
  void AddPoint(double x, double y, double z) { m_points.emplace_back(x, y, z); }
  // Extents over the points: x and y from +-1e20, z from 0 (the z range
  // always includes 0).
  void UpdateExtents();
  // Replaces the set by n (x, y, z) triples rounded to three decimals; 0 as
  // soon as |x| or |y| exceeds 9999999.999 or |z| exceeds 99999.999 (the
  // points accepted so far stay, the extents stay 0), else 1.
  std::int32_t SetFromXyz(const double* xyz, std::int32_t n, CField& owner);

  const std::vector<CCoordinate>& Points() const { return m_points; }

  // Stored and carried over when the set is replaced; no other use.
  double reservedValue = 0.0;

 private:
  void ResetContents();

  double m_minX = 0.0, m_minY = 0.0, m_minZ = 0.0;
  double m_maxX = 0.0, m_maxY = 0.0, m_maxZ = 0.0;
  std::vector<CCoordinate> m_points;
};
