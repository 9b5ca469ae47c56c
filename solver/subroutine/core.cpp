// The numerical core behind the step drivers.
#include "solver/subroutine/core.h"

#include "solver/state/run_params.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

NumericalCore::NumericalCore() = default;
NumericalCore::~NumericalCore() = default;

// Exchanges the levels only when M and N are the layer's own water fluxes, checked by address.
// Landslide or debris levels, and layer 1 while its window is still partial, are copied level by
// level through the free CHANGE instead.
void NumericalCore::CHANGE(LayerArray& LAYERS, int L, Levels& M, Levels& N) {
  LAYER& l = LAYERS(L);
  // The water fluxes exchange their levels instead of copying them where
  // nothing reads level 2 before the momentum step writes it: everywhere
  // but in the window search of layer 1 (a window that is not yet the whole
  // grid reads the fluxes of level 2 at its sides).
  if (&M == &l.M && &N == &l.N && (L != 1 || RUN_PARAMS.WINDOW_FULL == 1)) {
    tidemill::EXCHANGE_LEVELS(LAYERS, L);
  } else {
    tidemill::CHANGE(LAYERS, L, M, N);
  }
}
void NumericalCore::RIVER_FLUX(LayerArray& LAYERS, int L) { tidemill::RIVER_FLUX(LAYERS, L); }
void NumericalCore::MASS(LayerArray& LAYERS, int L, Grid& Z, Grid& H, Mask& MASK, int level) {
  tidemill::MASS(LAYERS, L, Z, H, MASK, level);
}
void NumericalCore::MASS_LS(LayerArray& LAYERS, int L, Grid& H, Grid& HBS, Mask& LSMASK,
                            int level) {
  tidemill::MASS_LS(LAYERS, L, H, HBS, LSMASK, level);
}
void NumericalCore::MASS_DS(LayerArray& LAYERS, int L, Grid& ZDS, Grid& Z, Mask& DSMASK,
                            int level) {
  tidemill::MASS_DS(LAYERS, L, ZDS, Z, DSMASK, level);
}
// NACTIVE is not passed on; the free NEST_FEEDBACK works from the layer number and the grids and
// masks alone.
void NumericalCore::NEST_FEEDBACK(LayerArray& LAYERS, int L, int /*NACTIVE*/, Grid& Zparent,
                                  Grid& Zchild, Mask& MASKparent, Mask& MASKchild) {
  tidemill::NEST_FEEDBACK(LAYERS, L, Zparent, Zchild, MASKparent, MASKchild);
}
void NumericalCore::NEST_EDGE(LayerArray& LAYERS, int L, Grid& parentWork, Grid& Z, int k,
                              int flag) {
  tidemill::NEST_EDGE(LAYERS, L, parentWork, Z, k, flag);
}
void NumericalCore::NEST_BOUNDARY(LayerArray& LAYERS, int L, Mask& MASK, int offset, int sides) {
  tidemill::NEST_BOUNDARY(LAYERS, L, MASK, offset, sides);
}
void NumericalCore::BOUNDARY_FILE(LayerArray& LAYERS, int L, Mask& MASK_LIN, int code, int open) {
  tidemill::BOUNDARY_FILE(LAYERS, L, MASK_LIN, code, open);
}
void NumericalCore::ACTIVE_WINDOW(LayerArray& LAYERS, int L, Mask& MASK_SEA) {
  tidemill::ACTIVE_WINDOW(LAYERS, L, MASK_SEA);
}
// Creates the layer's work record on first use and keeps it for the life of the core, so later
// steps reuse its face lists, row caches and solver grids instead of allocating them. L indexes
// the array directly, so it must lie in 0..kLayerRecords.
LayerWork& NumericalCore::Work(int L) {
  auto& w = m_work[static_cast<std::size_t>(L)];
  if (!w) w = std::make_unique<LayerWork>();
  return *w;
}

