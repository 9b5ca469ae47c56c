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
  // True when the `n` bytes at `a` and at `b` are alike (the caller has
  // checked that the file reaches that far).
  bool Same(std::uint64_t a, std::uint64_t b, std::uint64_t n) {
    std::uint64_t x = 0, y = 0;
    for (std::uint64_t k = 0; k < n; ++k)
      if (!Get(a + k, 1, x) || !Get(b + k, 1, y) || x != y) return false;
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
// variable against the dimensions defined. Where the data of the
// variables end is worked out from their dimensions and types, as the
// library works it out (it ignores the sizes the header gives).
class HeaderWalk {
 public:
  HeaderWalk(FileWindow& file, std::uint64_t fileSize, int version)
      : m_file(file), m_fileSize(fileSize), m_countBytes(version == 5 ? 8 : 4),
        m_offsetBytes(version == 1 ? 4 : 8), m_lastType(version == 5 ? 11 : 6) {}

  // False as soon as the header claims more than the file holds, names a
  // type or a dimension it has not, or names two variables alike.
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
    return m_ok && NamesDiffer();
  }

  // After Fits: the offset the file must reach to hold the data of every
  // variable (those of a record variable in every record the header
  // counts; none while the record count is still being streamed), and
  // the name of the variable whose data end there.
  std::uint64_t DataEnd() const {
    std::uint64_t end = m_fixedEnd;
    if (m_recordVariables > 0 && m_records != 0 && m_records != kStreaming) {
      // One record holds every record variable, each padded to four bytes;
      // a record variable alone is stored without padding.
      const std::uint64_t recordBytes = m_recordVariables == 1 ? m_lastRecordBytes : m_recordBytes;
      end = std::max(end, Plus(Times(m_records - 1, recordBytes), m_recordEnd));
    }
    return end;
  }
  std::string DataEndName() const {
    const std::uint64_t end = DataEnd();
    if (end == 0) return {};
    return ReadName(end == m_fixedEnd ? m_fixedEndName : m_recordEndName);
  }

 private:
  static constexpr std::uint64_t kDimensionTag = 0x0A, kVariableTag = 0x0B,
                                 kAttributeTag = 0x0C;
  static constexpr std::uint64_t kStreaming = 0xFFFFFFFFu;

  // Where a name lies in the file, and a hash of its bytes.
  struct NameAt {
    std::uint64_t hash = 0;
    std::uint64_t at = 0;
    std::uint64_t length = 0;
  };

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
  // A name; `where`, when given, receives its place and hash.
  bool Name(NameAt* where = nullptr) {
    const std::uint64_t n = Count();
    if (!m_ok || n > Left()) return m_ok = false;
    if (where != nullptr) {
      *where = {0xCBF29CE484222325ull, m_at, n};  // FNV-1a
      std::uint64_t byte = 0;
      for (std::uint64_t k = 0; k < n; ++k) {
        if (!m_file.Get(m_at + k, 1, byte)) return m_ok = false;
        where->hash = (where->hash ^ byte) * 0x100000001B3ull;
      }
    }
    Skip(Padded(n));
    return m_ok;
  }
  // A name read back (at most 256 bytes of it).
  std::string ReadName(const NameAt& name) const {
    std::string text;
    std::uint64_t byte = 0;
    for (std::uint64_t k = 0; k < std::min<std::uint64_t>(name.length, 256); ++k) {
      if (!m_file.Get(name.at + k, 1, byte)) break;
      text.push_back(static_cast<char>(byte));
    }
    return text;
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
    NameAt name;
    if (!Name(&name)) return false;
    m_names.push_back(name);
    const std::uint64_t rank = Count();
    if (!m_ok || rank > Left() / static_cast<std::uint64_t>(m_countBytes)) return m_ok = false;
    // The values of one record (a record variable: its first dimension is
    // the record dimension) or of the whole variable, held at the largest
    // number when they pass it. A dimension of length 0 elsewhere counts
    // as 1, as the library counts it (it refuses such a variable itself).
    std::uint64_t elements = 1;
    bool record = false;
    for (std::uint64_t k = 0; k < rank; ++k) {
      const std::uint64_t id = Count();
      if (!m_ok || id >= m_dimensions.size()) return m_ok = false;
      const std::uint64_t length = m_dimensions[static_cast<std::size_t>(id)];
      if (k == 0 && length == 0) record = true;
      elements = Times(elements, std::max<std::uint64_t>(length, 1));
    }
    if (!Attributes()) return false;
    const std::uint64_t bytes = Times(elements, Type());
    Count();  // vsize: not used, the library works it out as above
    const std::uint64_t begin = Take(m_offsetBytes);
    if (!m_ok) return false;
    const std::uint64_t end = Plus(begin, bytes);
    if (record) {
      // The data of a record variable in the first record; the records
      // follow one another at the size of one record.
      m_recordBytes = Plus(m_recordBytes, Padded(bytes));
      m_lastRecordBytes = bytes;
      ++m_recordVariables;
      if (end > m_recordEnd) {
        m_recordEnd = end;
        m_recordEndName = name;
      }
    } else if (end > m_fixedEnd) {
      m_fixedEnd = end;
      m_fixedEndName = name;
    }
    return true;
  }
  // True when no two variables have the same name (the library would read
  // the last of them, while a reader that looks for the first judges
  // another variable's data).
  bool NamesDiffer() {
    std::sort(m_names.begin(), m_names.end(), [](const NameAt& a, const NameAt& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.length < b.length;
    });
    for (std::size_t k = 1; k < m_names.size(); ++k) {
      const NameAt& a = m_names[k - 1];
      const NameAt& b = m_names[k];
      if (a.hash != b.hash || a.length != b.length) continue;
      if (m_file.Same(a.at, b.at, a.length)) return m_ok = false;
    }
    return m_ok;
  }
  // Products and sums held at the largest number when they pass it.
  static constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  static std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > kMost / b ? kMost : a * b;
  }
  static std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return a > kMost - b ? kMost : a + b; }

  FileWindow& m_file;
  std::uint64_t m_fileSize;
  int m_countBytes;
  int m_offsetBytes;
  std::uint64_t m_lastType;
  std::uint64_t m_at = 4;  // after the magic number
  std::vector<std::uint64_t> m_dimensions;
  std::vector<NameAt> m_names;  // of the variables
  std::uint64_t m_records = 0;
  std::uint64_t m_fixedEnd = 0;  // the end of the data of the other variables
  NameAt m_fixedEndName;
  std::uint64_t m_recordBytes = 0;      // one record of every record variable
  std::uint64_t m_lastRecordBytes = 0;  // one record of the last record variable
  std::uint64_t m_recordVariables = 0;
  std::uint64_t m_recordEnd = 0;  // the end of the data of the first record
  NameAt m_recordEndName;
  bool m_ok = true;
};

}  // namespace

