/*
 * Checks the dialog model with plain values and no window: line splitting, the content for an
 * offer, a necessary offer, an up-to-date result and a server failure, the layout with and without
 * a screen bound, and which addresses OK may open. Every geometry call uses an 80-pixel OK button,
 * so OK sits at width-180 and Cancel at width-95 throughout.
 */
#include "updater/dialog_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using pellwick::DialogData;

TEST(PellwickDialogModel, SplitLines) {
  using V = std::vector<std::string>;
  // An empty text gives no line, while a lone line feed gives one empty line; only an empty final
  // piece is dropped.
  EXPECT_EQ(pellwick::SplitLines(""), V{});
  EXPECT_EQ(pellwick::SplitLines("a"), V{"a"});
  EXPECT_EQ(pellwick::SplitLines("a\n"), V{"a"});
  EXPECT_EQ(pellwick::SplitLines("a\r\nb"), (V{"a", "b"}));
  EXPECT_EQ(pellwick::SplitLines("a\n\nb\n"), (V{"a", "", "b"}));
  EXPECT_EQ(pellwick::SplitLines("\n"), V{""});
  // A carriage return that is not followed by a line feed still vanishes instead of splitting the
  // line.
  EXPECT_EQ(pellwick::SplitLines("a\rb"), V{"ab"});
}

// Brace lists fill TextExtents in member order, so {300, 54, 18} is widestText, messageHeight and
// headlineHeight, with no message lines and no version line; in the last case 180+20+175 gives a
// height of 375, above the 270 minimum.
TEST(PellwickDialogModel, GeometryFollowsTheTexts) {
  const struct {
    pellwick::TextExtents extents;
    int width, height;
  } cases[] = {
      {{300, 54, 18}, 520, 270},
      {{400, 54, 18}, 590, 270},
      {{0, 0, 18}, 520, 270},
      {{200, 180, 20}, 520, 375},
  };
  for (const auto& c : cases) {
    const pellwick::DialogGeometry g = pellwick::ComputeDialogGeometry(c.extents, 80);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.okX, c.width - 180);
    EXPECT_EQ(g.cancelX, c.width - 95);
    EXPECT_EQ(g.buttonsY, c.height - 45);
    EXPECT_EQ(g.checkBoxX, 10);
    EXPECT_EQ(g.checkBoxY, c.height - 28);
  }
}

// The message box lies between the version line and the button row and
// holds the message's lines; a window that would not fit the screen is cut
// to it, moved onto it, and its message scrolls in the box.
TEST(PellwickDialogModel, GeometryIsBoundedByTheScreen) {
  // Three lines of 18 pixels on a large screen: the window keeps its
  // size, the box holds the lines with their gaps.
  pellwick::TextExtents three{300, 54, 18, 300, 3, 18};
  pellwick::DialogGeometry g = pellwick::ComputeDialogGeometry(three, 80, {0, 0, 1280, 1024});
  EXPECT_EQ(g.width, 520);
  EXPECT_EQ(g.height, 270);
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.messageX, 160);
  EXPECT_EQ(g.messageY, 70 + 18 + 18 + 21);
  EXPECT_EQ(g.messageContentHeight, 54 + 3 * 3);
  EXPECT_EQ(g.messageContentWidth, 300);
  EXPECT_GE(g.messageBoxHeight, g.messageContentHeight);
  EXPECT_GE(g.messageBoxWidth, g.messageContentWidth);

  // Twelve lines: the window grows until the lines end above the buttons.
  pellwick::TextExtents twelve{300, 12 * 18, 18, 300, 12, 18};
  // Here messageY is 127 and the content is 216 + 12*3 = 252, so the height 127+252+53 = 432 beats
  // the 409 from the text sum, and the box is exactly 252 tall.
  g = pellwick::ComputeDialogGeometry(twelve, 80);
  EXPECT_EQ(g.messageBoxHeight, g.messageContentHeight);
  EXPECT_LE(g.messageY + g.messageBoxHeight, g.buttonsY);

  const struct {
    const char* name;
    pellwick::TextExtents extents;
    pellwick::ScreenArea screen;
    int atX, atY;
  } cases[] = {
      {"a message far larger than the screen", {20000, 3001 * 18, 18, 20000, 3001, 18},
       {0, 0, 1280, 1024}, 0, 0},
      {"a work area below a panel", {20000, 3001 * 18, 18, 20000, 3001, 18}, {0, 27, 1280, 997},
       0, 0},
      {"a tall message only", {300, 3001 * 18, 18, 300, 3001, 18}, {1280, 0, 1024, 768}, 0, 0},
      {"a window placed past the edge", {300, 54, 18, 300, 3, 18}, {0, 0, 800, 600}, 700, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 3001-line messages cut the window to the screen's height and leave the message to
    // scroll. The panel case clamps y to 27, the offset screen clamps x to 1280, and the last case
    // moves the window from (700, 500) to (280, 330).
    g = pellwick::ComputeDialogGeometry(c.extents, 80, c.screen, c.atX, c.atY);
    const pellwick::ScreenArea& s = c.screen;
    // The window, and with it the buttons and the check box, on the screen.
    EXPECT_GE(g.x, s.x);
    EXPECT_GE(g.y, s.y);
    EXPECT_LE(g.x + g.width, s.x + s.width);
    EXPECT_LE(g.y + g.height, s.y + s.height);
    EXPECT_EQ(g.okX, g.width - 180);
    EXPECT_EQ(g.cancelX, g.width - 95);
    EXPECT_EQ(g.buttonsY, g.height - 45);
    EXPECT_EQ(g.checkBoxY, g.height - 28);
    EXPECT_GE(g.okX, 0);
    // The message box inside the window, above the buttons, with room to show lines.
    EXPECT_LE(g.messageX + g.messageBoxWidth, g.width);
    EXPECT_LE(g.messageY + g.messageBoxHeight, g.buttonsY);
    // A cut window still leaves a box of at least 200 pixels, or room for the whole message when
    // it is shorter.
    EXPECT_GE(g.messageBoxHeight, std::min(g.messageContentHeight, 200));
    EXPECT_EQ(g.messageContentHeight, c.extents.messageHeight + 3 * c.extents.messageLines);
  }
}

