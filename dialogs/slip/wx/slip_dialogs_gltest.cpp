// The slip-surface dialogs on a display (xvfb-run): a tilted ground with a
// mesh, each dialog opened, edited, closed with OK, and the case checked.
// Pictures of the charts are written to $MORVANE_SHOT_DIR when set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <set>
#include "core/numeric.h"
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "controls/sheet_cells.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/slip/wx/ellipse_section_dialog.h"
#include "dialogs/slip/wx/ellipsoid_sections_testing.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "dialogs/slip/wx/free_section_dialog.h"
#include "dialogs/slip/wx/kirimori_dialog.h"
#include "dialogs/slip/wx/slip_dialogs.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/wx/testing/box_parents.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"
#include "view/view_core.h"
#include "view/view_test_fakes.h"

namespace {

using platform::MsgResult;

using view_testing::StubViewFrame;
using view_testing::StubViewWindow;
using wx_testing::Pump;
using wx_testing::SamePicture;

// The plan line west to east through the valley (y = 60) of the case.
constexpr std::array<const char*, 4> kValleyLine = {"20", "60", "180", "60"};

// A slope falling 0.4 m per metre to the east over 200 x 120 m, with a
// valley along y = 60, and a sliding surface 6 m below it in the middle.
void MakeCase(COrbeckDoc& doc) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = 41;
  a.ny = 25;
  a.dx = a.dy = 5;
  a.UpdateMaximum();
  doc.SyncFieldGeometry(false);
  std::vector<double> g(a.nx * a.ny), s(g.size());
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i) {
      const double x = a.xmin + i * a.dx, y = a.ymax - j * a.dy;
      const double z = 120 - 0.4 * x + 0.004 * (y - 60) * (y - 60);
      g[j * a.nx + i] = z;
      const bool mass = x > 40 && x < 140 && y > 30 && y < 90;
      s[j * a.nx + i] = mass ? z - 6 : z;
    }
  ASSERT_TRUE(doc.GetField(0).SetMeshValues(g.data()));
  ASSERT_TRUE(doc.GetField(1).SetMeshValues(s.data()));
  doc.m_Property.fieldDraw.surfaceSelection = 2;
  doc.m_Property.fieldDraw.contour.interval = 5;
  doc.SetModified(false);
}

// The panel's picture is drawn: more than a few colours, not a blank.
void ExpectDrawn(CFigurePanel* panel, const char* name) {
  wxBitmap b = panel->Snapshot();
  wxImage image = b.ConvertToImage();
  std::set<unsigned long> colours;
  for (int y = 0; y < image.GetHeight(); y += 2)
    for (int x = 0; x < image.GetWidth(); x += 2)
      colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
  EXPECT_GT(colours.size(), 3u) << name;
  wx_testing::SaveShot(image, name);
}

