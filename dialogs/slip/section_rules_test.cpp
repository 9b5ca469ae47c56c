// The free-section and ellipsoid section rules without a display: the end
// point table, profiles along the line, the chart's range, the sliding
// mass volumes of the ellipsoid editor and the rules of its three tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "controls/sheet_cells.h"
#include "core/numeric.h"
#include "dialogs/slip/draw_figure.h"
#include "dialogs/slip/ellipse_section_rules.h"
#include "dialogs/slip/free_section_rules.h"
#include "dialogs/slip/recording_canvas.h"
#include "document/orbeck_doc.h"
#include "platform/number_format.h"

namespace {

// A square area of `size` metres from (0, 0) at `pitch`, the ground from
// `height` (x, y), optionally a sliding surface `depth` below it.
void MakeCase(COrbeckDoc& doc, double size, double pitch, const std::function<double(double, double)>& height) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = a.ymin = 0;
  a.nx = a.ny = static_cast<int>(std::lround(size / pitch)) + 1;
  a.dx = a.dy = pitch;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  std::vector<double> g(static_cast<std::size_t>(a.nx) * a.ny);
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i) {
      const Point2D p = a.GetMeshPoint(i, j);
      g[static_cast<std::size_t>(j) * a.nx + i] = height(p.x, p.y);
    }
  doc.GetField(0).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  doc.m_Property.meshValues[0] = g;
}

void SetSurface(COrbeckDoc& doc, int surface, const std::function<double(double, double)>& height) {
  const CDataCalcArea& a = doc.m_Property.calcArea;
  std::vector<double> v(static_cast<std::size_t>(a.nx) * a.ny);
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i) {
      const Point2D p = a.GetMeshPoint(i, j);
      v[static_cast<std::size_t>(j) * a.nx + i] = height(p.x, p.y);
    }
  CField& f = doc.GetField(surface);
  f.SetProperty(&doc.m_Property);
  ASSERT_EQ(f.SetMeshValues(v.data()), 1);
}

double Plane(double x, double y) { return 5 + 0.1 * x + 0.2 * y; }

// --- Free section -------------------------------------------------------------------------------

TEST(FreeSection, EndPointTableBuildsAndKeepsTheLine) {
  CSheetModel t(2, 2);
  Line2D line;
  freesection::RebuildLine(t, line);
  EXPECT_FALSE(line.IsValid());
  // The first click fills the start row and asks for the end.
  EXPECT_TRUE(freesection::PlacePoint(t, 1, Point2D(10.12345, 20)));
  EXPECT_EQ(t.GetText(1, 1), "10.123");
  freesection::RebuildLine(t, line);
  EXPECT_FALSE(line.IsValid());
  EXPECT_FALSE(freesection::PlacePoint(t, 2, Point2D(40, 60)));
  EXPECT_FALSE(freesection::PlacePoint(t, 3, Point2D(99, 99)));  // no such row
  freesection::RebuildLine(t, line);
  ASSERT_TRUE(line.IsValid());
  EXPECT_DOUBLE_EQ(line.GetEnd().x, 40);
  EXPECT_DOUBLE_EQ(line.GetEnd().y, 60);

  struct Case {
    const char* what;
    int col, row;  // the cell emptied (0: none)
    double startX;  // typed into the start's X
    double sx, sy, ex, ey;
  };
  // Each case starts from the line (10.123, 20) - (40, 60).
  const Case cases[] = {
      {"an empty end cell keeps the direction and follows the start", 1, 2, 0, 0, 20, 29.877, 60},
      {"an empty start cell leaves the line", 2, 1, 0, 10.123, 20, 40, 60},
      {"a typed start moves only the start", 0, 0, 0, 0, 20, 40, 60},
  };
  for (const Case& c : cases) {
    Line2D l(10.123, 20, 40, 60);
    freesection::WriteEndpoints(t, l);
    SheetSetDouble(t, 1, 1, c.startX, 3);
    if (c.col > 0) t.SetText(c.col, c.row, "");
    freesection::RebuildLine(t, l);
    EXPECT_NEAR(l.GetStart().x, c.sx, 1e-9) << c.what;
    EXPECT_NEAR(l.GetStart().y, c.sy, 1e-9) << c.what;
    EXPECT_NEAR(l.GetEnd().x, c.ex, 1e-9) << c.what;
    EXPECT_NEAR(l.GetEnd().y, c.ey, 1e-9) << c.what;
  }
  // An unset line writes empty cells.
  freesection::WriteEndpoints(t, Line2D());
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(t.GetText(c, r), "");
}

