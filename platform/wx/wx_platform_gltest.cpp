// Display tests of the wxWidgets message box and pump (run by the shared wx
// test main, which starts a real wxApp so that GTK is up).
#include "platform/wx/wx_platform.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include "platform/wx/testing/pump.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace platform {
namespace {

// Installs the wx services for one test and removes them afterwards.
class WxServices : public ::testing::Test {
 protected:
  void SetUp() override { InstallWxPlatformServices(); }
  void TearDown() override {
    SetMessagePump(nullptr);
    SetMessageBoxHandler(nullptr);
  }
};

TEST_F(WxServices, InstallsPumpAndHandler) {
  EXPECT_NE(dynamic_cast<WxMessagePump*>(GetMessagePump()), nullptr);
}

TEST_F(WxServices, CallAfterRunsDuringPumpPendingMessages) {
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  bool ran = false;
  wxTheApp->CallAfter([&] { ran = true; });
  EXPECT_FALSE(ran);
  PumpPendingMessages();
  EXPECT_TRUE(ran);
}

TEST_F(WxServices, NothingHappensWithoutAnActiveLoop) {
  ASSERT_EQ(wxEventLoopBase::GetActive(), nullptr);
  bool ran = false;
  wxTheApp->CallAfter([&] { ran = true; });
  PumpPendingMessages();
  EXPECT_FALSE(ran);
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  PumpPendingMessages();
  EXPECT_TRUE(ran);
}

// The wx pump with a record of how deeply it was entered.
class DepthPump : public WxMessagePump {
 public:
  void PumpPending() override {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    ++calls;
    WxMessagePump::PumpPending();
    --depth;
  }
  int depth = 0, maxDepth = 0, calls = 0;
};

TEST_F(WxServices, ReentryIsRefused) {
  DepthPump pump;
  SetMessagePump(&pump);
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  int outer = 0, inner = 0;
  wxTheApp->CallAfter([&] {
    ++outer;
    wxTheApp->CallAfter([&] { ++inner; });
    PumpPendingMessages();  // inside the pump: returns at once
    WaitForMessages(5);     // likewise does not pump
  });
  PumpPendingMessages();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(pump.calls, 1);
  EXPECT_EQ(pump.maxDepth, 1);
  PumpPendingMessages();  // the event queued inside runs on the next pump
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(pump.calls, 2);
}

TEST_F(WxServices, WaitForMessagesWaitsBrieflyThenPumps) {
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  bool ran = false;
  wxTheApp->CallAfter([&] { ran = true; });
  WaitForMessages(5000);  // a short sleep (IdleWaitMs), not the timeout, then the pump
  EXPECT_TRUE(ran);
}

TEST_F(WxServices, TestHookTakesPrecedenceOverTheDialog) {
  ScopedMessageBoxHook hook({MsgResult::Yes});
  InstallWxPlatformServices();  // installing again does not bypass the hook
  EXPECT_EQ(ShowMessageBox("続けますか?", "MORVANE", MsgButtons::YesNo, MsgIcon::Question),
            MsgResult::Yes);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "続けますか?");
  EXPECT_EQ(hook.Shown()[0].caption, "MORVANE");
}

// Shows a real dialog and answers it from a timer inside its modal loop.
// wxMessageDialog on GTK is the native GtkMessageDialog run by
// gtk_dialog_run; the timer finds it among GTK's top-level windows and
// answers "No" through GTK itself. The build has no GTK headers of its own,
// so the few functions are looked up in the GTK library that wxWidgets
// has loaded.
struct GListNode {
  void* data;
  GListNode* next;
  GListNode* prev;
};
template <typename F>
F* GtkFunction(const char* name) {
  return reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
}
constexpr int kGtkResponseNo = -9;
constexpr int kGtkResponseOk = -5;
constexpr int kGtkResponseDeleteEvent = -4;

// Shows the box through ShowMessageBox and answers the GTK dialog with the
// response from a timer; `answered` counts the dialogs found.
MsgResult ShowAndAnswer(MsgButtons buttons, int response, int& answered) {
  answered = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    auto listToplevels = GtkFunction<GListNode*()>("gtk_window_list_toplevels");
    auto listFree = GtkFunction<void(GListNode*)>("g_list_free");
    auto dialogType = GtkFunction<unsigned long()>("gtk_message_dialog_get_type");
    auto isA = GtkFunction<int(void*, unsigned long)>("g_type_check_instance_is_a");
    auto respond = GtkFunction<void(void*, int)>("gtk_dialog_response");
    if (!listToplevels || !listFree || !dialogType || !isA || !respond) return;
    GListNode* list = listToplevels();
    for (GListNode* l = list; l; l = l->next) {
      if (isA(l->data, dialogType())) {
        respond(l->data, response);
        ++answered;
      }
    }
    listFree(list);
  });
  timer.Start(100);
  const MsgResult r = ShowMessageBox("テスト", "MORVANE", buttons, MsgIcon::Warning);
  timer.Stop();
  return r;
}

