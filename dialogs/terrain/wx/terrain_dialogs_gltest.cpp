// The terrain dialogs on a display: the calculation area changes the area
// and the mesh follows; the mesh editor's page edit, paste and face
// assignment change the case and mark it modified; the clipboard's TSV is
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <tuple>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "controls/sheet_cells.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "dialogs/terrain/terrain_case_ops.h"
#include "dialogs/terrain/wx/calc_area_dialog.h"
#include "dialogs/terrain/wx/dem_tool_dialog.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "dialogs/terrain/wx/polygon_dialogs.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"
#include "view/view_core.h"
#include "view/view_test_fakes.h"

namespace {

using view_testing::StubViewFrame;
using view_testing::StubViewWindow;
using wx_testing::Pump;
using wx_testing::SamePicture;
using wx_testing::PumpUntil;
using wx_testing::Shot;

void MakeCase(COrbeckDoc& doc) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = 6;
  a.ny = 5;
  a.dx = a.dy = 10;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  std::vector<double> g(30, 12.0);
  doc.GetField(0).SetProperty(&doc.m_Property);
  ASSERT_EQ(doc.GetField(0).SetMeshValues(g.data()), 1);
  doc.m_Property.meshValues[0] = g;
  doc.m_Property.AllocateMeshParam();
  doc.m_Property.meshParam.manningRoughness.assign(30, 0.025);
  doc.m_Property.fieldDraw.surfaceSelection = 2;
}

struct DocHost : IMeshEditorHost {
  COrbeckDoc& doc;
  int closes = 0;
  explicit DocHost(COrbeckDoc& d) : doc(d) {}
  void DataModified() override { doc.SetModified(true); }
  void SetSurfaceSelection(std::int32_t v) override { doc.m_Property.fieldDraw.surfaceSelection = v; }
  void SetDisplayMode(std::int32_t m) override { doc.m_nDisplayMode = m; }
  void InvalidateView(bool) override {}
  void CloseMeshEditor() override { ++closes; }
};

TEST(TerrainDialogsDisplay, CalcAreaDialogChangesTheAreaAndTheMeshFollows) {
  COrbeckDoc doc;
  MakeCase(doc);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  CDataCalcArea area = doc.m_Property.calcArea;
  auto* dlg = new CDialogInitial(frame, area);
  dlg->Show();
  Pump();
  CalcAreaEdits e = dlg->ReadEdits();
  EXPECT_EQ(e.countX, "5");
  e.xmax = "96";
  e.dx = "8";
  dlg->WriteEdits(e);
  dlg->OnKillFocusEdit();
  Pump();
  EXPECT_EQ(dlg->ReadEdits().countX, "12");
  Shot(dlg, "calc_area");
  dlg->SetReturnCode(0);
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_TRUE(dlg->TryOK());
    EXPECT_TRUE(hook.Shown().empty());
  }
  EXPECT_EQ(area.nx, 13);
  EXPECT_DOUBLE_EQ(area.xmax, 96);
  ApplyCalcAreaToCase(doc, area);
  EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 13);
  EXPECT_EQ(doc.m_Property.meshValues[0].size(), 13u * 5u);
  EXPECT_EQ(doc.m_Property.meshParam.manningRoughness.size(), 13u * 5u);
  dlg->Destroy();
  frame->Destroy();
  Pump();
}

// The area's fields refuse text that is not a number with the numeric
// field's warning, the focus back on the field (its range message was
// shown before); an empty field still gets the range message.
TEST(TerrainDialogsDisplay, CalcAreaFieldsRefuseTextThatIsNoNumber) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  CDataCalcArea area;
  const CDataCalcArea before = area;
  auto* dlg = new CDialogInitial(frame, area);
  dlg->Show();
  Pump();
  auto* xmax = wxDynamicCast(dlg->FindWindow(1253), wxTextCtrl);
  ASSERT_NE(xmax, nullptr);
  const wxString typed = xmax->GetValue();
  for (const char* text : {"abc", "1e", "1,5"}) {
    platform::ScopedMessageBoxHook hook;
    xmax->ChangeValue(text);
    EXPECT_FALSE(dlg->TryOK()) << text;
    ASSERT_EQ(hook.Shown().size(), 1u) << text;
    EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
    EXPECT_EQ(wxWindow::FindFocus(), xmax);
  }
  {
    platform::ScopedMessageBoxHook hook;
    xmax->ChangeValue("");
    EXPECT_FALSE(dlg->TryOK());
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text.rfind("(Max) Value range is", 0), 0u);
  }
  EXPECT_TRUE(area == before);
  xmax->ChangeValue(typed);
  dlg->Destroy();
  frame->Destroy();
  Pump();
}

