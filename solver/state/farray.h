// Fortran-like arrays of the solver: contiguous storage, the first index
// varying fastest, and lower bounds of the caller's choice (1 for cells,
// 0 for the outer faces of the flux arrays, -2 for the deformation planes).
//
//   FArray1<float> v;  v.allocate(0, jmax);          v(j)
//   FArray2<float> g;  g.allocate(1, imax, 1, jmax); g(i, j)
//   FArray3<float> m;  m.allocate(0, imax, 1, jmax, 1, 2); m(i, j, k)
//
// A negative extent gives an empty array. Sizes are multiplied with an
// overflow check; a size that does not fit throws std::bad_alloc, as does a
// failed allocation. Element access is checked by assert() (debug and
// sanitizer builds) and unchecked otherwise.
//
// FFixed<T, lo, hi> is the same kind of 1-D array with bounds fixed at
// compile time (gauge tables, joint points), held inside the record.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

namespace tidemill {

namespace farray_detail {

// Extent of [lo, hi] as a size, 0 when hi < lo.
inline std::size_t Extent(std::int64_t lo, std::int64_t hi) {
  return hi < lo ? 0 : static_cast<std::size_t>(hi - lo + 1);
}

// a * b, throwing std::bad_alloc when the product overflows or exceeds what
// can be allocated for elements of `elementSize` bytes.
inline std::size_t CheckedProduct(std::size_t a, std::size_t b, std::size_t elementSize) {
  const std::size_t limit = std::numeric_limits<std::ptrdiff_t>::max() / elementSize;
  if (a != 0 && b > limit / a) throw std::bad_alloc();
  return a * b;
}

}  // namespace farray_detail

template <typename T, int Rank>
class FArray {
  static_assert(Rank >= 1 && Rank <= 3, "FArray supports ranks 1 to 3");

 public:
  FArray() = default;
  FArray(const FArray& other) { *this = other; }
  FArray& operator=(const FArray& other) {
    if (this == &other) return *this;
    m_lo = other.m_lo;
    m_ext = other.m_ext;
    m_size = other.m_size;
    m_swapped = other.m_swapped;
    m_allocated = other.m_allocated;
    m_data.reset(m_size ? new T[m_size] : nullptr);
    std::copy(other.m_data.get(), other.m_data.get() + m_size, m_data.get());
    return *this;
  }
  FArray(FArray&&) noexcept = default;
  FArray& operator=(FArray&&) noexcept = default;

  // Creates the array with the given inclusive bounds, every element
  // value-initialised (zero). Replaces any previous content.
  void allocate(int lo1, int hi1)
    requires(Rank == 1)
  {
    allocate_impl({lo1}, {hi1});
  }
  void allocate(int lo1, int hi1, int lo2, int hi2)
    requires(Rank == 2)
  {
    allocate_impl({lo1, lo2}, {hi1, hi2});
  }
  void allocate(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3)
    requires(Rank == 3)
  {
    allocate_impl({lo1, lo2, lo3}, {hi1, hi2, hi3});
  }

  // Frees the storage; the array is then not allocated.
  void deallocate() {
    m_data.reset();
    m_size = 0;
    m_lo.fill(1);
    m_ext.fill(0);
    m_swapped = 0;
    m_allocated = false;
  }

  // Exchanges the two planes of an array whose third dimension has two
  // elements, in constant time: (i, j, 1) then names what (i, j, 2) held
  // and the other way round. The storage order of data() follows the
  // planes as they are held, not their names.
  void swap_planes()
    requires(Rank == 3)
  {
    assert(m_ext[2] == 2);
    m_swapped ^= 1u;
  }

  bool allocated() const { return m_allocated; }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  int lbound(int dim = 1) const { return m_lo[check_dim(dim)]; }
  int ubound(int dim = 1) const {
    const int d = check_dim(dim);
    return m_lo[d] + static_cast<int>(m_ext[d]) - 1;
  }
  // Number of elements along a dimension.
  int extent(int dim = 1) const { return static_cast<int>(m_ext[check_dim(dim)]); }

  T* data() { return m_data.get(); }
  const T* data() const { return m_data.get(); }
  T* begin() { return m_data.get(); }
  T* end() { return m_data.get() + m_size; }
  const T* begin() const { return m_data.get(); }
  const T* end() const { return m_data.get() + m_size; }

