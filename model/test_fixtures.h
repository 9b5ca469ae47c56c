// Helpers of the model tests: the byte fixtures of testdata/ and a field
// bound to a simulation input with a chosen calculation area.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/files.h"

namespace model_test {

// MORVANE_TEST_DATA names this folder; without it the folder of this header
// is used.
inline std::filesystem::path TestDataDir() {
  const char* dir = std::getenv("MORVANE_TEST_DATA");
  const std::filesystem::path base =
      dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path();
  return base / "testdata";
}

inline std::vector<std::uint8_t> Fixture(const std::string& name) {
  return platform::ReadWholeFile(TestDataDir() / name);
}

// A loading archive over a fixture.
inline platform::Archive LoadArchive(const std::string& name) {
  return platform::Archive(Fixture(name));
}

// A simulation input whose area has nx x ny nodes of the given pitch from
// (xmin, ymin), and a field bound to it.
struct BoundField {
  BoundField(std::int32_t nx, std::int32_t ny, double dx = 10.0, double dy = 10.0,
             double xmin = 0.0, double ymin = 0.0) {
    CDataCalcArea& a = property.calcArea;
    a.xmin = xmin;
    a.ymin = ymin;
    a.nx = nx;
    a.ny = ny;
    a.dx = dx;
    a.dy = dy;
    a.UpdateMaximum();
    field.SetProperty(&property);
  }
  // Node values from a function of the node's world position.
  template <typename F>
  void SetPlane(F height) {
    const CDataCalcArea& a = property.calcArea;
    std::vector<double> v(static_cast<std::size_t>(a.nx) * a.ny);
    for (std::int32_t j = 0; j < a.ny; ++j)
      for (std::int32_t i = 0; i < a.nx; ++i)
        v[static_cast<std::size_t>(j) * a.nx + i] = height(a.xmin + i * a.dx, a.ymax - j * a.dy);
    if (field.SetMeshValues(v.data()) != 1) std::abort();
  }

  COrbeckProperty property;
  CField field;
};

}  // namespace model_test
