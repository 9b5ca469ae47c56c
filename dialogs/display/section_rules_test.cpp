// The section dialogs' rules: mesh numbers and positions, the chart
// geometry, the profile lines of both charts and the coordinate tables.
#include "dialogs/display/section_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controls/sheet_cells.h"
#include "core/numeric.h"
#include "dialogs/slip/recording_canvas.h"
#include "document/orbeck_doc.h"
#include "model/field.h"
#include "tsunami/tsunami_movement.h"

using namespace section;

namespace {

// The default area (0..500 m, 51 x 51 nodes, 10 m) with a ground whose
// height is 100 + column (west to east) and a model range of 0..200 m.
class SectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    area = doc.m_Property.calcArea;
    std::vector<double> g(static_cast<std::size_t>(area.nx * area.ny));
    for (int j = 0; j < area.ny; ++j)
      for (int i = 0; i < area.nx; ++i) g[j * area.nx + i] = 100.0 + i;
    ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
    CDataModelRange& r = doc.m_Property.modelRange;
    r.minX = 0; r.maxX = 500; r.sizeX = 500;
    r.minY = 0; r.maxY = 500; r.sizeY = 500;
    r.minZ = 0; r.maxZ = 200; r.sizeZ = 200;
    StoreSectionNumbers(area, 11, 11, record);
    rects = ComputeChartRects(PixelRect{0, 0, 534, 316}, 1.0, 1.0);
  }
  SectionChartData Data() const { return SectionChartData{&doc, area, record}; }
  // A ground that varies along y: height 100 + row counted from the north.
  void GroundByRow() {
    std::vector<double> g(static_cast<std::size_t>(area.nx * area.ny));
    for (int j = 0; j < area.ny; ++j)
      for (int i = 0; i < area.nx; ++i) g[j * area.nx + i] = 100.0 + j;
    ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  }
  // A tsunami result mesh whose every level is `level`.
  CTsunamiMesh& Waves(double level) {
    doc.m_Tsunami.Clear(true);
    EXPECT_TRUE(doc.m_Tsunami.AddMesh(area));
    CTsunamiMesh& m = *doc.m_Tsunami.GetMesh(0);
    for (int r = 0; r < area.ny; ++r)
      for (int i = 0; i < area.nx; ++i) m.SetLevel(i, r, level, false);
    return m;
  }
  int PlotY(double z) const {
    const PixelRect& P = rects.plot;
    return static_cast<int>(P.top + (200.0 - z) / 200.0 * P.Height());
  }

  COrbeckDoc doc;
  CDataCalcArea area;
  CDataSectionView record;
  ChartRects rects;
};

TEST(SectionNumbers, ClampedToTheMeshAndPlacedOnTheMap) {
  const CDataCalcArea area;  // 0..500 m, 51 x 51, 10 m
  struct Case {
    int x, y;
    int wantX, wantY;
    double xLoc, yLoc;
  };
  for (const Case& c : {Case{11, 11, 11, 11, 100.0, 400.0}, Case{0, -4, 1, 1, 0.0, 500.0},
                        Case{999, 999, 51, 51, 500.0, 0.0}, Case{1, 51, 1, 51, 0.0, 0.0}}) {
    CDataSectionView r;
    StoreSectionNumbers(area, c.x, c.y, r);
    EXPECT_EQ(r.xSectionColumn, c.wantX) << c.x;
    EXPECT_EQ(r.ySectionRow, c.wantY) << c.y;
    EXPECT_DOUBLE_EQ(r.xSectionPosition, c.xLoc);
    EXPECT_DOUBLE_EQ(r.ySectionPosition, c.yLoc);
  }
  EXPECT_EQ(LocationCaptionX(100.0), "( Location : X = 100.000 m )");
  EXPECT_EQ(LocationCaptionY(400.0), "( Location : Y = 400.000 m )");
  // An area that shrank clamps the stored numbers.
  CDataCalcArea small = area;
  small.nx = 21;
  small.ny = 11;
  CDataSectionView r;
  StoreSectionNumbers(small, 40, 40, r);
  EXPECT_EQ(r.xSectionColumn, 21);
  EXPECT_EQ(r.ySectionRow, 11);
}

