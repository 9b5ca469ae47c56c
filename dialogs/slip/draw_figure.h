// CDrawFigureObject: the 2-D figure drawer of the input dialogs. It maps a
// world rectangle (metres, y upward) into a plot area given in percent of
// a device rectangle (pixels, rows downward), draws clipped lines, markers,
// rectangles, ellipses, texts and the frame with its grid and labels
// through an IFigureCanvas, and turns pixels back into world points for
// mouse input. It owns no window; the owner sets the device rectangle and
// the canvas before each paint.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/calc_area.h"
#include "core/color.h"
#include "core/points.h"
#include "dialogs/slip/figure_canvas.h"

// One label that the frame drawing places (kept for tests and layout).
struct FigureLabel {
  int x = 0;
  int y = 0;
  std::string text;
  bool minimum = false;  // a minimum label of the graph style
};

class CDrawFigureObject {
 public:
  static constexpr ColorRef kNoFill = 0xFFFFFFFFu;
  static constexpr ColorRef kMinimumLabelColor = 0xA0A000;
  // A grid loop draws at most this many lines; more means a pitch that
  // cannot be meant, and no grid is drawn in that direction.
  static constexpr int kMaxGridLines = 20000;

  CDrawFigureObject();
  virtual ~CDrawFigureObject() = default;

  // --- Set-up ---------------------------------------------------------------
  // Copies the record; both x pitches become range.dx, both y pitches range.dy.
  void SetWorldRange(const CDataCalcArea& range);
  // Left, right, top, bottom in percent of the device rectangle.
  void SetPlotAreaPercent(double left, double right, double top, double bottom);
  void SetDeviceRect(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
  }
  // The largest 1-2-5 step below an eighth of the range; 1 for range <= 8.
  static double GetTickStep(double range);

  // --- Mapping (no canvas needed) -------------------------------------------
  int PercentToPixelX(double p) const;
  int PercentToPixelY(double p) const;
  double WorldToPercentX(double x) const;
  double WorldToPercentY(double y) const;
  int WorldToPixelX(double x) const;
  int WorldToPixelY(double y) const;
  // Rounded to 3 decimals. A device rectangle or plot area of no width
  // (height) gives xmin (ymin).
  double PixelToWorldX(int px) const;
  Point2D PixelToWorld(int px, int py) const;
  bool ContainsPixel(int px, int py) const {
    return px >= m_left && px < m_right && py >= m_top && py < m_bottom;
  }
  bool ContainsWorld(const Point2D& p) const { return m_world.Contains(p.x, p.y); }
  // The part of the segment inside the world range, or the null line.
  Line2D ClipSegment(const Line2D& line) const;

  // --- Texts ---------------------------------------------------------------------
  void DrawText(int x, int y, std::string_view text);
  void DrawTextColor(int x, int y, std::string_view text, ColorRef color);

  // --- Lines in world coordinates ------------------------------------------------
  void DrawSegment(const Point2D& a, const Point2D& b);
  void DrawLine(const Point2D& a, const Point2D& b) { DrawSegment(a, b); }
  void DrawLineXY(double x1, double y1, double x2, double y2) {
    DrawSegment(Point2D(x1, y1), Point2D(x2, y2));
  }
  void DrawSegmentRecord(const Line2D& line) { DrawSegment(line.GetStart(), line.GetEnd()); }
  // 60 chords of 6 degrees, each clipped.
  void DrawEllipse(const Point2D& centre, double rx, double ry);

  // --- Markers and areas (fill kNoFill keeps the current brush) ----------------------
  void DrawSquareMarker(const Point2D& p, double size, bool square, ColorRef fill);
  void DrawPixelMarker(const Point2D& p, int width, int height, ColorRef fill);
  void DrawCrossMarker(const Point2D& p, int size);
  void FillWorldRect(const Point2D& a, const Point2D& b, ColorRef fill);
  void FillDeviceRect(ColorRef fill);

  // --- Frame, grid and labels ---------------------------------------------------------
  void DrawAxesAndGrid(bool titles);

  // The labels placed by the last DrawAxesAndGrid (for tests and checks).
  const std::vector<FigureLabel>& LastLabels() const { return m_labels; }

  // --- Members, public as the owners set them directly ---------------------------------
  int m_left = 0;
  int m_top = 0;
  int m_right = 0;
  int m_bottom = 0;
  IFigureCanvas* m_pDC = nullptr;
  CDataCalcArea m_world;
  // Only xmin, ymin, xmax, ymax count: left, top, right, bottom in percent.
  CDataCalcArea m_plot;
  bool m_bGraphStyle = false;
  double m_majorPitchX = 10.0;
  double m_majorPitchY = 10.0;
  double m_minorPitchX = 10.0;
  double m_minorPitchY = 10.0;
  ColorRef m_majorGridColor = 0xC0C0C0;
  ColorRef m_minorGridColor = 0xE0E0E0;

 private:
  int Width() const { return m_right - m_left; }
  int Height() const { return m_bottom - m_top; }
  void Rect(int x1, int y1, int x2, int y2, ColorRef fill);
  void DrawPlanAxes();
  void DrawGraphAxes(bool titles);
  void Label(int x, int y, std::string text, bool minimum);

  std::vector<FigureLabel> m_labels;
};

// Truncation toward zero, kept inside the int range that a device context
// can take.
int TruncToPixel(double v);
// How many grid lines a loop from `from` by `pitch` up to `to` would draw;
// -1 when the pitch is not positive or the count is beyond the limit.
int GridLineCount(double from, double to, double pitch);
