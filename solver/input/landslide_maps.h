// Material maps of the submarine landslide and the debris thickness.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// When the landslide model is on, reads the material maps named for the
// landslide layer and turns them into the face values of the slide
// equations (mean of the two cells of each face).
void READ_LS_MAPS(LayerArray& LAYERS);

// When the debris model is on and its layer names a thickness map, reads it
// into both levels of DDS.
void READ_DS_THICK(LayerArray& LAYERS);

}  // namespace tidemill
