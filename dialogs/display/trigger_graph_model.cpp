/*
 * Computes the axis ranges, layout rectangles and painting of the trigger-factor graphs:
 * pore-pressure ratio (ru) above, and below either rainfall or the three seismic coefficients,
 * with a shared time strip. The caller fills m_data, m_clock and the size fields, then runs
 * UpdateTexts, ArrangeControls (which ends in ComputeGraphRects) and UpdateScales, whose
 * ComputeScales picks the ru, seismic and rain ranges from the calculation conditions. In mode 2,
 * FollowRunTime then replaces the time ranges with a window that slides with the clock's current
 * time. Paint reads only the model's members and draws through ICanvas, so the rectangles and
 * ranges must be current before each paint. Every graph returns early when its input is switched
 * off, and leaves its area unpainted.
 */
#include "dialogs/display/trigger_graph_model.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/number_format.h"

namespace trigger_graph {

namespace {

// Truncates toward zero: 2.9 gives 2 and -0.7 gives 0.
int Trunc(double v) { return static_cast<int>(v); }
// A constant times a resolution factor, truncated by itself.
int S(double c, float f) { return static_cast<int>(c * static_cast<double>(f)); }

// Position of a value on an axis; a zero or invalid span maps to the start.
int Scale(double v, double vmin, double vmax, int length) {
  // Example: v = 30 on 0..60 over 200 pixels gives 100.
  const double span = vmax - vmin;
  // The negated comparison also catches a NaN span, which `span <= 0` would let through.
  if (!(span > 0.0) || !std::isfinite(v)) return 0;
  const double r = (v - vmin) / span * length;
  // Keep far-away values drawable (the clip does the rest).
  return Trunc(std::clamp(r, -1.0e6, 1.0e6));
}

// Times run right from plot.left and values run up from plot.bottom, because screen y grows
// downward. Example: bottom 300, top 100, values 0..1, v = 0.5 gives y = 200. It keeps a reference
// to plot, so it must not outlive that rectangle.
struct Mapper {
  const Rect& plot;
  double tmin, tmax, vmin, vmax;
  int X(double t) const { return plot.left + Scale(t, tmin, tmax, plot.right - plot.left); }
  int Y(double v) const { return plot.bottom - Scale(v, vmin, vmax, plot.bottom - plot.top); }
};

// Curve pieces: a point joins the previous one unless `breaks` says no.
class CurveBuilder {
 public:
  // Collects points into connected pieces and hands each piece with at least two points to
  // ICanvas::Polyline.
  explicit CurveBuilder(ICanvas& canvas) : m_canvas(canvas) {}
  // The destructor flushes the last piece, so the drawing routines scope a builder in its own
  // block to finish the curve before drawing the marker over it.
  ~CurveBuilder() { Flush(); }
  void Add(int x, int y, bool join) {
    if (!join) Flush();
    // Consecutive samples that land on the same pixel are dropped; at several samples per pixel
    // this keeps each polyline short.
    if (!m_piece.empty() && m_piece.back()[0] == x && m_piece.back()[1] == y) return;
    m_piece.push_back({x, y});
  }
  void Flush() {
    // A piece of a single point draws nothing.
    if (m_piece.size() >= 2) m_canvas.Polyline(m_piece);
    m_piece.clear();
  }

 private:
  ICanvas& m_canvas;
  std::vector<std::array<int, 2>> m_piece;
};

// True for a step from a positive value to exactly zero or from zero to a positive value. The
// curves start a new piece there instead of drawing a slanted stroke across the jump. Negative
// values never count.
bool JumpBetweenZeroAndPositive(double previous, double value) {
  return (previous > 0.0 && value == 0.0) || (previous == 0.0 && value > 0.0);
}

}  // namespace

// linked is always set. landslideTime stays 0 without a movement run. Tsunami time is the step
// count times the step length, e.g. step 10 at 0.2 s gives 2.0 s, and 0 when the step length is
// kNoValue.
Clock ClockOf(const COrbeckDoc& doc) {
  Clock c;
  c.linked = true;
  c.hoursDisplay = doc.m_Property.outputSetting.timeDisplayHours == 1;
  if (const CSlideMovement* run = doc.GetMovement()) c.landslideTime = run->m_Time;
  const double step = doc.m_Tsunami.settings.timeStep;
  c.tsunamiTime = step == kNoValue ? 0.0 : doc.m_Tsunami.currentStep * step;
  return c;
}

// Walks the UTF-8 lead bytes: a byte below 0x80 is one cell, and a longer sequence is two cells
// unless it is half-width katakana. Example: "T = 12" gives 6.
int TextColumns(const std::string& text) {
  int columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Half-width katakana (U+FF61..U+FF9F) take one cell.
    bool narrow = b < 0x80;
    // A three-byte sequence cut short at the end of the text counts as two cells, and i then jumps
    // past the end, which ends the loop.
    if (len == 3 && i + 2 < text.size()) {
      // Decodes the code point from the three bytes; for example EF BD A1 gives 0xFF61, which is
      // narrow.
      const unsigned cp = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      narrow = cp >= 0xFF61 && cp <= 0xFF9F;
    }
    columns += narrow ? 1 : 2;
    i += len;
  }
  return columns;
}

