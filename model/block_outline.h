// The outline of the solid block below a terrain surface: four grey
// vertical edges at the corners of the calculation area, from the reference
// height to just beyond the surface's corner heights.
//
// Stored block (no version): the CDrawObj block, float64 min x, min y,
// min z, max x, max y (max z is not stored), then the south-west,
// north-west, north-east and south-east heights.
#pragma once

#include <cstdint>

#include "model/draw_obj.h"

namespace platform {
class Archive;
}

class CField;
class CGridPoints;

class CUnderground : public CDrawObj {
 public:
  enum Corner { kSouthWest = 0, kNorthWest = 1, kNorthEast = 2, kSouthEast = 3 };

  CUnderground();
  ~CUnderground() override = default;

  void Serialize(platform::Archive& ar) override;

  std::int32_t GetObjectType() const override { return kDrawObjUnderground; }
  double GetMinX() const override { return m_minX; }
  double GetMinY() const override { return m_minY; }
  double GetMinZ() const override { return m_minZ; }
  double GetMaxX() const override { return m_maxX; }
  double GetMaxY() const override { return m_maxY; }
  double GetMaxZ() const override { return m_maxZ; }
  // Draws the four edges (not in the plan view) and keeps the corner heights.
  void Draw(const CField& owner) const override;
  // As the base operation with every component scaled by 0.7.
  void ApplyColor(std::int32_t lightingMode, const CColor& c) const override;

  // Extents from the mesh; the block always reaches down to height 0.
  void SetExtent(const CGridPoints& mesh);
  // Corner height of the last Draw, already moved away from the reference.
  double GetCornerHeight(Corner corner) const { return m_corners[corner]; }

 private:
  double m_minX = 0.0, m_minY = 0.0, m_minZ = 0.0;
  double m_maxX = 0.0, m_maxY = 0.0, m_maxZ = 0.0;
  mutable double m_corners[4] = {0.0, 0.0, 0.0, 0.0};
};
