// Still-water depth of every layer and the CFL check of the time steps.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Reads the bathymetry of every layer into H (or the constant depth of a
// benchmark), adds the tide level, copies H into HDISP on dispersive
// layers, builds MASK_LIN, reports the sizes and runs CHECK_CFL.
void READ_BATHY(LayerArray& LAYERS, int NLAYER);

// Ends the run ("CFL error in Region") when a layer's time step is too long
// for its deepest water: sqrt(2 g H) >= DX / DT.
void CHECK_CFL(LayerArray& LAYERS, int NLAYER);

// DX / DT of a layer as the CFL check takes it (DX at the latitude of the
// lower-left corner on a longitude-latitude layer): waves must travel
// slower than this, sqrt(2 g D) < CflSpeed for a water column of depth D.
float CflSpeed(const LAYER& layer);

}  // namespace tidemill
