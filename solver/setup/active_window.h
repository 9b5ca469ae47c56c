// Active window and depth masks of the layers, and the initial window of
// layer 1 around the initial disturbance.
#pragma once

#include <cstdint>

#include "solver/state/layer.h"

namespace tidemill {

// Fills `mask` (1..IMAX x 1..JMAX of layer L) with -99, then, over
// I1..I2 x J1..J2, with 1 where limit <= depth (or the depth is not a
// number) and 0 elsewhere.
void SEA_MASK(LayerArray& LAYERS, int L, const FArray2<float>& depth, int I1, int J1, int I2,
              int J2, FArray2<std::int8_t>& mask, float limit);

// Sets the full interior window and builds the depth masks of every layer;
// shrinks the window of layer 1 to the initial disturbance when the run
// starts from one (INIT_INDEX and RUN_PARAMS.NFAULT) and clears the level
// outside it; writes the layer-1 window to the console.
void LOOP_RANGES(LayerArray& LAYERS, int NLAYER, int INIT_INDEX);

// The window of layer L around the cells of plane 0 of DEFZ whose
// magnitude exceeds the threshold (EPS_FAULT with faults, else EPS): the
// bounding box of all of them widened by three cells, clipped to the
// interior; the full interior when no cell is disturbed.
void INIT_WINDOW(LayerArray& LAYERS, int L, int NFAULT);

}  // namespace tidemill
