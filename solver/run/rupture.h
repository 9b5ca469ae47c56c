// The timed ruptures of the fault model during the time loop.
#pragma once

#include "solver/state/layer.h"

namespace tidemill {

// At the start of step n: applies the rupture that breaks at step n (its
// slot of the deformation table) to every running layer 1..NACTIVE; after
// the last rupture step releases the deformation tables of the running
// layers and does nothing more.
void APPLY_RUPTURE(LayerArray& LAYERS, int NACTIVE, int n);

}  // namespace tidemill
