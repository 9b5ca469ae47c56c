/*
 * Computes, as plain point lists, the bevelled swatch of a colour button and the rows of a
 * vertical gradient. ComputeSwatch derives one fill polygon and three pen runs from the rectangle.
 * ComputeGradientRows maps each row to a pair of neighbouring stops and blends them through
 * ColorRefToRgb and RgbToColorRef.
 */
#include "core/color_swatch.h"

#include <algorithm>

SwatchDrawing ComputeSwatch(std::int32_t style, SwatchRect r, bool pressed, bool disabled) {
  SwatchPen light{kSwatchWhite, 1};
  const SwatchPen middle{kSwatchMiddle, 1};
  SwatchPen dark{kSwatchShade, 2};
  // Pressing swaps only the light and dark colours; their widths of 1 and 2 stay. The one-pixel
  // shift happens before any point is derived, so every point moves.
  if (pressed) {
    light.color = kSwatchShade;
    dark.color = kSwatchWhite;
    r.left += 1;
    r.right += 1;
    r.top += 1;
    r.bottom += 1;
  }
  const std::int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  const std::int32_t my = (T + B) / 2;

  SwatchDrawing d;
  if (style == 0) {
    d.fill = {{L + 1, T + 1}, {R - 1, my - 1}, {R - 1, my + 1}, {L + 1, B - 1}, {L + 1, T + 1}};
    d.lines.push_back({dark, {{R - 1, my + 1}, {L + 1, B - 1}}});
    d.lines.push_back({middle, {{L + 1, T + 1}, {R - 1, my - 1}}});
    d.lines.push_back({light, {{L + 1, B - 1}, {L + 1, T + 1}}});
    return d;
  }
  // q is a quarter of the inner width, rounded down. For left 0 and right 40 it is 38 / 4 = 9,
  // which gives x1 = 10 and x2 = 30 as the ends of the flat top and bottom edges.
  const std::int32_t q = (R - L - 2) / 4;
  const std::int32_t x1 = L + 1 + q;
  const std::int32_t x2 = R - 1 - q;
  if (!disabled) {
    d.fill = {{x1, T + 1},     {x2, T + 1},     {R - 1, my - 1}, {R - 1, my + 1}, {x2, B - 1},
              {x1, B - 1},     {L + 1, my + 1}, {L + 1, my - 1}, {x1, T + 1}};
  }
  d.lines.push_back({dark, {{R - 1, my + 1}, {x2, B - 1}, {x1, B - 1}}});
  d.lines.push_back({middle, {{x2, T + 1}, {R - 1, my - 1}}});
  d.lines.push_back(
      {light, {{x1, B - 1}, {L + 1, my + 1}, {L + 1, my - 1}, {x1, T + 1}, {x2, T + 1}}});
  return d;
}

std::vector<GradientRow> ComputeGradientRows(SwatchRect rect, const std::vector<ColorRef>& stops) {
  std::vector<GradientRow> rows;
  const std::int64_t n = static_cast<std::int64_t>(stops.size());
  const std::int64_t T = rect.top;
  const std::int64_t H = static_cast<std::int64_t>(rect.bottom) - rect.top;
  if (n < 2 || H <= 0) return rows;
  rows.reserve(static_cast<std::size_t>(H + 1));
  for (std::int64_t y = T; y <= rect.bottom; ++y) {
    // The min keeps the bottom row in the last segment instead of index n-1. With 9 stops from top
    // 10 to bottom 90, row 90 gives 80 * 8 / 80 = 8, which is clamped to 7, so that row blends
    // stop 7 to stop 8 with t = 1.
    const std::int64_t k = std::min((y - T) * (n - 1) / H, n - 2);
    const std::int64_t y0 = T + k * H / (n - 1);
    const std::int64_t y1 = T + (k + 1) * H / (n - 1);
    const Point3D c0 = ColorRefToRgb(stops[static_cast<std::size_t>(k)]);
    const Point3D c1 = ColorRefToRgb(stops[static_cast<std::size_t>(k + 1)]);
    // Segment bounds are rounded down, so in a box lower than its segment count y0 can equal y1.
    // Then t is 0 and the row takes stop k's colour.
    const double t = y1 == y0 ? 0.0 : static_cast<double>(y - y0) / static_cast<double>(y1 - y0);
    const Point3D c = c0 + (c1 - c0) * t;
    rows.push_back({static_cast<std::int32_t>(y), RgbToColorRef(c.x, c.y, c.z)});
  }
  return rows;
}
