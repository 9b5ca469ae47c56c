// Parent cells and interpolation weights of the edge cells of a metre layer
// nested in a longitude-latitude parent.
#pragma once

#include <cstdint>

#include "solver/state/layer.h"

namespace tidemill {

// Fills the NSW_* arrays of child layer C (CART_IN_SPH = 1) from the plane
// extents of the child and the grid of its parent C - 1.
void NEST_SPH_WEIGHTS(LayerArray& LAYERS, int C);

// Weights (row k of W, columns 1..4) and quadrant code (Q(k)) of the point
// (x, y) in degrees relative to the parent cell centre (cx, cy), with the
// parent cell size in minutes. Ends the run (StopRun) when a coordinate is
// not a number.
void CELL_WEIGHTS(int n, float x, float y, float cellMinutes, float cx, float cy,
                  FArray2<float>& W, FArray1<std::int32_t>& Q, int k);

}  // namespace tidemill
