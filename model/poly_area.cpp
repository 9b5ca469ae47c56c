/*
 * Implements named polygon areas and a list that owns them through unique_ptr slots and tracks a
 * current index. A single area carries a kind, a name, an outline and a cache of inside nodes;
 * copying and loading leave that cache empty and marked stale. The list's removal methods keep the
 * index pointing at a sensible neighbour, and RemoveEmpty and Reset always leave at least one
 * area. Store and Load write and read the count, the optional index and then each area, and some
 * fields appear only from given file versions.
 */
#include "model/poly_area.h"

#include <stdexcept>

#include "platform/archive.h"

namespace {

// Largest area count a stored list may give; far above anything the
// editors produce.
constexpr std::int64_t kMaxAreas = 1000000;

// Writes the point count, then each point's x and y in order.
void StoreOutline(platform::Archive& ar, const Point2DArray& outline) {
  ar << outline.GetCount();
  for (const Point2D& p : outline) ar << p.x << p.y;
}

}  // namespace

// Resets every field; unlike Copy and Load, it marks the now empty inside-node cache as current
// rather than stale.
void CPolyArea::Clear() {
  kind = 0;
  name.clear();
  outline.RemoveAll();
  cacheStale = false;
  insideNodes.RemoveAll();
}

// Clear runs first so insideNodes ends up empty; cacheStale is set after it because Clear leaves
// it false.
void CPolyArea::Copy(const CPolyArea& other) {
  Clear();
  kind = other.kind;
  name = other.name;
  outline.Copy(other.outline);
  cacheStale = true;
}

// Older versions have no kind; the name and outline follow in every version.
void CPolyArea::Store(platform::Archive& ar, std::int32_t version) const {
  if (version >= 20020155) ar << kind;
  ar.WriteString(name);
  StoreOutline(ar, outline);
}

// Below 20020155, kind is not read and keeps whatever value it already held.
void CPolyArea::Load(platform::Archive& ar, std::int32_t version) {
  if (version >= 20020155) ar >> kind;
  name = ar.ReadString();
  outline.Serialize(ar);
  cacheStale = true;
  insideNodes.RemoveAll();
}

// Reset gives the new list its single cleared area and index 0, so a fresh list always has a
// current area.
CPolyAreaArray::CPolyAreaArray() { Reset(); }

CPolyArea& CPolyAreaArray::GetAt(std::int32_t i) {
  if (i < 0 || i >= GetCount()) throw std::out_of_range("CPolyAreaArray: index outside the list");
  return *m_areas[static_cast<std::size_t>(i)];
}

const CPolyArea& CPolyAreaArray::GetAt(std::int32_t i) const {
  if (i < 0 || i >= GetCount()) throw std::out_of_range("CPolyAreaArray: index outside the list");
  return *m_areas[static_cast<std::size_t>(i)];
}

// A null argument is replaced by a fresh area, so no slot ever holds null; GetAt, GetCurrent and
// the loops dereference slots without checking.
CPolyArea& CPolyAreaArray::Add(std::unique_ptr<CPolyArea> area) {
  if (!area) area = std::make_unique<CPolyArea>();
  m_areas.push_back(std::move(area));
  return *m_areas.back();
}

CPolyArea& CPolyAreaArray::AddNew() { return Add(std::make_unique<CPolyArea>()); }

// The area count comes before the version-gated index, and Load reads them in the same order.
void CPolyAreaArray::Store(platform::Archive& ar, std::int32_t version) const {
  ar << GetCount();
  if (version >= 20020157) ar << m_current;
  for (const auto& area : m_areas) area->Store(ar, version);
}

