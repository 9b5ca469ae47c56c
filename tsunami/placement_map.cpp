/*
 * Implements the map grids' value scans, the colour ramp and its lookup table, the contour levels,
 * the per-triangle contour tracing and the per-pixel painting of the off-screen picture. A paint
 * goes through drawGridImage, which first writes each grid's pixel geometry (x0, y0, dx, dy) from
 * its pitch and the scale and then samples every pixel. The geometry is therefore only meaningful
 * after a paint. Each pixel takes the mean of the valid nodes under it through PixelMean and
 * windowMean, with the landslide grid in front of the tsunami grid, and is coloured by
 * ColorTable::lookup. Contours are a separate path: makeContourLevels yields the levels,
 * ViewConter::buildContours cuts each cell's two triangles with contourTriangle, and drawContours
 * strokes the kept segments.
 */
#include "tsunami/placement_map.h"

#include <algorithm>
#include <cmath>

// Sorts both ends of each range and takes the overall lowest and highest. The result is ascending
// when this range is ascending or equal, descending otherwise; e.g. {5, 1}.Union({0, 3}) gives {5,
// 0}.
ValueRange ValueRange::Union(const ValueRange& b) const {
  const float lowA = std::min(first, second), highA = std::max(first, second);
  const float lowB = std::min(b.first, b.second), highB = std::max(b.first, b.second);
  const float low = std::min(lowA, lowB), high = std::max(highA, highB);
  return second >= first ? ValueRange{low, high} : ValueRange{high, low};
}

// Starts from the inverted extremes, so a grid with nothing above kMapValidAbove returns first >
// second, which HasValues reports as empty. The -9e32 that Allocate writes is skipped this way.
ValueRange GridPlace::GetValueRange() const {
  float low = kMapNoValue, high = -kMapNoValue;
  const float* v = this->data();
  for (std::size_t k = 0; k < this->size(); ++k) {
    const double x = v[k];
    if (x > kMapValidAbove) {
      if (low > x) low = v[k];
      if (x > high) high = v[k];
    }
  }
  return {low, high};
}

float GridPlace::windowMean(std::int32_t c0, std::int32_t r0, std::int32_t nc,
                            std::int32_t nr) const {
  const std::int32_t NX = nx(), NY = ny();
  // Rejects windows lying wholly past either side. A window ending exactly at 0 passes here, but
  // it clips to nothing and returns kMapNoValue through the zero count.
  if (c0 >= NX || c0 + nc < 0 || r0 >= NY || r0 + nr < 0) return kMapNoValue;
  // Clips to the grid: for c0 = -2 and nc = 3 on 81 columns, only column 0 is averaged.
  const std::int32_t c1 = std::max(c0, 0), c2 = std::min(c0 + nc, NX);
  const std::int32_t r1 = std::max(r0, 0), r2 = std::min(r0 + nr, NY);
  float sum = 0;
  int count = 0;
  for (std::int32_t r = r1; r < r2; ++r) {
    for (std::int32_t c = c1; c < c2; ++c) {
      const float v = (*this)(c, r);
      if (v > kMapValidAbove) {
        sum += v;
        ++count;
      }
    }
  }
  return count == 0 ? kMapNoValue : sum / count;
}

// Only the colour channels are clamped to [0, 1], and the value is kept as given; e.g. red 2 and
// green -1 are stored as 1 and 0.
ColorStop::ColorStop(float v, float red, float green, float blue, float alpha)
    : r(std::clamp(red, 0.0f, 1.0f)),
      g(std::clamp(green, 0.0f, 1.0f)),
      b(std::clamp(blue, 0.0f, 1.0f)),
      a(std::clamp(alpha, 0.0f, 1.0f)),
      value(v) {}

// Expects stops in ascending value order. The first stop whose value reaches v, together with its
// predecessor, brackets v.
void ColorRamp::colorAt(double v, float& r, float& g, float& b, float& a) const {
  // With no stops the colour is opaque black; values at or below the first stop take its colour
  // unchanged.
  if (stops.empty()) {
    r = g = b = 0;
    a = 1;
    return;
  }
  if (stops.front().value >= v) {
    r = stops.front().r, g = stops.front().g, b = stops.front().b, a = stops.front().a;
    return;
  }
  for (std::size_t k = 1; k < stops.size(); ++k) {
    if (stops[k].value >= v) {
      const ColorStop& p = stops[k - 1];
      const ColorStop& q = stops[k];
      // Blends linearly by the position of v between the two stops. With stops at 0 and 1 and v =
      // 0.25, t = 0.25, so three quarters of the lower colour is kept.
      const float t = static_cast<float>((v - p.value) / (q.value - p.value));
      auto mix = [t](float x, float y) { return std::clamp((1 - t) * x + t * y, 0.0f, 1.0f); };
      r = mix(p.r, q.r), g = mix(p.g, q.g), b = mix(p.b, q.b), a = mix(p.a, q.a);
      return;
    }
  }
  // Values above every stop take the last stop's colour.
  r = stops.back().r, g = stops.back().g, b = stops.back().b, a = stops.back().a;
}

