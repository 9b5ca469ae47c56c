// The terrain commands in the running program (xvfb-run): the calculation
// area, the mesh editor (with its face panel), the control-point editor,
// the named regions, the water-plane range and the DEM tool, each opened
// through the frame's command on the bundled landslide sample.
#include <gtest/gtest.h>

#include "platform/test_temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/slip/wx/figure_panel.h"

#include "controls/sheet_cells.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/terrain/wx/calc_area_dialog.h"
#include "dialogs/terrain/wx/dem_tool_dialog.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "dialogs/terrain/wx/polygon_dialogs.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/program_test_fixture.h"
#include "shell/wx/orbeck_app.h"
#include "view/wx/orbeck_view.h"

namespace {

using program_test::FindTopLevel;
using wx_testing::Shot;
using program_test::WhenShown;

using platform::MsgResult;

// Every test in this suite starts from this bundled sample.
std::filesystem::path Sample() {
  return std::filesystem::path(MORVANE_SAMPLES_DIR) / "landslide" / "slope.mvx21";
}

class TerrainCommandsTest : public CProgramTest {
 protected:
  std::string StartFile() const override { return Sample().string(); }
  void SetUp() override {
    CProgramTest::SetUp();
    // A fixed 1200 by 900 frame at the origin, pumped so that the layout settles before any window
    // is measured.
    frame->SetSize(0, 0, 1200, 900);
    Pump();
  }
};

TEST_F(TerrainCommandsTest, AreaDialogAndMeshEditorOpenFromTheirCommands) {
  ASSERT_GT(Doc().GetField(0).GetMesh().GetNx(), 0);
  const CDataCalcArea before = Doc().m_Property.calcArea;
  bool seen = false;
  // The handler runs when the modal area dialog shows and cancels it, so the stored area must
  // compare equal to the copy taken before.
  WhenShown<CDialogInitial>([&](CDialogInitial* dlg) {
    seen = true;
    Shot(dlg, "cmd_calc_area");
    dlg->EndModal(wxID_CANCEL);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kAreaSetting));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Doc().m_Property.calcArea == before);

  // The mesh editor is modeless: the command returns at once, and after a pump the editor is found
  // among the top-level windows.
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* editor = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(editor, nullptr);
  editor->Move(20, 60);
  // Entering polygon mode is what shows the face panel.
  editor->Core()->OnPolygonEditOn();
  Pump();
  EXPECT_TRUE(editor->m_panel->IsShown());
  // The panel sits beside the editor where the screen leaves room, and
  // always on the screen.
  EXPECT_LE(editor->m_panel->GetScreenRect().GetRight(), wxSystemSettings::GetMetric(wxSYS_SCREEN_X));
  Shot(editor, "cmd_mesh_editor");
  Shot(nullptr, "cmd_mesh_editor_screen");

  // The display pane's layer radio: the open editor follows (sliding
  // surface: item 1 without a page).
  Controller().SendFrameMessage(FrameMessage::PaneTerrainLayer, 1);
  EXPECT_EQ(editor->Core()->m_nItem, Doc().m_Property.fieldDraw.inputCombination == 2 ? 2 : 1);
  Controller().SendFrameMessage(FrameMessage::PaneTerrainLayer, 0);
  EXPECT_EQ(editor->Core()->m_nItem, 0);

  // While the mesh editor is open the region editor is refused.
  {
    // The hook collects message boxes instead of showing them, so exactly one refusal with the
    // command's text must appear.
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPolygonAreaEdit));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "先にメッシュ編集ダイアログを閉じてください。");
  }
  frame->View().CloseMeshSetDialog();
  Pump();

  // The unstable soil-mass flow button opens the editor at its item
  // although the menu entry stays disabled.
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kUnstableMassSetting));
  // The flow message reaches the editor although the menu command reports disabled, and the editor
  // opens at item 3.
  Controller().SendFrameMessage(FrameMessage::FlowUnstableMass, 0);
  Pump();
  ASSERT_NE(frame->View().GetMeshSetDialog(), nullptr);
  EXPECT_EQ(FindTopLevel<CDialogMeshSetBase>()->Core()->m_nItem, 3);
  frame->View().CloseMeshSetDialog();
  Pump();
}

TEST_F(TerrainCommandsTest, ControlPointEditorOpens) {
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kControlPointEdit));
  Pump();
  ASSERT_NE(frame->View().GetControlPointDialog(), nullptr);
  wxDialog* shown = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsShown()) shown = d;
  ASSERT_NE(shown, nullptr);
  Shot(shown, "cmd_control_point");
  frame->View().CloseControlPointDialog();
  Pump();
}

