// The mesh editor's soil-parameter and soil-mass component pages without a
// display, and how the editor carries their values into the case.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "dialogs/terrain/mesh_editor_core.h"
#include "dialogs/terrain/mesh_param_pages.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "dialogs/terrain/mesh_editor_test_host.h"

namespace {

// nx x ny nodes at the given pitch from (0, 0), flat ground.
void MakeCase(COrbeckDoc& doc, int nx, int ny, double pitch, double ground) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = nx;
  a.ny = ny;
  a.dx = pitch;
  a.dy = pitch;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  std::vector<double> g(static_cast<std::size_t>(nx) * ny, ground);
  doc.GetField(0).SetProperty(&doc.m_Property);
  // An ASSERT in a helper only returns from the helper, so a failure here does not stop the
  // calling test.
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  doc.m_Property.meshValues[0] = g;
  // The tests index the allocated parameter arrays as nx * ny entries in row-major order.
  doc.m_Property.AllocateMeshParam();
}

// Replaces the case's faces with one face of the given corners and makes it current, so
// polygon-mode calls use it.
void AddFace(COrbeckDoc& doc, std::initializer_list<std::pair<double, double>> corners) {
  CPolyAreaArray& list = doc.m_Property.polyAreas;
  list.RemoveAll();
  CPolyArea& face = list.AddNew();
  for (auto [x, y] : corners) face.outline.Add(x, y);
  list.SetCurrentIndex(0);
}

using Host = terrain_testing::CountingMeshHost;

// 4 x 3 meshes, pitch 10: node (i, j) at (10 i, 20 - 10 j).
struct SoilFixture : ::testing::Test {
  COrbeckDoc doc;
  Host host;
  CSheetModel items, values;
  std::int32_t header = 0;
  CDataMeshParam work;
  std::unique_ptr<CMeshSoilParamPage> page;
  void SetUp() override {
    MakeCase(doc, 4, 3, 10, 5.0);
    // The page edits a copy, so the case's meshParam stays unchanged in these tests.
    work.Copy(doc.m_Property.meshParam);
    page = std::make_unique<CMeshSoilParamPage>(doc, host, items, values, header, work);
    page->SetupSheets();
    page->LoadSheet();
  }
  // Index j * 4 + i matches the page's row-major layout for nx = 4.
  double At(int item, int i, int j) { return (*CMeshSoilParamPage::ItemArray(work, item))[j * 4 + i]; }
};

TEST_F(SoilFixture, EachItemEditsItsOwnArray) {
  struct Case {
    int item;
    std::vector<double> CDataMeshParam::*array;
  };
  const Case cases[] = {
      {1, &CDataMeshParam::lateralPressureRatio}, {2, &CDataMeshParam::internalFriction},
      {3, &CDataMeshParam::apparentFriction},     {4, &CDataMeshParam::motionFriction},
      {5, &CDataMeshParam::steadyShearResistance}, {6, &CDataMeshParam::porePressureRate},
      {7, &CDataMeshParam::peakFriction},         {8, &CDataMeshParam::peakCohesion},
      {9, &CDataMeshParam::unitWeight},
  };
  for (const Case& c : cases) {
    // Item n writes n into mesh column n % 4 of the first row; for example, item 5 writes into
    // sheet column 2, which is array index 1. The sum check then proves that no other entry of
    // that array changed.
    page->OnItemClick(2, c.item);
    values.SelectBlock(c.item % 4 + 1, 1, c.item % 4 + 1, 1);
    page->AssignInRectangle(std::to_string(c.item));
  }
  for (const Case& c : cases) {
    const std::vector<double>& a = work.*(c.array);
    EXPECT_DOUBLE_EQ(a[c.item % 4], c.item) << "item " << c.item;
    double sum = 0;
    for (double v : a) sum += v;
    EXPECT_DOUBLE_EQ(sum, c.item) << "item " << c.item << " wrote elsewhere";
  }
  // Manning roughness is not one of the nine items, so it must stay zero.
  EXPECT_TRUE(std::all_of(work.manningRoughness.begin(), work.manningRoughness.end(), [](double v) { return v == 0; }));
  // The marker follows the clicked row; clicks outside the two columns or
  // on the heading change nothing.
  EXPECT_EQ(items.GetText(1, 9), "*");
  EXPECT_EQ(items.GetText(1, 8), "");
  // Column 3 and row 0 are both outside the clickable range.
  page->OnItemClick(3, 2);
  page->OnItemClick(1, 0);
  EXPECT_EQ(page->m_nItem, 9);
  page->OnItemClick(1, 5);
  EXPECT_EQ(items.GetText(1, 5), "*");
  EXPECT_EQ(items.GetText(1, 9), "");
}

