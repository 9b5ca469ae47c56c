// The sea-floor deformation of one rectangular fault on one layer: the
// closed-form surface displacement of a rectangular dislocation in an
// elastic half-space with equal Lamé constants (four corner evaluations of
// a strike-slip and a dip-slip routine), plus, when the horizontal effect
// is on, the vertical motion that the horizontal shift of the sloping sea
// floor causes.
#pragma once

#include <cstdint>

#include "solver/layer.h"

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

// Strike-slip and dip-slip terms at the surface point (x1 along the
// strike, x2 to its right, measured from the up-dip surface line) for the
// fault-plane point (xi1 along the strike, xi2 down the dip) and the dip
// (radians). `horizontal` selects whether o1 and o2 are computed. Every
// logarithm of o3 whose argument is at or below logTrunc adds to `flags`.
CornerTerms DISLOC_A(Real x1, Real x2, Real xi1, Real xi2, Real dip, bool horizontal,
                     Real logTrunc, int& flags);
CornerTerms DISLOC_B(Real x1, Real x2, Real xi1, Real xi2, Real dip, bool horizontal,
                     Real logTrunc, int& flags);

// atan(|n| / |d|) with the sign of n * d; 0.2 with a console note when
// both arguments lie within 1e-6 of zero.
Real ATAN_GUARD(Real n, Real d);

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