TEST(SlipDialogsDisplay, FreeSectionPlacesALineChartsItAndStoresIt) {
  COrbeckDoc doc;
  MakeCase(doc);
  StubViewFrame frame;
  {
    // Refusals before anything is set up.
    platform::ScopedMessageBoxHook hook;
    doc.m_Property.fieldDraw.surfaceSelection = 0;
    EXPECT_FALSE(RunFreeSectionDialog(nullptr, doc, frame));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "先に地形領域設定をしてください。");
    doc.m_Property.fieldDraw.surfaceSelection = 2;
  }
  wxTheApp->CallAfter([&] {
    auto* d = wx_testing::FindTopLevel<CDialogFreeSection>();
    ASSERT_NE(d, nullptr);
    Pump();
    // A start typed, the end placed by two clicks with mouse input on.
    d->MouseInputBox()->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, d->MouseInputBox()->GetId());
    check.SetEventObject(d->MouseInputBox());
    d->MouseInputBox()->ProcessWindowEvent(check);
    CDrawFigureObject& plan = d->PlanView()->Figure();
    // The plan's pixel mapping comes with its first paint.
    ASSERT_TRUE(wx_testing::PumpUntil([&] {
      return plan.ContainsPixel(plan.WorldToPixelX(10), plan.WorldToPixelY(60)) &&
             plan.ContainsPixel(plan.WorldToPixelX(190), plan.WorldToPixelY(60));
    }));
    d->EndpointTable()->SetActiveCell(1, 1);
    d->ClickPlan(plan.WorldToPixelX(10), plan.WorldToPixelY(60));
    EXPECT_EQ(d->EndpointTable()->GetGridCursorRow(), 1);  // row 2 is next
    d->ClickPlan(plan.WorldToPixelX(190), plan.WorldToPixelY(60));
    EXPECT_TRUE(d->m_work.sectionLine.IsValid());
    EXPECT_GT(d->CoordinateTable()->GetMaxRows(), 20);
    EXPECT_NEAR(SheetGetDouble(*d->CoordinateTable(), 1, 1, -1), 0.0, 1.0);
    EXPECT_FALSE(SheetGetText(*d->CoordinateTable(), 3, 10).empty());
    Pump();
    ExpectDrawn(d->PlanView(), "free_section_plan.png");
    ExpectDrawn(d->ProfileView(), "free_section_profile.png");
    d->EndModal(wxID_OK);
  });
  EXPECT_TRUE(RunFreeSectionDialog(nullptr, doc, frame));
  EXPECT_TRUE(doc.m_Property.freeSection.sectionLine.IsValid());
  EXPECT_NEAR(doc.m_Property.freeSection.sectionLine.GetLength(), 180, 1.0);
  EXPECT_EQ(frame.modified, 0);  // the free section sends no data-modified message
}

// The picture a panel draws now.
wxImage Picture(CFigurePanel* panel) { return panel->Snapshot().ConvertToImage(); }

// What the free section shows, draws and stores after an edit of its end
// points (the active cell put back on the start, whose point the plan
// marks).
struct FreeSectionSeen {
  std::string endpoints, coordinates;
  wxImage plan, profile;
  int boxes = 0;
  double x = 0, y = 0, dx = 0, dy = 0;
};

FreeSectionSeen EditFreeSection(COrbeckDoc& doc, StubViewFrame& frame, const SheetEdit& edit) {
  FreeSectionSeen seen;
  platform::ScopedMessageBoxHook boxes;
  wxTheApp->CallAfter([&] {
    auto* d = wx_testing::FindTopLevel<CDialogFreeSection>();
    ASSERT_NE(d, nullptr);
    Pump();
    edit(*d->EndpointTable());
    Pump();
    d->EndpointTable()->SetGridCursor(0, 0);
    seen.endpoints = d->EndpointTable()->Model().CopyText({1, 1, 2, 2});
    CSpreadSheet* list = d->CoordinateTable();
    seen.coordinates = list->GetMaxRows() > 0 ? list->Model().CopyText({1, 1, 4, list->GetMaxRows()}) : "";
    seen.plan = Picture(d->PlanView());
    seen.profile = Picture(d->ProfileView());
    wx_testing::Press(d, wxID_OK);
  });
  EXPECT_TRUE(RunFreeSectionDialog(nullptr, doc, frame));
  seen.boxes = static_cast<int>(boxes.Shown().size());
  const Line2D& line = doc.m_Property.freeSection.sectionLine;
  seen.x = line.x, seen.y = line.y, seen.dx = line.dx, seen.dy = line.dy;
  return seen;
}

void ExpectSameAsTyped(const FreeSectionSeen& typed, const FreeSectionSeen& block, const char* what) {
  EXPECT_EQ(block.endpoints, typed.endpoints) << what;
  EXPECT_EQ(block.coordinates, typed.coordinates) << what;
  EXPECT_TRUE(SamePicture(block.plan, typed.plan)) << what;
  EXPECT_TRUE(SamePicture(block.profile, typed.profile)) << what;
  EXPECT_EQ(block.boxes, typed.boxes) << what;
  EXPECT_EQ(std::make_tuple(block.x, block.y, block.dx, block.dy), std::make_tuple(typed.x, typed.y, typed.dx, typed.dy))
      << what;
}