TEST(FreeSection, ProfilesFollowTheSurfacesAlongTheLine) {
  COrbeckDoc doc;
  MakeCase(doc, 100, 10, Plane);
  SetSurface(doc, 1, [](double x, double y) { return Plane(x, y) - 3; });
  // From outside the area (west) to inside: the profile starts where the
  // ground is defined, so its distances do not start at 0.
  const Line2D line(-20, 35, 80, 35);
  freesection::Profiles p;
  freesection::UpdateProfiles(doc, line, p);
  ASSERT_GT(p.ground.GetCount(), 5);
  EXPECT_NEAR(p.ground.GetPoint(0).x, 20, 1e-9);
  for (int i = 0; i < p.ground.GetCount(); ++i) {
    const Point2D g = p.ground.GetPoint(i);
    EXPECT_NEAR(g.y, Plane(-20 + g.x, 35), 1e-3) << i;
    ASSERT_LT(i, p.slide.GetCount());
    EXPECT_NEAR(p.slide.GetPoint(i).y, g.y - 3, 1e-3) << i;
  }
  EXPECT_EQ(p.result.GetCount(), 0);  // no results

  CSheetModel table(4, 0);
  doc.m_bHasResults = 1;
  SetSurface(doc, 4, [](double, double) { return 2.0; });  // a thickness over the sliding surface
  SetSurface(doc, 6, [](double, double) { return 50.0; });
  freesection::UpdateProfiles(doc, line, p);
  freesection::FillCoordinateTable(table, p);
  ASSERT_EQ(table.GetMaxRows(), p.ground.GetCount());
  EXPECT_NEAR(SheetGetDouble(table, 4, 1, 0), SheetGetDouble(table, 3, 1, 0) + 2, 1e-9);
  EXPECT_NEAR(SheetGetDouble(table, 2, 1, 0) - SheetGetDouble(table, 3, 1, 0), 3, 2e-3);

  // Without a sliding surface the result column shows surface 6 as it is.
  doc.GetField(1).Clear();
  freesection::UpdateProfiles(doc, line, p);
  freesection::FillCoordinateTable(table, p);
  EXPECT_EQ(p.slide.GetCount(), 0);
  EXPECT_EQ(table.GetText(3, 1), "");
  EXPECT_EQ(table.GetText(4, 1), "50.000");

  // An invalid line gives nothing at all.
  freesection::UpdateProfiles(doc, Line2D(10, 10, 10, 10), p);
  EXPECT_EQ(p.ground.GetCount(), 0);
  CDataCalcArea range;
  EXPECT_FALSE(freesection::ProfileRange(p, line, true, range));
}

TEST(FreeSection, FlatSectionChartRange) {
  COrbeckDoc doc;
  MakeCase(doc, 100, 10, [](double, double) { return 12.0; });
  const Line2D line(0, 50, 80, 50);
  freesection::Profiles p;
  freesection::UpdateProfiles(doc, line, p);
  const double W = 80;
  const double pitch = CDrawFigureObject::GetTickStep(2 * W);
  CDataCalcArea same, free;
  ASSERT_TRUE(freesection::ProfileRange(p, line, true, same));
  ASSERT_TRUE(freesection::ProfileRange(p, line, false, free));
  EXPECT_DOUBLE_EQ(same.xmin, 0);
  EXPECT_DOUBLE_EQ(same.xmax, W);
  EXPECT_DOUBLE_EQ(same.ymax, 12 + W / 4);
  EXPECT_DOUBLE_EQ(same.ymin, RoundToMultiple(12 - pitch / 2, pitch / 5));
  EXPECT_NEAR(free.ymax, 12.2, 1e-9);
  EXPECT_NEAR(free.ymin, 11.6, 1e-9);  // 11.5 to the nearest 0.2, halves upward
}

// --- Ellipsoid sliding mass ----------------------------------------------------------------------

// An ellipsoid editor on flat ground (z = 0) over 0..200 m.
struct EllipseFixture {
  COrbeckDoc doc;
  std::array<CEllipseSystem, 2> work;
  std::array<Point3DArray, 2> nodes, links;
  CSheetModel plan, lon, cross;
  ellipse::CEllipseSectionModel model{doc, work, nodes, links, plan, lon, cross};

