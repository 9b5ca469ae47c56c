// The polygon editors' rules without a display: the plan layout, the
// named-region editor's table and list, the water-plane range's polygon.
#include <gtest/gtest.h>

#include <functional>

#include "controls/sheet_cells.h"
#include "dialogs/slip/draw_figure.h"
#include "dialogs/slip/recording_canvas.h"
#include "dialogs/terrain/polygon_editors.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"

namespace {

CDataCalcArea Area(double w, double h) {
  CDataCalcArea a;
  a.xmin = 0;
  a.ymin = 0;
  a.dx = a.dy = 10;
  a.nx = static_cast<int>(w / 10) + 1;
  a.ny = static_cast<int>(h / 10) + 1;
  a.UpdateMaximum();
  return a;
}

TEST(PlanView, PlotAreaFollowsShapeAndBaseSize) {
  struct Case {
    double w, h, t;
    planview::PlotPercent p;
  };
  const Case cases[] = {
      {500, 500, 80, {15, 95, 8, 88}},
      {1000, 500, 80, {15, 95, 28, 68}},   // wide: band of 40 centred at 48
      {500, 1000, 80, {35, 75, 8, 88}},    // tall: centred at 55
      {1000, 500, 87, {8, 95, 22.75, 66.25}},  // larger view: up and left
  };
  for (const Case& c : cases) {
    const planview::PlotPercent p = planview::PlotArea(Area(c.w, c.h), c.t);
    EXPECT_NEAR(p.left, c.p.left, 1e-9) << c.w << "x" << c.h << " t " << c.t;
    EXPECT_NEAR(p.right, c.p.right, 1e-9);
    EXPECT_NEAR(p.top, c.p.top, 1e-9);
    EXPECT_NEAR(p.bottom, c.p.bottom, 1e-9);
  }
  const std::pair<double, double> sizes[] = {{1.0, 80}, {1.25, 80}, {1.3, 83}, {1.6, 86}, {2.0, 87}};
  for (auto [m, t] : sizes) EXPECT_EQ(planview::PlaneBaseSize(m), t) << m;
}

struct RegionFixture : ::testing::Test {
  RegionFixture() {
    doc.m_Property.calcArea = Area(100, 100);
    doc.m_Property.polyAreas.RemoveAll();
  }
  void AddRegion(const std::string& name, std::initializer_list<Point2D> corners) {
    CPolyArea& a = doc.m_Property.polyAreas.AddNew();
    a.Clear();
    a.name = name;
    for (const Point2D& p : corners) a.outline.Add(p.x, p.y);
  }
  COrbeckDoc doc;
  CSheetModel table{2, 0};
};

TEST_F(RegionFixture, OpeningWithoutRegionsDisablesAndAddingProposesTheNextNumber) {
  CPolyRegionModel m(doc, table);
  m.Open();
  EXPECT_FALSE(m.ControlsEnabled());
  EXPECT_TRUE(table.IsLocked(1, 1));
  EXPECT_EQ(table.GetBackColor(1, 1), CPolyRegionModel::kDisabledBack);
  EXPECT_EQ(m.ProposedName(), "領域1");
  m.AddRegion("");
  m.AddRegion("B");
  EXPECT_TRUE(m.ControlsEnabled());
  EXPECT_EQ(m.ComboNames(), (std::vector<std::string>{"(Area1)", "B"}));
  EXPECT_EQ(m.m_nSelected, 1);
  EXPECT_EQ(m.ProposedName(), "領域3");
}

TEST_F(RegionFixture, OutlineRebuildSkipsIncompleteAndRepeatedRows) {
  AddRegion("A", {});
  CPolyRegionModel m(doc, table);
  m.Open();
  const char* rows[][2] = {{"0", "0"}, {"10", ""}, {"0.0005", "0"}, {"", ""}, {"10", "10"}, {"", "5"}, {"0", "10"}};
  for (int r = 0; r < 7; ++r) {
    table.SetText(1, r + 1, rows[r][0]);
    table.SetText(2, r + 1, rows[r][1]);
  }
  m.OnSheetChange(1, 1);
  const Point2DArray& o = m.m_regions.GetAt(0).outline;
  ASSERT_EQ(o.GetCount(), 3);
  EXPECT_EQ(o.GetPoint(1).x, 10);
  EXPECT_EQ(o.GetPoint(2).y, 10);
  // Cancel (no OK) leaves the case's list as it was.
  EXPECT_EQ(doc.m_Property.polyAreas.GetAt(0).outline.GetCount(), 0);
  m.OnOK();
  EXPECT_EQ(doc.m_Property.polyAreas.GetAt(0).outline.GetCount(), 3);
}

TEST_F(RegionFixture, PastedBlocksAndInsertKeepEveryCorner) {
  AddRegion("A", {});
  CPolyRegionModel m(doc, table);
  m.Open();
  // 1500 corners pasted at row 1 into a table grown past its 1000 rows:
  // the table keeps a margin; inserting rows keeps the tail too.
  std::string text;
  for (int k = 0; k < 1500; ++k) text += std::to_string(k) + "\t" + std::to_string(k % 7) + "\n";
  table.SetMaxRows(1500);
  table.PasteText(1, 1, text);
  m.OnSheetBlockChange();
  EXPECT_EQ(m.m_regions.GetAt(0).outline.GetCount(), 1500);
  EXPECT_GE(table.GetMaxRows(), 1500 + CPolyRegionModel::kRowMargin);
  table.SelectBlock(1, 1, 2, 3);
  m.InsertRows();
  EXPECT_EQ(m.m_regions.GetAt(0).outline.GetCount(), 1500);
  EXPECT_EQ(SheetGetText(table, 1, 1503), "1499");
  EXPECT_GE(table.GetMaxRows(), 1503 + CPolyRegionModel::kRowMargin);
  table.SelectBlock(1, 1, 2, 3);
  m.DeleteRows();
  EXPECT_EQ(SheetGetText(table, 1, 1), "0");
  EXPECT_EQ(m.m_regions.GetAt(0).outline.GetCount(), 1500);
  // An emptied block: its corners leave the outline.
  table.ClearBlock({1, 1, 2, 500});
  m.OnSheetBlockChange();
  EXPECT_EQ(m.m_regions.GetAt(0).outline.GetCount(), 1000);
}

TEST_F(RegionFixture, DeleteSelectsThePreviousRegionAndClickSnapsWithShift) {
  AddRegion("A", {{0, 0}, {50, 0}, {50, 50}});
  AddRegion("B", {{60, 60}});
  AddRegion("C", {});
  CPolyRegionModel m(doc, table);
  m.Open();
  m.SelectRegion(2);
  m.SetActiveRow(1);
  EXPECT_FALSE(m.Click(Point2D(49, 49), false, false));  // mouse input off
  EXPECT_TRUE(m.Click(Point2D(49, 49), true, true));     // snapped to (50, 50)
  EXPECT_EQ(SheetGetText(table, 1, 1), "50.000");
  EXPECT_EQ(m.ActiveRow(), 2);
  EXPECT_TRUE(m.Click(Point2D(12.34567, 8), false, true));
  EXPECT_EQ(SheetGetText(table, 1, 2), "12.346");
  EXPECT_EQ(m.m_regions.GetAt(2).outline.GetCount(), 2);
  m.SelectRegion(0);
  m.DeleteRegion();  // the first: the new first is selected
  EXPECT_EQ(m.m_nSelected, 0);
  EXPECT_EQ(m.ComboNames().front(), "B");
  m.DeleteRegion();
  m.DeleteRegion();
  EXPECT_EQ(m.m_nSelected, -1);
  EXPECT_FALSE(m.ControlsEnabled());
  m.OnOK();
  EXPECT_EQ(doc.m_Property.polyAreas.GetCount(), 0);
  EXPECT_EQ(doc.m_Property.polyAreas.GetCurrentIndex(), CPolyAreaArray::kNoCurrent);
}

TEST_F(RegionFixture, PlaneRangeFollowsTheTableAndCancelRestores) {
  Point2DArray& poly = doc.m_Property.planeRangePolygon;
  poly.RemoveAll();
  poly.Add(0, 0);
  poly.Add(100, 0);
  poly.Add(100, 100);
  CPlaneAreaModel m(doc, table);
  m.Open();
  EXPECT_EQ(table.GetMaxRows(), 103);
  m.SetActiveRow(4);
  EXPECT_TRUE(m.Click(Point2D(0, 100), true));
  EXPECT_EQ(poly.GetCount(), 4);
  table.SetText(1, 5, "0");
  table.SetText(2, 5, "100");  // the same corner again: kept (no distance filter)
  m.OnSheetChange();
  EXPECT_EQ(poly.GetCount(), 5);
  m.OnCancel();
  EXPECT_EQ(poly.GetCount(), 3);

  CSheetModel fresh(2, 0);
  CPlaneAreaModel ok(doc, fresh);
  ok.Open();
  fresh.PasteText(1, 1, "0\t0\n50\t0\n50\t50\n0\t50\n");
  ok.OnSheetBlockChange();
  EXPECT_EQ(fresh.GetMaxRows(), 4 + CPlaneAreaModel::kRowMargin);
  ok.OnOK();
  ASSERT_EQ(poly.GetCount(), 4);
  // The per-node flags were rebuilt: a node inside and one outside.
  int inside = 0;
  for (std::int32_t k = 0; k < doc.m_Property.planeRangeFlags.GetCount(); ++k)
    inside += doc.m_Property.planeRangeFlags.GetPoint(k).y == 1;
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, doc.m_Property.planeRangeFlags.GetCount());
}

