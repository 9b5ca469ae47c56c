// The trigger-factor graphs without their window: the copies of the four
// input records, the axis ranges, the layout of the two group boxes and the
// graph rectangles, the time window that follows a run, and the painting of
// the ru, seismic-coefficient, rainfall and time-strip graphs onto a small
// canvas interface. The wx window (dialogs/display/wx) implements the
// canvas with a device context and moves the labels and boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "view/view_editors.h"

class COrbeckDoc;

namespace trigger_graph {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

enum class Pen { Axis, Curve, Marker, Grid };
enum class Fill { RuBackground, LowerBackground, RainBar };

// What the painting routines draw on. Colours belong to the pens and fills.
class ICanvas {
 public:
  virtual ~ICanvas() = default;
  // Width and height of the text "0" in the graph font.
  virtual int CharWidth() const = 0;
  virtual int CharHeight() const = 0;
  virtual void FillRect(const Rect& r, Fill fill) = 0;
  // Restricts drawing to r; ClearClip removes it.
  virtual void SetClip(const Rect& r) = 0;
  virtual void ClearClip() = 0;
  virtual void Line(int x1, int y1, int x2, int y2, Pen pen) = 0;
  // One connected piece of a curve (curve pen).
  virtual void Polyline(const std::vector<std::array<int, 2>>& points) = 0;
  // A rain bar: outline in the curve pen, filled with the rain-bar brush.
  virtual void Bar(const Rect& r) = 0;
  // The current-time marker: the circle (x-4, y-4)-(x+5, y+5), marker pen,
  // white inside.
  virtual void Marker(int x, int y) = 0;
  // Opaque text on the background of its graph, top-left at (x, y).
  virtual void Text(int x, int y, const std::string& text, Fill background) = 0;
};

// Where the current time comes from in mode 2, read at every paint.
struct Clock {
  // A document is linked (modes 1 and 2).
  bool linked = false;
  // The output settings show time as hours and minutes.
  bool hoursDisplay = false;
  // Simulated time of the interactive landslide run and tsunami step time.
  double landslideTime = 0.0;
  double tsunamiTime = 0.0;
};

// The clock of a document (its landslide run and tsunami state).
Clock ClockOf(const COrbeckDoc& doc);

// Number of character cells a text takes (a double-byte character two).
int TextColumns(const std::string& text);

// Step of the dotted time grid for a span (s) and an outer window width.
double TimeGridStep(double span, int outerWidth);

class CTriggerGraphModel {
 public:
  // --- Inputs ---------------------------------------------------------------
  TriggerGraphData m_data;
  // 0 modal from the calculation conditions; 1 and 2 modeless (see
  // TriggerGraphData::mode).
  std::int32_t m_nOpenMode = 0;
  Clock m_clock;
  // Resolution factors (dots per inch / 96).
  float m_sx = 1.0f, m_sy = 1.0f;
  // Height of a group box's caption and size of the text "0" in the graph
  // font, in pixels (0: small enough for the usual offsets). The graphs and
  // their texts keep clear of the captions and stay inside their areas.
  int m_captionHeight = 0, m_textWidth = 0, m_textHeight = 0;

  // --- Axis ranges (times in s) ----------------------------------------------
  double m_ruTimeMin = 0, m_ruTimeMax = 0;
  double m_lowTimeMin = 0, m_lowTimeMax = 0;
  double m_ruMin = 0, m_ruMax = 0;
  std::array<double, 3> m_kMin{}, m_kMax{};
  double m_rainMin = 0, m_rainMax = 0;

  // --- Layout (client pixels) ------------------------------------------------
  Rect m_ruGroup, m_lowerGroup;
  std::array<int, 2> m_closeButton{};
  Rect m_ruOuter, m_ruPlot;
  std::array<Rect, 3> m_kOuter, m_kPlot;
  Rect m_rainOuter, m_rainPlot;
  Rect m_timeStrip;
  // Label line of the time strip: from left to right at height y.
  int m_stripLeft = 0, m_stripRight = 0, m_stripY = 0;
  // Outer size of the window (for the grid step and the small layout).
  int m_outerWidth = 0, m_outerHeight = 0;

  // --- Texts and label visibility ---------------------------------------------
  std::string m_lowerGroupTitle;
  std::string m_noLowerText;
  bool m_showNoWater = true;
  bool m_showNoLower = true;
  std::string m_timeLabel = "Image";

  bool RainMode() const { return m_data.calcCondition.rainCase == 1; }
  bool LandslideMode() const { return m_data.calcCondition.analysisMode == 0; }

  // Texts of the lower group, the visibility of the two labels, the scales
  // and, in mode 2, the time window (the layout is the caller's: it runs
  // ArrangeControls between the texts and the scales).
  void UpdateTexts();
  void UpdateScales();
  // The group boxes and the close button for a client size; ruGroupLeft and
  // ruGroupTop keep the upper box where the layout put it. Then the graph
  // rectangles.
  void ArrangeControls(int cx, int cy, int ruGroupLeft, int ruGroupTop);
  void ComputeGraphRects();
  void ComputeScales(bool landslide);
  void FollowRunTime(bool landslide);
  double GetTimeGridStep(int axis) const;
  // The current time of mode 2.
  double Now() const;

  // --- Painting ----------------------------------------------------------------
  void Paint(ICanvas& canvas) const;
  void DrawRuGraph(ICanvas& canvas) const;
  void DrawSeismicGraph(ICanvas& canvas, int component) const;
  void DrawRainGraph(ICanvas& canvas) const;
  void DrawTimeStrip(ICanvas& canvas) const;

 private:
  void ComputeRuRange();
  void ComputeKRange(bool landslide);
  void ComputeRainRange();
  bool Small() const { return m_outerHeight < 380; }
  std::string TimeText(double t) const;
  void DrawTimeGrid(ICanvas& canvas, const Rect& plot, double tmin, double tmax, int axis) const;
};

}  // namespace trigger_graph
