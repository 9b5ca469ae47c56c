/*
 * Converts between world coordinates of a calculation area, percentages of a plot area and device
 * pixels, and draws clipped segments, markers, rectangles, and axes with grids through an
 * IFigureCanvas. A world point becomes a percentage through WorldToPercent, with y inverted so
 * larger y sits higher, and then pixels by scaling the figure's width or height from its left and
 * top. PixelToWorld runs the chain backwards and rounds to three decimals. Drawing calls return
 * without drawing when no canvas is set. DrawAxesAndGrid refills m_labels with each label it
 * draws, in plan style (area mesh steps) or graph style (major and minor pitches).
 */
#include "dialogs/slip/draw_figure.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "platform/number_format.h"

namespace {

// Values beyond the limit are clamped before the cast to int, because converting an out-of-range
// double to int is undefined.
constexpr double kPixelLimit = 1073741824.0;  // 2^30

bool Defined(const Point2D& p) { return p.DiffersFrom(kNoValue); }

}  // namespace

// NaN gives 0, infinities clamp to the limit, and the cast truncates toward zero: 12.9 gives 12,
// -3.7 gives -3.
int TruncToPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// Returns -1 for a pitch that is not positive (NaN included), non-finite ends, or more lines than
// kMaxGridLines, and 0 when to lies below from. The 1e-9 lets an end that falls on a multiple
// count despite rounding: 0 to 100 with pitch 25 gives floor(4) + 1 = 5 lines.
int GridLineCount(double from, double to, double pitch) {
  if (!(pitch > 0.0) || !std::isfinite(from) || !std::isfinite(to)) return -1;
  if (to + 1e-9 <= from) return 0;
  const double n = std::floor((to + 1e-9 - from) / pitch) + 1.0;
  if (!(n <= CDrawFigureObject::kMaxGridLines)) return -1;
  return static_cast<int>(n);
}

CDrawFigureObject::CDrawFigureObject() {
  m_majorPitchX = m_minorPitchX = m_world.dx;
  m_majorPitchY = m_minorPitchY = m_world.dy;
}

// Both pitches are reset to the area's mesh steps, so custom pitches must be set again after each
// call.
void CDrawFigureObject::SetWorldRange(const CDataCalcArea& range) {
  m_world = range;
  m_majorPitchX = m_minorPitchX = range.dx;
  m_majorPitchY = m_minorPitchY = range.dy;
}

// Percentages of the device rectangle measured from its top-left, so top is the plot's ymin and
// bottom its ymax.
void CDrawFigureObject::SetPlotAreaPercent(double left, double right, double top, double bottom) {
  m_plot.xmin = left;
  m_plot.xmax = right;
  m_plot.ymin = top;
  m_plot.ymax = bottom;
}

// Returns the largest step strictly below an eighth of the range, so there are at least about
// eight ticks: range 3000 gives 375, hence 200. A range of 8 or less gives 1.0.
double CDrawFigureObject::GetTickStep(double range) {
  static const double kSteps[] = {5000000, 2000000, 1000000, 500000, 200000, 100000, 50000,
                                  20000,   10000,   5000,    2000,   1000,   500,    200,
                                  100,     50,      20,      10,     5,      2,      1};
  for (double v : kSteps)
    if (range * 0.125 > v) return v;
  return 1.0;
}

int CDrawFigureObject::PercentToPixelX(double p) const {
  return m_left + TruncToPixel(static_cast<double>(Width()) * (p / 100.0));
}

int CDrawFigureObject::PercentToPixelY(double p) const {
  return m_top + TruncToPixel(static_cast<double>(Height()) * (p / 100.0));
}

// With world 0..1000 and plot 10..90, x = 250 gives 10 + 0.25 * 80 = 30. fabs keeps the spans
// positive even if bounds are reversed; a zero-width world gives 0.
double CDrawFigureObject::WorldToPercentX(double x) const {
  const double w = std::fabs(m_world.xmax - m_world.xmin);
  if (w == 0.0) return 0.0;
  return m_plot.xmin + (x - m_world.xmin) / w * std::fabs(m_plot.xmax - m_plot.xmin);
}

// Inverted: ymax maps to the plot's top (ymin percent), ymin to its bottom.
double CDrawFigureObject::WorldToPercentY(double y) const {
  const double h = std::fabs(m_world.ymax - m_world.ymin);
  if (h == 0.0) return 0.0;
  return m_plot.ymin + (m_world.ymax - y) / h * std::fabs(m_plot.ymax - m_plot.ymin);
}

