// The display commands in the running program (xvfb-run): the trigger
// graph in the view's slot, the mesh monitor, the terrain display settings,
// the single-item text export's refusal and the guide, each driven through
// the frame's commands.
#include <gtest/gtest.h>

#include "conditions/system_data.h"

#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include "controls/wx/spread_sheet.h"
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/display/wx/mesh_value_monitor.h"
#include "dialogs/display/wx/output_text_dialog.h"
#include "dialogs/display/wx/trigger_graph_window.h"
#include "document/orbeck_doc.h"
#include "document/wx/field_draw_dialog.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/program_test_fixture.h"
#include "shell/wx/orbeck_app.h"
#include "view/wx/orbeck_view.h"

namespace {

using program_test::FindTopLevel;
using platform::MsgResult;

// Each test runs against the running program's frame, document and controller provided by
// CProgramTest.
class DisplayCommandsTest : public CProgramTest {};

TEST_F(DisplayCommandsTest, TriggerGraphOpensInTheViewSlotAndDrawsTheCase) {
  CDataCalcCondition& c = Doc().m_Property.calcCondition;
  // The fixture's case starts in mode 1. The following values give the ru and quake curves
  // something to draw.
  ASSERT_EQ(c.analysisMode, 1);
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.ruValue = 0.3;
  c.ruDuration = 40.0;
  c.ruRampTime = 60.0;
  c.quakeCase = 1;
  c.quakeType = 1;
  c.quakeFrequency = 1.0;
  c.quakeCycles = 30;
  c.quakeComponents = 3;
  c.kx = 0.25;
  c.ky = 0.1;
  c.kv = 0.05;
  // Mode 1 offers it always; without results it opens on the conditions.
  ASSERT_TRUE(Controller().IsCommandEnabled(cmd::kTriggerGraph));
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kTriggerGraph));
  Pump();
  // The cast confirms the view's slot holds the editor built by the registered trigger-graph
  // creator.
  auto* slot = dynamic_cast<CTriggerGraphEditor*>(frame->View().GetTriggerGraphDialog());
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(slot->IsEditorVisible());
  CDialogMonitorOccur* window = slot->GetDialog();
  // Without results the command passes 1, so the window opens on the conditions.
  EXPECT_EQ(window->Model().m_nOpenMode, 1);
  window->SetSize(440, 660);
  window->Raise();
  // The window on the screen, once its curves are painted.
  const auto& m = window->Model();
  // Counts pure blue pixels (0,0,255) inside the first plot rectangle, clipped to the grabbed
  // image's size.
  const auto blueOf = [&](const wxImage& image) {
    int blue = 0;
    for (int y = m.m_kPlot[0].top; y <= m.m_kPlot[0].bottom && y < image.GetHeight(); ++y)
      for (int x = m.m_kPlot[0].left; x <= m.m_kPlot[0].right && x < image.GetWidth(); ++x)
        blue += image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 255;
    return blue;
  };
  wxImage image;
  // Pumps until more blue pixels than the plot's width are found, so a plot 300 wide needs at
  // least 301 pixels; on failure the count is printed.
  EXPECT_TRUE(wx_testing::PumpUntil([&] {
    image = wx_testing::GrabWindow(window);
    return blueOf(image) > m.m_kPlot[0].Width();
  })) << blueOf(image);
  wx_testing::SaveShot(image, "trigger_window");

  // Close hides it; the view keeps it and shows it again with new copies.
  wx_testing::Press(window, wxID_OK);
  Pump();
  EXPECT_FALSE(slot->IsEditorVisible());
  // The condition changes while the window is hidden. Reopening must show m_kMax[0] as 0.8,
  // proving the copies were refreshed.
  c.kx = 0.8;
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kTriggerGraph));
  // The same editor object is reused rather than created again.
  EXPECT_EQ(frame->View().GetTriggerGraphDialog(), slot);
  EXPECT_TRUE(slot->IsEditorVisible());
  EXPECT_DOUBLE_EQ(window->Model().m_kMax[0], 0.8);

  // With results it follows the run (mode 2).
  Doc().m_bHasResults = 1;
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kTriggerGraph));
  EXPECT_EQ(window->Model().m_nOpenMode, 2);
}

TEST_F(DisplayCommandsTest, TriggerGraphEnablingRule) {
  CDataCalcCondition& c = Doc().m_Property.calcCondition;
  c.analysisMode = 2;
  // Mode 2 is enabled only with results; mode 0 needs initiationRun. A zero nx disables the
  // command whatever the mode, through hasNodes.
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kTriggerGraph));
  Doc().m_bHasResults = 1;
  EXPECT_TRUE(Controller().IsCommandEnabled(cmd::kTriggerGraph));
  Doc().m_bHasResults = 0;
  c.analysisMode = 0;
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kTriggerGraph));
  c.initiationRun = 1;
  EXPECT_TRUE(Controller().IsCommandEnabled(cmd::kTriggerGraph));
  Doc().m_Property.calcArea.nx = 0;
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kTriggerGraph));
}

