/*
 * Reads and writes a point as x, y, z through the archive, and builds a CVector as the cross
 * product of the edges p1 to p2 and p1 to p3, scaled to unit length on request.
 */
#include "model/coordinate.h"

#include <cmath>

#include "platform/archive.h"

void CCoordinate::Serialize(platform::Archive& ar) {
  ar.Io(x);
  ar.Io(y);
  ar.Io(z);
}

CVector::CVector(const CCoordinate& p1, const CCoordinate& p2, const CCoordinate& p3,
                 int normalise) {
  x = (p2.y - p1.y) * (p3.z - p1.z) - (p2.z - p1.z) * (p3.y - p1.y);
  y = (p2.z - p1.z) * (p3.x - p1.x) - (p3.z - p1.z) * (p2.x - p1.x);
  z = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
  if (normalise != 0) {
    const double len = std::sqrt(x * x + y * y + z * z);
    // Collinear or coincident points give length 0; the zero vector is then kept as it is, with no
    // division by zero.
    if (len != 0.0) {
      x /= len;
      y /= len;
      z /= len;
    }
  }
}
