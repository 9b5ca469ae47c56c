// The stand-alone per-mesh dialogs without a display: their own polygons
// from picked points, the choice between polygon and selected block, the
// position read-out and what their OK buttons store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "controls/sheet_cells.h"
#include "core/text_format.h"
#include "dialogs/terrain/mesh_area_dialogs.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "dialogs/terrain/mesh_editor_test_host.h"

namespace {

// 4 x 3 meshes at pitch 10 from (0, 0): node (i, j) at (10 i, 20 - 10 j).
void MakeCase(COrbeckDoc& doc) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = 4;
  a.ny = 3;
  a.dx = 10;
  a.dy = 10;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  std::vector<double> g(12, 5.0);
  doc.GetField(0).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  doc.m_Property.meshValues[0] = g;
  doc.m_Property.meshValues[2].assign(12, 2.0);  // thickness everywhere
  doc.m_Property.AllocateMeshParam();
}

using Host = terrain_testing::CountingMeshHost;

struct AreaFixture : ::testing::Test {
  COrbeckDoc doc;
  Host host;
  CSheetModel items, values;
  std::unique_ptr<CSoilParamMeshDialogModel> dlg;
  void SetUp() override {
    MakeCase(doc);
    dlg = std::make_unique<CSoilParamMeshDialogModel>(doc, host, items, values);
  }
  const Point2DArray* Outline() {
    const CPolyAreaArray& list = dlg->Area().Polygons();
    return list.GetCount() == 0 ? nullptr : &list.GetAt(0).outline;
  }
};

TEST_F(AreaFixture, PickedPointsBuildTheFirstPolygonInsideTheArea) {
  // Off: no corner, but the cell and the read-out follow the point.
  dlg->AddClickedPoint(Point3D(11, 9, 0));
  EXPECT_EQ(Outline(), nullptr);
  EXPECT_EQ(values.GetActiveCol(), 2);
  EXPECT_EQ(values.GetActiveRow(), 2);
  EXPECT_EQ(dlg->PositionText(), "(X, Y) = ( 10.000, 10.000 )");

  dlg->OnPolygonEditOn();
  EXPECT_TRUE(dlg->ShowsOnPicture());
  EXPECT_FALSE(dlg->ShowsOffPicture());
  struct Pick {
    double x, y;
    int corners;          // corners of polygon 0 afterwards
    int column, row;      // the active cell afterwards
    const char* position;
  };
  const Pick picks[] = {
      {1, 19, 1, 1, 1, "(X, Y) = ( 0.000, 20.000 )"},   // starts polygon 0
      {1, 19, 2, 1, 1, "(X, Y) = ( 0.000, 20.000 )"},   // the same spot twice: two corners
      {30, 0, 3, 4, 3, "(X, Y) = ( 30.000, 0.000 )"},   // on the area's edge: inside
      {34, 5, 3, 4, 3, "(X, Y) = ( 30.000, 0.000 )"},   // outside the area, yet a cell
      {36, 12, 3, 4, 3, "(X, Y) = ( 30.000, 0.000 )"},  // beyond the grid: nothing at all
  };
  for (const Pick& p : picks) {
    dlg->AddClickedPoint(Point3D(p.x, p.y, 0));
    ASSERT_NE(Outline(), nullptr);
    EXPECT_EQ(Outline()->GetCount(), p.corners) << p.x << "," << p.y;
    EXPECT_EQ(values.GetActiveCol(), p.column) << p.x << "," << p.y;
    EXPECT_EQ(values.GetActiveRow(), p.row) << p.x << "," << p.y;
    EXPECT_EQ(dlg->PositionText(), p.position) << p.x << "," << p.y;
  }
  EXPECT_EQ(dlg->Area().m_nSelected, 0);
  EXPECT_EQ(dlg->Area().Polygons().GetCount(), 1);

  // The cursor moving to a header leaves the read-out; to a cell updates it.
  dlg->OnSheetLeaveCell(0, 2);
  EXPECT_EQ(dlg->PositionText(), "(X, Y) = ( 30.000, 0.000 )");
  dlg->OnSheetLeaveCell(3, 1);
  EXPECT_EQ(dlg->PositionText(), "(X, Y) = ( 20.000, 20.000 )");

  // A list whose selection is not valid takes no point.
  dlg->Area().m_nSelected = -1;
  dlg->AddClickedPoint(Point3D(5, 5, 0));
  EXPECT_EQ(Outline()->GetCount(), 3);

  dlg->m_bHideArea = true;
  EXPECT_FALSE(dlg->ShowsOnPicture());
  EXPECT_FALSE(dlg->ShowsOffPicture());
  dlg->m_bHideArea = false;
  dlg->OnPolygonEditOff();
  EXPECT_TRUE(dlg->ShowsOffPicture());
}