// A zero-width world gives pixel 0, not the figure's left edge.
int CDrawFigureObject::WorldToPixelX(double x) const {
  if (std::fabs(m_world.xmax - m_world.xmin) == 0.0) return 0;
  return m_left + TruncToPixel(static_cast<double>(Width()) * (WorldToPercentX(x) / 100.0));
}

int CDrawFigureObject::WorldToPixelY(double y) const {
  if (std::fabs(m_world.ymax - m_world.ymin) == 0.0) return 0;
  return m_top + TruncToPixel(static_cast<double>(Height()) * (WorldToPercentY(y) / 100.0));
}

// Inverse of WorldToPixelX. Continuing the example with a width of 500 and left 0, px 150 gives p
// = 30, then 0 + 1000 * (30 - 10) / 80 = 250. A degenerate width or span gives xmin.
double CDrawFigureObject::PixelToWorldX(int px) const {
  const double span = std::fabs(m_plot.xmax - m_plot.xmin);
  if (Width() == 0 || span == 0.0) return RoundToDecimals(m_world.xmin, 3);
  const double p = (px - m_left) * 100.0 / Width();
  const double x = m_world.xmin + std::fabs(m_world.xmax - m_world.xmin) * (p - m_plot.xmin) / span;
  return RoundToDecimals(x, 3);
}

// q counts down from the top, so y is found from the distance to the plot's bottom (ymax percent),
// matching WorldToPercentY's inversion.
Point2D CDrawFigureObject::PixelToWorld(int px, int py) const {
  const double span = std::fabs(m_plot.ymax - m_plot.ymin);
  double y = m_world.ymin;
  if (Height() != 0 && span != 0.0) {
    const double q = (py - m_top) * 100.0 / Height();
    y = m_world.ymin + std::fabs(m_world.ymax - m_world.ymin) * (m_plot.ymax - q) / span;
  }
  return {PixelToWorldX(px), RoundToDecimals(y, 3)};
}

// Each end outside the range is replaced by a border point of the line through both ends. Take
// skips candidates reported as kNoValue or lying outside. An end with no usable border point
// leaves the default, invalid result, which callers test with IsValid.
Line2D CDrawFigureObject::ClipSegment(const Line2D& line) const {
  Line2D result;
  if (!line.IsValid(kNoValue)) return result;
  Point2D s = line.GetStart();
  Point2D e = line.GetEnd();
  const bool sInside = ContainsWorld(s);
  const bool eInside = ContainsWorld(e);
  const CDataCalcArea& r = m_world;
  // Border points of the carrier line that the tests of p against the range
  // ask for; the last one inside the range wins.
  auto border = [&](const Point2D& p, const Line2D& carrier) {
    Point2D c;
    auto take = [&](double x, double y) {
      Point2D q(x, y);
      if (x != kNoValue && y != kNoValue && ContainsWorld(q)) c = q;
    };
    if (r.xmin > p.x) take(r.xmin, carrier.GetYAtX(r.xmin));
    if (p.x > r.xmax) take(r.xmax, carrier.GetYAtX(r.xmax));
    if (r.ymin > p.y) take(carrier.GetXAtY(r.ymin), r.ymin);
    if (p.y > r.ymax) take(carrier.GetXAtY(r.ymax), r.ymax);
    return c;
  };
  if (!sInside) s = border(s, Line2D(s.x, s.y, e.x, e.y));
  if (!Defined(s)) return result;
  if (!eInside) e = border(e, Line2D(e.x, e.y, s.x, s.y));
  if (!Defined(e)) return result;
  if (!ContainsWorld(s) && !ContainsWorld(e)) return result;
  result.Set(s.x, s.y, e.x, e.y);
  return result;
}

void CDrawFigureObject::DrawText(int x, int y, std::string_view text) {
  if (m_pDC) m_pDC->TextOut(x, y, text);
}

// The previous text colour is restored, so later plain DrawText calls are not tinted.
void CDrawFigureObject::DrawTextColor(int x, int y, std::string_view text, ColorRef color) {
  if (!m_pDC) return;
  const ColorRef previous = m_pDC->SetTextColor(color);
  m_pDC->TextOut(x, y, text);
  m_pDC->SetTextColor(previous);
}

void CDrawFigureObject::DrawSegment(const Point2D& a, const Point2D& b) {
  if (!m_pDC || !Defined(a) || !Defined(b)) return;
  // Clipping is done in world coordinates before conversion, so the pixel ends stay inside the
  // world range's rectangle.
  const Line2D clipped = ClipSegment(Line2D(a.x, a.y, b.x, b.y));
  if (!clipped.IsValid(kNoValue)) return;
  const Point2D s = clipped.GetStart();
  const Point2D e = clipped.GetEnd();
  m_pDC->MoveTo(WorldToPixelX(s.x), WorldToPixelY(s.y));
  m_pDC->LineTo(WorldToPixelX(e.x), WorldToPixelY(e.y));
}

