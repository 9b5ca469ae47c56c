/*
 * Allocates and fills the per-layer arrays of a nested run. ALLOC_LAYERS sizes every layer from
 * its IMAX and JMAX, making optional arrays only when that layer's settings need them. It then
 * adds the edge arrays of metre children in longitude-latitude parents, the parents' NEST_WORK,
 * and the landslide and debris arrays of the layers named in RUN_PARAMS. INIT_VALUES then gives
 * those arrays their starting values. The three predicates decide which layer gets which optional
 * arrays.
 */
#include "solver/setup/init_arrays.h"

#include <cmath>

#include "solver/input/grid_reader.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Each grid is 1-based and IMAX by JMAX, one value per cell; Mask makes the same shape for int8
// masks.
void Grid(FArray2<float>& a, const LAYER& l) { a.allocate(1, l.IMAX, 1, l.JMAX); }
void Mask(FArray2<std::int8_t>& a, const LAYER& l) { a.allocate(1, l.IMAX, 1, l.JMAX); }

}  // namespace

// True only for layer L when the landslide is on and its layer number is not beyond NLAYER; an
// LS_LAYER above NLAYER gives no layer these arrays.
bool IsLandslideLayer(int L, int NLAYER) {
  return RUN_PARAMS.LS_ON == 1 && RUN_PARAMS.LS_LAYER <= NLAYER && RUN_PARAMS.LS_LAYER == L;
}

bool IsDebrisLayer(int L, int NLAYER) {
  return RUN_PARAMS.DS_ON == 1 && RUN_PARAMS.DS_LAYER <= NLAYER && RUN_PARAMS.DS_LAYER == L;
}

// A dispersive layer, or a non-zero eddy coefficient in either direction, gets the viscosity
// grids.
bool HasEddyViscosity(const LAYER& l) {
  return l.DISPERSIVE > 0 || l.EDDY_X != 0.0f || l.EDDY_Y != 0.0f;
}

// Layers whose DEFZ already exists are skipped, so a repeated call keeps their contents; a new
// DEFZ has planes -2 to 41 and starts at RUN_PARAMS.ZERO.
void ALLOC_DEFORMATION(LayerArray& LAYERS, int NLAYER) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    if (l.DEFZ.allocated()) continue;
    l.DEFZ.allocate(1, l.IMAX, 1, l.JMAX, -2, 41);
    l.DEFZ.fill(RUN_PARAMS.ZERO);
  }
}

