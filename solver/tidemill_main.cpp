// tidemill: the long-wave tsunami solver. Started without arguments in a
// folder that holds Cntrl/cntrl.fil.
#include <csignal>

#include "solver/run/solver_sources.h"
#include "solver/subroutine/core.h"
#include "solver/tidemill.h"

int main(int, char** argv) {
  tidemill::PreferPassiveOpenMpWait(argv);
  // A file-size limit then fails the write, which is reported like a full
  // disk, instead of killing the run silently.
  std::signal(SIGXFSZ, SIG_IGN);
  tidemill::NumericalCore core;
  tidemill::SourcesAndOutput sources(core);
  return tidemill::RunTidemill({}, core, sources);
}
