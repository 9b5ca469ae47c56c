/*
 * Stores the plan-view section line and the cut-and-fill grid. The grid keeps a mode and a depth
 * per mesh in two row-major arrays of nx*ny elements, which ModeAt and DepthAt reach. ApplyModes
 * zeroes each depth that disagrees with its mesh's mode. Loading reads the whole block into
 * temporaries and only then replaces the members.
 */
#include "model/free_section.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/archive.h"

void CFreeSectionSystem::Serialize(platform::Archive& ar, std::int32_t /*version*/) {
  sectionLine.Serialize(ar);
}

void CKirimoriSystem::Clear() {
  modes.clear();
  depths.clear();
  // The chained assignment zeroes all four fields.
  tool = direction = nx = ny = 0;
}

void CKirimoriSystem::Allocate(std::int32_t newNx, std::int32_t newNy) {
  modes.clear();
  depths.clear();
  nx = newNx;
  ny = newNy;
  if (nx > 0 && ny > 0) {
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    modes.assign(n, 0);
    depths.assign(n, 0.0);
  }
}

void CKirimoriSystem::Copy(const CKirimoriSystem& other) {
  tool = other.tool;
  direction = other.direction;
  nx = other.nx;
  ny = other.ny;
  modes = other.modes;
  depths = other.depths;
}

void CKirimoriSystem::ClearModes() {
  for (auto& m : modes) m = 0;
}

void CKirimoriSystem::ClearDepths() {
  for (auto& d : depths) d = 0.0;
}

void CKirimoriSystem::ApplyModes() {
  if (nx <= 0 || ny <= 0) return;
  // The loop is bounded by both array sizes, so arrays of unequal length are never overrun.
  for (std::size_t k = 0; k < modes.size() && k < depths.size(); ++k) {
    double& d = depths[k];
    const bool keep = (modes[k] == kFill && d > 0.0) || (modes[k] == kCut && d < 0.0);
    if (!keep) d = 0.0;
  }
}

std::int32_t& CKirimoriSystem::ModeAt(std::int32_t i, std::int32_t j) {
  if (i < 0 || j < 0 || i >= nx || j >= ny || modes.empty())
    throw std::out_of_range("CKirimoriSystem: mesh index outside the grid");
  // The index is row-major: with nx = 4, mesh (1, 2) is element 2*4 + 1 = 9.
  return modes[static_cast<std::size_t>(j) * nx + i];
}

double& CKirimoriSystem::DepthAt(std::int32_t i, std::int32_t j) {
  if (i < 0 || j < 0 || i >= nx || j >= ny || depths.empty())
    throw std::out_of_range("CKirimoriSystem: mesh index outside the grid");
  return depths[static_cast<std::size_t>(j) * nx + i];
}

void CKirimoriSystem::Serialize(platform::Archive& ar, std::int32_t version) {
  // Files before this version have no such block, and the object is left unchanged.
  if (version < 20020121) return;
  if (ar.IsStoring()) {
    ar << tool << direction << nx << ny;
    if (nx > 0 && ny > 0) {
      // Always nx*ny of each, so that the block reads back whatever the
      // arrays hold.
      const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
      for (std::size_t k = 0; k < n; ++k) ar << (k < modes.size() ? modes[k] : std::int32_t{0});
      for (std::size_t k = 0; k < n; ++k) ar << (k < depths.size() ? depths[k] : 0.0);
    }
    return;
  }
  // The grid is cleared first, so a check that fails partway leaves an empty grid rather than the
  // old one.
  Clear();
  std::int32_t t = 0, dir = 0, n1 = 0, n2 = 0;
  ar >> t >> dir >> n1 >> n2;
  // The product is taken in 64 bits, so 70000 by 70000 gives 4.9e9 instead of wrapping.
  const std::int64_t count = static_cast<std::int64_t>(n1) * n2;
  // Both sizes negative give a positive product but no grid: malformed.
  ar.Check(count <= 0 || (n1 > 0 && n2 > 0), "cut-and-fill grid: negative mesh counts");
  std::vector<std::int32_t> newModes;
  std::vector<double> newDepths;
  if (count > 0) {
    // Each mesh needs 4 bytes of mode and 8 of depth, 12 in all. A count beyond Remaining()/12
    // cannot be in the data, so it is refused before anything is allocated.
    ar.Check(static_cast<std::uint64_t>(count) <= ar.Remaining() / 12,
             "cut-and-fill grid: mesh count exceeds the data");
    newModes.resize(static_cast<std::size_t>(count));
    newDepths.resize(static_cast<std::size_t>(count));
    for (auto& m : newModes) ar >> m;
    for (auto& d : newDepths) ar >> d;
  }
  tool = t;
  direction = dir;
  nx = n1;
  ny = n2;
  modes = std::move(newModes);
  depths = std::move(newDepths);
}
