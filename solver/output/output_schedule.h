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
// The line is the time (F10.3 for the levels, F10.1 for the speeds), then
// a comma and the value (F13.5) of each gauge; values that do not fit are
// written as asterisks and the file is named at the end of the run
// (WriteGaugeRecord).
void WRITE_GAUGE(LayerArray& LAYERS, int L, float TIME, fio::Writer& file, int idle);
void WRITE_VMETER(LayerArray& LAYERS, int L, float TIME, fio::Writer& file, int idle);

// Result names: prefix + layer digits + six-digit step + "." + ext, and
// prefix + layer digits + "." + ext.
std::string SnapshotName(const std::string& prefix, int L, int n, const std::string& ext);
std::string MaximumName(const std::string& prefix, int L, const std::string& ext);

// The maxima period: NSTEP div 10 from 10 steps on, else NSTEP.
int MaximaPeriod(int NSTEP);

// True when step n lies in the triple (interval, first, last).
bool StepDue(int n, int interval, int first, int last);

}  // namespace tidemill