TEST_F(SoilFixture, AssignedValuesAreRoundedAndClampedPerItem) {
  struct Case {
    int item;
    const char* text;
    double stored;
    const char* cell;
  };
  // Traced through AssignValueInFace: item 5 clamps 12345 to 9999.999 and item 1 clamps it to
  // 99.999. Item 8 clamps -3 to 0, 0.12345 rounds to 0.123, and the spaces around 4 are accepted.
  const Case cases[] = {
      {5, "12345", 9999.999, "9999.9990"}, {1, "12345", 99.999, "99.9990"}, {8, "-3", 0, "0.0000"},
      {2, "0.12345", 0.123, "0.1230"},     {9, " 4 ", 4, "4.0000"},
  };
  for (const Case& c : cases) {
    page->OnItemClick(1, c.item);
    // Block columns 2 .. 3 of row 2 are meshes (1, 1) and (2, 1); mesh (0, 1) must stay 0.
    values.SelectBlock(2, 2, 3, 2);
    page->AssignInRectangle(c.text);
    EXPECT_DOUBLE_EQ(At(c.item, 1, 1), c.stored) << c.item << " " << c.text;
    EXPECT_DOUBLE_EQ(At(c.item, 2, 1), c.stored);
    EXPECT_DOUBLE_EQ(At(c.item, 0, 1), 0.0);
    EXPECT_EQ(values.GetText(3, 2), c.cell);
  }
  // Text that is not a number, or none, is refused: nothing is assigned
  // (it was assigned as 0).
  page->OnItemClick(1, 4);
  values.SelectBlock(2, 2, 3, 2);
  page->AssignInRectangle("7");
  for (const char* text : {"abc", "", "1,5"}) {
    // Each refused text shows one message box and leaves the earlier 7 in both array and cell.
    platform::ScopedMessageBoxHook boxes;
    page->AssignInRectangle(text);
    EXPECT_EQ(boxes.Shown().size(), 1u) << '"' << text << '"';
    EXPECT_DOUBLE_EQ(At(4, 1, 1), 7.0) << '"' << text << '"';
    EXPECT_EQ(values.GetText(3, 2), "7.0000");
  }
}

TEST_F(SoilFixture, TypedValuesKeepThreeDecimalsAndDropHugeOnes) {
  // Item 5 allows 9999.999 for assignments, but typing only applies the ±99999.999 limit; 123456
  // is beyond it, so the cell resets to 0.0000.
  page->OnItemClick(1, 5);
  values.SetText(1, 1, "123456");
  page->OnSheetChange(1, 1);
  EXPECT_DOUBLE_EQ(At(5, 0, 0), 0.0);
  EXPECT_EQ(values.GetText(1, 1), "0.0000");
  values.SetText(2, 1, "5000");
  page->OnSheetChange(2, 1);
  EXPECT_DOUBLE_EQ(At(5, 1, 0), 5000.0);  // not clamped to the item's range
  struct Case {
    const char* text;
    double stored;
  };
  // 250000 exceeds the limit and -1e400 lies outside the double range, so both store 0, as does
  // empty text; all of them go to mesh (3, 2), the last of the 4 x 3 grid.
  for (const Case& c : {Case{"0.12345", 0.123}, Case{"250000", 0}, Case{"-1e400", 0}, Case{"", 0}}) {
    values.SetText(4, 3, c.text);
    page->OnSheetChange(4, 3);
    EXPECT_DOUBLE_EQ(At(5, 3, 2), c.stored) << c.text;
  }
  // Header cells and cells beyond the grid are not values.
  values.SetText(0, 1, "99");
  page->OnSheetChange(0, 1);
  // Column 5 lies beyond nx = 4.
  page->OnSheetChange(5, 1);
  EXPECT_DOUBLE_EQ(At(5, 0, 0), 0.0);
}

