// The title screen's lasting effect: the skip-title flag of the settings
// store, written from its check box when the screen is closed with Start.
#pragma once

class CSystemData;

namespace title_screen {

// The form view shows the screen only while the flag is 0.
bool ShouldShow(const CSystemData& settings);
// Start: the check box "この画面は次回から表示しない" into the flag.
void StoreStart(CSystemData& settings, bool skipNextTime);

}  // namespace title_screen