DialogData Data(bool newer, bool answerInvalid, bool fromUser, const char* type = "",
                bool ignored = false) {
  DialogData d;
  d.local.softname = "MORVANE";
  d.local.ver = "1.2";
  // A server failure gets an empty answer version, and an up-to-date result gets the local one.
  d.answer.ver = newer ? "1.3" : (answerInvalid ? "" : "1.2");
  d.answer.msg = "one\ntwo";
  d.answer.update_type = type;
  d.newer = newer;
  d.answerInvalid = answerInvalid;
  d.fromUser = fromUser;
  d.ignored = ignored;
  return d;
}

TEST(PellwickDialogModel, ContentPerCase) {
  const pellwick::DialogContent offer = pellwick::BuildDialogContent(Data(true, false, false));
  EXPECT_TRUE(offer.offer);
  EXPECT_EQ(offer.headline, "MORVANE のアップデートを利用できます。");
  EXPECT_EQ(offer.versionLine, "（ ver1.2→ver1.3 ）");
  EXPECT_EQ(offer.messageLines, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(offer.showOk);
  EXPECT_EQ(offer.cancelLabel, "キャンセル");
  EXPECT_TRUE(offer.showCheckBox);
  EXPECT_FALSE(offer.necessary);

  // Marked as ignored, so the saved tick of the hidden box can be checked.
  const auto necessary = pellwick::BuildDialogContent(Data(true, false, false, "necessary", true));
  EXPECT_TRUE(necessary.necessary);
  EXPECT_FALSE(necessary.showCheckBox);
  EXPECT_TRUE(necessary.checkBoxTicked);  // hidden, but its state is still saved
  // The type match is case-sensitive.
  EXPECT_FALSE(pellwick::BuildDialogContent(Data(true, false, false, "Necessary")).necessary);

  const auto upToDate = pellwick::BuildDialogContent(Data(false, false, true));
  EXPECT_FALSE(upToDate.offer);
  EXPECT_EQ(upToDate.headline, "MORVANE は最新の状態です。");
  EXPECT_FALSE(upToDate.showOk);
  EXPECT_EQ(upToDate.cancelLabel, "閉じる");
  EXPECT_FALSE(upToDate.showCheckBox);

  const auto failure = pellwick::BuildDialogContent(Data(false, true, true));
  EXPECT_EQ(failure.headline, "サーバーへのアクセスに失敗しました。");
  EXPECT_FALSE(failure.showOk);
  EXPECT_EQ(failure.cancelLabel, "閉じる");
  EXPECT_FALSE(failure.showCheckBox);
}

// Covers a bare scheme, non-web schemes, an option-like string, a local path, and an embedded
// space or line feed, each of them refused; the case of the scheme does not matter.
TEST(PellwickDialogModel, OnlyWebAddressesAreOpened) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.com/dl", true}, {"HTTP://example.com", true}, {"", false},
      {"https://", false},              {"file:///etc/passwd", false}, {"javascript:x", false},
      {"--help", false},                {"https://a b", false},        {"https://a\nb", false},
      {"/tmp/x.sh", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(pellwick::IsOpenableAddress(c.url), c.ok);
  }
}

}  // namespace