// Manning and soil dialogs: the assign button fills the selected polygon
// when polygon mode has one, the selected block otherwise.
struct AssignCase {
  const char* name;
  // Makes the dialog over the sheets; returns the array the assign writes.
  std::function<std::unique_ptr<CMeshAreaDialogModel>(COrbeckDoc&, Host&, CSheetModel&, CSheetModel&)> make;
  std::function<void(CMeshAreaDialogModel&, const std::string&)> assign;
  std::function<const std::vector<double>&(CMeshAreaDialogModel&)> array;
  double clamped;  // what 123456 becomes
};

const AssignCase kAssignCases[] = {
    {"manning",
     [](COrbeckDoc& d, Host& h, CSheetModel&, CSheetModel& v) {
       return std::make_unique<CManningMeshDialogModel>(d, h, v);
     },
     [](CMeshAreaDialogModel& m, const std::string& t) {
       static_cast<CManningMeshDialogModel&>(m).OnAssignInRectangle(t);
     },
     [](CMeshAreaDialogModel& m) -> const std::vector<double>& {
       return static_cast<CManningMeshDialogModel&>(m).Record().manningRoughness;
     },
     999.999},
    {"soil item 5",
     [](COrbeckDoc& d, Host& h, CSheetModel& i, CSheetModel& v) {
       auto m = std::make_unique<CSoilParamMeshDialogModel>(d, h, i, v);
       m->Page().OnItemClick(1, 5);
       return m;
     },
     [](CMeshAreaDialogModel& m, const std::string& t) {
       static_cast<CSoilParamMeshDialogModel&>(m).OnAssignInRectangle(t);
     },
     [](CMeshAreaDialogModel& m) -> const std::vector<double>& {
       return static_cast<CSoilParamMeshDialogModel&>(m).Record().steadyShearResistance;
     },
     9999.999},
};

TEST(MeshAreaDialogs, AssignTakesThePolygonOrTheBlock) {
  for (const AssignCase& c : kAssignCases) {
    SCOPED_TRACE(c.name);
    COrbeckDoc doc;
    MakeCase(doc);
    Host host;
    CSheetModel items, values;
    auto dlg = c.make(doc, host, items, values);
    const auto at = [&](int i, int j) { return c.array(*dlg)[j * 4 + i]; };
    // Polygon mode without a polygon: the block.
    dlg->OnPolygonEditOn();
    values.SelectBlock(4, 3, 4, 3);
    c.assign(*dlg, "123456");
    EXPECT_DOUBLE_EQ(at(3, 2), c.clamped);
    EXPECT_EQ(values.GetText(4, 3), FormatDecimals(c.clamped, 4));
    // A triangle over the north-west corner: nodes (0,0), (1,0), (0,1).
    for (auto [x, y] : {std::pair{0.0, 20.0}, {10.0, 20.0}, {0.0, 10.0}}) dlg->AddClickedPoint(Point3D(x, y, 0));
    values.SelectBlock(3, 3, 3, 3);  // far from the polygon; plays no part
    c.assign(*dlg, "0.12345");
    EXPECT_DOUBLE_EQ(at(0, 0), 0.123);
    EXPECT_DOUBLE_EQ(at(1, 0), 0.123);
    EXPECT_DOUBLE_EQ(at(0, 1), 0.123);
    EXPECT_DOUBLE_EQ(at(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(at(2, 2), 0.0);
    EXPECT_EQ(values.GetText(1, 1), "0.1230");
    // Off again: the block.
    dlg->OnPolygonEditOff();
    c.assign(*dlg, "-4");
    EXPECT_DOUBLE_EQ(at(2, 2), 0.0);
    EXPECT_EQ(values.GetText(3, 3), "0.0000");
    // Nothing reached the case.
    EXPECT_EQ(host.modified, 0);
  }
}

// The value to assign must be one number: other text (or none) is refused
// with the numeric field's warning and nothing is assigned, in the block
// and in a polygon alike (it was assigned as 0).
TEST(MeshAreaDialogs, AssignRefusesTextThatIsNoNumber) {
  for (const AssignCase& c : kAssignCases) {
    SCOPED_TRACE(c.name);
    COrbeckDoc doc;
    MakeCase(doc);
    Host host;
    CSheetModel items, values;
    auto dlg = c.make(doc, host, items, values);
    const auto at = [&](int i, int j) { return c.array(*dlg)[j * 4 + i]; };
    values.SelectBlock(1, 1, 1, 1);
    c.assign(*dlg, "0.5");
    const struct {
      const char* text;
      bool refused;
    } cases[] = {{"abc", true}, {"1e", true}, {"1,5", true}, {"", true}, {" 0.25 ", false}, {"2e-1", false}};
    for (const auto& t : cases) {
      platform::ScopedMessageBoxHook boxes;
      c.assign(*dlg, t.text);
      ASSERT_EQ(boxes.Shown().size(), t.refused ? 1u : 0u) << '"' << t.text << '"';
      if (t.refused) {
        EXPECT_EQ(boxes.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
        EXPECT_DOUBLE_EQ(at(0, 0), 0.5) << '"' << t.text << '"';
      } else {
        EXPECT_NE(at(0, 0), 0.5) << '"' << t.text << '"';
      }
      c.assign(*dlg, "0.5");
    }
    for (auto [x, y] : {std::pair{0.0, 20.0}, {10.0, 20.0}, {0.0, 10.0}}) dlg->AddClickedPoint(Point3D(x, y, 0));
    dlg->OnPolygonEditOn();
    platform::ScopedMessageBoxHook boxes;
    c.assign(*dlg, "abc");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_DOUBLE_EQ(at(0, 0), 0.5);
  }
}

TEST(MeshAreaDialogs, OkStoresTheEditedValuesAndCancelNothing) {
  COrbeckDoc doc;
  MakeCase(doc);
  Host host;
  CSheetModel items, values, manningSheet, unstableSheet;
  const CDataMeshParam before = doc.m_Property.meshParam;
  {
    // Dialogs closed without their OK button change nothing.
    CManningMeshDialogModel manning(doc, host, manningSheet);
    manningSheet.SelectBlock(1, 1, 1, 1);
    manning.OnAssignInRectangle("0.05");
    CSoilParamMeshDialogModel soil(doc, host, items, values);
    values.SelectBlock(1, 1, 1, 1);
    soil.OnAssignInRectangle("3");
  }
  EXPECT_EQ(doc.m_Property.meshParam.manningRoughness, before.manningRoughness);
  EXPECT_EQ(doc.m_Property.meshParam.lateralPressureRatio, before.lateralPressureRatio);

  // OK without an edit marks nothing modified.
  CManningMeshDialogModel untouched(doc, host, manningSheet);
  untouched.Apply();
  EXPECT_EQ(host.modified, 0);

  CManningMeshDialogModel manning(doc, host, manningSheet);
  manningSheet.SelectBlock(2, 1, 2, 1);
  manning.OnAssignInRectangle("0.05");
  manning.Apply();
  EXPECT_EQ(host.modified, 1);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[1], 0.05);

  CSoilParamMeshDialogModel soil(doc, host, items, values);
  soil.Page().OnItemClick(1, 9);
  values.SelectBlock(1, 3, 4, 3);
  soil.OnAssignInRectangle("18.5");
  soil.Apply();
  EXPECT_EQ(host.modified, 2);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.unitWeight[8], 18.5);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.unitWeight[0], 0.0);
  // The soil dialog leaves the Manning values the other dialog stored.
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[1], 0.05);

  CUnstableSoilDialogModel mass(doc, host, unstableSheet);
  unstableSheet.SelectBlock(1, 1, 2, 1);
  mass.MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[0], 0);
  mass.Apply();
  EXPECT_EQ(host.modified, 3);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[0], 1);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[1], 1);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[2], 0);
}

