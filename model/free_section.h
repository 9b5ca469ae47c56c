// The free section line drawn in the plan view, and the cut-and-fill plan
// (per mesh a mode and a change of the ground elevation).
#pragma once

#include <cstdint>
#include <vector>

#include "core/points.h"

namespace platform {
class Archive;
}

class CFreeSectionSystem {
 public:
  CFreeSectionSystem() = default;
  virtual ~CFreeSectionSystem() = default;
  CFreeSectionSystem(const CFreeSectionSystem&) = default;
  CFreeSectionSystem& operator=(const CFreeSectionSystem&) = default;

  void Clear() { sectionLine.SetNull(); }
  // The line as four float64 x, y, dx, dy.
  void Serialize(platform::Archive& ar, std::int32_t version);

  Line2D sectionLine;
};

// Cut-and-fill grid. Mesh (i, j) is element j*nx + i of both arrays; the
// arrays exist (are non-empty) exactly when nx > 0 and ny > 0.
class CKirimoriSystem {
 public:
  enum Mode : std::int32_t { kNoChange = 0, kFill = 1, kCut = 2 };

  CKirimoriSystem() = default;
  virtual ~CKirimoriSystem() = default;
  CKirimoriSystem(const CKirimoriSystem& other) { Copy(other); }
  CKirimoriSystem& operator=(const CKirimoriSystem& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  // Releases the arrays; tool, direction, nx and ny become 0.
  void Clear();
  void Init() { Clear(); }
  // Zero-filled arrays of nx*ny elements when both are positive; stores the
  // given sizes in every case. Tool and direction stay.
  void Allocate(std::int32_t nx, std::int32_t ny);
  void Copy(const CKirimoriSystem& other);
  void ClearModes();
  void ClearDepths();
  // Keeps only raising depths on fill meshes and lowering depths on cut
  // meshes; every other depth (and any NaN) becomes 0.
  void ApplyModes();

  bool HasArrays() const { return !modes.empty(); }
  std::int32_t& ModeAt(std::int32_t i, std::int32_t j);
  double& DepthAt(std::int32_t i, std::int32_t j);

  // From version 20020121: tool, direction, nx, ny, then the modes and the
  // depths when nx*ny > 0. A bad size raises platform::BadFormat.
  void Serialize(platform::Archive& ar, std::int32_t version);

  bool operator==(const CKirimoriSystem&) const = default;

  // Region tool last selected in the editor: 0 clear, 1 backfill, 2 strip.
  std::int32_t tool = 0;
  // Elevation direction chosen in the editor: 0 along x, 1 along y.
  std::int32_t direction = 0;
  std::int32_t nx = 0;
  std::int32_t ny = 0;
  std::vector<std::int32_t> modes;
  std::vector<double> depths;
};
