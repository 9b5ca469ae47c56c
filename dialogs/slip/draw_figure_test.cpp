/*
 * Checks the figure drawer with gtest against a recording canvas. It covers mapping between world,
 * percent and pixels, clipping against an independent Liang-Barsky clipper, and the drawing of
 * segments, markers and ellipses. It also covers the frame, grid and labels of both the plan and
 * the graph style. Most tests start from MakeFigure, whose world 0 to 500 lands on pixels 40 to
 * 360 across and 270 to 30 down.
 */
#include "dialogs/slip/draw_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "dialogs/slip/recording_canvas.h"

namespace {

// The plot area is 10 to 90 percent of a 400 x 300 device rectangle, so it spans pixels 40 to 360
// across and 30 to 270 down; a world span of 500 then covers 320 pixels in x and 240 in y.
CDrawFigureObject MakeFigure(double x0, double y0, double x1, double y1) {
  CDrawFigureObject f;
  CDataCalcArea a;
  a.xmin = x0;
  a.ymin = y0;
  a.xmax = x1;
  a.ymax = y1;
  f.SetWorldRange(a);
  f.SetPlotAreaPercent(10, 90, 10, 90);
  f.SetDeviceRect(0, 0, 400, 300);
  return f;
}

TEST(FigureDrawer, TickStepIsTheLargestOneTwoFiveBelowAnEighth) {
  struct Case {
    double range, step;
  } cases[] = {{1000, 100}, {800, 50}, {801, 100}, {8, 1}, {0, 1}, {-50, 1},
               {1e9, 5000000}, {17, 2}, {100, 10}, {40.1, 5}};
  for (const Case& c : cases) EXPECT_EQ(CDrawFigureObject::GetTickStep(c.range), c.step) << c.range;
}

// The y axis is flipped, so world y 500 lies at the top pixel 30. Pixel (200, 150) reads back as x
// = (200 - 40) / 320 * 500 = 250 and y = (270 - 150) / 240 * 500 = 250.
TEST(FigureDrawer, MapsWorldToPixelsAndBack) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  EXPECT_EQ(f.WorldToPixelX(0), 40);
  EXPECT_EQ(f.WorldToPixelX(500), 360);
  EXPECT_EQ(f.WorldToPixelY(500), 30);
  EXPECT_EQ(f.WorldToPixelY(0), 270);
  const Point2D p = f.PixelToWorld(200, 150);
  EXPECT_DOUBLE_EQ(p.x, 250);
  EXPECT_DOUBLE_EQ(p.y, 250);
  // Round trip within a pixel over the plot area.
  for (int px = 40; px <= 360; px += 7) EXPECT_NEAR(f.WorldToPixelX(f.PixelToWorldX(px)), px, 1);
}

// A range of zero width maps every x to pixel 0 and percent 0, and reads every pixel back as xmin
// rounded to 3 decimals, 123.457. A device rectangle of zero size reads back (xmin, ymin), and a
// plot area of zero size must still give finite values and draw a frame.
TEST(FigureDrawer, ZeroWidthRangesAndZeroSizeFrames) {
  CDrawFigureObject f = MakeFigure(123.4567, 0, 123.4567, 500);
  EXPECT_EQ(f.WorldToPixelX(99), 0);
  EXPECT_EQ(f.WorldToPercentX(99), 0);
  for (int px : {0, 17, 399}) EXPECT_DOUBLE_EQ(f.PixelToWorldX(px), 123.457);
  CDrawFigureObject g = MakeFigure(0, 0, 500, 500);
  g.SetDeviceRect(0, 0, 0, 0);
  const Point2D p = g.PixelToWorld(10, 10);
  EXPECT_DOUBLE_EQ(p.x, 0);
  EXPECT_DOUBLE_EQ(p.y, 0);
  g.SetPlotAreaPercent(50, 50, 50, 50);
  g.SetDeviceRect(0, 0, 100, 100);
  EXPECT_TRUE(std::isfinite(g.PixelToWorld(3, 3).x));
  CRecordingCanvas dc;
  g.m_pDC = &dc;
  g.DrawAxesAndGrid(true);  // nothing to divide by: no crash
}

