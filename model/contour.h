// Contour lines of a node mesh: one polyline per traced iso-line, for every
// multiple of the interval within the mesh's value range and for one extra
// level (the reference height).
//
// The lines are traced in a frame whose y grows with the mesh row index
// (node (c, r) at (minX + c*dx, minY + r*dy)), i.e. mirrored north-south;
// CLineObj::DrawLine mirrors them back and MirrorY converts them for callers
// that need map coordinates.
//
// Stored block (no version): the CDrawObj block, int32 line count, the
// CLineObj blocks. Lines are never stored: storing writes a count of 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/draw_obj.h"
#include "model/line_obj.h"

namespace platform {
class Archive;
}

class CField;
class CGridPoints;

class CContourList : public CDrawObj {
 public:
  CContourList() = default;
  ~CContourList() override = default;

  // Empties the list in both directions; storing writes no lines, loading
  // reads the lines that the block holds.
  void Serialize(platform::Archive& ar) override;

  std::int32_t GetObjectType() const override { return kDrawObjContourList; }
  double GetMinX() const override { return m_minX; }
  double GetMinY() const override { return m_minY; }
  double GetMinZ() const override { return m_minZ; }
  double GetMaxX() const override { return m_maxX; }
  double GetMaxY() const override { return m_maxY; }
  double GetMaxZ() const override { return m_maxZ; }
  // Draws every line when the owner shows contours.
  void Draw(const CField& owner) const override;

  virtual void SetInterval(double interval) { m_interval = interval; }
  virtual double GetInterval() const { return m_interval; }

  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_lines.size()); }
  // The line at i; null when the list has no lines; std::out_of_range for
  // any other index outside 0..count-1.
  CLineObj* GetAt(std::int32_t i);
  const CLineObj* GetAt(std::int32_t i) const;
  void RemoveAll() { m_lines.clear(); }

  // Replaces all lines by the contour lines of the mesh (levels that are
  // multiples of the interval from one interval below the rounded minimum
  // to one above the rounded maximum, then the extra level unless it was
  // among them).
  void Build(const CGridPoints& mesh, double extraLevel);
  // Takes the mesh's extents and appends the lines of one level.
  void TraceLevel(const CGridPoints& mesh, double level);
  // y <- a + b - y for every vertex.
  void MirrorY(double a, double b);
  // Draws the lines whose maximum z equals the level, whatever the owner's
  // contour display setting.
  void DrawLevel(const CField& owner, double level) const;

 private:
  void TakeExtents(const CGridPoints& mesh);

  double m_minX = 1e20, m_minY = 1e20, m_minZ = 1e20;
  double m_maxX = -1e20, m_maxY = -1e20, m_maxZ = -1e20;
  std::vector<std::unique_ptr<CLineObj>> m_lines;
  double m_interval = 10.0;
};
