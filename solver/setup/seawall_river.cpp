#include "solver/setup/seawall_river.h"

#include <algorithm>
#include <cstdint>

#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Weight of cell (i, j) in the crest shift: whether the ground deformation
// applies there.
float CrestWeight(const LAYER& l, int i, int j) {
  switch (l.GROUND_CHANGE) {
    case 1:
      return static_cast<float>(l.MASK_LIN(i, j));
    case 2:
      return static_cast<float>(1 - l.MASK_LIN(i, j));
    default:
      return 1.0f;
  }
}

// The layer's number of the cell that the grid files number `number`
// when the layer starts at their cell `start`; wide, so that no grid
// number overflows it.
std::int64_t LayerCell(std::int32_t number, std::int32_t start) {
  return std::int64_t{number} - start + 1;
}

}  // namespace

void SEAWALL_SETUP(LayerArray& LAYERS, int NLAYER, int INIT_INDEX) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    SeawallTable& sw = l.SEAWALL;
    const int count = std::min(l.NSEAWALL, kMaxSeawalls);
    for (int n = 1; n <= count; ++n) {
      // Worked in wide integers: an entry may hold any grid number.
      const std::int64_t x = LayerCell(sw.X(n), l.IMS);
      const std::int64_t y = LayerCell(sw.Y(n), l.JMS);
      const int dir = sw.DIR(n);
      if (x < 0 || y < 0 || x > l.IMAX || y > l.JMAX || (dir == 1 && y == 0) ||
          (dir == 2 && x == 0)) {
        sw.X(n) = 0;
        sw.Y(n) = 0;
        sw.DIR(n) = 0;
        sw.HEIGHT(n) = -999.0f;
      } else {
        sw.X(n) = static_cast<std::int32_t>(x);
        sw.Y(n) = static_cast<std::int32_t>(y);
      }
    }
  }

  if (!(RUN_PARAMS.NFAULT > 0 || INIT_INDEX == 2)) return;

  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    SeawallTable& sw = l.SEAWALL;
    const int count = std::min(l.NSEAWALL, kMaxSeawalls);
    for (int n = 1; n <= count; ++n) {
      const int x = sw.X(n), y = sw.Y(n);
      if (x == 0 || y == 0) continue;
      if (sw.DIR(n) == 1 && x != l.IMAX) {
        const float w = std::max(CrestWeight(l, x, y), CrestWeight(l, x + 1, y));
        sw.HEIGHT(n) = sw.HEIGHT(n) + w * 0.5f * (l.Z(x, y) + l.Z(x + 1, y));
      } else if (sw.DIR(n) == 2 && y != l.JMAX) {
        const float w = std::max(CrestWeight(l, x, y), CrestWeight(l, x, y + 1));
        sw.HEIGHT(n) = sw.HEIGHT(n) + w * 0.5f * (l.Z(x, y) + l.Z(x, y + 1));
      }
    }
  }
}

void RIVER_SETUP(LayerArray& LAYERS, int NLAYER) {
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);
    RiverTable& rv = l.RIVER;
    const int count = std::min(l.NRIVER, kMaxRivers);
    for (int n = 1; n <= count; ++n) {
      const std::int64_t x = LayerCell(rv.X(n), l.IMS);
      const std::int64_t y = LayerCell(rv.Y(n), l.JMS);
      // The inflow writes the x flux at face (X, Y) and the y flux at face
      // (X, Y - 1), so an entry needs 1 <= X <= IMAX and 1 <= Y <= JMAX.
      if (x > l.IMAX || y > l.JMAX || x < 1 || y < 1) {
        rv.X(n) = -99;
        rv.Y(n) = -99;
      } else {
        rv.X(n) = static_cast<std::int32_t>(x);
        rv.Y(n) = static_cast<std::int32_t>(y);
      }
    }
  }
}

}  // namespace tidemill
