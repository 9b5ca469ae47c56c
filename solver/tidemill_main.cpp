// tidemill: the long-wave tsunami solver. Started without arguments in a
// folder that holds Cntrl/cntrl.fil.
#include <csignal>

#include "solver/fio/interrupt_cleanup.h"
#include "solver/input/netcdf_access.h"
#include "solver/run/solver_sources.h"
#include "solver/subroutine/core.h"
#include "solver/tidemill.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream would be taken by
  // the next file (log.txt, the reader's channel).
  tidemill::OpenClosedStandardStreams();
  // Started again as the reader process of a netCDF file that is not of a
  // classic format: serves it and ends there.
  tidemill::ServeNetcdfReader(argc, argv);
  tidemill::PreferPassiveOpenMpWait(argv);
  tidemill::KeepProgramName(argv);
  // A file-size limit then fails the write, which is reported like a full
  // disk, instead of killing the run silently.
  std::signal(SIGXFSZ, SIG_IGN);
  // A SIGCHLD ignored by whoever started tidemill survives exec, and the
  // reader process could then not be waited for.
  std::signal(SIGCHLD, SIG_DFL);
  // Ctrl-C, SIGTERM and SIGHUP end the run with the cleanup of an error.
  fio::CleanUpOnInterrupt();
  tidemill::NumericalCore core;
  tidemill::SourcesAndOutput sources(core);
  return tidemill::RunTidemill({}, core, sources);
}
