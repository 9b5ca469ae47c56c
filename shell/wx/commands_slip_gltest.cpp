// The slip-surface commands in the running program (xvfb-run) on the
// bundled landslide sample: the free section keeps the stored line on
// Cancel and stores the edited one on "閉じる"; the ellipsoid editor and
// cut and fill have no menu road of their own.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>

#include "dialogs/slip/wx/free_section_dialog.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/program_test_fixture.h"

namespace {

using program_test::WhenShown;

class SlipCommandsTest : public CProgramTest {
 protected:
  std::string StartFile() const override {
    return (std::filesystem::path(MORVANE_SAMPLES_DIR) / "landslide" / "slope.mvx21").string();
  }
};

TEST_F(SlipCommandsTest, FreeSectionStoresTheLineOnlyOnClose) {
  const CDataCalcArea a = Doc().m_Property.calcArea;
  const Line2D opening = Doc().m_Property.freeSection.sectionLine;
  const Line2D edited(a.xmin, a.ymin, a.xmax, a.ymax);
  Doc().SetModified(false);
  for (const int result : {wxID_CANCEL, wxID_OK}) {
    bool seen = false;
    WhenShown<CDialogFreeSection>([&](CDialogFreeSection* dlg) {
      seen = true;
      // The dialog starts from the stored line.
      EXPECT_EQ(dlg->m_work.sectionLine.IsValid(), opening.IsValid());
      dlg->m_work.sectionLine = edited;
      dlg->EndModal(result);
    });
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFreeSectionOutput));
    ASSERT_TRUE(seen);
    const Line2D& stored = Doc().m_Property.freeSection.sectionLine;
    const Line2D& want = result == wxID_OK ? edited : opening;
    EXPECT_EQ(stored.x, want.x) << result;
    EXPECT_EQ(stored.y, want.y) << result;
    EXPECT_EQ(stored.dx, want.dx) << result;
    EXPECT_EQ(stored.dy, want.dy) << result;
  }
  // The free section sends no data-modified message.
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kEllipsoidSlipSurface));
  EXPECT_FALSE(Controller().IsCommandEnabled(cmd::kFillExcavate));
}

TEST_F(SlipCommandsTest, FreeSectionIsRefusedWithoutAGroundMesh) {
  Doc().m_Property.fieldDraw.surfaceSelection = 0;
  {
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFreeSectionOutput));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "先に地形領域設定をしてください。");
  }
  Doc().m_Property.fieldDraw.surfaceSelection = 2;
  Doc().GetField(0).Clear();
  ASSERT_EQ(Doc().GetField(0).GetMesh().GetNx(), 0);
  {
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFreeSectionOutput));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, "地表面のメッシュ情報が必要です。");
  }
}

}  // namespace