void CPolyAreaArray::Load(platform::Archive& ar, std::int32_t version) {
  std::int32_t count = 0;
  ar >> count;
  // The list and index are reset before anything else is read, so below 20020157 the index stays
  // kNoCurrent and a zero or negative count leaves an empty list.
  m_areas.clear();
  m_current = kNoCurrent;
  if (version >= 20020157) ar >> m_current;
  if (count <= 0) return;
  // Each area holds at least a name length byte and an outline count.
  ar.Check(count <= kMaxAreas && static_cast<std::uint64_t>(count) <= ar.Remaining() / 5,
           "polygon areas: area count exceeds the data");
  for (std::int32_t k = 0; k < count; ++k) {
    auto area = std::make_unique<CPolyArea>();
    area->Load(ar, version);
    m_areas.push_back(std::move(area));
  }
}

// The self check matters: clearing first would otherwise empty the source before Append copies it.
void CPolyAreaArray::Copy(const CPolyAreaArray& other) {
  if (this == &other) return;
  m_areas.clear();
  m_current = other.m_current;
  Append(other);
}

// Each area is duplicated through CPolyArea::Copy, so every copy gets an empty, stale inside-node
// cache.
void CPolyAreaArray::Append(const CPolyAreaArray& other) {
  const std::size_t n = other.m_areas.size();  // stable when appending to itself
  // Indexing by k instead of using iterators keeps self-append valid while push_back reallocates;
  // the areas the unique_ptrs point at do not move.
  for (std::size_t k = 0; k < n; ++k) {
    auto area = std::make_unique<CPolyArea>();
    area->Copy(*other.m_areas[k]);
    m_areas.push_back(std::move(area));
  }
}

CPolyArea* CPolyAreaArray::GetCurrent() {
  // Any negative index, kNoCurrent included, is stored back as 0, so this call changes the index
  // even when it returns nullptr for an empty list.
  if (m_current < 0) m_current = 0;
  if (m_current < GetCount()) return m_areas[static_cast<std::size_t>(m_current)].get();
  return nullptr;
}

// An out-of-range index does nothing. After the erase, a nonzero index moves back one to the
// preceding area; index 0 stays on the area that moved up, or becomes kNoCurrent if the list is
// now empty.
void CPolyAreaArray::RemoveCurrent() {
  if (m_current < 0 || m_current >= GetCount()) return;
  m_areas.erase(m_areas.begin() + m_current);
  if (m_current != 0) {
    --m_current;
  } else if (m_areas.empty()) {
    m_current = kNoCurrent;
  }
}

void CPolyAreaArray::RemoveAll() {
  m_areas.clear();
  m_current = kNoCurrent;
}

void CPolyAreaArray::RemoveEmpty() {
  // Walking from the end means erasing an area never shifts an index that is still to be visited.
  for (std::int32_t i = GetCount() - 1; i >= 0; --i) {
    if (m_areas[static_cast<std::size_t>(i)]->outline.GetCount() != 0) continue;
    m_areas.erase(m_areas.begin() + i);
    // An index at or after the erased slot moves back one. Example: counts {3, 0, 4} with current
    // 2 lose slot 1, and current becomes 1, still naming the four-point area.
    if (m_current >= i) {
      --m_current;
      if (m_current < 0) m_current = kNoCurrent;
    }
  }
  // An emptied list gets one new area and index 0, just as after Reset.
  if (m_areas.empty()) {
    m_current = kNoCurrent;
    AddNew();
    m_current = 0;
  }
}

void CPolyAreaArray::Reset() {
  m_areas.clear();
  AddNew();
  m_current = 0;
}

// Vertices with either coordinate equal to kNoValue are skipped. The strict comparison keeps the
// first vertex met on a tie, in area order and then outline order. With no defined vertex, the
// default-constructed Point2D is returned.
Point2D CPolyAreaArray::FindNearestVertex(const Point2D& p) const {
  Point2D best;
  bool found = false;
  double bestDistance = 0.0;
  for (const auto& area : m_areas) {
    for (const Point2D& v : area->outline) {
      if (v.x == kNoValue || v.y == kNoValue) continue;
      const double d = v.DistanceTo(p.x, p.y);
      if (!found || bestDistance > d) {
        best = v;
        bestDistance = d;
        found = true;
      }
    }
  }
  return best;
}