  explicit EllipseFixture(double pitch) {
    MakeCase(doc, 200, pitch, [](double, double) { return 0.0; });
    model.WriteLabels();
  }
  // A mass along a west-east plan line at y = yc, centred at x = 100: half
  // length `along`, half width `across` and depth `along` (the longitudinal
  // pass points lie on the ground level of the centre, so its section is a
  // circle), the ground through the centre.
  void Build(double yc, double along, double across) {
    SheetSetDouble(plan, 1, 1, 20, 3);
    SheetSetDouble(plan, 2, 1, yc, 3);
    SheetSetDouble(plan, 1, 2, 180, 3);
    SheetSetDouble(plan, 2, 2, yc, 3);
    model.OnChangePlan();
    SheetSetDouble(lon, 1, 1, 80 - along, 3);
    SheetSetDouble(lon, 2, 1, 0, 3);
    SheetSetDouble(lon, 1, 2, 80 + along, 3);
    SheetSetDouble(lon, 2, 2, 0, 3);
    SheetSetDouble(lon, 1, 3, 80, 3);
    SheetSetDouble(lon, 2, 3, 0, 3);
    model.UpdateFromLongitudinalTable();
    const double d = SheetGetDouble(cross, 1, 2, kNoValue);  // the crossing, filled in
    ASSERT_NE(d, kNoValue);
    EXPECT_NEAR(SheetGetDouble(cross, 2, 2, 0), -along, 1e-3);
    SheetSetDouble(cross, 1, 1, d - across, 3);
    SheetSetDouble(cross, 2, 1, 0, 3);
    SheetSetDouble(cross, 1, 3, d, 3);
    SheetSetDouble(cross, 2, 3, 0, 3);
    model.UpdateFromCrossTable();
  }
};

TEST(EllipsoidMass, HalfEllipsoidVolumeConvergesAsTheMeshIsRefined) {
  const double along = 50, across = 30;
  const double exact = 2.0 / 3.0 * std::numbers::pi * across * along * along;
  double lastError = 1e300;
  for (double pitch : {8.0, 4.0, 2.0, 1.0}) {
    EllipseFixture f(pitch);
    f.Build(100, along, across);
    ASSERT_TRUE(f.work[0].IsEllipsoidDefined()) << pitch;
    const double v = f.model.m_mass.currentVolume;
    const double error = std::fabs(v - exact) / exact;
    EXPECT_LT(error, lastError) << "pitch " << pitch << ": " << v << " vs " << exact;
    lastError = error;
    // One ellipsoid: the total equals the current volume, the deepest node
    // is the centre.
    EXPECT_DOUBLE_EQ(f.model.m_mass.totalVolume, v);
    EXPECT_LE(f.model.m_mass.maxDepth, along + 1e-9);
    if (std::fmod(100.0, pitch) == 0) {
      EXPECT_NEAR(f.model.m_mass.maxDepth, along, 1e-6) << pitch;
    }
    EXPECT_EQ(f.model.m_resultText.find("総体積"), std::string::npos);
  }
  EXPECT_LT(lastError, 0.01);
}

TEST(EllipsoidMass, TwoMassesCountTheirOverlapOnce) {
  struct Case {
    double subY;
    bool overlapping;
  };
  for (const Case& c : {Case{30, false}, Case{115, true}}) {
    EllipseFixture f(2.0);
    f.Build(100, 50, 25);
    const double mainVolume = f.model.m_mass.currentVolume;
    ASSERT_GT(mainVolume, 0);
    f.model.SwitchSection(1);
    f.Build(c.subY, 50, 20);
    ASSERT_TRUE(f.work[1].IsEllipsoidDefined());
    const double sub = f.model.m_mass.currentVolume, total = f.model.m_mass.totalVolume;
    ASSERT_GT(sub, 0);
    if (c.overlapping) {
      EXPECT_LT(total, mainVolume + sub - 1000) << c.subY;
      EXPECT_GT(total, std::max(mainVolume, sub)) << c.subY;
    } else {
      EXPECT_NEAR(total, mainVolume + sub, 1e-6 * total) << c.subY;
    }
    EXPECT_NE(f.model.m_resultText.find("総体積"), std::string::npos);
  }
}

