// The placement dialog's rules and map data without a display: drag, pan and
// zoom arithmetic, the OK step, contour levels and contour lines on a plane,
// the colour table and the map functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "core/numeric.h"
#include "ff/map_fnc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "tsunami/morvane_ref_model.h"
#include "tsunami/placement_map.h"
#include "tsunami/test_landslide_case.h"
#include "tsunami/tsunami_setting.h"

namespace {

// Looks the sample case up under the directory in MORVANE_SOURCE_DIR, or under the current
// directory when it is unset.
std::string SampleCase() {
  const char* s = std::getenv("MORVANE_SOURCE_DIR");
  return std::string(s != nullptr ? s : ".") + "/samples/landslide/slope.mvx21";
}

// Each test starts from a fresh model over an 81 x 65 node tsunami area with 25-unit spacing from
// the origin, ground at -5 everywhere, 96 dpi and a 1000 x 1000 map frame.
struct Model : ::testing::Test {
  CDataTsunamiSetting settings;
  std::unique_ptr<CMorvaneRefModel> m;
  void SetUp() override {
    MorvaneRefInput in;
    in.settings = &settings;
    in.tsunamiArea.xmin = 0;
    in.tsunamiArea.ymin = 0;
    in.tsunamiArea.nx = 81;
    in.tsunamiArea.ny = 65;
    in.tsunamiArea.dx = in.tsunamiArea.dy = 25;
    in.tsunamiArea.UpdateMaximum();
    in.ground.assign(81 * 65, -5.0);
    ff::gdi::DpiInfo dpi;
    dpi.setAuto(96, 96);
    m = std::make_unique<CMorvaneRefModel>(in, dpi);
    m->SetupControls(1000, 1000);
  }
};

}  // namespace

TEST_F(Model, StartShowsTheTsunamiAreaAndAnUnsetCase) {
  // The expected values follow from 81 nodes at 25: 80 spans covering 0 to 2000, and a display
  // unit of 1.05 * 2025 / 1000 = 2.12625.
  EXPECT_DOUBLE_EQ(m->displayUnit, 1.05 * 81 * 25 / 1000.0);
  EXPECT_EQ(m->readouts[0], "80");
  EXPECT_EQ(m->readouts[2], "25.000");
  EXPECT_EQ(m->readouts[4], "0.000 ～ 2000.000");
  // The fixture's settings hold no stored placement, so the placement stays disabled and unset.
  m->LoadStoredPlacement();
  EXPECT_FALSE(m->placementEnabled);
  EXPECT_EQ(m->placeX, kNoValue);
  EXPECT_EQ(m->readouts[6], "-");
}

TEST_F(Model, ZoomStepsAndClamps) {
  // Each wheel step of -120 multiplies the zoom by 1.1. 24 steps give about 9.85, still under the
  // maximum of 10, and the 25th is clamped to 10.
  for (int k = 0; k < 24; ++k) m->OnMouseWheel(-120, true);
  EXPECT_NEAR(m->mouse.zoom, std::pow(1.1, 24), 1e-9);
  m->OnMouseWheel(-120, true);
  EXPECT_EQ(m->mouse.zoom, 10.0);
  // Sixty steps the other way would reach about 0.033, so the zoom ends clamped at the 0.1
  // minimum.
  for (int k = 0; k < 60; ++k) m->OnMouseWheel(120, true);
  EXPECT_EQ(m->mouse.zoom, 0.1);
  // A wheel turn outside the map asks for no repaint and leaves the zoom alone.
  EXPECT_FALSE(m->OnMouseWheel(-120, false));
  EXPECT_EQ(m->mouse.zoom, 0.1);
}

TEST_F(Model, DragMovesThePlacementPanMovesTheMap) {
  // At 2 units a pixel, the move from (50, 50) to (60, 55) shifts a dragged placement by +20 in x
  // and -10 in y, giving (120, 190). A pan instead moves by the raw (10, 5) pixels.
  m->displayUnit = 2.0;
  m->placeX = 100;
  m->placeY = 200;
  const struct {
    const char* what;
    int flags;
    bool landslideShown, downInMap;
    double x, y;
    int panX, panY;
  } cases[] = {
      {"shift+left", kMkLButton | kMkShift, true, true, 120, 190, 0, 0},
      {"middle", kMkMButton, true, true, 120, 190, 0, 0},
      {"shift+left, terrain hidden: pan", kMkLButton | kMkShift, false, true, 100, 200, 10, 5},
      {"middle, terrain hidden: nothing", kMkMButton, false, true, 100, 200, 0, 0},
      {"left: pan", kMkLButton, true, true, 100, 200, 10, 5},
      {"left started outside: no pan", kMkLButton, true, false, 100, 200, 0, 0},
  };
  // The placement and the mouse record are reset for each case, so each starts with no pan and no
  // drag.
  for (const auto& c : cases) {
    m->placeX = 100;
    m->placeY = 200;
    m->mouse = MouseInfo();
    m->landslideCheck = c.landslideShown;
    m->OnButtonDown(c.flags, {50, 50}, c.downInMap);
    m->OnMouseMove(c.flags, {60, 55}, true, true);
    EXPECT_DOUBLE_EQ(m->placeX, c.x) << c.what;
    EXPECT_DOUBLE_EQ(m->placeY, c.y) << c.what;
    EXPECT_EQ(m->mouse.pan.x, c.panX) << c.what;
    EXPECT_EQ(m->mouse.pan.y, c.panY) << c.what;
    // The release must end the drag in every case.
    m->OnButtonUp(0);
    EXPECT_FALSE(m->mouse.dragging);
  }
  // An empty edit stays empty under a drag.
  m->placeX = kNoValue;
  m->landslideCheck = true;
  m->OnButtonDown(kMkMButton, {0, 0}, true);
  m->OnMouseMove(kMkMButton, {10, 0}, true, true);
  EXPECT_EQ(m->placeX, kNoValue);
}

