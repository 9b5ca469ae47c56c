// The terrain dialogs on a display: the calculation area changes the area
// and the mesh follows; the mesh editor's page edit, paste and face
// assignment change the case and mark it modified; the clipboard's TSV is
// read back.
#include <gtest/gtest.h>

#include <cstdlib>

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
#include "dialogs/terrain/terrain_case_ops.h"
#include "dialogs/terrain/wx/calc_area_dialog.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "dialogs/terrain/wx/terrain_wx_common.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"

namespace {

using wx_testing::Pump;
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
    core = std::make_unique<CMeshSetEditorCore>(doc, host);
    AttachMeshSetWindow(*core, frame);
    core->SelectItem(0);
    core->ShowEditor(true);
    Pump();
    dlg = wxDynamicCast(wxWindow::FindWindowById(1489, nullptr)->GetParent()->GetParent()->GetParent(),
                        CDialogMeshSetBase);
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

}  // namespace
