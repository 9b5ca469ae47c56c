// The program-facing side of a load: the open dialog and the message boxes.
// The wx implementation is linked when the library is built with the GUI;
// without it there is no dialog (a load through it counts as cancelled).
#pragma once

#include <filesystem>
#include <optional>

namespace loader {

// Shows the open dialog for a QUILLA data file; the chosen path, or nothing
// when the user cancelled.
std::optional<std::filesystem::path> ChooseQuillaFile();

// Routes this library's message boxes to the running program's dialogs
// (when one runs; otherwise they go to standard error).
void PrepareMessageBoxes();

}  // namespace loader
