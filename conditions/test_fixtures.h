// Where the conditions tests find their fixture files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace conditions_testing {

// The fixtures lie in testdata/ beside the tests.
inline std::filesystem::path Fixture(const std::string& name) {
  std::filesystem::path dir = ".";
  if (const char* data = std::getenv("MORVANE_TEST_DATA"))
    dir = data;
  else if (const char* source = std::getenv("MORVANE_SOURCE_DIR"))
    dir = std::filesystem::path(source) / "conditions";
  return dir / "testdata" / name;
}

}  // namespace conditions_testing
