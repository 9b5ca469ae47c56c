/*
 * Turns a button's rectangle and style into the points, rectangles and colours its painter uses,
 * with no drawing or window. The edge functions give corner points; PolylineSpans converts them
 * into the pixel runs filled when each segment stops one pixel short of its end point.
 * CExpButtonState holds the colour set that the presets and SetEdgeColors overwrite.
 */
#include "controls/exp_button_rules.h"

#include <algorithm>

namespace exp_button {

// Each ring is three points stepping one pixel inward; bottom-right edges end at T-1 so that, with
// the end point dropped, the column still reaches row T: item 0,0,75,23 gives column 74 from y 22
// to 0.
std::vector<Point> EdgePolyline(Edge edge, const Rect& r) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  switch (edge) {
    case Edge::OuterBottomRight:
      return {{L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}};
    case Edge::OuterTopLeft:
      return {{L, B - 2}, {L, T}, {R - 1, T}};
    case Edge::InnerBottomRight:
      return {{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T}};
    case Edge::InnerTopLeft:
      return {{L + 1, B - 3}, {L + 1, T + 1}, {R - 2, T + 1}};
    case Edge::SecondInnerBottomRight:
      return {{L + 2, B - 3}, {R - 3, B - 3}, {R - 3, T + 1}};
    case Edge::SecondInnerTopLeft:
      return {{L + 2, B - 4}, {L + 2, T + 2}, {R - 3, T + 2}};
  }
  return {};
}

std::vector<Span> PolylineSpans(const std::vector<Point>& points) {
  std::vector<Span> spans;
  // Only pairs differing in exactly one coordinate give a span; repeated or diagonal points give
  // none.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point a = points[i], b = points[i + 1];
    if (a.y == b.y && a.x != b.x) {
      // Stepping one back toward a gives the last pixel filled; min and max put the smaller end
      // first.
      const int end = b.x > a.x ? b.x - 1 : b.x + 1;
      spans.push_back({std::min(a.x, end), a.y, std::max(a.x, end), a.y});
    } else if (a.x == b.x && a.y != b.y) {
      const int end = b.y > a.y ? b.y - 1 : b.y + 1;
      spans.push_back({a.x, std::min(a.y, end), a.x, std::max(a.y, end)});
    }
  }
  return spans;
}

Rect CaptionRect(int style, const Rect& item, bool pressed) {
  Rect r = item;
  // Flat skips the one-pixel shift below: pressed only moves the left and top from 4 to 6.
  if (style == kFlat) {
    return pressed ? Rect{item.left + 6, item.top + 6, item.right - 5, item.bottom - 5}
                   : Rect{item.left + 4, item.top + 4, item.right - 5, item.bottom - 5};
  }
  if (pressed) {
    r.left += 1;
    r.top += 1;
  } else {
    r.right -= 1;
    r.bottom -= 1;
  }
  switch (style) {
    case kGradient:
    case kGradientFrame:
      r.left += 4;
      r.top += 4;
      r.right -= 4;
      r.bottom -= 4;
      break;
    case kSlant:
    case kSlantLamp: {
      // Half is taken from the shifted height: item 0,0,100,20 unpressed has height 19, half 9,
      // right edge 99 - 9 - 4 = 86.
      const int half = r.Height() / 2;
      r.left += style == kSlant ? 4 : 15;
      r.top += 4;
      r.bottom -= 4;
      r.right -= half + 4;
      break;
    }
    default:
      break;
  }
  return r;
}

// A bitmap larger than the item shows its middle, offset by half the excess; the clipped size is
// centred on the item's midpoint: 16x16 in 10,20,40,40 lands at (25 - 8, 30 - 8).
BitmapPlacement CenteredBitmap(const Rect& item, int w, int h) {
  BitmapPlacement p;
  const int W = item.Width(), H = item.Height();
  p.width = std::min(w, W);
  p.height = std::min(h, H);
  p.srcX = w > W ? (w - W) / 2 : 0;
  p.srcY = h > H ? (h - H) / 2 : 0;
  p.dstX = (item.left + item.right) / 2 - p.width / 2;
  p.dstY = (item.top + item.bottom) / 2 - p.height / 2;
  return p;
}

std::vector<Point> SlantShape(const Rect& r) {
  const int h = r.Height() / 2;
  // The right side slants in by half the height toward the bottom.
  return {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}, {r.right - h, r.bottom - 1}};
}

std::vector<Point> TabShape(const Rect& r) {
  return {{r.left, r.bottom - 1}, {r.left, r.top + 3}, {r.left + 3, r.top},
          {r.right - 4, r.top},   {r.right - 1, r.top + 3}, {r.right - 1, r.bottom - 1}};
}

}  // namespace exp_button

CExpButtonState::CExpButtonState(const exp_button::SystemColors& system)
    : m_crText(system.windowText),
      m_crFace1(system.buttonFace),
      m_crFace2(MakeColorRef(255, 255, 255)),
      m_crActiveFace1(system.buttonFace),
      m_crActiveFace2(MakeColorRef(255, 255, 255)),
      m_crHighlight(system.buttonHighlight),
      m_crLight(system.light3d),
      m_crShadow(system.buttonShadow),
      m_crDarkShadow(system.darkShadow3d) {}

void CExpButtonState::SetGreyStyle() {
  m_nDrawStyle = exp_button::kGradient;
  m_bToggle = true;
  m_nHAlign = exp_button::kLeft;
  m_crFace1 = MakeColorRef(255, 255, 255);
  m_crFace2 = MakeColorRef(190, 190, 190);
  m_crActiveFace1 = MakeColorRef(255, 255, 255);
  m_crActiveFace2 = MakeColorRef(96, 160, 255);
  m_crLight = MakeColorRef(250, 250, 250);
  m_crShadow = MakeColorRef(150, 157, 157);
}

void CExpButtonState::SetBlueStyle() {
  m_nDrawStyle = exp_button::kFlat;
  m_bToggle = true;
  m_crText = MakeColorRef(0, 0, 160);
  m_crFace1 = MakeColorRef(163, 188, 255);
  m_crFace2 = MakeColorRef(0, 0, 160);
  m_crActiveFace1 = MakeColorRef(255, 226, 239);
  m_crActiveFace2 = MakeColorRef(183, 226, 239);
  m_crHighlight = MakeColorRef(208, 208, 208);
  m_crLight = MakeColorRef(255, 255, 255);
  m_crShadow = MakeColorRef(145, 167, 180);
  m_crDarkShadow = MakeColorRef(128, 128, 128);
}

void CExpButtonState::SetEdgeColors(int red, int green, int blue) {
  // Clamping first keeps every result inside a byte before the casts.
  const auto clamp = [](int c) { return std::clamp(c, 0, 255); };
  red = clamp(red);
  green = clamp(green);
  blue = clamp(blue);
  // half moves a channel halfway to white, shade keeps three quarters of it, quarter moves the
  // shade three quarters toward white: 210 gives 233, 157 and 231.
  const auto half = [](int c) { return static_cast<std::uint8_t>(255 - (255 - c) / 2); };
  const auto shade = [](int c) { return static_cast<std::uint8_t>(static_cast<int>(0.75 * c)); };
  const auto quarter = [](int s) { return static_cast<std::uint8_t>(255 - (255 - s) / 4); };
  m_crHighlight = MakeColorRef(half(red), half(green), half(blue));
  m_crShadow = MakeColorRef(shade(red), shade(green), shade(blue));
  m_crDarkShadow = m_crShadow;
  m_crLight = MakeColorRef(quarter(shade(red)), quarter(shade(green)), quarter(shade(blue)));
}
