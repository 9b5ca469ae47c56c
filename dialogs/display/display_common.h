// What the display and result-inspection dialogs share.
#pragma once

namespace display_dialogs {

// Caption of their message boxes: the application title.
inline constexpr const char* kAppTitle = "地すべり・津波統合シミュレーション  Selvora";

}  // namespace display_dialogs
