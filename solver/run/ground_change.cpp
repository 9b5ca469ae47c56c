/*
 * Moves the ground of running layers during the run and keeps the dependent grids consistent. For
 * each layer with a non-blank entry n in its list, GROUND_READ reads that grid. It then calls
 * ApplyGroundChange on the interior, RebuildWaterMasks on the whole grid and RaiseSeawalls, in
 * that order, because the masks are derived from the depths just changed. MaskFactor scales each
 * cell's change by the layer's GROUND_CHANGE mode. The three steps are exported so other drivers
 * can apply deformation the same way.
 */
#include "solver/run/ground_change.h"

#include <algorithm>

#include "solver/fio/fio.h"
#include "solver/input/grid_reader.h"
#include "solver/input/initial_file.h"
#include "solver/setup/active_window.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

bool IsLandslideLayerOf(int L) { return RUN_PARAMS.LS_ON == 1 && L == RUN_PARAMS.LS_LAYER; }
bool IsDebrisLayerOf(int L) { return RUN_PARAMS.DS_ON == 1 && L == RUN_PARAMS.DS_LAYER; }

// With MASK_LIN 1, mode 1 gives 1 and mode 2 gives 0; with MASK_LIN 0 the reverse. Other modes
// give 1.
float MaskFactor(const LAYER& l, int i, int j) {
  const float w = static_cast<float>(l.MASK_LIN(i, j));
  switch (l.GROUND_CHANGE) {
    case 1:
      return w;
    case 2:
      return 1.0f - w;
    default:
      return 1.0f;
  }
}

}  // namespace

float GroundFactor(const LAYER& l, int i, int j) { return MaskFactor(l, i, j); }

void ApplyGroundChange(LayerArray& LAYERS, int L, const FArray2<float>& G, int i1, int i2, int j1,
                       int j2) {
  LAYER& l = LAYERS(L);
  // A dispersive layer without an allocated HDISP is treated as non-dispersive here.
  const bool dispersive = l.DISPERSIVE >= 1 && l.HDISP.allocated();
  const bool restart = IsFileGiven(l.RST_H_FILE);
  const bool slide = IsLandslideLayerOf(L) && l.HBS.allocated();
  const bool debris = IsDebrisLayerOf(L) && l.ZDS.allocated();
  const float eps = RUN_PARAMS.EPS;
  // The window is clipped to the grid, so callers may pass ranges past the edges.
  i1 = std::max(i1, 1);
  j1 = std::max(j1, 1);
  i2 = std::min(i2, l.IMAX);
  j2 = std::min(j2, l.JMAX);
  for (int j = j1; j <= j2; ++j) {
    for (int i = i1; i <= i2; ++i) {
      const float dg = MaskFactor(l, i, j) * G(i, j);
      l.Z(i, j) = l.Z(i, j) + dg;
      float d = 0.0f;
      if (dispersive) {
        // d keeps the offset HDISP - H of a wet cell, with offsets below EPS counted as 0; dry
        // cells get the marker -9999, so their HDISP is left alone. For example, HDISP 12, H 9 and
        // dg 1 give d 3, H 8 and HDISP 11.
        if (l.H(i, j) > 0.0f) {
          d = l.HDISP(i, j) - l.H(i, j);
          if (d < eps) d = 0.0f;
        } else {
          d = -9999.0f;
        }
      }
      l.H(i, j) = l.H(i, j) - dg;
      if (dispersive && restart && d > -9990.0f) l.HDISP(i, j) = l.H(i, j) + d;
      if (slide) {
        // The sliding surface (its depth HBS) moves with the ground, so the
        // slide mass between it and H keeps its thickness.
        l.HBS(i, j) = l.HBS(i, j) - dg;
      }
      // ZDS changes with the sign of Z, whereas HBS changes with that of H.
      if (debris) l.ZDS(i, j) = l.ZDS(i, j) + dg;
    }
  }
  // Without a restart file the offsets are dropped, and HDISP becomes H on the whole grid, cells
  // outside the window included.
  if (dispersive && !restart) l.HDISP = l.H;
}

