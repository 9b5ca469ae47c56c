// The control file reader: the number of layers, the step count and every
// layer block of the control file (*.cnt).
#pragma once

#include <cstdint>

#include "solver/state/layer.h"

namespace tidemill {

// Reads the control stream opened by READ_CNTRL into NLAYER, NSTEP, the
// dispersion coefficients and the records of layers 1..NLAYER, echoes every
// value to log.txt and closes the stream. Needs EARTH_R and the constants
// of RUN_PARAMS. Ends the run on an input error.
void READ_CONTROL(LayerArray& LAYERS, std::int32_t& NLAYER);

// The output selectors from the output-value text: the six 3-character
// slots at columns 1, 5, 9, 13, 17 and 21 each select the value they name.
void SetOutputSelectors(LAYER& layer);

// The coefficients of the dispersive terms for a "Dispersive term" value:
// the phase speed of the equations is c^2 = g h (1 + b (kh)^2) / (1 +
// a (kh)^2). Value 2 gives the Pade form a = 2/5, b = 1/15 (a - b = 1/3,
// as linear wave theory needs at second order), any other value
// Peregrine's form a = 1/3, b = 0.
struct DispersiveCoefficients {
  float a, b;
};
DispersiveCoefficients DispersiveForm(std::int32_t term);

}  // namespace tidemill