// Opened on more points than its capacity, the control-point editor raises
// the capacity with its message, and its capacity field shows the capacity
// that the message names; Close keeps it.
TEST_F(TerrainCommandsTest, ControlPointEditorShowsTheCapacityItsMessageNames) {
  std::vector<double> xyz;
  // 63 points at (k, k, 1) against a capacity of 0, so opening must raise the capacity; the
  // message names 1000 and the field must match.
  for (int k = 0; k < 63; ++k) xyz.insert(xyz.end(), {double(k), double(k), 1.0});
  Doc().GetField(0).SetControlPoints(xyz.data(), 63);
  Doc().m_Property.calcArea.controlPointCapacity = 0;
  wxDialog* editor = nullptr;
  {
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kControlPointEdit));
    Pump();
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text,
              "読み込んだ Control Point 数 (63) が、設定表示容量 (0) を超えていますので\n"
              "Control Point 表示容量を 1000 点とします\n");
  }
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsShown()) editor = d;
  ASSERT_NE(editor, nullptr);
  // Window id 1720 is looked up as the capacity text control.
  auto* capacity = dynamic_cast<wxTextCtrl*>(editor->FindWindow(1720));
  ASSERT_NE(capacity, nullptr);
  EXPECT_EQ(capacity->GetValue().utf8_string(), "1000");
  EXPECT_EQ(Doc().m_Property.calcArea.controlPointCapacity, 1000);
  Shot(editor, "cmd_control_point_capacity");
  // Close is simulated as an OK button event sent to the editor's handler. Afterwards the view
  // drops the editor and the capacity stays 1000.
  wxCommandEvent close(wxEVT_BUTTON, wxID_OK);
  close.SetEventObject(editor->FindWindow(wxID_OK));
  editor->GetEventHandler()->ProcessEvent(close);
  Pump();
  EXPECT_EQ(frame->View().GetControlPointDialog(), nullptr);
  EXPECT_EQ(Doc().m_Property.calcArea.controlPointCapacity, 1000);
}

// Esc in the control-point editor closes it as Close does, so the command
// opens it again; Esc in the face panel ends polygon mode; Esc in the mesh
// editor closes it without writing the work copy back.
TEST_F(TerrainCommandsTest, EscClosesTheEditorsAsTheirButtonsDo) {
  // Escape goes in as a char-hook event to the window's own handler; the pump lets the close that
  // follows take effect.
  const auto pressEsc = [](wxWindow* w) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(key);
    Pump();
  };
  const auto shownDialog = [] {
    wxDialog* shown = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsShown() && !d->IsBeingDeleted()) shown = d;
    return shown;
  };
  // Two rounds prove that Esc leaves the view able to open the editor again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kControlPointEdit));
    Pump();
    ASSERT_NE(frame->View().GetControlPointDialog(), nullptr) << round;
    wxDialog* dlg = shownDialog();
    ASSERT_NE(dlg, nullptr) << round;
    pressEsc(dlg);
    EXPECT_EQ(frame->View().GetControlPointDialog(), nullptr) << round;
    EXPECT_EQ(shownDialog(), nullptr) << round;
  }

  // The Manning command opens the editor at item 5, which passes only because the sample has a
  // surface selection.
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kManning));
  Pump();
  auto* editor = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(editor, nullptr);
  editor->Core()->OnPolygonEditOn();
  Pump();
  ASSERT_TRUE(editor->Core()->IsPolygonMode());
  ASSERT_TRUE(editor->m_panel->IsShown());
  pressEsc(editor->m_panel);
  EXPECT_FALSE(editor->Core()->IsPolygonMode());
  EXPECT_FALSE(editor->m_panel->IsShown());
  // Polygon mode can be started again after Esc.
  editor->Core()->OnPolygonEditOn();
  Pump();
  EXPECT_TRUE(editor->Core()->IsPolygonMode());
  EXPECT_TRUE(editor->m_panel->IsShown());

  // The work copy is filled with 0.5; after Esc the stored first roughness must still equal the
  // value read here, which is 0 when the list is empty.
  const double before = Doc().m_Property.meshParam.manningRoughness.empty()
                            ? 0.0 : Doc().m_Property.meshParam.manningRoughness[0];
  editor->Core()->m_workParam.manningRoughness.assign(Doc().m_Property.meshParam.manningRoughness.size(), 0.5);
  pressEsc(editor);
  EXPECT_EQ(frame->View().GetMeshSetDialog(), nullptr);
  if (!Doc().m_Property.meshParam.manningRoughness.empty()) {
    EXPECT_DOUBLE_EQ(Doc().m_Property.meshParam.manningRoughness[0], before);
  }
  // The plain mesh command must open an editor again once Esc has closed the last one.
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  EXPECT_NE(frame->View().GetMeshSetDialog(), nullptr);
  frame->View().CloseMeshSetDialog();
  Pump();
}