void NumericalCore::DZMAX(LayerArray& LAYERS, int L, Grid& ZMAX, Grid& TZMAX, Grid& Z,
                          Mask& MASK_SEA, Mask& MASK_SEA2) {
  tidemill::DZMAX(LAYERS, L, ZMAX, TZMAX, Z, MASK_SEA, MASK_SEA2);
}
void NumericalCore::PROPA(LayerArray& LAYERS, int L) { tidemill::PROPA(LAYERS, L); }
void NumericalCore::MOMENT(LayerArray& LAYERS, int L, Mask& MASK_LIN) {
  tidemill::MOMENT(LAYERS, L, MASK_LIN);
}
void NumericalCore::MOMENT_VELOCITY(LayerArray& LAYERS, int L, Mask& MASK_LIN, Mask& MASK_SEA) {
  // Passes the layer's keep-grids flag, which is true until KeepVelocityGrids clears it. It also
  // passes the layer's velocityRows vector, so the per-thread rows of each call reuse one buffer.
  tidemill::MOMENT_VELOCITY(LAYERS, L, MASK_LIN, MASK_SEA,
                            m_velocityGrids[static_cast<std::size_t>(L)], &Work(L).velocityRows);
}
void NumericalCore::NLMOMENT(LayerArray& LAYERS, int L, Mask& MASK_MASS, Mask& MASK_SEA,
                             Mask& MASK_DISP2) {
  // Creates the record the same way as Work does, then hands over a raw pointer; the free NLMOMENT
  // reuses the water, landslide and debris face lists kept in it.
  auto& w = m_work[static_cast<std::size_t>(L)];
  if (!w) w = std::make_unique<LayerWork>();
  tidemill::NLMOMENT(LAYERS, L, MASK_MASS, MASK_SEA, MASK_DISP2, w.get());
}
void NumericalCore::BOUNDARY(LayerArray& LAYERS, int L, int step, int code, int open) {
  tidemill::BOUNDARY(LAYERS, L, step, code, open);
}
void NumericalCore::BOUNDARY_LS(LayerArray& LAYERS, int L, int code) {
  tidemill::BOUNDARY_LS(LAYERS, L, code);
}
void NumericalCore::BOUNDARY_DS(LayerArray& LAYERS, int L, int code) {
  tidemill::BOUNDARY_DS(LAYERS, L, code);
}
void NumericalCore::DISPER(LayerArray& LAYERS, int L, int /*n*/) {
  // The kept work lets a later call reuse the factorisation in bcg when keepFactor is set. The
  // step number n is not used.
  auto& w = m_work[static_cast<std::size_t>(L)];
  if (!w) w = std::make_unique<LayerWork>();
  tidemill::DISPER(LAYERS, L, w.get());
}
// Never creates the record, so this returns null until Work, NLMOMENT, DISPER, VELOCITY or
// MOMENT_VELOCITY has run for layer L.
const BcgWork* NumericalCore::DispersiveWork(int L) const {
  const auto& w = m_work[static_cast<std::size_t>(L)];
  return w ? &w->bcg : nullptr;
}
void NumericalCore::VELOCITY(LayerArray& LAYERS, int L, Mask& MASK_SEA) {
  tidemill::VELOCITY(LAYERS, L, MASK_SEA, m_velocityGrids[static_cast<std::size_t>(L)],
                     &Work(L).velocityRows);
}
// With keep false, VELOCITY and MOMENT_VELOCITY update only the running maxima; V, VX, VY and HPR
// keep their earlier values.
void NumericalCore::KeepVelocityGrids(int L, bool keep) {
  m_velocityGrids[static_cast<std::size_t>(L)] = keep;
}
// NACTIVE is not used; the forcing depends on the step n alone.
void NumericalCore::LS_FORCING(LayerArray& LAYERS, int /*NACTIVE*/, int n) {
  tidemill::LS_FORCING(LAYERS, n);
}

}  // namespace tidemill