void RebuildWaterMasks(LayerArray& LAYERS, int L, int i1, int i2, int j1, int j2) {
  LAYER& l = LAYERS(L);
  const float eps = RUN_PARAMS.EPS;
  // A nonlinear layer ignores i1..j2 and rebuilds both masks over the whole grid.
  if (l.NONLINEAR != 0) {
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_LIN, eps);
    if (l.DISPERSIVE >= 1 && l.HDISP.allocated())
      SEA_MASK(LAYERS, L, l.HDISP, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP2, RUN_PARAMS.GX2);
    return;
  }
  i1 = std::max(i1, 1);
  j1 = std::max(j1, 1);
  i2 = std::min(i2, l.IMAX);
  j2 = std::min(j2, l.JMAX);
  for (int j = j1; j <= j2; ++j) {
    for (int i = i1; i <= i2; ++i) {
      if (l.H(i, j) < eps) {
        l.MASK_LIN(i, j) = 0;
        l.MASK_SEA(i, j) = 0;
      } else if (l.MASK_LIN(i, j) == 1 && l.H(i, j) < RUN_PARAMS.GX1) {
        l.H(i, j) = RUN_PARAMS.GX1;
      }
    }
  }
}

void RaiseSeawalls(LAYER& l, const FArray2<float>& G) {
  // At most kMaxSeawalls entries are read, even if NSEAWALL is larger.
  const int count = std::min(l.NSEAWALL, kMaxSeawalls);
  for (int k = 1; k <= count; ++k) {
    const int x = l.SEAWALL.X(k);
    const int y = l.SEAWALL.Y(k);
    if (x == 0 || y == 0) continue;
    const int dir = l.SEAWALL.DIR(k);
    // The two cells of the wall's face must both lie in the grid.
    int x2 = x, y2 = y;
    if (dir == 1) {
      x2 = x + 1;
    } else if (dir == 2) {
      y2 = y + 1;
    } else {
      continue;
    }
    if (x < 1 || y < 1 || x2 > l.IMAX || y2 > l.JMAX) continue;
    float f = 1.0f;
    // In mode 1 a wall moves fully if either cell is wet, in mode 2 if either is dry. For example,
    // G 32 and 33 with factor 1 raise the crest by 32.5.
    if (l.GROUND_CHANGE == 1 || l.GROUND_CHANGE == 2) {
      const float a = static_cast<float>(l.MASK_LIN(x, y));
      const float b = static_cast<float>(l.MASK_LIN(x2, y2));
      f = l.GROUND_CHANGE == 1 ? std::max(a, b) : std::max(1.0f - a, 1.0f - b);
    }
    l.SEAWALL.HEIGHT(k) = l.SEAWALL.HEIGHT(k) + f * 0.5f * (G(x, y) + G(x2, y2));
  }
}

void GROUND_READ(LayerArray& LAYERS, int NACTIVE, int n) {
  // Steps outside 1..kMaxReadFiles do nothing.
  if (n > kMaxReadFiles || n < 1) return;
  for (int L = 1; L <= NACTIVE; ++L) {
    LAYER& l = LAYERS(L);
    if (!l.READ_FILES.allocated() || !l.READ_FILES.in_bounds(1, n)) continue;
    const std::string& name = l.READ_FILES(n);
    if (fio::TrimRight(name).empty()) continue;
    FArray2<float> G;
    G.allocate(1, l.IMAX, 1, l.JMAX);
    READ_GRID(l.IMAX, l.JMAX, l.IMS, l.JMS, l.NXTOTAL, l.NYTOTAL, 0.0f, 0, G, name,
              GroundChangeFormat());
    // The border rows and columns are boundary cells: they keep their
    // values.
    ApplyGroundChange(LAYERS, L, G, 2, l.IMAX - 1, 2, l.JMAX - 1);
    RebuildWaterMasks(LAYERS, L, 1, l.IMAX, 1, l.JMAX);
    // Crests take their change straight from G, so walls on border cells also move.
    RaiseSeawalls(l, G);
  }
}

}  // namespace tidemill
