// The sea-floor deformation of one rectangular fault on one layer: the
// closed-form surface displacement of a rectangular dislocation in an
// elastic half-space with equal Lamé constants (four corner evaluations of
// a strike-slip and a dip-slip routine), plus, when the horizontal effect
// is on, the vertical motion that the horizontal shift of the sloping sea
// floor causes.
#pragma once

#include <cstdint>

#include "solver/state/layer.h"

namespace tidemill {

// The three outputs of one corner evaluation: o1 and o2 feed the
// horizontal displacement (along the strike and to its right), o3 the
// vertical one.
//
// The terms are evaluated in extended precision: near a dip of 90 degrees
// the horizontal terms are differences of values of the order of tan(dip)^2
// that cancel over the four corners.
using Real = long double;
struct CornerTerms {
  Real o1 = 0.0L, o2 = 0.0L, o3 = 0.0L;
};

// What the strike-slip and the dip-slip terms of one corner share: the
// distances and the logarithms of the surface point (x1 along the strike,
// x2 to its right, measured from the up-dip surface line) from the
// fault-plane point (xi1 along the strike, xi2 down the dip), and the
// arctangent that both routines take of the same pair of arguments. The
// sine, cosine and tangent of the dip are the fault's, computed once.
struct DipTrig {
  Real s = 0.0L, c = 0.0L, T = 0.0L;
};
struct CornerPoint {
  Real p = 0.0L, b = 0.0L, q = 0.0L, R = 0.0L, h1 = 0.0L, h5 = 0.0L, W1 = 0.0L;
  Real S0 = 0.0L, S1 = 0.0L, S2 = 0.0L;
  // log(max(S, logTrunc)); the flagged form is 0 where S <= logTrunc.
  Real ln0 = 0.0L, ln1 = 0.0L, ln2 = 0.0L, lf0 = 0.0L, lf1 = 0.0L, lf2 = 0.0L;
  int logFlags = 0;
  // ATAN_GUARD(-h5 p, h1 R) and ATAN_GUARD(h5 p, h1 R), unless both
  // arguments lie in the guard band; then each routine calls ATAN_GUARD
  // itself so that every note still reaches the console.
  bool pairGuarded = false;
  Real atanMinus = 0.0L, atanPlus = 0.0L;
};
CornerPoint CORNER_POINT(Real x1, Real x2, Real xi1, Real xi2, const DipTrig& dip, Real logTrunc);

// Strike-slip (A) and dip-slip (B) terms of one corner. `horizontal`
// selects whether o1 and o2 are computed. Every logarithm of A's o3 whose
// argument is at or below logTrunc adds to `flags` (CORNER_POINT counts
// them); B adds two when p + R is.
CornerTerms DISLOC_A(const CornerPoint& k, const DipTrig& dip, bool horizontal);
CornerTerms DISLOC_B(const CornerPoint& k, const DipTrig& dip, bool horizontal, Real logTrunc,
                     int& flags);

// atan(|n| / |d|) with the sign of n * d; 0.2 with a console note when
// both arguments lie within 1e-6 of zero.
Real ATAN_GUARD(Real n, Real d);

// The dip in radians as DEFORM takes it: degrees times RUN_PARAMS.DEG, in
// single precision.
float DipRadians(float dip);

// True when a dip's sine is 0 as DEFORM computes it (0 and -0 degrees, and
// dips too small for the product in single precision): the closed form
// divides the depth by the sine and the tangent of the dip, so such a
// fault has no defined deformation.
bool DipHasNoSine(float dip);

// Computes fault `fault` (1..1500) on layer L into slot r (1..41) of the
// layer's deformation table and into the totals (slices 0, -1, -2), smooths
// flagged cells, clears negligible values, logs the extremes and writes the
// fault's row of the corner table.
//
// originX, originY: read and written back (grid numbers, longitude and
// latitude, or metres after placement). flag: 0 grid numbers of the
// bathymetry file, -1 grid numbers of layer L, 1 longitude and latitude.
// gx, gy receive the fault's cell in layer L.
void DEFORM(LayerArray& LAYERS, int L, int fault, int r, float& originX, float& originY,
            float depth, float slip, float dip, float strike, float rake, float length,
            float width, std::int32_t& gx, std::int32_t& gy, int flag);

}  // namespace tidemill
