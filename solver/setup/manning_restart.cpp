/*
 * Loads optional input grids into already allocated layers. READ_MANNING overwrites the Manning
 * grid of layers that name a map. READ_RESTART reads level, ground change, x and y flux and
 * still-water depth grids, either of the layer's own size or cut from the bathymetry-sized grid at
 * the layer's window. Each file read is listed, and one from layer 1 marks the run as restarted.
 */
#include "solver/setup/manning_restart.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "solver/input/grid_reader.h"
#include "solver/state/run_params.h"

namespace tidemill {

void READ_MANNING(LayerArray& LAYERS, int NLAYER) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    // A layer without a map keeps the MANNING values set earlier.
    if (!IsFileGiven(l.MANNING_FILE)) continue;
    READ_GRID(l.IMAX, l.JMAX, l.IMS, l.JMS, l.NXTOTAL, l.NYTOTAL, 0.0f, 0, l.MANNING,
              l.MANNING_FILE, l.MANNING_FORMAT);
    ListInputFile(l.MANNING_FILE);
  }
}

void READ_RESTART(LayerArray& LAYERS, int NLAYER) {
  // The flag is cleared first and set again only for layer-1 files, so files read for other layers
  // never set it.
  RUN_PARAMS.RESTARTED = 0;
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    // Files of exactly the layer's size ("**"), or of the bathymetry's size
    // with the layer's window cut out.
    const bool layerSized = l.RST_FORMAT.compare(0, 2, "**") == 0;
    const int xs = layerSized ? 1 : l.IMS;
    const int ys = layerSized ? 1 : l.JMS;
    const int nx = layerSized ? l.IMAX : l.NXTOTAL;
    const int ny = layerSized ? l.JMAX : l.NYTOTAL;
    // The flux files hold one column (row) more, counted in wide integers;
    // past the integer range the window no longer fits them.
    const auto oneMore = [](int n) {
      return static_cast<int>(
          std::min<std::int64_t>(std::int64_t{n} + 1, std::numeric_limits<std::int32_t>::max()));
    };
    const auto listed = [&](const std::string& name) {
      ListInputFile(name);
      if (L == 1) RUN_PARAMS.RESTARTED = 1;
    };

    if (IsFileGiven(l.RST_Z_FILE)) {
      READ_GRID(l.IMAX, l.JMAX, xs, ys, nx, ny, 0.0f, 0, l.Z, l.RST_Z_FILE, l.RST_FORMAT);
      listed(l.RST_Z_FILE);
    }
    if (IsFileGiven(l.RST_G_FILE)) {
      FArray2<float> ground;
      READ_GRID(l.IMAX, l.JMAX, xs, ys, nx, ny, 0.0f, 0, ground, l.RST_G_FILE, l.RST_FORMAT);
      for (int j = 1; j <= l.JMAX; ++j) {
        // Subtracting the ground change gives H = 10 - 0.5 = 9.5 for an uplift of 0.5, and H = -1
        // - (-2) = 1 for a drop of 2.
        for (int i = 1; i <= l.IMAX; ++i) l.H(i, j) = l.H(i, j) - ground(i, j);
      }
      listed(l.RST_G_FILE);
    }
    if (IsFileGiven(l.RST_M_FILE)) {
      FArray2<float> work;
      READ_GRID(l.IMAX + 1, l.JMAX, xs, ys, oneMore(nx), ny, 0.0f, 0, work, l.RST_M_FILE,
                l.RST_FORMAT);
      for (int j = 1; j <= l.JMAX; ++j) {
        // File column i lands on face i - 1, so column 1 fills face 0 and column IMAX + 1 fills
        // face IMAX. The N loop below does the same for rows.
        for (int i = 1; i <= l.IMAX + 1; ++i) l.M(i - 1, j, 2) = work(i, j);
      }
      listed(l.RST_M_FILE);
    }
    if (IsFileGiven(l.RST_N_FILE)) {
      FArray2<float> work;
      READ_GRID(l.IMAX, l.JMAX + 1, xs, ys, nx, oneMore(ny), 0.0f, 0, work, l.RST_N_FILE,
                l.RST_FORMAT);
      for (int j = 1; j <= l.JMAX + 1; ++j) {
        for (int i = 1; i <= l.IMAX; ++i) l.N(i, j - 1, 2) = work(i, j);
      }
      listed(l.RST_N_FILE);
    }
    // HDISP exists only on dispersive layers, so the file is ignored elsewhere.
    if (l.DISPERSIVE >= 1 && IsFileGiven(l.RST_H_FILE)) {
      READ_GRID(l.IMAX, l.JMAX, xs, ys, nx, ny, 0.0f, 0, l.HDISP, l.RST_H_FILE, l.RST_FORMAT);
      listed(l.RST_H_FILE);
    }
  }
}

}  // namespace tidemill
