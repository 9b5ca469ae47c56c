// Manning maps and the restart state of the layers.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Replaces MANNING of every layer that names a Manning map by the map.
void READ_MANNING(LayerArray& LAYERS, int NLAYER);

// Reads the restart grids named in each layer block: water level into Z,
// ground change subtracted from H, x and y fluxes into level 2 of M and N
// (one column or row more than the window), and on dispersive layers the
// still-water depth into HDISP. Sets RUN_PARAMS.RESTARTED when a layer-1
// grid was read.
void READ_RESTART(LayerArray& LAYERS, int NLAYER);

}  // namespace tidemill
