// The open dialog and message boxes of the library inside a wxWidgets
// program.
#include <wx/app.h>
#include <wx/filedlg.h>

#include "loader/file_chooser.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"

namespace loader {

std::optional<std::filesystem::path> ChooseQuillaFile() {
  if (wxTheApp == nullptr) return std::nullopt;
  wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                      "QUILLA Data File|*.qdt;*.qdt2", wxFD_OPEN);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return std::filesystem::path(static_cast<const char*>(dialog.GetPath().fn_str()));
}

void PrepareMessageBoxes() {
  // The library carries its own copy of the message-box function; point it
  // at the program's dialogs once a wxWidgets program runs.
  static bool installed = false;
  if (installed || wxTheApp == nullptr) return;
  platform::SetMessageBoxHandler(&platform::ShowWxMessageBox);
  installed = true;
}

}  // namespace loader
