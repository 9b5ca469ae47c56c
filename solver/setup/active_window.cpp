/*
 * Builds the depth masks and the active loop window IS..IE x JS..JE of each layer. For a run that
 * starts from an initial disturbance, it also shrinks the window of layer 1 to the disturbed
 * cells. LOOP_RANGES resets every layer to the full interior and fills its masks through SEA_MASK.
 * When the run conditions allow, it then calls INIT_WINDOW on layer 1, zeroes Z outside the
 * resulting window and prints the window.
 */
#include "solver/setup/active_window.h"

#include <algorithm>
#include <cmath>

#include "solver/fio/fio.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

void SEA_MASK(LayerArray& LAYERS, int L, const FArray2<float>& depth, int I1, int J1, int I2,
              int J2, FArray2<std::int8_t>& mask, float limit) {
  const LAYER& l = LAYERS(L);
  const int imax = l.IMAX;
  const int jmax = l.JMAX;
  // The whole layer is reset first, so cells outside the I1..I2 x J1..J2 box read -99, which
  // differs from both 0 and 1.
  for (int j = 1; j <= jmax; ++j) {
    for (int i = 1; i <= imax; ++i) mask(i, j) = -99;
  }
  for (int j = J1; j <= J2; ++j) {
    // A NaN depth fails the comparison and gets 1, as does a depth equal to limit.
    for (int i = I1; i <= I2; ++i) mask(i, j) = (depth(i, j) < limit) ? 0 : 1;
  }
}

void INIT_WINDOW(LayerArray& LAYERS, int L, int NFAULT) {
  LAYER& l = LAYERS(L);
  const float threshold = NFAULT >= 1 ? RUN_PARAMS.EPS_FAULT : RUN_PARAMS.EPS;

  // Bounding box of every disturbed cell, so that separate sources all keep
  // their initial wave.
  // Without a fault source there is no deformation plane: nothing is
  // disturbed.
  int imin = l.IMAX + 1, imax = 0, jmin = l.JMAX + 1, jmax = 0;
  // When DEFZ is unallocated the bound is 0, so the body never runs and imax stays 0.
  for (int i = 1; i <= (l.DEFZ.allocated() ? l.IMAX : 0); ++i) {
    for (int j = 1; j <= l.JMAX; ++j) {
      const float s = std::fabs(l.DEFZ(i, j, 0));
      if (!(s <= threshold)) {  // greater, or not a number
        imin = std::min(imin, i);
        imax = std::max(imax, i);
        jmin = std::min(jmin, j);
        jmax = std::max(jmax, j);
      }
    }
  }
  if (imax == 0) {
    l.IS = 2;
    l.JS = 2;
    l.IE = l.IMAX - 1;
    l.JE = l.JMAX - 1;
    return;
  }
  // The first undisturbed row or column on each side plus two more cells;
  // a disturbance reaching an edge stops the window at 2 or at MAX - 2.
  const int ilow = imin > 1 ? imin - 3 : 2;
  const int ihigh = imax < l.IMAX ? imax + 3 : l.IMAX - 2;
  const int jlow = jmin > 1 ? jmin - 3 : 2;
  const int jhigh = jmax < l.JMAX ? jmax + 3 : l.JMAX - 2;
  // The clamps cover disturbances one or two cells from an edge; for example, imin 2 gives ilow
  // -1, which is raised to 2.
  l.IS = std::max(ilow, 2);
  l.JS = std::max(jlow, 2);
  l.IE = std::min(ihigh, l.IMAX - 1);
  l.JE = std::min(jhigh, l.JMAX - 1);
}

void LOOP_RANGES(LayerArray& LAYERS, int NLAYER, int INIT_INDEX) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    l.IS = 2;
    l.JS = 2;
    l.IE = l.IMAX - 1;
    l.JE = l.JMAX - 1;
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_MASS, RUN_PARAMS.INUND_LIMIT);
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_SEA, RUN_PARAMS.EPS);
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_SEA2, RUN_PARAMS.EPS);
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_LIN, RUN_PARAMS.EPS);
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP, RUN_PARAMS.GX2);
    if (l.DISPERSIVE > 0) {
      SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_DISP2, RUN_PARAMS.GX2);
    }
  }

  // The search needs LS_ON and DS_ON both off and NFAULT + INIT_INDEX above 1. A restarted run
  // keeps the full interior and only prints a blank line.
  if (RUN_PARAMS.LS_ON != 1 && RUN_PARAMS.DS_ON != 1 && RUN_PARAMS.NFAULT + INIT_INDEX > 1) {
    if (RUN_PARAMS.RESTARTED == 1) {
      ConsoleLine();
    } else {
      INIT_WINDOW(LAYERS, 1, RUN_PARAMS.NFAULT);
      LAYER& l = LAYERS(1);
      for (int j = 1; j <= l.JMAX; ++j) {
        for (int i = 1; i <= l.IMAX; ++i) {
          // Only cells beyond the window widened by one cell are zeroed, so the margin keeps its
          // level. With the full interior window nothing is cleared.
          if (i < l.IS - 1 || j < l.JS - 1 || i > l.IE + 1 || j > l.JE + 1) {
            l.Z(i, j) = RUN_PARAMS.ZERO;
          }
        }
      }
      ConsoleLine();
    }
  }

  const LAYER& l = LAYERS(1);
  ConsoleLine(" 3. Initial calculation area in Layer-1");
  const fio::Format window("(A7,I4,A5,I4)");
  ConsoleLine(fio::WriteWhole(window, {"is=", l.IS, "ie=", l.IE}));
  ConsoleLine(fio::WriteWhole(window, {"js=", l.JS, "je=", l.JE}));
}

}  // namespace tidemill
