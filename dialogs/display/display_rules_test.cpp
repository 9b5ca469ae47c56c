// Rules of the display and result-inspection dialogs, without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "conditions/system_data.h"
#include "controls/sheet_cells.h"
#include "core/numeric.h"
#include "dialogs/display/guide_page.h"
#include "dialogs/display/mesh_value_monitor_model.h"
#include "dialogs/display/output_text_rules.h"
#include "dialogs/display/title_screen_rules.h"
#include "dialogs/display/trigger_graph_model.h"
#include "document/orbeck_doc.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;
using trigger_graph::CTriggerGraphModel;
using trigger_graph::Rect;

namespace {

// Records what the painting routines draw.
class RecordingCanvas : public trigger_graph::ICanvas {
 public:
  // The fixed 7 × 12 character cell makes text positions predictable; the small-window test below
  // checks shifts of exactly 7 and 12.
  int CharWidth() const override { return 7; }
  int CharHeight() const override { return 12; }
  void FillRect(const Rect& r, trigger_graph::Fill) override { fills.push_back(r); }
  void SetClip(const Rect&) override {}
  void ClearClip() override {}
  void Line(int x1, int y1, int x2, int y2, trigger_graph::Pen pen) override {
    lines.push_back({x1, y1, x2, y2, static_cast<int>(pen)});
  }
  void Polyline(const std::vector<std::array<int, 2>>& points) override {
    pieces.push_back(points);
  }
  void Bar(const Rect& r) override { bars.push_back(r); }
  void Marker(int x, int y) override { markers.push_back({x, y}); }
  void Text(int x, int y, const std::string& text, trigger_graph::Fill) override {
    texts.push_back({x, y, text});
  }
  // Only fills, lines and polylines count as drawing; bars, markers and texts alone leave this
  // false.
  bool Drew() const { return !fills.empty() || !lines.empty() || !pieces.empty(); }
  // rfind from position 0 is a prefix test; the first matching text in drawing order is returned.
  const std::string* FindText(const std::string& prefix) const {
    for (const auto& t : texts)
      if (t.text.rfind(prefix, 0) == 0) return &t.text;
    return nullptr;
  }

  struct LineRec {
    int x1, y1, x2, y2, pen;
  };
  struct TextRec {
    int x, y;
    std::string text;
  };
  std::vector<Rect> fills, bars;
  std::vector<LineRec> lines;
  std::vector<std::vector<std::array<int, 2>>> pieces;
  std::vector<std::array<int, 2>> markers;
  std::vector<TextRec> texts;
};

// A model laid out in a 300 x 450 client area at 96 dpi.
CTriggerGraphModel Model(const CDataCalcCondition& c, int openMode = 1) {
  // The order matters: texts first, then layout, then scales. The 9 and 50 passed to
  // ArrangeControls reappear as the left and top of the ru group.
  CTriggerGraphModel m;
  m.m_data.calcCondition = c;
  m.m_nOpenMode = openMode;
  m.m_outerWidth = 310;
  m.m_outerHeight = 480;
  m.UpdateTexts();
  m.ArrangeControls(300, 450, 9, 50);
  m.UpdateScales();
  return m;
}

// Sets up a landslide-mode initiation run with the quake trigger on, three components, Kx 0.25, Ky
// -0.02, Kv 0 and a 20 s duration.
CDataCalcCondition Quake(int type) {
  CDataCalcCondition c;
  c.analysisMode = 0;
  c.initiationRun = 1;
  c.quakeCase = 1;
  c.quakeType = type;
  c.quakeComponents = 3;
  c.kx = 0.25;
  c.ky = -0.02;
  c.kv = 0.0;
  c.quakeDuration = 20.0;
  return c;
}

}  // namespace

// --- Trigger graph: scales -------------------------------------------------------------

