// The step drivers: one time step of layer 1 and one sub-step of a nested
// layer, as sequences of core routine calls.
#pragma once

#include "solver/state/core_interface.h"
#include "solver/state/layer.h"

namespace tidemill {

// One step n of layer L (the main program passes 1).
void STEP_TOP(LayerArray& LAYERS, int L, int NACTIVE, int n, SolverCore& core);

// The whole step n of layer 1 in the time loop: STEP_TOP, the dispersive
// correction, the predicted level of a metre child (MASS into NEST_WORK)
// and VELOCITY; where OnePassLinear holds, with DZMAX, MOMENT and VELOCITY
// formed in one pass over the rows (MOMENT_VELOCITY), in an order that
// gives the same results (see step_drivers.cpp).
void TopLayerStep(LayerArray& LAYERS, int NACTIVE, int n, SolverCore& core);

// Whether layer 1 takes its one-pass step: a core that has it, a linear
// layer without dispersion, landslide or debris, whose window covers the
// grid.
bool OnePassLinear(const LayerArray& LAYERS, const SolverCore& core);

// One sub-step m (1..NPART_T(L)) of the nested layer L (2..10).
void STEP_CHILD(LayerArray& LAYERS, int L, int NACTIVE, int m, SolverCore& core);

// The sub-step counted from the middle of the parent's step that the edge
// treatment of a metre child receives for the child's sub-step m.
int EdgeSubstep(int m, int NPART_T);

}  // namespace tidemill