TEST_F(SoilFixture, FaceAssignmentTakesTheMeshesInsideTheCurrentFace) {
  page->OnItemClick(1, 1);
  // Triangle over the north-west corner: nodes (0,0), (1,0), (0,1) inside,
  // (1,1) outside; a vertex node counts as inside.
  AddFace(doc, {{0, 20}, {10, 20}, {0, 10}});
  values.SelectBlock(4, 3, 4, 3);  // a selection far away plays no part
  // Mode 1 takes the current face and ignores the block.
  page->AssignValueInFace(2.5, 1);
  EXPECT_DOUBLE_EQ(At(1, 0, 0), 2.5);
  EXPECT_DOUBLE_EQ(At(1, 1, 0), 2.5);
  EXPECT_DOUBLE_EQ(At(1, 0, 1), 2.5);
  EXPECT_DOUBLE_EQ(At(1, 1, 1), 0.0);
  EXPECT_DOUBLE_EQ(At(1, 3, 2), 0.0);
  // Without a face nothing is written.
  doc.m_Property.polyAreas.RemoveAll();
  page->AssignValueInFace(9, 1);
  EXPECT_DOUBLE_EQ(At(1, 2, 2), 0.0);
}

TEST_F(SoilFixture, NoteAndRequiredRowsFollowTheConditions) {
  CDataCalcCondition& cc = doc.m_Property.calcCondition;
  struct Case {
    int item;
    int initiation;
    std::string note;
  };
  // Item 6 gets the same note in both runs; item 2's note disappears when initiationRun is 1.
  const Case cases[] = {
      {6, 0, LoadMessageText(1226, 0)}, {6, 1, LoadMessageText(1226, 0)},
      {2, 0, "必要な入力項目が、白色の背景で示されています。"}, {2, 1, ""},
  };
  for (const Case& c : cases) {
    cc.initiationRun = c.initiation;
    page->OnItemClick(2, c.item);
    EXPECT_EQ(page->Note(), c.note) << c.item << "/" << c.initiation;
  }
  // Column 2 is checked because the paint covers every column of the row.
  const auto back = [&](int row) { return items.GetBackColor(2, row); };
  page->UpdateRequiredRows(true);
  EXPECT_EQ(back(3), CMeshSoilParamPage::kWhite);
  for (int r : {4, 5, 6}) EXPECT_EQ(back(r), CMeshSoilParamPage::kGrey) << r;
  page->UpdateRequiredRows(false);
  EXPECT_EQ(back(3), CMeshSoilParamPage::kGrey);
  for (int r : {4, 5, 6}) EXPECT_EQ(back(r), CMeshSoilParamPage::kWhite) << r;
  struct Peak {
    int initiation, reduction;
    bool white;
  };
  // Rows 7 and 8 turn white only for initiationRun 1 with bit 0 of strengthReduction set. 1 and 5
  // have that bit and 4 does not; initiationRun 0 never qualifies.
  for (const Peak& p : {Peak{1, 1, true}, Peak{1, 5, true}, Peak{1, 4, false}, Peak{0, 1, false}}) {
    cc.initiationRun = p.initiation;
    cc.strengthReduction = p.reduction;
    page->UpdateRequiredRows(true);
    EXPECT_EQ(back(7) == CMeshSoilParamPage::kWhite, p.white) << p.initiation << "/" << p.reduction;
    EXPECT_EQ(back(8), back(7));
  }
}

