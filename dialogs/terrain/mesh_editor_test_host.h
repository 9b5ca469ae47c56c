// A mesh editor host for the tests: counts what the editor asks of it.
#pragma once

#include <cstdint>

#include "dialogs/terrain/mesh_pages.h"

namespace terrain_testing {

struct CountingMeshHost : IMeshEditorHost {
  int modified = 0;
  int repaints = 0;
  int closes = 0;
  void DataModified() override { ++modified; }
  void SetSurfaceSelection(std::int32_t) override {}
  void SetDisplayMode(std::int32_t) override {}
  void InvalidateView(bool) override { ++repaints; }
  void CloseMeshEditor() override { ++closes; }
};

}  // namespace terrain_testing