// kRows runs from the largest threshold down, and the first threshold the span reaches gives the
// step; spans under 20 s get a 2 s step.
double TimeGridStep(double span, int outerWidth) {
  struct Row {
    double threshold, step;
  };
  static constexpr Row kRows[] = {
      {31104000, 2592000}, {15552000, 1296000}, {5184000, 518400}, {1728000, 172800},
      {864000, 86400},     {432000, 43200},     {86400, 10800},    {43200, 3600},
      {21600, 1800},       {10800, 1200},       {3600, 600},       {2400, 300},
      {1200, 120},         {600, 60},           {300, 30},         {180, 20},
      {60, 10},            {20, 5},
  };
  // Wider windows divide the span by width / 400, which picks a finer step. Example: 3600 s at
  // width 800 becomes 1800, which gives 120 s instead of 600 s.
  if (outerWidth > 400) span /= outerWidth / 400.0;
  for (const Row& r : kRows)
    if (span >= r.threshold) return r.step;
  return 2.0;
}

// --- Texts and scales ------------------------------------------------------------

void CTriggerGraphModel::UpdateTexts() {
  // The lower group's title and "no data" text depend only on rain mode.
  const CDataCalcCondition& c = m_data.calcCondition;
  if (RainMode()) {
    m_lowerGroupTitle = LoadMessageText(1235, 2);
    m_noLowerText = LoadMessageText(1235, 3);
  } else {
    m_lowerGroupTitle = LoadMessageText(1235, 0);
    m_noLowerText = LoadMessageText(1235, 1);
  }
  // Both labels are reset to visible on every call, so a hide from an earlier condition set does
  // not persist; they are hidden only for an initiation run with the matching input on.
  m_showNoWater = true;
  m_showNoLower = true;
  if (c.initiationRun == 1) {
    if (c.porePressureOn != 0) m_showNoWater = false;
    if (c.quakeCase != 0 || c.rainCase != 0) m_showNoLower = false;
  }
}

void CTriggerGraphModel::UpdateScales() {
  // The ranges are computed first because in mode 2 FollowRunTime overwrites their time bounds;
  // every other mode shows the "Image" label.
  ComputeScales(LandslideMode());
  if (m_nOpenMode == 2)
    FollowRunTime(LandslideMode());
  else
    m_timeLabel = "Image";
}

void CTriggerGraphModel::ComputeScales(bool landslide) {
  const CDataCalcCondition& c = m_data.calcCondition;
  // Time axes always start at 0 here; only FollowRunTime moves their start.
  m_ruTimeMin = 0.0;
  m_lowTimeMin = 0.0;
  // Outside landslide mode, both the ru and the seismic ranges are computed regardless of the case
  // flags, and the seismic range uses the tsunami-mode defaults.
  if (!landslide) {
    ComputeRuRange();
    ComputeKRange(false);
    return;
  }
  // In landslide mode the seismic bounds start at 0 and stay there unless a quake range is
  // computed; Scale then maps every value to the plot's bottom.
  m_kMin.fill(0.0);
  m_kMax.fill(0.0);
  // Without an initiation run, both time axes end at 0.
  if (c.initiationRun != 1) {
    m_ruTimeMax = 0.0;
    m_lowTimeMax = 0.0;
    return;
  }
  if (c.porePressureOn == 1)
    ComputeRuRange();
  else
    m_ruTimeMax = 0.0;
  // Rain is checked before quake, so with both flags on the lower time range comes from the rain
  // table, matching RainMode, which draws the rain graph.
  if (c.rainCase == 1)
    ComputeRainRange();
  else if (c.quakeCase == 1)
    ComputeKRange(true);
  else
    m_lowTimeMax = 0.0;
}