// A block pasted into the end points, and one cut or deleted from them, is
// shown, charted and stored by "閉じる" as the same cells typed one after
// another; reopened, the window reads it back. A paste with a cell that is
// no number is refused whole and changes nothing.
TEST(SlipDialogsDisplay, FreeSectionTakesPastedCutAndDeletedBlocksAsTypedCells) {
  COrbeckDoc doc;
  MakeCase(doc);
  StubViewFrame frame;
  const CFreeSectionSystem empty = doc.m_Property.freeSection;
  const FreeSectionSeen typed =
      EditFreeSection(doc, frame, TypeCells({{1, 1, "10"}, {2, 1, "60"}, {1, 2, "190"}, {2, 2, "60"}}));
  ASSERT_TRUE(doc.m_Property.freeSection.sectionLine.IsValid());
  EXPECT_NEAR(doc.m_Property.freeSection.sectionLine.GetLength(), 180, 1e-9);
  EXPECT_FALSE(typed.coordinates.empty());
  doc.m_Property.freeSection = empty;
  const FreeSectionSeen pasted = EditFreeSection(doc, frame, [](CSpreadSheet& t) {
    PasteIntoCell(t, 1, 1, "10\t60\n190\t60\n");
  });
  ExpectSameAsTyped(typed, pasted, "paste");
  wx_testing::SaveShot(pasted.profile, "free_section_pasted_profile.png");
  const CFreeSectionSystem line = doc.m_Property.freeSection;
  const FreeSectionSeen reopened = EditFreeSection(doc, frame, [](CSpreadSheet&) {});
  EXPECT_EQ(reopened.endpoints, "10.000\t60.000\n190.000\t60.000\n");
  EXPECT_EQ(reopened.coordinates, typed.coordinates);
  EXPECT_TRUE(SamePicture(reopened.profile, typed.profile));

  // The end point emptied by typing, by Delete and by a cut.
  const FreeSectionSeen typedEmpty = EditFreeSection(doc, frame, TypeCells({{1, 2, ""}, {2, 2, ""}}));
  EXPECT_EQ(typedEmpty.endpoints, "10.000\t60.000\n\t\n");
  for (const bool cut : {false, true}) {
    doc.m_Property.freeSection = line;
    ExpectSameAsTyped(typedEmpty, EditFreeSection(doc, frame, [cut](CSpreadSheet& t) { DeleteBlock(t, 1, 2, 2, 2, cut); }),
                      cut ? "cut" : "delete");
  }
  EXPECT_EQ(ClipboardHolds(), "190.000\t60.000\n");

  // Refused whole: nothing changes but the warning.
  doc.m_Property.freeSection = line;
  const FreeSectionSeen refused = EditFreeSection(doc, frame, [](CSpreadSheet& t) {
    PasteIntoCell(t, 1, 1, "300\t900\n1500\tabc\n");
  });
  EXPECT_EQ(refused.boxes, 1);
  EXPECT_EQ(refused.endpoints, reopened.endpoints);
  EXPECT_TRUE(SamePicture(refused.profile, reopened.profile));
  EXPECT_NEAR(doc.m_Property.freeSection.sectionLine.GetLength(), 180, 1e-9);
}