TEST(TriggerGraphScales, SeismicAxes) {
  // The expected K axes are symmetric and round |Kx| up to the next tenth, at least 0.1: 0.25
  // gives 0.3, 0.04 gives 0.1 and -0.62 gives 0.7. A frequency of 2 Hz gives a 5 s time axis,
  // which is ten cycles of 0.5 s.
  struct Case {
    const char* name;
    int analysisMode, type;
    double frequency, kx, expectedKx, expectedTime;
  } cases[] = {
      {"static", 0, 0, 0.0, 0.25, 0.3, 20.0},
      {"below 0.05 keeps 0.1", 0, 0, 0.0, 0.04, 0.1, 20.0},
      {"negative amplitude", 0, 0, 0.0, -0.62, 0.7, 20.0},
      {"cyclic without frequency, landslide", 0, 1, 0.0, 0.25, 0.3, 10.0},
      {"cyclic without frequency, tsunami", 1, 1, 0.0, 0.25, 0.3, 60.0},
      {"cyclic 2 Hz x 10 cycles", 0, 1, 2.0, 0.25, 0.3, 5.0},
  };
  for (const Case& k : cases) {
    CDataCalcCondition c = Quake(k.type);
    c.analysisMode = k.analysisMode;
    c.quakeFrequency = k.frequency;
    c.kx = k.kx;
    CTriggerGraphModel m = Model(c);
    EXPECT_DOUBLE_EQ(m.m_kMax[0], k.expectedKx) << k.name;
    EXPECT_DOUBLE_EQ(m.m_kMin[0], -k.expectedKx) << k.name;
    // With Kv 0, the vertical axis falls back to the 0.1 minimum.
    EXPECT_DOUBLE_EQ(m.m_kMax[2], 0.1) << k.name;  // Kv 0
    EXPECT_DOUBLE_EQ(m.m_lowTimeMax, k.expectedTime) << k.name;
    EXPECT_EQ(m.m_lowTimeMin, 0.0);
  }
}

TEST(TriggerGraphScales, WaveformUsesStoredPeaksInLandslideModeOnly) {
  CDataCalcCondition c = Quake(2);
  c.kxMax = 0.42;
  CTriggerGraphModel m = Model(c);
  // The stored peak of 0.42 rounds up to 0.5.
  EXPECT_DOUBLE_EQ(m.m_kMax[0], 0.5);
  // The tsunami variant takes the peaks of the recorded wave (none here).
  c.analysisMode = 1;
  m = Model(c);
  EXPECT_DOUBLE_EQ(m.m_kMax[0], 0.1);
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 0.0);
}

TEST(TriggerGraphScales, RuAndRainAxes) {
  CDataCalcCondition c;
  c.analysisMode = 0;
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.ruValue = 0.3;
  c.ruRampOn = 1;
  c.ruMax = 0.61;
  c.ruRampTime = 30.0;
  c.ruDuration = 100.0;
  c.ruStartTime = 20.0;
  c.rainCase = 1;
  CTriggerGraphModel m;
  m.m_data.calcCondition = c;
  // The rain axis rounds the peak sample up to a multiple of 10: a peak of 21 gives 30, 20 stays
  // 20, and 3 gives 10.
  for (const auto& [top, expected] : std::vector<std::pair<double, double>>{{21, 30}, {20, 20}, {3, 10}}) {
    m.m_data.rain.samples.RemoveAll();
    m.m_data.rain.samples.Add(0.0, 1.0);
    m.m_data.rain.samples.Add(600.0, top);
    m.m_data.rain.samples.Add(1200.0, 2.0);
    m.ComputeScales(true);
    EXPECT_DOUBLE_EQ(m.m_rainMax, expected) << top;
  }
  // The low time axis ends at the last rain sample, 1200 s. The expected ru time of 120 equals the
  // start of 20 plus the duration of 100, and the ru axis of 0.7 is ruMax 0.61 rounded up.
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 1200.0);
  EXPECT_DOUBLE_EQ(m.m_ruTimeMax, 120.0);
  EXPECT_DOUBLE_EQ(m.m_ruMax, 0.7);

  // Ru from the table: its last time plus the ru start, rounded up.
  m.m_data.calcCondition.ruFromTable = 1;
  m.m_data.ru.samples.Add(0.0, 0.0);
  m.m_data.ru.samples.Add(49.2, 0.33);
  m.ComputeScales(true);
  // The last time of 49.2 plus the 20 s start gives 69.2, which rounds up to 70; the peak of 0.33
  // gives an axis of 0.4.
  EXPECT_DOUBLE_EQ(m.m_ruTimeMax, 70.0);
  EXPECT_DOUBLE_EQ(m.m_ruMax, 0.4);
  // An empty table gives a zero time axis and the smallest ru axis.
  m.m_data.ru.samples.RemoveAll();
  m.ComputeScales(true);
  EXPECT_DOUBLE_EQ(m.m_ruTimeMax, 0.0);
  EXPECT_DOUBLE_EQ(m.m_ruMax, 0.1);

  // Motion simulation only: both time axes collapse.
  m.m_data.calcCondition.initiationRun = 0;
  m.ComputeScales(true);
  EXPECT_EQ(m.m_ruTimeMax, 0.0);
  EXPECT_EQ(m.m_lowTimeMax, 0.0);
}

