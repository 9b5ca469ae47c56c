// For the tests that open windows: which window each message box would
// belong to.
#pragma once

#include <string>
#include <vector>

#include <wx/window.h>

#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"

namespace wx_testing {

// While alive, every message box asked for (with no ScopedMessageBoxHook
// active) is recorded with the window it would belong to, and answered
// with its default button without being shown.
class BoxParents {
 public:
  BoxParents() {
    m_previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
      m_texts.push_back(r.text);
      m_parents.push_back(platform::MessageBoxParent());
      return r.defaultResult;
    });
  }
  ~BoxParents() { platform::SetMessageBoxHandler(m_previous); }
  BoxParents(const BoxParents&) = delete;
  BoxParents& operator=(const BoxParents&) = delete;

  std::size_t Count() const { return m_texts.size(); }
  const std::string& Text(std::size_t k) const { return m_texts.at(k); }
  wxWindow* Parent(std::size_t k) const { return m_parents.at(k); }

 private:
  platform::MessageBoxHandler m_previous;
  std::vector<std::string> m_texts;
  std::vector<wxWindow*> m_parents;
};

}  // namespace wx_testing
