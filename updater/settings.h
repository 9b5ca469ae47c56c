// Pellwick.ini: the version the user asked not to be told about again, and
// the connection settings of the request.
//
//   [property]
//   notify_ignore_version=1.3
//   [connection]
//   user=...          (service login; built-in default when absent)
//   password=...
//   ca_file=...       (extra CA certificates to trust, PEM)
//   timeout=60        (seconds for the whole transfer)
//
// Writing keeps only [property] with its one key and the [connection]
// section as it was read; whatever else the file held is dropped.
#pragma once

#include <boost/property_tree/ptree.hpp>
#include <filesystem>
#include <optional>
#include <string>

namespace pellwick {

inline constexpr const char* kIniFileName = "Pellwick.ini";
inline constexpr const char* kIgnoreVersionPath = "property.notify_ignore_version";
inline constexpr const char* kConnectionSection = "connection";

struct ConnectionSettings {
  std::string user = "halvern";
  std::string password = "quorv7";
  std::string caFile;
  double timeoutSeconds = 60.0;
};

struct PellwickSettings {
  std::optional<std::string> ignoreVersion;
  ConnectionSettings connection;
  // The [connection] section exactly as read; written back unchanged.
  boost::property_tree::ptree connectionSection;
};

enum class IniReadStatus {
  Missing,  // no such file (or a folder of that name): defaults
  Read,
  Bad,      // unreadable or not INI: defaults
};

// Reads the file into `settings` (left at its defaults unless Read).
IniReadStatus ReadSettings(const std::filesystem::path& iniPath, PellwickSettings& settings);

// Writes the ignore setting: `version` when `ticked`, else an empty value,
// together with the kept [connection] section. False when the file could
// not be written (the old file then stays as it was).
bool SaveIgnoreSetting(const std::filesystem::path& iniPath, bool ticked,
                       const std::string& version,
                       const boost::property_tree::ptree& connectionSection);

}  // namespace pellwick