TEST(MeshAreaDialogs, MassMarkingUsesAUsablePolygonOrFallsBackToTheBlock) {
  COrbeckDoc doc;
  MakeCase(doc);
  Host host;
  CSheetModel sheet;
  CUnstableSoilDialogModel dlg(doc, host, sheet);
  const auto code = [&](int i, int j) { return dlg.Page().Codes()[j * 4 + i]; };
  dlg.OnPolygonEditOn();
  // No polygon yet: the block.
  sheet.SelectBlock(4, 3, 4, 3);
  dlg.MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  EXPECT_EQ(code(3, 2), 1);
  // A polygon of two corners: polygon marking, which marks nothing (no
  // fall-back to the block).
  dlg.AddClickedPoint(Point3D(0, 20, 0));
  dlg.AddClickedPoint(Point3D(10, 20, 0));
  sheet.SelectBlock(3, 3, 3, 3);
  dlg.MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  EXPECT_EQ(code(2, 2), 0);
  EXPECT_EQ(code(0, 0), 0);
  // The third corner closes a triangle over (0,0), (1,0), (0,1).
  dlg.AddClickedPoint(Point3D(0, 10, 0));
  sheet.SelectBlock(3, 3, 3, 3);
  dlg.MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  EXPECT_EQ(code(0, 0), 1);
  EXPECT_EQ(code(1, 0), 1);
  EXPECT_EQ(code(0, 1), 1);
  EXPECT_EQ(code(1, 1), 0);
  EXPECT_EQ(code(2, 2), 0);
  EXPECT_EQ(sheet.GetBackColor(1, 1), CMeshUnstablePage::kSourceColour);
  // Clearing inside the polygon.
  dlg.MarkSelection(0, CMeshUnstablePage::kClearColour, false);
  EXPECT_EQ(code(0, 0), 0);
  EXPECT_EQ(code(3, 2), 1);
}

}  // namespace
