/*
 * Bridges wx windows to the plain helpers: GetWindowDouble hands a window's text to
 * ParseWindowDouble, and BrowseForFolder runs a folder dialog, with strings and paths passed as
 * UTF-8.
 */
#include "core/wx/ui_helpers_wx.h"

#include <wx/dirdlg.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include "core/ui_helpers.h"

double GetWindowDouble(const wxWindow* window) {
  if (window == nullptr) return 0.0;
  wxString text;
  // Edit-like controls give their typed value; any other window gives its label.
  if (const auto* entry = dynamic_cast<const wxTextEntry*>(window))
    text = entry->GetValue();
  else
    text = window->GetLabel();
  return ParseWindowDouble(text.utf8_string());
}

std::optional<std::filesystem::path> BrowseForFolder(wxWindow* parent, const std::string& title,
                                                     const std::filesystem::path& initialFolder) {
  wxDirDialog dialog(parent, wxString::FromUTF8(title), wxString::FromUTF8(initialFolder.native()),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return std::filesystem::path(dialog.GetPath().utf8_string());
}
