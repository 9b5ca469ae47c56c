// The seam between the solver's step drivers and main program on one side
// and the numerical core and the sources and output on the other.
//
// The drivers call the core routines and the source and output routines
// only through these two interfaces, with the arguments the routines take.
// The default implementations do nothing (READ_INITIAL reports no initial
// condition), so that the time loop and its sub-step schedule run, and can
// be tested, before the real routines are plugged in.
#pragma once

#include <cstdint>
#include <string>

#include "solver/state/farray.h"
#include "solver/state/layer.h"

namespace tidemill {

using Grid = FArray2<float>;
using Mask = FArray2<std::int8_t>;
using Levels = FArray3<float>;

class SolverCore {
 public:
  virtual ~SolverCore() = default;

  // Time levels and river inflow.
  virtual void CHANGE(LayerArray&, int /*L*/, Levels& /*M*/, Levels& /*N*/) {}
  virtual void RIVER_FLUX(LayerArray&, int /*L*/) {}
  // Continuity of the water, landslide and debris layers.
  virtual void MASS(LayerArray&, int /*L*/, Grid& /*Z*/, Grid& /*H*/, Mask& /*MASK*/, int /*level*/) {}
  virtual void MASS_LS(LayerArray&, int /*L*/, Grid& /*H*/, Grid& /*HBS*/, Mask& /*LSMASK*/,
                       int /*level*/) {}
  virtual void MASS_DS(LayerArray&, int /*L*/, Grid& /*ZDS*/, Grid& /*Z*/, Mask& /*DSMASK*/,
                       int /*level*/) {}
  // Nesting: two-way feedback, edges of a metre child in a spherical
  // parent, boundary values of a child from its parent.
  virtual void NEST_FEEDBACK(LayerArray&, int /*L*/, int /*NACTIVE*/, Grid& /*Zparent*/,
                             Grid& /*Zchild*/, Mask& /*MASKparent*/, Mask& /*MASKchild*/) {}
  virtual void NEST_EDGE(LayerArray&, int /*L*/, Grid& /*parentWork*/, Grid& /*Z*/, int /*k*/,
                         int /*flag*/) {}
  virtual void NEST_BOUNDARY(LayerArray&, int /*L*/, Mask& /*MASK*/, int /*offset*/, int /*sides*/) {}
  // Layer 1: file boundary levels and the active window.
  virtual void BOUNDARY_FILE(LayerArray&, int /*L*/, Mask& /*MASK_LIN*/, int /*code*/, int /*open*/) {}
  virtual void ACTIVE_WINDOW(LayerArray&, int /*L*/, Mask& /*MASK_SEA*/) {}
  // Maxima and arrival times.
  virtual void DZMAX(LayerArray&, int /*L*/, Grid& /*ZMAX*/, Grid& /*TZMAX*/, Grid& /*Z*/,
                     Mask& /*MASK_SEA*/, Mask& /*MASK_SEA2*/) {}
  virtual void PROPA(LayerArray&, int /*L*/) {}
  // Momentum.
  virtual void MOMENT(LayerArray&, int /*L*/, Mask& /*MASK_LIN*/) {}
  // DZMAX of the level, MOMENT and VELOCITY of layer L in one pass over the
  // rows, for a linear layer whose window covers the grid; the drivers call
  // it in place of those three where the steps between them change nothing
  // that the later ones read (TopLayerStep), and only for a core that has
  // it.
  virtual bool HasMomentVelocity() const { return false; }
  virtual void MOMENT_VELOCITY(LayerArray&, int /*L*/, Mask& /*MASK_LIN*/, Mask& /*MASK_SEA*/) {}
  virtual void NLMOMENT(LayerArray&, int /*L*/, Mask& /*MASK_MASS*/, Mask& /*MASK_SEA*/,
                        Mask& /*MASK_DISP2*/) {}
  // Side boundaries of the water, landslide and debris fluxes.
  virtual void BOUNDARY(LayerArray&, int /*L*/, int /*step*/, int /*code*/, int /*open*/) {}
  virtual void BOUNDARY_LS(LayerArray&, int /*L*/, int /*code*/) {}
  virtual void BOUNDARY_DS(LayerArray&, int /*L*/, int /*code*/) {}
  // Dispersion and velocities.
  virtual void DISPER(LayerArray&, int /*L*/, int /*n*/) {}
  virtual void VELOCITY(LayerArray&, int /*L*/, Mask& /*MASK_SEA*/) {}
  // Whether the next VELOCITY calls of layer L write the grids V, VX, VY
  // and HPR (true until said otherwise) or only update their running
  // maxima: the grids are read only by the output of some steps.
  virtual void KeepVelocityGrids(int /*L*/, bool /*keep*/) {}
  // Landslide forcing of step n, before any layer steps.
  virtual void LS_FORCING(LayerArray&, int /*NACTIVE*/, int /*n*/) {}
};

class SolverSources {
 public:
  virtual ~SolverSources() = default;

  // Reads the fault parameter file (Files().fault) and builds the initial
  // condition; returns its index in INIT_INDEX (0 none, 1 fault model,
  // 2 data read, 3 Gaussian hump).
  virtual void READ_INITIAL(LayerArray&, int /*NLAYER*/, std::int32_t& INIT_INDEX) { INIT_INDEX = 0; }
  virtual void OUTPUT_INIT(LayerArray&, int /*NLAYER*/) {}
  virtual void GAUGES(LayerArray&, int /*NLAYER*/) {}
  virtual void GNUPLOT_FILES(LayerArray&, int /*NLAYER*/) {}
  virtual void APPLY_RUPTURE(LayerArray&, int /*NACTIVE*/, int /*n*/) {}
  virtual void GROUND_READ(LayerArray&, int /*NACTIVE*/, int /*n*/) {}
  virtual void OUTPUT(LayerArray&, int /*NACTIVE*/, int /*NLAYER*/, int /*n*/) {}
  // Whether OUTPUT of step n reads the velocity or pressure grids of layer L.
  virtual bool VelocityGridsRead(const LayerArray&, int /*L*/, int /*n*/) { return true; }
  // Closes the gauge files that GAUGES opened.
  virtual void CLOSE_GAUGES(LayerArray&, int /*NLAYER*/) {}
  // Writes one real grid: folder + name; with the extension "dat" as text
  // rows, otherwise as a copy of the template whose "z" is overwritten.
  virtual void WRITE_GRID(int /*IMAX*/, int /*JMAX*/, Grid& /*grid*/, Mask& /*mask*/,
                          FArray2<std::int32_t>& /*marks*/, const std::string& /*folder*/,
                          const std::string& /*name*/, const std::string& /*templateFolder*/,
                          const std::string& /*templateName*/, bool /*useMask*/,
                          bool /*useMarks*/) {}
};

}  // namespace tidemill