void CTriggerGraphModel::ComputeRuRange() {
  const CDataCalcCondition& c = m_data.calcCondition;
  m_ruMin = 0.0;
  double ruMax = 0.0;
  if (c.ruFromTable == 1) {
    double t0 = 0, t1 = 0, r0 = 0, r1 = 0;
    m_data.ru.samples.GetRangeX(t0, t1);
    m_data.ru.samples.GetRangeY(r0, r1);
    // When the table reports kNoValue as its end, both ends become 0, and the 0.1 floor leaves an
    // ru axis of 0..0.1.
    if (t1 == kNoValue) {
      m_ruTimeMax = 0.0;
      ruMax = 0.0;
    } else {
      m_ruTimeMax = RoundToDecimals(t1 + c.ruStartTime + 0.5 - 0.001, 0);
      ruMax = r1;
    }
  } else {
    m_ruTimeMax =
        RoundToDecimals(std::max(c.ruRampTime, c.ruDuration + c.ruStartTime) + 0.5 - 0.001, 0);
    // With the ramp on, the axis covers the larger of the starting value and the ramp maximum.
    ruMax = c.ruRampOn != 0 ? std::max(c.ruValue, c.ruMax) : c.ruValue;
  }
  m_ruMax = RoundToDecimals(std::max(0.1, ruMax + 0.05 - 0.0001), 1);
}

// The end time comes from duration plus start (type 0), cycles over frequency plus start (type 1)
// or the wave data's end (type 2). A zero frequency falls back to 10 s in landslide mode and 60 s
// otherwise. Any other type leaves the amplitudes and t0 at 0, which gives ±0.1 axes ending at
// time 0.
void CTriggerGraphModel::ComputeKRange(bool landslide) {
  const CDataCalcCondition& c = m_data.calcCondition;
  std::array<double, 3> amplitude{};
  double t0 = 0.0;
  switch (c.quakeType) {
    case 0:
      amplitude = {std::fabs(c.kx), std::fabs(c.ky), std::fabs(c.kv)};
      t0 = c.quakeDuration + c.quakeStartTime;
      break;
    case 1:
      amplitude = {std::fabs(c.kx), std::fabs(c.ky), std::fabs(c.kv)};
      t0 = c.quakeFrequency == 0.0 ? (landslide ? 10.0 : 60.0)
                                   : c.quakeCycles / c.quakeFrequency + c.quakeStartTime;
      break;
    case 2:
      // In landslide mode type 2 takes the maxima stored in the conditions as they are; otherwise
      // it asks the wave data for each component's maximum.
      if (landslide)
        amplitude = {c.kxMax, c.kyMax, c.kvMax};
      else
        for (int k = 0; k < 3; ++k) amplitude[k] = m_data.quakeWaves.GetMaxCoefficient(k);
      t0 = m_data.quakeWaves.GetEndTime();
      break;
    default:
      break;
  }
  for (int k = 0; k < 3; ++k) {
    // Each axis is symmetric about zero, at least ±0.1, rounded to tenths. Example: kx 0.3 gives
    // 0.3499 and ±0.3; ky 0.15 gives 0.1999 and ±0.2.
    m_kMax[k] = RoundToDecimals(std::max(0.1, amplitude[k] + 0.05 - 0.0001), 1);
    m_kMin[k] = -m_kMax[k];
  }
  // Example: 20 cycles at 0.5 Hz from 5 s gives t0 = 45, so 45.049 and an end of 45.
  m_lowTimeMax = RoundToDecimals(t0 + 0.05 - 0.001, 0);
}

// The time end is the table's last time plus the rain start. The top rounds r1 + 4.99 to tens with
// a floor of 10. Example: samples up to 1200 s and 18 mm give an end of 1200 s and a top of 20 mm,
// since 22.99 rounds to 20.
void CTriggerGraphModel::ComputeRainRange() {
  double t0 = 0, t1 = 0, r0 = 0, r1 = 0;
  m_data.rain.samples.GetRangeX(t0, t1);
  m_data.rain.samples.GetRangeY(r0, r1);
  m_lowTimeMax = t1 == kNoValue
                     ? 0.0
                     : RoundToDecimals(t1 + m_data.calcCondition.rainStartTime + 0.5 - 0.001, 0);
  m_rainMin = 0.0;
  m_rainMax = RoundToDecimals(std::max(10.0, r1 + 5.0 - 0.01), -1);
}

