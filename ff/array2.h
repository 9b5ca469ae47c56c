// Two-dimensional value array of the small template library. The first
// size (columns) varies fastest: the value of column c, row r lies at
// index r * columns + c.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "ff/file.h"

namespace ff::data {

template <typename T>
class Array2 {
 public:
  Array2() = default;
  Array2(std::int32_t columns, std::int32_t rows, T fill = T()) { resize(columns, rows, fill); }
  virtual ~Array2() = default;
  Array2(const Array2&) = default;
  Array2& operator=(const Array2&) = default;
  Array2(Array2&&) noexcept = default;
  Array2& operator=(Array2&&) noexcept = default;

  // Frees the values; both sizes become 0.
  virtual void clear() {
    m_values.clear();
    m_values.shrink_to_fit();
    m_size1 = m_size2 = 0;
  }

  // Replaces the contents by columns x rows copies of `fill`. Negative
  // sizes throw std::invalid_argument.
  void resize(std::int32_t columns, std::int32_t rows, T fill = T()) {
    if (columns < 0 || rows < 0) throw std::invalid_argument("Array2: negative size");
    clear();
    m_values.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), fill);
    m_size1 = columns;
    m_size2 = rows;
  }

  std::int32_t size1() const { return m_size1; }  // columns
  std::int32_t size2() const { return m_size2; }  // rows
  std::int32_t columns() const { return m_size1; }
  std::int32_t rows() const { return m_size2; }
  std::size_t size() const { return m_values.size(); }
  bool empty() const { return m_values.empty(); }

  // Row after row; null when empty.
  T* data() { return m_values.empty() ? nullptr : m_values.data(); }
  const T* data() const { return m_values.empty() ? nullptr : m_values.data(); }

  // Unchecked access to column c, row r.
  T& operator()(std::int32_t c, std::int32_t r) {
    return m_values[static_cast<std::size_t>(r) * m_size1 + c];
  }
  const T& operator()(std::int32_t c, std::int32_t r) const {
    return m_values[static_cast<std::size_t>(r) * m_size1 + c];
  }
  // Checked access (std::out_of_range).
  T& at(std::int32_t c, std::int32_t r) {
    check(c, r);
    return (*this)(c, r);
  }
  const T& at(std::int32_t c, std::int32_t r) const {
    check(c, r);
    return (*this)(c, r);
  }

  // Reads int32 columns, int32 rows and columns x rows values from the
  // current position. A short read throws Err("File.readBin"); so do
  // negative sizes and sizes larger than what the file still holds, which
  // are refused before anything is allocated.
  void readBin(File& file) {
    std::int32_t n1 = 0, n2 = 0;
    file.readBin(n1);
    file.readBin(n2);
    if (n1 < 0 || n2 < 0) throw Err("File.readBin");
    const std::uint64_t count = static_cast<std::uint64_t>(n1) * static_cast<std::uint64_t>(n2);
    const long long left = file.remaining();
    if (left < 0 || count > static_cast<std::uint64_t>(left) / sizeof(T)) throw Err("File.readBin");
    clear();
    m_size1 = n1;
    m_size2 = n2;
    m_values.resize(static_cast<std::size_t>(count));
    for (T& v : m_values) file.readBin(v);
  }

 private:
  void check(std::int32_t c, std::int32_t r) const {
    if (c < 0 || r < 0 || c >= m_size1 || r >= m_size2)
      throw std::out_of_range("Array2: index outside the array");
  }

  std::vector<T> m_values;
  std::int32_t m_size1 = 0;
  std::int32_t m_size2 = 0;
};

}  // namespace ff::data

namespace ff::geo {

// A terrain grid: an array of node values whose origin, pitch and texture
// flag the reader hands back separately.
template <typename T>
class Grid : public data::Array2<T> {
 public:
  using data::Array2<T>::Array2;
};

}  // namespace ff::geo