void CDrawFigureObject::DrawEllipse(const Point2D& centre, double rx, double ry) {
  if (rx == kNoValue || ry == kNoValue || !Defined(centre)) return;
  Point2D previous;
  // A point every 6 degrees from 0 through 360, so the last repeats the first and closes the
  // outline. Each chord passes through DrawSegment's clipping.
  for (int a = 0; a <= 360; a += 6) {
    const double t = DegToRad(static_cast<double>(a));
    const Point2D p(centre.x + std::cos(t) * rx, centre.y + std::sin(t) * ry);
    DrawSegment(previous, p);
    previous = p;
  }
}

// Corners are sorted first. kNoFill draws with whatever brush is selected; otherwise a solid brush
// is selected for this rectangle and the previous one restored.
void CDrawFigureObject::Rect(int x1, int y1, int x2, int y2, ColorRef fill) {
  if (!m_pDC) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (fill == kNoFill) {
    m_pDC->Rectangle(x1, y1, x2, y2);
    return;
  }
  const FigureBrush previous = m_pDC->SelectBrush(FigureBrush{false, fill});
  m_pDC->Rectangle(x1, y1, x2, y2);
  m_pDC->SelectBrush(previous);
}

// size is a percentage of the figure's width and height used as the half-extent. With a width of
// 500 and size 1, hx = 5 and the box spans cx - 5 to cx + 5. square uses the larger half-extent
// for both axes.
void CDrawFigureObject::DrawSquareMarker(const Point2D& p, double size, bool square, ColorRef fill) {
  if (!Defined(p) || !ContainsWorld(p)) return;
  const int cx = PercentToPixelX(WorldToPercentX(p.x));
  const int cy = PercentToPixelY(WorldToPercentY(p.y));
  int hx = TruncToPixel(Width() * (size / 100.0));
  int hy = TruncToPixel(Height() * (size / 100.0));
  if (square) hx = hy = std::max(hx, hy);
  Rect(cx - hx, cy - hy, cx + hx, cy + hy, fill);
}

void CDrawFigureObject::DrawPixelMarker(const Point2D& p, int width, int height, ColorRef fill) {
  if (!Defined(p) || !ContainsWorld(p)) return;
  // Pixel sizes become world offsets. dH comes out negative because pixel y grows downward, so p.y
  // - dH / 2 lies above the point and y1 is the box's top edge, centring the box on p.
  const double dW = PixelToWorldX(width) - PixelToWorldX(0);
  const double dH = PixelToWorld(0, height).y - PixelToWorld(0, 0).y;
  const int x1 = WorldToPixelX(p.x - dW / 2.0);
  const int y1 = WorldToPixelY(p.y - dH / 2.0);
  Rect(x1, y1, x1 + width, y1 + height, fill);
}

// An X: four strokes from the centre to the corners at |size| pixels on each axis.
void CDrawFigureObject::DrawCrossMarker(const Point2D& p, int size) {
  if (!m_pDC || !Defined(p) || !ContainsWorld(p)) return;
  const int px = WorldToPixelX(p.x);
  const int py = WorldToPixelY(p.y);
  const int s = std::abs(size);
  const int corners[4][2] = {{px + s, py - s}, {px - s, py - s}, {px + s, py + s}, {px - s, py + s}};
  for (const auto& c : corners) {
    m_pDC->MoveTo(px, py);
    m_pDC->LineTo(c[0], c[1]);
  }
}

void CDrawFigureObject::FillWorldRect(const Point2D& a, const Point2D& b, ColorRef fill) {
  if (!Defined(a) || !Defined(b)) return;
  // Corners are clamped into the world range, so the fill never leaves the plot.
  const double ax = ClampToRange(m_world.xmin, m_world.xmax, a.x);
  const double bx = ClampToRange(m_world.xmin, m_world.xmax, b.x);
  const double ay = ClampToRange(m_world.ymin, m_world.ymax, a.y);
  const double by = ClampToRange(m_world.ymin, m_world.ymax, b.y);
  Rect(WorldToPixelX(ax), WorldToPixelY(ay), WorldToPixelX(bx), WorldToPixelY(by), fill);
}

void CDrawFigureObject::FillDeviceRect(ColorRef fill) {
  if (!m_pDC) return;
  Rect(m_left, m_top, m_right, m_bottom, fill);
}

