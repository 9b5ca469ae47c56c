// The option file reader: every run parameter that is not tied to a layer.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Reads the option stream opened by READ_CNTRL into RUN_PARAMS, writes the
// landslide and debris map names into the layers the file chooses and the
// projection origin into every record, opens the boundary, pore-pressure
// and seismic files it names, sets the thread count, echoes every value to
// log.txt and closes the option stream. Ends the run on an input error.
void READ_OPTION(LayerArray& LAYERS);

}  // namespace tidemill