TEST(EllipsoidMass, VolumeSplitsEachCellAlongTheSameDiagonal) {
  COrbeckDoc doc;
  MakeCase(doc, 20, 10, [](double, double) { return 0.0; });
  const CDataCalcArea& a = doc.m_Property.calcArea;
  std::vector<double> ground(9, 0.0), none(9, kNoValue);
  EXPECT_DOUBLE_EQ(ellipse::MassVolume(a, ground, none), 0.0);  // no sliding surface: depth 0
  // One node 3 m deep adds 3 / 3 * 10 * 10 / 2 per triangle it is a corner
  // of; the cells are split along (i + 1, j) - (i, j + 1).
  struct Case {
    int i, j, triangles;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{2, 0, 2}, Case{1, 1, 6}, Case{2, 2, 1}, Case{0, 2, 2}}) {
    std::vector<double> surface = none;
    surface[c.j * 3 + c.i] = -3.0;
    EXPECT_NEAR(ellipse::MassVolume(a, ground, surface), c.triangles * 50.0, 1e-9) << c.i << "," << c.j;
  }
}


// --- Ellipsoid editor tables ----------------------------------------------------------------------

// The editor's three tables on a sloping plane (z = 5 + 0.1 x + 0.2 y) over
// 0..200 m, the longitudinal line west to east at y = 60 from x = 20.
struct EditorTablesFixture {
  COrbeckDoc doc;
  std::array<CEllipseSystem, 2> work;
  std::array<Point3DArray, 2> nodes, links;
  CSheetModel plan, lon, cross;
  ellipse::CEllipseSectionModel model{doc, work, nodes, links, plan, lon, cross};

  EditorTablesFixture() {
    MakeCase(doc, 200, 10, Plane);
    model.WriteLabels();
    model.RefreshTables();
  }
  void SetPlan(double x1, double y1, double x2, double y2) {
    SheetSetDouble(plan, 1, 1, x1, 3);
    SheetSetDouble(plan, 2, 1, y1, 3);
    SheetSetDouble(plan, 1, 2, x2, 3);
    SheetSetDouble(plan, 2, 2, y2, 3);
    model.OnChangePlan();
  }
  void SetLon(int row, double s, double z) {
    SheetSetDouble(lon, 1, row, s, 3);
    SheetSetDouble(lon, 2, row, z, 3);
  }
  const Line2D& Longitudinal() const { return work[0].sectionLines[0]; }
  const Line2D& Cross() const { return work[0].sectionLines[1]; }
};

TEST(EllipsoidEditor, PlanTableSetsTheLineOnlyFromAStartPoint) {
  EditorTablesFixture f;
  f.SetPlan(20, 60, 180, 60);
  EXPECT_DOUBLE_EQ(f.Longitudinal().x, 20);
  EXPECT_DOUBLE_EQ(f.Longitudinal().dx, 160);
  EXPECT_DOUBLE_EQ(f.Longitudinal().dy, 0);
  // Only the start typed: the start moves, the direction stays.
  f.plan.SetText(1, 2, "");
  f.plan.SetText(2, 2, "");
  SheetSetDouble(f.plan, 1, 1, 40, 3);
  SheetSetDouble(f.plan, 2, 1, 70, 3);
  f.model.OnChangePlan();
  EXPECT_DOUBLE_EQ(f.Longitudinal().x, 40);
  EXPECT_DOUBLE_EQ(f.Longitudinal().y, 70);
  EXPECT_DOUBLE_EQ(f.Longitudinal().dx, 160);
  EXPECT_DOUBLE_EQ(f.Longitudinal().dy, 0);
  // The start cleared: the line is left as it was.
  f.plan.SetText(1, 1, "");
  SheetSetDouble(f.plan, 1, 2, 10, 3);
  SheetSetDouble(f.plan, 2, 2, 10, 3);
  f.model.OnChangePlan();
  EXPECT_DOUBLE_EQ(f.Longitudinal().x, 40);
  EXPECT_DOUBLE_EQ(f.Longitudinal().dx, 160);
}