TEST_F(SoilFixture, SourceAreaMeshesAreTintedOnLoading) {
  // Codes are truncated to int when tinting: 1.7 tints mesh (0, 0), while 0.9 and 2.0 leave their
  // cells at the default colour.
  work.areaCode[0] = 1.7;
  work.areaCode[1] = 0.9;
  work.areaCode[2] = 2.0;
  page->LoadSheet();
  EXPECT_EQ(values.GetBackColor(1, 1), meshsheet::kSourceColour);
  EXPECT_EQ(values.GetBackColor(2, 1), sheet::kDefaultBack);
  EXPECT_EQ(values.GetBackColor(3, 1), sheet::kDefaultBack);
}

// --- Unstable soil-mass component ------------------------------------------------------------------

struct UnstableFixture : ::testing::Test {
  COrbeckDoc doc;
  Host host;
  CSheetModel sheet;
  std::int32_t header = 0;
  std::unique_ptr<CMeshUnstablePage> page;
  void SetUp() override {
    MakeCase(doc, 4, 3, 10, 5.0);
    // Thickness only on the first row (no thickness mesh: the stored
    // values are shown).
    std::vector<double> t(12, 1e300);
    // Mesh 1's large value appears in exponent form, and mesh 2's 1e-11 falls below the 1e-10
    // emptiness bound.
    t[0] = 3.0;
    t[1] = 12345678.0;
    t[2] = 1e-11;
    doc.m_Property.meshValues[2] = t;
    page = std::make_unique<CMeshUnstablePage>(doc, host, sheet, header);
    page->SetupSheet();
    page->LoadSheet();
  }
  // Row-major indexing with nx = 4, as on the page.
  double Code(int i, int j) const { return page->Codes()[j * 4 + i]; }
};

TEST_F(UnstableFixture, CellsShowTheThicknessOrNothing) {
  EXPECT_EQ(sheet.GetText(1, 1), "    3.0");
  EXPECT_EQ(sheet.GetText(2, 1), "1.2e+007");
  EXPECT_EQ(sheet.GetText(3, 1), "");  // below 1e-10
  EXPECT_EQ(sheet.GetText(1, 2), "");  // unset
  // A thickness mesh wins over the stored values.
  std::vector<double> mesh(12, 0.5);
  // Once field 2 has a mesh covering the grid, LoadSheet takes node values from it instead of from
  // meshValues[2].
  doc.GetField(2).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(2).SetMeshValues(mesh.data()), 1);
  page->LoadSheet();
  EXPECT_EQ(sheet.GetText(4, 3), "    0.5");
}

TEST_F(UnstableFixture, BlockMarkingHonoursTheZeroThicknessRule) {
  // Row 1 shows thickness in columns 1 and 2 while row 2 is empty, so without includeZero only the
  // first-row meshes get code 1.
  sheet.SelectBlock(1, 1, 2, 2);
  page->MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  EXPECT_EQ(Code(0, 0), 1);
  EXPECT_EQ(Code(1, 0), 1);
  EXPECT_EQ(Code(0, 1), 0);  // empty cell kept
  EXPECT_EQ(sheet.GetBackColor(1, 1), CMeshUnstablePage::kSourceColour);
  EXPECT_EQ(sheet.GetBackColor(1, 2), sheet::kDefaultBack);
  // With includeZero the empty mesh (0, 1) is marked as well.
  page->MarkSelection(1, CMeshUnstablePage::kSourceColour, true);
  EXPECT_EQ(Code(0, 1), 1);
  // Clearing writes every cell, empty or not.
  sheet.SelectBlock(1, 1, 4, 3);
  // Code 0 marks every selected cell regardless of its text.
  page->MarkSelection(0, CMeshUnstablePage::kClearColour, false);
  for (double c : page->Codes()) EXPECT_EQ(c, 0);
  EXPECT_EQ(sheet.GetBackColor(1, 2), CMeshUnstablePage::kClearColour);
}