double CTriggerGraphModel::Now() const {
  // Picks the clock field that belongs to the analysis mode.
  return LandslideMode() ? m_clock.landslideTime : m_clock.tsunamiTime;
}

// Keeps a window of fixed length whose end is at least the window length, so it starts at 0. Once
// the current time passes 70 % of the window, the end moves to now plus 30 % of the window.
// Example: window 10, t = 20 gives 13..23. Rain ends are rounded to 600 s, quake ends are
// truncated, and tsunami mode uses a fixed 60 s window ending at the truncated time.
void CTriggerGraphModel::FollowRunTime(bool landslide) {
  const CDataCalcCondition& c = m_data.calcCondition;
  double t = 0.0, window = 0.0, tmax = 0.0;
  if (landslide) {
    t = m_clock.landslideTime;
    if (RainMode()) {
      window = c.graphPeriodRain;
      tmax = std::max(window, RoundToMultiple(0.3 * window + t, 600.0));
    } else {
      window = c.graphPeriodQuake;
      tmax = std::max(window, std::trunc(0.3 * window + t));
    }
  } else {
    t = m_clock.tsunamiTime;
    window = 60.0;
    tmax = std::max(60.0, std::trunc(t));
  }
  // The ru and lower graphs share the same window, so their time grids line up.
  m_ruTimeMin = m_lowTimeMin = tmax - window;
  m_ruTimeMax = m_lowTimeMax = tmax;
  // The label shows the running time itself, not the window, e.g. "0.0 sec" at the start.
  if (m_clock.hoursDisplay)
    m_timeLabel = FormatElapsedTime(t, 0, 0);
  else
    m_timeLabel = FormatNumber(-1, 1, t, false) + " sec";
}

double CTriggerGraphModel::GetTimeGridStep(int axis) const {
  // Axis 0 is the ru graph; any other value means the lower graphs.
  const double span = axis == 0 ? m_ruTimeMax - m_ruTimeMin : m_lowTimeMax - m_lowTimeMin;
  return TimeGridStep(span, m_outerWidth);
}

// --- Layout ------------------------------------------------------------------------

void CTriggerGraphModel::ArrangeControls(int cx, int cy, int ruGroupLeft, int ruGroupTop) {
  // a is the height left after 50 scaled pixels for the button row. Rain splits it evenly;
  // otherwise the upper box gets 30 % and the lower 70 %. Example: cy 640 at factor 1 gives a =
  // 590, h1 = 177, h2 = 413.
  const int a = cy - S(50, m_sy);
  int h1 = 0, h2 = 0;
  if (RainMode()) {
    h1 = h2 = Trunc(0.5 * a);
  } else {
    h1 = Trunc(0.3 * a);
    h2 = Trunc(0.7 * a);
  }
  // The close button sits 80 by 30 scaled pixels in from the bottom-right corner.
  m_closeButton = {cx - S(80, m_sx), cy - S(30, m_sy)};
  m_ruGroup = {ruGroupLeft, ruGroupTop, ruGroupLeft + cx - S(20, m_sx),
               ruGroupTop + h1 - S(24, m_sy)};
  const int left = S(12, m_sx);
  // Below the upper box, which lies lower where the heading above it is taller.
  const int usual = h1 + S(36, m_sy);
  // The lower box starts at its usual place or 6 scaled pixels below the upper box, whichever is
  // lower.
  const int top = std::max(usual, m_ruGroup.bottom + S(6, m_sy));
  // The bottom is kept at least one pixel below the top, so the box never gets a zero or negative
  // height.
  m_lowerGroup = {left, top, left + cx - S(20, m_sx), std::max(top + 1, usual + h2 - S(24, m_sy))};
  ComputeGraphRects();
}

