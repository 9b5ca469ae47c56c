// The stand-alone per-mesh dialogs as windows over the bundled landslide
// sample: assign, polygon picking and what OK and cancel leave in the case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/terrain/wx/mesh_area_dialogs.h"
#include "shell/wx/program_test_fixture.h"
#include "dialogs/terrain/mesh_editor_test_host.h"
#include "platform/message_box.h"
#include "platform/wx/testing/pump.h"

namespace {

using wx_testing::Press;

using Host = terrain_testing::CountingMeshHost;

// Fixture that opens the landslide sample before each test and gives every dialog the same
// counting host, so a test can check how many times OK reported a modified case.
class MeshAreaDialogsTest : public CProgramTest {
 protected:
  // The sample is found through MORVANE_SOURCE_DIR when it is set, otherwise three directories
  // above this source file.
  std::string StartFile() const override {
    // ctest runs the tests from the build tree: the sources are named there.
    const char* source = std::getenv("MORVANE_SOURCE_DIR");
    const std::filesystem::path root =
        source != nullptr ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path() / "../../..";
    return (root / "samples/landslide/slope.mvx21").string();
  }
  // Turns a mesh index into a point at height 0, in the form the dialogs receive a point picked in
  // the 3D view.
  Point3D MeshPoint(int i, int j) {
    const Point2D p = Doc().m_Property.calcArea.GetMeshPoint(i, j);
    return Point3D(p.x, p.y, 0);
  }
  Host host;
};

TEST_F(MeshAreaDialogsTest, ManningDialogAssignsInItsPolygonAndOkStoresTheValues) {
  const CDataCalcArea area = Doc().m_Property.calcArea;
  // The triangle below uses mesh points up to index 3, so the area needs more than 3 nodes each
  // way.
  ASSERT_GT(area.nx, 3);
  ASSERT_GT(area.ny, 3);
  // Kept to show that assigning changes only the sheet, and the case stays as it was until OK.
  const std::vector<double> before = Doc().m_Property.meshParam.manningRoughness;
  auto* dlg = new CDialogManningMesh(frame, Doc(), host);
  dlg->Show();
  Pump();
  EXPECT_EQ(dlg->m_values->GetMaxCols(), area.nx);
  EXPECT_EQ(dlg->m_values->GetMaxRows(), area.ny);
  EXPECT_TRUE(dlg->m_polyOff->IsShown());
  EXPECT_FALSE(dlg->m_polyOn->IsShown());

  // The last two cells of the bottom row, 1-based. 1234 is above what the sheet accepts, so the
  // cell shows 999.9990, and after OK the case holds 999.999.
  dlg->m_values->SelectBlock(area.nx - 1, area.ny, area.nx, area.ny);
  dlg->m_value->SetValue("1234");
  Press(dlg->m_assign);
  EXPECT_EQ(dlg->m_values->GetText(area.nx, area.ny), "999.9990");

  // Polygon mode: a triangle of three mesh points; the block is not used.
  Press(dlg->m_polyOff);
  EXPECT_TRUE(dlg->m_polyOn->IsShown());
  EXPECT_FALSE(dlg->m_polyOff->IsShown());
  // Each pick moves the cell cursor. After the third pick, at mesh (0, 3), the cursor sits on
  // sheet column 1, row 4.
  for (auto [i, j] : {std::pair{0, 0}, {3, 0}, {0, 3}}) dlg->AddClickedPoint(MeshPoint(i, j));
  EXPECT_EQ(dlg->m_values->GetGridCursorCol() + 1, 1);
  EXPECT_EQ(dlg->m_values->GetGridCursorRow() + 1, 4);
  EXPECT_EQ(dlg->m_position->GetLabel().utf8_string(), CMeshAreaDialogModel::PositionOf(area, 1, 4));
  // Only the corner is selected now, but in polygon mode the block is ignored, so the corner keeps
  // its text.
  dlg->m_values->SelectBlock(area.nx, area.ny, area.nx, area.ny);
  const std::string outside = dlg->m_values->GetText(3, 3), corner = dlg->m_values->GetText(area.nx, area.ny);
  dlg->m_value->SetValue("0.0456");
  Press(dlg->m_assign);
  // 0.0456 is kept to three decimals as 0.046. Mesh (1, 1) has 1 + 1 = 2 ≤ 3, so it is inside the
  // triangle, while mesh (2, 2) gives 4 and stays outside.
  EXPECT_EQ(dlg->m_values->GetText(2, 2), "0.0460");  // mesh (1, 1), inside
  EXPECT_EQ(dlg->m_values->GetText(3, 3), outside);   // mesh (2, 2), outside
  EXPECT_EQ(dlg->m_values->GetText(area.nx, area.ny), corner);
  EXPECT_EQ(Doc().m_Property.meshParam.manningRoughness, before);

  // "FontSize - SS" narrows the cells.
  const int width = dlg->m_values->GetDefaultColSize();
  dlg->ApplyFontSize(meshsheet::kCmdFontSizeSS);
  EXPECT_LT(dlg->m_values->GetDefaultColSize(), width);

  Press(wxWindow::FindWindowById(wxID_OK, dlg));
  Pump();
  EXPECT_EQ(host.modified, 1);
  const std::vector<double>& after = Doc().m_Property.meshParam.manningRoughness;
  // The nodes are stored row by row, so index ny·nx − 1 is the last node and nx + 1 is mesh (1,
  // 1), which is sheet cell (2, 2).
  EXPECT_DOUBLE_EQ(after[static_cast<std::size_t>(area.ny) * area.nx - 1], 999.999);
  EXPECT_DOUBLE_EQ(after[static_cast<std::size_t>(area.nx) + 1], 0.046);
}

TEST_F(MeshAreaDialogsTest, SoilAndMassDialogsCancelLeavesTheCaseOkStoresIt) {
  const CDataCalcArea area = Doc().m_Property.calcArea;
  const std::vector<double> codes = Doc().m_Property.meshParam.areaCode;
  auto* mass = new CDialogUnstableSoil(frame, Doc(), host);
  mass->Show();
  Pump();
  // Marks sheet columns 1–3 on rows 1–2. Cell (3, 2), the far corner, must take the source colour.
  mass->m_values->SelectBlock(1, 1, 3, 2);
  mass->m_zero->SetValue(true);
  Press(wxWindow::FindWindowById(1278, mass));
  EXPECT_EQ(mass->m_values->GetBackColor(3, 2), CMeshUnstablePage::kSourceColour);
  // Cancel throws away the marks: the area codes stay unchanged and the host is never told the
  // case was modified.
  Press(wxWindow::FindWindowById(wxID_CANCEL, mass));
  Pump();
  EXPECT_EQ(Doc().m_Property.meshParam.areaCode, codes);
  EXPECT_EQ(host.modified, 0);

  auto* soil = new CDialogSoilParamMesh(frame, Doc(), host);
  soil->Show();
  Pump();
  // A click on zero-based row 5 of the item sheet selects item 6, and item 6 is stored in
  // porePressureRate.
  wxGridEvent click(soil->m_items->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, soil->m_items, 5, 1);
  soil->m_items->ProcessWindowEvent(click);
  EXPECT_EQ(soil->Model().Page().m_nItem, 6);
  EXPECT_FALSE(soil->m_note->GetLabel().IsEmpty());  // the Bss note
  soil->m_values->SelectBlock(2, 2, 2, 2);
  soil->m_value->SetValue("0.5");
  Press(soil->m_assign);
  Press(wxWindow::FindWindowById(wxID_OK, soil));
  Pump();
  EXPECT_EQ(host.modified, 1);
  EXPECT_DOUBLE_EQ(Doc().m_Property.meshParam.porePressureRate[static_cast<std::size_t>(area.nx) + 1], 0.5);
}

// Values pasted into the Manning and soil dialogs' sheets with Ctrl+V are
// taken as the same cells typed: OK stores them and the dialog opened
// again reads them back. A paste with a text that typing would refuse (no
// number, no value, beyond the mesh limit) is refused whole.
TEST_F(MeshAreaDialogsTest, PastedValuesAreStoredAndRefusedAsTypedOnes) {
  // Pasted text is refused with the same box texts as typed text, and these must match exactly.
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  const std::string outOfRange = "数値が範囲外です。\n\n（-99999.999 ～ 99999.999 までの範囲で入力してください。）";
  const std::size_t nx = static_cast<std::size_t>(Doc().m_Property.calcArea.nx);
  auto* manning = new CDialogManningMesh(frame, Doc(), host);
  manning->Show();
  Pump();
  PasteIntoCell(*manning->m_values, 2, 2, "0.031\t0.0325\n");
  // Snapshot of the block around both pasted cells. Every refused paste below must leave it
  // unchanged.
  const std::string cells = manning->m_values->Model().CopyText({1, 1, 4, 3});
  const struct {
    const char* text;
    std::string refusal;
  } refused[] = {{"0.05\tabc", notNumber}, {"0.05\t\t0.06", notNumber}, {"0.05\t123456", outOfRange}};
  for (const auto& r : refused) {
    // The hook is scoped to one paste, so each refusal is expected to show exactly one box.
    platform::ScopedMessageBoxHook hook;
    PasteIntoCell(*manning->m_values, 1, 1, r.text);
    ASSERT_EQ(hook.Shown().size(), 1u) << r.text;
    EXPECT_EQ(hook.Shown()[0].text, r.refusal) << r.text;
    EXPECT_EQ(manning->m_values->Model().CopyText({1, 1, 4, 3}), cells) << r.text;
  }
  Press(wxWindow::FindWindowById(wxID_OK, manning));
  Pump();
  const std::vector<double>& stored = Doc().m_Property.meshParam.manningRoughness;
  EXPECT_DOUBLE_EQ(stored[nx + 1], 0.031);
  // 0.0325 is rounded to three decimals before it is stored.
  EXPECT_DOUBLE_EQ(stored[nx + 2], 0.033);
  manning = new CDialogManningMesh(frame, Doc(), host);
  manning->Show();
  Pump();
  EXPECT_EQ(manning->m_values->Model().CopyText({2, 2, 3, 2}), "0.0310\t0.0330\n");
  Press(wxWindow::FindWindowById(wxID_CANCEL, manning));
  Pump();

  auto* soil = new CDialogSoilParamMesh(frame, Doc(), host);
  soil->Show();
  Pump();
  PasteIntoCell(*soil->m_values, 1, 1, "0.25\t0.5\n");
  {
    platform::ScopedMessageBoxHook hook;
    // 1e20 is beyond the limit, so this whole row is refused and only the first paste reaches the
    // case.
    PasteIntoCell(*soil->m_values, 1, 2, "0.25\t1e20\n");
    EXPECT_EQ(hook.Shown().size(), 1u);
  }
  Press(wxWindow::FindWindowById(wxID_OK, soil));
  Pump();
  soil = new CDialogSoilParamMesh(frame, Doc(), host);
  soil->Show();
  Pump();
  EXPECT_EQ(soil->m_values->Model().CopyText({1, 1, 2, 1}).substr(0, 5), "0.250");
  Press(wxWindow::FindWindowById(wxID_CANCEL, soil));
  Pump();
}

}  // namespace
