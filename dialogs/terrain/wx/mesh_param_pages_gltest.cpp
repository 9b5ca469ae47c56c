// The mesh editor's soil-parameter and soil-mass component pages and its
// slip-surface button in the running program, on the bundled landslide
// sample: reached through the work-flow buttons, edited like a user does,
// applied by "閉じる".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "controls/wx/spread_sheet.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "dialogs/slip/wx/kirimori_dialog.h"
#include "dialogs/terrain/wx/slide_make_dialog.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "view/wx/orbeck_view.h"
#include "platform/wx/testing/box_parents.h"
#include "platform/wx/testing/pump.h"
#include "controls/wx/sheet_typing.h"

namespace {

using program_test::FindTopLevel;
using wx_testing::Shot;
using program_test::WhenShown;

using wx_testing::Press;

class MeshParamPagesTest : public CProgramTest {
 protected:
  std::string StartFile() const override {
    // ctest runs the tests from the build tree: the sources are named there.
    const char* source = std::getenv("MORVANE_SOURCE_DIR");
    const std::filesystem::path root =
        source != nullptr ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path() / "../../..";
    return (root / "samples/landslide/slope.mvx21").string();
  }
  void SetUp() override {
    CProgramTest::SetUp();
    frame->SetSize(0, 0, 1200, 900);
    Pump();
  }
};

TEST_F(MeshParamPagesTest, SoilAndMassPagesEditTheCaseFromTheirFlowButtons) {
  ASSERT_EQ(Doc().m_Property.calcCondition.analysisMode, 1);
  Controller().SendFrameMessage(FrameMessage::FlowSoilParam, 0);
  Pump();
  auto* dlg = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(dlg, nullptr);
  ASSERT_NE(dlg->Core()->SoilPage(), nullptr);
  EXPECT_EQ(dlg->Core()->m_nItem, 4);
  EXPECT_EQ(dlg->m_tabs->GetPageCount(), 4u);
  EXPECT_EQ(dlg->m_tabs->GetCurrentPage(), dlg->m_soilPage);
  const CDataCalcArea area = Doc().m_Property.calcArea;
  EXPECT_EQ(dlg->m_soilValues->GetMaxCols(), area.nx);
  EXPECT_EQ(dlg->m_soilValues->GetMaxRows(), area.ny);

  // τss: a click on its row, a block, a value beyond its range.
  wxGridEvent click(dlg->m_soilItems->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, dlg->m_soilItems, 4, 1);
  dlg->m_soilItems->ProcessWindowEvent(click);
  EXPECT_EQ(dlg->Core()->SoilPage()->m_nItem, 5);
  EXPECT_EQ(dlg->m_soilItems->GetText(1, 5), "*");
  dlg->m_soilValues->SelectBlock(1, 1, 2, 2);
  dlg->m_soilValue->SetValue("12345");
  Press(dlg->m_soilAssign);
  EXPECT_EQ(dlg->m_soilValues->GetText(2, 2), "9999.9990");

  // "FontSize - SS" makes the cells smaller; "FontSize - M" brings the font
  // back to the recorded size.
  const int width = dlg->m_soilValues->GetDefaultColSize();
  const double font = dlg->m_soilValues->GetDefaultCellFont().GetFractionalPointSize();
  dlg->ApplyFontSize(dlg->m_soilValues, meshsheet::kCmdFontSizeSS);
  EXPECT_LT(dlg->m_soilValues->GetDefaultColSize(), width);
  EXPECT_LT(dlg->m_soilValues->GetDefaultCellFont().GetFractionalPointSize(), font);
  Shot(dlg, "mesh_soil_page");
  dlg->ApplyFontSize(dlg->m_soilValues, meshsheet::kCmdFontSizeM);
  EXPECT_DOUBLE_EQ(dlg->m_soilValues->GetDefaultCellFont().GetFractionalPointSize(), font);

  // The soil-mass component page; leaving the soil page stored its values.
  Controller().SendFrameMessage(FrameMessage::FlowUnstableMass, 0);
  Pump();
  EXPECT_EQ(dlg->Core()->m_nItem, 3);
  EXPECT_EQ(dlg->m_tabs->GetCurrentPage(), dlg->m_unstablePage);
  EXPECT_DOUBLE_EQ(Doc().m_Property.meshParam.steadyShearResistance[0], 9999.999);
  dlg->m_unstable->SelectBlock(1, 1, 3, 2);
  dlg->m_unstableZero->SetValue(true);
  Press(wxWindow::FindWindowById(1278, dlg->m_unstablePage));
  EXPECT_EQ(dlg->m_unstable->GetBackColor(3, 2), CMeshUnstablePage::kSourceColour);
  Shot(dlg, "mesh_mass_page");

  // "閉じる" applies: the marks reach the case, which is modified.
  Doc().SetModified(false);
  Press(wxWindow::FindWindowById(wxID_OK, dlg));
  Pump();
  EXPECT_EQ(frame->View().GetMeshSetDialog(), nullptr);
  EXPECT_EQ(Doc().m_Property.meshParam.areaCode[static_cast<std::size_t>(1) * area.nx + 2], 1.0);
  EXPECT_DOUBLE_EQ(Doc().m_Property.meshParam.steadyShearResistance[0], 9999.999);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MeshParamPagesTest, SlipSurfaceButtonOffersTheChoiceAndOpensTheEllipsoidEditor) {
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* dlg = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->m_slipSurface->IsShown());