// Draws the text and records it with its position in m_labels; minimum labels use
// kMinimumLabelColor.
void CDrawFigureObject::Label(int x, int y, std::string text, bool minimum) {
  if (minimum)
    DrawTextColor(x, y, text, kMinimumLabelColor);
  else
    DrawText(x, y, text);
  m_labels.push_back(FigureLabel{x, y, std::move(text), minimum});
}

void CDrawFigureObject::DrawAxesAndGrid(bool titles) {
  if (!m_pDC) return;
  // Cleared each pass, so m_labels holds only the labels of the latest drawing.
  m_labels.clear();
  if (m_bGraphStyle)
    DrawGraphAxes(titles);
  else
    DrawPlanAxes();
}

void CDrawFigureObject::DrawPlanAxes() {
  IFigureCanvas& dc = *m_pDC;
  const double L = m_plot.xmin, T = m_plot.ymin, R = m_plot.xmax, B = m_plot.ymax;
  dc.Rectangle(m_left, m_top, m_right, m_bottom);
  // A count of -1 from GridLineCount makes the loops below draw nothing.
  const int nX = GridLineCount(m_world.xmin, m_world.xmax, m_world.dx);
  const int nY = GridLineCount(m_world.ymin, m_world.ymax, m_world.dy);
  {
    // The pen is scoped to the block, so the labels after it are drawn with the pen in place
    // before.
    ScopedFigurePen pen(dc, FigurePen{0xC0C0C0, 1, FigurePenStyle::Solid});
    for (int k = 0; k < nX; ++k) {
      const double x = m_world.xmin + k * m_world.dx;
      dc.MoveTo(WorldToPixelX(x), PercentToPixelY(T));
      dc.LineTo(WorldToPixelX(x), PercentToPixelY(B));
    }
    for (int k = 0; k < nY; ++k) {
      const double y = m_world.ymin + k * m_world.dy;
      dc.MoveTo(PercentToPixelX(L), WorldToPixelY(y));
      dc.LineTo(PercentToPixelX(R), WorldToPixelY(y));
    }
  }
  ScopedFigureFont font(dc, FigureFont{90, true});
  int cx = 0, cy = 0;
  dc.GetTextExtent("0", cx, cy);
  int last = 0;
  for (int k = 0; k < nX; ++k) {
    const double x = m_world.xmin + k * m_world.dx;
    std::string text = platform::Format("%.0f", x);
    const int len = static_cast<int>(text.size());
    const int tx = WorldToPixelX(x) - (len * cx) / 2;
    // An x label is skipped unless it starts past the previous one's end plus half a character.
    // For "1000" with cx 7, the next must start beyond tx + 28 + 3.
    if (k == 0 || tx > last) {
      Label(tx, PercentToPixelY(B + 2), std::move(text), false);
      last = tx + len * cx + cx / 2;
    }
  }
  for (int k = 0; k < nY; ++k) {
    const double y = m_world.ymin + k * m_world.dy;
    const int ty = WorldToPixelY(y) - TruncToPixel(cy * 0.5);
    // Only the first y label is forced; later ones need more than a character height from the last
    // one drawn.
    if (k == 0 || std::abs(last - ty) > cy) {
      Label(PercentToPixelX(L - 9), ty, platform::Format("%7.0f", y), false);
      last = ty;
    }
  }
  dc.SelectFont(FigureFont{110, true});
  DrawText(PercentToPixelX(L + 1), PercentToPixelY(T + 1), "(Y)");
  DrawText(PercentToPixelX(R - 8), PercentToPixelY(B - 5), "(X)");
}

