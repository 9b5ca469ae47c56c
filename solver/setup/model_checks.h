// Checks of the per-layer model choices and the "[Numerical model]"
// summary.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// Ends the run with a console message when a dispersive, nonlinear or
// coordinate switch is not 0 or 1, a temporal partition number is not odd
// and positive, a child is spherical in a Cartesian parent or linear in a
// nonlinear parent (each report names the layer); otherwise writes the
// model summary of every layer.
void CHECK_MODEL(LayerArray& LAYERS, int NLAYER);

}  // namespace tidemill