// A value typed into a field and OK clicked at once, without leaving the
// field first: the dialog closes with the value as typed.
TEST(TerrainDialogsDisplay, CalcAreaOkTakesTheValueTypedJustBeforeTheClick) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(200, 100));
  frame->Show();
  CDataCalcArea area;  // 0 to 500 m, pitch 10 m
  auto* dlg = new CDialogInitial(frame, area);
  dlg->Move(40, 40);
  dlg->Show();
  auto* ymax = wxDynamicCast(dlg->FindWindow(1255), wxTextCtrl);
  wxWindow* ok = dlg->FindWindow(wxID_OK);
  ASSERT_NE(ymax, nullptr);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return ok->IsShownOnScreen() && ok->GetScreenRect().GetWidth() > 0; }));
  wxUIActionSimulator sim;
  dlg->Raise();
  sim.MouseMove(ymax->GetScreenRect().GetPosition() + wxPoint(4, 4));
  ymax->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == ymax; }));
  Pump();  // what leaving the first field does, done before typing
  ASSERT_EQ(dlg->ReadEdits().countY, "50");
  ymax->SelectAll();
  sim.Text("300");
  ASSERT_TRUE(PumpUntil([&] { return ymax->GetValue() == "300"; }));
  EXPECT_EQ(dlg->ReadEdits().countY, "50");  // not left yet
  dlg->SetReturnCode(0);
  {
    platform::ScopedMessageBoxHook hook;
    sim.MouseMove(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetReturnCode() == wxID_OK || !hook.Shown().empty(); }));
    EXPECT_TRUE(hook.Shown().empty());
  }
  EXPECT_EQ(area.ny, 31);
  EXPECT_DOUBLE_EQ(area.ymax, 300);
  EXPECT_EQ(area.nx, 51);
  EXPECT_EQ(dlg->ReadEdits().countY, "30");
  dlg->Destroy();
  frame->Destroy();
  Pump();
}

// Fields that hold no number are refused at OK with their range message
// and the dialog stays open with them; the counts never show "inf".
TEST(TerrainDialogsDisplay, CalcAreaRefusesFieldsThatHoldNoNumber) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  CDataCalcArea area;
  const CDataCalcArea before = area;
  auto* dlg = new CDialogInitial(frame, area);
  dlg->Show();
  Pump();
  CalcAreaEdits e = dlg->ReadEdits();
  e.xmin = "abc";
  e.xmax = "1e308";
  dlg->WriteEdits(e);
  dlg->OnKillFocusEdit();
  EXPECT_EQ(dlg->ReadEdits().countX, "");
  Shot(dlg, "calc_area_refused");
  dlg->SetReturnCode(0);
  {
    platform::ScopedMessageBoxHook hook;
    wx_testing::Press(dlg->FindWindow(wxID_OK));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
    e.xmin = "0";
    dlg->WriteEdits(e);
    wx_testing::Press(dlg->FindWindow(wxID_OK));
    ASSERT_EQ(hook.Shown().size(), 2u);
    EXPECT_EQ(hook.Shown()[1].text, "(Max) Value range is -9999999.999 to 9999999.999.");
  }
  EXPECT_NE(dlg->GetReturnCode(), wxID_OK);
  EXPECT_EQ(dlg->ReadEdits().xmax, "1e308");
  for (const std::string& count : {dlg->ReadEdits().countX, dlg->ReadEdits().countY})
    EXPECT_EQ(count.find("inf"), std::string::npos);
  EXPECT_TRUE(area == before);
  dlg->Destroy();
  frame->Destroy();
  Pump();
}