void CTriggerGraphModel::ComputeGraphRects() {
  const Rect& g1 = m_ruGroup;
  const Rect& g2 = m_lowerGroup;
  const int ch = m_textHeight;
  // Each offset is the usual one or, for taller captions and texts, what
  // they need: a graph starts below its box's caption, a plot leaves a line
  // above it for its name and one below it for the times.
  const int belowCaption = std::max(S(16, m_sy), m_captionHeight + 2);
  const int nameLine = std::max(S(12, m_sy), ch + 1);
  // Room at the left for a value of four characters ("-0.5").
  const int plotInset = std::max(S(36, m_sx), S(8, m_sx) + 4 * m_textWidth + 3);
  m_ruOuter = {g1.left + S(8, m_sx), g1.top + belowCaption, g1.right - S(8, m_sx),
               g1.bottom - S(4, m_sy)};
  // The plot leaves a name line above it and, at the bottom, room for the time labels that
  // DrawRuGraph writes at p.bottom + 2.
  m_ruPlot = {g1.left + plotInset, m_ruOuter.top + nameLine, g1.right - S(16, m_sx),
              m_ruOuter.bottom - std::max(S(13, m_sy), ch + 3)};
  const int top = g2.top + belowCaption;
  const int bottom = g2.bottom - S(4, m_sy);
  // Rain and seismic graphs share this height; the rest of the lower box, at least max(16, ch +
  // 3), becomes the time strip.
  const int height = bottom - std::max(S(16, m_sy), ch + 3) - top;
  const int end = top + height;
  const int outerLeft = g2.left + S(8, m_sx), outerRight = g2.right - S(8, m_sx);
  const int plotLeft = g2.left + plotInset, plotRight = g2.right - S(16, m_sx);
  const int plotAbove = std::max(S(16, m_sy), ch + 1);
  m_rainOuter = {outerLeft, top, outerRight, end};
  // The lowest rain value is written a little below the axis.
  m_rainPlot = {plotLeft, top + plotAbove, plotRight, end - std::max(S(3, m_sy), ch - Trunc(0.65 * ch) + 1)};
  // The three seismic graphs split the height at 33 % and 66 %. Example: height 300 from top gives
  // edges at top, top + 99, top + 198 and top + 300.
  const int y1 = Trunc(top + 0.33 * height);
  const int y2 = Trunc(top + 0.66 * height);
  const std::array<int, 4> edges = {top, y1, y2, end};
  for (int k = 0; k < 3; ++k) {
    m_kOuter[k] = {outerLeft, edges[k], outerRight, edges[k + 1]};
    m_kPlot[k] = {plotLeft, edges[k] + plotAbove, plotRight, edges[k + 1] - S(3, m_sy)};
  }
  // The strip lies between the graphs' bottom and the box's bottom, and its labels line up with
  // the plot edges.
  m_timeStrip = {outerLeft, end, outerRight, bottom};
  m_stripLeft = plotLeft;
  m_stripRight = plotRight;
  m_stripY = end;
}

// --- Painting ----------------------------------------------------------------------

std::string CTriggerGraphModel::TimeText(double t) const {
  // Hours and minutes are used in rain mode always, otherwise only with a linked hour display.
  // Example: 3725 s is 62 whole minutes and gives "1h 2m". Otherwise whole seconds.
  if ((m_clock.linked && m_clock.hoursDisplay) || RainMode()) {
    const long long minutes = static_cast<long long>(std::trunc(t / 60.0));
    return platform::Format("%dh %dm", minutes / 60, minutes % 60);
  }
  return platform::Format("%.0f", t);
}

void CTriggerGraphModel::DrawTimeGrid(ICanvas& canvas, const Rect& plot, double tmin, double tmax,
                                      int axis) const {
  // The step comes from the member range of the axis, not from tmin and tmax; every caller passes
  // that same range.
  const double step = GetTimeGridStep(axis);
  // The value range 0..1 is arbitrary, since only X is used.
  const Mapper m{plot, tmin, tmax, 0.0, 1.0};
  // Lines start at tmin + step, leaving the left axis undrawn. Example: 0..45 with step 5 gives 9
  // lines, at 5 through 45.
  for (int k = 1;; ++k) {
    const double t = tmin + k * step;
    if (t > tmax) break;
    const int x = m.X(t);
    canvas.Line(x, plot.top, x, plot.bottom, Pen::Grid);
  }
}

void CTriggerGraphModel::Paint(ICanvas& canvas) const {
  // Drawn in this order, the time strip paints last, over its own area below the lower graphs.
  DrawRuGraph(canvas);
  if (RainMode()) {
    DrawRainGraph(canvas);
  } else {
    for (int k = 0; k < 3; ++k) DrawSeismicGraph(canvas, k);
  }
  DrawTimeStrip(canvas);
}