TEST(TriggerGraphScales, FollowingTheRun) {
  CDataCalcCondition c = Quake(0);
  c.graphPeriodQuake = 10;
  CTriggerGraphModel m = Model(c, 2);
  // The expected windows are 10 s wide (graphPeriodQuake). Time 100 gives 93..103 and 8.0 gives
  // 1..11, while 5.0 and 7.9 keep the window at 0..10.
  struct Case {
    double t, tmin, tmax;
  } quake[] = {{100.0, 93.0, 103.0}, {5.0, 0.0, 10.0}, {7.9, 0.0, 10.0}, {8.0, 1.0, 11.0}};
  for (const Case& k : quake) {
    m.m_clock.landslideTime = k.t;
    m.FollowRunTime(true);
    EXPECT_DOUBLE_EQ(m.m_lowTimeMin, k.tmin) << k.t;
    EXPECT_DOUBLE_EQ(m.m_lowTimeMax, k.tmax) << k.t;
    EXPECT_DOUBLE_EQ(m.m_ruTimeMax, k.tmax) << k.t;
  }
  m.m_clock.landslideTime = 100.0;
  m.FollowRunTime(true);
  EXPECT_EQ(m.m_timeLabel, "100.0 sec");
  m.m_clock.hoursDisplay = true;
  // 3725 s is 1 h, 2 min and 5 s.
  m.m_clock.landslideTime = 3725.0;
  m.FollowRunTime(true);
  EXPECT_EQ(m.m_timeLabel, "1h 02m 05s");

  // Heavy rain: a window of the rain period, its end on a multiple of 600 s.
  m.m_data.calcCondition.rainCase = 1;
  m.m_data.calcCondition.graphPeriodRain = 10800;
  m.m_clock.landslideTime = 20000.0;
  m.FollowRunTime(true);
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 23400.0);  // 0.3 * 10800 + 20000 = 23240 -> 23400
  // The window start is 23400 - 10800.
  EXPECT_DOUBLE_EQ(m.m_lowTimeMin, 12600.0);

  // Tsunami playback: one minute up to the current time.
  m.m_clock.tsunamiTime = 30.0;
  // The false argument follows the tsunami clock. At 30 s the window stays at the minimum of
  // 0..60. At 125.7 s it ends at the whole second 125 and starts one minute earlier, at 65.
  m.FollowRunTime(false);
  EXPECT_DOUBLE_EQ(m.m_lowTimeMin, 0.0);
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 60.0);
  m.m_clock.tsunamiTime = 125.7;
  m.FollowRunTime(false);
  EXPECT_DOUBLE_EQ(m.m_lowTimeMin, 65.0);
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 125.0);
}

TEST(TriggerGraphScales, TimeGridStep) {
  struct Case {
    double span;
    int width;
    double step;
  } cases[] = {{10, 300, 2},       {20, 300, 5},     {60, 300, 10},       {600, 400, 60},
               {3600, 300, 600},   {10800, 300, 1200}, {86400, 300, 10800}, {31104000, 300, 2592000},
               {1200, 800, 60},  // the span counts per 400 pixels
               {19.9, 300, 2}};
  // The last two cases show that the width scales the span: 1200 s over 800 pixels gets the step
  // of 600 s over 400 pixels, and 19.9 s gets the same step as 10 s.
  for (const Case& k : cases) EXPECT_EQ(trigger_graph::TimeGridStep(k.span, k.width), k.step) << k.span;
}

// --- Trigger graph: layout ---------------------------------------------------------------

