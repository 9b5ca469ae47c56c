// libFuzzer target over the DEM tool's reader of control-point text files
// (dialogs/terrain/dem_tool_model.h): the input is scanned for its range
// and then matched onto a small grid over that range, as the tool does.
// Nothing may crash, leak or overrun.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dialogs/terrain/dem_tool_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const DemProgress progress = [](std::int64_t, double, const DemRange*) {};
  std::istringstream scan(text);
  const DemRange range = CDemToolModel::ScanRange(scan, progress);
  if (range.points == 0) return 0;
  DemGrid grid;
  grid.minX = range.minX;
  grid.maxX = range.maxX;
  grid.minY = range.minY;
  grid.maxY = range.maxY;
  grid.nx = grid.ny = 8;
  grid.dx = (range.maxX - range.minX) / 7.0;
  grid.dy = (range.maxY - range.minY) / 7.0;
  if (!(grid.dx > 0.0) || !(grid.dy > 0.0) || !std::isfinite(grid.dx) || !std::isfinite(grid.dy))
    return 0;
  if (CDemToolModel::CheckGrid(grid, nullptr)) return 0;  // refused as OK refuses it
  std::istringstream make(text);
  std::int64_t lines = 0;
  (void)CDemToolModel::MakeMeshData(make, grid, grid.dx, progress, &lines);
  return 0;
}