TEST(SlipDialogsDisplay, CutAndFillMarksLevelsAndAppliesToTheGround) {
  COrbeckDoc doc;
  MakeCase(doc);
  StubViewFrame frame;
  const double before = doc.GetField(0).GetNodeValue(20, 12);
  wxTheApp->CallAfter([&] {
    auto* d = wx_testing::FindTopLevel<CDialogKirimori>();
    ASSERT_NE(d, nullptr);
    Pump();
    // Strip nodes 10..30 of row 12 (across the valley's floor in x).
    d->SetMode(2);
    d->Sheet()->SelectBlock(11, 13, 31, 13);
    d->AssignSelection();
    d->SetMode(1);
    d->Sheet()->SelectBlock(21, 3, 21, 22);  // a backfill run down column 20 across the valley
    d->AssignSelection();
    d->SetDirection(1);
    Pump();
    ExpectDrawn(d->PlanView(), "cut_and_fill_plan.png");
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    ASSERT_TRUE(d->Accept());
    d->EndModal(wxID_OK);
  });
  EXPECT_TRUE(RunFillExcavateDialog(nullptr, doc, frame));
  EXPECT_EQ(frame.modified, 1);
  EXPECT_EQ(frame.displayMode, 0);
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 4);
  // The valley along y = 60 (row 12) was filled along the columns.
  const double after = doc.GetField(0).GetNodeValue(20, 12);
  EXPECT_GT(after, RoundToDecimals(before, 1) + 0.5);
  // The old ground became the sliding surface below the fill.
  EXPECT_NEAR(doc.GetField(1).GetNodeValue(20, 12), RoundToDecimals(before, 1), 1e-9);
  // Marks were cleared (the box is checked by default), depths always.
  for (double v : doc.m_Property.cutAndFill.depths) ASSERT_EQ(v, 0.0);
  for (int m : doc.m_Property.cutAndFill.modes) ASSERT_EQ(m, 0);
}

// The ellipsoid editor on the sloping case, opened through a view as the
// program opens it (its owner is a frame of its own).
class EllipsoidEditorDisplay : public ::testing::Test {
 protected:
  void SetUp() override { MakeCase(m_doc); }

  // The editor just opened, or nullptr if it did not open.
  CEllipseSectionEditor* OpenEllipsoidEditor() {
    m_owner = std::make_unique<wxFrame>(nullptr, wxID_ANY, "owner");
    m_view = std::make_unique<COrbeckViewCore>(m_doc, m_frame, m_window);
    RegisterSlipEditors(*m_view, m_owner.get());
    m_view->OpenEllipseSectionDialog();
    return dynamic_cast<CEllipseSectionEditor*>(m_view->GetEllipseSectionDialog());
  }

  // The ground at the pass points A (30 m) and B (110 m) along the line.
  struct ValleyLine {
    double zA;
    double zB;
  };
  // The plan line west to east through the valley (y = 60).
  static ValleyLine PlaceLineAlongTheValley(CDialogEllipseSection* d) {
    ellipsoid_testing::PlacePlanLine(d, kValleyLine);
    ellipse::CEllipseSectionModel& m = d->Model();
    return {m.GroundAt(ellipse::kLongitudinal, 30), m.GroundAt(ellipse::kLongitudinal, 110)};
  }

  COrbeckDoc m_doc;
  StubViewFrame m_frame;
  StubViewWindow m_window;
  // Declared last, so the view goes first, before all it was given.
  std::unique_ptr<wxFrame> m_owner;
  std::unique_ptr<COrbeckViewCore> m_view;
};

TEST_F(EllipsoidEditorDisplay, BuildsASlipSurface) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  // Plan line west to east through the valley, A and B on the ground, a
  // centre above; then C on the ground in the cross section and its centre.
  ellipsoid_testing::PlacePlanLine(d, kValleyLine);
  ellipse::CEllipseSectionModel& m = d->Model();
  ellipsoid_testing::PlaceLongitudinal(d, 30, 110, 80, 5);
  // D and the centre's elevation were filled in from the longitudinal ellipse.
  EXPECT_FALSE(SheetGetText(*d->Table(2), 2, 2).empty());
  ellipsoid_testing::PlaceCross(d, 30);
  ASSERT_TRUE(m.Current().IsEllipsoidDefined());
  EXPECT_NE(d->ResultText()->GetValue().utf8_string().find("Lw (幅軸長)"), std::string::npos);
  EXPECT_GT(editor->m_nodes[0].GetCount(), 10);
  Pump();
  ExpectDrawn(d->View(0), "ellipse_plan.png");
  ExpectDrawn(d->View(1), "ellipse_longitudinal.png");
  ExpectDrawn(d->View(2), "ellipse_cross.png");
  {
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    d->OnOK();
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "この設定ですべり面を作成します。よろしいですか？");
  }
  EXPECT_EQ(m_view->GetEllipseSectionDialog(), nullptr);
  EXPECT_TRUE(m_doc.m_Property.ellipses[0].IsEllipsoidDefined());
  EXPECT_EQ(m_frame.modified, 1);
  // The sliding surface now lies below the ground inside the ellipsoid.
  const CDataCalcArea a = m_doc.m_Property.GetCalcArea();
  int below = 0;
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i)
      below += m_doc.GetField(1).GetNodeValue(i, j) < m_doc.GetField(0).GetNodeValue(i, j) - 0.5;
  EXPECT_GT(below, 10);
  Pump();
}

