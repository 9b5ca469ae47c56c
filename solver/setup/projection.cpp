/*
 * Converts between longitude and latitude in degrees and a transverse Mercator plane in metres,
 * with scale factor 0.9999 on the central meridian lon0, on the GRS80 or Bessel ellipsoid.
 * MERIDIAN_ARC gives the distance along the meridian from the equator as a series in e² up to
 * e^16. LL2XY adds series in the longitude offset to the arc difference from lat0, so x runs north
 * along the meridian and y east of it. XY2LL first finds the footpoint latitude whose arc matches
 * x by iteration, then applies inverse series in y. The shorter overloads take the ellipsoid from
 * RUN_PARAMS. Errors are printed on the console and thrown as ProjectionError.
 */
#include "solver/setup/projection.h"

#include <cmath>

#include "platform/number_format.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Both plane coordinates are multiplied by it in LL2XY and divided by it in XY2LL.
constexpr double kScale0 = 0.9999;           // scale factor on the central meridian
constexpr double kDegToRad = 0.017453292519943278;  // degrees to radians of the forward series
constexpr double kPi = 3.14159265358979;     // pi of the inverse series
// The loop stops when two successive footpoint estimates differ by less than this. On an earth
// radius near 6.37e6 m that is about 127 m of arc.
constexpr double kFootpointTolerance = 0.00002;  // radians

}  // namespace

// Returns the semi-major axis and the squared first eccentricity e² = 2f - f². For GRS80, f =
// 1/298.257222101 gives e² of about 0.00669438.
Ellipsoid EllipsoidConstants(int code) {
  double a = 0.0;
  double inverseFlattening = 0.0;
  switch (code) {
    case 0:  // GRS80
      a = 6378137.0;
      inverseFlattening = 298.257222101;
      break;
    case 1:  // Bessel 1841
      a = 6377397.155;
      inverseFlattening = 299.152813;
      break;
    // Any other code ends the conversion, so there is no default ellipsoid.
    default: {
      const std::string message =
          platform::FormatC(" Ellipsoid parameter must be 0 (GRS80) or 1 (Bessel): %d", code);
      ConsoleLine(message);
      throw ProjectionError(message);
    }
  }
  const double f = 1.0 / inverseFlattening;
  return Ellipsoid{a, 2.0 * f - f * f};
}

double MERIDIAN_ARC(double lat, double e2, double a) {
  const double e4 = e2 * e2;
  const double e6 = e4 * e2;
  const double e8 = e6 * e2;
  const double e10 = e8 * e2;
  const double e12 = e10 * e2;
  const double e14 = e12 * e2;
  const double e16 = e14 * e2;

  const double A = 1.0 + 3.0 / 4.0 * e2 + 45.0 / 64.0 * e4 + 175.0 / 256.0 * e6 +
                   11025.0 / 16384.0 * e8 + 43659.0 / 65536.0 * e10 +
                   693693.0 / 1048576.0 * e12 + 19324305.0 / 29360128.0 * e14 +
                   4927697775.0 / 7516192768.0 * e16;
  const double B = 3.0 / 4.0 * e2 + 15.0 / 16.0 * e4 + 525.0 / 512.0 * e6 +
                   2205.0 / 2048.0 * e8 + 72765.0 / 65536.0 * e10 + 297297.0 / 262144.0 * e12 +
                   135270135.0 / 117440512.0 * e14 + 547521975.0 / 469762048.0 * e16;
  const double C = 15.0 / 64.0 * e4 + 105.0 / 256.0 * e6 + 2205.0 / 4096.0 * e8 +
                   10395.0 / 16384.0 * e10 + 1486485.0 / 2097152.0 * e12 +
                   45090045.0 / 58720256.0 * e14 + 766530765.0 / 939524096.0 * e16;
  const double D = 35.0 / 512.0 * e6 + 315.0 / 2048.0 * e8 + 31185.0 / 131072.0 * e10 +
                   165165.0 / 524288.0 * e12 + 45090045.0 / 117440512.0 * e14 +
                   209053845.0 / 469762048.0 * e16;
  const double E = 315.0 / 16384.0 * e8 + 3465.0 / 65536.0 * e10 + 99099.0 / 1048576.0 * e12 +
                   4099095.0 / 29360128.0 * e14 + 348423075.0 / 1879048192.0 * e16;
  const double F = 693.0 / 131072.0 * e10 + 9009.0 / 524288.0 * e12 +
                   4099095.0 / 117440512.0 * e14 + 26801775.0 / 469762048.0 * e16;
  const double G = 3003.0 / 2097152.0 * e12 + 315315.0 / 58720256.0 * e14 +
                   11486475.0 / 939524096.0 * e16;
  const double H = 45045.0 / 117440512.0 * e14 + 765765.0 / 469762048.0 * e16;
  const double I = 765765.0 / 7516192768.0 * e16;

  const double p = lat * kDegToRad;
  return a * (1.0 - e2) *
         (A * p - B / 2.0 * std::sin(2.0 * p) + C / 4.0 * std::sin(4.0 * p) -
          D / 6.0 * std::sin(6.0 * p) + E / 8.0 * std::sin(8.0 * p) -
          F / 10.0 * std::sin(10.0 * p) + G / 12.0 * std::sin(12.0 * p) -
          H / 14.0 * std::sin(14.0 * p) + I / 16.0 * std::sin(16.0 * p));
}

