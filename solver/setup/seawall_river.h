// Seawall and river tables in the layer's own cell numbering.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Shifts every seawall entry by the layer's start column and row, drops the
// entries outside the layer or inconsistent with their direction (X, Y,
// DIR 0 and HEIGHT -999.0), and, in a run whose ground moves at the start
// (RUN_PARAMS.NFAULT > 0 or INIT_INDEX 2), raises each crest by the mean
// initial level of the two cells beside the wall where the deformation
// applies.
void SEAWALL_SETUP(LayerArray& LAYERS, int NLAYER, int INIT_INDEX);

// Shifts every river entry by the layer's start column and row and drops
// (X = Y = -99) the entries that the inflow cannot impose: those outside
// 1..IMAX x 1..JMAX.
void RIVER_SETUP(LayerArray& LAYERS, int NLAYER);

}  // namespace tidemill