// "*" from the main keyboard (Shift and the key that carries it, as a user
// types it) in the elevation column computes the pass point's elevation on
// the ground, as does "*" typed into the cell's editor; text that is not a
// number is refused with a message and the cell keeps its value.
TEST_F(EllipsoidEditorDisplay, StarFromEitherKeyTakesTheGroundAndOtherTextIsRefused) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  const auto [zA, zB] = PlaceLineAlongTheValley(d);
  ellipse::CEllipseSectionModel& m = d->Model();
  ASSERT_NE(zA, kNoValue);
  CSpreadSheet* lon = d->Table(1);
  TypeIntoCell(*lon, 1, 1, "30");
  TypeIntoCell(*lon, 1, 2, "110");
  Pump();

  // Shift and the main keyboard's "*" key on A's elevation cell.
  d->Raise();
  lon->SetFocus();
  lon->SetGridCursor(0, 1);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return d->IsActive() && lon->HasFocus(); }));
  wxUIActionSimulator sim;
  sim.Char('*', wxMOD_SHIFT);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return !SheetGetText(*lon, 2, 1).empty(); }))
      << "the cell is still empty";
  EXPECT_EQ(SheetGetText(*lon, 2, 1), platform::Format("%.3f", zA));
  EXPECT_NEAR(m.Current().firstPoints[0].y, zA, 1e-3);
  EXPECT_FALSE(lon->IsCellEditControlEnabled());

  {
    // Text that is no number in B's elevation cell: refused, B stays unset.
    platform::ScopedMessageBoxHook hook({MsgResult::Ok});
    TypeIntoCell(*lon, 2, 2, "abc");
    ASSERT_TRUE(wx_testing::PumpUntil([&] { return !hook.Shown().empty(); }));
    EXPECT_EQ(hook.Shown()[0].text,
              "値が正しくありません。\n\n（数値を入力してください。地形上の標高は '*' で計算します。）");
    EXPECT_EQ(SheetGetText(*lon, 2, 2), "");
    EXPECT_FALSE(m.Current().secondPoints[0].DiffersFrom(kNoValue));
    // "*" in the abscissa column is no number either.
    TypeIntoCell(*lon, 1, 2, "*");
    ASSERT_TRUE(wx_testing::PumpUntil([&] { return hook.Shown().size() == 2; }));
    EXPECT_EQ(SheetGetText(*lon, 1, 2), "110");
  }
  // "*" typed into B's elevation cell through its editor.
  TypeIntoCell(*lon, 2, 2, "*");
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return !SheetGetText(*lon, 2, 2).empty(); }));
  EXPECT_EQ(SheetGetText(*lon, 2, 2), platform::Format("%.3f", zB));
  EXPECT_NEAR(m.Current().secondPoints[0].y, zB, 1e-3);
  d->OnCancel();
  Pump();
}

// "*" typed into an elevation cell and OK pressed at once, the cell's
// editor still open: the elevation is taken from the ground before OK
// stores the section.
TEST_F(EllipsoidEditorDisplay, OkRightAfterAStarTakesTheGroundFirst) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  const double zA = PlaceLineAlongTheValley(d).zA;
  ASSERT_NE(zA, kNoValue);
  CSpreadSheet* lon = d->Table(1);
  TypeIntoCell(*lon, 1, 1, "30");
  Pump();
  TypeIntoCellPending(*lon, 2, 1, "*");
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  wx_testing::Press(d, wxID_OK);
  Pump();
  ASSERT_EQ(m_view->GetEllipseSectionDialog(), nullptr);
  EXPECT_NEAR(m_doc.m_Property.ellipses[0].firstPoints[0].y, zA, 1e-3);
}

