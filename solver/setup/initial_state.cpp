/*
 * Sets up the initial wet state and writes the initial-state files. OUTPUT_INIT first marks dry
 * cells of layer 1 in TPROPA using MASK_SEA as it came in. It then recomputes the total depth D
 * and MASK_SEA for every layer. Last, it writes each layer's level grid and deformation grid into
 * the layer's output folder, with the extension from ResultExtension.
 */
#include "solver/setup/initial_state.h"

#include "solver/fio/fio.h"
#include "solver/output/result_grids.h"
#include "solver/state/run_params.h"

namespace tidemill {

std::string LayerDigits(int L) { return std::to_string(L); }

std::string ResultExtension() {
  return std::string(fio::TrimRight(fio::TrimLeft(RUN_PARAMS.OUT_EXT)));
}

void OUTPUT_INIT(LayerArray& LAYERS, int NLAYER) {
  const float eps = RUN_PARAMS.EPS;
  // Only layer 1 has its arrival grid marked, and this happens before the loop below rewrites
  // MASK_SEA.
  if (NLAYER >= 1 && LAYERS(1).TPROPA.allocated()) {
    LAYER& top = LAYERS(1);
    for (int j = 1; j <= top.JMAX; ++j)
      for (int i = 1; i <= top.IMAX; ++i)
        if (top.MASK_SEA(i, j) == 0) top.TPROPA(i, j) = -9;
  }

  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    for (int i = 1; i <= l.IMAX; ++i) {
      for (int j = 1; j <= l.JMAX; ++j) {
        // A level below -990 is treated as no data and set to the ground. For example, with H = 5
        // a level of -999 becomes -5, giving t = 0, so the cell is dry.
        if (l.Z(i, j) < -990.0f) l.Z(i, j) = -l.H(i, j);
        float t = l.Z(i, j) + l.H(i, j);
        // A dry cell lies at the ground; a wet one keeps its level as it
        // is (t - H would round it to the precision of the total depth).
        if (t < eps) {
          t = 0.0f;
          l.Z(i, j) = t - l.H(i, j);
        }
        l.D(i, j, 1) = t;
        l.D(i, j, 2) = t;
        // A zero MASK_MASS makes a cell dry whatever its depth, and dry cells also get zero in
        // both D levels.
        if (static_cast<float>(l.MASK_MASS(i, j)) * t >= eps) {
          l.MASK_SEA(i, j) = 1;
          l.ZMAX(i, j) = l.Z(i, j);
        } else {
          l.D(i, j, 1) = 0.0f;
          l.D(i, j, 2) = 0.0f;
          l.MASK_SEA(i, j) = 0;
        }
      }
    }
  }

  const std::string ext = ResultExtension();
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    WRITE_GRID(l.IMAX, l.JMAX, l.Z, l.MASK_SEA, l.OUT_FOLDER, "Z" + LayerDigits(L) + "000000." + ext,
               RUN_PARAMS.INPUT_FOLDER, l.BATHY_FILE, true);
    FArray2<float> deform;
    // The grid is filled only from DEFZ plane 0, and only when DEFZ exists.
    deform.allocate(1, l.IMAX, 1, l.JMAX);
    if (l.DEFZ.allocated()) {
      for (int j = 1; j <= l.JMAX; ++j)
        for (int i = 1; i <= l.IMAX; ++i) deform(i, j) = l.DEFZ(i, j, 0);
    }
    WRITE_GRID(l.IMAX, l.JMAX, deform, l.MASK_SEA, l.OUT_FOLDER, "DEFORM" + LayerDigits(L) + "." + ext,
               RUN_PARAMS.INPUT_FOLDER, l.BATHY_FILE, false);
  }
}

}  // namespace tidemill