// Spreads the fixed stops over the range whichever way round it is given; e.g. {100, -100} gives
// lo = -100 and R = 200, so the first stop lies at -100 + 0.02 * 200 = -96.
ColorRamp ColorRamp::ForRange(const ValueRange& range) {
  double lo = std::min(range.first, range.second);
  double R = std::fabs(static_cast<double>(range.first) - range.second);
  // A range no wider than 1e-6 is replaced by 0..1, so the stops cannot collapse onto one value.
  if (R <= static_cast<double>(1e-6f)) {
    R = 1;
    lo = 0;
  }
  // Each row is the stop's fraction of the range followed by its red, green and blue; alpha is
  // always 1.
  static const float kStops[12][4] = {
      {0.02f, 0, 0.15f, 0.85f},     {0.06f, 0.176f, 0.4f, 0.698f}, {0.10f, 0.18f, 0.556f, 0.504f},
      {0.20f, 0.2f, 0.65f, 0.05f},  {0.30f, 0.5f, 0.71f, 0.1f},    {0.40f, 0.75f, 0.7f, 0.15f},
      {0.50f, 0.784f, 0.522f, 0.196f}, {0.60f, 0.79f, 0.35f, 0.15f}, {0.70f, 0.85f, 0.22f, 0.05f},
      {0.80f, 0.9f, 0, 0},          {0.90f, 0.9f, 0.3f, 0.6f},     {1.00f, 0.9f, 0.7f, 0.9f}};
  ColorRamp ramp;
  for (const auto& s : kStops)
    ramp.stops.emplace_back(static_cast<float>(lo + s[0] * R), s[1], s[2], s[3], 1.0f);
  return ramp;
}

namespace {
// Packs channels in [0, 1] as 0x00RRGGBB, truncating each to 0..255, so 1.0 becomes 255.
std::uint32_t Pixel(float r, float g, float b) {
  return (static_cast<std::uint32_t>(r * 255) << 16) + (static_cast<std::uint32_t>(g * 255) << 8) +
         static_cast<std::uint32_t>(b * 255);
}
}  // namespace

// Fills n entries evenly from lo to hi: entry 0 at lo, entries 1..n-2 at lo + range * i / (n - 1),
// and the last at hi. Any n below 2 still yields one entry, the one at lo.
void ColorTable::buildRange(const ColorRamp& ramp, int n, float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  pixels.clear();
  minValue = lo;
  range = hi - lo;
  float r, g, b, a;
  ramp.colorAt(lo, r, g, b, a);
  pixels.push_back(Pixel(r, g, b));
  for (int i = 1; i <= n - 2; ++i) {
    const float v = minValue + range * static_cast<float>(i) / static_cast<float>(n - 1);
    ramp.colorAt(v, r, g, b, a);
    pixels.push_back(Pixel(r, g, b));
  }
  if (n >= 2) {
    ramp.colorAt(hi, r, g, b, a);
    pixels.push_back(Pixel(r, g, b));
  }
}

// Takes the span of the stop values by scanning, since the stops need not be sorted here. An empty
// ramp uses 0..1 and so fills the table with black.
void ColorTable::build(const ColorRamp& ramp, int n) {
  if (ramp.stops.empty()) {
    buildRange(ramp, n, 0, 1);
    return;
  }
  float lo = ramp.stops.front().value, hi = lo;
  for (const ColorStop& s : ramp.stops) {
    lo = std::min(lo, s.value);
    hi = std::max(hi, s.value);
  }
  buildRange(ramp, n, lo, hi);
}

// Splits the range into pixels.size() equal bins: index = (v - minValue) * size / range, truncated
// and clamped to the last entry. With 1024 entries over 0..1, v = 0.5 picks entry 512.
std::uint32_t ColorTable::lookup(float v) const {
  if (pixels.empty()) return 0;
  // Values at or below the minimum take the first colour, and so does every value when the range
  // is zero, negative or NaN.
  if (v <= minValue || !(range > 0)) return pixels.front();
  const double k = (static_cast<double>(v) - minValue) * pixels.size() / range;
  const std::int64_t idx = static_cast<std::int64_t>(k);
  return pixels[static_cast<std::size_t>(
      std::min<std::int64_t>(idx, static_cast<std::int64_t>(pixels.size()) - 1))];
}