TEST(SectionCharts, GridStepFollowsTheFiveTwoOneSequence) {
  const std::vector<std::pair<double, double>> cases = {
      {150, 20},       {100, 10},       {100.5, 20},     {200, 20},     {200.5, 50},
      {500, 50},       {501, 100},      {0, 10},         {-5, 10},      {5000001, 1000000},
      {2000001, 500000}, {10001, 2000}, {1000, 100},     {1001, 200}};
  for (const auto& [range, step] : cases) EXPECT_EQ(ChooseGridStep(range), step) << range;
}

TEST(SectionCharts, RectanglesAreInsetFromTheGroupAndScaled) {
  const ChartRects r = ComputeChartRects(PixelRect{10, 20, 410, 320}, 1.5, 1.25);
  EXPECT_EQ(r.frame, (PixelRect{22, 40, 398, 310}));   // 12, 20, 12, 10
  EXPECT_EQ(r.axes, (PixelRect{34, 50, 386, 300}));    // 24, 30, 24, 20
  EXPECT_EQ(r.plot, (PixelRect{35, 60, 385, 280}));    // 25, 40, 25, 40
}

TEST(SectionLayout, RowsStackAndReadoutsStretchBelowFourHundredPixels) {
  SectionLayoutInput in;
  in.cx = 380;
  in.cy = 600;
  in.label = {166, 18};
  in.edit = {72, 20};
  in.spin = {20, 20};
  in.ok = {84, 24};
  in.mouseReadout = {324, 14};
  in.crossReadout = {324, 14};
  in.headerBottom = 30;
  const SectionLayout l = ArrangeSectionControls(in);
  // Small controls keep the usual offsets; the readouts end before the button.
  EXPECT_EQ(l.ok, (PixelRect{380 - 84 - 9, 570, 380 - 9, 594}));
  EXPECT_EQ(l.mouseReadout, (PixelRect{12, 580, 380 - 84 - 9 - 4, 594}));
  EXPECT_EQ(l.crossReadout, (PixelRect{12, 564, 380 - 84 - 9 - 4, 578}));
  const int h = (560 - 40) / 2;
  EXPECT_EQ(l.topEdit, (PixelRect{60 + 166 + 4, 40, 60 + 166 + 4 + 72, 60}));
  EXPECT_EQ(l.topLabel, (PixelRect{60, 41, 60 + 166, 59}));
  EXPECT_EQ(l.topSpin.left, l.topEdit.right);
  EXPECT_EQ(l.topGroup, (PixelRect{12, 64, 372, 40 + h - 4}));
  EXPECT_EQ(l.bottomEdit.top, 40 + h);
  EXPECT_EQ(l.bottomEdit.left, l.topEdit.left);
  EXPECT_EQ(l.bottomGroup, (PixelRect{12, 64 + h, 372, 40 + 2 * h - 4}));
  in.cx = 640;
  const SectionLayout wide = ArrangeSectionControls(in);
  EXPECT_EQ(wide.mouseReadout.Width(), 324);
}

