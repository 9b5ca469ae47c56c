#include "solver/input/netcdf_header.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

namespace tidemill {

namespace {

// The bytes of an open file at increasing offsets, read a window at a time:
// the walk reads the header's counts and types and steps over everything
// else (names, attribute values), so a header of any size is walked whole
// in little memory.
class FileWindow {
 public:
  FileWindow(std::FILE* f, std::uint64_t size) : m_f(f), m_size(size) {}

  // The big-endian number of `width` bytes at `at`; false when the file
  // cannot be read there (the caller has checked that it reaches that far).
  bool Get(std::uint64_t at, int width, std::uint64_t& value) {
    const std::uint64_t end = at + static_cast<std::uint64_t>(width);
    if (at < m_start || end > m_start + m_bytes.size()) {
      const std::uint64_t want = std::min<std::uint64_t>(kWindow, m_size - at);
      m_bytes.resize(static_cast<std::size_t>(want));
      if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
          fseeko(m_f, static_cast<off_t>(at), SEEK_SET) != 0) {
        m_bytes.clear();
        return false;
      }
      m_bytes.resize(std::fread(m_bytes.data(), 1, m_bytes.size(), m_f));
      m_start = at;
      if (end > m_start + m_bytes.size()) return false;
    }
    value = 0;
    for (std::uint64_t k = at - m_start; k < end - m_start; ++k) value = (value << 8) | m_bytes[k];
    return true;
  }
  // True when the bytes at `at` are `text` (the caller has checked that
  // the file reaches that far).
  bool Equals(std::uint64_t at, std::string_view text) {
    std::uint64_t byte = 0;
    for (std::size_t k = 0; k < text.size(); ++k)
      if (!Get(at + k, 1, byte) || byte != static_cast<unsigned char>(text[k])) return false;
    return true;
  }

 private:
  static constexpr std::uint64_t kWindow = 64 * 1024;
  std::FILE* m_f;
  std::uint64_t m_size;
  std::uint64_t m_start = 0;
  std::vector<unsigned char> m_bytes;
};

// Walks the whole header; every count is held against the bytes of the
// file that follow it before anything it counts is stepped over, every
// type against the types of the file's format, every dimension of a
// variable against the dimensions defined, and the data of every variable
// against the end of the file.
class HeaderWalk {
 public:
  // `variable`: the variable whose data end is wanted (DataEnd).
  HeaderWalk(FileWindow& file, std::uint64_t fileSize, int version, std::string_view variable)
      : m_file(file), m_fileSize(fileSize), m_countBytes(version == 5 ? 8 : 4),
        m_offsetBytes(version == 1 ? 4 : 8), m_lastType(version == 5 ? 11 : 6),
        m_wanted(variable) {}

  // False as soon as the header claims more than the file holds, or names
  // a type or a dimension it has not.
  bool Fits() {
    // The number of records (any: the records of a file may be still to
    // come).
    m_records = Count();
    std::uint64_t n = 0;
    if (!ListHead(kDimensionTag, 2 * m_countBytes, n)) return false;
    for (std::uint64_t k = 0; k < n; ++k) {
      if (!Name()) return false;
      m_dimensions.push_back(Count());  // 0: the record dimension
    }
    if (!Attributes()) return false;
    const std::uint64_t variableBytes = 4 * m_countBytes + 8 + m_offsetBytes;
    if (!ListHead(kVariableTag, variableBytes, n)) return false;
    for (std::uint64_t k = 0; k < n; ++k)
      if (!Variable()) return false;
    return m_ok;
  }

  // After Fits: the offset the file must reach to hold all the data of the
  // wanted variable; 0 when there is nothing to hold it to (no variable of
  // that name, no record yet, or a record count still being streamed).
  std::uint64_t DataEnd() const {
    if (!m_found) return 0;
    const Data& v = m_data;
    if (!v.record) return Plus(v.begin, v.bytes);
    if (m_records == 0 || m_records == 0xFFFFFFFFu) return 0;
    // One record variable alone is stored without padding.
    const std::uint64_t stride = m_recordVariables == 1 ? v.bytes : m_recordBytes;
    return Plus(Plus(v.begin, Times(m_records - 1, stride)), v.bytes);
  }

 private:
  static constexpr std::uint64_t kDimensionTag = 0x0A, kVariableTag = 0x0B,
                                 kAttributeTag = 0x0C;

  std::uint64_t Left() const { return m_fileSize - m_at; }

  bool Need(std::uint64_t n) {
    if (m_ok && n > Left()) m_ok = false;
    return m_ok;
  }
  std::uint64_t Take(int width) {
    std::uint64_t v = 0;
    if (!Need(static_cast<std::uint64_t>(width))) return 0;
    if (!m_file.Get(m_at, width, v)) {
      m_ok = false;
      return 0;
    }
    m_at += static_cast<std::uint64_t>(width);
    return v;
  }
  std::uint64_t Count() { return Take(m_countBytes); }
  void Skip(std::uint64_t n) {
    if (Need(n)) m_at += n;
  }
  // Values and names are padded to a multiple of four bytes.
  static std::uint64_t Padded(std::uint64_t n) { return n + (4 - n % 4) % 4; }