void LL2XY(int ellipsoid, double lon0, double lat0, double lon, double lat, double& x,
           double& y) {
  const Ellipsoid el = EllipsoidConstants(ellipsoid);
  const double a = el.a;
  const double e2 = el.e2;
  const double ep2 = e2 / (1.0 - e2);

  // Subtracting s0 makes x zero at (lon0, lat0). With dl = 0 every other term vanishes, so y is
  // zero there too.
  const double s0 = MERIDIAN_ARC(lat0, e2, a);
  const double s = MERIDIAN_ARC(lat, e2, a);

  const double phi = lat * kDegToRad;
  // A point east of lon0 has positive dl and so positive y.
  const double dl = (lon - lon0) * kDegToRad;
  const double c = std::cos(phi);
  const double t = std::tan(phi);
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t6 = t4 * t2;
  const double eta2 = ep2 * c * c;
  const double eta4 = eta2 * eta2;
  const double sp = std::sin(phi);
  // n is the radius of curvature in the prime vertical at the point's latitude.
  const double n = a / std::sqrt(1.0 - e2 * sp * sp);

  const double c2 = c * c;
  const double c3 = c2 * c;
  const double c4 = c2 * c2;
  const double c5 = c4 * c;
  const double c6 = c4 * c2;
  const double c7 = c6 * c;
  const double c8 = c4 * c4;
  const double dl2 = dl * dl;
  const double dl3 = dl2 * dl;
  const double dl4 = dl2 * dl2;
  const double dl5 = dl4 * dl;
  const double dl6 = dl4 * dl2;
  const double dl7 = dl6 * dl;
  const double dl8 = dl4 * dl4;

  // x holds only even powers of dl and y only odd ones, so mirroring a point about the central
  // meridian keeps x and flips the sign of y.
  x = kScale0 * (s - s0 + n / 2.0 * t * c2 * dl2 +
                 n * 0.041666666666666664 * t * c4 * (5.0 - t2 + 9.0 * eta2 + 4.0 * eta4) * dl4 +
                 n * 0.001388888888888889 * t * c6 *
                     (61.0 - 58.0 * t2 + t4 + 270.0 * eta2 - 330.0 * t2 * eta2) * dl6 +
                 n * 0.0000248015873015873 * t * c8 *
                     (1385.0 - 3111.0 * t2 + 543.0 * t4 - t6) * dl8);
  y = kScale0 * (n * c * dl + n / 6.0 * c3 * (1.0 - t2 + eta2) * dl3 +
                 n * 0.008333333333333333 * c5 *
                     (5.0 - 18.0 * t2 + t4 + 14.0 * eta2 - 58.0 * t2 * eta2) * dl5 +
                 n * 0.0001984126984126984 * c7 * (61.0 - 479.0 * t2 + 179.0 * t4 - t6) * dl7);
}

