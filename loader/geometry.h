// Plan-geometry value classes of the loader's slip-surface model: a plan
// point, a line through two plan points with its implicit equation
// a*x + b*y + c = 0, an owning list of plan points, a 3-D point and four
// plane coefficients (also used for a colour stop: red, green, blue, value).
//
// The no-value (-9e32) marks a missing coordinate and is tested for with
// exact equality; the geometric tolerance is 1e-9.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Archive;
}

namespace loader {

inline constexpr double kNoValue = -9e32;
inline constexpr double kGeomTolerance = 1e-9;
// Pi to 15 significant digits, as the slip-surface model uses it.
inline constexpr double kP = 3.14159265358979;
inline constexpr double kHalfP = 1.570796326794895;

class XYPoints {
 public:
  XYPoints() = default;
  XYPoints(double px, double py) : x(px), y(py) {}
  virtual ~XYPoints() = default;
  XYPoints(const XYPoints&) = default;
  XYPoints& operator=(const XYPoints&) = default;

  // Loading first sets both coordinates to the no-value.
  void Serialize(platform::Archive& ar);
  bool IsSet() const { return x != kNoValue && y != kNoValue; }

  double x = kNoValue;
  double y = kNoValue;
};

bool IsSame(const XYPoints& p, const XYPoints& q);
XYPoints Sum(const XYPoints& p, const XYPoints& q);
XYPoints Scale(const XYPoints& p, double f);
double PointDistance(const XYPoints& p, double x, double y);
XYPoints PolarPoint(double d, double t, const XYPoints& p);

class XYZelement {
 public:
  XYZelement() = default;
  XYZelement(double px, double py, double pz) : x(px), y(py), z(pz) {}
  virtual ~XYZelement() = default;
  XYZelement(const XYZelement&) = default;
  XYZelement& operator=(const XYZelement&) = default;

  void Serialize(platform::Archive& ar);
  bool IsSet() const { return x != kNoValue && y != kNoValue && z != kNoValue; }

  double x = kNoValue;
  double y = kNoValue;
  double z = kNoValue;
};

class XYZPlaneEquation {
 public:
  XYZPlaneEquation() = default;
  virtual ~XYZPlaneEquation() = default;
  XYZPlaneEquation(const XYZPlaneEquation&) = default;
  XYZPlaneEquation& operator=(const XYZPlaneEquation&) = default;

  void Serialize(platform::Archive& ar);

  double a = kNoValue;
  double b = kNoValue;
  double c = kNoValue;
  double d = kNoValue;
};

class XYLines {
 public:
  XYLines() = default;
  XYLines(const XYPoints& start, const XYPoints& end) : m_start(start), m_end(end) { Update(); }
  virtual ~XYLines() = default;
  XYLines(const XYLines&) = default;
  XYLines& operator=(const XYLines&) = default;

  void SetStart(const XYPoints& p) { m_start = p; Update(); }
  void SetEnd(const XYPoints& p) { m_end = p; Update(); }
  void Set(const XYPoints& start, const XYPoints& end) { m_start = start; m_end = end; Update(); }
  const XYPoints& Start() const { return m_start; }
  const XYPoints& End() const { return m_end; }
  // The start point for 0, the end point for 1, the no-value point otherwise.
  XYPoints GetPoint(std::int32_t i) const;

  // Recomputes a, b, c from the end points (all 0 unless both are set).
  void Update();
  bool IsValid() const;
  // Direction in radians, -pi to pi; 0 for an invalid or degenerate line.
  double GetAngle() const;

  // Both end points as x, y pairs (the coefficients are recomputed).
  void SerializeEnds(platform::Archive& ar);

  double A() const { return m_a; }
  double B() const { return m_b; }
  double C() const { return m_c; }

 private:
  XYPoints m_start;
  XYPoints m_end;
  double m_a = 0.0;
  double m_b = 0.0;
  double m_c = 0.0;
};

// The unit-length perpendicular of `line` through (x, y).
XYLines Perpendicular(double x, double y, const XYLines& line);
// Intersection of two lines; for parallel lines their shared end point.
XYPoints Intersect(const XYLines& l1, const XYLines& l2);
// Circle through the end points of `line` and p3; false (both no-value)
// when there is none.
bool CircleThroughThreePoints(const XYLines& line, const XYPoints& p3, XYPoints& centre,
                              double& radius);

class XYPointAry {
 public:
  XYPointAry() = default;
  virtual ~XYPointAry() = default;
  XYPointAry(const XYPointAry&) = delete;
  XYPointAry& operator=(const XYPointAry&) = delete;

  // Point-list block: int32 count, then x, y per point.
  void Serialize(platform::Archive& ar);
  void CopyFrom(const XYPointAry& other);
  void RemoveAll() { m_points.clear(); }
  void Add(const XYPoints& p) { m_points.push_back(std::make_unique<XYPoints>(p)); }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_points.size()); }
  const XYPoints& GetAt(std::int32_t i) const { return *m_points.at(static_cast<std::size_t>(i)); }

 private:
  std::vector<std::unique_ptr<XYPoints>> m_points;
};

}  // namespace loader
