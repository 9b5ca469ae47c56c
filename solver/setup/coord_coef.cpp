/*
 * Fills the time-independent coefficients of every layer before the run. SET_COORDS fixes the
 * order. For each layer it builds the row vectors (SPH_COEF), the open-boundary coefficients from
 * MASK_SEA and the current H, and, for linear layers, the flux-point depths. It then computes the
 * plane extents of metre layers, the edge weights of layers flagged CART_IN_SPH, the sub-step
 * flags sized by the largest NPART_T, and NACTIVE. H must already hold the final still-water
 * depth, since the boundary coefficients and flux depths are taken from it.
 */
#include "solver/setup/coord_coef.h"

#include <algorithm>
#include <cmath>

#include "solver/setup/edge_weights.h"
#include "solver/setup/projection.h"
#include "solver/state/run_params.h"

namespace tidemill {

// On a metre layer SPH6 and SPH7 stay 1 and SPH3 and SPH5 stay at ZERO, so the same formulas serve
// both coordinate systems; DS is in minutes of arc, hence the division by 60.
void SPH_COEF(LayerArray& LAYERS, int L) {
  LAYER& l = LAYERS(L);
  const float zero = RUN_PARAMS.ZERO;
  const float scale = RUN_PARAMS.SCALE;
  const float grav = RUN_PARAMS.GRAV;
  const float deg = RUN_PARAMS.DEG;
  const float dt = l.DT;
  const float dx = l.DX;
  const float ds = l.DS;
  const float yg = l.YG;

  for (auto* v : {&l.SPH1, &l.SPH2, &l.SPH3, &l.SPH4, &l.SPH5}) v->fill(zero);
  l.SPH6.fill(1.0f);
  l.SPH7.fill(1.0f);

  if (l.COORD == 1) {
    for (int j = 0; j <= l.JMAX; ++j) {
      const float fj = static_cast<float>(j);
      // SPH6(j) is the cosine at the half-step latitude (j - 1/2) DS and SPH7(j) at j DS; with YG
      // 30 and DS 2, SPH6(0) is cos 29.9833.
      l.SPH6(j) = std::cos(deg * (yg + (fj * ds - ds * 0.5f) / 60.0f));
      l.SPH7(j) = std::cos(deg * (yg + fj * ds / 60.0f));
    }
  }
  // Row 0 of SPH1 is set apart because the loop below starts at row 1.
  l.SPH1(0) = (dt / scale) / (dx * l.SPH6(0));
  const float coriolis = dt * 0.5f * kEarthRotation;
  for (int j = 1; j <= l.JMAX; ++j) {
    const float fj = static_cast<float>(j);
    l.SPH1(j) = (dt / scale) / (dx * l.SPH6(j));
    l.SPH2(j) = (grav * dt / scale) / (dx * l.SPH6(j));
    l.SPH4(j) = grav * dt / scale / dx;
    if (l.COORD == 1) {
      // The Coriolis factors take the sine at the same two latitudes as SPH6 and SPH7, times DT /
      // 2 times the Earth's rotation.
      l.SPH3(j) = std::sin(deg * ((fj - 0.5f) * ds / 60.0f + yg)) * coriolis;
      l.SPH5(j) = std::sin(deg * (ds * fj / 60.0f + yg)) * coriolis;
    }
  }
}

void OPEN_BND_COEF(LayerArray& LAYERS, int L, const FArray2<std::int8_t>& MASK) {
  LAYER& l = LAYERS(L);
  const float zero = RUN_PARAMS.ZERO;
  const float grav = RUN_PARAMS.GRAV;
  for (auto* v : {&l.OBC_B, &l.OBC_T, &l.OBC_L, &l.OBC_R}) v->fill(zero);
  // Each coefficient is 1 / sqrt(g H) at a boundary cell where the mask is 1; every other entry
  // keeps ZERO. A corner cell feeds both its row vector and its column vector.
  const auto coef = [&](int i, int j) { return 1.0f / std::sqrt(grav * l.H(i, j)); };
  for (int i = 1; i <= l.IMAX; ++i) {
    if (MASK(i, 1) == 1) l.OBC_B(i) = coef(i, 1);
    if (MASK(i, l.JMAX) == 1) l.OBC_T(i) = coef(i, l.JMAX);
  }
  for (int j = 1; j <= l.JMAX; ++j) {
    if (MASK(1, j) == 1) l.OBC_L(j) = coef(1, j);
    if (MASK(l.IMAX, j) == 1) l.OBC_R(j) = coef(l.IMAX, j);
  }
}

void FLUX_DEPTH(LayerArray& LAYERS, int L) {
  LAYER& l = LAYERS(L);
  for (int j = 1; j <= l.JMAX; ++j) {
    // HM lies between columns i and i+1, so column IMAX is never written, and HN likewise leaves
    // row JMAX. Example: H values of 10 and 30 give HM 20.
    for (int i = 1; i <= l.IMAX - 1; ++i) l.HM(i, j) = (l.H(i, j) + l.H(i + 1, j)) * 0.5f;
  }
  for (int j = 1; j <= l.JMAX - 1; ++j) {
    for (int i = 1; i <= l.IMAX; ++i) l.HN(i, j) = (l.H(i, j) + l.H(i, j + 1)) * 0.5f;
  }
}

void LAYER_EXTENT_XY(LayerArray& LAYERS, int NLAYER) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    // Only metre layers (COORD 0) get plane extents.
    if (l.COORD != 0) continue;
    double x = 0.0, y = 0.0;
    LL2XY(l.CENTRAL_MERIDIAN, l.ORIGIN_LATITUDE, static_cast<double>(l.XG),
          static_cast<double>(l.YG), x, y);
    const double ds = static_cast<double>(l.DS);
    // The first and last cell centres lie half a cell inside the corner; with JMAX 4 and DS 100,
    // PN_LAST is PN_FIRST + 300.
    l.PN_FIRST = x + ds / 2.0;
    l.PE_FIRST = y + ds / 2.0;
    l.PN_LAST = l.PN_FIRST + l.JMAX * ds - ds;
    l.PE_LAST = l.PE_FIRST + l.IMAX * ds - ds;
  }
}

