/*
 * Checks the swatch and gradient geometry against hand-computed points. It covers the wedge and
 * hexagon outlines with their pen colours and widths, the pressed shift, the empty fill of a
 * disabled hexagon, and the gradient rows for an evenly divisible box and for degenerate ones.
 */
#include "core/color_swatch.h"

#include <gtest/gtest.h>

namespace {

using Points = std::vector<SwatchPoint>;

TEST(ComputeSwatch, WedgeNormalAndPressed) {
  const SwatchRect r{0, 0, 40, 20};  // my = 10
  const SwatchDrawing d = ComputeSwatch(0, r, false, false);
  // Every point lies one pixel inside the rectangle: x 1 and 39 for width 40, y 1 and 19 for
  // height 20. The tip spans my - 1 to my + 1.
  EXPECT_EQ((Points{{1, 1}, {39, 9}, {39, 11}, {1, 19}, {1, 1}}), d.fill);
  ASSERT_EQ(3u, d.lines.size());
  EXPECT_EQ((Points{{39, 11}, {1, 19}}), d.lines[0].points);
  EXPECT_EQ(kSwatchShade, d.lines[0].pen.color);
  EXPECT_EQ(2, d.lines[0].pen.width);
  EXPECT_EQ((Points{{1, 1}, {39, 9}}), d.lines[1].points);
  EXPECT_EQ(kSwatchMiddle, d.lines[1].pen.color);
  EXPECT_EQ((Points{{1, 19}, {1, 1}}), d.lines[2].points);
  EXPECT_EQ(kSwatchWhite, d.lines[2].pen.color);
  EXPECT_EQ(1, d.lines[2].pen.width);

  // Pressed: one pixel right and down, light and dark colours exchanged,
  // widths kept. A disabled wedge is filled all the same.
  const SwatchDrawing p = ComputeSwatch(0, r, true, true);
  EXPECT_EQ((Points{{2, 2}, {40, 10}, {40, 12}, {2, 20}, {2, 2}}), p.fill);
  EXPECT_EQ(kSwatchWhite, p.lines[0].pen.color);
  EXPECT_EQ(2, p.lines[0].pen.width);
  EXPECT_EQ(kSwatchShade, p.lines[2].pen.color);
  EXPECT_EQ(1, p.lines[2].pen.width);
}

TEST(ComputeSwatch, HexagonAndDisabledHexagon) {
  const SwatchRect r{10, 5, 52, 25};  // q = (42 - 2) / 4 = 10, X1 = 21, X2 = 41, my = 15
  const SwatchDrawing d = ComputeSwatch(3, r, false, false);
  EXPECT_EQ((Points{{21, 6}, {41, 6}, {51, 14}, {51, 16}, {41, 24}, {21, 24}, {11, 16}, {11, 14},
                    {21, 6}}),
            d.fill);
  ASSERT_EQ(3u, d.lines.size());
  EXPECT_EQ((Points{{51, 16}, {41, 24}, {21, 24}}), d.lines[0].points);
  EXPECT_EQ((Points{{41, 6}, {51, 14}}), d.lines[1].points);
  EXPECT_EQ((Points{{21, 24}, {11, 16}, {11, 14}, {21, 6}, {41, 6}}), d.lines[2].points);

  const SwatchDrawing off = ComputeSwatch(1, r, false, true);
  EXPECT_TRUE(off.fill.empty());  // only the bevel
  EXPECT_EQ(3u, off.lines.size());
}

TEST(ComputeGradientRows, NineStopsOverEightyRows) {
  std::vector<ColorRef> stops;
  // Stop i has red i * 30 and blue 240 - i * 30, so neighbouring stops differ by 30 in both
  // channels.
  for (int i = 0; i < 9; ++i) stops.push_back(MakeColorRef(std::uint8_t(i * 30), 0, std::uint8_t(240 - i * 30)));
  const std::vector<GradientRow> rows = ComputeGradientRows({3, 10, 50, 90}, stops);
  // There are 81 rows because both top 10 and bottom 90 are included.
  ASSERT_EQ(81u, rows.size());
  EXPECT_EQ(10, rows.front().y);
  EXPECT_EQ(90, rows.back().y);
  // With 8 segments of 10 rows, stop k falls exactly on row k * 10, where y equals y0 and t is 0.
  // The stop's colour therefore comes back unchanged.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(stops[k], rows[k * 10].color) << "stop " << k;
  EXPECT_EQ(MakeColorRef(15, 0, 225), rows[5].color);  // half-way between stops 0 and 1
}

TEST(ComputeGradientRows, DegenerateBoxes) {
  const std::vector<ColorRef> two = {MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255)};
  EXPECT_TRUE(ComputeGradientRows({0, 0, 10, 10}, {}).empty());
  EXPECT_TRUE(ComputeGradientRows({0, 0, 10, 10}, {MakeColorRef(1, 2, 3)}).empty());
  // Top equals bottom, a height of zero.
  EXPECT_TRUE(ComputeGradientRows({0, 5, 10, 5}, two).empty());
  // Five stops in a box two rows high: stops share rows, no division by zero.
  const std::vector<ColorRef> five(5, MakeColorRef(9, 9, 9));
  // Traced with H = 2 and n = 5. Row 0 gives k 0 with y0 = y1 = 0, and row 1 gives k 2 with y0 =
  // y1 = 1; both take t = 0. Row 2 clamps to k 3 and blends from row 1 to row 2 with t = 1.
  const auto rows = ComputeGradientRows({0, 0, 4, 2}, five);
  ASSERT_EQ(3u, rows.size());
  for (const auto& r : rows) EXPECT_EQ(MakeColorRef(9, 9, 9), r.color);
}

}  // namespace