TEST(EllipsoidEditor, EqualPassElevationsCentreTheEllipseAndTheCrossLineFollows) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    Point2D crossing;  // where the cross line meets the longitudinal line
  };
  // A and B at 30 and 110 along the line: the crossing lies 70 along it.
  const Case cases[] = {
      {"west to east", 20, 60, 180, 60, {90, 60}},
      {"east to west", 180, 60, 20, 60, {110, 60}},
      {"south to north", 100, 10, 100, 190, {100, 80}},
      {"diagonal", 20, 20, 140, 140, {20 + 70 / std::numbers::sqrt2, 20 + 70 / std::numbers::sqrt2}},
  };
  for (const Case& c : cases) {
    EditorTablesFixture f;
    f.SetPlan(c.x1, c.y1, c.x2, c.y2);
    f.SetLon(1, 30, 40);
    f.SetLon(2, 110, 40);
    f.lon.SetText(1, 3, "10");
    f.lon.SetText(2, 3, "90");
    f.model.UpdateFromLongitudinalTable();
    // Equal elevations: the centre's abscissa is rewritten to the middle.
    EXPECT_EQ(f.lon.GetText(1, 3), "70.000") << c.name;
    // The cross line is perpendicular, passes the crossing, lies inside the
    // area and starts at its west end (south end when it runs north-south).
    const Line2D& k = f.Cross();
    ASSERT_TRUE(k.IsValid()) << c.name;
    const Line2D& l = f.Longitudinal();
    EXPECT_NEAR(k.dx * l.dx + k.dy * l.dy, 0.0, 1e-6) << c.name;
    const Point2D s = k.GetStart(), e = k.GetEnd();
    EXPECT_TRUE(s.x < e.x - 1e-9 || (std::fabs(s.x - e.x) < 1e-9 && s.y < e.y)) << c.name;
    for (const Point2D& p : {s, e}) {
      EXPECT_GE(p.x, -1e-9) << c.name;
      EXPECT_LE(p.x, 200 + 1e-9) << c.name;
      EXPECT_GE(p.y, -1e-9) << c.name;
      EXPECT_LE(p.y, 200 + 1e-9) << c.name;
    }
    const double cross = (c.crossing.x - s.x) * k.dy - (c.crossing.y - s.y) * k.dx;
    EXPECT_NEAR(cross, 0.0, 1e-6) << c.name;
    // D's abscissa is the crossing's distance from the cross line's start;
    // the centre's elevation is shared with the cross table.
    EXPECT_NEAR(SheetGetDouble(f.cross, 1, 2, -1), std::hypot(c.crossing.x - s.x, c.crossing.y - s.y), 1e-3)
        << c.name;
    EXPECT_EQ(f.cross.GetText(2, 3), "90.000") << c.name;
    // The ellipse through A and B about (70, 90) reaches the crossing at its
    // lowest point: 90 minus the vertical semi-axis.
    ASSERT_NE(f.work[0].verticalRadii[0], kNoValue) << c.name;
    EXPECT_NEAR(SheetGetDouble(f.cross, 2, 2, kNoValue), 90 - f.work[0].verticalRadii[0], 1e-3) << c.name;
  }
  // Unequal elevations leave the typed centre; without a centre there is no
  // ellipse and D's elevation is empty.
  EditorTablesFixture f;
  f.SetPlan(20, 60, 180, 60);
  f.SetLon(1, 30, 40);
  f.SetLon(2, 110, 41);
  f.lon.SetText(1, 3, "10");
  f.model.UpdateFromLongitudinalTable();
  EXPECT_EQ(f.lon.GetText(1, 3), "10");
  EXPECT_EQ(f.cross.GetText(2, 2), "");
  EXPECT_FALSE(SheetGetText(f.cross, 1, 2).empty());
}

