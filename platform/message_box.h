// The one function through which every message box is shown.
//
// The GUI installs a handler that shows a real dialog; without one (console
// programs, tests) the box is written to standard error and answered with
// its default button. Tests install a ScopedMessageBoxHook to answer boxes
// and to read what was shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  // The answer when the box is not shown to anyone (no handler).
  MsgResult defaultResult = MsgResult::Ok;
};

using MessageBoxHandler = std::function<MsgResult(const MessageBoxRequest&)>;

// Shows a box and returns the button chosen.
MsgResult ShowMessageBox(const MessageBoxRequest& request);
MsgResult ShowMessageBox(const std::string& text, const std::string& caption,
                         MsgButtons buttons = MsgButtons::Ok,
                         MsgIcon icon = MsgIcon::None);

// Installs the handler (the GUI does this once at start-up); returns the
// previous one. An empty handler restores the default.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// For tests: while alive, every box is recorded and answered from the
// queue of answers (the box's default when the queue is empty).
//
// Precedence: an active hook always answers, whatever handler is installed
// and whenever it was installed (the innermost hook when hooks nest); then
// the installed handler; then the default, which writes "caption: text" to
// standard error and returns the request's defaultResult. The two-argument
// ShowMessageBox sets defaultResult from the buttons: Ok for Ok, No for
// YesNo, Cancel for OkCancel, YesNoCancel and RetryCancel.
class ScopedMessageBoxHook {
 public:
  explicit ScopedMessageBoxHook(std::vector<MsgResult> answers = {});
  ~ScopedMessageBoxHook();
  ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
  ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

  const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
  void QueueAnswer(MsgResult answer) { m_answers.push_back(answer); }
  // Runs while each box is up, after it is recorded and before it is
  // answered: a test looks at the windows then, or serves the events that
  // a real box's own loop would serve meanwhile.
  void WhileShown(std::function<void(const MessageBoxRequest&)> action) { m_whileShown = std::move(action); }

 private:
  std::vector<MessageBoxRequest> m_shown;
  std::vector<MsgResult> m_answers;
  std::size_t m_next = 0;
  std::function<void(const MessageBoxRequest&)> m_whileShown;
  MessageBoxHandler m_previous;
};

}  // namespace platform