void SET_COORDS(LayerArray& LAYERS, int NLAYER, std::int32_t& NACTIVE) {
  for (int L = 1; L <= NLAYER; ++L) {
    SPH_COEF(LAYERS, L);
    OPEN_BND_COEF(LAYERS, L, LAYERS(L).MASK_SEA);
    if (LAYERS(L).NONLINEAR == 0) FLUX_DEPTH(LAYERS, L);
  }

  LAYER_EXTENT_XY(LAYERS, NLAYER);

  for (int L = 1; L <= NLAYER; ++L) {
    if (LAYERS(L).CART_IN_SPH == 1) NEST_SPH_WEIGHTS(LAYERS, L);
  }

  int npmax = 0;
  for (int L = 1; L <= NLAYER; ++L) npmax = std::max(npmax, LAYERS(L).NPART_T);

  // STEP_MID is also allocated, all true, for the record after the last layer (when kLayerRecords
  // allows), and that record gets no other flags.
  for (int L = 1; L <= std::min(NLAYER + 1, kLayerRecords); ++L) {
    LAYERS(L).STEP_MID.allocate(1, npmax);
    LAYERS(L).STEP_MID.fill(true);
  }
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    l.STEP_PRE.allocate(1, npmax);
    l.STEP_POST.allocate(1, npmax);
    // mid is the middle sub-step. NPART_T 5 gives 3, so sub-steps 1-2 are PRE, 3 is MID and 3
    // onwards are POST. Every flag array spans 1..npmax, so a layer with fewer sub-steps has false
    // MID and true POST beyond its own count.
    const int mid = (l.NPART_T + 1) / 2;
    for (int i = 1; i <= npmax; ++i) {
      l.STEP_PRE(i) = i < mid;
      l.STEP_MID(i) = i == mid;
      l.STEP_POST(i) = i >= mid;
    }
  }

  // A layer is active from the start when its start step, the nearest whole
  // number to TSTART / DT(1) with halves away from zero, is 0 or less: when
  // the quotient is below one half (a quotient that is not a number never
  // qualifies).
  NACTIVE = 1;
  for (int L = 1; L <= NLAYER; ++L) {
    // With DT(1) = 5 s, TSTART 2.45 gives 0.49 and the layer is active, while 2.5 gives 0.5 and it
    // is not. NACTIVE ends as the highest layer that qualifies, not as a count.
    const float start = LAYERS(L).TSTART / LAYERS(1).DT;
    if (start < 0.5f) NACTIVE = L;
  }
}

}  // namespace tidemill