TEST_F(Model, LayoutAndTrackSize) {
  // The before-rectangles give the control sizes: Del and Sel are 21 wide, Cancel and OK 75 wide.
  CMorvaneRefModel::LayoutRects b;
  b.label = {240, 12, 727, 30};
  b.del = {762, 10, 783, 30};
  b.sel = {732, 10, 753, 30};
  b.cancel = {708, 494, 783, 517};
  b.ok = {627, 494, 702, 517};
  b.map = {238, 40, 783, 479};
  const auto r = m->LayoutControls(600, 400, b);
  // m = 9, t = 11; A = 582, B = 540, R = 591, Y = 366.
  EXPECT_EQ(r.label.right, 240 + (540 - 9 - 240));
  // Del keeps its width and stays right-aligned at R; Cancel does the same on the row Y.
  EXPECT_EQ(r.del.left, 591 - 21);
  EXPECT_EQ(r.del.top, 11);
  EXPECT_EQ(r.sel.left, 540);
  EXPECT_EQ(r.cancel.left, 591 - 75);
  EXPECT_EQ(r.cancel.top, 366);
  // OK's left edge sits 150, twice the button width, left of A.
  EXPECT_EQ(r.ok.left, 582 - 150);
  EXPECT_EQ(r.map.left, 238);
  // The map frame keeps its top-left corner and stretches right to R and down to t above Y.
  EXPECT_EQ(r.map.right, 238 + (591 - 238));
  EXPECT_EQ(r.map.bottom, 40 + (366 - 11 - 40));
  int a, bb, c, d;
  m->MinMaxTrackSize(a, bb, c, d);
  // The smallest tracked size is 500 x 300; the maxima are not checked.
  EXPECT_EQ(a, 500);
  EXPECT_EQ(bb, 300);
}

TEST_F(Model, ReadingTheSampleAndStoringThePlacement) {
  // The hook captures message boxes, so the test can check that reading raised none.
  platform::ScopedMessageBoxHook hook;
  m->casePath = SampleCase();
  m->ReadLandslideCase(SampleCase());
  EXPECT_TRUE(hook.Shown().empty());
  ASSERT_TRUE(m->placementEnabled);
  EXPECT_EQ(m->stepInterval, 1.0);
  EXPECT_EQ(m->stepCount, 17);
  EXPECT_EQ(m->readouts[6], "40");
  EXPECT_EQ(m->readouts[8], "10.000");
  // With an output interval of 10, calcTime is 17 steps of 1.0, and the last step, 17, rounds up
  // to the next multiple of 10, which is 20.
  m->SetPlacementPoint(700, 600);
  settings.outputInterval = 10;
  m->StorePlacement();
  EXPECT_EQ(settings.landslideCaseFile, SampleCase());
  EXPECT_EQ(settings.placementX, 700);
  EXPECT_EQ(settings.timeStep, 1.0);
  EXPECT_EQ(settings.calcTime, 17.0);
  EXPECT_EQ(settings.lastStep, 20);  // rounded up: every landslide step is used

  MapImage image;
  ASSERT_TRUE(m->PaintMap(image, 400, 300));
  // The landslide area is framed in black; the sea is coloured.
  int black = 0;
  for (std::uint32_t p : image.pixels) black += p == 0;
  EXPECT_GT(black, 100);

  // An empty coordinate edit leaves the area unplaced: the map shows the
  // tsunami area alone (nothing drawn at a coordinate of -9e32).
  const double x = m->placeX;
  m->placeX = CMorvaneRefModel::kNoValueMarker;
  EXPECT_FALSE(m->IsPlaced());
  MapImage unplaced, without;
  ASSERT_TRUE(m->PaintMap(unplaced, 400, 300));
  m->landslideCheck = false;
  ASSERT_TRUE(m->PaintMap(without, 400, 300));
  // With the area unplaced, the picture matches the one with the landslide hidden, pixel for
  // pixel.
  EXPECT_EQ(unplaced.pixels, without.pixels);
  m->landslideCheck = true;
  m->placeX = x;
  EXPECT_TRUE(m->IsPlaced());

  // Del: empty path, unset placement, the time data of the case kept.
  m->ClearCase();
  m->StorePlacement();
  EXPECT_EQ(settings.landslideCaseFile, "");
  EXPECT_EQ(settings.placementX, kNoValue);
  EXPECT_EQ(settings.timeStep, 1.0);
}

