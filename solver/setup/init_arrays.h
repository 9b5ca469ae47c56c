// Creation and start values of the layer arrays.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Creates every array of layers 1..NLAYER with the bounds of its layer
// (IMAX, JMAX known): the arrays of every layer, the edge arrays of a metre
// layer in a longitude-latitude parent, NEST_WORK of its parent, and the
// landslide and debris arrays of their layers. std::bad_alloc when memory
// runs out or a size overflows.
void ALLOC_LAYERS(LayerArray& LAYERS, int NLAYER);

// Creates the fault deformation planes DEFZ (1:IMAX x 1:JMAX x -2:41,
// zero) of layers 1..NLAYER that do not have them yet. A run without a
// fault source never creates them: an absent DEFZ is no deformation.
void ALLOC_DEFORMATION(LayerArray& LAYERS, int NLAYER);

// True when layer l keeps eddy-viscosity grids (VISC_X, VISC_Y, MASK_VIS1,
// MASK_VIS2): a dispersive layer or a non-zero coefficient. Without them
// the viscosity is zero everywhere.
bool HasEddyViscosity(const LAYER& l);

// Gives every array created by ALLOC_LAYERS its start value before any
// input grid is read, and clears RUN_PARAMS.WINDOW_FULL.
void INIT_VALUES(LayerArray& LAYERS, int NLAYER);

// True when the landslide (debris) model runs on layer L of NLAYER layers.
bool IsLandslideLayer(int L, int NLAYER);
bool IsDebrisLayer(int L, int NLAYER);

}  // namespace tidemill
