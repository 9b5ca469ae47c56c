/*
 * Splits a path by scanning its bytes: an optional "X:" drive, then everything up to the last '\\'
 * or '/' as the folder, and the rest as the file name, split at its last dot. For example,
 * "C:\a\b.c.txt" gives "C:", "\a\", "b.c" and ".txt". FilePathParts calls the splitter and drops
 * the dot from the extension.
 */
#include "document/file_path_parts.h"

std::int32_t SplitFilePath(std::string_view path, std::string& drive, std::string& dir,
                           std::string& fname, std::string& ext) {
  // UTF-8 continuation and lead bytes are never '\\', '/', ':' or '.', so a
  // byte scan cannot mistake part of a character for a separator.
  std::string_view rest = path;
  std::string_view d;
  // Only a ':' as the second byte marks a drive; "ab:c" counts as one too.
  if (rest.size() >= 2 && rest[1] == ':') {
    d = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  const std::size_t sep = rest.find_last_of("\\/");
  const std::string_view folder = sep == std::string_view::npos ? std::string_view()
                                                                : rest.substr(0, sep + 1);
  const std::string_view file = sep == std::string_view::npos ? rest : rest.substr(sep + 1);
  // The last dot wins, so ".profile" gives an empty name and the extension ".profile".
  const std::size_t dot = file.rfind('.');
  const std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  constexpr std::size_t kMax = 255;
  if (d.size() > 2 || folder.size() > kMax || name.size() > kMax || extension.size() > kMax)
    return 0;
  drive = d;
  dir = folder;
  fname = name;
  ext = extension;
  return 1;
}

FilePathParts::FilePathParts(std::string_view path) {
  // The result is ignored; when a part is too long, every member stays empty.
  SplitFilePath(path, drive, dir, fname, ext);
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
}