TEST(TriggerGraphLayout, GroupsAndGraphRectangles) {
  CDataCalcCondition c = Quake(0);
  CTriggerGraphModel m = Model(c);
  // a = 450 - 50 = 400; 30 % and 70 % of it.
  EXPECT_EQ(m.m_ruGroup, (Rect{9, 50, 289, 146}));
  EXPECT_EQ(m.m_lowerGroup, (Rect{12, 156, 292, 412}));
  EXPECT_EQ(m.m_closeButton, (std::array<int, 2>{220, 420}));
  EXPECT_EQ(m.m_ruPlot, (Rect{45, 78, 273, 129}));
  // Lower area: T = 172, B = 408, H = 220, E = 392.
  EXPECT_EQ(m.m_kOuter[0], (Rect{20, 172, 284, 244}));
  EXPECT_EQ(m.m_kPlot[1], (Rect{48, 260, 276, 314}));
  EXPECT_EQ(m.m_kOuter[2].bottom, 392);
  EXPECT_EQ(m.m_timeStrip, (Rect{20, 392, 284, 408}));

  // Heavy rain: half and half.
  c.quakeCase = 0;
  c.rainCase = 1;
  m = Model(c);
  // With heavy rain only, each group gets half of the 400-pixel area, less 24.
  EXPECT_EQ(m.m_ruGroup.Height(), 200 - 24);
  EXPECT_EQ(m.m_lowerGroup.top, 236);
  EXPECT_EQ(m.m_lowerGroupTitle, "10分間雨量");
  EXPECT_EQ(m.m_noLowerText, "現在、雨量は設定されていません。");

  // Scaled for 144 dpi: every constant is multiplied and truncated alone.
  m.m_sx = m.m_sy = 1.5f;
  m.ArrangeControls(300, 450, 9, 50);
  // The same client size and origin at scale 1.5 move the close button from (220, 420) to (180,
  // 405).
  EXPECT_EQ(m.m_closeButton, (std::array<int, 2>{180, 405}));
}

TEST(TriggerGraphLayout, NotSetLabels) {
  CDataCalcCondition c;
  // A default condition has no initiation run, so both "not set" texts show and the lower group
  // keeps its seismic title.
  CTriggerGraphModel m = Model(c);  // motion simulation only
  EXPECT_TRUE(m.m_showNoWater);
  EXPECT_TRUE(m.m_showNoLower);
  EXPECT_EQ(m.m_lowerGroupTitle, "地震力 (震度係数 K) の状況");
  c.initiationRun = 1;
  c.porePressureOn = 1;
  m = Model(c);
  EXPECT_FALSE(m.m_showNoWater);
  EXPECT_TRUE(m.m_showNoLower);
  c.quakeCase = 1;
  m = Model(c);
  EXPECT_FALSE(m.m_showNoLower);
  // With open mode 1, which Model uses by default, the time strip reads "Image".
  EXPECT_EQ(m.m_timeLabel, "Image");
}

// --- Trigger graph: painting ---------------------------------------------------------------

TEST(TriggerGraphPaint, NothingWithoutTheirTriggers) {
  // Pore pressure and the quake are set here, but without an initiation run nothing may be drawn.
  // The second case has an initiation run but neither trigger.
  CDataCalcCondition c;
  c.analysisMode = 0;
  c.porePressureOn = 1;  // but motion simulation only
  c.quakeCase = 1;
  RecordingCanvas motionOnly;
  Model(c).Paint(motionOnly);
  EXPECT_FALSE(motionOnly.Drew());

  c.initiationRun = 1;
  c.porePressureOn = 0;
  c.quakeCase = 0;
  RecordingCanvas ordinary;
  Model(c).Paint(ordinary);
  EXPECT_FALSE(ordinary.Drew());
}

TEST(TriggerGraphPaint, RuCurveHasNoEdgesAtTheLoadingEnds) {
  CDataCalcCondition c;
  c.analysisMode = 0;
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.ruValue = 0.5;
  c.ruStartTime = 20.0;
  c.ruDuration = 40.0;
  c.ruRampTime = 80.0;  // the axis runs on to 80 s
  RecordingCanvas canvas;
  CTriggerGraphModel m = Model(c);
  m.Paint(canvas);
  // Before, during and after the loading: three pieces, never joined.
  ASSERT_EQ(canvas.pieces.size(), 3u);
  const int yZero = m.m_ruPlot.bottom;
  // Before and after the loading, the curve lies on the zero line; during the loading it lies
  // above it.
  for (const auto& p : canvas.pieces[0]) EXPECT_EQ(p[1], yZero);
  for (const auto& p : canvas.pieces[1]) EXPECT_LT(p[1], yZero);
  for (const auto& p : canvas.pieces[2]) EXPECT_EQ(p[1], yZero);
  // Curve inside the plot, from its left to its right edge.
  EXPECT_EQ(canvas.pieces.front().front()[0], m.m_ruPlot.left);
  EXPECT_EQ(canvas.pieces.back().back()[0], m.m_ruPlot.right);
  ASSERT_NE(canvas.FindText("T = "), nullptr);
  EXPECT_EQ(*canvas.FindText("T = "), "T = 80");
  EXPECT_NE(canvas.FindText("0.5"), nullptr);  // ru axis 0 .. 0.5
  // Dotted grid: five ru levels and the 10 s time lines.
  int grid = 0;
  for (const auto& l : canvas.lines) grid += l.pen == static_cast<int>(trigger_graph::Pen::Grid);
  // Time lines every 10 s up to the 80 s axis end give 8 lines.
  EXPECT_EQ(grid, 5 + 8);
  // No markers are drawn when the graph is not linked to a running calculation.
  EXPECT_TRUE(canvas.markers.empty());
}

