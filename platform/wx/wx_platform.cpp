// wxWidgets implementations of the platform's message box and message pump.
#include "platform/wx/wx_platform.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

namespace platform {

void WxMessagePump::PumpPending() {
  if (!wxIsMainThread()) return;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop) return;
  if (loop->IsYielding()) return;  // wx's own guard against recursive yields
  loop->YieldFor(wxEVT_CATEGORY_ALL);
}

void WxMessagePump::WaitAndPump(int timeoutMs) {
  wxMilliSleep(static_cast<unsigned long>(IdleWaitMs(timeoutMs, kMaxSleepMs)));
  PumpPending();
}

namespace {

// The owners of the open ScopedMessageBoxOwner scopes, innermost last.
std::vector<wxWeakRef<wxWindow>>& Owners() {
  static std::vector<wxWeakRef<wxWindow>> owners;
  return owners;
}

// Follows the top-level window in which the user last pressed a key or a
// mouse button: the window whose command asks for a box.
class PressedWindow : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    const bool pressed = type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN ||
                         type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
                         type == wxEVT_LEFT_DCLICK;
    if (pressed) {
      if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
        if (wxWindow* top = wxGetTopLevelParent(window)) m_window = top;
    }
    return Event_Skip;
  }
  wxWindow* Window() const { return m_window.get(); }

 private:
  wxWeakRef<wxWindow> m_window;
};

PressedWindow* g_pressed = nullptr;

bool Showing(const wxWindow* w) { return w != nullptr && !w->IsBeingDeleted() && w->IsShown(); }

}  // namespace

ScopedMessageBoxOwner::ScopedMessageBoxOwner(wxWindow* owner) {
  Owners().emplace_back(owner != nullptr ? wxGetTopLevelParent(owner) : nullptr);
}

ScopedMessageBoxOwner::~ScopedMessageBoxOwner() { Owners().pop_back(); }

wxWindow* MessageBoxParent() {
  for (auto* node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious()) {
    auto* dialog = wxDynamicCast(node->GetData(), wxDialog);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) return dialog;
  }
  if (!Owners().empty() && Showing(Owners().back().get())) return Owners().back().get();
  if (g_pressed != nullptr && Showing(g_pressed->Window())) return g_pressed->Window();
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

MsgResult ShowWxMessageBox(const MessageBoxRequest& request) {
  long style = 0;
  switch (request.buttons) {
    case MsgButtons::Ok: style |= wxOK; break;
    case MsgButtons::OkCancel: style |= wxOK | wxCANCEL; break;
    case MsgButtons::YesNo: style |= wxYES_NO; break;
    case MsgButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    case MsgButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
  }
  switch (request.icon) {
    case MsgIcon::None: style |= wxICON_NONE; break;
    case MsgIcon::Information: style |= wxICON_INFORMATION; break;
    case MsgIcon::Warning: style |= wxICON_WARNING; break;
    case MsgIcon::Error: style |= wxICON_ERROR; break;
    case MsgIcon::Question: style |= wxICON_QUESTION; break;
  }
  // The default button stays the toolkit's (the first button);
  // defaultResult is the answer only when nobody is asked.
  wxMessageDialog dialog(MessageBoxParent(), wxString::FromUTF8(request.text),
                         wxString::FromUTF8(request.caption), style);
  if (request.buttons == MsgButtons::RetryCancel)
    dialog.SetOKCancelLabels(wxString::FromUTF8("再試行(&R)"), wxID_CANCEL);

  MsgResult result;
  switch (dialog.ShowModal()) {
    case wxID_OK:
      result = request.buttons == MsgButtons::RetryCancel ? MsgResult::Retry : MsgResult::Ok;
      break;
    case wxID_YES: result = MsgResult::Yes; break;
    case wxID_NO: result = MsgResult::No; break;
    default: result = MsgResult::Cancel; break;  // Cancel, Escape, or the window closed
  }
  // A box closed without one of its buttons gives the answer that backs out.
  const bool offered =
      (result == MsgResult::Ok && (request.buttons == MsgButtons::Ok || request.buttons == MsgButtons::OkCancel)) ||
      ((result == MsgResult::Yes || result == MsgResult::No) &&
       (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel)) ||
      (result == MsgResult::Retry && request.buttons == MsgButtons::RetryCancel) ||
      (result == MsgResult::Cancel && request.buttons != MsgButtons::Ok && request.buttons != MsgButtons::YesNo);
  if (offered) return result;
  return request.buttons == MsgButtons::Ok ? MsgResult::Ok
         : request.buttons == MsgButtons::YesNo ? MsgResult::No
                                                : MsgResult::Cancel;
}

bool IsWindowOpen(const wxWindow* window) {
  for (const wxWindow* w = window; w != nullptr; w = w->GetParent()) {
    if (w->IsBeingDeleted()) return false;
    if (w->IsTopLevel()) return w->IsShown();
  }
  return false;
}

void CallAfterWhileOpen(wxWindow* window, std::function<void()> call) {
  window->CallAfter([target = wxWeakRef<wxWindow>(window), call = std::move(call)] {
    if (target && IsWindowOpen(target.get())) call();
  });
}

void InstallWxPlatformServices() {
  static WxMessagePump pump;
  SetMessageBoxHandler(&ShowWxMessageBox);
  SetMessagePump(&pump);
  if (g_pressed == nullptr) {
    // Lives as long as the program: wxWidgets keeps its filters in a list
    // that outlives every window.
    g_pressed = new PressedWindow;
    wxEvtHandler::AddFilter(g_pressed);
  }
}

}  // namespace platform
