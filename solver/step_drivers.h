// The step drivers: one time step of layer 1 and one sub-step of a nested
// layer, as sequences of core routine calls.
#pragma once

#include "solver/core_interface.h"
#include "solver/layer.h"

namespace tidemill {

// One step n of layer L (the main program passes 1).
void STEP_TOP(LayerArray& LAYERS, int L, int NACTIVE, int n, SolverCore& core);

// One sub-step m (1..NPART_T(L)) of the nested layer L (2..10).
void STEP_CHILD(LayerArray& LAYERS, int L, int NACTIVE, int m, SolverCore& core);

// The sub-step counted from the middle of the parent's step that the edge
// treatment of a metre child receives for the child's sub-step m.
int EdgeSubstep(int m, int NPART_T);

}  // namespace tidemill
