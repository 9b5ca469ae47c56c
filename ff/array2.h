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
    values_.clear();
    values_.shrink_to_fit();
    size1_ = size2_ = 0;
  }

  // Replaces the contents by columns x rows copies of `fill`. Negative
  // sizes throw std::invalid_argument.
  void resize(std::int32_t columns, std::int32_t rows, T fill = T()) {
    if (columns < 0 || rows < 0) throw std::invalid_argument("Array2: negative size");
    clear();
    values_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), fill);
    size1_ = columns;
    size2_ = rows;
  }

  std::int32_t size1() const { return size1_; }  // columns
  std::int32_t size2() const { return size2_; }  // rows
  std::int32_t columns() const { return size1_; }
  std::int32_t rows() const { return size2_; }
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

  // Row after row; null when empty.
  T* data() { return values_.empty() ? nullptr : values_.data(); }
  const T* data() const { return values_.empty() ? nullptr : values_.data(); }

  // Unchecked access to column c, row r.
  T& operator()(std::int32_t c, std::int32_t r) {
    return values_[static_cast<std::size_t>(r) * size1_ + c];
  }
  const T& operator()(std::int32_t c, std::int32_t r) const {
    return values_[static_cast<std::size_t>(r) * size1_ + c];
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
    size1_ = n1;
    size2_ = n2;
    values_.resize(static_cast<std::size_t>(count));
    for (T& v : values_) file.readBin(v);
  }

 private:
  void check(std::int32_t c, std::int32_t r) const {
    if (c < 0 || r < 0 || c >= size1_ || r >= size2_)
      throw std::out_of_range("Array2: index outside the array");
  }

  std::vector<T> values_;
  std::int32_t size1_ = 0;
  std::int32_t size2_ = 0;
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
