// The geometry and the darkening of pictures painted over dialog items
// (DrawBitmapInItem, DrawChoiceBitmap), without any window.
#pragma once

#include <cstdint>
#include <span>

namespace bitmap_item {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

// The target of the picture in an item of W x H with margin m.
Box TargetBox(int itemWidth, int itemHeight, int margin);

// Current choice with a frame: the part of the picture (w x h) and the
// place in the item inside a border of `inset` pixels.
struct FramedParts {
  Box source;
  Box target;
};
FramedParts FramedInner(int bitmapWidth, int bitmapHeight, int itemWidth, int itemHeight, int margin,
                        int inset);

// Darkens every colour byte (divided by 1.5, truncated: 255 gives 170).
void Darken(std::span<std::uint8_t> rgb);

}  // namespace bitmap_item
