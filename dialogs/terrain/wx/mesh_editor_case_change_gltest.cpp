// The mesh editor while the commands of its slip-surface button change the
// case (xvfb-run), on a copy of the bundled landslide-tsunami sample: an
// ellipsoid sliding surface, then cut and fill on two nodes of the flat
// land. The open editor shows the case as the commands left it, and what
// is typed, assigned and pasted in its ground sheet reaches the ground
// alone: closed and opened again, the ground holds it and the sliding
// surface is the one the commands made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "core/numeric.h"
#include "dialogs/slip/wx/ellipse_section_dialog.h"
#include "dialogs/slip/wx/ellipsoid_sections_testing.h"
#include "dialogs/slip/wx/kirimori_dialog.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "dialogs/terrain/wx/slide_make_dialog.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "view/wx/orbeck_view.h"

namespace {

using platform::MsgResult;
using program_test::FindTopLevel;
using program_test::WhenShown;
using wx_testing::Press;
using wx_testing::Shot;

// Every node of a surface, row by row (the no-value where it has none).
std::vector<double> SurfaceNodes(COrbeckDoc& doc, int surface) {
  const CDataCalcArea& a = doc.m_Property.calcArea;
  const CField& f = doc.GetField(surface);
  std::vector<double> nodes;
  const bool mesh = f.GetMesh().GetNx() >= a.nx && f.GetMesh().GetNy() >= a.ny;
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i) nodes.push_back(mesh ? f.GetNodeValue(i, j) : kNoValue);
  return nodes;
}

class MeshEditorAfterSlipCommands : public CProgramTest {
 protected:
  MeshEditorAfterSlipCommands() {
    const char* source = std::getenv("MORVANE_SOURCE_DIR");
    const std::filesystem::path samples =
        (source != nullptr ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path() / "../../..") /
        "samples/landslide";
    for (const char* name : {"slope-tsunami.svt", "slope.mvx21"})
      std::filesystem::copy_file(samples / name, m_dir / name);
  }
  std::string StartFile() const override { return (m_dir / "slope-tsunami.svt").string(); }
  void SetUp() override {
    CProgramTest::SetUp();
    frame->SetSize(0, 0, 1200, 900);
    Pump();
  }

  CDialogMeshSetBase* OpenEditor() {
    EXPECT_TRUE(Controller().ExecuteCommand(cmd::kMeshEdit));
    Pump();
    return FindTopLevel<CDialogMeshSetBase>();
  }

  // すべり面設定, the first way: the modeless ellipsoid editor, given a
  // section along the valley (y = 800) over the foot of the slope.
  void MakeEllipsoidSurface(CDialogMeshSetBase* dlg) {
    WhenShown<CDialogSlideMake>([](CDialogSlideMake* choice) { Press(choice->FindWindow(wxID_OK)); });
    Press(dlg->m_slipSurface);
    Pump();
    auto* editor = dynamic_cast<CEllipseSectionEditor*>(frame->View().GetEllipseSectionDialog());
    ASSERT_NE(editor, nullptr);
    CDialogEllipseSection* d = editor->Dialog();
    ellipsoid_testing::PlacePlanLine(d, {"400", "800", "1200", "800"});
    ellipsoid_testing::PlaceLongitudinal(d, 150, 550, 400, 25);
    ellipsoid_testing::PlaceCross(d, 100);
    ASSERT_TRUE(d->Model().Current().IsEllipsoidDefined());
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    d->OnOK();
    Pump();
    ASSERT_EQ(frame->View().GetEllipseSectionDialog(), nullptr);
  }

  // すべり面設定, the second way: 埋め戻し on nodes (3, 3) and (4, 3) of
  // the flat land with the depths 2.5 and 3, then "OK (切盛反映)".
  void FillTwoNodes(CDialogMeshSetBase* dlg) {
    // The dialog opens after the choice has closed: a timer waits for it.
    struct FillWhenShown : wxTimer {
      bool filled = false;
      void Notify() override {
        CDialogKirimori* d = FindTopLevel<CDialogKirimori>();
        if (d == nullptr || !d->IsModal()) return;
        Stop();
        d->SetMode(1);
        d->Sheet()->SelectBlock(3, 3, 4, 3);
        d->AssignSelection();
        TypeIntoCell(*d->Sheet(), 3, 3, "2.5");
        TypeIntoCell(*d->Sheet(), 4, 3, "3");
        platform::ScopedMessageBoxHook question({MsgResult::Ok});
        Press(d->FindWindow(wxID_OK));
        filled = question.Shown().size() == 1;
      }
    } fill;
    fill.Start(20);
    WhenShown<CDialogSlideMake>([](CDialogSlideMake* choice) {
      choice->m_fill->SetValue(true);
      Press(choice->FindWindow(wxID_OK));
    });
    // Nothing refused: no box besides the dialog's own question.
    platform::ScopedMessageBoxHook refusals;
    Press(dlg->m_slipSurface);
    Pump();
    fill.Stop();
    ASSERT_TRUE(fill.filled);
    ASSERT_TRUE(refusals.Shown().empty());
  }