TEST(TriggerGraphPaint, MarkersFollowTheCurrentTime) {
  CDataCalcCondition c = Quake(0);
  c.porePressureOn = 1;
  c.ruValue = 0.4;
  c.ruDuration = 1000.0;
  c.graphPeriodQuake = 10;
  // Open mode 2 with the clock linked places markers at 5.3 s in the 0..10 s window.
  CTriggerGraphModel m = Model(c, 2);
  m.m_clock.linked = true;
  m.m_clock.landslideTime = 5.3;
  m.FollowRunTime(true);
  RecordingCanvas canvas;
  m.Paint(canvas);
  // One ru marker and one per K graph.
  ASSERT_EQ(canvas.markers.size(), 4u);
  const auto& ru = canvas.markers[0];
  const Rect& p = m.m_ruPlot;
  // The marker's x position is the fraction 5.3 / 10 of the plot width, truncated to an integer.
  EXPECT_EQ(ru[0], p.left + static_cast<int>(5.3 / 10.0 * (p.right - p.left)));
  ASSERT_NE(canvas.FindText("Ru="), nullptr);
  EXPECT_EQ(*canvas.FindText("Ru="), "Ru=0.40");
  ASSERT_NE(canvas.FindText(" Kx="), nullptr);
  EXPECT_EQ(*canvas.FindText(" Kx="), " Kx=0.25");
  EXPECT_EQ(*canvas.FindText(" Ky="), " Ky=-0.02");
}

TEST(TriggerGraphPaint, SmallWindowMovesTheTitles) {
  CDataCalcCondition c = Quake(2);
  CTriggerGraphModel m = Model(c);
  RecordingCanvas large;
  m.Paint(large);
  // A shorter outer window (379 instead of 480) shifts the K titles right by one character width
  // and the scale labels up by one character height.
  m.m_outerHeight = 379;
  RecordingCanvas small;
  m.Paint(small);
  auto find = [](const RecordingCanvas& canvas, const std::string& text) {
    for (const auto& t : canvas.texts)
      if (t.text == text) return t;
    return RecordingCanvas::TextRec{0, 0, ""};
  };
  EXPECT_EQ(find(large, "EW(Kx)").x, m.m_kPlot[0].left - 7);
  EXPECT_EQ(find(small, "EW(Kx)").x, m.m_kPlot[0].left + 7);
  EXPECT_EQ(find(large, "0.1").y, m.m_kPlot[0].top);
  EXPECT_EQ(find(small, "0.1").y, m.m_kPlot[0].top - 12);
}

TEST(TriggerGraphPaint, RainBars) {
  CDataCalcCondition c;
  c.analysisMode = 0;
  c.initiationRun = 1;
  c.rainCase = 1;
  // The start time of 600 s shifts every bar, so the samples at 0, 600 and 1800 s sit at 600, 1200
  // and 2400 s on a 2400 s axis.
  c.rainStartTime = 600.0;
  CTriggerGraphModel m;
  m.m_data.calcCondition = c;
  m.m_data.rain.samples.Add(0.0, 10.0);
  m.m_data.rain.samples.Add(600.0, 25.0);
  m.m_data.rain.samples.Add(1800.0, 5.0);
  m.m_outerWidth = 310;
  m.m_outerHeight = 480;
  m.UpdateTexts();
  m.ArrangeControls(300, 450, 9, 50);
  m.UpdateScales();
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 2400.0);
  // The peak sample of 25 gives a rain axis of 30.
  EXPECT_DOUBLE_EQ(m.m_rainMax, 30.0);
  RecordingCanvas canvas;
  m.Paint(canvas);
  ASSERT_EQ(canvas.bars.size(), 3u);
  const Rect& p = m.m_rainPlot;
  const int w = p.right - p.left;
  // 600 / 2400 is a quarter of the width and 1200 / 2400 is half.
  EXPECT_EQ(canvas.bars[0].left, p.left + w / 4);
  EXPECT_EQ(canvas.bars[1].left, p.left + w / 2);
  // The last bar is as wide as the one before it, cut at the axis end.
  EXPECT_EQ(canvas.bars[2].left, p.left + static_cast<int>(2400.0 / 2400.0 * w));
  EXPECT_EQ(canvas.bars[1].bottom, p.bottom);
  // The 25 bar reaches higher than the 10 bar.
  EXPECT_LT(canvas.bars[1].top, canvas.bars[0].top);
  // The time strip shows hours and minutes for heavy rain.
  EXPECT_NE(canvas.FindText("T = 0h 40m"), nullptr);
}

