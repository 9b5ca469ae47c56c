// Named closed polygons in plan (region editor, mesh-editor polygon faces,
// the lists of the simulation input) and their owning list with a current
// (selected) index.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/points.h"
#include "model/point_arrays.h"

namespace platform {
class Archive;
}

class CPolyArea {
 public:
  CPolyArea() = default;
  CPolyArea(const CPolyArea& other) { Copy(other); }
  CPolyArea& operator=(const CPolyArea& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  void Clear();
  // Kind, name and outline (deep); the inside-node cache is left empty and
  // marked stale.
  void Copy(const CPolyArea& other);

  // kind (from 20020155), name, outline.
  void Store(platform::Archive& ar, std::int32_t version) const;
  void Load(platform::Archive& ar, std::int32_t version);

  std::int32_t kind = 0;
  std::string name;
  Point2DArray outline;
  // True when `insideNodes` no longer matches the outline.
  bool cacheStale = false;
  // Mesh positions of the nodes inside the outline (filled by the 3D view).
  Point3DArray insideNodes;
};

class CPolyAreaArray {
 public:
  static constexpr std::int32_t kNoCurrent = INT_MIN;

  // One cleared area, current index 0.
  CPolyAreaArray();
  CPolyAreaArray(const CPolyAreaArray& other) : m_current(kNoCurrent) { Copy(other); }
  CPolyAreaArray& operator=(const CPolyAreaArray& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  CPolyAreaArray(CPolyAreaArray&&) noexcept = default;
  CPolyAreaArray& operator=(CPolyAreaArray&&) noexcept = default;
  ~CPolyAreaArray() = default;

  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_areas.size()); }
  std::int32_t GetSize() const { return GetCount(); }
  // Area i; std::out_of_range outside the list.
  CPolyArea& GetAt(std::int32_t i);
  const CPolyArea& GetAt(std::int32_t i) const;
  // Appends the area (owned from now on) and returns it.
  CPolyArea& Add(std::unique_ptr<CPolyArea> area);
  CPolyArea& AddNew();

  std::int32_t GetCurrentIndex() const { return m_current; }
  void SetCurrentIndex(std::int32_t index) { m_current = index; }

  // count, current index (from 20020157), then each area.
  void Store(platform::Archive& ar, std::int32_t version) const;
  void Load(platform::Archive& ar, std::int32_t version);

  // Replaces the list by copies of the other's areas and takes its index.
  void Copy(const CPolyAreaArray& other);
  // Appends copies of the other's areas; the index stays.
  void Append(const CPolyAreaArray& other);
  // The current area (a negative index is first set to 0), or nullptr when
  // the index is not below the count.
  CPolyArea* GetCurrent();
  void RemoveCurrent();
  void RemoveAll();
  // Removes areas without outline points; leaves one empty area when none
  // remains.
  void RemoveEmpty();
  // All areas destroyed, one new cleared area, current index 0.
  void Reset();
  // The defined vertex nearest to p over all areas (first on ties), or the
  // no-value point.
  Point2D FindNearestVertex(const Point2D& p) const;

 private:
  std::vector<std::unique_ptr<CPolyArea>> m_areas;
  std::int32_t m_current = 0;
};