// Liang-Barsky clipping of the segment to the box, for comparison.
bool ReferenceClip(double x0, double y0, double x1, double y1, double lo, double hi, Point2D& a,
                   Point2D& b) {
  // t0 and t1 bound the visible part as fractions of the segment from (x0, y0); each of the four
  // box edges can only narrow them.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo, hi - x0, y0 - lo, hi - y0};
  for (int k = 0; k < 4; ++k) {
    // A zero p[k] means the segment runs parallel to that edge: it is wholly out when it starts
    // outside (q < 0), and the edge does not limit it otherwise.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    // A negative p[k] marks an edge the segment enters across, which can only raise t0; a positive
    // one marks an edge it leaves across, which can only lower t1.
    if (p[k] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  a = Point2D(x0 + t0 * dx, y0 + t0 * dy);
  b = Point2D(x0 + t1 * dx, y0 + t1 * dy);
  return true;
}

// Uses 20000 segments from a fixed seed, with ends in -400 to 900, so many of them cross or miss
// the box 0 to 500. Where the reference keeps no more than 1e-6 of a segment, only an equally
// short result is required, not matching ends.
TEST(FigureDrawer, ClipSegmentAgreesWithAnIndependentClipper) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-400, 900);
  int visible = 0;
  for (int n = 0; n < 20000; ++n) {
    const double x0 = u(rng), y0 = u(rng), x1 = u(rng), y1 = u(rng);
    Point2D a, b;
    const bool ref = ReferenceClip(x0, y0, x1, y1, 0, 500, a, b);
    const Line2D got = f.ClipSegment(Line2D(x0, y0, x1, y1));
    const double refLength = ref ? std::hypot(b.x - a.x, b.y - a.y) : 0.0;
    if (refLength > 1e-6) {
      ++visible;
      ASSERT_TRUE(got.IsValid()) << x0 << " " << y0 << " " << x1 << " " << y1;
      EXPECT_NEAR(got.GetStart().x, a.x, 1e-6);
      EXPECT_NEAR(got.GetStart().y, a.y, 1e-6);
      EXPECT_NEAR(got.GetEnd().x, b.x, 1e-6);
      EXPECT_NEAR(got.GetEnd().y, b.y, 1e-6);
    } else {
      EXPECT_LT(got.GetLength(), 1e-6) << x0 << " " << y0 << " " << x1 << " " << y1;
    }
  }
  // Makes sure enough segments actually hit the box for the comparison to mean something.
  EXPECT_GT(visible, 3000);
}

// Cases in order: a segment entering from the left is cut at x = 0; one wholly left of the range
// draws nothing; a diagonal through both corners is cut to the range corners; an inside segment is
// drawn unchanged; a segment 1e-10 long and one with a kNoValue coordinate draw nothing.
TEST(FigureDrawer, DrawsSegmentsAsTheExamplesSay) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  CRecordingCanvas dc;
  f.m_pDC = &dc;
  struct Case {
    Point2D a, b;
    int segments;
    Point2D from, to;
  } cases[] = {
      {{-100, 250}, {250, 250}, 1, {0, 250}, {250, 250}},
      {{-100, 250}, {-50, 250}, 0, {}, {}},
      {{-100, -100}, {600, 600}, 1, {0, 0}, {500, 500}},
      {{100, 100}, {300, 200}, 1, {100, 100}, {300, 200}},
      {{100, 100}, {100 + 1e-10, 100}, 0, {}, {}},
      {{100, kNoValue}, {300, 200}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    dc.segments.clear();
    f.DrawSegment(c.a, c.b);
    ASSERT_EQ(static_cast<int>(dc.segments.size()), c.segments);
    if (c.segments) {
      EXPECT_EQ(dc.segments[0].x1, f.WorldToPixelX(c.from.x));
      EXPECT_EQ(dc.segments[0].y1, f.WorldToPixelY(c.from.y));
      EXPECT_EQ(dc.segments[0].x2, f.WorldToPixelX(c.to.x));
      EXPECT_EQ(dc.segments[0].y2, f.WorldToPixelY(c.to.y));
    }
  }
}

