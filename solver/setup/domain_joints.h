// Sizes of the layers, alignment of child layers to their parents, and the
// joint points of every child in its parent.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Sets IMAX and JMAX of every layer from the file grid, the start cells and
// the trimming, aligns every aligned child to whole parent cells and moves
// the lower-left corner (XG, YG) to the first cell used; reports to the log.
void ADJUST_DOMAIN(LayerArray& LAYERS, int NLAYER);

// Sets JOINT of every parent whose child is aligned to it: the first and
// last parent column and row that the child covers; reports to the log.
void JOINT_POINTS(LayerArray& LAYERS, int NLAYER);

}  // namespace tidemill
