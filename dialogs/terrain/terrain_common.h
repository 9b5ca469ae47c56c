// Small things every terrain dialog shares.
#pragma once

#include <string>

namespace terrain {
// The caption of the terrain dialogs' message boxes.
inline constexpr const char* kAppTitle = "地すべり・津波統合シミュレーション  Selvora";
// "%.Nf" without the process locale.
std::string FormatFixed(double value, int decimals);
}  // namespace terrain
