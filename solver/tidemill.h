// The main program of tidemill: the set-up sequence, the start-up grid
// files, the time loop of layer 1 with the nested sub-steps of the child
// layers, and the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "solver/state/core_interface.h"
#include "solver/state/layer.h"

namespace tidemill {

// Runs the solver in `workFolder` (empty: the working directory) with the
// given core and sources. Returns the exit status: 0 after a complete run,
// 1 when the run stopped on an error or ran to its end with result files
// that lost values to the output format (they are named at the end). Waits
// for Enter at the end only when standard input is a terminal.
int RunTidemill(const std::filesystem::path& workFolder, SolverCore& core, SolverSources& sources);

// The reading and checking of a run's settings: the option and control
// files that READ_CNTRL opened, the model layers and switches, the layers'
// sizes and the joints of the nested layers. Allocates no grid; ends the
// run (RunStopped) on a value it refuses.
void ReadRunSettings(LayerArray& LAYERS, std::int32_t& NLAYER);

// After ReadRunSettings: allocates and initialises the layers' arrays and
// reads the files of the run into them (bathymetry, Manning maps, restart
// grids, landslide and debris maps, the initial condition of `sources`).
void ReadRunGrids(LayerArray& LAYERS, int NLAYER, std::int32_t& INIT_INDEX, SolverSources& sources);

// The time loop: steps n = 1..NSTEP of layer 1 with the sub-steps of the
// started child layers; raises NACTIVE as the layers' start steps come.
void TIME_LOOP(LayerArray& LAYERS, int NLAYER, std::int32_t& NACTIVE, int INIT_INDEX,
               SolverCore& core, SolverSources& sources);

// One sub-step k of layer M (2..10) within step n; `counters` holds the
// current sub-step of every level (index 2..10).
void SUBSTEP(LayerArray& LAYERS, int M, int k, int n, int NACTIVE,
             std::array<int, kLayerRecords + 1>& counters, SolverCore& core);

// Sets NEST_WORK of every layer whose child is a metre layer (CART_IN_SPH)
// to the layer's level advanced by one continuity step with its newest
// fluxes: the predicted level that the child's edges are taken from. The
// time loop calls it before the first step and after every ground change
// of the sources, which move the levels outside the continuity equation.
void START_NEST_WORK(LayerArray& LAYERS, int NLAYER, SolverCore& core);

// The progress line of step n.
std::string ProgressLine(int n, int NSTEP, int iSize, int jSize, int NACTIVE, int NLAYER);

// The start step of layer L: NINT(TSTART(L) / DT(1)).
std::int32_t StartStep(const LayerArray& LAYERS, int L);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a
// program started with `<&- >&-`), so that no file that the run opens takes
// the place of a standard stream. Call it first thing in main().
void OpenClosedStandardStreams();

// Ends the run's netCDF reader process, then waits for one line of
// standard input when it is a terminal that holds the run in its
// foreground.
void WaitForEnterOnTerminal();

// The OpenMP threads of a run wait passively (they sleep rather than spin
// between the many short parallel loops of a step), so that a run on a busy
// machine is not slowed down many times by threads that spin while others
// wait for a processor. The runtime reads its settings when the program is
// loaded: unless the user has chosen a policy (OMP_WAIT_POLICY or
// GOMP_SPINCOUNT), this sets OMP_WAIT_POLICY=passive and starts the program
// again with the same arguments. Call it first thing in main(); it returns
// when nothing is to be done or the restart is impossible. `program` is the
// file started again (tests name another).
void PreferPassiveOpenMpWait(char** argv, const char* program = "/proc/self/exe");

// A program started through /proc/self/exe (the restart above) is named
// "exe" by the kernel: this names the process after the last part of
// argv[0] again ("tidemill"), which ps, pgrep, pkill and killall show and
// match.
void KeepProgramName(char** argv);

}  // namespace tidemill