// A text typed into a cell that is no number is refused in a box that
// belongs to the editor, so that a click on the editor cannot hide it.
TEST_F(EllipsoidEditorDisplay, RefusalsBelongToTheEditor) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  PlaceLineAlongTheValley(d);
  wx_testing::BoxParents boxes;
  CSpreadSheet* lon = d->Table(1);
  TypeIntoCell(*lon, 1, 1, "abc");
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return boxes.Count() == 1; }));
  EXPECT_EQ(boxes.Text(0), "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(boxes.Parent(0), d);
  EXPECT_EQ(SheetGetText(*lon, 1, 1), "");
  d->OnCancel();
  Pump();
}

// Text that is no number typed into a cell and OK clicked at once: the
// click ends the edit, the refusal is shown and OK goes no further (no
// question whether to make the surface); the editor stays open.
TEST_F(EllipsoidEditorDisplay, OkClickedRightAfterARefusedCellGoesNoFurther) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  PlaceLineAlongTheValley(d);
  CSpreadSheet* lon = d->Table(1);
  d->Raise();
  lon->SetFocus();
  lon->SetGridCursor(0, 0);
  lon->EnableCellEditControl();
  wxGridCellEditor* cell = lon->GetCellEditor(0, 0);
  auto* field = dynamic_cast<wxTextCtrl*>(cell->GetControl());
  cell->DecRef();
  ASSERT_NE(field, nullptr);
  field->SetValue("abc");
  auto* ok = d->FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return ok->IsShownOnScreen(); }));
  platform::ScopedMessageBoxHook hook({MsgResult::Ok});
  wxUIActionSimulator sim;
  sim.MouseMove(ok->GetScreenPosition() + ok->GetSize() / 2);
  Pump();
  sim.MouseClick();
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return !hook.Shown().empty(); }));
  Pump();
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(m_view->GetEllipseSectionDialog(), editor);
  EXPECT_EQ(SheetGetText(*lon, 1, 1), "");
  d->OnCancel();
  Pump();
}

// The resize radios choose which view takes a grown dialog: the plan
// (mode 0), the longitudinal section (1) or the cross section (2) grows by
// the whole change, and no other view grows in height; choosing another
// mode puts the dialog back at its first size.
TEST_F(EllipsoidEditorDisplay, GrowsTheChosenView) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  const wxSize first = d->GetSize();
  const auto settle = [&](const wxSize& wanted) {
    wx_testing::PumpUntil([&] { return d->GetSize() == wanted; });
    Pump();
  };
  const int dx = 120, dy = 90;
  for (int mode : {1, 2, 0}) {
    SCOPED_TRACE(mode);
    d->SetResizeMode(mode);
    settle(first);
    ASSERT_EQ(d->GetSize(), first);
    std::array<wxSize, 3> before;
    for (int v = 0; v < 3; ++v) before[v] = d->View(v)->GetSize();
    d->SetSize(first + wxSize(dx, dy));
    settle(first + wxSize(dx, dy));
    ASSERT_EQ(d->GetSize(), first + wxSize(dx, dy));
    for (int v = 0; v < 3; ++v) {
      const wxSize now = d->View(v)->GetSize();
      if (v == mode) {
        EXPECT_EQ(now, before[v] + wxSize(dx, dy)) << "view " << v;
      } else {
        EXPECT_EQ(now.y, before[v].y) << "view " << v;
      }
    }
    // Back to the first size for the next mode.
    d->SetResizeMode((mode + 1) % 3);
    settle(first);
    EXPECT_EQ(d->GetSize(), first);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(d->View(v)->GetSize(), before[v]) << "view " << v;
    d->SetResizeMode(mode);
  }
  editor->Dialog()->OnCancel();
  Pump();
}