TEST(EllipsoidEditor, KeypadStarTakesTheGroundOnlyInTheElevationColumn) {
  EditorTablesFixture f;
  f.SetPlan(20, 60, 180, 60);
  // Along y = 60 from x = 20 the ground is 5 + 0.1 (20 + s) + 12.
  const auto ground = [](double s) { return 5 + 0.1 * (20 + s) + 12; };
  f.lon.SetText(1, 1, "30");
  f.lon.SetText(1, 2, "110");
  f.lon.SetText(2, 3, "55");
  f.model.TerrainElevationKey(ellipse::kLongitudinal, 1, 1);  // column 1: nothing
  EXPECT_EQ(f.lon.GetText(2, 1), "");
  f.model.TerrainElevationKey(ellipse::kLongitudinal, 2, 1);
  EXPECT_NEAR(SheetGetDouble(f.lon, 2, 1, kNoValue), ground(30), 1e-3);
  EXPECT_EQ(f.lon.GetText(2, 1), platform::Format("%.3f", SheetGetDouble(f.lon, 2, 1, 0)));
  f.model.TerrainElevationKey(ellipse::kLongitudinal, 2, 2);
  EXPECT_NEAR(SheetGetDouble(f.lon, 2, 2, kNoValue), ground(110), 1e-3);
  // The stored pass points follow the table.
  EXPECT_NEAR(f.work[0].secondPoints[0].y, ground(110), 1e-3);
  // Row 3 column 2 empties the centre's elevation; beyond the profile
  // nothing changes.
  f.model.TerrainElevationKey(ellipse::kLongitudinal, 2, 3);
  EXPECT_EQ(f.lon.GetText(2, 3), "");
  f.lon.SetText(1, 1, "900");
  f.lon.SetText(2, 1, "1");
  f.model.TerrainElevationKey(ellipse::kLongitudinal, 2, 1);
  EXPECT_EQ(f.lon.GetText(2, 1), "1");
  // The plan table has no elevation.
  f.model.TerrainElevationKey(ellipse::kPlan, 2, 1);
  EXPECT_EQ(f.plan.GetText(2, 1), "60.000");
}

// What a user types into a cell: one number or nothing; "*" only in the
// elevation column of the section tables. Anything else is refused with
// the numeric field's warning (the elevation column names "*").
TEST(EllipsoidEditor, TypedCellsHoldANumberOrAskForTheGround) {
  using ellipse::CheckTypedCell;
  const std::string number = "値が正しくありません。\n\n（数値を入力してください。）";
  const std::string elevation =
      "値が正しくありません。\n\n（数値を入力してください。地形上の標高は '*' で計算します。）";
  const struct {
    ellipse::View view;
    int col;
    const char* text;
    std::string refusal;
  } cases[] = {
      {ellipse::kLongitudinal, 2, "*", ""},        {ellipse::kCross, 2, " * ", ""},
      {ellipse::kLongitudinal, 2, "12.5", ""},     {ellipse::kLongitudinal, 1, "-3e2", ""},
      {ellipse::kPlan, 1, "", ""},                 {ellipse::kCross, 2, "  ", ""},
      {ellipse::kLongitudinal, 1, "*", number},    {ellipse::kPlan, 2, "*", number},
      {ellipse::kLongitudinal, 2, "**", elevation}, {ellipse::kCross, 2, "12*", elevation},
      {ellipse::kLongitudinal, 2, "abc", elevation}, {ellipse::kPlan, 1, "12m", number},
      {ellipse::kCross, 1, "nan", number},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckTypedCell(c.view, c.col, c.text), c.refusal) << c.view << " " << c.col << " \"" << c.text << "\"";
  EXPECT_TRUE(ellipse::IsTerrainRequest("\t* "));
  EXPECT_FALSE(ellipse::IsTerrainRequest("*1"));
  EXPECT_FALSE(ellipse::IsTerrainRequest(""));
}

// A cell that holds text but no number (pasted, say) gives no point: the
// pass point is missing rather than at elevation 0, and the ground key
// needs a number in the abscissa cell.
TEST(EllipsoidEditor, CellsWithoutANumberGiveNoPoint) {
  EditorTablesFixture f;
  f.SetPlan(20, 60, 180, 60);
  f.SetLon(1, 30, 40);
  f.lon.SetText(2, 1, "*");
  f.model.UpdateFromLongitudinalTable();
  EXPECT_FALSE(f.work[0].firstPoints[0].DiffersFrom(kNoValue));
  f.lon.SetText(2, 1, "40m");
  f.model.UpdateFromLongitudinalTable();
  EXPECT_FALSE(f.work[0].firstPoints[0].DiffersFrom(kNoValue));
  f.lon.SetText(1, 2, "x");
  f.model.TerrainElevationKey(ellipse::kLongitudinal, 2, 2);
  EXPECT_EQ(f.lon.GetText(2, 2), "");
  f.lon.SetText(2, 1, "40");
  f.model.UpdateFromLongitudinalTable();
  EXPECT_DOUBLE_EQ(f.work[0].firstPoints[0].y, 40);
}

