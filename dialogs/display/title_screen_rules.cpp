/*
 * Reads and writes the settings' skip-title flag: the screen shows only while it is 0, and Start
 * stores the check box as 1 or 0.
 */
#include "dialogs/display/title_screen_rules.h"

#include "conditions/system_data.h"

namespace title_screen {

bool ShouldShow(const CSystemData& settings) { return settings.skipTitleScreen == 0; }

void StoreStart(CSystemData& settings, bool skipNextTime) {
  settings.skipTitleScreen = skipNextTime ? 1 : 0;
}

}  // namespace title_screen