// The mesh editor on the small case, opened on its ground page in a host
// frame of its own.
class MeshEditorDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCase(doc);
    frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(900, 700));
    frame->Show();
    Open();
  }
  // The editor opened on its ground page.
  void Open() {
    core = std::make_unique<CMeshSetEditorCore>(doc, host);
    dlg = AttachMeshSetWindow(*core, frame);
    core->SelectItem(0);
    core->ShowEditor(true);
    Pump();
  }
  // "閉じる", then the editor opened again.
  void CloseAndReopen() {
    wx_testing::Press(dlg, wxID_OK);
    core.reset();
    Pump();
    Open();
  }
  void TearDown() override {
    core.reset();
    frame->Destroy();
    Pump();
  }
  COrbeckDoc doc;
  DocHost host{doc};
  wxFrame* frame = nullptr;
  std::unique_ptr<CMeshSetEditorCore> core;
  CDialogMeshSetBase* dlg = nullptr;
};

TEST_F(MeshEditorDisplay, EditPasteAndFaceAssignmentChangeTheCase) {
  ASSERT_TRUE(core->IsEditorVisible());
  // A typed cell (as the grid's editor leaves it).
  doc.SetModified(false);
  ASSERT_NE(dlg, nullptr);
  CSpreadSheet* sheet = dlg->m_groundFirst;
  EXPECT_EQ(sheet->GetText(1, 1), "12.0");
  sheet->SetText(2, 1, "33.25");
  wxGridEvent changed(sheet->GetId(), wxEVT_GRID_CELL_CHANGED, sheet, 0, 1);
  sheet->ProcessWindowEvent(changed);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 0), 33.25);
  EXPECT_TRUE(doc.IsModified());
  // Paste through the clipboard, stored once, rounded.
  doc.SetModified(false);
  terrainwx::SetClipboardText("1.26\t2\n3\t4\n");
  EXPECT_EQ(terrainwx::ClipboardText(), "1.26\t2\n3\t4\n");
  sheet->SelectBlock(3, 2, 3, 2);
  sheet->PasteClipboard();
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(2, 1), 1.3);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(3, 2), 4.0);
  EXPECT_TRUE(doc.IsModified());
  // Copy puts the block back on the clipboard as TSV.
  sheet->SelectBlock(3, 2, 4, 3);
  terrainwx::SetClipboardText(core->GroundPage()->CopyText());
  EXPECT_EQ(terrainwx::ClipboardText(), "1.26\t2\n3\t4\n");  // the cells as pasted
  // Face assignment: polygon mode, a face clicked round two nodes.
  doc.SetModified(false);
  core->OnPolygonEditOn();
  Pump();
  EXPECT_TRUE(dlg->m_panel->IsShown());
  Shot(dlg, "mesh_editor");
  Shot(dlg->m_panel, "face_panel");
  for (auto [x, y] : {std::pair{-1.0, 41.0}, {21.0, 41.0}, {21.0, 29.0}, {-1.0, 29.0}})
    core->AddClickedPoint(Point3D(x < 0 ? 0.0 : x, y > 40 ? 40.0 : y, 0.0));
  ASSERT_GE(core->GetFace(core->GetSelectedFace())->outline.GetCount(), 3);
  core->AssignValueInFace(7.77);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(0, 0), 7.8);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(2, 1), 7.8);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(5, 4), 12.0);
  EXPECT_TRUE(doc.IsModified());
  // The Manning tab, then Close writes the work copy back.
  core->SelectItem(5);
  Pump();
  dlg->m_manning->SelectBlock(1, 1, 2, 1);
  core->ManningPage()->AssignInRectangle("0.0333");
  core->OnOK(1);
  EXPECT_EQ(host.closes, 1);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[1], 0.033);
}

