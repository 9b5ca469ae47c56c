#include "solver/run/step_drivers.h"

#include "solver/state/run_params.h"

namespace tidemill {

namespace {

bool IsLandslideLayer(int L) { return RUN_PARAMS.LS_ON == 1 && L == RUN_PARAMS.LS_LAYER; }
bool IsDebrisLayer(int L) { return RUN_PARAMS.DS_ON == 1 && L == RUN_PARAMS.DS_LAYER; }

// Steps shared by both drivers: time levels, river inflow and continuity.
void ContinuityPart(LayerArray& LAYERS, int L, SolverCore& core) {
  LAYER& l = LAYERS(L);
  core.CHANGE(LAYERS, L, l.M, l.N);
  if (IsLandslideLayer(L)) core.CHANGE(LAYERS, L, l.MLS, l.NLS);
  if (IsDebrisLayer(L)) core.CHANGE(LAYERS, L, l.MDS, l.NDS);
  core.RIVER_FLUX(LAYERS, L);
  if (IsLandslideLayer(L)) core.MASS_LS(LAYERS, L, l.H, l.HBS, l.LSMASK1, 1);
  core.MASS(LAYERS, L, l.Z, l.H, l.MASK_MASS, 1);
  if (IsDebrisLayer(L)) core.MASS_DS(LAYERS, L, l.ZDS, l.Z, l.DSMASK1, 1);
}

// Two-way feedback from the child L + 1 while it is being stepped, unless it
// is a metre child of a spherical layer.
void Feedback(LayerArray& LAYERS, int L, int NACTIVE, SolverCore& core) {
  if (L < NACTIVE && L + 1 <= kLayerRecords && LAYERS(L + 1).CART_IN_SPH != 1) {
    LAYER& l = LAYERS(L);
    LAYER& c = LAYERS(L + 1);
    core.NEST_FEEDBACK(LAYERS, L, NACTIVE, l.Z, c.Z, l.MASK_SEA, c.MASK_SEA);
  }
}

void Momentum(LayerArray& LAYERS, int L, SolverCore& core) {
  LAYER& l = LAYERS(L);
  if (l.NONLINEAR == 1)
    core.NLMOMENT(LAYERS, L, l.MASK_MASS, l.MASK_SEA, l.MASK_DISP2);
  else
    core.MOMENT(LAYERS, L, l.MASK_LIN);
}

}  // namespace

int EdgeSubstep(int m, int NPART_T) {
  if (NPART_T < 1) return 1;
  return ((m - 1 + NPART_T / 2) % NPART_T) + 1;
}

namespace {

// STEP_TOP up to the maxima: continuity, feedback, file boundary, window.
void TopStart(LayerArray& LAYERS, int L, int NACTIVE, SolverCore& core) {
  const RunParams& p = RUN_PARAMS;
  LAYER& top = LAYERS(1);
  ContinuityPart(LAYERS, L, core);
  Feedback(LAYERS, L, NACTIVE, core);
  core.BOUNDARY_FILE(LAYERS, 1, top.MASK_LIN, p.BND_CODE, p.BND_OPEN);
  core.ACTIVE_WINDOW(LAYERS, 1, top.MASK_SEA);
}

// STEP_TOP after the momentum: the side boundaries of the fluxes.
void TopBoundaries(LayerArray& LAYERS, int L, int n, SolverCore& core) {
  const RunParams& p = RUN_PARAMS;
  core.BOUNDARY(LAYERS, 1, n, p.BND_CODE, p.BND_OPEN);
  if (IsLandslideLayer(L)) core.BOUNDARY_LS(LAYERS, 1, p.LS_BND);
  if (IsDebrisLayer(L)) core.BOUNDARY_DS(LAYERS, 1, p.DS_BND);
}

}  // namespace

void STEP_TOP(LayerArray& LAYERS, int L, int NACTIVE, int n, SolverCore& core) {
  LAYER& l = LAYERS(L);
  TopStart(LAYERS, L, NACTIVE, core);
  core.DZMAX(LAYERS, L, l.ZMAX, l.TZMAX, l.Z, l.MASK_SEA, l.MASK_SEA2);
  if (l.PROPA_LEVEL > 0.0001f) core.PROPA(LAYERS, L);
  Momentum(LAYERS, L, core);
  TopBoundaries(LAYERS, L, n, core);
}

bool OnePassLinear(const LayerArray& LAYERS, const SolverCore& core) {
  const LAYER& l = LAYERS(1);
  return core.HasMomentVelocity() && l.NONLINEAR == 0 && l.DISPERSIVE <= 0 &&
         !IsLandslideLayer(1) && !IsDebrisLayer(1) && l.IMAX >= 3 && l.JMAX >= 3 && l.IS == 2 &&
         l.JS == 2 && l.IE == l.IMAX - 1 && l.JE == l.JMAX - 1;
}

void TopLayerStep(LayerArray& LAYERS, int NACTIVE, int n, SolverCore& core) {
  LAYER& l = LAYERS(1);
  const bool metreChild = LAYERS(2).CART_IN_SPH == 1;
  if (!OnePassLinear(LAYERS, core)) {
    STEP_TOP(LAYERS, 1, NACTIVE, n, core);
    if (l.DISPERSIVE > 0) core.DISPER(LAYERS, 1, n);
    if (metreChild) core.MASS(LAYERS, 1, l.NEST_WORK, l.H, l.MASK_MASS, 2);
    core.VELOCITY(LAYERS, 1, l.MASK_SEA);
    return;
  }
  // The same steps with DZMAX, MOMENT and VELOCITY in one pass. DZMAX
  // moves past PROPA, which reads only the level and writes the arrival
  // map; VELOCITY moves before the side boundaries, which write only the
  // outer faces that it does not read, and before the predicted level of a
  // metre child, which writes NEST_WORK only. A window that covers the grid
  // at the start covers it after ACTIVE_WINDOW, which only widens it.
  TopStart(LAYERS, 1, NACTIVE, core);
  if (l.PROPA_LEVEL > 0.0001f) core.PROPA(LAYERS, 1);
  core.MOMENT_VELOCITY(LAYERS, 1, l.MASK_LIN, l.MASK_SEA);
  TopBoundaries(LAYERS, 1, n, core);
  if (metreChild) core.MASS(LAYERS, 1, l.NEST_WORK, l.H, l.MASK_MASS, 2);
}

void STEP_CHILD(LayerArray& LAYERS, int L, int NACTIVE, int m, SolverCore& core) {
  const RunParams& p = RUN_PARAMS;
  LAYER& l = LAYERS(L);
  ContinuityPart(LAYERS, L, core);
  if (l.CART_IN_SPH == 1)
    core.NEST_EDGE(LAYERS, L, LAYERS(L - 1).NEST_WORK, l.Z, EdgeSubstep(m, l.NPART_T), 0);
  Feedback(LAYERS, L, NACTIVE, core);
  core.DZMAX(LAYERS, L, l.ZMAX, l.TZMAX, l.Z, l.MASK_SEA, l.MASK_SEA2);
  Momentum(LAYERS, L, core);
  if (l.CART_IN_SPH == 1) core.BOUNDARY(LAYERS, L, m, 4444, p.BND_OPEN);
  if (IsLandslideLayer(L)) core.BOUNDARY_LS(LAYERS, p.LS_LAYER, p.LS_BND);
  if (IsDebrisLayer(L)) core.BOUNDARY_DS(LAYERS, p.DS_LAYER, p.DS_BND);
}

}  // namespace tidemill