  platform::testing_support::TempDir m_dir{"mesh-editor"};
};

TEST_F(MeshEditorAfterSlipCommands, TheOpenEditorShowsTheCaseAndEditsReachTheGroundAlone) {
  CDialogMeshSetBase* dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  CSpreadSheet* sheet = dlg->m_groundFirst;
  ASSERT_EQ(sheet->GetText(3, 3), "202.0");

  ASSERT_NO_FATAL_FAILURE(MakeEllipsoidSurface(dlg));
  ASSERT_EQ(FindTopLevel<CDialogMeshSetBase>(), dlg);
  const CDataCalcArea& area = Doc().m_Property.calcArea;
  ASSERT_EQ(Doc().GetField(1).GetMesh().GetNx(), area.nx);
  const std::vector<double> ellipsoidSurface = SurfaceNodes(Doc(), 1);
  int below = 0;
  for (int j = 0; j < area.ny; ++j)
    for (int i = 0; i < area.nx; ++i)
      below += Doc().GetField(1).GetNodeValue(i, j) < Doc().GetField(0).GetNodeValue(i, j) - 0.5;
  ASSERT_GT(below, 10);
  // A cell typed after the ellipsoid: the ground takes it.
  TypeIntoCell(*sheet, 8, 5, "203");
  Pump();
  EXPECT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(7, 4), 203.0);
  EXPECT_EQ(SurfaceNodes(Doc(), 1), ellipsoidSurface);

  ASSERT_NO_FATAL_FAILURE(FillTwoNodes(dlg));
  ASSERT_EQ(FindTopLevel<CDialogMeshSetBase>(), dlg);
  ASSERT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(2, 2), 204.5);
  ASSERT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(3, 2), 205.0);
  const std::vector<double> slipSurface = SurfaceNodes(Doc(), 1);
  // The old ground became the sliding surface under the fill.
  EXPECT_DOUBLE_EQ(slipSurface[static_cast<std::size_t>(2) * area.nx + 2], 202.0);
  // The open ground sheet shows the filled ground.
  EXPECT_EQ(sheet->GetText(3, 3), "204.5");
  EXPECT_EQ(sheet->GetText(4, 3), "205.0");
  EXPECT_EQ(sheet->GetText(8, 5), "203.0");
  Shot(dlg, "mesh_editor_after_fill");

  // Typed, assigned in a block, pasted: all on the ground sheet shown.
  TypeIntoCell(*sheet, 6, 3, "210");
  Pump();
  sheet->SetGridCursor(7, 1);
  sheet->SelectBlock(2, 8, 3, 9);
  dlg->m_groundValue->SetValue("199");
  Press(dlg->m_groundAssign);
  PasteIntoCell(*sheet, 6, 10, "207\t208");
  Pump();
  EXPECT_EQ(sheet->GetText(3, 9), "199.0");

  Press(wxWindow::FindWindowById(wxID_OK, dlg));
  Pump();
  ASSERT_EQ(frame->View().GetMeshSetDialog(), nullptr);
  dlg = OpenEditor();
  ASSERT_NE(dlg, nullptr);
  sheet = dlg->m_groundFirst;
  struct Cell {
    int col, row;
    const char* text;
  };
  for (const Cell& c : {Cell{3, 3, "204.5"}, Cell{4, 3, "205.0"}, Cell{8, 5, "203.0"}, Cell{6, 3, "210.0"},
                        Cell{2, 8, "199.0"}, Cell{3, 9, "199.0"}, Cell{6, 10, "207.0"}, Cell{7, 10, "208.0"},
                        Cell{5, 3, "202.0"}, Cell{4, 8, "202.0"}}) {
    EXPECT_EQ(sheet->GetText(c.col, c.row), c.text) << c.col << "," << c.row;
    EXPECT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(c.col - 1, c.row - 1), std::stod(c.text)) << c.col << "," << c.row;
  }
  // The sliding surface is the one the fill left, on every node.
  EXPECT_EQ(SurfaceNodes(Doc(), 1), slipSurface);
  frame->View().CloseMeshSetDialog();
  Pump();
}

}  // namespace