  // Cancel starts nothing.
  WhenShown<CDialogSlideMake>([](CDialogSlideMake* choice) {
    EXPECT_TRUE(choice->m_ellipse->GetValue());
    choice->m_fill->SetValue(true);
    choice->EndModal(wxID_CANCEL);
  });
  Press(dlg->m_slipSurface);
  Pump();
  EXPECT_EQ(frame->View().GetEllipseSectionDialog(), nullptr);

  // OK with the first way opens the modeless ellipsoid editor.
  WhenShown<CDialogSlideMake>([](CDialogSlideMake* choice) {
    Shot(choice, "slide_make_choice");
    choice->OnOK();
  });
  Press(dlg->m_slipSurface);
  Pump();
  ASSERT_NE(frame->View().GetEllipseSectionDialog(), nullptr);
  ASSERT_NE(frame->View().GetMeshSetDialog(), nullptr);  // the mesh editor stays
  frame->View().CloseEllipseSectionDialog();
  frame->View().CloseMeshSetDialog();
  Pump();
}


// The second way opens the modal cut-and-fill dialog; without terrain
// either way is refused with 1031 after the choice has closed.
TEST_F(MeshParamPagesTest, SlipSurfaceButtonSecondWayOpensCutAndFillAndBothNeedTerrain) {
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* dlg = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(dlg, nullptr);
  // The cut-and-fill dialog opens only after the choice has closed: a
  // timer watches for it (and gives up after a few seconds).
  struct Watch : wxTimer {
    bool seen = false;
    int left = 250;
    void Notify() override {
      auto* fill = FindTopLevel<CDialogKirimori>();
      if (fill != nullptr && fill->IsModal()) {
        seen = true;
        fill->EndModal(wxID_CANCEL);
      }
      if (seen || --left <= 0) Stop();
    }
  } watch;
  watch.Start(20);
  WhenShown<CDialogSlideMake>([](CDialogSlideMake* choice) {
    choice->m_fill->SetValue(true);
    choice->OnOK();
  });
  Press(dlg->m_slipSurface);
  Pump();
  watch.Stop();
  EXPECT_TRUE(watch.seen);
  EXPECT_EQ(frame->View().GetEllipseSectionDialog(), nullptr);

  const std::int32_t selection = Doc().m_Property.fieldDraw.surfaceSelection;
  for (const bool fill : {false, true}) {
    Doc().m_Property.fieldDraw.surfaceSelection = 0;
    platform::ScopedMessageBoxHook hook;
    WhenShown<CDialogSlideMake>([fill](CDialogSlideMake* choice) {
      if (fill) choice->m_fill->SetValue(true);
      choice->OnOK();
    });
    Press(dlg->m_slipSurface);
    Pump();
    ASSERT_EQ(hook.Shown().size(), 1u) << fill;
    EXPECT_EQ(hook.Shown()[0].text, "先に地形領域設定をしてください。") << fill;
    EXPECT_EQ(frame->View().GetEllipseSectionDialog(), nullptr) << fill;
    EXPECT_EQ(FindTopLevel<CDialogKirimori>(), nullptr) << fill;
  }
  Doc().m_Property.fieldDraw.surfaceSelection = selection;
  frame->View().CloseMeshSetDialog();
  Pump();
}

}  // namespace