void XY2LL(int ellipsoid, double lon0, double lat0, double& lon, double& lat, double x,
           double y) {
  const Ellipsoid el = EllipsoidConstants(ellipsoid);
  const double a = el.a;
  const double e2 = el.e2;
  const double ep2 = e2 / (1.0 - e2);

  const double s0 = MERIDIAN_ARC(lat0, e2, a);
  // This is the meridian arc the footpoint latitude must have: the arc at lat0 plus x with the
  // scale factor removed.
  const double target = s0 + x / kScale0;

  // Footpoint latitude: Halley's iteration on S(phi) - target = 0.
  double phi = lat0 * kPi / 180.0;
  // The search starts at lat0, whose arc s0 is already known, so the first pass needs no
  // MERIDIAN_ARC call.
  double m = s0;
  double phi1 = 0.0;
  bool converged = false;
  // Each pass steps from the arc error m - target with w = 1 - e² sin²phi. The arc m is recomputed
  // only when another pass follows.
  for (int pass = 0; pass < kFootpointPasses; ++pass) {
    const double sp = std::sin(phi);
    const double cp = std::cos(phi);
    const double w = 1.0 - e2 * sp * sp;
    const double next = phi + 2.0 * (m - target) * std::pow(w, 1.5) /
                                  (3.0 * e2 * sp * cp * (m - target) * std::sqrt(w) -
                                   2.0 * a * (1.0 - e2));
    // The footpoint kept is the new estimate, not the one before it.
    if (std::fabs(next - phi) < kFootpointTolerance) {
      phi1 = next;
      converged = true;
      break;
    }
    phi = next;
    m = MERIDIAN_ARC(next * 180.0 / kPi, e2, a);
  }
  // Running out of passes throws instead of going on with an unconverged latitude.
  if (!converged) {
    const std::string message = platform::FormatC(
        " Inverse map projection did not converge (x = %.3f, y = %.3f)", x, y);
    ConsoleLine(message);
    throw ProjectionError(message);
  }

  const double c = std::cos(phi1);
  const double t = std::tan(phi1);
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t6 = t4 * t2;
  const double eta2 = ep2 * c * c;
  const double eta4 = eta2 * eta2;
  const double sp = std::sin(phi1);
  const double n = a / std::sqrt(1.0 - e2 * sp * sp);
  const double n2 = n * n;
  const double n3 = n2 * n;
  const double n4 = n2 * n2;
  const double n5 = n4 * n;
  const double n6 = n4 * n2;
  const double n7 = n6 * n;
  const double n8 = n4 * n4;
  // y loses the scale factor before the series, as x did when forming target.
  const double yp = y / kScale0;
  const double y2 = yp * yp;
  const double y3 = y2 * yp;
  const double y4 = y2 * y2;
  const double y5 = y4 * yp;
  const double y6 = y4 * y2;
  const double y7 = y6 * yp;
  const double y8 = y4 * y4;

  // The latitude correction uses even powers of y and the longitude offset odd powers. At y = 0
  // the result is the footpoint latitude on the meridian lon0.
  const double phi2 =
      phi1 - t / (2.0 * n2) * (1.0 + eta2) * y2 +
      t / (24.0 * n4) *
          (5.0 + 3.0 * t2 + 6.0 * eta2 - 6.0 * t2 * eta2 - 3.0 * eta4 - 9.0 * t2 * eta4) * y4 -
      t / (720.0 * n6) *
          (61.0 + 90.0 * t2 + 45.0 * t4 + 107.0 * eta2 - 162.0 * t2 * eta2 - 45.0 * t4 * eta2) *
          y6 +
      t / (40320.0 * n8) * (1385.0 + 3633.0 * t2 + 4095.0 * t4 + 1575.0 * t6) * y8;
  const double dl = yp / (n * c) - (1.0 + 2.0 * t2 + eta2) * y3 / (6.0 * n3 * c) +
                    (5.0 + 28.0 * t2 + 24.0 * t4 + 6.0 * eta2 + 8.0 * t2 * eta2) * y5 /
                        (120.0 * n5 * c) -
                    (61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6) * y7 / (5040.0 * n7 * c);

  lat = phi2 * 180.0 / kPi;
  lon = dl * 180.0 / kPi + lon0;
}

// The ellipsoid is read from RUN_PARAMS on each call, so changing it affects every later
// conversion.
void LL2XY(const double& lon0, const double& lat0, const double& lon, const double& lat,
           double& x, double& y) {
  LL2XY(RUN_PARAMS.ELLIPSOID, lon0, lat0, lon, lat, x, y);
}

void XY2LL(const double& lon0, const double& lat0, double& lon, double& lat, const double& x,
           const double& y) {
  XY2LL(RUN_PARAMS.ELLIPSOID, lon0, lat0, lon, lat, x, y);
}

}  // namespace tidemill
