// The calculation mesh of a case: a rectangle in plan, the node counts and
// the pitch. Node (i, j), column i from the west edge and row j from the
// north edge, lies at (xmin + i*dx, ymax - j*dy); a flat per-node array has
// nx*ny values, node (i, j) at index j*nx + i.
#pragma once

#include <cstdint>

#include "core/points.h"

namespace platform {
class Archive;
}

struct CMeshIndex {
  std::int32_t i = -1;
  std::int32_t j = -1;
  bool operator==(const CMeshIndex&) const = default;
};

// Largest calculation mesh a file may declare: far beyond any mesh the
// engine can run, and small enough that a damaged file cannot make the
// mesh-value arrays (allocated at the area's size) ask for gigabytes.
inline constexpr std::int64_t kMaxCalcAreaNodes = std::int64_t{4096} * 4096;

struct CDataCalcArea {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 500.0;
  double ymax = 500.0;
  std::int32_t nx = 51;
  std::int32_t ny = 51;
  double dx = 10.0;
  double dy = 10.0;
  // Number of control points that the control-point editor offers.
  std::int32_t controlPointCapacity = 0;

  void Reset() { *this = CDataCalcArea(); }

  // (xmin + i*dx, ymax - j*dy); no range check.
  Point2D GetMeshPoint(std::int32_t i, std::int32_t j) const;
  // Nearest node (half-way goes east and south), or (-1, -1) outside the
  // area widened by 1e-9.
  CMeshIndex GetMeshIndex(const Point2D& p) const;
  // The same with out-parameters; false outside the area.
  bool GetMeshIndex(const Point2D& p, std::int32_t& i, std::int32_t& j) const;
  // Column of x (rounded), or -1 outside [xmin, xmax] widened by 1e-9.
  std::int32_t GetColumnIndex(double x) const;
  // Row of y counted from the north edge, or -1 outside.
  std::int32_t GetRowIndex(double y) const;
  bool Contains(double x, double y) const;
  // xmax, ymax from the node counts and the pitch.
  void UpdateMaximum();
  // Moves the area to the origin keeping its extent.
  void MakeRelative();

  // All nine fields exactly.
  bool operator==(const CDataCalcArea& other) const;
  // xmin, ymin, xmax, ymax, nx and ny only.
  bool Equals(CDataCalcArea other) const;

  std::int32_t GetNodeCount() const { return nx * ny; }
  std::int32_t GetGridByteSize() const { return nx * ny * 8; }

  // 60 bytes: xmin, ymin, xmax, ymax, nx, ny, dx, dy, capacity. No version.
  void Serialize(platform::Archive& ar);
};