// A cell typed wrong in the editor's sheets is refused with the warning of
// a numeric field and keeps its value: letters do not become 0 and a height
// beyond the mesh limit is not stored; a good value is taken.
TEST_F(MeshEditorDisplay, RefusesTypedCellsThatAreNoNumberInRange) {
  ASSERT_NE(dlg, nullptr);
  CSpreadSheet& sheet = *dlg->m_groundFirst;
  doc.SetModified(false);
  {
    platform::ScopedMessageBoxHook hook;
    for (const char* typed : {"abc", "1e20", ""}) {
      TypeIntoCell(sheet, 2, 1, typed);
      Pump();
      EXPECT_EQ(sheet.GetText(2, 1), "12.0") << typed;
      EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 0), 12.0) << typed;
    }
    ASSERT_EQ(hook.Shown().size(), 3u);
    EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
    EXPECT_EQ(hook.Shown()[1].text, "数値が範囲外です。\n\n（-99999.999 ～ 99999.999 までの範囲で入力してください。）");
    EXPECT_EQ(hook.Shown()[0].caption, "入力確認");
    EXPECT_EQ(hook.Shown()[0].icon, platform::MsgIcon::Warning);
  }
  EXPECT_FALSE(doc.IsModified());
  TypeIntoCell(sheet, 2, 1, "33.4");
  Pump();
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 0), 33.4);
  EXPECT_TRUE(doc.IsModified());
  // The Manning sheet is held to the same check.
  core->SelectItem(5);
  Pump();
  {
    platform::ScopedMessageBoxHook hook;
    const std::string before = dlg->m_manning->GetText(1, 1);
    TypeIntoCell(*dlg->m_manning, 1, 1, "abc");
    Pump();
    EXPECT_EQ(dlg->m_manning->GetText(1, 1), before);
    EXPECT_EQ(hook.Shown().size(), 1u);
  }
  core->OnOK(1);
}

// Ctrl+V in the editor's sheet pastes through the page's own path, held to
// the rule of every sheet: "1<TAB>abc<TAB>3" is refused whole with one
// input warning, and neither the cells nor the case change; a paste of
// numbers is then taken.
TEST_F(MeshEditorDisplay, CtrlVRefusesAPasteWithTextThatIsNoNumber) {
  ASSERT_NE(dlg, nullptr);
  CSpreadSheet* sheet = dlg->m_groundFirst;
  const auto ctrlV = [sheet] {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'V';
    key.m_controlDown = true;
    key.SetEventObject(sheet);
    sheet->ProcessWindowEvent(key);
    Pump();
  };
  doc.SetModified(false);
  const std::string before = sheet->Model().CopyText({1, 1, 3, 1});
  terrainwx::SetClipboardText("1\tabc\t3");
  sheet->SetGridCursor(0, 0);
  sheet->SelectBlock(1, 1, 1, 1);
  {
    platform::ScopedMessageBoxHook hook;
    ctrlV();
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
    EXPECT_EQ(hook.Shown()[0].caption, "入力確認");
  }
  EXPECT_EQ(sheet->Model().CopyText({1, 1, 3, 1}), before);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 0), 12.0);
  EXPECT_FALSE(doc.IsModified());
  terrainwx::SetClipboardText("1\t2\t3");
  ctrlV();
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 0), 2.0);
  EXPECT_TRUE(doc.IsModified());
  core->OnOK(1);
}

