// The plane projection shared by every layer of the solver: a transverse
// Mercator projection (Gauss-Krueger series) with the scale factor 0.9999
// on the central meridian and no false easting or northing.
//
// Plane coordinates are metres: x is the northing measured along the
// central meridian from the latitude of origin, y the easting measured from
// the central meridian. Angles are degrees. The ellipsoid is taken from
// RUN_PARAMS.ELLIPSOID at every call (0 GRS80, 1 Bessel 1841).
#pragma once

#include <string>

#include "solver/setup/setup_report.h"

namespace tidemill {

// A conversion that cannot be made: an ellipsoid code without constants,
// or an inverse whose footpoint latitude does not converge. Its message has
// been written to the console; it ends the run like any set-up failure.
class ProjectionError : public RunStopped {
 public:
  using RunStopped::RunStopped;
};

struct Ellipsoid {
  double a;   // semi-major axis, metres
  double e2;  // first eccentricity squared
};

// Constants of ellipsoid code 0 (GRS80) or 1 (Bessel); ProjectionError for
// any other code.
Ellipsoid EllipsoidConstants(int code);

// Length of the meridian arc from the equator to latitude `lat` (degrees).
double MERIDIAN_ARC(double lat, double e2, double a);

// Geographic (lon, lat) to plane (x northing, y easting).
void LL2XY(const double& lon0, const double& lat0, const double& lon, const double& lat,
           double& x, double& y);
// Plane (x northing, y easting) to geographic (lon, lat). Throws
// ProjectionError when the footpoint latitude does not converge within
// kFootpointPasses passes (for instance for a point that is not a number).
void XY2LL(const double& lon0, const double& lat0, double& lon, double& lat, const double& x,
           const double& y);

// The same conversions with an explicit ellipsoid code.
void LL2XY(int ellipsoid, double lon0, double lat0, double lon, double lat, double& x, double& y);
void XY2LL(int ellipsoid, double lon0, double lat0, double& lon, double& lat, double x, double y);

inline constexpr int kFootpointPasses = 1000;

}  // namespace tidemill
