/*
 * Advances one layer through one time step (the top layer) or one sub-step (a nested layer) by
 * calling the SolverCore routines in a fixed order. The order is: time levels and continuity,
 * feedback from the child, maximum tracking, momentum, then boundaries. Landslide and debris
 * variants run only on the layer RUN_PARAMS assigns them to, and only when their switch equals 1.
 * The top step also applies the boundary file and active window on layer 1.
 */
#include "solver/step_drivers.h"

#include "solver/run_params.h"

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
  // Short-circuit order matters: the bound check on L + 1 runs before LAYERS(L + 1) is read.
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
  // Guards the modulo below against a zero or negative NPART_T.
  if (NPART_T < 1) return 1;
  // Shifts m by half the parent step and wraps it into 1..NPART_T: with NPART_T = 4, m = 1 gives 3
  // and m = 3 gives 1.
  return ((m - 1 + NPART_T / 2) % NPART_T) + 1;
}

void STEP_TOP(LayerArray& LAYERS, int L, int NACTIVE, int n, SolverCore& core) {
  const RunParams& p = RUN_PARAMS;
  LAYER& l = LAYERS(L);
  LAYER& top = LAYERS(1);
  ContinuityPart(LAYERS, L, core);
  Feedback(LAYERS, L, NACTIVE, core);
  core.BOUNDARY_FILE(LAYERS, 1, top.MASK_LIN, p.BND_CODE, p.BND_OPEN);
  core.ACTIVE_WINDOW(LAYERS, 1, top.MASK_SEA);
  core.DZMAX(LAYERS, L, l.ZMAX, l.TZMAX, l.Z, l.MASK_SEA, l.MASK_SEA2);
  // PROPA is skipped when PROPA_LEVEL is zero or negligible.
  if (l.PROPA_LEVEL > 0.0001f) core.PROPA(LAYERS, L);
  Momentum(LAYERS, L, core);
  core.BOUNDARY(LAYERS, 1, n, p.BND_CODE, p.BND_OPEN);
  if (IsLandslideLayer(L)) core.BOUNDARY_LS(LAYERS, 1, p.LS_BND);
  if (IsDebrisLayer(L)) core.BOUNDARY_DS(LAYERS, 1, p.DS_BND);
}

void STEP_CHILD(LayerArray& LAYERS, int L, int NACTIVE, int m, SolverCore& core) {
  const RunParams& p = RUN_PARAMS;
  LAYER& l = LAYERS(L);
  ContinuityPart(LAYERS, L, core);
  // Reads the parent's NEST_WORK, so L must be at least 2 here.
  if (l.CART_IN_SPH == 1)
    core.NEST_EDGE(LAYERS, L, LAYERS(L - 1).NEST_WORK, l.Z, EdgeSubstep(m, l.NPART_T), 0);
  Feedback(LAYERS, L, NACTIVE, core);
  core.DZMAX(LAYERS, L, l.ZMAX, l.TZMAX, l.Z, l.MASK_SEA, l.MASK_SEA2);
  Momentum(LAYERS, L, core);
  if (l.CART_IN_SPH == 1) core.BOUNDARY(LAYERS, L, m, 4444, p.BND_OPEN);
  // Here L equals LS_LAYER, so this targets the stepped layer, unlike STEP_TOP, which passes layer
  // 1.
  if (IsLandslideLayer(L)) core.BOUNDARY_LS(LAYERS, p.LS_LAYER, p.LS_BND);
  if (IsDebrisLayer(L)) core.BOUNDARY_DS(LAYERS, p.DS_LAYER, p.DS_BND);
}

}  // namespace tidemill