bool IsClassicNetcdfMagic(const unsigned char* bytes, std::size_t size) {
  return size >= 4 && bytes[0] == 'C' && bytes[1] == 'D' && bytes[2] == 'F' &&
         (bytes[3] == 1 || bytes[3] == 2 || bytes[3] == 5);
}

NetcdfHeaderCheck CheckNetcdfHeader(const std::filesystem::path& path) {
  NetcdfHeaderCheck check;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return check;
  off_t end = -1;
  if (fseeko(f, 0, SEEK_END) == 0) end = ftello(f);
  unsigned char magic[4] = {};
  if (end < 0 || fseeko(f, 0, SEEK_SET) != 0 || std::fread(magic, 1, 4, f) != 4 ||
      !IsClassicNetcdfMagic(magic, 4)) {
    std::fclose(f);
    return check;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(end);
  check.fileSize = size;
  FileWindow window(f, size);
  HeaderWalk walk(window, size, magic[3]);
  check.fits = walk.Fits();
  if (check.fits) {
    check.dataEnd = walk.DataEnd();
    check.lastVariable = walk.DataEndName();
  }
  std::fclose(f);
  return check;
}

bool NetcdfHeaderFits(const std::filesystem::path& path) {
  const NetcdfHeaderCheck check = CheckNetcdfHeader(path);
  return check.fits && check.dataEnd <= check.fileSize;
}

}  // namespace tidemill
