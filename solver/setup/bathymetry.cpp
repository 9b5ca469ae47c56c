/*
 * Reads the bathymetry of each layer, shifts it by the layer's TIDE and builds MASK_LIN from it.
 * It then reports the domain sizes and checks the CFL condition of each layer, calling StopRun on
 * the first layer that fails.
 */
#include "solver/setup/bathymetry.h"

#include <cmath>
#include <string>

#include "platform/cp932.h"
#include "solver/fio/fio.h"
#include "solver/input/grid_reader.h"
#include "solver/input/input_files.h"
#include "solver/setup/active_window.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// "Region" and the layer number: one digit for layers 1..9, two for 10.
std::string RegionText(const char* prefix, int L) {
  return fio::Write(fio::Format(L < 10 ? "(A,I1)" : "(A,I2)"), {prefix, L});
}

}  // namespace

void READ_BATHY(LayerArray& LAYERS, int NLAYER) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    READ_GRID(l.IMAX, l.JMAX, l.IMS, l.JMS, l.NXTOTAL, l.NYTOTAL, RUN_PARAMS.CONST_DEPTH,
              l.LAND_POSITIVE, l.H, l.BATHY_FILE, l.BATHY_FORMAT,
              GridLinesLocator(l.GRID_LINE, L));
    for (float& h : l.H) h = h + l.TIDE;
    // HDISP copies the depth after the tide shift.
    if (l.DISPERSIVE >= 1) l.HDISP = l.H;
    SEA_MASK(LAYERS, L, l.H, 1, 1, l.IMAX, l.JMAX, l.MASK_LIN, RUN_PARAMS.EPS);
  }

  LogLine();
  LogLine(" *** Size of numerical domains ***");
  // With a constant depth of at least 0.01, only that depth is printed, not file names or sizes.
  if (RUN_PARAMS.CONST_DEPTH >= 0.01f) {
    ConsoleLine(fio::WriteWhole(fio::Format("(A,F10.2)"),
                                {" 1. Constant depth: H =", RUN_PARAMS.CONST_DEPTH}));
  } else {
    for (int L = 1; L <= NLAYER; ++L) {
      const LAYER& l = LAYERS(L);
      // Later layers are indented by 19 spaces, the length of the first header, so the file names
      // line up.
      const std::string head = L == 1 ? " 1. Finish reading " : std::string(19, ' ');
      ConsoleLine(head + platform::cp932::ToUtf8Lenient(fio::Pad(l.BATHY_FILE, 50)));
      LogLine(fio::Write(fio::Format("(A9,I2)"), {"Layer - ", L}));
      LogLine(
          fio::WriteWhole(fio::Format("(A8,I4,A8,I4)"), {"IMAX = ", l.IMAX, "JMAX = ", l.JMAX}));
    }
  }
  CHECK_CFL(LAYERS, NLAYER);
}

float CflSpeed(const LAYER& l) {
  float dx = l.DX;
  // With COORD 1, dx is scaled by cos(YG * DEG) before dividing by DT.
  if (l.COORD == 1) dx = dx * std::cos(l.YG * RUN_PARAMS.DEG);
  return dx / l.DT;
}

void CHECK_CFL(LayerArray& LAYERS, int NLAYER) {
  LogLine();
  LogLine(" *** CFL condition ***");
  for (int L = 1; L <= NLAYER; ++L) {
    const LAYER& l = LAYERS(L);
    const float c = CflSpeed(l);
    float v = 0.0f;
    for (int j = 1; j <= l.JMAX; ++j) {
      for (int i = 1; i <= l.IMAX; ++i) {
        const float h = l.H(i, j);
        // Only cells deeper than EPS count, and v stays 0 when there are none. Example: with GRAV
        // 9.8 and h 4000, sqrt(78400) = 280, so dx/dt must exceed 280.
        if (h > RUN_PARAMS.EPS) v = std::max(v, std::sqrt(2.0f * RUN_PARAMS.GRAV * h));
      }
    }
    LogLine(" " + RegionText("- Region ", L) +
            fio::WriteWhole(fio::Format("(1X,A,F10.2,3X,A,F10.2)"),
                            {"Maximum wave velocity:", v, "dx/dt:", c}));
    // The check is written as !(v < c) so that equality or a NaN speed also fails.
    if (!(v < c)) {
      const std::string line = " " + RegionText("CFL error in Region ", L);
      LogLine(line);
      ConsoleLine(line);
      StopRun("CFL condition not met");
    }
  }
}

}  // namespace tidemill