// --- Mesh-value monitor ----------------------------------------------------------------------

TEST(MeshMonitor, CellTexts) {
  // Texts are 8 characters wide and right-aligned. Very large values switch to exponent form, and
  // in tsunami mode the no-data value shows as blank.
  const mesh_monitor::Decimals two{2, 2};
  struct Case {
    double v;
    bool showZero;
    const char* text;
  } cases[] = {
      {0.0004, false, ""},       {0.004, false, "    0.00"},   {0.0, true, "    0.00"},
      {-0.0009, false, ""},      {12.3456, false, "   12.35"},  {123456789.0, true, "1.2e+008"},
      {-999.0, true, ""},  // the tsunami no-data value
  };
  for (const Case& k : cases)
    EXPECT_EQ(mesh_monitor::CellText(k.v, two, k.showZero, true, -999.0), k.text) << k.v;
  // Outside the tsunami modes -999 is a value like any other.
  EXPECT_EQ(mesh_monitor::CellText(-999.0, two, true, false, -999.0), " -999.00");
  const mesh_monitor::Decimals thickness = mesh_monitor::DecimalsOf(false, 2);
  // With DecimalsOf(false, 2), 1.26 is shown with one decimal and 0.26 with two.
  EXPECT_EQ(mesh_monitor::CellText(1.26, thickness, false, false, 0), "     1.3");
  EXPECT_EQ(mesh_monitor::CellText(0.26, thickness, false, false, 0), "    0.26");
  EXPECT_EQ(mesh_monitor::DecimalsOf(false, 0).large, 3);
  EXPECT_EQ(mesh_monitor::DecimalsOf(false, 7).small, 1);
}

TEST(MeshMonitor, ItemLists) {
  const auto landslide = mesh_monitor::LandslideItems();
  ASSERT_EQ(landslide.size(), 8u);
  EXPECT_EQ(landslide[0], "01) すべり面の摩擦係数 tanφ");
  EXPECT_EQ(landslide[7], "08) 最大土塊高さ");
  EXPECT_EQ(mesh_monitor::TsunamiItems(false),
            (std::vector<std::string>{"1) 現在の津波高さ", "2)現在までの津波高さ最大値"}));
  EXPECT_EQ(mesh_monitor::TsunamiItems(true).back(), "3)現在の土塊分布 H");
}

TEST(MeshMonitor, ExtremesFromTheShownTexts) {
  CSheetModel sheet(3, 2);
  sheet.SetText(1, 1, "     1.3");
  sheet.SetText(2, 1, "     1.3");  // 1.30 and 1.26 both show 1.3
  sheet.SetText(3, 2, "   -0.50");
  sheet.SetText(1, 2, "   -0.50");
  // Ties keep the cell with the lower column index: 1.3 is reported at (1,1), not (2,1), and -0.50
  // at (1,2), not (3,2). An empty sheet gives no text.
  EXPECT_EQ(mesh_monitor::MinMaxText(sheet), "Min = -0.5 (1,2) Max = 1.3 (1,1)");
  CSheetModel empty(3, 2);
  EXPECT_EQ(mesh_monitor::MinMaxText(empty), "");
}

class MonitorDoc : public ::testing::Test {
 protected:
  // The fixture is a 3 × 2 tsunami grid, with levels 0.1..0.3 on the southern row and 1..3 on the
  // northern row. It is at step 250 with a 0.5 s time step, so the time is 125 s.
  void SetUp() override {
    doc.m_Property.calcArea.nx = 3;
    doc.m_Property.calcArea.ny = 2;
    doc.m_Property.calcArea.xmax = 20.0;
    doc.m_Property.calcArea.ymax = 10.0;
    doc.m_Property.calcCondition.analysisMode = 1;
    ASSERT_TRUE(doc.m_Tsunami.AddMesh(doc.m_Property.calcArea));
    CTsunamiMesh* mesh = doc.m_Tsunami.GetMesh(0);
    ASSERT_TRUE(mesh->HasLevels());
    // Row 0 of the tsunami grid is the southern edge.
    for (int i = 0; i < 3; ++i) {
      mesh->SetLevel(i, 0, 0.1 * (i + 1), false);  // south
      mesh->SetLevel(i, 1, 1.0 * (i + 1), false);  // north
    }
    doc.m_Tsunami.meshNullValue = -999.0;
    doc.m_Tsunami.currentStep = 250;
    doc.m_Tsunami.settings.timeStep = 0.5;
  }
  COrbeckDoc doc;
};

