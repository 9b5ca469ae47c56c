// The one message-box function, its installable handler and the test hook.
//
// Precedence: an active ScopedMessageBoxHook always answers (the innermost
// one), whatever handler is installed, so a test can answer boxes even when
// the GUI handler has been installed after the hook; then the installed
// handler; then the default (standard error and the default answer).
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;  // installed by the GUI
MessageBoxHandler g_hook;     // the innermost ScopedMessageBoxHook

MsgResult DefaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
  }
  return MsgResult::Cancel;
}

}  // namespace

MsgResult ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_hook ? g_hook : g_handler;
  }
  if (handler) return handler(request);
  if (request.caption.empty())
    std::fprintf(stderr, "%s\n", request.text.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
  std::fflush(stderr);
  return request.defaultResult;
}

MsgResult ShowMessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                         MsgIcon icon) {
  MessageBoxRequest request;
  request.text = text;
  request.caption = caption;
  request.buttons = buttons;
  request.icon = icon;
  request.defaultResult = DefaultAnswer(buttons);
  return ShowMessageBox(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(g_mutex);
  MessageBoxHandler previous = std::move(g_handler);
  g_handler = std::move(handler);
  return previous;
}

ScopedMessageBoxHook::ScopedMessageBoxHook(std::vector<MsgResult> answers)
    : m_answers(std::move(answers)) {
  MessageBoxHandler hook = [this](const MessageBoxRequest& request) {
    m_shown.push_back(request);
    if (m_whileShown) m_whileShown(request);
    if (m_next < m_answers.size()) return m_answers[m_next++];
    return request.defaultResult;
  };
  std::lock_guard lock(g_mutex);
  m_previous = std::move(g_hook);
  g_hook = std::move(hook);
}

ScopedMessageBoxHook::~ScopedMessageBoxHook() {
  std::lock_guard lock(g_mutex);
  g_hook = std::move(m_previous);
}

}  // namespace platform
