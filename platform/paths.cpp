// Stored paths (backslashes, drive letters, code page 932) to native paths.
#include "platform/paths.h"

#include <algorithm>

#include "platform/cp932.h"

namespace platform {

std::filesystem::path PathFromStoredText(std::string_view utf8) {
  std::string s(utf8);
  std::replace(s.begin(), s.end(), '\\', '/');
  return std::filesystem::path(s);
}

std::filesystem::path PathFromStoredBytes(std::string_view cp932Bytes) {
  // Decoding first keeps a trail byte 0x5C (as in "ソ" 0x83 0x5C) inside its
  // character; only real backslashes remain to be turned into '/'.
  return PathFromStoredText(cp932::ToUtf8(cp932Bytes));
}

bool HasDriveLetter(std::string_view utf8) {
  if (utf8.size() < 2 || utf8[1] != ':') return false;
  const char c = utf8[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string PathToText(const std::filesystem::path& path) { return path.generic_string(); }

std::filesystem::path PathFromText(std::string_view utf8) {
  return std::filesystem::path(std::string(utf8));
}

}  // namespace platform
