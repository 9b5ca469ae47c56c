// Ground changes during the run: the per-cell rule that moves the water
// surface and the depths with the ground, the mask rebuild and the crest
// shift of the seawalls that follow it, and GROUND_READ, which feeds the
// series of ground-change grids listed in the initial-condition file into
// the running layers.
#pragma once

#include "solver/state/farray.h"
#include "solver/state/layer.h"

namespace tidemill {

// Where the layer's "Ground change by fault deformation" lets the ground
// move at cell (i, j): 1 sea cells only (MASK_LIN), 2 land cells only, any
// other value everywhere.
float GroundFactor(const LAYER& l, int i, int j);

// Moves the ground of layer L by G over columns i1..i2 and rows j1..j2:
// the level rises with it, the still-water depth falls, the still-water
// depth of the dispersive terms is re-based and the landslide and debris
// grids follow. The still-water depth of a dispersive layer without a
// restart file becomes a copy of H on the whole grid.
void ApplyGroundChange(LayerArray& LAYERS, int L, const FArray2<float>& G, int i1, int i2, int j1,
                       int j2);

// Rebuilds the water masks after a ground change: a nonlinear layer from H
// over the whole grid (and its dispersion mask from the still-water depth
// of the dispersive terms); a linear layer only switches cells off and
// raises shallow wet cells to GX1, over columns i1..i2 and rows j1..j2.
void RebuildWaterMasks(LayerArray& LAYERS, int L, int i1, int i2, int j1, int j2);

// Raises the seawall crests of layer L by the mean ground change G of the
// two cells of each wall's face. Walls whose face lies outside the grid are
// left alone.
void RaiseSeawalls(LAYER& l, const FArray2<float>& G);

// Applies entry n of every running layer's ground-change list at the start
// of step n (n <= 10000).
void GROUND_READ(LayerArray& LAYERS, int NACTIVE, int n);

}  // namespace tidemill