TEST(EllipsoidEditor, PicksFillTheActiveRowAndShiftSnapsToTheGround) {
  EditorTablesFixture f;
  // Mouse input off: every pick is ignored.
  EXPECT_EQ(f.model.Pick(ellipse::kPlan, Point2D(20, 60), false, 1, 1), 0);
  EXPECT_EQ(f.plan.GetText(1, 1), "");
  f.model.m_bMouse = {true, true, true};
  EXPECT_EQ(f.model.Pick(ellipse::kPlan, Point2D(20, 60), false, 1, 1), 2);
  EXPECT_EQ(f.model.Pick(ellipse::kPlan, Point2D(180, 60), false, 1, 2), 2);
  EXPECT_DOUBLE_EQ(f.Longitudinal().dx, 160);
  EXPECT_EQ(f.model.Pick(ellipse::kPlan, Point2D(0, 0), false, 0, 1), 0);  // no active column
  // Shift snaps to the ground where the profile has a value, else keeps the
  // picked elevation.
  EXPECT_EQ(f.model.Pick(ellipse::kLongitudinal, Point2D(30, 999), true, 1, 1), 2);
  EXPECT_NEAR(SheetGetDouble(f.lon, 2, 1, kNoValue), 5 + 0.1 * 50 + 12, 1e-3);
  f.model.Pick(ellipse::kLongitudinal, Point2D(500, 7), true, 1, 2);
  EXPECT_NEAR(SheetGetDouble(f.lon, 2, 2, kNoValue), 7, 1e-9);
  f.model.Pick(ellipse::kLongitudinal, Point2D(40, 8), false, 1, 2);
  EXPECT_NEAR(SheetGetDouble(f.lon, 2, 2, kNoValue), 8, 1e-9);
}

TEST(EllipsoidEditor, MainSectionIsNotClearedWhileTheSubSectionHoldsAnEllipsoid) {
  EllipseFixture f(10.0);
  f.model.UpdateResultText();
  EXPECT_FALSE(f.model.m_bSubEnabled);
  EXPECT_TRUE(f.model.CanInitialize());
  f.Build(100, 50, 25);
  EXPECT_TRUE(f.model.m_bSubEnabled);
  f.model.SwitchSection(1);
  f.Build(100, 40, 20);
  ASSERT_TRUE(f.work[1].IsEllipsoidDefined());
  f.model.SwitchSection(0);
  EXPECT_FALSE(f.model.CanInitialize());
  f.model.Initialize();
  EXPECT_TRUE(f.work[0].IsEllipsoidDefined());
  // The sub section is cleared first, then the main one.
  f.model.SwitchSection(1);
  EXPECT_TRUE(f.model.CanInitialize());
  f.model.Initialize();
  EXPECT_FALSE(f.work[1].IsEllipsoidDefined());
  f.model.SwitchSection(0);
  EXPECT_TRUE(f.model.CanInitialize());
  f.model.Initialize();
  EXPECT_FALSE(f.work[0].IsEllipsoidDefined());
  EXPECT_EQ(f.plan.GetText(1, 1), "");
}


TEST(EllipsoidEditor, PlanPlotAreaFollowsTheAreaShapeAndTheGrowth) {
  struct Case {
    const char* name;
    double width, height, growth;
    double left, right, top, bottom;  // percent of a 400 x 400 device
  };
  const Case cases[] = {
      {"square", 200, 200, 1.0, 15, 95, 8, 88},
      {"square grown", 200, 200, 2.0, 15 - 5 / 1.5, 100 - 5 / 1.5, 5.5, 90.5},
      {"square grown a little", 200, 200, 1.3, 15 - 2, 98 - 2, 6.5, 89.5},
      {"wide", 400, 200, 1.0, 15, 95, 28, 68},
      {"tall", 100, 200, 1.0, 35, 75, 8, 88},
  };
  for (const Case& c : cases) {
    EditorTablesFixture f;
    CDataCalcArea& a = f.doc.m_Property.calcArea;
    a.xmax = a.xmin + c.width;
    a.ymax = a.ymin + c.height;
    CDrawFigureObject fig;
    fig.SetDeviceRect(0, 0, 400, 400);
    f.model.LayoutPlan(fig, c.growth);
    EXPECT_NEAR(fig.WorldToPixelX(a.xmin), 4 * c.left, 1) << c.name;
    EXPECT_NEAR(fig.WorldToPixelX(a.xmax), 4 * c.right, 1) << c.name;
    EXPECT_NEAR(fig.WorldToPixelY(a.ymax), 4 * c.top, 1) << c.name;
    EXPECT_NEAR(fig.WorldToPixelY(a.ymin), 4 * c.bottom, 1) << c.name;
  }
}