TEST_F(TerrainCommandsTest, RegionEditorWritesTheListOnOk) {
  Doc().SetModified(false);
  WhenShown<CDialogPolyArea>([&](CDialogPolyArea* dlg) {
    // The new region is added to the model and the combo is refilled. With mouse input on and row
    // 1 active, three clicks at fractions of the area make a triangle, for example (0.2, 0.2) at
    // xmin + 0.2 (xmax - xmin), ymin + 0.2 (ymax - ymin).
    dlg->m_model.AddRegion("北斜面");
    dlg->FillRegionCombo();
    const CDataCalcArea& a = Doc().m_Property.calcArea;
    dlg->m_mouseInput->SetValue(true);
    dlg->m_model.SetActiveRow(1);
    for (auto [fx, fy] : {std::pair{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.8}})
      dlg->m_model.Click(Point2D(a.xmin + fx * (a.xmax - a.xmin), a.ymin + fy * (a.ymax - a.ymin)), false, true);
    dlg->m_plan->RefreshOverlay();
    Shot(dlg, "cmd_region_editor");
    wx_testing::Press(dlg, wxID_OK);
  });
  // The count is read before the command, so OK must append exactly one region at that index, with
  // the given name, three outline points and the modified flag set.
  const int before = Doc().m_Property.polyAreas.GetCount();
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPolygonAreaEdit));
  ASSERT_EQ(Doc().m_Property.polyAreas.GetCount(), before + 1);
  EXPECT_EQ(Doc().m_Property.polyAreas.GetAt(before).name, "北斜面");
  EXPECT_EQ(Doc().m_Property.polyAreas.GetAt(before).outline.GetCount(), 3);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(TerrainCommandsTest, PlaneRangeCancelRestoresAndOkStores) {
  const Point2DArray opening = Doc().m_Property.planeRangePolygon;
  // Four clicks at the 0.1 and 0.9 fractions of the area make a square.
  const auto clickSquare = [this](CDialogPlaneArea* dlg) {
    const CDataCalcArea& a = Doc().m_Property.calcArea;
    dlg->m_model.SetActiveRow(1);
    for (auto [fx, fy] : {std::pair{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}})
      dlg->m_model.Click(Point2D(a.xmin + fx * (a.xmax - a.xmin), a.ymin + fy * (a.ymax - a.ymin)), true);
  };
  WhenShown<CDialogPlaneArea>([&](CDialogPlaneArea* dlg) {
    clickSquare(dlg);
    // The clicks already land in the document's polygon while the dialog is open, so the count
    // check after Cancel proves that Cancel restores it.
    EXPECT_EQ(Doc().m_Property.planeRangePolygon.GetCount(), opening.GetCount() + 4);
    wx_testing::Press(dlg, wxID_CANCEL);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPlaneRange));
  EXPECT_EQ(Doc().m_Property.planeRangePolygon.GetCount(), opening.GetCount());

  // Emptied first so that after OK the polygon holds exactly the four clicked points.
  Doc().m_Property.planeRangePolygon.RemoveAll();
  WhenShown<CDialogPlaneArea>([&](CDialogPlaneArea* dlg) {
    clickSquare(dlg);
    dlg->m_mouseInput->SetValue(true);
    dlg->m_cursor = Point2D(Doc().m_Property.calcArea.xmin, Doc().m_Property.calcArea.ymin);
    dlg->m_plan->RefreshOverlay();
    Shot(dlg, "cmd_plane_range");
    wx_testing::Press(dlg, wxID_OK);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPlaneRange));
  EXPECT_EQ(Doc().m_Property.planeRangePolygon.GetCount(), 4);
  EXPECT_FALSE(Doc().m_Property.planeRangeFlags.GetCount() == 0);
}