TEST_F(WxServices, RealDialogCanBeAnswered) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "top");
  wxTheApp->SetTopWindow(frame);
  frame->Show();
  int answered = 0;
  EXPECT_EQ(ShowAndAnswer(MsgButtons::YesNo, kGtkResponseNo, answered), MsgResult::No);
  EXPECT_GE(answered, 1);
  // Closed by the window manager: a Yes/No box gives No.
  EXPECT_EQ(ShowAndAnswer(MsgButtons::YesNo, kGtkResponseDeleteEvent, answered), MsgResult::No);
  EXPECT_GE(answered, 1);
  // Retry/Cancel: the relabelled OK button is Retry.
  EXPECT_EQ(ShowAndAnswer(MsgButtons::RetryCancel, kGtkResponseOk, answered), MsgResult::Retry);
  EXPECT_EQ(ShowAndAnswer(MsgButtons::OkCancel, kGtkResponseDeleteEvent, answered), MsgResult::Cancel);
  wxTheApp->SetTopWindow(nullptr);
  frame->Destroy();
}

// A box asked for while a dialog runs modally belongs to that dialog, so
// that closing the box brings the dialog back on top, not the main window.
TEST_F(WxServices, BoxesBelongToTheDialogThatRunsModally) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "top");
  wxTheApp->SetTopWindow(frame);
  frame->Show();
  EXPECT_EQ(MessageBoxParent(), frame);
  wxDialog outer(frame, wxID_ANY, "outer");
  wxWindow* seenOuter = nullptr;
  wxWindow* seenInner = nullptr;
  wxWindow* seenAfterInner = nullptr;
  const wxDialog* innerDialog = nullptr;
  outer.CallAfter([&] {
    seenOuter = MessageBoxParent();
    wxDialog inner(&outer, wxID_ANY, "inner");
    innerDialog = &inner;
    inner.CallAfter([&] {
      seenInner = MessageBoxParent();
      inner.EndModal(wxID_OK);
    });
    inner.ShowModal();
    seenAfterInner = MessageBoxParent();
    outer.EndModal(wxID_OK);
  });
  outer.ShowModal();
  EXPECT_EQ(seenOuter, &outer);
  EXPECT_EQ(seenInner, innerDialog);
  EXPECT_EQ(seenAfterInner, &outer);
  EXPECT_EQ(MessageBoxParent(), frame);
  wxTheApp->SetTopWindow(nullptr);
  frame->Destroy();
}

// Outside a modal dialog, a box belongs to the window that asked: the one
// named by an owner scope (a field that refuses its text), else the window
// in which the user last pressed a key or a mouse button (a modeless
// editor's command), so that a click on that window cannot hide the box
// behind it. A hidden window is passed over; a modal dialog holds all input
// and so owns every box.
TEST_F(WxServices, BoxesBelongToTheModelessWindowThatAsked) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "top", wxPoint(0, 0), wxSize(400, 300));
  wxTheApp->SetTopWindow(frame);
  frame->Show();
  auto* editor = new wxDialog(frame, wxID_ANY, "editor", wxPoint(500, 0), wxSize(300, 200));
  auto* field = new wxTextCtrl(editor, wxID_ANY, "", wxPoint(10, 10), wxSize(200, 30));
  auto* button = new wxButton(editor, wxID_ANY, "do", wxPoint(10, 60), wxSize(100, 40));
  editor->Show();
  wx_testing::PumpUntil([&] { return editor->IsShownOnScreen() && frame->IsShownOnScreen(); });
  wx_testing::Pump();
  EXPECT_EQ(MessageBoxParent(), frame);
  {
    const ScopedMessageBoxOwner owner(field);
    EXPECT_EQ(MessageBoxParent(), editor);
    {
      const ScopedMessageBoxOwner inner(frame);
      EXPECT_EQ(MessageBoxParent(), frame);
    }
    EXPECT_EQ(MessageBoxParent(), editor);
    // A modal dialog holds all input.
    wxDialog modal(frame, wxID_ANY, "modal");
    wxWindow* seen = nullptr;
    modal.CallAfter([&] {
      seen = MessageBoxParent();
      modal.EndModal(wxID_OK);
    });
    modal.ShowModal();
    EXPECT_EQ(seen, &modal);
  }
  EXPECT_EQ(MessageBoxParent(), frame);

  // Pressed by the user, through the window system.
  wxUIActionSimulator sim;
  const auto click = [&](wxWindow* w) {
    sim.MouseMove(w->GetScreenPosition() + wxPoint(5, 5));
    wx_testing::Pump();
    sim.MouseClick();
    wx_testing::Pump();
  };
  click(button);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return MessageBoxParent() == editor; }));
  click(frame);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return MessageBoxParent() == frame; }));
  click(button);
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return MessageBoxParent() == editor; }));
  editor->Hide();
  EXPECT_EQ(MessageBoxParent(), frame);
  {
    const ScopedMessageBoxOwner owner(field);
    EXPECT_EQ(MessageBoxParent(), frame);
  }
  editor->Destroy();
  wx_testing::Pump();
  EXPECT_EQ(MessageBoxParent(), frame);
  wxTheApp->SetTopWindow(nullptr);
  frame->Destroy();
}

}  // namespace
}  // namespace platform