// Nothing overlaps and nothing leaves the client area, however large the
// font makes the controls.
TEST(SectionLayout, LargeControlsPushTheOffsetsApart) {
  const auto overlap = [](const PixelRect& a, const PixelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  struct Case {
    int cx, cy, header;
    PixelSize label, edit, spin, ok, readout;
  };
  const Case cases[] = {
      {520, 760, 34, {166, 18}, {72, 34}, {50, 34}, {84, 34}, {380, 18}},
      {300, 400, 34, {140, 18}, {60, 34}, {30, 34}, {84, 34}, {380, 18}},
      {1000, 900, 60, {220, 30}, {90, 44}, {60, 44}, {120, 44}, {500, 30}},
  };
  for (const Case& c : cases) {
    SectionLayoutInput in;
    in.cx = c.cx;
    in.cy = c.cy;
    in.label = c.label;
    in.edit = c.edit;
    in.spin = c.spin;
    in.ok = c.ok;
    in.mouseReadout = in.crossReadout = c.readout;
    in.headerBottom = c.header;
    const SectionLayout l = ArrangeSectionControls(in);
    const PixelRect all[] = {l.topLabel,    l.topEdit,    l.topSpin, l.topGroup,     l.bottomLabel,
                             l.bottomEdit, l.bottomSpin, l.bottomGroup, l.ok, l.mouseReadout, l.crossReadout};
    for (std::size_t a = 0; a < std::size(all); ++a) {
      EXPECT_GE(all[a].top, 0) << c.cx << " " << a;
      EXPECT_LE(all[a].bottom, c.cy) << c.cx << " " << a;
      EXPECT_LE(all[a].right, c.cx) << c.cx << " " << a;
      for (std::size_t b = a + 1; b < std::size(all); ++b)
        EXPECT_FALSE(overlap(all[a], all[b])) << c.cx << ": " << a << " and " << b;
    }
    EXPECT_GE(l.topEdit.top, c.header + 4);
  }
}

TEST_F(SectionFixture, CrossingReadoutNamesAMissingSurface) {
  EXPECT_EQ(CrossingReadout(doc, 11, 11), "Zg = 110.0 , Zs = -.-  (m)");
  std::vector<double> s(static_cast<std::size_t>(area.nx * area.ny), 95.24);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(s.data()), 1);
  EXPECT_EQ(CrossingReadout(doc, 11, 11), "Zg = 110.0 , Zs = 95.2  (m)");
  // Numbers of a larger, older area never reach the accessor.
  EXPECT_EQ(CrossingReadout(doc, 80, 80), "Zg = -.- , Zs = -.-  (m)");
}

TEST_F(SectionFixture, GridLinesStartBelowTheRangeAndSkipTheLowerDistanceEdge) {
  doc.m_Property.modelRange.minZ = 35;
  doc.m_Property.modelRange.maxZ = 180;
  CRecordingCanvas canvas;
  DrawSectionChart(canvas, Data(), rects, true);
  std::vector<int> heights, distances;
  const PixelRect& P = rects.plot;
  for (const RecordedSegment& s : canvas.segments) {
    if (s.pen.style != FigurePenStyle::Dot || s.pen.color != MakeColorRef(216, 216, 216)) continue;
    if (s.y1 == s.y2) heights.push_back(s.y1);
    else distances.push_back(s.x1);
  }
  // 40, 60, ..., 180 m
  ASSERT_EQ(heights.size(), 8u);
  EXPECT_EQ(heights.front(), P.bottom - static_cast<int>(P.Height() * (40.0 - 35.0) / 145.0));
  EXPECT_EQ(heights.back(), P.top);
  // 50, 100, ..., 500 m (no line at 0 m)
  ASSERT_EQ(distances.size(), 10u);
  EXPECT_EQ(distances.front(), P.left + static_cast<int>(P.Width() * 0.1));
  EXPECT_EQ(distances.back(), P.right);
}

TEST_F(SectionFixture, ChartTextsAndFrameAreWhereTheAxesBoxPutsThem) {
  CRecordingCanvas canvas;  // "0" is 6 x 12
  DrawSectionChart(canvas, Data(), rects, true);
  ASSERT_FALSE(canvas.rects.empty());
  EXPECT_EQ(canvas.rects[0].brush.color, 0xFFFFFFu);
  EXPECT_EQ(canvas.rects[0].left, rects.frame.left);
  const PixelRect& A = rects.axes;
  std::vector<std::string> texts;
  for (const RecordedText& t : canvas.texts) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"X 断面", "X=0m", "X=500m", "H=200m", "H=0m"}));
  // "X 断面" is 6 bytes in code page 932.
  EXPECT_EQ(canvas.texts[0].x, (A.left + A.right) / 2 - 3 * 6);
  EXPECT_EQ(canvas.texts[2].x, A.right - 6 * 6 - 4);
  EXPECT_EQ(canvas.texts[4].y, A.bottom - 2 * 12 - 2);
  CRecordingCanvas column;
  DrawSectionChart(column, Data(), rects, false);
  EXPECT_EQ(column.texts[0].text, "Y 断面");
  EXPECT_EQ(column.texts[1].text, "Y=0m");
}

