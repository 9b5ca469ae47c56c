// A small layer set for the tests of the sources: every grid that the
// sources read or write, allocated and filled with plain values.
#pragma once

#include <string>

#include "solver/input/case_files_test_support.h"
#include "solver/input/initial_file.h"
#include "solver/input/input_files.h"
#include "solver/setup/setup_test_support.h"
#include "solver/state/layer.h"

namespace tidemill::testing {

// Layer L of imax x jmax metre cells of size ds, water of depth `depth`
// everywhere, level 0, every mask wet, an empty deformation table and an
// empty list of ground-change files.
inline LAYER& MakeLayer(LayerArray& LAYERS, int L, int imax, int jmax, float ds = 100.0f,
                        float depth = 10.0f) {
  LAYER& l = LAYERS(L);
  l.IMAX = imax;
  l.JMAX = jmax;
  l.NXTOTAL = imax;
  l.NYTOTAL = jmax;
  l.IMS = l.JMS = 1;
  l.DS = l.DX = ds;
  l.DT = 1.0f;
  l.NONLINEAR = 1;
  l.IS = 2;
  l.JS = 2;
  l.IE = imax - 1;
  l.JE = jmax - 1;
  for (auto* g : {&l.Z, &l.H, &l.ZMAX, &l.TZMAX, &l.V, &l.VX, &l.VY, &l.HPR, &l.VMAX, &l.PMAX,
                  &l.TVMAX, &l.TPMAX})
    g->allocate(1, imax, 1, jmax);
  l.H.fill(depth);
  for (auto* m : {&l.MASK_LIN, &l.MASK_SEA, &l.MASK_SEA2, &l.MASK_MASS, &l.MASK_DISP2})
    m->allocate(1, imax, 1, jmax), m->fill(1);
  l.D.allocate(1, imax, 1, jmax, 1, 2);
  l.M.allocate(0, imax, 1, jmax, 1, 2);
  l.N.allocate(1, imax, 0, jmax, 1, 2);
  l.DEFZ.allocate(1, imax, 1, jmax, -2, 41);
  l.TPROPA.allocate(1, imax, 1, jmax);
  l.FAULT_AREA.allocate(1, kFaultAreaRows, 1, 8);
  l.FAULT_AREA.fill(-999.0f);
  l.READ_FILES.allocate(1, kMaxReadFiles + 1);
  return l;
}

// Puts the initial-condition file text on the fault stream.
inline void SetInitialFile(const std::string& text) {
  Files().fault = fio::Reader::FromText(text);
}

// A value line of the initial-condition file: 30-column label, value from
// column 32 as the main program writes it.
inline std::string IntLine(const std::string& label, const std::string& value) {
  return fio::Pad(label, 30) + " " + value;
}

}  // namespace tidemill::testing
