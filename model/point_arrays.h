// Owning arrays of the point records: Point2DArray (polygons, profiles and
// other x-y series), Point3DArray (3-D point lists) and Point4DArray (time
// series of three components, e.g. earthquake-waveform samples).
//
// Elements are kept by value in insertion order; removing an element
// destroys it and Copy duplicates the records. A Point2DArray used as a
// polygon is closed implicitly from its last point back to its first.
//
// Stored forms (little-endian, no version):
//   Point2DArray: int32 count n, then n times x, y (float64)
//   Point4DArray: int32 count n, then n times x, y, z, t (float64)
// A count that does not fit the bytes that remain raises platform::BadFormat.
#pragma once

#include <cstdint>
#include <vector>

#include "core/points.h"

namespace platform {
class Archive;
}

// Shared element access of the three arrays. Indexing outside 0..count-1
// with At() or operator[] throws std::out_of_range.
template <typename T>
class PointArrayBase {
 public:
  using value_type = T;

  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_items.size()); }
  std::int32_t GetSize() const { return GetCount(); }
  bool IsEmpty() const { return m_items.empty(); }

  T& At(std::int32_t i) { return m_items.at(Index(i)); }
  const T& At(std::int32_t i) const { return m_items.at(Index(i)); }
  T& operator[](std::int32_t i) { return At(i); }
  const T& operator[](std::int32_t i) const { return At(i); }

  // Deletes every element.
  void RemoveAll() { m_items.clear(); }
  // Removes the element at i (std::out_of_range outside the array).
  void RemoveAt(std::int32_t i) {
    At(i);
    m_items.erase(m_items.begin() + i);
  }
  // Appends a copy of the record.
  void Append(const T& item) { m_items.push_back(item); }

  const std::vector<T>& Items() const { return m_items; }
  typename std::vector<T>::iterator begin() { return m_items.begin(); }
  typename std::vector<T>::iterator end() { return m_items.end(); }
  typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
  typename std::vector<T>::const_iterator end() const { return m_items.end(); }

 protected:
  static std::size_t Index(std::int32_t i) {
    // A negative index becomes huge and is refused by vector::at.
    return i < 0 ? SIZE_MAX : static_cast<std::size_t>(i);
  }
  std::vector<T> m_items;
};

class Point2DArray : public PointArrayBase<Point2D> {
 public:
  Point2DArray() = default;
  virtual ~Point2DArray() = default;
  Point2DArray(const Point2DArray&) = default;
  Point2DArray& operator=(const Point2DArray&) = default;
  Point2DArray(Point2DArray&&) noexcept = default;
  Point2DArray& operator=(Point2DArray&&) noexcept = default;

  // Appends a new point (x, y).
  void Add(double x, double y) { m_items.emplace_back(x, y); }
  // Deletes the last point; nothing when empty.
  void RemoveLast();
  // Deletes the own points and appends copies of the source's points.
  void Copy(const Point2DArray& source);
  // Copy of point i; the no-value point when i is outside the array.
  Point2D GetPoint(std::int32_t i) const;
  // Edge i from point i to point (i + 1) mod count; the no-value line when
  // i is outside the array.
  Line2D GetEdge(std::int32_t i) const;
  // Smallest and largest x (y) over the points whose x and y are both
  // defined; both the no-value when there is none.
  void GetRangeX(double& min, double& max) const;
  void GetRangeY(double& min, double& max) const;
  // y of a profile ordered by rising x, interpolated linearly between the
  // two points that bracket x; the no-value when not found.
  double GetYAtX(double x) const;
  // Crossings of the segment (x1, y1)-(x2, y2) with the closed polygon, in
  // edge order, written to `out` (emptied first). A tolerance of 0 means
  // 1e-9. A crossing at a vertex is reported once per edge that meets it.
  void IntersectLine(Point2DArray& out, double x1, double y1, double x2, double y2,
                     double tol) const;
  // Deletes every point closer than tol (0 means 1e-9) to its predecessor.
  void RemoveNearPoints(double tol);
  // Point-in-polygon test on the closed polygon; points on a vertex or an
  // edge count as inside. A tolerance of 0 means 1e-7 for the first ray.
  bool Contains(double x, double y, double tol) const;

  // int32 count, then x, y per point. Loading deletes the own points first.
  void Serialize(platform::Archive& ar);
  // The same; the file version has no effect on the layout.
  void Serialize(platform::Archive& ar, std::int32_t version);
};

class Point3DArray : public PointArrayBase<Point3D> {
 public:
  Point3DArray() = default;
  virtual ~Point3DArray() = default;
  Point3DArray(const Point3DArray&) = default;
  Point3DArray& operator=(const Point3DArray&) = default;

  void Add(double x, double y, double z) { m_items.emplace_back(x, y, z); }
  // Deletes the own points and appends copies of the source's points.
  void Copy(const Point3DArray& source) { m_items = source.m_items; }
  // Copy of point i; the no-value point when i is outside the array.
  Point3D GetPoint(std::int32_t i) const;
};

class Point4DArray : public PointArrayBase<Point4D> {
 public:
  Point4DArray() = default;
  virtual ~Point4DArray() = default;
  Point4DArray(const Point4DArray&) = default;
  Point4DArray& operator=(const Point4DArray&) = default;

  // Appends the sample with components x, y, z and time t.
  void Add(double x, double y, double z, double t);
  // The same record, time first.
  void AddSample(double t, double x, double y, double z) { Add(x, y, z, t); }
  // Deletes the own samples and appends copies of the source's samples.
  void Copy(const Point4DArray& source) { m_items = source.m_items; }
  // Copy of sample i; the no-value record when i is outside the array.
  Point4D GetPoint(std::int32_t i) const;
  // (x, y, z) at time t, linear between the first pair of neighbouring
  // samples that brackets t; (0, 0, 0) when none does.
  Point3D InterpolateAt(double t) const;

  // int32 count, then x, y, z, t per sample. Loading deletes the own
  // samples first.
  void Serialize(platform::Archive& ar);
  void Serialize(platform::Archive& ar, std::int32_t version);
};
