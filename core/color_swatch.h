// The shapes of the colour controls, apart from any window system: the
// bevelled swatch of a colour button (wedge or hexagon, normal or pressed,
// enabled or disabled) and the rows of a vertical colour gradient through
// equally spaced stops. The controls in core/wx only paint what these
// functions compute.
#pragma once

#include <cstdint>
#include <vector>

#include "core/color.h"

struct SwatchPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const SwatchPoint&) const = default;
};

// Left, top, right, bottom as the item rectangle of an owner-drawn control
// (right and bottom exclusive).
struct SwatchRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct SwatchPen {
  ColorRef color = 0;
  std::int32_t width = 1;
};

// A run of connected segments drawn with one pen; as with move-to/line-to,
// each segment leaves out its end pixel.
struct SwatchPolyline {
  SwatchPen pen;
  std::vector<SwatchPoint> points;
};

struct SwatchDrawing {
  // The polygon filled with the button's colour and outlined with the
  // context's current pen; empty when nothing is filled (a disabled
  // hexagon).
  std::vector<SwatchPoint> fill;
  // The bevel lines, in drawing order (dark, middle, light).
  std::vector<SwatchPolyline> lines;
};

inline constexpr ColorRef kSwatchWhite = MakeColorRef(255, 255, 255);
inline constexpr ColorRef kSwatchMiddle = MakeColorRef(200, 200, 180);
inline constexpr ColorRef kSwatchShade = MakeColorRef(100, 80, 80);

// The swatch of a colour button: style 0 a wedge pointing right, any other
// style a flat hexagon. A pressed swatch is moved one pixel right and down
// with the light and dark colours exchanged.
SwatchDrawing ComputeSwatch(std::int32_t style, SwatchRect rect, bool pressed, bool disabled);

struct GradientRow {
  std::int32_t y = 0;
  ColorRef color = 0;
};

// The rows of a vertical gradient through the stops (stop 0 at the top,
// the last at the bottom), for every row from rect.top to rect.bottom
// inclusive; each row is painted from rect.left up to rect.right. Fewer than
// two stops or a height of zero give no rows. Where the box is so low that
// two stops share a row, that row takes the upper stop's colour.
std::vector<GradientRow> ComputeGradientRows(SwatchRect rect, const std::vector<ColorRef>& stops);
