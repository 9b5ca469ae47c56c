// A file path split once into drive, folder, file name and extension.
// Both '\\' and '/' separate folders, so stored Windows paths split as
// well as native ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FilePathParts {
  explicit FilePathParts(std::string_view path);

  // "C:" or empty.
  std::string drive;
  // Folder with its leading and trailing separators.
  std::string dir;
  // Name without extension.
  std::string fname;
  // Extension without its dot.
  std::string ext;
};

// Splits the path (UTF-8) into its four parts, the extension with its dot.
// 1 split; 0 when a part is too long (drive above 2, the others above 255
// bytes), the outputs then untouched.
std::int32_t SplitFilePath(std::string_view path, std::string& drive, std::string& dir,
                           std::string& fname, std::string& ext);
