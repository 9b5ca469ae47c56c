// Check files for plotting the model set-up with gnuplot: the frames of the
// nested layers, the gauge points, the shoreline, the seawalls, the final
// fault displacement and the fault outlines, per layer in that layer's
// drawing coordinates.
#pragma once

#include <string>

#include "solver/state/layer.h"

namespace tidemill {

void GNUPLOT_FILES(LayerArray& LAYERS, int NLAYER);

// A 4-byte real of a data line: the shortest text that reads back as the
// same value, always with a decimal point or an exponent.
std::string PlotReal(float v);

}  // namespace tidemill