void CTriggerGraphModel::DrawRuGraph(ICanvas& canvas) const {
  const CDataCalcCondition& c = m_data.calcCondition;
  // Both switches must be on; otherwise the upper area stays unpainted.
  if (c.initiationRun == 0 || c.porePressureOn == 0) return;
  const Rect& p = m_ruPlot;
  const int cw = canvas.CharWidth(), ch = canvas.CharHeight();
  const Fill bg = Fill::RuBackground;
  canvas.FillRect(m_ruOuter, bg);
  canvas.Line(p.left, p.top, p.left, p.bottom, Pen::Axis);
  canvas.Line(p.left, p.bottom, p.right, p.bottom, Pen::Axis);
  const Mapper m{p, m_ruTimeMin, m_ruTimeMax, m_ruMin, m_ruMax};
  // The grid falls at fifths of the maximum. The 0.0001 tolerance keeps the top line when k times
  // a fifth overshoots the maximum by rounding.
  if (m_ruMax > 0.0) {
    for (int k = 1;; ++k) {
      const double v = k * (m_ruMax / 5.0);
      if (v > m_ruMax + 0.0001) break;
      canvas.Line(p.left, m.Y(v), p.right, m.Y(v), Pen::Grid);
    }
  }
  DrawTimeGrid(canvas, p, m_ruTimeMin, m_ruTimeMax, 0);

  canvas.Text(p.left, p.top - ch, "Ru", bg);
  canvas.Text(p.left, p.bottom + 2, TimeText(m_ruTimeMin), bg);
  const std::string last = "T = " + TimeText(m_ruTimeMax);
  canvas.Text(p.right - cw * TextColumns(last), p.bottom + 2, last, bg);
  // Value labels start three characters plus 2 pixels left of the axis, which plotInset leaves
  // room for.
  canvas.Text(p.left - 3 * cw - 2, p.bottom - 4, platform::Format("%.1f", m_ruMin), bg);
  canvas.Text(p.left - 3 * cw - 2, p.top - 4, platform::Format("%.1f", m_ruMax), bg);

  // The curve is sampled once per pixel column, with n + 1 samples from the start to the end of
  // the ru time range.
  const int n = p.right - p.left;
  // A plot with no width draws neither the curve nor the marker.
  if (n <= 0) return;
  {
    CurveBuilder curve(canvas);
    double previous = 0.0;
    for (int i = 0; i <= n; ++i) {
      const double t = m_ruTimeMin + (static_cast<double>(i) / n) * (m_ruTimeMax - m_ruTimeMin);
      const double ru = c.GetPorePressureRatio(t, &m_data.ru);
      // The first sample always starts a piece; later ones break only at a jump between zero and a
      // positive value.
      const bool join = i > 0 && !JumpBetweenZeroAndPositive(previous, ru);
      curve.Add(m.X(t), m.Y(ru), join);
      previous = ru;
    }
  }
  // Mode 2 writes the value at the current time, right-aligned above the plot, and puts the marker
  // on the curve at that time.
  if (m_nOpenMode == 2) {
    const double now = Now();
    const double ru = c.GetPorePressureRatio(now, &m_data.ru);
    const std::string text = platform::Format("Ru=%.2f", ru);
    canvas.Text(p.right - cw * TextColumns(text), p.top - ch, text, bg);
    canvas.Marker(m.X(now), m.Y(ru));
  }
}

