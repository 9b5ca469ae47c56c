// Cross sections and borings of a slip-surface construction. A cross
// section is a section line in plan with its control points, a stretch
// along the line, two 3-D points and numeric parameters; a boring is a list
// of layers (name, two values, a code) with its own control points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/control_point_info.h"
#include "loader/field.h"
#include "loader/geometry.h"

namespace platform {
class Archive;
}

namespace loader {

// An owning list of float64 values.
class CDoubleArray {
 public:
  CDoubleArray() = default;
  virtual ~CDoubleArray() = default;
  CDoubleArray(const CDoubleArray&) = delete;
  CDoubleArray& operator=(const CDoubleArray&) = delete;

  void Add(double v) { m_values.push_back(std::make_unique<double>(v)); }
  void RemoveAll() { m_values.clear(); }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_values.size()); }
  double GetAt(std::int32_t i) const { return *m_values.at(static_cast<std::size_t>(i)); }

 private:
  std::vector<std::unique_ptr<double>> m_values;
};

class CStructureBoring {
 public:
  // Reset state; the owner adds the one empty control-point line.
  CStructureBoring() = default;
  virtual ~CStructureBoring() = default;
  CStructureBoring(const CStructureBoring&) = delete;
  CStructureBoring& operator=(const CStructureBoring&) = delete;

  void Serialize(platform::Archive& ar, std::int32_t version);
  void Reset();
  // Name i, or an empty string outside the names.
  std::string GetLayerName(std::int32_t i) const;
  void CopyFrom(const CStructureBoring& source);

  CControlPointInformation controlPoints;
  std::vector<std::string> names;
  CDoubleArray firstValues;
  CDoubleArray secondValues;
  std::vector<std::uint32_t> codes;
  std::int32_t settingB = 0;
  double boringValue = 0.0;
  std::int32_t settingA = 1;
};

class CSlideSurfaceAcross {
 public:
  CSlideSurfaceAcross();
  virtual ~CSlideSurfaceAcross() = default;
  CSlideSurfaceAcross(const CSlideSurfaceAcross&) = delete;
  CSlideSurfaceAcross& operator=(const CSlideSurfaceAcross&) = delete;

  void Serialize(platform::Archive& ar, std::int32_t version);
  // The stretch of the section line between the start and end distances.
  XYLines GetEffectiveSectionLine() const;
  void CopyFrom(const CSlideSurfaceAcross& source);

  std::int32_t integer1 = 0, integer2 = 0;
  double params[9] = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
  std::int32_t integer3 = 0;
  std::int32_t switches[4] = {1, 1, 1, 1};
  XYLines sectionLine;
  CControlPointInformation controlPoints;
  CStructureBoring boring;
  std::string name;
  double firstLength = kNoValue;
  double secondLength = kNoValue;
  double sectionValue = 0.0;
  double startDistance = kNoValue;
  double endDistance = kNoValue;
  XYZelement point1, point2;
  // Kept and copied; not stored in the block.
  CFieldSoilParam soil[3];
};

// The stretch of `line` from start distance to end distance along it from
// its start point, coordinates rounded to 3 decimals.
XYLines TrimLine(const XYLines& line, double startDistance, double endDistance);

}  // namespace loader