void CDrawFigureObject::DrawGraphAxes(bool titles) {
  IFigureCanvas& dc = *m_pDC;
  const double L = m_plot.xmin, T = m_plot.ymin, R = m_plot.xmax, B = m_plot.ymax;
  const int W = Width(), H = Height();
  dc.Rectangle(m_left, m_top, m_right, m_bottom);
  ScopedFigurePen pen(dc, FigurePen{m_majorGridColor, 1, FigurePenStyle::Solid});
  ScopedFigureFont font(dc, FigureFont{90, true});
  int cx = 0, cy = 0;
  dc.GetTextExtent("0", cx, cy);
  const double xmin = m_world.xmin, xmax = m_world.xmax, ymin = m_world.ymin, ymax = m_world.ymax;
  // A count of -1 (bad pitch or too many lines) suppresses the minimum label on that axis.
  const bool majorX = GridLineCount(xmin, xmax, m_majorPitchX) >= 0;
  const bool majorY = GridLineCount(ymin, ymax, m_majorPitchY) >= 0;

  // Minimum labels, where they stand clear of the first major label.
  if (majorX) {
    double x0 = RoundToMultiple(xmin, m_majorPitchX);
    // Moved up a pitch when it rounded below xmin, so x0 is the first major line at or above xmin.
    // The minimum label is drawn only if it would not touch that line's label.
    if (xmin > x0) x0 += m_majorPitchX;
    std::string text = platform::Format("%.0f", xmin);
    const int len = static_cast<int>(text.size());
    if (std::abs(WorldToPixelX(xmin) - WorldToPixelX(x0)) > TruncToPixel(cx * (len + 0.5)))
      Label(WorldToPixelX(xmin) - (len * cx) / 2, PercentToPixelY(B) + TruncToPixel(0.025 * H),
            std::move(text), true);
  }
  if (majorY) {
    double y0 = RoundToMultiple(ymin, m_majorPitchY);
    if (ymin > y0) y0 += m_majorPitchY;
    if (std::abs(WorldToPixelY(ymin) - WorldToPixelY(y0)) > cy)
      Label(PercentToPixelX(L) - 7 * cx - TruncToPixel(0.015 * W),
            WorldToPixelY(ymin) - TruncToPixel(cy * 0.5), platform::Format("%7.0f", ymin), true);
  }

  // Lines from the first multiple of the pitch at or below the minimum,
  // skipping those below it.
  auto lines = [](double from, double to, double pitch, auto&& each) {
    const double start = RoundToMultiple(from, pitch);
    const int n = GridLineCount(start, to, pitch);
    for (int k = 0; k < n; ++k) {
      const double v = start + k * pitch;
      // RoundToMultiple can start below from, so those values are skipped.
      if (v < from) continue;
      each(v);
    }
  };

  // Minor lines appear only when both minor pitches differ from the majors and neither grid colour
  // is white.
  if (m_majorPitchX != m_minorPitchX && m_majorPitchY != m_minorPitchY &&
      m_majorGridColor != 0xFFFFFF && m_minorGridColor != 0xFFFFFF) {
    dc.SelectPen(FigurePen{m_minorGridColor, 1, FigurePenStyle::Solid});
    lines(xmin, xmax, m_minorPitchX, [&](double x) {
      dc.MoveTo(WorldToPixelX(x), PercentToPixelY(T));
      dc.LineTo(WorldToPixelX(x), PercentToPixelY(B));
    });
    lines(ymin, ymax, m_minorPitchY, [&](double y) {
      dc.MoveTo(PercentToPixelX(L), WorldToPixelY(y));
      dc.LineTo(PercentToPixelX(R), WorldToPixelY(y));
    });
  }
  dc.SelectPen(FigurePen{m_majorGridColor, 1, FigurePenStyle::Solid});
  lines(xmin, xmax, m_majorPitchX, [&](double x) {
    dc.MoveTo(WorldToPixelX(x), PercentToPixelY(T));
    // Major x ticks reach 1.5% of the height below the plot, and their labels sit at 2.5%.
    dc.LineTo(WorldToPixelX(x), PercentToPixelY(B) + TruncToPixel(0.015 * H));
    std::string text = platform::Format("%.0f", x);
    const int len = static_cast<int>(text.size());
    Label(WorldToPixelX(x) - (len * cx) / 2, PercentToPixelY(B) + TruncToPixel(0.025 * H),
          std::move(text), false);
  });
  lines(ymin, ymax, m_majorPitchY, [&](double y) {
    dc.MoveTo(PercentToPixelX(L) - TruncToPixel(0.01 * W), WorldToPixelY(y));
    dc.LineTo(PercentToPixelX(R), WorldToPixelY(y));
    // y labels start seven characters left of the plot, the width of "%7.0f", plus 1.5% of the
    // width.
    Label(PercentToPixelX(L) - 7 * cx - TruncToPixel(0.015 * W),
          WorldToPixelY(y) - TruncToPixel(cy * 0.5), platform::Format("%7.0f", y), false);
  });
  // The plot frame is drawn last, over the grid lines.
  dc.MoveTo(PercentToPixelX(L), PercentToPixelY(T));
  dc.LineTo(PercentToPixelX(L), PercentToPixelY(B));
  dc.LineTo(PercentToPixelX(R), PercentToPixelY(B));
  dc.LineTo(PercentToPixelX(R), PercentToPixelY(T));
  dc.LineTo(PercentToPixelX(L), PercentToPixelY(T));
  if (titles) {
    dc.SelectFont(FigureFont{110, true});
    DrawText(PercentToPixelX(L + 1), PercentToPixelY(T + 1), "(Y)");
    DrawText(PercentToPixelX(R - 8), PercentToPixelY(B - 5), "(X)");
  }
}