TEST(FigureDrawer, MarkersKeepTheToleranceAndTheBrush) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  CRecordingCanvas dc;
  f.m_pDC = &dc;
  const FigureBrush before = dc.m_brush;
  // A point 1e-10 beyond xmax still counts as inside and is drawn with the given fill, while one
  // 1e-8 beyond is dropped. The canvas brush must be the same afterwards.
  f.DrawSquareMarker({500 + 1e-10, 250}, 1, false, 0x00FF00);
  EXPECT_EQ(dc.rects.size(), 1u);
  EXPECT_EQ(dc.rects[0].brush.color, 0x00FF00u);
  f.DrawSquareMarker({500 + 1e-8, 250}, 1, false, 0x00FF00);
  EXPECT_EQ(dc.rects.size(), 1u);
  EXPECT_EQ(dc.m_brush, before);
  // Square: both half sizes the larger one.
  f.DrawSquareMarker({250, 250}, 1, true, CDrawFigureObject::kNoFill);
  EXPECT_EQ(dc.rects.back().right - dc.rects.back().left, dc.rects.back().bottom - dc.rects.back().top);
  // Pixel marker: width x height pixels around the point.
  f.DrawPixelMarker({250, 250}, 5, 5, 0x0000FF);
  const RecordedRect& r = dc.rects.back();
  EXPECT_EQ(r.right - r.left, 5);
  EXPECT_EQ(r.bottom - r.top, 5);
  EXPECT_NEAR((r.left + r.right) / 2.0, f.WorldToPixelX(250), 1.5);
  EXPECT_EQ(dc.m_brush, before);
  // Filled rectangle beyond the range on both sides: exactly the plot area.
  f.FillWorldRect({-100, -100}, {900, 900}, 0xFF);
  EXPECT_EQ(dc.rects.back().left, 40);
  EXPECT_EQ(dc.rects.back().right, 360);
  EXPECT_EQ(dc.rects.back().top, 30);
  EXPECT_EQ(dc.rects.back().bottom, 270);
  const std::size_t n = dc.rects.size();
  // A kNoValue corner draws nothing, so the rectangle count must not grow.
  f.FillWorldRect({kNoValue, 0}, {100, 100}, 0xFF);
  EXPECT_EQ(dc.rects.size(), n);
  // Cross marker: four arms from the centre.
  dc.segments.clear();
  f.DrawCrossMarker({250, 250}, 5);
  ASSERT_EQ(dc.segments.size(), 4u);
  // The first arm runs 5 pixels right and 5 up, since device rows grow downward.
  EXPECT_EQ(dc.segments[0].x2 - dc.segments[0].x1, 5);
  EXPECT_EQ(dc.segments[0].y2 - dc.segments[0].y1, -5);
}

TEST(FigureDrawer, EllipseIsSixtyClippedChords) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  CRecordingCanvas dc;
  f.m_pDC = &dc;
  f.DrawEllipse({250, 250}, 100, 50);
  EXPECT_EQ(dc.segments.size(), 60u);
  dc.segments.clear();
  f.DrawEllipse({250, 250}, kNoValue, 50);
  EXPECT_TRUE(dc.segments.empty());
  // A circle centred on the left border keeps about half of its 60 chords. Every drawn chord must
  // stay at the plot edge, pixel 40, allowing one pixel for truncation.
  f.DrawEllipse({0, 250}, 100, 100);  // half outside
  EXPECT_GT(dc.segments.size(), 25u);
  EXPECT_LT(dc.segments.size(), 35u);
  for (const RecordedSegment& s : dc.segments) {
    EXPECT_GE(std::min(s.x1, s.x2), 39);  // truncation at the border
  }
}

// Collects the label texts of the last frame, either only the graph-style minimum labels or only
// the others, in the order they were placed.
std::vector<std::string> Texts(const CDrawFigureObject& f, bool minimum) {
  std::vector<std::string> out;
  for (const FigureLabel& l : f.LastLabels())
    if (l.minimum == minimum) out.push_back(l.text);
  return out;
}