void makeContourLevels(std::vector<float>& levels, float base, double interval, float a, float b) {
  levels.clear();
  const double d = std::fabs(interval);
  // Only the interval's magnitude is used. A magnitude of 1e-14 or less, or a non-finite one,
  // gives no levels; the negated comparison also rejects NaN.
  if (!(d > 1e-14) || !std::isfinite(d)) return;
  const float lo = std::min(a, b), hi = std::max(a, b);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  float L0;
  // Above the base, steps up by whole intervals to the first level not below lo. Base 0, d 10 and
  // lo 3 truncate to 0 and then add one interval, giving 10.
  if (lo > base) {
    const float prod = static_cast<float>(d * std::trunc((lo - base) / d));
    L0 = static_cast<float>(base + prod);
    if (L0 < lo) L0 = static_cast<float>(L0 + d);
  } else {
    // At or below the base, steps down by whole intervals without passing lo, so the first level
    // stays at or above lo. Base 0, d 10 and lo -25 give 0 - 10 * 2 = -20.
    const float prod = static_cast<float>(d * std::trunc((base - lo) / d));
    L0 = static_cast<float>(base - prod);
  }
  if (L0 > hi) return;
  // A small tolerance above hi keeps a level lying exactly on hi despite float rounding, so 0..40
  // at interval 10 includes 40.
  const double limit = hi + 9.999999974752427e-07;
  float L = L0;
  while (L <= limit && static_cast<int>(levels.size()) < kMaxContourLevels) {
    levels.push_back(L);
    const float next = static_cast<float>(L + d);
    if (next == L) break;  // the interval no longer moves the level
    L = next;
  }
}

// The triangle is the unit right triangle in local coordinates, and the result's points are in
// those coordinates.
bool contourTriangle(ContourSegment& out, float level, double v1, double v2, double v3) {
  if (v1 == v2 && v2 == v3) return false;
  struct Node {
    double v, x, y;
  };
  const Node n1{v1, 0, 0}, n2{v2, 1, 0}, n3{v3, 0, 1};
  const Node *lo, *hi, *mid;
  // Picks the lowest node, the earlier one on a tie. The higher of the other two becomes hi, the
  // later one on a tie, and the remaining node becomes mid.
  if (v1 <= v2 && v1 <= v3) {
    lo = &n1;
    hi = v3 >= v2 ? &n3 : &n2;
    mid = hi == &n3 ? &n2 : &n3;
  } else if (v2 <= v1 && v2 <= v3) {
    lo = &n2;
    hi = v3 >= v1 ? &n3 : &n1;
    mid = hi == &n3 ? &n1 : &n3;
  } else {
    lo = &n3;
    hi = v2 >= v1 ? &n2 : &n1;
    mid = hi == &n2 ? &n1 : &n2;
  }
  const double L = level;
  // Levels outside [lowest, highest] do not cross the triangle. A level equal to an end still
  // does, possibly as a single point.
  if (L < lo->v || L > hi->v) return false;
  auto onEdge = [L](const Node& p, const Node& q) {
    // Interpolates along an edge; an edge whose ends have equal values gives its first end.
    const float t = p.v == q.v ? 0.0f : static_cast<float>((L - p.v) / (q.v - p.v));
    return ff::Pos<double>(p.x + static_cast<double>(t) * (q.x - p.x),
                           p.y + static_cast<double>(t) * (q.y - p.y));
  };
  // The lowest-to-highest edge always spans the level, so one end of the segment lies on it. The
  // other end lies on whichever short edge brackets the level, or on mid when the level equals
  // mid's value.
  out.p1 = onEdge(*lo, *hi);
  if (L < mid->v) out.p2 = onEdge(*lo, *mid);
  else if (L > mid->v) out.p2 = onEdge(*mid, *hi);
  else out.p2 = ff::Pos<double>(mid->x, mid->y);
  return true;
}

