#include "solver/run/rupture.h"

#include "solver/input/initial_file.h"
#include "solver/run/ground_change.h"

namespace tidemill {

void APPLY_RUPTURE(LayerArray& LAYERS, int NACTIVE, int n) {
  SourceState& s = SOURCES();
  if (s.RUPTURES_DONE) return;
  if (n > s.LAST_RUPTURE_STEP) {
    for (int L = 1; L <= NACTIVE; ++L) LAYERS(L).DEFZ.deallocate();
    s.RUPTURES_DONE = true;
    return;
  }
  int slot = 0;
  for (int k = 1; k <= s.NFAULT && k <= kMaxFaults; ++k) {
    if (s.RUPTURE_STEP[static_cast<std::size_t>(k)] == n) {
      ++s.RUPTURE_COUNT;
      if (s.RUPTURE_COUNT <= s.NRUPTURE)
        slot = s.RUPTURE_ORDER[static_cast<std::size_t>(s.RUPTURE_COUNT)];
      break;
    }
  }
  if (slot < 1 || slot > kTimeZeroSlot) return;

  for (int L = 1; L <= NACTIVE; ++L) {
    LAYER& l = LAYERS(L);
    if (!l.DEFZ.allocated()) continue;
    FArray2<float> G;
    G.allocate(1, l.IMAX, 1, l.JMAX);
    for (int j = 1; j <= l.JMAX; ++j)
      for (int i = 1; i <= l.IMAX; ++i) G(i, j) = l.DEFZ(i, j, slot);
    // The whole interior moves, not only the active window: a rupture far
    // from the waves must still lift the ground where it lies.
    ApplyGroundChange(LAYERS, L, G, 2, l.IMAX - 1, 2, l.JMAX - 1);
    RebuildWaterMasks(LAYERS, L, 2, l.IMAX - 1, 2, l.JMAX - 1);
    RaiseSeawalls(l, G);
  }
}

}  // namespace tidemill