TEST_F(SectionFixture, RowChartRunsWestToEastThroughTheGround) {
  const ProfileLine line = ComputeProfileLine(Data(), rects, false, kGroundLine);
  ASSERT_TRUE(line.drawn);
  ASSERT_EQ(line.segments.size(), 50u);
  const PixelRect& P = rects.plot;
  EXPECT_EQ(line.segments.front().x1, P.left);
  EXPECT_EQ(line.segments.front().y1, PlotY(100.0));
  EXPECT_EQ(line.segments.back().x2, P.right);
  EXPECT_EQ(line.segments.back().y2, PlotY(150.0));
  // The marker stands at column X = 11 of 51.
  EXPECT_EQ(line.markerX, static_cast<int>(P.left + 0.2 * P.Width()));
}

TEST_F(SectionFixture, ColumnChartRunsFromTheSouthEdgeNorthwards) {
  GroundByRow();  // 100 at the north row, 150 at the south row
  const ProfileLine line = ComputeProfileLine(Data(), rects, true, kGroundLine);
  ASSERT_EQ(line.segments.size(), 50u);
  EXPECT_EQ(line.segments.front().y1, PlotY(150.0));  // southernmost node on the left
  EXPECT_EQ(line.segments.back().y2, PlotY(100.0));
  // Row Y = 11 from the north lies at 1 - 10/50 of the width.
  const PixelRect& P = rects.plot;
  EXPECT_EQ(line.markerX, static_cast<int>(P.left + (1.0 - 0.2) * P.Width()));
}

TEST_F(SectionFixture, HeightsBeyondTheRangeStopAtTheFrame) {
  doc.m_Property.modelRange.maxZ = 120.0;  // the ground rises to 150
  doc.m_Property.modelRange.minZ = 105.0;  // and starts at 100
  const ProfileLine line = ComputeProfileLine(Data(), rects, false, kGroundLine);
  const PixelRect& F = rects.frame;
  for (const ProfileSegment& s : line.segments) {
    EXPECT_GE(std::min(s.y1, s.y2), F.top);
    EXPECT_LE(std::max(s.y1, s.y2), F.bottom - 1);
  }
  EXPECT_EQ(line.segments.back().y1, F.top);
  EXPECT_EQ(line.segments.back().y2, F.top);
  EXPECT_EQ(line.segments.front().y1, F.bottom - 1);
  // A segment crossing the top edge is cut where it meets it.
  bool cut = false;
  for (const ProfileSegment& s : line.segments)
    if (s.y2 == F.top && s.y1 > F.top && s.x2 < s.x1 + (rects.plot.Width() / 50)) cut = true;
  EXPECT_TRUE(cut);
}

TEST_F(SectionFixture, SlipSurfaceShowsOnlyUnderTheMassAndWithoutMeshNotAtAll) {
  EXPECT_FALSE(ComputeProfileLine(Data(), rects, false, kSlipLine).drawn);
  std::vector<double> s(static_cast<std::size_t>(area.nx * area.ny), 90.0);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(s.data()), 1);
  EXPECT_EQ(ComputeProfileLine(Data(), rects, false, kSlipLine).segments.size(), 50u);
  std::vector<double> t(static_cast<std::size_t>(area.nx * area.ny), 0.0);
  for (int i = 20; i <= 24; ++i) t[10 * area.nx + i] = 2.0;  // row Y = 11
  ASSERT_EQ(doc.GetField(2).SetMeshValues(t.data()), 1);
  // Segments 19-20 .. 24-25 touch a node with thickness.
  EXPECT_EQ(ComputeProfileLine(Data(), rects, false, kSlipLine).segments.size(), 6u);
}

