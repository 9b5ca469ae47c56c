// Running an outside tool from a test and reading what it prints.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace view_testing {

// What the shell command prints on its standard output ("" when it cannot
// be started).
inline std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

}  // namespace view_testing
