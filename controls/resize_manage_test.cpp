/*
 * Checks the resize rules against two fakes: a dialog that logs each rectangle it is asked to
 * invalidate or validate, and a control that stores its rectangle and counts its invalidations.
 * The cases cover growing, shrinking, returning to the set-up size, moving and widening on one
 * axis, and the manager's copying, indexing and defaults.
 */
#include "controls/resize_manage.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

struct FakeDialog : IResizeParent {
  std::vector<ResizeRect> invalidated, validated;
  void InvalidateRect(const ResizeRect& r) override { invalidated.push_back(r); }
  void ValidateRect(const ResizeRect& r) override { validated.push_back(r); }
};

// MoveTo only stores the rectangle, so after Resize `rect` shows exactly what the rule computed.
struct FakeControl : IResizeWindow {
  explicit FakeControl(ResizeRect r) : rect(r) {}
  ResizeRect rect;
  int invalidations = 0;
  ResizeRect GetRectInParent() const override { return rect; }
  void MoveTo(const ResizeRect& r) override { rect = r; }
  void Invalidate() override { ++invalidations; }
};

}  // namespace

TEST(ResizeManage, RulesFollowTheSizeChangeOnly) {
  FakeDialog dialog;
  FakeControl ok({200, 150, 275, 173}), browser({10, 10, 190, 140}), bottom({10, 150, 60, 170});
  CResizeManage m;
  m.Init({0, 0, 300, 200}, {250, 250}, {9999, 9999});
  m.Add(&dialog, &ok, true, true, false, false, false);
  m.Add(&dialog, &browser, false, false, true, true, true);
  m.Add(&dialog, &bottom, false, true, false, false, false);

  // Width 340 against 300 and height 230 against 200 give dx = 40 and dy = 30; the offset of 50 on
  // screen plays no part.
  m.Resize({50, 50, 390, 280});  // 40 x 30 larger, elsewhere on screen
  EXPECT_EQ(ok.rect, (ResizeRect{240, 180, 315, 203}));
  EXPECT_EQ(browser.rect, (ResizeRect{10, 10, 230, 170}));
  EXPECT_EQ(bottom.rect, (ResizeRect{10, 180, 60, 200}));
  EXPECT_TRUE(dialog.invalidated.empty()) << "a growing control invalidates nothing itself";
  EXPECT_EQ(ok.invalidations, 1);

  // dx = -20 and dy = -10 shrink the browser to 160 x 120, and the test expects the dialog to
  // repaint the old rectangle less the new one.
  m.Resize({0, 0, 280, 190});  // 20 x 10 smaller than at set-up
  EXPECT_EQ(browser.rect, (ResizeRect{10, 10, 170, 130}));
  ASSERT_EQ(dialog.invalidated.size(), 1u);
  EXPECT_EQ(dialog.invalidated[0], (ResizeRect{10, 10, 230, 170})) << "the old rectangle";
  EXPECT_EQ(dialog.validated[0], (ResizeRect{10, 10, 170, 130})) << "less the new one";

  m.Resize({0, 0, 300, 200});
  EXPECT_EQ(ok.rect, (ResizeRect{200, 150, 275, 173}));
  EXPECT_EQ(browser.rect, (ResizeRect{10, 10, 190, 140}));
  EXPECT_EQ(bottom.rect, (ResizeRect{10, 150, 60, 170}));
}

TEST(ResizeManage, MoveAndSizeOnOneAxisMovesTheFarEdgeTwice) {
  FakeDialog dialog;
  FakeControl c({10, 10, 50, 30});
  CResizeManage m;
  m.Init({0, 0, 100, 100}, {}, {9999, 9999});
  m.Add(&dialog, &c, true, false, true, false, false);
  // dx = 20: moving shifts both edges to 30 and 70, and widening adds another 20 to the right
  // edge, giving 90.
  m.Resize({0, 0, 120, 100});
  EXPECT_EQ(c.rect, (ResizeRect{30, 10, 90, 30}));
}

TEST(ResizeManage, CopiesIndexingAndLimits) {
  CResizeManage fresh;
  EXPECT_EQ(fresh.GetMaxTrackSize(), (ResizeSize{9999, 9999}));
  EXPECT_EQ(fresh.GetMinTrackSize(), (ResizeSize{0, 0}));
  fresh.Resize({0, 0, 10, 10});  // no rules: nothing happens

  FakeDialog dialog;
  FakeControl a({1, 2, 3, 4});
  CResizeManage copy;
  {
    CResizeManage source;
    source.Init({0, 0, 100, 100}, {}, {9999, 9999});
    source.Add(&dialog, &a, true, false, false, false, false);
    // The copy is read after `source` is gone, so the rules it holds must be its own.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetCount(), 1);
  }
  EXPECT_EQ(copy.GetAt(0).m_rcOrg, (ResizeRect{1, 2, 3, 4}));
  EXPECT_EQ(copy.GetAt(0).m_pCtrl, &a);
  EXPECT_THROW(copy.GetAt(1), std::invalid_argument);
  EXPECT_THROW(copy.GetAt(-1), std::invalid_argument);
  copy.RemoveAll();
  EXPECT_EQ(copy.GetCount(), 0);

  CResizeCtrl empty;
  empty.Apply(10, 10);  // a rule without a control does nothing
}
