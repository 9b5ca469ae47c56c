// The sources and the output of tidemill behind the time loop: the
// initial-condition file, the fault ruptures and ground-change series, the
// result grids, the gauges and the check files.
#pragma once

#include "solver/state/core_interface.h"

namespace tidemill {

class SourcesAndOutput : public SolverSources {
 public:
  // `core` provides the nesting feedback of the maxima.
  explicit SourcesAndOutput(SolverCore& core);
  ~SourcesAndOutput() override;

  void READ_INITIAL(LayerArray& LAYERS, int NLAYER, std::int32_t& INIT_INDEX) override;
  void OUTPUT_INIT(LayerArray& LAYERS, int NLAYER) override;
  void GAUGES(LayerArray& LAYERS, int NLAYER) override;
  void GNUPLOT_FILES(LayerArray& LAYERS, int NLAYER) override;
  void APPLY_RUPTURE(LayerArray& LAYERS, int NACTIVE, int n) override;
  void GROUND_READ(LayerArray& LAYERS, int NACTIVE, int n) override;
  void OUTPUT(LayerArray& LAYERS, int NACTIVE, int NLAYER, int n) override;
  bool VelocityGridsRead(const LayerArray& LAYERS, int L, int n) override;
  void CLOSE_GAUGES(LayerArray& LAYERS, int NLAYER) override;
  // The joint marks are not part of a result grid: `marks` and `useMarks`
  // are accepted for the seam and not used.
  void WRITE_GRID(int IMAX, int JMAX, Grid& grid, Mask& mask, FArray2<std::int32_t>& marks,
                  const std::string& folder, const std::string& name,
                  const std::string& templateFolder, const std::string& templateName,
                  bool useMask, bool useMarks) override;

 private:
  SolverCore& m_core;
};

}  // namespace tidemill
