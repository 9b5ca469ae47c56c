/*
 * Window-free geometry and colour arithmetic for pictures painted over dialog items.
 */
#include "controls/bitmap_item_rules.h"

namespace bitmap_item {

Box TargetBox(int itemWidth, int itemHeight, int margin) {
  return {margin, margin, itemWidth - 2 * margin, itemHeight - 2 * margin};
}

// Both boxes lose inset plus margin on each side; the source still starts at inset, the target at
// margin plus inset.
FramedParts FramedInner(int w, int h, int W, int H, int m, int i) {
  return {{i, i, w - 2 * i - 2 * m, h - 2 * i - 2 * m}, {m + i, m + i, W - 2 * i - 2 * m, H - 2 * i - 2 * m}};
}

void Darken(std::span<std::uint8_t> rgb) {
  // c / 1.5 truncated is exactly 2c / 3 in integers.
  for (auto& c : rgb) c = static_cast<std::uint8_t>(c * 2 / 3);
}

}  // namespace bitmap_item
