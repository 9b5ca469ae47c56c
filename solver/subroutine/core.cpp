// The numerical core behind the step drivers.
#include "solver/subroutine/core.h"

#include "solver/run_params.h"
#include "solver/subroutine/core_util.h"

namespace tidemill {

NumericalCore::NumericalCore() = default;
NumericalCore::~NumericalCore() = default;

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
LayerWork& NumericalCore::Work(int L) {
  auto& w = m_work[static_cast<std::size_t>(L)];
  if (!w) w = std::make_unique<LayerWork>();
  return *w;
}

// A linear layer 1 without dispersion, landslide or debris, whose window
// covers the grid, forms the maxima of its level and its velocities in the
// pass of its momentum step (MOMENT_VELOCITY): between DZMAX and VELOCITY
// of such a layer only the momentum step and the side boundaries run, and
// these change neither the level nor the fluxes and depths that VELOCITY
// reads (the boundaries write the outer faces only). The maxima of nested
// layers and of the other steps keep their own passes.
bool NumericalCore::OnePassLinear(LayerArray& LAYERS, int L, const Grid& ZMAX, const Grid& Z,
                                  const Mask& MASK_SEA, const Mask& MASK_SEA2) const {
  const LAYER& l = LAYERS(L);
  return core_detail::FewerPasses() && L == 1 && l.NONLINEAR == 0 && l.DISPERSIVE <= 0 &&
         !core_detail::IsLandslide(L) && !core_detail::IsDebris(L) && &ZMAX == &l.ZMAX &&
         &Z == &l.Z && &MASK_SEA == &l.MASK_SEA && &MASK_SEA2 == &l.MASK_SEA2 && l.IMAX >= 3 &&
         l.JMAX >= 3 && l.IS == 2 && l.JS == 2 && l.IE == l.IMAX - 1 && l.JE == l.JMAX - 1;
}

void NumericalCore::DZMAX(LayerArray& LAYERS, int L, Grid& ZMAX, Grid& TZMAX, Grid& Z,
                          Mask& MASK_SEA, Mask& MASK_SEA2) {
  const std::size_t k = static_cast<std::size_t>(L);
  m_velocityDone[k] = false;
  m_maximaPending[k] = OnePassLinear(LAYERS, L, ZMAX, Z, MASK_SEA, MASK_SEA2);
  if (!m_maximaPending[k]) tidemill::DZMAX(LAYERS, L, ZMAX, TZMAX, Z, MASK_SEA, MASK_SEA2);
}
void NumericalCore::PROPA(LayerArray& LAYERS, int L) { tidemill::PROPA(LAYERS, L); }
void NumericalCore::MOMENT(LayerArray& LAYERS, int L, Mask& MASK_LIN) {
  const std::size_t k = static_cast<std::size_t>(L);
  if (m_maximaPending[k]) {
    LAYER& l = LAYERS(L);
    tidemill::MOMENT_VELOCITY(LAYERS, L, MASK_LIN, l.MASK_SEA, m_velocityGrids[k],
                              &Work(L).velocityRows);
    m_maximaPending[k] = false;
    m_velocityDone[k] = true;
    return;
  }
  tidemill::MOMENT(LAYERS, L, MASK_LIN);
}
void NumericalCore::NLMOMENT(LayerArray& LAYERS, int L, Mask& MASK_MASS, Mask& MASK_SEA,
                             Mask& MASK_DISP2) {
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
  auto& w = m_work[static_cast<std::size_t>(L)];
  if (!w) w = std::make_unique<LayerWork>();
  tidemill::DISPER(LAYERS, L, w.get());
}
const BcgWork* NumericalCore::DispersiveWork(int L) const {
  const auto& w = m_work[static_cast<std::size_t>(L)];
  return w ? &w->bcg : nullptr;
}
void NumericalCore::VELOCITY(LayerArray& LAYERS, int L, Mask& MASK_SEA) {
  const std::size_t k = static_cast<std::size_t>(L);
  LAYER& l = LAYERS(L);
  if (m_velocityDone[k] && &MASK_SEA == &l.MASK_SEA) {
    m_velocityDone[k] = false;
    return;
  }
  // Maxima that DZMAX left to a momentum step that did not come.
  if (m_maximaPending[k]) {
    tidemill::DZMAX(LAYERS, L, l.ZMAX, l.TZMAX, l.Z, l.MASK_SEA, l.MASK_SEA2);
    m_maximaPending[k] = false;
  }
  tidemill::VELOCITY(LAYERS, L, MASK_SEA, m_velocityGrids[k], &Work(L).velocityRows);
}
void NumericalCore::KeepVelocityGrids(int L, bool keep) {
  m_velocityGrids[static_cast<std::size_t>(L)] = keep;
}
void NumericalCore::LS_FORCING(LayerArray& LAYERS, int /*NACTIVE*/, int n) {
  tidemill::LS_FORCING(LAYERS, n);
}

}  // namespace tidemill