TEST_F(DisplayCommandsTest, MonitorNeedsResultsAndShowsThem) {
  // Disabled at first because the document has no results yet.
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kMonitorValues));
  CDataCalcArea& area = Doc().m_Property.calcArea;
  ASSERT_TRUE(Doc().m_Tsunami.AddMesh(area));
  CTsunamiMesh* mesh = Doc().m_Tsunami.GetMesh(0);
  // Level 2.5 at column 0, row ny-1. The monitor is expected to show it in sheet cell (1,1) and to
  // report it as Max at (1,1).
  mesh->SetLevel(0, area.ny - 1, 2.5, false);  // north-west corner
  Doc().m_bHasResults = 1;
  ASSERT_TRUE(Controller().IsCommandEnabled(cmd::kMonitorValues));
  std::string minMax, corner;
  // The queued callback runs inside the dialog's modal loop, reads it and ends it, so
  // ExecuteCommand returns once the dialog closes; the later tests use the same pattern.
  wxTheApp->CallAfter([&] {
    if (auto* monitor = FindTopLevel<CDialogMonitorValue>()) {
      minMax = monitor->MinMaxText();
      corner = monitor->Sheet().GetText(1, 1);
      monitor->EndModal(wxID_CANCEL);
    }
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMonitorValues));
  EXPECT_EQ(corner, "    2.50");
  EXPECT_EQ(minMax.rfind("Min = ", 0), 0u);
  EXPECT_NE(minMax.find("Max = 2.5 (1,1)"), std::string::npos);
}

TEST_F(DisplayCommandsTest, TerrainDisplaySettingsOkStoresAndCancelKeeps) {
  Doc().m_Property.fieldDraw.gridLineStep = 3;
  Doc().SetModified(false);
  wxTheApp->CallAfter([] {
    if (auto* dialog = FindTopLevel<CDialogFieldDrawSet>()) dialog->EndModal(wxID_CANCEL);
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFieldDrawSetting));
  EXPECT_EQ(Doc().m_Property.fieldDraw.gridLineStep, 3);
  EXPECT_FALSE(Doc().IsModified());

  wxTheApp->CallAfter([] {
    if (auto* dialog = FindTopLevel<CDialogFieldDrawSet>()) {
      CFieldDrawDialogModel model = dialog->ReadModel();
      model.gridStep = "7";
      model.exaggeration = "2.55";
      dialog->ShowModel(model);
      wx_testing::Press(dialog, wxID_OK);
    }
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFieldDrawSetting));
  EXPECT_EQ(Doc().m_Property.fieldDraw.gridLineStep, 7);
  // Entered as "2.55", the exaggeration is expected to come back as 2.6.
  EXPECT_DOUBLE_EQ(Doc().m_Property.fieldDraw.verticalExaggeration, 2.6);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(DisplayCommandsTest, TextExportNeedsATerrainAreaAndCancelWritesNothing) {
  Doc().m_Property.calcCondition.analysisMode = 0;
  // Menus are rebuilt after the mode change, as the analysis-method command does.
  frame->RebuildMenus();
  Doc().m_Property.fieldDraw.surfaceSelection = 0;
  {
    // Shown() lists the message boxes requested while the hook lives; one warning is expected when
    // no terrain surface is selected.
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kExportSelectedText));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "先に地形領域設定をしてください。");
    EXPECT_EQ(hook.Shown()[0].icon, platform::MsgIcon::Warning);
  }
  Doc().m_Property.fieldDraw.surfaceSelection = 1;
  platform::ScopedMessageBoxHook hook;
  bool opened = false;
  wxTheApp->CallAfter([&opened] {
    if (auto* dialog = FindTopLevel<CDialogOutputText>()) {
      opened = true;
      dialog->EndModal(wxID_CANCEL);
    }
  });
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kExportSelectedText));
  EXPECT_TRUE(opened);
  // With a surface selected, the dialog opens, and cancelling it brings up no message box.
  EXPECT_TRUE(hook.Shown().empty());
}

TEST_F(DisplayCommandsTest, HelpGuideShowsTheInstalledPage) {
  std::filesystem::path shown;
  std::string title;
  wxTheApp->CallAfter([&] {
    if (auto* guide = FindTopLevel<CDialogHtmlGuide>()) {
      shown = guide->ShownPage();
      title = guide->GetTitle().utf8_string();
      guide->EndModal(wxID_OK);
    }
  });
  // Guide page 1229 is expected to open MouseMoveJ.htm from a Systems directory, under the given
  // title.
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kHelpGuide));
  EXPECT_EQ(title, "画面の動かし方のガイド");
  EXPECT_EQ(shown.filename(), "MouseMoveJ.htm");
  EXPECT_EQ(shown.parent_path().filename(), "Systems");
}

}  // namespace