TEST_F(SectionFixture, WaterPlaneFollowsModeSubmergenceGroundAndPlaneRange) {
  doc.m_Property.calcCondition.analysisMode = 0;
  auto kinds = ChartLineKinds(doc);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int(kWaterPlaneLine)), 0);
  doc.m_Property.calcCondition.submergenceOn = 1;
  kinds = ChartLineKinds(doc);
  EXPECT_EQ(kinds.back(), int(kWaterPlaneLine));
  doc.m_Property.calcCondition.analysisMode = 2;
  doc.m_bHasResults = 1;
  EXPECT_EQ(ChartLineKinds(doc),
            (std::vector<int>{kSlipLine, kAfterCalcLine, kGroundLine, kWaveLine, kWaterPlaneLine}));
  // W = 120: the ground (100 + column) lies above it from column 21 on.
  doc.m_Property.fieldDraw.referenceHeight = 120.0;
  ProfileLine plane = ComputeProfileLine(Data(), rects, false, kWaterPlaneLine);
  // Segments 0-1 .. 20-21: node 20 lies at W, not above it.
  EXPECT_EQ(plane.segments.size(), 21u);
  for (const ProfileSegment& s : plane.segments) EXPECT_EQ(s.y1, PlotY(120.0));
  // A plane-range polygon whose flags are 0 on the section row hides it.
  doc.m_Property.planeRangePolygon.Add(0, 0);
  doc.m_Property.planeRangePolygon.Add(1, 0);
  doc.m_Property.planeRangePolygon.Add(1, 1);
  doc.m_Property.planeRangeFlags.RemoveAll();
  for (int j = 0; j < area.ny; ++j)
    for (int i = 0; i < area.nx; ++i)
      doc.m_Property.planeRangeFlags.Add(j * 100000.0 + i, (j == 10 && i < 5) ? 1.0 : 0.0);
  plane = ComputeProfileLine(Data(), rects, false, kWaterPlaneLine);
  EXPECT_EQ(plane.segments.size(), 5u);  // 0-1 .. 4-5
}

TEST_F(SectionFixture, WaveIsExaggeratedAndSkipsStillDryAndMissingWater) {
  doc.m_Property.calcCondition.analysisMode = 2;
  doc.m_bHasResults = 1;
  doc.m_Property.fieldDraw.referenceHeight = 0.0;
  // Ground far below the water: everything is wet.
  std::vector<double> low(static_cast<std::size_t>(area.nx * area.ny), -50.0);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(low.data()), 1);
  record.waveExaggeration = 10.0;
  CTsunamiMesh& mesh = Waves(0.5);
  ProfileLine wave = ComputeProfileLine(Data(), rects, false, kWaveLine);
  ASSERT_EQ(wave.segments.size(), 50u);
  EXPECT_EQ(wave.segments[0].y1, PlotY(5.0));
  // Still water at both ends of a segment draws nothing there.
  for (int i = 0; i <= 5; ++i) mesh.SetLevel(i, area.ny - 11, 0.0, false);
  wave = ComputeProfileLine(Data(), rects, false, kWaveLine);
  EXPECT_EQ(wave.segments.size(), 45u);
  // A dry node (the solver's -999) cuts both of its segments.
  doc.m_Tsunami.meshNullValue = -999.0;
  mesh.SetLevel(30, area.ny - 11, -999.0, false);
  EXPECT_EQ(ComputeProfileLine(Data(), rects, false, kWaveLine).segments.size(), 43u);
  // Ground above the water level: dry.
  std::vector<double> high(static_cast<std::size_t>(area.nx * area.ny), 10.0);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(high.data()), 1);
  EXPECT_TRUE(ComputeProfileLine(Data(), rects, false, kWaveLine).segments.empty());
  // Without a tsunami mesh the wave line has no source (and no marker).
  doc.m_Tsunami.Clear(true);
  EXPECT_FALSE(ComputeProfileLine(Data(), rects, false, kWaveLine).drawn);
}