void ALLOC_LAYERS(LayerArray& LAYERS, int NLAYER) {
  // 1. Arrays of every layer.
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    const int im = l.IMAX;
    const int jm = l.JMAX;
    for (auto* m : {&l.MASK_MASS, &l.MASK_DISP, &l.MASK_SEA, &l.MASK_SEA2, &l.MASK_LIN,
                    &l.MASK_DISP2}) {
      Mask(*m, l);
    }
    Grid(l.Z, l);
    // M starts at column 0 and N at row 0, giving one entry more than the cells in that direction;
    // both, like D, have two planes.
    l.M.allocate(0, im, 1, jm, 1, 2);
    l.N.allocate(1, im, 0, jm, 1, 2);
    l.D.allocate(1, im, 1, jm, 1, 2);
    Grid(l.H, l);
    // DEFZ (44 planes) exists only while a fault source needs it: see
    // ALLOC_DEFORMATION.
    for (auto* g : {&l.V, &l.ZMAX, &l.VMAX, &l.PMAX, &l.TZMAX, &l.TVMAX, &l.TPMAX}) Grid(*g, l);
    // The velocity components and the pressure are read only by their
    // snapshots: without those the grids are not made (VELOCITY then keeps
    // their running maxima alone).
    if (l.OUTSEL(kVel) != 0) {
      Grid(l.VX, l);
      Grid(l.VY, l);
    }
    if (l.OUTSEL(kHpr) != 0) Grid(l.HPR, l);
    // The arrival map only with its contour level, the joint marks only
    // in a parent, the Manning grid only when a file gives it (else the
    // layer's coefficient holds everywhere).
    if (l.PROPA_LEVEL > 0.0001f) l.TPROPA.allocate(1, im, 1, jm);
    // L < NLAYER means layer L has a child, L + 1.
    if (L < NLAYER) Grid(l.WORK, l);
    if (IsFileGiven(l.MANNING_FILE)) Grid(l.MANNING, l);
    // SPH1, SPH6 and SPH7 run from row 0; the other SPH arrays run from 1.
    l.SPH1.allocate(0, jm);
    for (auto* v : {&l.SPH2, &l.SPH3, &l.SPH4, &l.SPH5}) v->allocate(1, jm);
    l.SPH6.allocate(0, jm);
    l.SPH7.allocate(0, jm);
    l.OBC_T.allocate(1, im);
    l.OBC_B.allocate(1, im);
    l.OBC_L.allocate(1, jm);
    l.OBC_R.allocate(1, jm);
    // FAULT_AREA has kFaultAreaRows rows of 8 values, whatever the size of the layer.
    l.FAULT_AREA.allocate(1, kFaultAreaRows, 1, 8);
    // Eddy viscosity: only where it can be non-zero (a coefficient, or the
    // breaking rule of a dispersive layer); absent means zero everywhere.
    if (HasEddyViscosity(l)) {
      Grid(l.VISC_X, l);
      Grid(l.VISC_Y, l);
      Mask(l.MASK_VIS1, l);
      Mask(l.MASK_VIS2, l);
    }
    // HM and HN are made only for a linear layer, NONLINEAR 0.
    if (l.NONLINEAR == 0) {
      Grid(l.HM, l);
      Grid(l.HN, l);
    }
    if (l.DISPERSIVE > 0) {
      for (auto* g : {&l.DCA, &l.DCB, &l.DCC, &l.HDISP, &l.DCD, &l.DCE, &l.DRHS, &l.DSOL}) {
        Grid(*g, l);
      }
    }
    // The exchange with a landslide or debris layer: only on that layer.
    if (IsLandslideLayer(L, NLAYER)) {
      Mask(l.LSMASK1, l);
      Mask(l.LSMASK2, l);
      Grid(l.LSA, l);
      Grid(l.LSB, l);
    }
    if (IsDebrisLayer(L, NLAYER)) {
      Mask(l.DSMASK1, l);
      Mask(l.DSMASK2, l);
      Grid(l.DSA, l);
      Grid(l.DSB, l);
    }
  }

  // 2. Edge arrays of a metre layer inside a longitude-latitude parent.
  for (int L = 2; L <= NLAYER; ++L) {
    // The loop starts at 2 because layer 1 has no parent. Bottom and top arrays run along IMAX and
    // left and right along JMAX, matching the loops of NEST_SPH_WEIGHTS. The weight arrays have
    // the four columns CELL_WEIGHTS writes.
    LAYER& l = LAYERS(L);
    if (l.CART_IN_SPH != 1) continue;
    const int im = l.IMAX;
    const int jm = l.JMAX;
    // Each EDGE array has planes 0 to 2 along its edge.
    l.EDGE_B.allocate(1, im, 0, 2);
    l.EDGE_T.allocate(1, im, 0, 2);
    l.EDGE_L.allocate(1, jm, 0, 2);
    l.EDGE_R.allocate(1, jm, 0, 2);
    for (auto* v : {&l.NSW_IB, &l.NSW_JB, &l.NSW_IT, &l.NSW_JT, &l.NSW_QB, &l.NSW_QT}) {
      v->allocate(1, im);
    }
    for (auto* v : {&l.NSW_IL, &l.NSW_JL, &l.NSW_IR, &l.NSW_JR, &l.NSW_QL, &l.NSW_QR}) {
      v->allocate(1, jm);
    }
    l.NSW_WB.allocate(1, im, 1, 4);
    l.NSW_WT.allocate(1, im, 1, 4);
    l.NSW_WL.allocate(1, jm, 1, 4);
    l.NSW_WR.allocate(1, jm, 1, 4);
  }

  // 3. The parent's level for the edges of such a child.
  for (int L = 1; L <= NLAYER - 1; ++L) {
    // NEST_WORK goes in the parent L of a CART_IN_SPH child L + 1.
    if (LAYERS(L + 1).CART_IN_SPH == 1) Grid(LAYERS(L).NEST_WORK, LAYERS(L));
  }

  // 4. Landslide layer.
  if (RUN_PARAMS.LS_ON == 1 && RUN_PARAMS.LS_LAYER >= 1 && RUN_PARAMS.LS_LAYER <= NLAYER) {
    // Unlike IsLandslideLayer, this also requires LS_LAYER >= 1, so an out-of-range number skips
    // the block instead of indexing LAYERS outside 1..NLAYER.
    LAYER& l = LAYERS(RUN_PARAMS.LS_LAYER);
    const int im = l.IMAX;
    const int jm = l.JMAX;
    l.MLS.allocate(0, im, 1, jm, 1, 2);
    l.NLS.allocate(1, im, 0, jm, 1, 2);
    Grid(l.HBS, l);
    l.DLS.allocate(1, im, 1, jm, 1, 2);
    for (auto* g : {&l.TSS_X, &l.RHO_X, &l.K1_X, &l.K2_X, &l.K3_X, &l.PHI_IN_X, &l.TANPP_X,
                    &l.TANPM_X, &l.CP_X, &l.BSS_X, &l.RHOR_X, &l.TSS_Y, &l.RHO_Y, &l.K1_Y,
                    &l.K2_Y, &l.K3_Y, &l.PHI_IN_Y, &l.TANPP_Y, &l.TANPM_Y, &l.CP_Y, &l.BSS_Y,
                    &l.RHOR_Y}) {
      Grid(*g, l);
    }
    Mask(l.LSMASK3, l);
    Mask(l.LSMASK4, l);
    Grid(l.LSC, l);
    Grid(l.LSD, l);
    Grid(l.DIRX_LS, l);
    Grid(l.DIRY_LS, l);
  }

  // 5. Debris layer.
  if (RUN_PARAMS.DS_ON == 1 && RUN_PARAMS.DS_LAYER >= 1 && RUN_PARAMS.DS_LAYER <= NLAYER) {
    LAYER& l = LAYERS(RUN_PARAMS.DS_LAYER);
    Grid(l.ZDS, l);
    l.MDS.allocate(0, l.IMAX, 1, l.JMAX, 1, 2);
    l.NDS.allocate(1, l.IMAX, 0, l.JMAX, 1, 2);
    l.DDS.allocate(1, l.IMAX, 1, l.JMAX, 1, 2);
  }
}