  // The tag and count of a list whose entries take at least `minBytes`
  // each. An empty list may carry any tag (the library reads no further);
  // a list that holds entries carries its own.
  bool ListHead(std::uint64_t tag, std::uint64_t minBytes, std::uint64_t& n) {
    const std::uint64_t found = Take(4);
    n = Count();
    if (!m_ok || (n != 0 && found != tag) || n > Left() / minBytes) return m_ok = false;
    return true;
  }
  // A name; `wanted` tells whether it is the wanted variable's.
  bool Name(bool* wanted = nullptr) {
    const std::uint64_t n = Count();
    if (!m_ok || n > Left()) return m_ok = false;
    if (wanted != nullptr) *wanted = n == m_wanted.size() && m_file.Equals(m_at, m_wanted);
    Skip(Padded(n));
    return m_ok;
  }
  // A type of the file's format: 1 to 6 in CDF-1 and CDF-2, 1 to 11 in
  // CDF-5. The library takes the size of any other as zero and divides by
  // it. Returns the size of a value of the type, 0 for a type refused.
  std::uint64_t Type() {
    const std::uint64_t type = Take(4);
    if (!m_ok || type < 1 || type > m_lastType) {
      m_ok = false;
      return 0;
    }
    switch (type) {
      case 1: case 2: case 7: return 1;   // byte, char, unsigned byte
      case 3: case 8: return 2;           // short, unsigned short
      case 4: case 5: case 9: return 4;   // int, float, unsigned int
      default: return 8;                  // double, 64-bit integers
    }
  }
  bool Attributes() {
    std::uint64_t n = 0;
    if (!ListHead(kAttributeTag, 2 * m_countBytes + 4, n)) return false;
    for (std::uint64_t k = 0; k < n; ++k) {
      if (!Name()) return false;
      const std::uint64_t size = Type();
      const std::uint64_t values = Count();
      if (!m_ok || values > Left() / size) return m_ok = false;
      Skip(Padded(values * size));
      if (!m_ok) return false;
    }
    return true;
  }
  bool Variable() {
    bool wanted = false;
    if (!Name(&wanted)) return false;
    const std::uint64_t rank = Count();
    if (!m_ok || rank > Left() / static_cast<std::uint64_t>(m_countBytes)) return m_ok = false;
    // The bytes of one record (a record variable) or of the whole variable,
    // held at the largest number when they pass it.
    std::uint64_t elements = 1;
    bool record = false;
    for (std::uint64_t k = 0; k < rank; ++k) {
      const std::uint64_t id = Count();
      if (!m_ok || id >= m_dimensions.size()) return m_ok = false;
      const std::uint64_t length = m_dimensions[static_cast<std::size_t>(id)];
      if (k == 0 && length == 0) {
        record = true;
        continue;
      }
      elements = Times(elements, length);
    }
    if (!Attributes()) return false;
    const std::uint64_t size = Type();
    // vsize: the library works it out from the dimensions; the records are
    // laid out by it.
    const std::uint64_t vsize = Count();
    const std::uint64_t begin = Take(m_offsetBytes);
    if (!m_ok) return false;
    if (record) {
      m_recordBytes = Plus(m_recordBytes, vsize);
      ++m_recordVariables;
    }
    if (wanted && !m_found) {
      m_found = true;
      m_data = {record, begin, Times(elements, size)};
    }
    // The data of a variable that is not a record variable lie within the
    // file. Those of a record variable are judged by the records the file
    // holds: without any, a record variable may begin past the end of the
    // file (the second of a file without records begins one record of the
    // first past it).
    if (!record && (begin > m_fileSize || Times(elements, size) > m_fileSize - begin))
      return m_ok = false;
    return true;
  }
  // Products and sums held at the largest number when they pass it.
  static constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  static std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > kMost / b ? kMost : a * b;
  }
  static std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return a > kMost - b ? kMost : a + b; }

  // Where a variable's data lie: from `begin`, `bytes` a record (a record
  // variable) or in all.
  struct Data {
    bool record = false;
    std::uint64_t begin = 0;
    std::uint64_t bytes = 0;
  };

  FileWindow& m_file;
  std::uint64_t m_fileSize;
  int m_countBytes;
  int m_offsetBytes;
  std::uint64_t m_lastType;
  std::uint64_t m_at = 4;  // after the magic number
  std::string_view m_wanted;
  std::vector<std::uint64_t> m_dimensions;
  std::uint64_t m_records = 0;
  std::uint64_t m_recordBytes = 0;  // one record of every record variable
  std::uint64_t m_recordVariables = 0;
  bool m_found = false;
  Data m_data;  // of the wanted variable
  bool m_ok = true;
};

}  // namespace

NetcdfHeaderCheck CheckNetcdfHeader(const std::filesystem::path& path, std::string_view variable) {
  NetcdfHeaderCheck check;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return check;
  off_t end = -1;
  if (fseeko(f, 0, SEEK_END) == 0) end = ftello(f);
  unsigned char magic[4] = {};
  if (end < 0 || fseeko(f, 0, SEEK_SET) != 0 || std::fread(magic, 1, 4, f) != 4 ||
      magic[0] != 'C' || magic[1] != 'D' || magic[2] != 'F' ||
      (magic[3] != 1 && magic[3] != 2 && magic[3] != 5)) {
    std::fclose(f);
    return check;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(end);
  FileWindow window(f, size);
  HeaderWalk walk(window, size, magic[3], variable);
  check.fits = walk.Fits();
  if (check.fits) check.dataEnd = walk.DataEnd();
  std::fclose(f);
  return check;
}

bool NetcdfHeaderFits(const std::filesystem::path& path) { return CheckNetcdfHeader(path, {}).fits; }

}  // namespace tidemill