TEST_F(MonitorDoc, NorthernRowFirstAndStepLine) {
  mesh_monitor::CMeshMonitorModel model(doc);
  ASSERT_TRUE(model.IsTsunami());
  ASSERT_TRUE(model.HasGrid());
  EXPECT_EQ(model.Items().size(), 2u);
  CSheetModel sheet(3, 2);
  model.Fill(sheet, false);
  // The northern grid row fills sheet row 1.
  EXPECT_EQ(sheet.GetText(1, 1), "    1.00");  // north-west
  EXPECT_EQ(sheet.GetText(3, 1), "    3.00");
  EXPECT_EQ(sheet.GetText(1, 2), "    0.10");  // south-west
  EXPECT_EQ(mesh_monitor::MinMaxText(sheet), "Min = 0.1 (1,2) Max = 3.0 (3,1)");
  EXPECT_EQ(model.StepText(), "Step : 250  Time : 125.0 sec");
  doc.m_Property.outputSetting.timeDisplayHours = 1;
  doc.m_Tsunami.currentStep = 7450;
  // 7450 × 0.5 = 3725 s, which is shown as 1h 02m 05s.
  EXPECT_EQ(model.StepText(), "Step : 7450  Time : 1h 02m 05s");
}

TEST_F(MonitorDoc, MissingOrMismatchedGridsEmptyTheSheet) {
  CSheetModel sheet(3, 2);
  sheet.SetText(2, 2, "old");
  {
    mesh_monitor::CMeshMonitorModel model(doc);
    // The tsunami list has only two items, so index 2 selects nothing. Fill then blanks the stale
    // "old" text and the step line stays empty.
    model.SelectItem(2);  // no landslide layer: no such entry
    EXPECT_FALSE(model.HasGrid());
    model.Fill(sheet, true);
    EXPECT_EQ(sheet.GetText(2, 2), "");
    EXPECT_EQ(model.StepText(), "");
  }
  // A calculation area that no longer matches the results' grid.
  doc.m_Property.calcArea.nx = 4;
  mesh_monitor::CMeshMonitorModel model(doc);
  EXPECT_FALSE(model.HasGrid());
  CSheetModel wide(4, 2);
  model.Fill(wide, true);  // reads nothing past the grid
  EXPECT_EQ(mesh_monitor::MinMaxText(wide), "");
  // No landslide run in the document: the surface copy is empty.
  EXPECT_EQ(model.SurfaceText(), "");
}

TEST_F(MonitorDoc, SourceAreaCells) {
  // These codes are read row by row with the northern row first. Index 1 is column 2 of row 1, and
  // index 3 is column 1 of row 2.
  doc.m_Property.meshParam.areaCode = {0, 1, 0, 1, 0, 0};  // row 0 is the north
  mesh_monitor::CMeshMonitorModel model(doc);
  EXPECT_EQ(model.SourceAreaCells(),
            (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}}));
  // Fewer codes than grid cells mark nothing.
  doc.m_Property.meshParam.areaCode.resize(2);  // short array: nothing marked
  EXPECT_TRUE(model.SourceAreaCells().empty());
}

// --- Text export choice ------------------------------------------------------------------------

