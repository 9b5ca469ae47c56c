/*
 * Keeps a dialog's control states in maps keyed by control id, with defaults for any id never set:
 * empty text, unchecked, enabled, shown and editable. Numbers are read through ParseWindowDouble
 * and written with FormatDecimals. Declared number fields are checked against their rules only
 * while the user could edit them.
 */
#include "dialogs/conditions/control_states.h"

#include <cmath>
#include <limits>

#include "core/text_format.h"
#include "core/ui_helpers.h"

std::string CControlStates::Text(int id) const {
  const auto it = text.find(id);
  // A missing id reads as empty, so IsEmpty and Number treat it like an empty edit.
  return it == text.end() ? std::string() : it->second;
}

double CControlStates::Number(int id) const { return ParseWindowDouble(Text(id)); }

bool CControlStates::IsEmpty(int id) const { return Text(id).empty(); }

void CControlStates::SetNumber(int id, double value, int decimals) {
  text[id] = FormatDecimals(value, decimals);
}

void CControlStates::DeclareNumbers(std::initializer_list<int> ids, const exp_edit::NumberRule& rule) {
  for (int id : ids) numbers[id] = rule;
}

std::optional<std::pair<int, std::string>> CControlStates::RefusedNumber() const {
  // The map runs in ascending id order, so the lowest refused id is the one reported.
  for (const auto& [id, rule] : numbers) {
    if (!IsEnabled(id) || !IsShown(id) || IsReadOnly(id)) continue;
    std::string warning = exp_edit::NumberWarning(rule, Text(id));
    if (!warning.empty()) return std::make_pair(id, std::move(warning));
  }
  return std::nullopt;
}

std::optional<platform::MessageBoxRequest> RefusedNumberBox(const CControlStates& states) {
  const auto refused = states.RefusedNumber();
  if (!refused) return std::nullopt;
  platform::MessageBoxRequest box;
  box.text = refused->second;
  box.caption = CExpEditRules::kWarningCaption;
  box.icon = platform::MsgIcon::Warning;
  return box;
}

bool CControlStates::Checked(int id) const {
  const auto it = check.find(id);
  return it != check.end() && it->second;
}

int CControlStates::RadioIndex(std::initializer_list<int> ids) const {
  int found = -1, index = 0;
  for (int id : ids) {
    // A later checked control overrides an earlier one: with the first and third of three checked,
    // the result is 2.
    if (Checked(id)) found = index;
    ++index;
  }
  return found;
}

void CControlStates::SetRadio(std::initializer_list<int> ids, int index) {
  int k = 0;
  // An index outside the group, such as -1, clears every control of the group.
  for (int id : ids) check[id] = (k++ == index);
}

bool CControlStates::IsEnabled(int id) const {
  const auto it = enabled.find(id);
  return it == enabled.end() || it->second;
}

void CControlStates::Enable(std::initializer_list<int> ids, bool value) {
  for (int id : ids) enabled[id] = value;
}

bool CControlStates::IsShown(int id) const {
  const auto it = shown.find(id);
  return it == shown.end() || it->second;
}

bool CControlStates::IsReadOnly(int id) const {
  const auto it = readOnly.find(id);
  return it != readOnly.end() && it->second;
}

int ReadIntOr(std::string_view text, int emptyValue) {
  if (text.empty()) return emptyValue;
  const double v = ParseWindowDouble(text);
  // Infinities and values at or past the int32 ends give the end of their sign, so 3e9 gives
  // 2147483647.
  if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0)
    return v < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

double ReadRealOr(std::string_view text, double emptyValue) {
  if (text.empty()) return emptyValue;
  return ParseWindowDouble(text);
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  // Truncation goes toward zero, so -3.7 gives -3.
  return static_cast<int>(value);
}