void CTriggerGraphModel::DrawSeismicGraph(ICanvas& canvas, int component) const {
  const CDataCalcCondition& c = m_data.calcCondition;
  if (c.initiationRun == 0 || c.quakeCase == 0) return;
  const Rect& p = m_kPlot[component];
  const int cw = canvas.CharWidth(), ch = canvas.CharHeight();
  const Fill bg = Fill::LowerBackground;
  const double kmin = m_kMin[component], kmax = m_kMax[component];
  canvas.FillRect(m_kOuter[component], bg);
  // Clipping to the outer rectangle keeps far-off points, which Scale clamps only to ±1e6, inside
  // this graph.
  canvas.SetClip(m_kOuter[component]);
  canvas.Line(p.left, p.top, p.left, p.bottom, Pen::Axis);
  // This is the zero line between the bounds. Example: bottom 200, top 100, ±0.3 gives 200 +
  // trunc(0.3 × -100 / 0.6) = 150. Equal bounds put it at the bottom.
  const int y0 = kmax - kmin != 0.0 ? p.bottom + Trunc(-kmin * (p.top - p.bottom) / (kmax - kmin))
                                    : p.bottom;
  canvas.Line(p.left, y0, p.right, y0, Pen::Axis);
  const Mapper m{p, m_lowTimeMin, m_lowTimeMax, kmin, kmax};
  // Grid lines fall every 0.5 on both sides of zero; bounds below 0.5 get none.
  if (kmax >= 0.5) {
    for (int k = 1;; ++k) {
      const double v = 0.5 * k;
      if (v > kmax) break;
      canvas.Line(p.left, m.Y(v), p.right, m.Y(v), Pen::Grid);
      if (-v >= kmin) canvas.Line(p.left, m.Y(-v), p.right, m.Y(-v), Pen::Grid);
    }
  }
  DrawTimeGrid(canvas, p, m_lowTimeMin, m_lowTimeMax, 1);

  // In the small layout the name moves from one character left of the axis to one right, and the
  // maximum moves up a line.
  const int small = Small() ? 1 : 0;
  static const char* const kWaveLabels[3] = {"EW(Kx)", "NS(Ky)", "UD(Kv)"};
  static const char* const kLabels[3] = {"Kx", "Ky", "Kv"};
  const std::string label = c.quakeType == 2 ? kWaveLabels[component] : kLabels[component];
  canvas.Text(p.left + (2 * small - 1) * cw, p.top - ch, label, bg);
  const std::string minText = platform::Format("%.1f", kmin);
  const std::string maxText = platform::Format("%.1f", kmax);
  canvas.Text(p.left - 2 - cw * TextColumns(minText), p.bottom - ch, minText, bg);
  canvas.Text(p.left - 2 - cw * TextColumns(maxText), p.top - small * ch, maxText, bg);

  const int width = p.right - p.left;
  if (width > 0) {
    // The curve is sampled 6 times per pixel, or 12 for wave data, with n + 1 samples.
    const int n = (c.quakeType == 2 ? 12 : 6) * width;
    const bool masked = c.quakeType == 0 || c.quakeType == 1;
    // For types 0 and 1, bit 1 of quakeComponents enables Kx and Ky, and bit 2 enables Kv; a
    // cleared bit draws that component flat at 0. Wave data is always drawn as given.
    const bool on = component < 2 ? (c.quakeComponents & 1) != 0 : (c.quakeComponents & 2) != 0;
    const double now = Now();
    bool haveLast = false;
    double lastValue = 0.0;
    int lastX = 0, lastY = 0;
    {
      CurveBuilder curve(canvas);
      double previous = 0.0;
      for (int i = 0; i <= n; ++i) {
        const double t =
            m_lowTimeMin + (static_cast<double>(i) / n) * (m_lowTimeMax - m_lowTimeMin);
        const Point3D k = c.GetSeismicAcceleration(t, &m_data.quakeWaves);
        double v = component == 0 ? k.x : component == 1 ? k.y : k.z;
        if (masked && !on) v = 0.0;
        bool join = i > 0;
        if (join) {
          // Type 0 breaks the curve at jumps from zero either way; the other types break only on a
          // rise from exactly zero.
          if (c.quakeType == 0)
            join = !JumpBetweenZeroAndPositive(previous, v);
          else
            join = !(previous == 0.0 && v > 0.0);
        }
        const int x = m.X(t), y = m.Y(v);
        curve.Add(x, y, join);
        previous = v;
        // The marker takes the last sample not after the current time, so it lands on the curve at
        // or just before now; with now before the window, no marker is drawn.
        if (m_nOpenMode == 2 && t <= now) {
          haveLast = true;
          lastValue = v;
          lastX = x;
          lastY = y;
        }
      }
    }
    if (m_nOpenMode == 2 && haveLast) {
      // Values under 0.01 are set to 0 so that "%.2f" prints "0.00" and not "-0.00".
      if (std::fabs(lastValue) < 0.01) lastValue = 0.0;
      const std::string text = " " + label + platform::Format("=%.2f", lastValue);
      canvas.Text(p.right - cw * TextColumns(text), p.top - ch, text, bg);
      canvas.Marker(lastX, lastY);
    }
  }
  canvas.ClearClip();
}