TEST(FigureAxes, PlanStyleLinesAndThinnedLabels) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  // A pitch of 100 over 0 to 500 gives major lines at 0, 100, ..., 500, that is six vertical ones
  // in the major grid colour.
  f.m_world.dx = f.m_world.dy = 100;
  CRecordingCanvas dc;
  f.m_pDC = &dc;
  f.DrawAxesAndGrid(false);
  int vertical = 0;
  for (const RecordedSegment& s : dc.segments)
    if (s.x1 == s.x2 && s.pen.color == 0xC0C0C0u) ++vertical;
  EXPECT_EQ(vertical, 6);
  const std::vector<std::string> labels = Texts(f, false);
  ASSERT_GE(labels.size(), 6u);
  EXPECT_EQ(labels[0], "0");
  EXPECT_EQ(labels[5], "500");
  // Titles are drawn by the plan style whatever the argument.
  bool titleX = false;
  for (const RecordedText& t : dc.texts) titleX |= t.text == "(X)";
  EXPECT_TRUE(titleX);
  // Pen and font are put back.
  EXPECT_EQ(dc.m_pen, FigurePen{});
  EXPECT_EQ(dc.m_font, (FigureFont{120, false}));

  // Labels wider than the pitch are thinned against the last one drawn.
  CDrawFigureObject g = MakeFigure(0, 0, 500, 500);
  // At pitch 10 there would be 51 labels 6.4 pixels apart across 320 pixels. The drawer must leave
  // some out so that the kept ones lie more than 6 pixels apart.
  g.m_world.dx = g.m_world.dy = 10;
  g.m_pDC = &dc;
  g.DrawAxesAndGrid(true);
  std::vector<int> xs;
  for (const FigureLabel& l : g.LastLabels())
    if (l.text.find(' ') == std::string::npos) xs.push_back(l.x);
  ASSERT_GT(xs.size(), 3u);
  EXPECT_LT(xs.size(), 51u);
  for (std::size_t k = 1; k < xs.size(); ++k) EXPECT_GT(xs[k] - xs[k - 1], 6);

  // A range starting off the pitch: lines at 37, 87, ...
  CDrawFigureObject h = MakeFigure(37, 0, 537, 500);
  // Grid lines start at xmin, not at a multiple of the pitch, so the labels read 37, 87 and so on.
  h.m_world.dx = 50;
  h.m_world.dy = 50;
  h.m_pDC = &dc;
  h.DrawAxesAndGrid(true);
  EXPECT_EQ(Texts(h, false)[0], "37");
  EXPECT_EQ(Texts(h, false)[1], "87");
}

TEST(FigureAxes, GraphStyleMajorMinorAndMinimumLabels) {
  CDrawFigureObject f = MakeFigure(20, 0, 520, 500);
  f.m_bGraphStyle = true;
  f.m_majorPitchX = f.m_majorPitchY = 50;
  f.m_minorPitchX = f.m_minorPitchY = 10;
  CRecordingCanvas dc;
  f.m_pDC = &dc;
  f.DrawAxesAndGrid(false);
  const std::vector<std::string> major = Texts(f, false);
  EXPECT_EQ(major[0], "50");  // 0 lies below xmin and is skipped
  const std::vector<std::string> minimum = Texts(f, true);
  ASSERT_EQ(minimum.size(), 1u);  // x minimum 20; y minimum 0 coincides with a major label
  EXPECT_EQ(minimum[0], "20");
  int minor = 0;
  for (const RecordedSegment& s : dc.segments) minor += s.pen.color == 0xE0E0E0u;
  EXPECT_EQ(minor, 51 + 51);  // every 10 m in x (20 to 520) and in y (0 to 500)
}

TEST(FigureAxes, GraphStyleWithoutMinorGridOrWithBadPitches) {
  CDrawFigureObject f = MakeFigure(0, 0, 500, 500);
  f.m_bGraphStyle = true;
  f.m_majorPitchX = f.m_majorPitchY = 100;
  f.m_minorPitchX = f.m_minorPitchY = 20;
  // A white minor grid colour must leave out the minor grid altogether, and the graph style draws
  // no titles when the argument is false.
  f.m_minorGridColor = 0xFFFFFF;
  CRecordingCanvas dc;
  f.m_pDC = &dc;
  f.DrawAxesAndGrid(false);
  for (const RecordedSegment& s : dc.segments) EXPECT_NE(s.pen.color, 0xFFFFFFu);
  for (const RecordedText& t : dc.texts) EXPECT_NE(t.text, "(X)");
  // Pitches of zero, below zero or NaN: no grid, no endless loop.
  for (double bad : {0.0, -5.0, std::nan("")}) {
    // With bad pitches the graph style keeps only the four frame sides, while the plan style with
    // a bad world pitch draws no segment at all, frame included.
    dc.segments.clear();
    f.m_majorPitchX = f.m_majorPitchY = bad;
    f.m_minorPitchX = f.m_minorPitchY = bad;
    f.DrawAxesAndGrid(true);
    EXPECT_EQ(dc.segments.size(), 4u);  // the frame only
    f.m_bGraphStyle = false;
    f.m_world.dx = f.m_world.dy = bad;
    dc.segments.clear();
    f.DrawAxesAndGrid(true);
    EXPECT_TRUE(dc.segments.empty());
    f.m_bGraphStyle = true;
  }
  // A tiny positive pitch over a huge range is refused too.
  EXPECT_EQ(GridLineCount(0, 1e9, 1e-3), -1);
  // 0 to 500 by 100 counts both ends: 0, 100, 200, 300, 400 and 500.
  EXPECT_EQ(GridLineCount(0, 500, 100), 6);
}

}  // namespace