TEST(OutputText, OneMarkAndTheChoice) {
  // FillTable fills 14 rows with their item labels in column 1; column 2 holds the "*" mark.
  CSheetModel sheet(2, 1);
  output_text::FillTable(sheet);
  ASSERT_EQ(sheet.GetMaxRows(), 14);
  EXPECT_EQ(sheet.GetText(1, 1), " Control Points (Slope Surface Data)");
  EXPECT_EQ(sheet.GetText(1, 8), " Soil Parameter (tan φm)");
  EXPECT_EQ(sheet.GetText(1, 14), " Soil Parameter (γ)");

  output_text::TextExportChoice choice;
  EXPECT_FALSE(output_text::ReadChoice(sheet, "/tmp/out.txt", choice));  // no mark
  output_text::Click(sheet, 1, 3);  // a label: nothing
  output_text::Click(sheet, 2, 0);  // the header: nothing
  EXPECT_FALSE(output_text::ReadChoice(sheet, "/tmp/out.txt", choice));
  output_text::Click(sheet, 2, 5);
  // Marking row 9 clears the mark on row 5, so at most one row is marked.
  output_text::Click(sheet, 2, 9);
  EXPECT_EQ(sheet.GetText(2, 5), "");
  EXPECT_EQ(sheet.GetText(2, 9), "*");
  // A missing output file name fails even with a mark, and leaves itemIndex at -1.
  EXPECT_FALSE(output_text::ReadChoice(sheet, "", choice));  // no file
  EXPECT_EQ(choice.itemIndex, -1);
  ASSERT_TRUE(output_text::ReadChoice(sheet, "/tmp/out.txt", choice));
  // Sheet row 9 gives item index 8, counted from 0 at row 1.
  EXPECT_EQ(choice.itemIndex, 8);
  EXPECT_EQ(choice.outputPath, "/tmp/out.txt");
}

// --- Guide pages -------------------------------------------------------------------------------

TEST(GuidePage, RequestsAndLookup) {
  const guide_page::GuideRequest help = guide_page::RequestFor(1229);
  EXPECT_EQ(help.title, "画面の動かし方のガイド");
  EXPECT_EQ(help.page, "Systems\\MouseMoveJ.mht");
  EXPECT_EQ(help.width, 0);
  const guide_page::GuideRequest area = guide_page::RequestFor(1243);
  EXPECT_EQ(area.width, 580);
  EXPECT_EQ(area.height, 600);

  const platform::testing_support::TempDir scratch("guide_lookup");
  const fs::path root = scratch.path();
  fs::create_directories(root / "Systems");
  std::ofstream(root / "Systems" / "MouseMoveJ.htm") << "<html></html>";
  std::ofstream(root / "Systems" / "TimeGuideJ.htm") << "<html></html>";

  // An archive page is shown from its HTML twin.
  EXPECT_EQ(guide_page::FindPage(root, "Systems\\MouseMoveJ.mht"),
            root / "Systems" / "MouseMoveJ.htm");
  EXPECT_EQ(guide_page::FindPage(root, "Systems\\TimeGuideJ.htm"),
            root / "Systems" / "TimeGuideJ.htm");
  EXPECT_FALSE(guide_page::FindPage(root, "Systems\\SetMorvaneJ.mht"));
  // Names that would leave the program folder are not looked up.
  for (const char* bad : {"..\\etc\\passwd", "/etc/passwd", "Systems/../../x.htm", ""})
    EXPECT_FALSE(guide_page::PagePath(root, bad)) << bad;
  // The file name is escaped in the generated HTML, as the &lt;a&gt; check shows.
  const std::string missing = guide_page::MissingPageHtml(root / "Systems" / "<a>.htm");
  EXPECT_NE(missing.find("見つかりません"), std::string::npos);
  EXPECT_NE(missing.find("&lt;a&gt;.htm"), std::string::npos);
}

TEST(GuidePage, InstalledPagesExist) {
  // Every page the program opens is in the source tree's Systems folder,
  // whose pages are installed beside the program.
  const fs::path pages = MORVANE_DISPLAY_DIR;
  // Exactly four guide IDs exist, and the page of each must be found in the Systems folder of the
  // source tree.
  ASSERT_EQ(guide_page::GuideMessageIds().size(), 4u);
  for (int id : guide_page::GuideMessageIds())
    EXPECT_TRUE(guide_page::FindPage(pages, guide_page::RequestFor(id).page)) << id;
  EXPECT_EQ(guide_page::RequestFor(1241).width, 700);
  EXPECT_EQ(guide_page::RequestFor(1241).height, 600);
}

// --- Title screen ------------------------------------------------------------------------------

TEST(TitleScreen, StartWritesTheFlag) {
  const platform::testing_support::TempDir scratch("title");
  const fs::path file = scratch / "SystemData.sxm";
  // Each pass writes the file, reads it back and checks that skipTitleScreen is 1 only when
  // ticked. A fresh file always shows the title screen.
  for (bool tick : {true, false}) {
    CSystemData settings(file);
    EXPECT_TRUE(title_screen::ShouldShow(settings));
    title_screen::StoreStart(settings, tick);
    settings.Save();
    CSystemData again(file);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.skipTitleScreen, tick ? 1 : 0);
    EXPECT_EQ(title_screen::ShouldShow(again), !tick);
  }
}
