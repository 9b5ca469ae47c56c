// tidemill: the long-wave tsunami solver. Started without arguments in a
// folder that holds Cntrl/cntrl.fil.
#include "solver/solver_sources.h"
#include "solver/subroutine/core.h"
#include "solver/tidemill.h"

int main() {
  tidemill::NumericalCore core;
  tidemill::SourcesAndOutput sources(core);
  return tidemill::RunTidemill({}, core, sources);
}
