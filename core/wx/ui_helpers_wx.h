// The wx side of the small user-interface helpers: a window's text as a
// number and the folder browser.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class wxWindow;

// The window's text (an edit box's value, else its label) read as
// ParseWindowDouble reads it; 0 for a null window.
double GetWindowDouble(const wxWindow* window);

// Lets the user choose an existing folder, opening on `initialFolder`.
// Nothing when the user cancels.
std::optional<std::filesystem::path> BrowseForFolder(wxWindow* parent, const std::string& title,
                                                     const std::filesystem::path& initialFolder);