// A block pasted into the ground sheet or the Manning sheet with Ctrl+V is
// stored (the ground once, its values rounded as pasted values are) and
// read back by the editor opened again after "閉じる". A paste with a text
// that typing it into its cell would refuse (no number, no value, beyond
// the mesh limit) is refused whole with that warning: nothing changes.
// The pages offer no cut and no clearing.
TEST_F(MeshEditorDisplay, PastedBlocksAreStoredAndRefusedAsTypedCells) {
  ASSERT_NE(dlg, nullptr);
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  const std::string outOfRange = "数値が範囲外です。\n\n（-99999.999 ～ 99999.999 までの範囲で入力してください。）";
  doc.SetModified(false);
  PasteIntoCell(*dlg->m_groundFirst, 2, 2, "21.5\t22\n23\t24.54\n");
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 1), 21.5);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(2, 1), 22.0);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(1, 2), 23.0);
  EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(2, 2), 24.5);
  EXPECT_TRUE(doc.IsModified());

  const struct {
    int item;
    const char* text;
    std::string refusal;
  } refused[] = {{0, "1\tabc", notNumber}, {0, "1\t\t3", notNumber}, {0, "1\t1e20", outOfRange},
                 {5, "0.05\t123456", outOfRange}, {5, "0.05\t\t0.06", notNumber}};
  for (const auto& r : refused) {
    core->SelectItem(r.item);
    Pump();
    CSpreadSheet& sheet = r.item == 0 ? *dlg->m_groundFirst : *dlg->m_manning;
    const std::string cells = sheet.Model().CopyText({1, 1, 6, 5});
    const std::vector<double> ground = doc.m_Property.meshValues[0];
    const std::vector<double> manning = core->m_workParam.manningRoughness;
    doc.SetModified(false);
    platform::ScopedMessageBoxHook hook;
    PasteIntoCell(sheet, 1, 1, r.text);
    Pump();
    ASSERT_EQ(hook.Shown().size(), 1u) << r.text;
    EXPECT_EQ(hook.Shown()[0].text, r.refusal) << r.text;
    EXPECT_EQ(sheet.Model().CopyText({1, 1, 6, 5}), cells) << r.text;
    EXPECT_EQ(doc.m_Property.meshValues[0], ground) << r.text;
    EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 6) << r.text;
    EXPECT_EQ(core->m_workParam.manningRoughness, manning) << r.text;
    EXPECT_FALSE(doc.IsModified()) << r.text;
  }

  core->SelectItem(0);
  Pump();
  {
    platform::ScopedMessageBoxHook hook;
    for (const bool cut : {false, true}) DeleteBlock(*dlg->m_groundFirst, 1, 1, 2, 2, cut);
    Pump();
    EXPECT_TRUE(hook.Shown().empty());
    EXPECT_EQ(dlg->m_groundFirst->GetText(2, 2), "21.5");
  }

  core->SelectItem(5);
  Pump();
  PasteIntoCell(*dlg->m_manning, 1, 1, "0.05\t0.0612\n");
  EXPECT_DOUBLE_EQ(core->m_workParam.manningRoughness[0], 0.05);
  EXPECT_DOUBLE_EQ(core->m_workParam.manningRoughness[1], 0.061);
  CloseAndReopen();
  ASSERT_NE(dlg, nullptr);
  EXPECT_DOUBLE_EQ(doc.m_Property.meshParam.manningRoughness[1], 0.061);
  EXPECT_EQ(dlg->m_groundFirst->Model().CopyText({2, 2, 3, 3}), "21.5\t22.0\n23.0\t24.5\n");
  core->SelectItem(5);
  Pump();
  EXPECT_EQ(dlg->m_manning->Model().CopyText({1, 1, 2, 1}), "0.0500\t0.0610\n");
  core->OnOK(1);
}

// --- Blocks pasted, cut and deleted in the other terrain windows ---------------------------------