// Rebuilds every level from scratch, in grid units with node (i, j) at (i, j). Levels that cut no
// cell are left out, so contours can hold fewer records than levels.
void ViewConter::buildContours(const GridPlace& grid, const std::vector<float>& levels) {
  contours.clear();
  const std::int32_t NX = grid.nx(), NY = grid.ny();
  for (float L : levels) {
    ContourLevel rec;
    rec.level = L;
    if (NX >= 2 && NY >= 2) {
      for (std::int32_t j = 0; j + 1 < NY; ++j) {
        for (std::int32_t i = 0; i + 1 < NX; ++i) {
          // Cell corners: a at the cell's origin, b one column on, c one row on, d on the
          // diagonal. Grids under two nodes in either direction have no cells.
          const double a = grid(i, j), b = grid(i + 1, j), c = grid(i, j + 1), d = grid(i + 1, j + 1);
          ContourSegment s;
          // The first triangle, a, b, c, is traced in its natural local frame. Zero-length
          // segments, from a level that only touches a corner, are dropped.
          if (contourTriangle(s, L, a, b, c) && !(s.p1 == s.p2)) {
            rec.segments.push_back({{s.p1.x + i, s.p1.y + j}, {s.p2.x + i, s.p2.y + j}});
          }
          // The second triangle, d, c, b, is traced in the same local frame and mirrored through
          // (1 - x, 1 - y). This puts d at (1, 1), c at (0, 1) and b at (1, 0).
          if (contourTriangle(s, L, d, c, b)) {
            const ff::Pos<double> p1(1 - s.p1.x, 1 - s.p1.y), p2(1 - s.p2.x, 1 - s.p2.y);
            if (!(p1 == p2)) rec.segments.push_back({{p1.x + i, p1.y + j}, {p2.x + i, p2.y + j}});
          }
        }
      }
    }
    if (!rec.segments.empty()) contours.push_back(std::move(rec));
  }
}

void ViewConter::drawContours(float base, float interval, std::int32_t majorEvery) {
  if (hdc == nullptr) return;
  ff::gdi::ObjectPtr grey = hdc->createPen(0, 1, 0x646464);
  ff::gdi::ObjectPtr black = hdc->createPen(0, 1, 0x000000);
  ff::gdi::ObjectPtr bold = hdc->createPen(0, 2, 0x000000);
  for (const ContourLevel& level : contours) {
    const ff::gdi::Object* pen = grey.get();
    // Only a level exactly equal to base gets the bold pen.
    if (level.level == base) {
      pen = bold.get();
    } else if (majorEvery >= 1 && interval != 0) {
      // Counts whole intervals from the base, truncated. With base 0, interval 10 and majorEvery
      // 5, level 50 gives 5 and the black pen, while level 30 gives 3 and stays grey.
      const float q = static_cast<float>(std::fabs((static_cast<double>(level.level) - base) / interval));
      const std::int64_t k = static_cast<std::int64_t>(q);
      if (k % majorEvery == 0) pen = black.get();
    }
    hdc->selectPen(pen);
    for (const ContourSegment& s : level.segments) {
      // Segment points in grid units are multiplied by coordScale and then taken to device pixels
      // through the view's pixelX and pixelY.
      hdc->moveTo(pixelX(s.p1.x * coordScale), pixelY(s.p1.y * coordScale));
      hdc->lineTo(pixelX(s.p2.x * coordScale), pixelY(s.p2.y * coordScale));
    }
  }
  // Deselects the contour pen before the three pen objects are released at the end of the call.
  hdc->selectPen(nullptr);
}

// Rejects a non-positive size and leaves the previous picture untouched; otherwise every pixel
// starts at 0.
bool MapImage::create(int w, int h) {
  if (w <= 0 || h <= 0) return false;
  width = w;
  height = h;
  pixels.assign(static_cast<std::size_t>(w) * h, 0u);
  return true;
}

namespace {

// The first node is (px - x0) / dx, truncated. The end adds one node plus 0.99999999 before
// truncating, so the window spans one node, or two when c0 has a fraction beyond 1e-8. E.g. dx = 4
// and px - x0 = 6 give c0 = 1.5 and c1 = 3.49999999, so nodes 1 and 2 are averaged.
float PixelMean(const GridPlace& g, double px, double py) {
  const double c0 = (px - g.x0) / g.dx, c1 = (px - g.x0 + g.dx) / g.dx + 0.99999999;
  const double r0 = (py - g.y0) / g.dy, r1 = (py - g.y0 + g.dy) / g.dy + 0.99999999;
  // A pixel this far from the grid (or a grid placed at no finite point)
  // shows nothing of it; the cell numbers must fit the integers.
  constexpr double kFar = 1e9;
  for (const double v : {c0, c1, r0, r1})
    if (!(std::fabs(v) < kFar)) return kMapNoValue;
  const std::int32_t c = static_cast<std::int32_t>(c0);
  const std::int32_t r = static_cast<std::int32_t>(r0);
  return g.windowMean(c, r, static_cast<std::int32_t>(c1) - c, static_cast<std::int32_t>(r1) - r);
}

// Ignores pixels outside the picture, so a frame at the edge is clipped. Mode 2 paints black; any
// other mode halves red and green and sets blue to the mean of blue and 136.
void Mark(MapImage& img, int c, int r, int mode) {
  if (c < 0 || r < 0 || c >= img.width || r >= img.height) return;
  std::uint32_t& p = img.at(c, r);
  if (mode == 2) {
    p = 0;
    return;
  }
  const std::uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
  p = ((red >> 1) << 16) | ((green >> 1) << 8) | ((blue + 136) >> 1);
}

}  // namespace