// Grown in the plan mode, the plan view lays its plot out for the larger
// area (the margins shrink once it has grown by a quarter).
TEST_F(EllipsoidEditorDisplay, PlanViewUsesItsGrowth) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  d->SetResizeMode(0);
  Pump();
  EXPECT_DOUBLE_EQ(d->PlanGrowth(), 1.0);
  CFigurePanel* plan = d->View(0);
  plan->Refresh();
  plan->Update();
  Pump();
  const CDataCalcArea before = plan->Figure().m_plot;
  const wxSize grow(plan->GetSize().x * 2 / 5, plan->GetSize().y * 2 / 5);
  const wxSize wanted = d->GetSize() + grow;
  d->SetSize(wanted);
  wx_testing::PumpUntil([&] { return d->GetSize() == wanted; });
  ASSERT_EQ(d->GetSize(), wanted);
  EXPECT_GT(d->PlanGrowth(), 1.25);
  plan->Refresh();
  plan->Update();
  Pump();
  const CDataCalcArea after = plan->Figure().m_plot;
  EXPECT_TRUE(after.xmin != before.xmin || after.xmax != before.xmax || after.ymin != before.ymin ||
              after.ymax != before.ymax);
  editor->Dialog()->OnCancel();
  Pump();
}

// What the ellipsoid editor shows and draws after an edit of 通過点 C, and
// what OK stores (the cross section's pass point C and the surface made).
struct EllipsoidSeen {
  std::string cross, result;
  std::array<wxImage, 3> views;
  int boxes = 0;
  Point2D storedC;
  double slipSum = 0;
};

// A complete ellipsoid on the sloping case, then `edit` on its cross-section
// table, then OK; each run on a case of its own.
EllipsoidSeen EditPassPointC(const SheetEdit& edit) {
  EllipsoidSeen seen;
  COrbeckDoc doc;
  MakeCase(doc);
  StubViewFrame frame;
  StubViewWindow window;
  auto owner = std::make_unique<wxFrame>(nullptr, wxID_ANY, "owner");
  auto view = std::make_unique<COrbeckViewCore>(doc, frame, window);
  RegisterSlipEditors(*view, owner.get());
  view->OpenEllipseSectionDialog();
  auto* editor = dynamic_cast<CEllipseSectionEditor*>(view->GetEllipseSectionDialog());
  EXPECT_NE(editor, nullptr);
  if (editor == nullptr) return seen;
  CDialogEllipseSection* d = editor->Dialog();
  Pump();
  ellipsoid_testing::PlacePlanLine(d, kValleyLine);
  ellipsoid_testing::PlaceLongitudinal(d, 30, 110, 80, 5);
  ellipsoid_testing::PlaceCross(d, 30);
  CSpreadSheet* cross = d->Table(2);
  EXPECT_TRUE(d->Model().Current().IsEllipsoidDefined());
  // Warnings and OK's question are answered with OK.
  platform::ScopedMessageBoxHook boxes({MsgResult::Ok, MsgResult::Ok, MsgResult::Ok});
  edit(*cross);
  Pump();
  cross->SetGridCursor(0, 0);
  seen.cross = cross->Model().CopyText({1, 1, 2, 3});
  seen.result = d->ResultText()->GetValue().utf8_string();
  for (int v = 0; v < 3; ++v) seen.views[v] = Picture(d->View(v));
  const std::size_t asked = boxes.Shown().size();
  d->OnOK();
  Pump();
  seen.boxes = static_cast<int>(asked);
  EXPECT_EQ(view->GetEllipseSectionDialog(), nullptr);
  seen.storedC = doc.m_Property.ellipses[0].firstPoints[1];
  const CDataCalcArea a = doc.m_Property.GetCalcArea();
  for (int j = 0; j < a.ny; ++j)
    for (int i = 0; i < a.nx; ++i) seen.slipSum += doc.GetField(1).GetNodeValue(i, j);
  // Reopened, the editor reads the stored C back.
  view->OpenEllipseSectionDialog();
  editor = dynamic_cast<CEllipseSectionEditor*>(view->GetEllipseSectionDialog());
  if (editor != nullptr) {
    EXPECT_EQ(SheetGetDouble(*editor->Dialog()->Table(2), 1, 1, kNoValue), RoundToDecimals(seen.storedC.x, 3));
    editor->Dialog()->OnCancel();
  }
  Pump();
  return seen;
}

