/*
 * Keeps the per-user settings in an XML file through CXmlNode. Load parses the file and requires
 * the root element. It reads the last data path and three integer flags into locals and assigns
 * them only after all four reads, so a failed load leaves the members as they were. Save builds a
 * container root with four text children in a fixed order, formatting the flags with "%d".
 * LoadOrCreate runs at start-up. It writes a default file when none exists and otherwise loads,
 * and it turns every failure into a message instead of an exception.
 */
#include "conditions/system_data.h"

#include <cmath>
#include <limits>

#include "conditions/xml_node.h"
#include "platform/number_format.h"
#include "platform/user_dirs.h"

namespace {

// Tag names are compared exactly, so a root spelled in lower case is not found and the load fails.
constexpr std::string_view kRoot = "MORVANE_SYSTEM";
constexpr std::string_view kLastData = "LASTDATA";
constexpr std::string_view kSkipTitle = "SKIP_SHOWTITLE";
constexpr std::string_view kStopMouse = "STOP_MOUSEMOVE";
constexpr std::string_view kShowZero = "SHOWRESULT_DEFZERO";

// Strips spaces, tabs and line breaks from both ends. Text made only of blanks gives an empty
// string.
std::string Trim(const std::string& text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The leading decimal number of the text truncated toward zero; 0 when
// there is none (and for values beyond int32).
std::int32_t FlagFromText(const std::string& text) {
  // For example, "2.7" gives 2 and "abc" gives 0. A NaN fails both comparisons, so the negated
  // test also maps it to 0.
  const double value = std::trunc(platform::ParseLeadingDouble(text));
  if (!(value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()))
    return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace

CSystemData::CSystemData() {
  try {
    // ConfigDir may throw. Its message is kept for LoadOrCreate, and settingsPath stays empty.
    settingsPath = platform::ConfigDir() / "SystemData.sxm";
  } catch (const std::exception& e) {
    m_folderError = e.what();
  }
}

CSystemData::CSystemData(std::filesystem::path path) : settingsPath(std::move(path)) {}

bool CSystemData::Load(const std::filesystem::path& path) {
  // An empty argument selects settingsPath.
  const std::filesystem::path& file = path.empty() ? settingsPath : path;
  CXmlNode root;
  if (!root.Load(file)) return false;
  std::string text;
  // Without the root element nothing is assigned and the members keep their values.
  if (root.FindNode(kRoot, text) == nullptr) return false;

  // The results are not checked: a missing element leaves the text empty. The setting then becomes
  // an empty path or the flag 0.
  root.FindNode(kLastData, text);
  std::string lastData = Trim(text);
  root.FindNode(kSkipTitle, text);
  const std::int32_t skip = FlagFromText(text);
  root.FindNode(kStopMouse, text);
  const std::int32_t mouse = FlagFromText(text);
  root.FindNode(kShowZero, text);
  const std::int32_t zero = FlagFromText(text);

  // Assigned together only after every element was read.
  lastDataPath = std::move(lastData);
  skipTitleScreen = skip;
  noMouseWhileCalculating = mouse;
  showZeroValues = zero;
  return true;
}

void CSystemData::Save(const std::filesystem::path& path) const {
  const std::filesystem::path& file = path.empty() ? settingsPath : path;
  CXmlNode root;
  // The children are written in this order: last data, title skip, mouse, zero values. Load finds
  // each by name, so the order matters only for the file's bytes.
  root.Initialize(kRoot, CXmlNode::kContainer);
  root.AddChild(kLastData, CXmlNode::kText, lastDataPath);
  root.AddChild(kSkipTitle, CXmlNode::kText, platform::Format("%d", skipTitleScreen));
  root.AddChild(kStopMouse, CXmlNode::kText, platform::Format("%d", noMouseWhileCalculating));
  root.AddChild(kShowZero, CXmlNode::kText, platform::Format("%d", showZeroValues));
  root.Save(file);
}

std::string CSystemData::LoadOrCreate() {
  constexpr std::string_view kDefaults = "既定の設定で起動します。";
  // An empty path means the constructor could not make the settings folder.
  if (settingsPath.empty()) {
    return "設定フォルダを作成できませんでした。" + std::string(kDefaults) + "\n" + m_folderError;
  }
  std::error_code ec;
  // symlink_status with an error code never throws. A dangling link counts as existing, so it is
  // loaded rather than overwritten.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(settingsPath, ec));
  try {
    if (!exists) {
      // A missing file is created with the current defaults, and the empty message means success.
      Save();
      return {};
    }
    if (Load()) return {};
    return "設定ファイルを読み込めませんでした。" + std::string(kDefaults) + "\n" +
           settingsPath.string();
  } catch (const std::exception& e) {
    // The message depends on which step failed: reading an existing file, or saving a new one.
    return std::string(exists ? "設定ファイルを読み込めませんでした。"
                              : "設定ファイルを保存できませんでした。") +
           std::string(kDefaults) + "\n" + e.what();
  }
}