// A block pasted into the control-point sheet, and one deleted or cut from
// it, makes the points the sheet's complete rows (shown again from row 1);
// "Close", then the editor opened again, reads them back. A paste with a
// cell that is no number is refused whole.
TEST(ControlPointEditorDisplay, PastedCutAndDeletedRowsBecomeThePoints) {
  COrbeckDoc doc;
  MakeCase(doc);
  doc.m_Property.calcArea.controlPointCapacity = 10;
  StubViewFrame frame;
  StubViewWindow window;
  auto owner = std::make_unique<wxFrame>(nullptr, wxID_ANY, "owner");
  COrbeckViewCore view(doc, frame, window);
  RegisterTerrainEditors(view, owner.get());
  const auto open = [&]() -> CSpreadSheet* {
    view.OpenControlPointDialog();
    Pump();
    return wxDynamicCast(wxWindow::FindWindowById(1487), CSpreadSheet);
  };
  const auto points = [&doc] {
    std::vector<double> xyz;
    const CField& f = doc.GetField(0);
    for (int k = 0; k < f.GetControlPointCount(); ++k) {
      const CCoordinate& p = f.GetControlPoint(k);
      xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    return xyz;
  };
  CSpreadSheet* sheet = open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->IsShown());
  PasteIntoCell(*sheet, 1, 1, "10\t20\t30\n40\t50\t60\n70\t80\t90\n");
  EXPECT_EQ(points(), (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
  PutOnClipboard("before");
  DeleteBlock(*sheet, 1, 2, 3, 2);
  EXPECT_EQ(points(), (std::vector<double>{10, 20, 30, 70, 80, 90}));
  EXPECT_EQ(sheet->Model().CopyText({1, 1, 3, 3}), "10.000\t20.000\t30.000\n70.000\t80.000\t90.000\n\t\t\n");
  EXPECT_EQ(ClipboardHolds(), "before");
  DeleteBlock(*sheet, 1, 1, 3, 1, true);
  EXPECT_EQ(points(), (std::vector<double>{70, 80, 90}));
  EXPECT_EQ(ClipboardHolds(), "10.000\t20.000\t30.000\n");
  {
    platform::ScopedMessageBoxHook hook;
    PasteIntoCell(*sheet, 1, 2, "1\tabc\t3\n");
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
  }
  EXPECT_EQ(points(), (std::vector<double>{70, 80, 90}));
  EXPECT_EQ(sheet->GetText(1, 2), "");
  wx_testing::Press(sheet->GetParent()->GetParent()->GetParent(), wxID_OK);
  Pump();
  ASSERT_EQ(view.GetControlPointDialog(), nullptr);
  sheet = open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Model().CopyText({1, 1, 3, 2}), "70.000\t80.000\t90.000\n\t\t\n");
  view.CloseControlPointDialog();
  Pump();
}

// What the DEM tool shows after an edit of its grid and what "取込開始"
// makes of the file.
struct DemSeen {
  std::string grid;
  bool made = false;
  std::vector<std::string> boxes;
  CDataCalcArea area;
  std::size_t nodes = 0;
};

DemSeen EditDemGrid(COrbeckDoc& doc, const std::filesystem::path& file, const SheetEdit& edit) {
  DemSeen seen;
  platform::ScopedMessageBoxHook hook;
  wxTheApp->CallAfter([&] {
    auto* d = wx_testing::FindTopLevel<CDialogDemTool>();
    ASSERT_NE(d, nullptr);
    Pump();
    d->m_fileName->SetLabel(wxString::FromUTF8(file.string()));
    d->m_reference->SetValue("3");
    edit(*d->m_grid);
    Pump();
    seen.grid = d->m_grid->Model().CopyText({1, 1, 5, 2});
    if (!d->MakeMeshData()) d->EndModal(wxID_CANCEL);
  });
  std::vector<double> nodes;
  bool changed = false;
  seen.made = RunDemToolDialog(nullptr, doc, nodes, seen.area, changed);
  seen.nodes = nodes.size();
  for (const auto& b : hook.Shown()) seen.boxes.push_back(b.text);
  return seen;
}

// A row pasted into the DEM tool's grid is recounted (its Grid) as the same
// cells typed are, and "取込開始" reads the file on that grid; opened again
// on the area made, the tool reads the grid back. A pitch deleted or cut is
// what emptying it by typing is. A paste with a cell that is no number is
// refused whole.
TEST(DemToolDisplay, PastedCutAndDeletedGridCellsAreTakenAsTyped) {
  platform::testing_support::TempDir dir;
  const std::filesystem::path file = dir.path() / "dem.xyz";
  {
    std::ofstream out(file, std::ios::binary);
    for (int j = 0; j <= 20; ++j)
      for (int i = 0; i <= 30; ++i) out << i * 5 << " " << j * 5 << " " << 100 + i * 0.5 + j * 0.25 << "\r\n";
  }
  COrbeckDoc doc;
  MakeCase(doc);
  const DemSeen typed = EditDemGrid(
      doc, file,
      TypeCells({{1, 1, "0"}, {2, 1, "150"}, {3, 1, "10"}, {1, 2, "0"}, {2, 2, "100"}, {3, 2, "10"}}));
  ASSERT_TRUE(typed.made);
  EXPECT_EQ(typed.area.nx, 16);
  EXPECT_EQ(typed.area.ny, 11);
  const DemSeen pasted = EditDemGrid(doc, file, [](CSpreadSheet& g) {
    PasteIntoCell(g, 1, 1, "0\t150\t10\n0\t100\t10\n");
  });
  EXPECT_EQ(pasted.grid, typed.grid);
  EXPECT_EQ(pasted.grid.substr(0, pasted.grid.find('\n')), "0\t150\t10\t15\t0.000");
  EXPECT_TRUE(pasted.made);
  EXPECT_TRUE(pasted.area == typed.area);
  EXPECT_EQ(pasted.nodes, typed.nodes);
  EXPECT_EQ(pasted.boxes, typed.boxes);

  doc.m_Property.calcArea = pasted.area;
  const DemSeen reopened = EditDemGrid(doc, file, [](CSpreadSheet&) {});
  EXPECT_EQ(reopened.grid.substr(0, reopened.grid.find('\n')), "0.000\t150.000\t10.000\t15.000\t0.000");

  const DemSeen typedEmpty = EditDemGrid(doc, file, TypeCells({{3, 1, ""}}));
  EXPECT_FALSE(typedEmpty.made);
  for (const bool cut : {false, true}) {
    const DemSeen deleted = EditDemGrid(doc, file, [cut](CSpreadSheet& g) { DeleteBlock(g, 3, 1, 3, 1, cut); });
    EXPECT_EQ(deleted.grid, typedEmpty.grid) << cut;
    EXPECT_EQ(deleted.made, typedEmpty.made) << cut;
    EXPECT_EQ(deleted.boxes, typedEmpty.boxes) << cut;
  }

  const DemSeen refused = EditDemGrid(doc, file, [](CSpreadSheet& g) { PasteIntoCell(g, 1, 1, "0\tabc\t10\n"); });
  EXPECT_EQ(refused.grid, reopened.grid);
  ASSERT_FALSE(refused.boxes.empty());
  EXPECT_EQ(refused.boxes[0], "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_TRUE(refused.made);
}

// What 領域編集 shows and draws after an edit of its corner table, and the
// outline OK stores.
struct RegionSeen {
  std::string table;
  wxImage plan;
  std::vector<double> stored;
  std::string clipboard;
};

RegionSeen EditRegion(COrbeckDoc& doc, const SheetEdit& edit) {
  RegionSeen seen;
  PutOnClipboard("before");
  wxTheApp->CallAfter([&] {
    auto* d = wx_testing::FindTopLevel<CDialogPolyArea>();
    ASSERT_NE(d, nullptr);
    Pump();
    edit(*d->m_table);
    Pump();
    d->m_table->SetGridCursor(0, 0);
    d->m_model.SetActiveRow(1);
    seen.table = d->m_table->Model().CopyText({1, 1, 2, 5});
    seen.plan = d->m_plan->Snapshot().ConvertToImage();
    wx_testing::Press(d, wxID_OK);
  });
  EXPECT_TRUE(RunPolyAreaDialog(nullptr, doc));
  const Point2DArray& o = doc.m_Property.polyAreas.GetAt(0).outline;
  for (std::int32_t k = 0; k < o.GetCount(); ++k) seen.stored.insert(seen.stored.end(), {o.GetPoint(k).x, o.GetPoint(k).y});
  seen.clipboard = ClipboardHolds();
  return seen;
}

void ExpectSameAsTyped(const RegionSeen& typed, const RegionSeen& block, const char* what) {
  EXPECT_EQ(block.table, typed.table) << what;
  EXPECT_TRUE(SamePicture(block.plan, typed.plan)) << what;
  EXPECT_EQ(block.stored, typed.stored) << what;
}

// Corners pasted into 領域編集 draw the region's outline and OK stores it,
// as the same cells typed; reopened, the table reads them back. A corner
// deleted or cut is what emptying its cells by typing is; Delete leaves the
// clipboard alone. A paste with a cell that is no number is refused whole.
TEST(RegionEditorDisplay, PastedCutAndDeletedCornersAreTakenAsTyped) {
  COrbeckDoc doc;
  MakeCase(doc);
  doc.m_Property.polyAreas.AddNew().name = "A";
  const CPolyAreaArray opening = doc.m_Property.polyAreas;
  const RegionSeen typed = EditRegion(
      doc, TypeCells({{1, 1, "0"}, {2, 1, "0"}, {1, 2, "40"}, {2, 2, "0"}, {1, 3, "40"}, {2, 3, "30"}}));
  EXPECT_EQ(typed.stored, (std::vector<double>{0, 0, 40, 0, 40, 30}));
  doc.m_Property.polyAreas.Copy(opening);
  const RegionSeen pasted = EditRegion(doc, [](CSpreadSheet& t) { PasteIntoCell(t, 1, 1, "0\t0\n40\t0\n40\t30\n"); });
  ExpectSameAsTyped(typed, pasted, "paste");
  wx_testing::SaveShot(pasted.plan, "region_pasted.png");
  const CPolyAreaArray triangle = doc.m_Property.polyAreas;
  const RegionSeen reopened = EditRegion(doc, [](CSpreadSheet&) {});
  EXPECT_EQ(reopened.table, "0.0000\t0.0000\n40.0000\t0.0000\n40.0000\t30.0000\n\t\n\t\n");

  const RegionSeen typedEmpty = EditRegion(doc, TypeCells({{1, 2, ""}, {2, 2, ""}}));
  EXPECT_EQ(typedEmpty.stored, (std::vector<double>{0, 0, 40, 30}));
  for (const bool cut : {false, true}) {
    doc.m_Property.polyAreas.Copy(triangle);
    const RegionSeen deleted = EditRegion(doc, [cut](CSpreadSheet& t) { DeleteBlock(t, 1, 2, 2, 2, cut); });
    ExpectSameAsTyped(typedEmpty, deleted, cut ? "cut" : "delete");
    EXPECT_EQ(deleted.clipboard, cut ? "40.0000\t0.0000\n" : "before");
  }

  doc.m_Property.polyAreas.Copy(triangle);
  platform::ScopedMessageBoxHook hook;
  const RegionSeen refused = EditRegion(doc, [](CSpreadSheet& t) { PasteIntoCell(t, 1, 4, "9\t9\n9\tabc\n"); });
  EXPECT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(refused.table, reopened.table);
  EXPECT_EQ(refused.stored, reopened.stored);
}

// The water-plane range takes pasted and deleted corners as typed ones:
// the polygon follows, OK stores it, and the table grows to hold a long
// paste. Delete leaves the clipboard alone.
TEST(PlaneRangeDisplay, PastedAndDeletedCornersMakeThePolygon) {
  COrbeckDoc doc;
  MakeCase(doc);
  doc.m_Property.planeRangePolygon.RemoveAll();
  const auto run = [&doc](const SheetEdit& edit) {
    wxTheApp->CallAfter([&doc, edit] {
      auto* d = wx_testing::FindTopLevel<CDialogPlaneArea>();
      ASSERT_NE(d, nullptr);
      Pump();
      edit(*d->m_table);
      Pump();
      wx_testing::Press(d, wxID_OK);
    });
    EXPECT_TRUE(RunPlaneAreaDialog(nullptr, doc));
    const Point2DArray& p = doc.m_Property.planeRangePolygon;
    std::vector<double> xy;
    for (std::int32_t k = 0; k < p.GetCount(); ++k) xy.insert(xy.end(), {p.GetPoint(k).x, p.GetPoint(k).y});
    return xy;
  };
  EXPECT_EQ(run([](CSpreadSheet& t) { PasteIntoCell(t, 1, 1, "0\t0\n50\t0\n50\t40\n0\t40\n"); }),
            (std::vector<double>{0, 0, 50, 0, 50, 40, 0, 40}));
  PutOnClipboard("before");
  EXPECT_EQ(run([](CSpreadSheet& t) { DeleteBlock(t, 1, 3, 2, 3); }), (std::vector<double>{0, 0, 50, 0, 0, 40}));
  EXPECT_EQ(ClipboardHolds(), "before") << "Delete copies nothing";
  std::string many;
  for (int k = 0; k < 300; ++k) many += std::to_string(k % 50) + "\t" + std::to_string(k / 50) + "\n";
  EXPECT_EQ(run([&many](CSpreadSheet& t) { PasteIntoCell(t, 1, 1, many); }).size(), 600u);
}

}  // namespace
