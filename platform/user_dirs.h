// Where the programs find their read-only resources and where they write.
//
// Read-only resources are found from the executable's location. What the
// programs write for themselves (never into their installed folder) goes to
// per-user folders:
//   settings:      $XDG_CONFIG_HOME/<app>  (default ~/.config/<app>)
//   working files: $XDG_DATA_HOME/<app>    (default ~/.local/share/<app>)
//   caches:        $XDG_CACHE_HOME/<app>   (default ~/.cache/<app>)
// Each folder is created with mode 0700 on first use.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::string_view kDefaultApp = "morvane";

// The running program file, from /proc/self/exe.
std::filesystem::path ExecutablePath();
// The folder of the running program file.
std::filesystem::path ExecutableDir();

// Per-user folders, created (mode 0700) if missing; std::filesystem_error
// when they cannot be created.
std::filesystem::path ConfigDir(std::string_view app = kDefaultApp);
std::filesystem::path DataDir(std::string_view app = kDefaultApp);
std::filesystem::path CacheDir(std::string_view app = kDefaultApp);

// The user's home folder ($HOME, else the password database).
std::filesystem::path HomeDir();

}  // namespace platform
