// Builds without the GUI have no open dialog.
#include "loader/file_chooser.h"

namespace loader {

std::optional<std::filesystem::path> ChooseQuillaFile() { return std::nullopt; }

void PrepareMessageBoxes() {}

}  // namespace loader
