/*
 * Forwards each sources-and-output hook of the time loop to the free tidemill routine of the same
 * name, so that the loop reaches the initial-file reader, the rupture and ground-change readers,
 * the result grids, the gauges and the check files through one SolverSources object. Only OUTPUT
 * also receives the stored core, which it uses for the nesting feedback of the maxima. The other
 * calls pass their arguments on unchanged, or drop the ones the free routine does not take.
 */
#include "solver/run/solver_sources.h"

#include "solver/input/initial_file.h"
#include "solver/output/gauges.h"
#include "solver/output/gnuplot_files.h"
#include "solver/output/output_schedule.h"
#include "solver/output/result_grids.h"
#include "solver/run/ground_change.h"
#include "solver/run/rupture.h"
#include "solver/setup/initial_state.h"

namespace tidemill {

SourcesAndOutput::SourcesAndOutput(SolverCore& core) : m_core(core) { ResetSources(); }

// A run that ended normally has closed them already; a stopped run has
// reported its failure.
SourcesAndOutput::~SourcesAndOutput() { tidemill::CloseGaugesQuietly(); }

void SourcesAndOutput::READ_INITIAL(LayerArray& LAYERS, int NLAYER, std::int32_t& INIT_INDEX) {
  tidemill::READ_INITIAL(LAYERS, NLAYER, INIT_INDEX);
}
void SourcesAndOutput::OUTPUT_INIT(LayerArray& LAYERS, int NLAYER) {
  tidemill::OUTPUT_INIT(LAYERS, NLAYER);
}
void SourcesAndOutput::GAUGES(LayerArray& LAYERS, int NLAYER) { tidemill::GAUGES(LAYERS, NLAYER); }
void SourcesAndOutput::GNUPLOT_FILES(LayerArray& LAYERS, int NLAYER) {
  tidemill::GNUPLOT_FILES(LAYERS, NLAYER);
}
void SourcesAndOutput::APPLY_RUPTURE(LayerArray& LAYERS, int NACTIVE, int n) {
  tidemill::APPLY_RUPTURE(LAYERS, NACTIVE, n);
}
void SourcesAndOutput::GROUND_READ(LayerArray& LAYERS, int NACTIVE, int n) {
  tidemill::GROUND_READ(LAYERS, NACTIVE, n);
}
// Passes the single layer record LAYERS(L) together with its index L, not the whole array.
bool SourcesAndOutput::VelocityGridsRead(const LayerArray& LAYERS, int L, int n) {
  return tidemill::VelocityGridsRead(LAYERS(L), L, n);
}

void SourcesAndOutput::OUTPUT(LayerArray& LAYERS, int NACTIVE, int NLAYER, int n) {
  tidemill::OUTPUT(LAYERS, NACTIVE, NLAYER, n, m_core);
}
// The layer array and count are ignored here because the free routine takes no arguments.
void SourcesAndOutput::CLOSE_GAUGES(LayerArray&, int) { tidemill::CLOSE_GAUGES(); }
void SourcesAndOutput::WRITE_GRID(int IMAX, int JMAX, Grid& grid, Mask& mask,
                                  FArray2<std::int32_t>&, const std::string& folder,
                                  const std::string& name, const std::string& templateFolder,
                                  const std::string& templateName, bool useMask, bool) {
  tidemill::WRITE_GRID(IMAX, JMAX, grid, mask, folder, name, templateFolder, templateName, useMask);
}

}  // namespace tidemill
