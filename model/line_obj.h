// The drawable polyline: the contour list holds one per traced contour line.
#pragma once

#include <cstdint>
#include <vector>

#include "model/coordinate.h"
#include "model/draw_obj.h"

namespace platform {
class Archive;
}

class CField;

// A polyline of CCoordinate vertices. Extents start at +-1e20, so a line
// without vertices reports minima 1e20, maxima -1e20 and sizes -2e20.
// Stored form: the CDrawObj block, int32 vertex count, then the vertices.
class CLineObj : public CDrawObj {
 public:
  CLineObj() = default;
  ~CLineObj() override = default;

  using CDrawObj::Serialize;
  void Serialize(platform::Archive& ar) override;

  double GetMinX() const override;
  double GetMinY() const override;
  double GetMinZ() const override;
  double GetMaxX() const override;
  double GetMaxY() const override;
  double GetMaxZ() const override;
  double GetSizeX() const override;
  double GetSizeY() const override;
  double GetSizeZ() const override;

  // Deletes every vertex.
  virtual void RemoveAll();
  // Draws the line as one line strip in calculation-area coordinates,
  // mirrored north-south back to map orientation and coloured per vertex by
  // its level (ordinary, emphasised or reference-height contour colour).
  virtual void DrawLine(const CField& field) const;

  void AddPoint(double x, double y, double z) { m_vertices.emplace_back(x, y, z); }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_vertices.size()); }
  // The vertex at i; null when the line has no vertices; an index outside
  // 0..count-1 otherwise throws std::out_of_range.
  CCoordinate* GetAt(std::int32_t i);
  const CCoordinate* GetAt(std::int32_t i) const;
  const std::vector<CCoordinate>& Vertices() const { return m_vertices; }
  std::vector<CCoordinate>& Vertices() { return m_vertices; }

 private:
  std::vector<CCoordinate> m_vertices;
};