TEST(EllipsoidEditor, SectionViewsKeepOneScaleOrFillThePlot) {
  EditorTablesFixture f;
  CDataCalcArea range;
  CDrawFigureObject fig;
  fig.SetDeviceRect(0, 0, 500, 200);
  // Without a longitudinal line the section views have no range and draw
  // nothing at all.
  EXPECT_FALSE(f.model.SectionRange(ellipse::kLongitudinal, 500, 200, range));
  EXPECT_FALSE(f.model.SectionRange(ellipse::kCross, 500, 200, range));
  CRecordingCanvas dc;
  fig.m_pDC = &dc;
  f.model.DrawSectionFigure(fig, ellipse::kLongitudinal);
  f.model.DrawSectionFigure(fig, ellipse::kCross);
  EXPECT_TRUE(dc.segments.empty());
  EXPECT_TRUE(dc.texts.empty());
  fig.m_pDC = nullptr;

  f.SetPlan(20, 60, 180, 60);
  // No cross line before A and B exist.
  EXPECT_FALSE(f.model.SectionRange(ellipse::kCross, 500, 200, range));
  ASSERT_TRUE(f.model.SectionRange(ellipse::kLongitudinal, 500, 200, range));
  // Same scale: one metre across is one metre up on the screen.
  f.model.LayoutSection(fig, range);
  const double X = range.xmax - range.xmin, Y = range.ymax - range.ymin;
  const double perMetreX = (fig.WorldToPixelX(range.xmax) - fig.WorldToPixelX(range.xmin)) / X;
  const double perMetreY = (fig.WorldToPixelY(range.ymin) - fig.WorldToPixelY(range.ymax)) / Y;
  EXPECT_NEAR(perMetreX / perMetreY, 1.0, 0.03);
  EXPECT_GE(fig.WorldToPixelX(range.xmin), 0.13 * 500 - 1);
  EXPECT_LE(fig.WorldToPixelX(range.xmax), 0.97 * 500 + 1);
  EXPECT_GE(fig.WorldToPixelY(range.ymax), 0.06 * 200 - 1);
  EXPECT_LE(fig.WorldToPixelY(range.ymin), 0.90 * 200 + 1);
  EXPECT_EQ(fig.m_majorPitchX, fig.m_majorPitchY);
  // Not the same scale: the section fills the plot area.
  f.work[0].sameScale = 0;
  ASSERT_TRUE(f.model.SectionRange(ellipse::kLongitudinal, 500, 200, range));
  f.model.LayoutSection(fig, range);
  EXPECT_NEAR(fig.WorldToPixelX(range.xmin), 0.13 * 500, 1);
  EXPECT_NEAR(fig.WorldToPixelX(range.xmax), 0.97 * 500, 1);
  EXPECT_NEAR(fig.WorldToPixelY(range.ymax), 0.06 * 200, 1);
  EXPECT_NEAR(fig.WorldToPixelY(range.ymin), 0.90 * 200, 1);
  EXPECT_EQ(fig.m_majorPitchX, CDrawFigureObject::GetTickStep(2 * (range.xmax - range.xmin)));
  EXPECT_EQ(fig.m_majorPitchY, CDrawFigureObject::GetTickStep(2 * (range.ymax - range.ymin)));
}

}  // namespace

// The end points of an arbitrary section hold numbers: typed text that is
// not one is refused (the section would start at X = 0); an empty cell
// leaves the point unset, as before.
TEST(FreeSection, EndpointCellsRefuseTextThatIsNoNumber) {
  CSheetModel t(2, 2);
  freesection::DeclareEndpointTable(t);
  const struct {
    int col, row;
    const char* text;
    bool refused;
  } cases[] = {{1, 1, "abc", true}, {2, 2, "1e", true}, {1, 2, "1,5", true}, {2, 1, "", false},
               {1, 1, " 120.5 ", false}, {2, 2, "-1e2", false}};
  for (const auto& c : cases)
    EXPECT_EQ(!t.CheckTyped(c.col, c.row, c.text).empty(), c.refused) << c.col << " \"" << c.text << '"';
}
