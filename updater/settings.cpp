/*
 * Reads and writes the settings INI through a Boost property tree. ReadSettings parses the whole
 * file and keeps the ignore version, the connection values and the raw [connection] subtree. It
 * replaces the caller's settings only after all of that has succeeded. SaveIgnoreSetting builds a
 * fresh tree from the ignore value and that kept subtree, so every other key is dropped on save.
 */
#include "updater/settings.h"

#include <boost/property_tree/ini_parser.hpp>
#include <sstream>
#include <system_error>

#include "platform/archive.h"
#include "platform/files.h"
#include "platform/number_format.h"

namespace pellwick {

namespace pt = boost::property_tree;

namespace {

// Sanity limit on the settings file.
constexpr std::uintmax_t kMaxIniBytes = 1 << 20;

// Splits a dotted name such as property.notify_ignore_version into its section and key.
pt::ptree::path_type IniPath(const char* dotted) { return pt::ptree::path_type(dotted, '.'); }

// A value with a line break or another control character would let the
// service's text add lines, sections or keys to the file.
bool IsSafeIniValue(const std::string& value) {
  for (const char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

IniReadStatus ReadSettings(const std::filesystem::path& iniPath, PellwickSettings& settings) {
  std::error_code ec;
  if (!std::filesystem::exists(iniPath, ec) || std::filesystem::is_directory(iniPath, ec))
    return IniReadStatus::Missing;
  pt::ptree tree;
  try {
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(iniPath, kMaxIniBytes);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    // read_ini throws on syntax errors and on a repeated section name, and both are reported as
    // Bad.
    pt::read_ini(in, tree);
  } catch (const std::exception&) {
    return IniReadStatus::Bad;
  }

  PellwickSettings read;
  if (auto v = tree.get_optional<std::string>(IniPath(kIgnoreVersionPath))) read.ignoreVersion = *v;
  if (auto section = tree.get_child_optional(kConnectionSection)) {
    read.connectionSection = *section;
    ConnectionSettings& c = read.connection;
    if (auto v = section->get_optional<std::string>("user")) c.user = *v;
    if (auto v = section->get_optional<std::string>("password")) c.password = *v;
    if (auto v = section->get_optional<std::string>("ca_file")) c.caFile = *v;
    if (auto v = section->get_optional<std::string>("timeout")) {
      const std::optional<double> seconds = platform::ParseDouble(*v);
      // A timeout outside (0, 86400] seconds, or text that does not parse, keeps the default.
      if (seconds && *seconds > 0.0 && *seconds <= 24 * 3600.0) c.timeoutSeconds = *seconds;
    }
  }
  settings = std::move(read);
  return IniReadStatus::Read;
}

bool SaveIgnoreSetting(const std::filesystem::path& iniPath, bool ticked,
                       const std::string& version, const pt::ptree& connectionSection) {
  pt::ptree tree;
  // A ticked version containing a control character is stored as an empty value, the same as an
  // unticked one.
  const bool store = ticked && IsSafeIniValue(version);
  tree.put(IniPath(kIgnoreVersionPath), store ? version : std::string());
  if (!connectionSection.empty()) tree.add_child(kConnectionSection, connectionSection);
  try {
    std::ostringstream out;
    pt::write_ini(out, tree);
    platform::WriteFileAtomically(iniPath, out.str());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace pellwick
