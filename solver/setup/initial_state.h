// The initial wet state of every layer and the initial-state files.
#pragma once

#include <string>

#include "solver/state/layer.h"

namespace tidemill {

// Marks the dry cells of layer 1 in the arrival-time grid (-9), derives the
// total depth of every layer from its level and depth, decides which cells
// start wet (MASK_SEA) and seeds ZMAX there, then writes Z<L>000000.<ext>
// (dry cells -999.0) and DEFORM<L>.<ext> (the accumulated vertical
// displacement) of every layer.
void OUTPUT_INIT(LayerArray& LAYERS, int NLAYER);

// The digits of layer L in result names: one digit, two for layer 10.
std::string LayerDigits(int L);

// The run's extension of result files without blanks ("dat", "nc", "grd").
std::string ResultExtension();

}  // namespace tidemill