TEST_F(UnstableFixture, PolygonMarkingTestsEveryMeshAgainstTheFace) {
  // The block sits at the far corner and only has to exist; the face decides which meshes are
  // marked.
  sheet.SelectBlock(4, 3, 4, 3);
  AddFace(doc, {{-1, 21}, {15, 21}, {15, 9}, {-1, 9}});  // meshes (0..1, 0..1)
  // includeZero is true, so the empty second-row meshes inside the face are marked too.
  page->MarkFaceArea(1, CMeshUnstablePage::kSourceColour, true, 1);
  EXPECT_EQ(Code(0, 0), 1);
  EXPECT_EQ(Code(1, 1), 1);
  EXPECT_EQ(Code(2, 0), 0);
  EXPECT_EQ(Code(3, 2), 0);  // inside the block, outside the face
  // A face of two corners contains nothing.
  AddFace(doc, {{20, 20}, {30, 20}});
  page->MarkFaceArea(1, CMeshUnstablePage::kSourceColour, true, 1);
  EXPECT_EQ(Code(2, 0), 0);
}

TEST_F(UnstableFixture, NoSelectionIsRefusedWithItsMessage) {
  // Column and row 0 make CheckedSelection refuse, so no code is written.
  sheet.SelectBlock(0, 0, 0, 0);
  platform::ScopedMessageBoxHook hook;
  page->MarkSelection(1, CMeshUnstablePage::kSourceColour, true);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "Area Selection Error.");
  for (double c : page->Codes()) EXPECT_EQ(c, 0);
}

// --- The editor with every page -------------------------------------------------------------------

struct FullEditorFixture : ::testing::Test {
  COrbeckDoc doc;
  Host host;
  CSheetModel first, second, manning, list, soilItems, soilValues, unstable;
  std::unique_ptr<CMeshSetEditorCore> editor;
  void SetUp() override {
    MakeCase(doc, 4, 3, 10, 5.0);
    // Every mesh has thickness 2.0, so every component cell shows text and can be marked without
    // includeZero.
    doc.m_Property.meshValues[2].assign(12, 2.0);
    editor = std::make_unique<CMeshSetEditorCore>(doc, host);
    editor->Attach(nullptr, first, second, manning, list, &soilItems, &soilValues, &unstable);
  }
  // What the view does on an applied close.
  void CloseApplied() {
    // Copying the work record before StoreUnstablePage leaves the component page's codes as the
    // last values written into areaCode.
    editor->OnOK(1);
    editor->StorePolygonFaces();
    doc.m_Property.meshParam.Copy(editor->m_workParam);
    editor->StoreUnstablePage();
  }
};

TEST_F(FullEditorFixture, TabsListTheLandslidePagesOnlyWhereTheyApply) {
  // Tab positions map to items in list order: position 2 is item 4 and position 1 is item 3.
  EXPECT_EQ(editor->Tabs(), (std::vector<std::int32_t>{0, 3, 4, 5}));
  editor->OnTabSelChange(2);
  EXPECT_EQ(editor->m_nItem, 4);
  editor->OnTabSelChange(1);
  EXPECT_EQ(editor->m_nItem, 3);
  COrbeckDoc tsunami;
  // With analysisMode 2 only items 0 and 5 are listed, and item 5 drops out too once
  // surfaceSelection is 0.
  tsunami.m_Property.calcCondition.analysisMode = 2;
  EXPECT_EQ(CMeshSetEditorCore::TabItems(tsunami, true), (std::vector<std::int32_t>{0, 5}));
  tsunami.m_Property.fieldDraw.surfaceSelection = 0;
  EXPECT_EQ(CMeshSetEditorCore::TabItems(tsunami, true), (std::vector<std::int32_t>{0}));

  // An editor made before a terrain was set up gets the tabs of the pages
  // its openers ask for, in item order.
  editor.reset();
  doc.m_Property.fieldDraw.surfaceSelection = 0;
  editor = std::make_unique<CMeshSetEditorCore>(doc, host);
  editor->Attach(nullptr, first, second, manning, list, &soilItems, &soilValues, &unstable);
  EXPECT_EQ(editor->Tabs(), (std::vector<std::int32_t>{0}));
  // Asking for items 5 and then 4 adds both tabs in item order, so tab 2 is item 5.
  editor->SelectItem(5);
  editor->SelectItem(4);
  EXPECT_EQ(editor->Tabs(), (std::vector<std::int32_t>{0, 4, 5}));
  editor->OnTabSelChange(2);
  EXPECT_EQ(editor->m_nItem, 5);
}