TEST_F(RegionFixture, PlaneOverlayDrawsArrowOnlyWithTwoCorners) {
  CDrawFigureObject f;
  f.SetDeviceRect(0, 0, 200, 200);
  planview::SetupFigure(f, doc.m_Property.calcArea, 80);
  CRecordingCanvas canvas;
  f.m_pDC = &canvas;
  Point2DArray& poly = doc.m_Property.planeRangePolygon;
  poly.RemoveAll();
  CPlaneAreaModel m(doc, table);
  m.Open();
  m.DrawOverlay(f, true, Point2D(5, 5));
  EXPECT_TRUE(canvas.segments.empty());  // nothing, not even the rubber band
  poly.Add(10, 10);
  m.DrawOverlay(f, false, Point2D());
  EXPECT_LE(canvas.segments.size(), 1u);  // at most a point-sized edge, no arrow
  canvas.segments.clear();
  poly.Add(50, 10);
  m.DrawOverlay(f, false, Point2D());
  EXPECT_EQ(canvas.segments.size(), 5u);  // there and back, three arrow lines
}

}  // namespace

// The corner tables of both plan editors hold numbers in X and Y: typed
// text that is not one is refused (a corner would move to 0); an empty
// cell means no corner, as before.
TEST_F(RegionFixture, CornerCellsRefuseTextThatIsNoNumber) {
  CSheetModel planeTable, regionTable;
  CPlaneAreaModel plane(doc, planeTable);
  plane.Open();
  CPolyRegionModel regions(doc, regionTable);
  regions.Open();
  const struct {
    int col;
    const char* text;
    bool refused;
  } cases[] = {
      {1, "abc", true}, {2, "1e", true}, {1, "1,5", true}, {2, "", false}, {1, " 12.5 ", false}, {2, "-3e2", false},
  };
  for (CSheetModel* t : {&planeTable, &regionTable})
    for (const auto& c : cases)
      EXPECT_EQ(!t->CheckTyped(c.col, 3, c.text).empty(), c.refused) << c.col << " \"" << c.text << '"';
}
