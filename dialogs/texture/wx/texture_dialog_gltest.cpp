// The background-image dialog on a display (xvfb-run): a corner dragged
// with mouse events sent to the preview window lands in the record and the
// table.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "controls/sheet_cells.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/texture/wx/texture_dialog.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"

namespace {

using wx_testing::Pump;
using wx_testing::SamePicture;

void SendMouse(wxWindow& w, wxEventType type, int x, int y) {
  wxMouseEvent e(type);
  e.SetEventObject(&w);
  e.SetPosition(wxPoint(x, y));
  e.m_leftDown = type != wxEVT_LEFT_UP;
  w.ProcessWindowEvent(e);
}

struct TextureDialogTest : ::testing::Test {
  TextureDialogTest() {
    paths.texturePath = (dir / "texture.bmp").string();
    paths.previewPath = (dir / "preview.bmp").string();
    paths.programFolder = dir.path().string();
    record.m_texturePath = paths.texturePath;
    record.m_previewPath = paths.previewPath;
  }
  platform::testing_support::TempDir dir;
  TextureDialogPaths paths;
  CDataTextureSetting record;
};

TEST_F(TextureDialogTest, DraggingCornerCToTheMiddleOfThePreview) {
  CDialogTextureSetting dialog(nullptr, record, paths);
  dialog.Show();
  Pump();
  wxWindow& preview = dialog.Preview();
  const wxSize s = preview.GetClientSize();
  ASSERT_GT(s.x, 20);
  ASSERT_GT(s.y, 20);

  // Press on C (the upper right pixel), move, release in the middle.
  SendMouse(preview, wxEVT_LEFT_DOWN, s.x - 1, 0);
  EXPECT_TRUE(dialog.Model().IsDragging());
  SendMouse(preview, wxEVT_MOTION, s.x / 2, s.y / 2);
  SendMouse(preview, wxEVT_LEFT_UP, s.x / 2, s.y / 2);
  EXPECT_FALSE(dialog.Model().IsDragging());
  EXPECT_FALSE(dialog.HasCapture());

  const Point2D& c = dialog.WorkRecord().m_corners[2];
  EXPECT_NEAR(c.x * 1024.0, 512.0, 1024.0 / s.x + 1.0);
  EXPECT_NEAR(c.y * 1024.0, 512.0, 1024.0 / s.y + 1.0);
  // The table shows the whole image units it took.
  EXPECT_EQ(dialog.Sheet().GetText(1, 3), std::to_string(static_cast<int>(c.x * 1024.0 + 0.5)));
  EXPECT_EQ(dialog.Sheet().GetText(2, 3), std::to_string(static_cast<int>(c.y * 1024.0 + 0.5)));
  // The others stay.
  EXPECT_EQ(dialog.Sheet().GetText(1, 2), "1024");
  EXPECT_DOUBLE_EQ(dialog.WorkRecord().m_corners[1].x, 1.0);

  // A press far from every corner picks nothing.
  SendMouse(preview, wxEVT_LEFT_DOWN, s.x / 4, s.y / 4);
  EXPECT_FALSE(dialog.Model().IsDragging());
}

// What the dialog shows and draws after an edit of its corner table, and
// what OK stores (the record, when OK closed the dialog).
struct CornersSeen {
  std::string table;
  wxImage preview;
  bool okEnabled = false;
  bool accepted = false;
  int boxes = 0;
  std::vector<double> stored;
};

CornersSeen EditCorners(CDataTextureSetting& record, const TextureDialogPaths& paths, const SheetEdit& edit) {
  CornersSeen seen;
  platform::ScopedMessageBoxHook boxes;
  wxTheApp->CallAfter([&] {
    auto* d = wx_testing::FindTopLevel<CDialogTextureSetting>();
    ASSERT_NE(d, nullptr);
    Pump();
    edit(d->Sheet());
    Pump();
    d->Sheet().SetGridCursor(0, 0);
    seen.table = d->Sheet().Model().CopyText({1, 1, 2, 4});
    seen.preview = wx_testing::GrabWindow(&d->Preview());
    seen.okEnabled = d->FindWindow(wxID_OK)->IsEnabled();
    wx_testing::Press(d, wxID_OK);
    if (d->IsModal()) d->EndModal(wxID_CANCEL);
  });
  seen.accepted = RunTextureSettingDialog(nullptr, record, paths);
  seen.boxes = static_cast<int>(boxes.Shown().size());
  for (const Point2D& p : record.m_corners) seen.stored.insert(seen.stored.end(), {p.x, p.y});
  return seen;
}

void ExpectSameAsTyped(const CornersSeen& typed, const CornersSeen& block, const char* what) {
  EXPECT_EQ(block.table, typed.table) << what;
  EXPECT_TRUE(SamePicture(block.preview, typed.preview)) << what;
  EXPECT_EQ(block.okEnabled, typed.okEnabled) << what;
  EXPECT_EQ(block.accepted, typed.accepted) << what;
  EXPECT_EQ(block.boxes, typed.boxes) << what;
  EXPECT_EQ(block.stored, typed.stored) << what;
}

// Corner B pasted into the table moves its marker in the preview and OK
// stores it, as the same cells typed; reopened, the table reads it back.
// B cut or deleted is what emptying its cells by typing is (OK is then
// refused). A paste with a cell that is no number is refused whole.
TEST_F(TextureDialogTest, CornersPastedCutOrDeletedAreTakenAsTyped) {
  const CDataTextureSetting opening = record;
  const CornersSeen untouched = EditCorners(record, paths, [](CSpreadSheet&) {});
  ASSERT_TRUE(untouched.accepted);
  const CornersSeen typed = EditCorners(record, paths, TypeCells({{1, 2, "900"}, {2, 2, "100"}}));
  ASSERT_TRUE(typed.accepted);
  EXPECT_NE(typed.stored, untouched.stored);
  EXPECT_FALSE(SamePicture(typed.preview, untouched.preview)) << "the marker of B moved";
  record = opening;
  const CornersSeen pasted = EditCorners(record, paths, [](CSpreadSheet& t) { PasteIntoCell(t, 1, 2, "900\t100"); });
  ExpectSameAsTyped(typed, pasted, "paste");
  wx_testing::SaveShot(pasted.preview, "texture_corner_pasted.png");
  const CornersSeen reopened = EditCorners(record, paths, [](CSpreadSheet&) {});
  EXPECT_EQ(reopened.table.substr(reopened.table.find('\n') + 1, 8), "900\t100\n");

  const CDataTextureSetting moved = record;
  const CornersSeen typedEmpty = EditCorners(record, paths, TypeCells({{1, 2, ""}, {2, 2, ""}}));
  EXPECT_FALSE(typedEmpty.accepted);
  for (const bool cut : {false, true}) {
    record = moved;
    ExpectSameAsTyped(typedEmpty, EditCorners(record, paths, [cut](CSpreadSheet& t) { DeleteBlock(t, 1, 2, 2, 2, cut); }),
                      cut ? "cut" : "delete");
  }

  record = moved;
  const CornersSeen refused = EditCorners(record, paths, [](CSpreadSheet& t) { PasteIntoCell(t, 1, 2, "500\tabc"); });
  EXPECT_EQ(refused.boxes, 1);
  EXPECT_EQ(refused.table, reopened.table);
  EXPECT_EQ(refused.stored, reopened.stored);
}

}  // namespace
