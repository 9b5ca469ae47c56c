// Plain point and line records: plan points, 3-D points (also colours as
// red, green, blue in 0 to 1), waveform samples and colour stops (Point4D),
// and 2-D / 3-D segments given by a start and a direction.
//
// Every member starts as the no-value. A record is defined when no member
// equals the no-value (exact test). Most operations answer undefined input
// with the no-value record, 0 or false; the arithmetic operators do not
// check and treat the no-value as an ordinary number.
#pragma once

#include "core/numeric.h"

namespace platform {
class Archive;
}

struct Point2D {
  double x = kNoValue;
  double y = kNoValue;

  Point2D() = default;
  Point2D(double px, double py) : x(px), y(py) {}

  Point2D operator+(const Point2D& q) const { return {x + q.x, y + q.y}; }
  Point2D operator-(const Point2D& q) const { return {x - q.x, y - q.y}; }
  Point2D operator*(double f) const { return {x * f, y * f}; }
  // Equal when |dx| + |dy| < kTolerance.
  bool operator==(const Point2D& q) const;

  // True when both coordinates differ from v; with kNoValue: "is defined".
  bool DiffersFrom(double v) const { return x != v && y != v; }
  void Set(double px, double py) { x = px; y = py; }
  void Get(double& px, double& py) const { px = x; py = y; }
  void SetNull() { x = y = kNoValue; }
  // Scales to length 1 in place; undefined or shorter than kTolerance: unchanged.
  void Normalize();
  // Distance to (px, py); 0 for undefined input or below kTolerance.
  double DistanceTo(double px, double py) const;
  // This point turned counter-clockwise by `angle` radians about (cx, cy).
  Point2D Rotate(double angle, double cx, double cy) const;
  // 16 bytes: x, y.
  void Serialize(platform::Archive& ar);
};

// The unit vector (cos a, sin a).
Point2D UnitVectorFromAngle(double angle);

struct Point3D {
  double x = kNoValue;
  double y = kNoValue;
  double z = kNoValue;

  Point3D() = default;
  Point3D(double px, double py, double pz) : x(px), y(py), z(pz) {}

  Point3D operator+(const Point3D& q) const { return {x + q.x, y + q.y, z + q.z}; }
  Point3D operator-(const Point3D& q) const { return {x - q.x, y - q.y, z - q.z}; }
  Point3D operator*(double f) const { return {x * f, y * f, z * f}; }

  bool DiffersFrom(double v) const { return x != v && y != v && z != v; }
  void Set(double px, double py, double pz) { x = px; y = py; z = pz; }
  void Get(double& px, double& py, double& pz) const { px = x; py = y; pz = z; }
  // Length from the origin; 0 for undefined input or below kTolerance.
  double Length() const;
  double DistanceTo(double px, double py, double pz) const;
  // 24 bytes: x, y, z.
  void Serialize(platform::Archive& ar);
};

// A sample of a time and three components, or a colour stop. t is kept first
// in memory; Set and the stored form take x, y, z, t.
struct Point4D {
  double t = kNoValue;
  double x = kNoValue;
  double y = kNoValue;
  double z = kNoValue;

  Point4D() = default;

  Point4D operator+(const Point4D& q) const;
  Point4D operator*(double f) const;

  bool DiffersFrom(double v) const { return x != v && y != v && z != v && t != v; }
  void Set(double px, double py, double pz, double pt) { x = px; y = py; z = pz; t = pt; }
  Point3D GetPoint3D() const { return {x, y, z}; }
  // 32 bytes: x, y, z, t.
  void Serialize(platform::Archive& ar);
};

// A 2-D segment or ray: start (x, y) and direction (dx, dy) = end - start.
struct Line2D {
  double x = kNoValue;
  double y = kNoValue;
  double dx = kNoValue;
  double dy = kNoValue;

  Line2D() = default;
  // Undefined start: the no-value line; undefined end: no direction.
  Line2D(double x1, double y1, double x2, double y2);
  // As the constructor, but on the existing line and without clearing it:
  // an undefined start leaves the line as it was, an undefined end keeps
  // the previous direction.
  void Set(double x1, double y1, double x2, double y2);
  void SetNull() { x = y = dx = dy = kNoValue; }

  Point2D GetStart() const { return {x, y}; }
  Point2D GetEnd() const;
  // True when all members differ from v and the direction is at least
  // kTolerance long; with kNoValue: "is a valid line".
  bool IsValid(double v) const;
  bool IsValid() const { return IsValid(kNoValue); }

  // The following answer an invalid line with 0, the no-value point or the
  // no-value line.
  double GetLength() const;
  Point2D GetMidPoint() const;
  Point2D GetPointAtDistance(double d) const;
  Point2D GetPointAtParameter(double t) const;
  // The line from (px, py) along the unit direction turned by +90 degrees.
  Line2D GetPerpendicular(double px, double py) const;
  // Angle of the direction in radians, in (-pi, pi].
  double GetAngle() const;

  // Carrier-line lookups; the no-value when the line is parallel to the
  // asked axis. Members are not tested for the no-value.
  double GetXAtY(double py) const;
  double GetYAtX(double px) const;

  // True when (px, py) lies on the segment within `tol` (0 means kTolerance).
  bool ContainsPoint(double px, double py, double tol) const;

  // 32 bytes: x, y, dx, dy.
  void Serialize(platform::Archive& ar);
};

// A 3-D segment: start (x, y, z) and direction. It has no stored form.
struct Line3D {
  double x = kNoValue;
  double y = kNoValue;
  double z = kNoValue;
  double dx = kNoValue;
  double dy = kNoValue;
  double dz = kNoValue;

  Line3D() = default;
  Line3D(double x1, double y1, double z1, double x2, double y2, double z2);

  Point3D GetStart() const { return {x, y, z}; }
  Point3D GetEnd() const;
  // Swaps start and end when the end is defined; otherwise unchanged.
  void Reverse();
};