TEST_F(SectionFixture, AfterCalculationLineDrawsOnlyWhereMassMoved) {
  doc.m_Property.calcCondition.analysisMode = 1;
  doc.m_bHasResults = 1;
  std::vector<double> ground(static_cast<std::size_t>(area.nx * area.ny), 100.0);
  ASSERT_EQ(doc.GetField(3).SetMeshValues(ground.data()), 1);
  // Mode 1 without a slip surface: surface 6 + slide thickness; the
  // thickness d is surface 6 + s - ground rounded to one decimal.
  std::vector<double> s6(static_cast<std::size_t>(area.nx * area.ny));
  for (int j = 0; j < area.ny; ++j)
    for (int i = 0; i < area.nx; ++i) s6[j * area.nx + i] = 100.0 + i + (i == 7 ? 3.0 : 0.02);
  ASSERT_EQ(doc.GetField(6).SetMeshValues(s6.data()), 1);
  const ProfileLine line = ComputeProfileLine(Data(), rects, false, kAfterCalcLine);
  ASSERT_EQ(line.segments.size(), 2u);  // 6-7 and 7-8; 0.02 m rounds to 0
  EXPECT_EQ(line.segments[0].y2, PlotY(110.0));
}

TEST_F(SectionFixture, SingleNodeSectionDrawsNoSegment) {
  area.nx = 1;
  const ProfileLine line = ComputeProfileLine(Data(), rects, false, kGroundLine);
  EXPECT_TRUE(line.drawn);
  EXPECT_TRUE(line.segments.empty());
  EXPECT_FALSE(line.hasMarker);
}

TEST_F(SectionFixture, MouseReadoutUsesAxesForTheHitAndPlotForTheValue) {
  const PixelRect& P = rects.plot;
  const std::string row = MouseReadout(doc, &rects, nullptr, P.left + P.Width() / 2, P.bottom);
  EXPECT_EQ(row.rfind("Mouse : (X = ", 0), 0u) << row;
  EXPECT_NE(row.find("Z = 0.000)  (m)"), std::string::npos) << row;
  EXPECT_EQ(MouseReadout(doc, nullptr, &rects, P.left, P.top),
            "Mouse : (Y = 0.000 , Z = 200.000)  (m)");
  EXPECT_EQ(MouseReadout(doc, &rects, &rects, 0, 0), "");
  // The margin between axes and plot box gives values outside the range.
  const std::string margin = MouseReadout(doc, &rects, nullptr, rects.axes.left, P.top);
  EXPECT_NE(margin.find("X = -"), std::string::npos) << margin;
}

TEST_F(SectionFixture, TablesListBothSectionsInTheirRowOrders) {
  GroundByRow();
  auto rows = SectionTableRows(doc, area, record, true);  // constant X, south to north
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(rows[0].length, 0.0);
  EXPECT_EQ(rows[0].ground, 150.0);
  EXPECT_EQ(rows[50].ground, 100.0);
  EXPECT_EQ(rows[50].length, 500.0);
  EXPECT_EQ(rows[0].slip, kNoValue);
  EXPECT_EQ(rows[0].wave, kNoValue);
  rows = SectionTableRows(doc, area, record, false);  // row Y = 11, west to east
  EXPECT_EQ(rows[3].ground, 110.0);
  EXPECT_EQ(rows[3].length, 30.0);
  // Tsunami results: the wave column holds the raw level; the after column
  // stays empty without the landslide flag; the null level gives no value.
  doc.m_Property.calcCondition.analysisMode = 2;
  doc.m_bHasResults = 1;
  CTsunamiMesh& mesh = Waves(0.75);
  doc.m_Tsunami.meshNullValue = -999.0;
  mesh.SetLevel(4, area.ny - 11, -999.0, false);
  rows = SectionTableRows(doc, area, record, false);
  EXPECT_EQ(rows[3].wave, 0.75);
  EXPECT_EQ(rows[4].wave, kNoValue);
  EXPECT_EQ(rows[3].after, kNoValue);
  EXPECT_EQ(SectionTableColumns(doc), 5);
  doc.m_Property.calcCondition.analysisMode = 0;
  EXPECT_EQ(SectionTableColumns(doc), 4);
}

}  // namespace

