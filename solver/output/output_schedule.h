// The result output of every time step: gauge lines, snapshot grids of the
// running layers, the maxima about ten times per run and the arrival-time
// grid of layer 1.
#pragma once

#include <string>

#include "solver/fio/fio.h"
#include "solver/state/core_interface.h"
#include "solver/state/layer.h"

namespace tidemill {

// Writes the results of step n (1..NSTEP) of layers 1..NACTIVE (snapshots,
// maxima) and the gauge lines of layers 1..NLAYER. `core` provides the
// two-way nesting feedback of the maxima.
void OUTPUT(LayerArray& LAYERS, int NACTIVE, int NLAYER, int n, SolverCore& core);

// Whether OUTPUT of step n reads the grids V, VX, VY or HPR of layer L:
// a snapshot of velocities or pressures, or a line of its velocity meter.
bool VelocityGridsRead(const LAYER& l, int L, int n);

// One line of the water-gauge (level) and velocity-meter (current speed)
// file of layer L at TIME; `idle` 1 writes zeros for a layer not running.
void WRITE_GAUGE(LayerArray& LAYERS, int L, float TIME, fio::Writer& file, int idle);
void WRITE_VMETER(LayerArray& LAYERS, int L, float TIME, fio::Writer& file, int idle);

// The text of those lines.
std::string GaugeLine(const LAYER& l, const FArray2<float>& values, float TIME, int idle,
                      int timeDecimals);

// Result names: prefix + layer digits + six-digit step + "." + ext, and
// prefix + layer digits + "." + ext.
std::string SnapshotName(const std::string& prefix, int L, int n, const std::string& ext);
std::string MaximumName(const std::string& prefix, int L, const std::string& ext);

// The maxima period: NSTEP div 10 from 10 steps on, else NSTEP.
int MaximaPeriod(int NSTEP);

// True when step n lies in the triple (interval, first, last).
bool StepDue(int n, int interval, int first, int last);

}  // namespace tidemill