void drawGridImage(MapImage& image, ff::Pos<double> half, double s, const ColorTable& table,
                   std::uint32_t noData, GridPlace& T, GridPlace& Lg, bool showLandslide,
                   int frameMode) {
  if (!T.HasValues()) return;
  const int w = image.width, h = image.height;
  // A node spans pitch * s pixels, so at zoom 2 (s = 0.5) a pitch of 25 covers 12.5 pixels.
  T.dx = T.pitchX * s;
  T.dy = T.pitchY * s;
  // Offsets that centre the tsunami grid in the picture: for w = 400 and 80 nodes at 5 pixels
  // each, cx = 200 - 200 = 0.
  const double cx = w * 0.5 - T.nx() * 0.5 * T.pitchX * s;
  const double cy = h * 0.5 - T.ny() * 0.5 * T.pitchY * s;
  // The placement moves the grid right for positive x and up for positive y, since picture rows
  // grow downward.
  T.x0 = half.x + cx + T.placeX;
  T.y0 = half.y + cy - T.placeY;
  const bool landslide = showLandslide && Lg.HasValues();
  if (landslide) {
    Lg.dx = Lg.pitchX * s;
    Lg.dy = Lg.pitchY * s;
    Lg.x0 = half.x + cx + Lg.placeX;
    // The landslide grid's left edge is measured from the tsunami grid's left edge and its bottom
    // edge from the tsunami grid's bottom edge. Lg.placeY therefore lifts it from the bottom.
    Lg.y0 = half.y + cy + T.ny() * T.pitchY * s - Lg.ny() * Lg.pitchY * s - Lg.placeY;
  }
  // Bounding box of the pixels showing landslide values. It starts inverted, so it stays empty (c2
  // < 0) when no pixel gets one.
  int c1 = w, c2 = -1, r1 = h, r2 = -1;
  for (int r = 0; r < h; ++r) {
    const double py = r - half.y;
    for (int c = 0; c < w; ++c) {
      const double px = c - half.x;
      float v = kMapNoValue;
      // A landslide value, where present, hides the tsunami value. Only pixels with no value in
      // either grid get the noData colour.
      if (landslide) {
        v = PixelMean(Lg, px, py);
        if (v != kMapNoValue) {
          c1 = std::min(c1, c);
          c2 = std::max(c2, c);
          r1 = std::min(r1, r);
          r2 = std::max(r2, r);
        }
      }
      if (v == kMapNoValue) v = PixelMean(T, px, py);
      image.at(c, r) = v == kMapNoValue ? noData : table.lookup(v);
    }
  }
  // Frames only when frameMode asks for it, the landslide grid is shown and has values, and at
  // least one pixel showed it.
  if (frameMode >= 1 && landslide && c2 >= 0) {
    // Marks the top and bottom rows of the box; a one-row box is marked once.
    for (int c = c1; c <= c2; ++c) {
      Mark(image, c, r1, frameMode);
      if (r2 != r1) Mark(image, c, r2, frameMode);
    }
    // Marks the left and right columns between those rows, skipping the corner pixels already
    // marked.
    for (int r = r1 + 1; r < r2; ++r) {
      Mark(image, c1, r, frameMode);
      if (c2 != c1) Mark(image, c2, r, frameMode);
    }
    // Draws a 5 x 5 square outline centred on the box's bottom-left pixel: first the rows two
    // above and two below, then the columns two to each side over the three middle rows, so the
    // square's corners are marked once.
    for (int c = c1 - 2; c <= c1 + 2; ++c) {
      Mark(image, c, r2 - 2, frameMode);
      Mark(image, c, r2 + 2, frameMode);
    }
    for (int r = r2 - 1; r <= r2 + 1; ++r) {
      Mark(image, c1 - 2, r, frameMode);
      Mark(image, c1 + 2, r, frameMode);
    }
  }
}
