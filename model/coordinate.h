// The serialisable 3-D point of the drawable model (origins, control points,
// polyline vertices) and its use as a direction (CVector, e.g. a triangle's
// unit normal). The polyline CLineObj is in model/line_obj.h.
#pragma once

namespace platform {
class Archive;
}

// Stored form: x, y, z as float64 (24 bytes).
class CCoordinate {
 public:
  CCoordinate() = default;
  CCoordinate(double px, double py, double pz) : x(px), y(py), z(pz) {}
  CCoordinate(const CCoordinate&) = default;
  CCoordinate& operator=(const CCoordinate&) = default;
  virtual ~CCoordinate() = default;

  void Set(double px, double py, double pz) {
    x = px;
    y = py;
    z = pz;
  }
  virtual void Serialize(platform::Archive& ar);

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

class CVector : public CCoordinate {
 public:
  CVector() = default;
  CVector(double px, double py, double pz) : CCoordinate(px, py, pz) {}
  // The cross product (p2 - p1) x (p3 - p1); with `normalise` non-zero it
  // is scaled to length 1 unless its length is exactly 0. Points given
  // counter-clockwise seen from above give an upward vector.
  CVector(const CCoordinate& p1, const CCoordinate& p2, const CCoordinate& p3, int normalise);
};