TEST_F(FullEditorFixture, MarksAndSoilValuesBothReachTheCase) {
  // Marks on the component page, then soil values: leaving the soil page
  // copies the whole work record, which must carry the marks.
  editor->SelectItem(3);
  // These are meshes (0, 0) and (1, 0); the case's areaCode changes only when the editor leaves
  // the component page.
  unstable.SelectBlock(1, 1, 2, 1);
  editor->UnstablePage()->MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[0], 0);
  editor->SelectItem(4);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[0], 1);
  editor->SoilPage()->OnItemClick(1, 5);
  soilValues.SelectBlock(3, 3, 3, 3);
  // Sheet cell (3, 3) is mesh (2, 2), which is array index 2 * 4 + 2 = 10.
  editor->SoilPage()->AssignInRectangle("12.5");
  // The soil page's work record already carries the code of mesh (0, 0), so its cell is tinted.
  EXPECT_EQ(soilValues.GetBackColor(1, 1), meshsheet::kSourceColour);
  editor->SelectItem(0);
  // Leaving the soil page copies the whole work record, so both the value and the earlier code
  // reach the case.
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.steadyShearResistance[10], 12.5);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[1], 1);

  // Marks made just before "閉じる" are stored too.
  editor->SelectItem(3);
  // Cell (4, 3) is mesh index 2 * 4 + 3 = 11.
  unstable.SelectBlock(4, 3, 4, 3);
  editor->UnstablePage()->MarkSelection(1, CMeshUnstablePage::kSourceColour, false);
  CloseApplied();
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[11], 1);
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[0], 1);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.steadyShearResistance[10], 12.5);
}

TEST_F(FullEditorFixture, ClicksAndFacePanelReachTheShownParameterPage) {
  editor->SelectItem(4);
  editor->SoilPage()->OnItemClick(1, 2);
  editor->OnPolygonEditOn();
  // The four clicks outline the rectangle 0 .. 15 by 9 .. 20, which holds nodes (0, 0), (1, 0),
  // (0, 1) and (1, 1), that is indices 0, 1, 4 and 5; the last click at (0, 9) makes column 1, row
  // 2 active.
  for (auto [x, y] : {std::pair{0.0, 20.0}, {15.0, 20.0}, {15.0, 9.0}, {0.0, 9.0}})
    editor->AddClickedPoint(Point3D(x, y, 0));
  std::int32_t c = 0, r = 0;
  editor->GetActiveCell(c, r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 2);
  // Item 2 is selected, so the face value lands in internalFriction; index 2, at x = 20, lies
  // outside the face.
  editor->Panel()->OnAssignInFace(0.4);
  const std::vector<double>& phi = editor->m_workParam.internalFriction;
  EXPECT_DOUBLE_EQ(phi[0], 0.4);
  EXPECT_DOUBLE_EQ(phi[5], 0.4);
  EXPECT_DOUBLE_EQ(phi[2], 0.0);

  editor->SelectItem(3);
  unstable.SelectBlock(1, 1, 1, 1);  // a selection is needed, though not used
  // The current face decides again: mesh index 5 inside it becomes 1, while index 2 outside stays
  // 0.
  editor->Panel()->OnMarkSource(false);
  EXPECT_EQ(editor->UnstablePage()->Codes()[5], 1);
  EXPECT_EQ(editor->UnstablePage()->Codes()[2], 0);
}

}  // namespace