void ExpectSameAsTyped(const EllipsoidSeen& typed, const EllipsoidSeen& block, const char* what) {
  EXPECT_EQ(block.cross, typed.cross) << what;
  EXPECT_EQ(block.result, typed.result) << what;
  for (int v = 0; v < 3; ++v) EXPECT_TRUE(SamePicture(block.views[v], typed.views[v])) << what << " view " << v;
  EXPECT_EQ(block.boxes, typed.boxes) << what;
  EXPECT_EQ(block.storedC.x, typed.storedC.x) << what;
  EXPECT_EQ(block.storedC.y, typed.storedC.y) << what;
  EXPECT_EQ(block.slipSum, typed.slipSum) << what;
}

// 通過点 C pasted into the cross section, "*" for its elevation among the
// pasted cells, and C cut or deleted: the section, its marker, Lw and the
// surface OK makes are those of the same cells typed one after another. A
// paste with a cell that is no number is refused whole.
TEST(EllipsoidEditorBlocks, PassPointCPastedCutOrDeletedIsTakenAsTyped) {
  const EllipsoidSeen untouched = EditPassPointC([](CSpreadSheet&) {});
  const EllipsoidSeen typed = EditPassPointC(TypeCells({{1, 1, "45"}, {2, 1, "100"}}));
  EXPECT_NE(typed.result, untouched.result) << "Lw follows C";
  EXPECT_NEAR(typed.storedC.x, 45, 1e-9);
  ExpectSameAsTyped(typed, EditPassPointC([](CSpreadSheet& t) { PasteIntoCell(t, 1, 1, "45\t100"); }), "paste");

  const EllipsoidSeen typedStar = EditPassPointC(TypeCells({{1, 1, "45"}, {2, 1, "*"}}));
  EXPECT_NE(typedStar.storedC.y, typed.storedC.y) << "the elevation comes from the ground";
  ExpectSameAsTyped(typedStar, EditPassPointC([](CSpreadSheet& t) { PasteIntoCell(t, 1, 1, "45\t*"); }),
                    "paste with *");

  const EllipsoidSeen typedEmpty = EditPassPointC(TypeCells({{1, 1, ""}, {2, 1, ""}}));
  EXPECT_EQ(typedEmpty.cross.substr(0, 2), "\t\n");
  for (const bool cut : {false, true})
    ExpectSameAsTyped(typedEmpty, EditPassPointC([cut](CSpreadSheet& t) { DeleteBlock(t, 1, 1, 2, 1, cut); }),
                      cut ? "cut" : "delete");

  const EllipsoidSeen refused = EditPassPointC([](CSpreadSheet& t) { PasteIntoCell(t, 1, 1, "45\tabc"); });
  EXPECT_EQ(refused.boxes, 1);
  EXPECT_EQ(refused.cross, untouched.cross);
  EXPECT_EQ(refused.storedC.x, untouched.storedC.x);
  EXPECT_EQ(refused.slipSum, untouched.slipSum);
}

TEST_F(EllipsoidEditorDisplay, CancelLeavesTheCase) {
  CEllipseSectionEditor* editor = OpenEllipsoidEditor();
  ASSERT_NE(editor, nullptr);
  SheetSetText(*editor->Dialog()->Table(0), 1, 1, "20");
  editor->Dialog()->TableChanged(0);
  editor->Dialog()->OnCancel();
  EXPECT_EQ(m_view->GetEllipseSectionDialog(), nullptr);
  EXPECT_FALSE(m_doc.m_Property.ellipses[0].sectionLines[0].GetStart().DiffersFrom(kNoValue));
  EXPECT_EQ(m_frame.modified, 0);
  Pump();
}

}  // namespace
