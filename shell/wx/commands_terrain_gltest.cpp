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

using platform::MsgResult;

void Pump() {
  for (int k = 0; k < 8; ++k) wxYield();
}

template <typename T>
T* FindTopLevel() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* found = dynamic_cast<T*>(w); found != nullptr && found->IsShown()) return found;
  return nullptr;
}

// Runs `fn` with the dialog once it is shown (inside its modal loop).
template <typename T, typename F>
void WhenShown(F fn, int tries = 300) {
  wxTheApp->CallAfter([fn, tries] {
    if (auto* d = FindTopLevel<T>()) return fn(d);
    if (tries <= 0) return;
    wxMilliSleep(10);
    WhenShown<T>(fn, tries - 1);
  });
}

// With MORVANE_SHOT_DIR set: the window, or the whole screen, as a PNG.
void Shot(wxWindow* window, const char* name) {
  const char* dir = std::getenv("MORVANE_SHOT_DIR");
  if (dir == nullptr) return;
  wxInitAllImageHandlers();
  Pump();
  wxMilliSleep(100);
  Pump();
  wxBitmap bitmap;
  if (window != nullptr) {
    wxClientDC client(window);
    const wxSize size = window->GetClientSize();
    bitmap = wxBitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  } else {
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    bitmap = wxBitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  bitmap.SaveFile(wxString::FromUTF8((std::filesystem::path(dir) / (std::string(name) + ".png")).string()),
                  wxBITMAP_TYPE_PNG);
}

std::filesystem::path Sample() {
  return std::filesystem::path(__FILE__).parent_path() / "../../samples/landslide/slope.mvx21";
}

class TerrainCommandsTest : public CProgramTest {
 protected:
  std::string StartFile() const override { return Sample().string(); }
  void SetUp() override {
    CProgramTest::SetUp();
    frame->SetSize(0, 0, 1200, 900);
    Pump();
  }
};

TEST_F(TerrainCommandsTest, AreaDialogAndMeshEditorOpenFromTheirCommands) {
  ASSERT_GT(Doc().GetField(0).GetMesh().GetNx(), 0);
  const CDataCalcArea before = Doc().m_Property.calcArea;
  bool seen = false;
  WhenShown<CDialogInitial>([&](CDialogInitial* dlg) {
    seen = true;
    Shot(dlg, "cmd_calc_area");
    dlg->EndModal(wxID_CANCEL);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kAreaSetting));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Doc().m_Property.calcArea == before);

  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* editor = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(editor, nullptr);
  editor->Move(20, 60);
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

TEST_F(TerrainCommandsTest, RegionEditorWritesTheListOnOk) {
  Doc().SetModified(false);
  WhenShown<CDialogPolyArea>([&](CDialogPolyArea* dlg) {
    dlg->m_model.AddRegion("北斜面");
    dlg->FillRegionCombo();
    const CDataCalcArea& a = Doc().m_Property.calcArea;
    dlg->m_mouseInput->SetValue(true);
    dlg->m_model.SetActiveRow(1);
    for (auto [fx, fy] : {std::pair{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.8}})
      dlg->m_model.Click(Point2D(a.xmin + fx * (a.xmax - a.xmin), a.ymin + fy * (a.ymax - a.ymin)), false, true);
    dlg->m_plan->RefreshOverlay();
    Shot(dlg, "cmd_region_editor");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg);
    dlg->GetEventHandler()->ProcessEvent(ok);
  });
  const int before = Doc().m_Property.polyAreas.GetCount();
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPolygonAreaEdit));
  ASSERT_EQ(Doc().m_Property.polyAreas.GetCount(), before + 1);
  EXPECT_EQ(Doc().m_Property.polyAreas.GetAt(before).name, "北斜面");
  EXPECT_EQ(Doc().m_Property.polyAreas.GetAt(before).outline.GetCount(), 3);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(TerrainCommandsTest, PlaneRangeCancelRestoresAndOkStores) {
  const Point2DArray opening = Doc().m_Property.planeRangePolygon;
  const auto clickSquare = [this](CDialogPlaneArea* dlg) {
    const CDataCalcArea& a = Doc().m_Property.calcArea;
    dlg->m_model.SetActiveRow(1);
    for (auto [fx, fy] : {std::pair{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}})
      dlg->m_model.Click(Point2D(a.xmin + fx * (a.xmax - a.xmin), a.ymin + fy * (a.ymax - a.ymin)), true);
  };
  WhenShown<CDialogPlaneArea>([&](CDialogPlaneArea* dlg) {
    clickSquare(dlg);
    EXPECT_EQ(Doc().m_Property.planeRangePolygon.GetCount(), opening.GetCount() + 4);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(dlg);
    dlg->GetEventHandler()->ProcessEvent(cancel);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPlaneRange));
  EXPECT_EQ(Doc().m_Property.planeRangePolygon.GetCount(), opening.GetCount());

  Doc().m_Property.planeRangePolygon.RemoveAll();
  WhenShown<CDialogPlaneArea>([&](CDialogPlaneArea* dlg) {
    clickSquare(dlg);
    dlg->m_mouseInput->SetValue(true);
    dlg->m_cursor = Point2D(Doc().m_Property.calcArea.xmin, Doc().m_Property.calcArea.ymin);
    dlg->m_plan->RefreshOverlay();
    Shot(dlg, "cmd_plane_range");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg);
    dlg->GetEventHandler()->ProcessEvent(ok);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kPlaneRange));
  EXPECT_EQ(Doc().m_Property.planeRangePolygon.GetCount(), 4);
  EXPECT_FALSE(Doc().m_Property.planeRangeFlags.GetCount() == 0);
}

TEST_F(TerrainCommandsTest, DemToolBuildsTheGroundFromAnXyzFile) {
  platform::testing_support::TempDir dir;
  const std::filesystem::path file = dir.path() / "terrain_cmd_dem.xyz";
  {
    std::ofstream out(file, std::ios::binary);
    out << "x y z header\r\n";
    for (int j = 0; j <= 20; ++j)
      for (int i = 0; i <= 30; ++i) out << i * 5 << "," << j * 5 << "," << 100 + i * 0.5 + j * 0.25 << "\r\n";
  }
  WhenShown<CDialogDemTool>([&](CDialogDemTool* dlg) {
    dlg->m_fileName->SetLabel(wxString::FromUTF8(file.string()));
    dlg->OnGetCoordinateRange();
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

}  // namespace