  void fill(const T& value) { std::fill(begin(), end(), value); }

  T& operator()(int i)
    requires(Rank == 1)
  {
    return m_data[offset(i)];
  }
  const T& operator()(int i) const
    requires(Rank == 1)
  {
    return m_data[offset(i)];
  }
  T& operator()(int i, int j)
    requires(Rank == 2)
  {
    return m_data[offset(i, j)];
  }
  const T& operator()(int i, int j) const
    requires(Rank == 2)
  {
    return m_data[offset(i, j)];
  }
  T& operator()(int i, int j, int k)
    requires(Rank == 3)
  {
    return m_data[offset(i, j, k)];
  }
  const T& operator()(int i, int j, int k) const
    requires(Rank == 3)
  {
    return m_data[offset(i, j, k)];
  }

  // True when the index lies within the bounds of the dimension.
  bool in_bounds(int dim, int index) const {
    const int d = check_dim(dim);
    return index >= m_lo[d] && static_cast<std::int64_t>(index) - m_lo[d] < static_cast<std::int64_t>(m_ext[d]);
  }

 private:
  void allocate_impl(const std::array<int, Rank>& lo, const std::array<int, Rank>& hi) {
    std::array<std::size_t, Rank> ext{};
    std::size_t total = 1;
    for (int d = 0; d < Rank; ++d) {
      ext[d] = farray_detail::Extent(lo[d], hi[d]);
      total = farray_detail::CheckedProduct(total, ext[d], sizeof(T));
    }
    std::unique_ptr<T[]> fresh(total ? new T[total]() : nullptr);
    m_data = std::move(fresh);
    m_lo = lo;
    m_ext = ext;
    m_size = total;
    m_swapped = 0;
    m_allocated = true;
  }

  static int check_dim(int dim) {
    assert(dim >= 1 && dim <= Rank);
    return dim - 1;
  }

  std::size_t index_of(int d, int i) const {
    assert(i >= m_lo[d] && static_cast<std::int64_t>(i) - m_lo[d] < static_cast<std::int64_t>(m_ext[d]));
    return static_cast<std::size_t>(static_cast<std::int64_t>(i) - m_lo[d]);
  }
  std::size_t offset(int i) const { return index_of(0, i); }
  std::size_t offset(int i, int j) const { return index_of(0, i) + m_ext[0] * index_of(1, j); }
  std::size_t offset(int i, int j, int k) const {
    return index_of(0, i) + m_ext[0] * (index_of(1, j) + m_ext[1] * (index_of(2, k) ^ m_swapped));
  }

  std::unique_ptr<T[]> m_data;
  std::array<int, Rank> m_lo = make_ones();
  std::array<std::size_t, Rank> m_ext{};
  std::size_t m_size = 0;
  std::size_t m_swapped = 0;  // 1: the two planes of rank 3 exchanged
  bool m_allocated = false;

  static constexpr std::array<int, Rank> make_ones() {
    std::array<int, Rank> a{};
    a.fill(1);
    return a;
  }
};

template <typename T>
using FArray1 = FArray<T, 1>;
template <typename T>
using FArray2 = FArray<T, 2>;
template <typename T>
using FArray3 = FArray<T, 3>;

// A 1-D array with compile-time bounds [Lo, Hi], zero-initialised.
template <typename T, int Lo, int Hi>
class FFixed {
  static_assert(Hi >= Lo);

 public:
  static constexpr int lbound() { return Lo; }
  static constexpr int ubound() { return Hi; }
  static constexpr std::size_t size() { return static_cast<std::size_t>(Hi - Lo + 1); }

  T& operator()(int i) {
    assert(i >= Lo && i <= Hi);
    return m_v[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator()(int i) const {
    assert(i >= Lo && i <= Hi);
    return m_v[static_cast<std::size_t>(i - Lo)];
  }
  T* data() { return m_v.data(); }
  const T* data() const { return m_v.data(); }
  void fill(const T& value) { m_v.fill(value); }
  bool operator==(const FFixed&) const = default;

 private:
  std::array<T, size()> m_v{};
};

}  // namespace tidemill