void INIT_VALUES(LayerArray& LAYERS, int NLAYER) {
  const float z0 = RUN_PARAMS.ZERO;
  // WINDOW_FULL is reset once per call, before any layer is filled.
  RUN_PARAMS.WINDOW_FULL = 0;

  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    l.Z.fill(z0);
    l.M.fill(z0);
    l.N.fill(z0);
    l.V.fill(z0);
    l.DEFZ.fill(z0);  // when a fault source has created it
    l.D.fill(z0);
    for (auto* g : {&l.VX, &l.VY, &l.HPR, &l.ZMAX, &l.VMAX, &l.PMAX, &l.TZMAX, &l.TVMAX,
                    &l.TPMAX}) {
      g->fill(z0);
    }
    // The Manning grid starts at the layer's coefficient MANNING_N in every cell.
    l.MANNING.fill(l.MANNING_N);
    l.MASK_SEA2.fill(0);
    l.TPROPA.fill(0);
    l.WORK.fill(0.0f);
    l.FAULT_AREA.fill(-999.0f);
    // Viscosity starts at the layer's constant coefficients in x and y.
    l.VISC_X.fill(l.EDDY_X);
    l.VISC_Y.fill(l.EDDY_Y);
    if (l.NONLINEAR == 0) {
      l.HM.fill(z0);
      l.HN.fill(z0);
    }
    // The kLayerRecords bound keeps LAYERS(L + 1) in range for the last record; for L equal to
    // NLAYER this still reads the next record's CART_IN_SPH.
    if (L + 1 <= kLayerRecords && LAYERS(L + 1).CART_IN_SPH == 1) l.NEST_WORK.fill(z0);
    if (l.CART_IN_SPH == 1) {
      l.EDGE_B.fill(z0);
      l.EDGE_T.fill(z0);
      l.EDGE_R.fill(z0);
      l.EDGE_L.fill(z0);
    }
    // Both viscosity masks follow EDDY_X alone: every cell is 1 when its magnitude exceeds
    // 0.00001, otherwise 0.
    const std::int8_t vis = std::fabs(l.EDDY_X) > 0.00001f ? 1 : 0;
    l.MASK_VIS1.fill(vis);
    l.MASK_VIS2.fill(vis);
    // Every layer's landslide and debris masks start at 0. The blocks below run after this loop
    // and set them to 1 on the landslide or debris layer, so this order matters.
    l.LSMASK1.fill(0);
    l.LSMASK2.fill(0);
    l.LSA.fill(z0);
    l.LSB.fill(z0);
    l.DSMASK1.fill(0);
    l.DSMASK2.fill(0);
    l.DSA.fill(z0);
    l.DSB.fill(z0);
  }

  if (RUN_PARAMS.LS_ON == 1 && RUN_PARAMS.LS_LAYER >= 1 && RUN_PARAMS.LS_LAYER <= NLAYER) {
    LAYER& l = LAYERS(RUN_PARAMS.LS_LAYER);
    l.MLS.fill(z0);
    l.NLS.fill(z0);
    // The direction grids start at 1.0, not at zero.
    l.DIRX_LS.fill(1.0f);
    l.DIRY_LS.fill(1.0f);
    l.LSC.fill(z0);
    l.LSD.fill(z0);
    l.LSMASK3.fill(0);
    l.LSMASK4.fill(0);
    l.LSMASK1.fill(1);
    l.LSMASK2.fill(1);
    // The material grids start uniform from the RUN_PARAMS landslide values, with the same value
    // in x and y.
    l.RHO_X.fill(RUN_PARAMS.LS_DENS);
    l.RHO_Y.fill(RUN_PARAMS.LS_DENS);
    l.K1_X.fill(RUN_PARAMS.LS_K[0]);
    l.K1_Y.fill(RUN_PARAMS.LS_K[0]);
    l.K2_X.fill(RUN_PARAMS.LS_K[1]);
    l.K2_Y.fill(RUN_PARAMS.LS_K[1]);
    l.K3_X.fill(RUN_PARAMS.LS_K[2]);
    l.K3_Y.fill(RUN_PARAMS.LS_K[2]);
    l.PHI_IN_X.fill(RUN_PARAMS.LS_PHI_IN);
    l.PHI_IN_Y.fill(RUN_PARAMS.LS_PHI_IN);
    l.TANPP_X.fill(RUN_PARAMS.LS_PHI_PEAK);
    l.TANPP_Y.fill(RUN_PARAMS.LS_PHI_PEAK);
    l.TANPM_X.fill(RUN_PARAMS.LS_PHI_MOV);
    l.TANPM_Y.fill(RUN_PARAMS.LS_PHI_MOV);
    l.CP_X.fill(RUN_PARAMS.LS_COH);
    l.CP_Y.fill(RUN_PARAMS.LS_COH);
    l.BSS_X.fill(RUN_PARAMS.LS_BSS);
    l.BSS_Y.fill(RUN_PARAMS.LS_BSS);
    l.RHOR_X.fill(RUN_PARAMS.LS_RELDENS);
    l.RHOR_Y.fill(RUN_PARAMS.LS_RELDENS);
  }

  if (RUN_PARAMS.DS_ON == 1 && RUN_PARAMS.DS_LAYER >= 1 && RUN_PARAMS.DS_LAYER <= NLAYER) {
    LAYER& l = LAYERS(RUN_PARAMS.DS_LAYER);
    l.MDS.fill(z0);
    l.NDS.fill(z0);
    l.ZDS.fill(z0);
    l.DSMASK1.fill(1);
    l.DSMASK2.fill(1);
  }
}

}  // namespace tidemill