// Keys as the toolkit delivers them: Enter in a value field moves on and
// leaves the editor open; Esc while a cell is edited ends that edit only,
// and a second Esc closes the editor.
TEST_F(MeshParamPagesTest, EnterMovesOnAndEscInACellEndsOnlyTheEdit) {
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* dlg = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(dlg, nullptr);
  const auto press = [this](int key) {
    program_test::PressKey(key);
    Pump();
  };
  dlg->m_groundValue->SetFocus();
  Pump();
  ASSERT_EQ(wxWindow::FindFocus(), dlg->m_groundValue);
  press(WXK_RETURN);
  ASSERT_NE(frame->View().GetMeshSetDialog(), nullptr);
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_NE(wxWindow::FindFocus(), dlg->m_groundValue);

  CSpreadSheet* sheet = dlg->m_groundFirst;
  const std::string before = sheet->GetText(2, 2);
  sheet->SetFocus();
  sheet->SetGridCursor(1, 1);
  sheet->EnableCellEditControl();
  Pump();
  ASSERT_TRUE(sheet->IsCellEditControlEnabled());
  press(WXK_ESCAPE);
  ASSERT_NE(frame->View().GetMeshSetDialog(), nullptr);
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_FALSE(sheet->IsCellEditControlEnabled());
  EXPECT_EQ(sheet->GetText(2, 2), before);

  press(WXK_ESCAPE);
  EXPECT_EQ(frame->View().GetMeshSetDialog(), nullptr);
}

// The same through the X server, as a user types: a cell edit started by
// typing a digit ends on Esc with the old text, and the editor stays open.
TEST_F(MeshParamPagesTest, EscEndsATypedCellEditThroughTheToolkit) {
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* dlg = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(dlg, nullptr);
  CSpreadSheet* sheet = dlg->m_groundFirst;
  const std::string before = sheet->GetText(2, 2);
  dlg->Raise();
  sheet->SetFocus();
  sheet->SetGridCursor(1, 1);
  Pump();
  wxUIActionSimulator sim;
  sim.Char('9');
  sim.Char('9');
  Pump();
  ASSERT_TRUE(sheet->IsCellEditControlEnabled());
  sim.Char(WXK_ESCAPE);
  Pump();
  ASSERT_NE(frame->View().GetMeshSetDialog(), nullptr);
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_FALSE(sheet->IsCellEditControlEnabled());
  EXPECT_EQ(sheet->GetText(2, 2), before);
}

// The editor's refusals belong to the editor, not to the main window: a
// text typed into a cell that is no number, and a command pressed on the
// editor that refuses its selection. Owned by the main window, the box went
// behind the editor as soon as the editor was clicked.
TEST_F(MeshParamPagesTest, RefusalsBelongToTheEditor) {
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
  Pump();
  auto* dlg = FindTopLevel<CDialogMeshSetBase>();
  ASSERT_NE(dlg, nullptr);
  dlg->Raise();
  Pump();
  wx_testing::BoxParents boxes;
  CSpreadSheet* ground = dlg->m_groundFirst;
  const std::string before = ground->GetText(2, 2);
  TypeIntoCell(*ground, 2, 2, "abc");
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return boxes.Count() == 1; }));
  EXPECT_EQ(boxes.Text(0), "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(boxes.Parent(0), dlg);
  EXPECT_EQ(ground->GetText(2, 2), before);

  // Ctrl+V typed on the sheet while it is locked (the ground comes from
  // the other surfaces).
  ASSERT_NE(dlg->Core(), nullptr);
  dlg->Core()->OnTerrainEditMode(3);
  Pump();
  dlg->Raise();
  ground->SetFocus();
  ground->SetGridCursor(1, 1);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return dlg->IsActive() && ground->HasFocus(); }));
  wxUIActionSimulator sim;
  sim.Char('v', wxMOD_CONTROL);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return boxes.Count() == 2; }));
  EXPECT_EQ(boxes.Text(1), "This sheet is locked.");
  EXPECT_EQ(boxes.Parent(1), dlg);
  frame->View().CloseMeshSetDialog();
  Pump();
}