void CTriggerGraphModel::DrawRainGraph(ICanvas& canvas) const {
  const CDataCalcCondition& c = m_data.calcCondition;
  if (c.initiationRun == 0 || c.rainCase == 0) return;
  const Rect& p = m_rainPlot;
  const int cw = canvas.CharWidth(), ch = canvas.CharHeight();
  const Fill bg = Fill::LowerBackground;
  canvas.FillRect(m_rainOuter, bg);
  canvas.SetClip(m_rainOuter);
  const Mapper m{p, m_lowTimeMin, m_lowTimeMax, m_rainMin, m_rainMax};
  canvas.Line(p.left, p.top, p.left, p.bottom, Pen::Axis);
  // The axis is drawn at rain 0, which is the plot's bottom since the minimum is 0.
  canvas.Line(p.left, m.Y(0.0), p.right, m.Y(0.0), Pen::Axis);
  // Grid lines fall every 5 mm; a top below 5 gets none.
  if (m_rainMax >= 5.0) {
    for (int k = 1;; ++k) {
      const double v = 5.0 * k;
      if (v > m_rainMax) break;
      canvas.Line(p.left, m.Y(v), p.right, m.Y(v), Pen::Grid);
    }
  }
  DrawTimeGrid(canvas, p, m_lowTimeMin, m_lowTimeMax, 1);

  const int small = Small() ? 1 : 0;
  canvas.Text(p.left + (2 * small - 1) * cw, p.top - ch, "(mm)", bg);
  const std::string minText = platform::Format("%.0f", m_rainMin);
  const std::string maxText = platform::Format("%.0f", m_rainMax);
  canvas.Text(p.left - cw * TextColumns(minText) + 2, p.bottom - Trunc(0.65 * ch), minText, bg);
  canvas.Text(p.left - 2 - cw * TextColumns(maxText), p.top - small * ch, maxText, bg);

  const double span = m_lowTimeMax - m_lowTimeMin;
  const int width = p.right - p.left;
  // Pixel offset from the plot's left edge, at least 1 so bars keep off the axis; a zero span puts
  // every x at 1.
  auto offset = [&](double t) {
    return std::max(1, span > 0.0 ? Trunc((t - m_lowTimeMin) / span * width) : 0);
  };
  const std::vector<Point2D>& points = m_data.rain.samples.Items();
  double previousWidth = 0.0;
  // Each sample is a bar from its time (plus rain start) to the next sample's time; the last
  // reuses the previous width, and a single sample has width 0. Example: 0, 600, 1200 give bars
  // 0–600, 600–1200 and 1200–1800.
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double s = points[k].x + c.rainStartTime;
    const double w = k + 1 < points.size() ? points[k + 1].x - points[k].x : previousWidth;
    previousWidth = w;
    // Bars wholly outside the window are skipped, and partly visible ones are clamped to its
    // edges.
    if (s + w < m_lowTimeMin || s > m_lowTimeMax) continue;
    const int x1 = offset(std::max(s, m_lowTimeMin));
    const int x2 = offset(std::min(s + w, m_lowTimeMax));
    canvas.Bar({p.left + x1, m.Y(points[k].y), p.left + x2, p.bottom});
  }

  // The current rain is the value of the last sample, in list order, whose start is at or before
  // now, and 0 before the first. The marker sits at now on top of that bar.
  if (m_nOpenMode == 2) {
    const double now = Now();
    double rain = 0.0;
    for (const Point2D& q : points)
      if (q.x + c.rainStartTime <= now) rain = q.y;
    if (std::fabs(rain) < 0.01) rain = 0.0;
    const std::string text = " " + LoadMessageText(1234, 0) + platform::Format(" %.1f mm", rain);
    canvas.Text(p.right - cw * TextColumns(text), p.top - ch, text, bg);
    canvas.Marker(p.left + offset(now), m.Y(rain));
  }
  canvas.ClearClip();
}

void CTriggerGraphModel::DrawTimeStrip(ICanvas& canvas) const {
  const CDataCalcCondition& c = m_data.calcCondition;
  // The strip shares its switches with the lower graphs: it is drawn only for an initiation run
  // with quake or rain on.
  if (c.initiationRun == 0 || (c.quakeCase == 0 && c.rainCase == 0)) return;
  const Fill bg = Fill::LowerBackground;
  const int cw = canvas.CharWidth();
  canvas.FillRect(m_timeStrip, bg);
  canvas.SetClip(m_timeStrip);
  canvas.Text(m_stripLeft, m_stripY + 2, TimeText(m_lowTimeMin), bg);
  const std::string last = "T = " + TimeText(m_lowTimeMax);
  // The end label is right-aligned by counting cells, so double-width characters in it are
  // measured correctly.
  canvas.Text(m_stripRight - cw * TextColumns(last), m_stripY + 2, last, bg);
  canvas.ClearClip();
}

}  // namespace trigger_graph