TEST_F(TerrainCommandsTest, DemToolBuildsTheGroundFromAnXyzFile) {
  platform::testing_support::TempDir dir;
  const std::filesystem::path file = dir.path() / "terrain_cmd_dem.xyz";
  {
    // Binary mode keeps the CRLF endings. After a header line come 31 by 21 points 5 apart, x from
    // 0 to 150 and y from 0 to 100, with z = 100 + 0.5 i + 0.25 j.
    std::ofstream out(file, std::ios::binary);
    out << "x y z header\r\n";
    for (int j = 0; j <= 20; ++j)
      for (int i = 0; i <= 30; ++i) out << i * 5 << "," << j * 5 << "," << 100 + i * 0.5 + j * 0.25 << "\r\n";
  }
  WhenShown<CDialogDemTool>([&](CDialogDemTool* dlg) {
    dlg->m_fileName->SetLabel(wxString::FromUTF8(file.string()));
    dlg->OnGetCoordinateRange();
    // Row 2, column 1 of the range sheet shows the largest x, 30 times 5.
    EXPECT_EQ(dlg->m_range->GetText(2, 1), "150.000");
    // Pitch 10 on the file's range: 16 x 11 nodes.
    SheetSetDouble(*dlg->m_grid, 3, 1, 10, 3);
    SheetSetDouble(*dlg->m_grid, 3, 2, 10, 3);
    CDemToolModel::RecountGrid(*dlg->m_grid);
    dlg->m_reference->SetValue("3");
    Shot(dlg, "cmd_dem_tool");
    platform::ScopedMessageBoxHook hook;
    EXPECT_TRUE(dlg->MakeMeshData());
    ASSERT_FALSE(hook.Shown().empty());
    // The last box of the make step carries the finish text, and the dialog returns true.
    EXPECT_EQ(hook.Shown().back().text, "DEM Making Finish.");
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kConvertControlPointsDirect));
  const CDataCalcArea& a = Doc().m_Property.calcArea;
  EXPECT_EQ(a.nx, 16);
  EXPECT_EQ(a.ny, 11);
  ASSERT_EQ(Doc().GetField(0).GetMesh().GetNx(), 16);
  // Node (i, j) lies at (10 i, 100 - 10 j) of the file.
  EXPECT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(3, 2), 107.0);
  EXPECT_TRUE(Doc().IsModified());
  std::filesystem::remove(file);
}


// While the file is read nothing of the dialog can be used: Esc and the
// close box do not end it half way, and the dialog still ends with the
// node array.
TEST_F(TerrainCommandsTest, DemToolIgnoresEscAndCloseWhileReading) {
  platform::testing_support::TempDir dir;
  const std::filesystem::path file = dir.path() / "terrain_cmd_dem_busy.xyz";
  {
    // Space-separated with LF endings, with no header line and z = 50 + i on the same 31 by 21
    // grid.
    std::ofstream out(file, std::ios::binary);
    for (int j = 0; j <= 20; ++j)
      for (int i = 0; i <= 30; ++i) out << i * 5 << " " << j * 5 << " " << 50 + i << "\n";
  }
  bool triedDuringRead = false, buttonsDisabled = false, stillModalAfterScan = false;
  // The queued call runs at the next event processing, which comes during the file read's own
  // pumping. It records whether OK and Cancel are disabled, then tries both Esc and Close.
  const auto interruptOnce = [&triedDuringRead, &buttonsDisabled](CDialogDemTool* dlg) {
    wxTheApp->CallAfter([dlg, &triedDuringRead, &buttonsDisabled] {
      triedDuringRead = true;
      buttonsDisabled = !dlg->m_ok->IsEnabled() && !dlg->m_cancel->IsEnabled();
      wxKeyEvent key(wxEVT_CHAR_HOOK);
      key.m_keyCode = WXK_ESCAPE;
      key.SetEventObject(dlg);
      dlg->GetEventHandler()->ProcessEvent(key);
      dlg->Close();
    });
  };
  WhenShown<CDialogDemTool>([&](CDialogDemTool* dlg) {
    dlg->m_fileName->SetLabel(wxString::FromUTF8(file.string()));
    interruptOnce(dlg);
    dlg->OnGetCoordinateRange();
    // Still modal after the scan shows that neither the Esc nor the Close sent during the read
    // ended the dialog.
    stillModalAfterScan = dlg->IsModal();
    EXPECT_TRUE(dlg->m_ok->IsEnabled());
    SheetSetDouble(*dlg->m_grid, 3, 1, 10, 3);
    SheetSetDouble(*dlg->m_grid, 3, 2, 10, 3);
    CDemToolModel::RecountGrid(*dlg->m_grid);
    dlg->m_reference->SetValue("1");
    // A second interruption is queued for the mesh-making read; the dialog must still end with its
    // node array.
    interruptOnce(dlg);
    platform::ScopedMessageBoxHook hook;
    EXPECT_TRUE(dlg->MakeMeshData());
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kConvertControlPointsDirect));
  EXPECT_TRUE(triedDuringRead);
  EXPECT_TRUE(buttonsDisabled);
  EXPECT_TRUE(stillModalAfterScan);
  ASSERT_EQ(Doc().m_Property.calcArea.nx, 16);
  // Node (2, 0) lies at x 20, y 100, which is file point i 4: 50 + 4 = 54.
  EXPECT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(2, 0), 54.0);
  std::filesystem::remove(file);
}

}  // namespace
