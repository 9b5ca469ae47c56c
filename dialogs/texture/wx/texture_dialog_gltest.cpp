// The background-image dialog on a display (xvfb-run): a corner dragged
// with mouse events sent to the preview window lands in the record and the
// table.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "controls/wx/spread_sheet.h"
#include "dialogs/texture/wx/texture_dialog.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/pump.h"

namespace {

using wx_testing::Pump;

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

}  // namespace