// A case that saved its results every 100 steps of 0.01 s hands on the
// series it wrote: one step a second, all four of them.
TEST_F(Model, ACaseSavedByStepsHandsOnTheIntervalOfItsSteps) {
  // The case saved by steps is first written into a temporary directory.
  platform::testing_support::TempDir dir;
  const std::string path = (dir / "bysteps.mvx21").string();
  tsunami_testing::WriteCaseSavedBySteps(path);
  platform::ScopedMessageBoxHook hook;
  m->casePath = path;
  m->ReadLandslideCase(path);
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_EQ(m->stepInterval, 1.0);
  EXPECT_EQ(m->stepCount, 4);
  // An output interval of 1 needs no rounding, so the last step equals the four landslide steps.
  settings.outputInterval = 1;
  m->StorePlacement();
  EXPECT_EQ(settings.timeStep, 1.0);
  EXPECT_EQ(settings.calcTime, 4.0);
  EXPECT_EQ(settings.lastStep, 4);
}

// Base 0 over 3..47 starts at 10 and ends at 40; -25..-5 steps down from 0 to -20; a negative
// interval acts as its magnitude; reversed ends 40, 0 start at the base and keep 40 through the
// tolerance.
TEST(ContourLevels, Table) {
  const struct {
    float base;
    double interval;
    float a, b;
    std::vector<float> want;
  } cases[] = {
      {0, 10, 3, 47, {10, 20, 30, 40}},
      {0, 10, -25, -5, {-20, -10}},
      {5, 10, 0, 30, {5, 15, 25}},
      {0, -10, 3, 47, {10, 20, 30, 40}},
      {0, 0, 3, 47, {}},
      {0, 10, 40, 0, {0, 10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    std::vector<float> got;
    makeContourLevels(got, c.base, c.interval, c.a, c.b);
    EXPECT_EQ(got, c.want) << c.base << " " << c.interval;
  }
  // An interval of 1e-9 over 0..1e6 would mean about 1e15 levels; the cap limits the list.
  std::vector<float> tiny;
  makeContourLevels(tiny, 0, 1e-9, 0, 1e6);
  EXPECT_LE(tiny.size(), static_cast<std::size_t>(kMaxContourLevels));
}

TEST(ContourLines, OnAPlaneEverySegmentLiesOnItsLevelAndTheLengthIsTheChord) {
  // z = x + 2 y on a 21 x 16 grid (grid units): the level L cuts the grid
  // along a straight chord.
  GridPlace g;
  const int nx = 21, ny = 16;
  g.Allocate(nx, ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) g(i, j) = static_cast<float>(i + 2 * j);
  ViewConter view;
  std::vector<float> levels;
  // Gives levels 0, 7, ..., 49. Level 0 touches only node (0, 0), so its zero-length segments are
  // dropped and it forms no contour record.
  makeContourLevels(levels, 0, 7, 0, 50);
  view.buildContours(g, levels);
  ASSERT_FALSE(view.contours.empty());
  for (const ContourLevel& lv : view.contours) {
    double length = 0;
    for (const ContourSegment& s : lv.segments) {
      EXPECT_NEAR(s.p1.x + 2 * s.p1.y, lv.level, 1e-5);
      EXPECT_NEAR(s.p2.x + 2 * s.p2.y, lv.level, 1e-5);
      length += std::hypot(s.p2.x - s.p1.x, s.p2.y - s.p1.y);
    }
    // The chord of x + 2y = L inside [0, 20] x [0, 15].
    const double L = lv.level;
    // x + 2y = L meets 0 <= y <= 15 for L - 30 <= x <= L. Clipped to [0, 20], the chord is that x
    // span times sqrt(1 + 1/4); e.g. L = 35 gives 15 * 1.118 = 16.77.
    const double x0 = std::max(0.0, L - 30), x1 = std::min(20.0, L);
    const double chord = x1 > x0 ? (x1 - x0) * std::sqrt(1 + 0.25) : 0;
    EXPECT_NEAR(length, chord, 1e-4) << "level " << L;
  }
}

TEST(ContourLines, TriangleTies) {
  ContourSegment s;
  EXPECT_FALSE(contourTriangle(s, 5, 5, 5, 5));
  // a = b = L with c below: the edge a-b.
  ASSERT_TRUE(contourTriangle(s, 5, 5, 5, 1));
  // Lowest is c, highest b and mid a. The level equals both b and a, so the points are b at (1, 0)
  // and a at (0, 0), one unit apart.
  EXPECT_EQ(std::hypot(s.p1.x - s.p2.x, s.p1.y - s.p2.y), 1.0);
  // b = c = L: the diagonal, whether a lies above or below.
  for (double a : {1.0, 9.0}) {
    // For a = 1 the points come out as c and then b; for a = 9 as b and then c. Either way they
    // are the ends of the diagonal from (1, 0) to (0, 1).
    ASSERT_TRUE(contourTriangle(s, 5, a, 5, 5));
    EXPECT_NEAR(std::hypot(s.p1.x - s.p2.x, s.p1.y - s.p2.y), std::sqrt(2.0), 1e-12) << a;
  }
}

TEST(MapColours, TableEndsAndLookup) {
  ColorRamp ramp;
  // The stops are (0, 0, 1) at 0 and (1, 0, 0) at 1, so the table's ends are 0x0000FF and
  // 0xFF0000.
  ramp.stops.emplace_back(0, 0, 0, 1, 1);
  ramp.stops.emplace_back(1, 1, 0, 0, 1);
  ColorTable t;
  t.build(ramp, 1024);
  ASSERT_EQ(t.pixels.size(), 1024u);
  EXPECT_EQ(t.pixels[0], 0x0000FFu);
  EXPECT_EQ(t.pixels[1023], 0xFF0000u);
  EXPECT_EQ(t.lookup(-5), t.pixels[0]);
  // 7 falls in bin 7168 and is clamped to the last entry; -5 lies below the minimum.
  EXPECT_EQ(t.lookup(7), t.pixels[1023]);
  const ColorStop clamped(0, 2, -1, 0.5f, 1);
  EXPECT_EQ(clamped.r, 1);
  EXPECT_EQ(clamped.g, 0);
  GridPlace none;
  // Allocate fills with -9e32, below kMapValidAbove, so the grid counts as holding no values.
  none.Allocate(2, 2);
  EXPECT_FALSE(none.GetValueRange().HasValues());
  EXPECT_EQ(none.windowMean(0, 0, 2, 2), kMapNoValue);
}

TEST(MapFunctions, LinearMapTable) {
  // map acts as scale * x + offset here: [0, 100] onto [10, 210] gives scale 2 and offset 10, and
  // 50 maps to 110.
  ff::fnc::MapLinear<double, float> m;
  const double s[2] = {0, 100};
  const float t[2] = {10, 210};
  m.setRange(s, t);
  EXPECT_EQ(m.getScale(), 2.0);
  EXPECT_EQ(m.getOffset(), 10.0f);
  EXPECT_EQ(m.map(50), 110.0f);
  EXPECT_EQ(m.unmap(110), 50.0);
  // zoomAt keeps the point at 110 fixed. A new offset of -90 with map(50) still 110 means a scale
  // of 4.
  m.zoomAt(110, 4.0);
  EXPECT_EQ(m.map(50), 110.0f);
  EXPECT_EQ(m.getOffset(), -90.0f);
  ff::fnc::MapLinear<double, float> n;
  n.set(0, 10, 2);
  n.moveTo(0, 30);
  EXPECT_EQ(n.getOffset(), 30.0f);
  const float rev[2] = {200, 0};
  // A reversed target range gives a negative scale.
  n.setRange(s, rev);
  EXPECT_EQ(n.getScale(), -2.0);
  EXPECT_EQ(n.getOffset(), 200.0f);
  // A scale of magnitude 1e-15 is invalid while -1e-13 is valid, so validity follows the scale's
  // size, not its sign.
  n.set(0, 0, 1e-15);
  EXPECT_FALSE(n.isValid());
  n.set(0, 0, -1e-13);
  EXPECT_TRUE(n.isValid());
  EXPECT_THROW(n = m, ff::Err);
  // toString applies the given format to each coordinate and joins them with a comma; the default
  // prints six decimals.
  EXPECT_EQ(ff::Pos<int>(12, 0).toString("%03d"), "012,000");
  EXPECT_EQ(ff::Pos<double>(1.5, 2).toString(), "1.500000,2.000000");
  ff::gdi::MapInfo<double, float> a, b;
  a.reset(0);
  EXPECT_EQ(a.axisX.step, 5.0);
  a.reset(2.5);
  EXPECT_EQ(a.axisY.step, 2.5);
  b.mapY.reset();
  // Assigning b carries its emptied mapY over to a.
  a = b;
  EXPECT_EQ(a.mapY, nullptr);
}
