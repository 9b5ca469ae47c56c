/*
 * Tests the three ways a box is answered: the default, which writes to standard error and returns
 * the request's default; the ScopedMessageBoxHook, which records each box and answers from its
 * queue; and an installed handler. The last test checks precedence. An active hook answers even
 * over a handler installed after it, nested hooks answer innermost first, and setting the handler
 * to nullptr brings back the default.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MessageBox, DefaultWritesToStandardErrorAndAnswersDefault) {
  ::testing::internal::CaptureStderr();
  // With neither hook nor handler each box goes to standard error, captured here so the "caption:
  // text" lines can be checked.
  EXPECT_EQ(ShowMessageBox("text one", "Caption"), MsgResult::Ok);
  EXPECT_EQ(ShowMessageBox("q", "C", MsgButtons::YesNo), MsgResult::No);
  EXPECT_EQ(ShowMessageBox("q", "C", MsgButtons::YesNoCancel), MsgResult::Cancel);
  EXPECT_EQ(ShowMessageBox("q", "C", MsgButtons::OkCancel), MsgResult::Cancel);
  EXPECT_EQ(ShowMessageBox("q", "C", MsgButtons::RetryCancel, MsgIcon::Error), MsgResult::Cancel);
  MessageBoxRequest r;
  r.text = "t";
  r.caption = "c";
  r.buttons = MsgButtons::YesNo;
  // A request built by hand keeps its own defaultResult, Yes here, although the two-argument form
  // would give No for YesNo.
  r.defaultResult = MsgResult::Yes;
  EXPECT_EQ(ShowMessageBox(r), MsgResult::Yes);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Caption: text one\n"), std::string::npos) << err;
  EXPECT_NE(err.find("c: t\n"), std::string::npos) << err;
}

TEST(MessageBox, HookRecordsAndAnswers) {
  ScopedMessageBoxHook hook({MsgResult::Yes, MsgResult::Retry});
  EXPECT_EQ(ShowMessageBox("first", "A", MsgButtons::YesNo, MsgIcon::Question), MsgResult::Yes);
  EXPECT_EQ(ShowMessageBox("second", "B", MsgButtons::RetryCancel), MsgResult::Retry);
  // The two queued answers are used up, so the third box gets YesNoCancel's default, Cancel;
  // QueueAnswer then adds one for the fourth box.
  EXPECT_EQ(ShowMessageBox("third", "C", MsgButtons::YesNoCancel), MsgResult::Cancel);  // default
  hook.QueueAnswer(MsgResult::Ok);
  EXPECT_EQ(ShowMessageBox("fourth", "D", MsgButtons::OkCancel), MsgResult::Ok);
  ASSERT_EQ(hook.Shown().size(), 4u);
  EXPECT_EQ(hook.Shown()[0].text, "first");
  EXPECT_EQ(hook.Shown()[0].caption, "A");
  EXPECT_EQ(hook.Shown()[0].icon, MsgIcon::Question);
  EXPECT_EQ(hook.Shown()[1].buttons, MsgButtons::RetryCancel);
}

TEST(MessageBox, HandlerAndHookPrecedence) {
  int handled = 0;
  auto previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
    ++handled;
    return MsgResult::Yes;
  });
  // No handler was installed before this one, so the test starts from the default.
  EXPECT_FALSE(previous);
  EXPECT_EQ(ShowMessageBox("x", "y", MsgButtons::YesNo), MsgResult::Yes);
  EXPECT_EQ(handled, 1);
  {
    ScopedMessageBoxHook outer({MsgResult::No});
    // A handler installed while a hook is active does not take over.
    auto mine = SetMessageBoxHandler([&](const MessageBoxRequest&) {
      handled += 100;
      return MsgResult::Ok;
    });
    EXPECT_EQ(ShowMessageBox("x", "y", MsgButtons::YesNo), MsgResult::No);
    {
      ScopedMessageBoxHook inner({MsgResult::Retry});
      EXPECT_EQ(ShowMessageBox("in", "y", MsgButtons::RetryCancel), MsgResult::Retry);
      EXPECT_EQ(inner.Shown().size(), 1u);
    }
    EXPECT_EQ(outer.Shown().size(), 1u);
    // The outer hook's one answer went to its first box, so this box gets YesNo's default, No, not
    // the newer handler's Ok.
    EXPECT_EQ(ShowMessageBox("x", "y", MsgButtons::YesNo), MsgResult::No);  // outer's default
    // Putting back the handler saved in `mine` restores the first handler before `outer` is
    // destroyed.
    SetMessageBoxHandler(std::move(mine));
  }
  // Still 1: while the hooks were active neither the first handler nor the +100 handler ran.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(ShowMessageBox("x", "y", MsgButtons::YesNo), MsgResult::Yes);
  EXPECT_EQ(handled, 2);
  SetMessageBoxHandler(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox("x", "y", MsgButtons::YesNo), MsgResult::No);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace platform
