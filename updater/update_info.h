// The description of one product, as the installation leaves it beside the
// program (current_version.txt) and as the update service answers (the
// answer file), and the comparison of two versions "major.minor".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pellwick {

struct UpdateInfo {
  std::string ver;          // "major.minor"
  std::string msg;          // answer: message lines separated by line feeds
  std::string url;          // local: service address; answer: download page
  std::string update_type;  // answer: "necessary" for an update that cannot be ignored
  std::string softname;     // local: product name shown in the dialog
};

inline constexpr const char* kLocalVersionFileName = "current_version.txt";

// Reads the entry of `tag` from the local version file (`path`, or
// current_version.txt in `programFolder` when `path` is empty). Fills
// `ver`, `url` (one trailing "/" removed) and `softname`. True when the
// file was opened, an entry for the tag was found and both `ver` and `url`
// are non-empty; false at once when a `ver` does not read as "%d.%d".
bool ReadLocalVersion(UpdateInfo& info, const std::string& tag,
                      const std::filesystem::path& path,
                      const std::filesystem::path& programFolder);

// Reads the service's answer from `path`: the keys "msg", "ver", "url" and
// "update_type" at any depth, later ones overwriting earlier ones. Reading
// stops at the end of the text or at the first malformed token, keeping
// what was read before it. False only when the file cannot be opened.
bool ReadAnswerFile(UpdateInfo& info, const std::filesystem::path& path);

// Reads "%d.%d" as the C library does: leading white space and a sign are
// accepted before each number, anything after the second number is
// ignored. False unless both numbers were read (and fit an int).
bool ParseVersion(std::string_view text, int& major, int& minor);

// True when both texts parse and `answer` is a later version than `local`.
bool IsNewerVersion(std::string_view local, std::string_view answer);

}  // namespace pellwick