// An up-down button held down steps by 1 until two seconds after it went
// down, then by 10, however the toolkit spaces its repeats (the first
// comes about half a second after the press, later ones may come more than
// 0.4 s apart on a busy machine); a new press starts over, and a step
// without a press is a single step.
TEST(SectionSpin, HeldButtonSpeedsUpTwoSecondsAfterThePressAndStaysInRange) {
  using namespace std::chrono_literals;
  using Ms = std::chrono::milliseconds;
  const auto t0 = section::SpinAcceleration::Clock::time_point{} + 100s;
  // Times of the repeats after the press at t0 (the press itself steps at t0).
  const struct {
    const char* name;
    std::vector<int> repeats;  // ms after the press
  } holds[] = {
      {"steady", {500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100}},
      {"busy", {500, 1000, 1450, 1950, 2000, 2600}},
      {"late first repeat", {700, 1999, 2001}},
  };
  for (const auto& hold : holds) {
    SCOPED_TRACE(hold.name);
    section::SpinAcceleration accel;
    accel.Press(t0);
    EXPECT_EQ(accel.Step(t0), 1);
    for (int ms : hold.repeats) EXPECT_EQ(accel.Step(t0 + Ms(ms)), ms >= 2000 ? 10 : 1) << ms << " ms";
    // Let go and pressed again: slow for two seconds from the new press.
    accel.Release();
    const auto t1 = t0 + Ms(hold.repeats.back()) + 50ms;
    EXPECT_EQ(accel.Step(t1), 1);  // a wheel step between the holds
    accel.Press(t1 + 10ms);
    EXPECT_EQ(accel.Step(t1 + 10ms), 1);
    EXPECT_EQ(accel.Step(t1 + 1500ms), 1);
    EXPECT_EQ(accel.Step(t1 + 2010ms), 10);
    accel.Release();
    EXPECT_EQ(accel.Step(t1 + 5s), 1);
  }
  const struct {
    int from, direction, step, first, last, to;
  } cases[] = {{5, 1, 1, 1, 20, 6},    {5, -1, 10, 1, 20, 1}, {15, 3, 10, 1, 20, 20},
               {1, -1, 1, 1, 20, 1},   {7, 1, 10, 1, 1, 1},   {3, 1, 10, 1, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(section::SpinTarget(c.from, c.direction, c.step, c.first, c.last), c.to)
        << c.from << " " << c.direction << " " << c.step;
}

// The section coordinates dialog: the wave exaggeration holds a number,
// a line width a whole number of pixels from 1 to 100. Text that is not
// one is refused (not stored as a width or a factor of 0, nor a width
// "1e3" as 1 or ".5" as 0); an empty cell or factor is refused. A width
// the cell takes is read back as the number it shows.
TEST(SectionValue, WidthsAndFactorRefuseTextThatIsNoNumber) {
  CSheetModel lines(2, 5);
  section::DeclareLineTable(lines);
  const struct {
    const char* text;
    bool widthRefused;
    bool factorRefused;
    int width;  // as read when taken
  } cases[] = {{"abc", true, true, 0},    {"1e", true, true, 0},     {"1,5", true, true, 0},
               {"", true, true, 0},       {" 3 ", false, false, 3},  {"2.5e1", true, false, 0},
               {"1e3", true, false, 0},   {".5", true, false, 0},    {"-0.5", true, false, 0},
               {"1.0", true, false, 0},   {"+7", false, false, 7},   {"100", false, false, 100},
               {"0", true, false, 0},     {"101", true, false, 0},   {"-2", true, false, 0}};
  for (const auto& c : cases) {
    const std::string refusal = lines.CheckTyped(2, 4, c.text);
    EXPECT_EQ(!refusal.empty(), c.widthRefused) << '"' << c.text << '"';
    EXPECT_EQ(CheckNumberText(section::kFactorRule, c.text) != 0, c.factorRefused) << '"' << c.text << '"';
    if (!refusal.empty()) continue;
    lines.SetText(2, 4, c.text);
    EXPECT_EQ(SheetGetInt(lines, 2, 4), c.width) << '"' << c.text << '"';
  }
  EXPECT_EQ(lines.CheckTyped(1, 4, "abc"), "");  // the colour column
}
