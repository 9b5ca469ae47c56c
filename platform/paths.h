// Paths: native std::filesystem::path in memory. Stored paths in data files
// may be Windows paths: backslashes, a drive letter and code page 932
// bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Turns a stored path that is already UTF-8 text into a native path:
// backslashes become '/', so "C:\work\a.dat" becomes "C:/work/a.dat" and
// "\\server\share" becomes "//server/share". A drive letter is kept; such a
// path names nothing here and is treated as missing by the callers.
std::filesystem::path PathFromStoredText(std::string_view utf8);
// The same for a stored path in code page 932 bytes (decoded first, so a
// trail byte 0x5C of a double-byte character is never taken for a
// separator). Invalid bytes throw cp932::EncodingError.
std::filesystem::path PathFromStoredBytes(std::string_view cp932);
// True when the stored text starts with a drive letter ("C:" or "c:\").
bool HasDriveLetter(std::string_view utf8);

// A path as UTF-8 text with '/' separators, for messages and for formats
// that store a path.
std::string PathToText(const std::filesystem::path& path);
// A UTF-8 text (as typed or read) as a native path.
std::filesystem::path PathFromText(std::string_view utf8);

}  // namespace platform
