#include "solver/input/netcdf_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tidemill {

namespace {

// Walks the header; every count is checked against the bytes of the file
// that follow it before anything it counts is stepped over.
class HeaderWalk {
 public:
  HeaderWalk(const std::vector<unsigned char>& bytes, std::uint64_t fileSize, int version)
      : m_b(bytes), m_fileSize(fileSize), m_countBytes(version == 5 ? 8 : 4),
        m_offsetBytes(version == 1 ? 4 : 8) {}

  // False as soon as the header claims more than the file holds.
  bool Fits() {
    Count();                                     // number of records
    if (!List(2 * m_countBytes, [this] { return Dimension(); })) return false;
    if (!Attributes()) return false;
    return List(4 * m_countBytes + 4 + m_offsetBytes, [this] { return Variable(); }) && m_ok;
  }
  // True when the walk could not judge the header: it ran past the bytes
  // read (a header larger than the part of the file looked at) or met a
  // type it does not know (which the library refuses itself).
  bool Unknown() const { return m_giveUp; }

 private:
  std::uint64_t Left() const { return m_fileSize - m_at; }

  bool Need(std::uint64_t n) {
    if (!m_ok) return false;
    if (n > Left()) return m_ok = false;
    if (n > m_b.size() - m_at) {
      m_giveUp = true;
      return m_ok = false;
    }
    return true;
  }
  std::uint64_t Take(int width) {
    if (!Need(static_cast<std::uint64_t>(width))) return 0;
    std::uint64_t v = 0;
    for (int k = 0; k < width; ++k) v = (v << 8) | m_b[m_at + static_cast<std::size_t>(k)];
    m_at += static_cast<std::size_t>(width);
    return v;
  }
  std::uint64_t Count() { return Take(m_countBytes); }
  void Skip(std::uint64_t n) {
    if (Need(n)) m_at += static_cast<std::size_t>(n);
  }
  static std::uint64_t Padded(std::uint64_t n) { return n + (4 - n % 4) % 4; }

  // A list: its tag, its count (each entry takes at least `minBytes`) and
  // the entries.
  template <typename Entry>
  bool List(std::uint64_t minBytes, Entry entry) {
    Take(4);
    const std::uint64_t n = Count();
    if (!m_ok || n > Left() / minBytes) return m_ok = false;
    for (std::uint64_t k = 0; k < n; ++k)
      if (!entry()) return false;
    return m_ok;
  }
  bool Name() {
    const std::uint64_t n = Count();
    if (!m_ok || n > Left()) return m_ok = false;
    Skip(Padded(n));
    return m_ok;
  }
  bool Dimension() {
    Name();
    Count();
    return m_ok;
  }
  bool Attributes() {
    return List(2 * m_countBytes + 4, [this] {
      Name();
      const std::uint64_t type = Take(4);
      const std::uint64_t n = Count();
      if (!m_ok) return false;
      const std::uint64_t size = TypeSize(type);
      // An unknown type is the library's to refuse.
      if (size == 0) {
        m_giveUp = true;
        return m_ok = false;
      }
      if (n > Left() / size) return m_ok = false;
      Skip(Padded(n * size));
      return m_ok;
    });
  }
  bool Variable() {
    Name();
    const std::uint64_t rank = Count();
    if (!m_ok || rank > Left() / static_cast<std::uint64_t>(m_countBytes)) return m_ok = false;
    Skip(rank * static_cast<std::uint64_t>(m_countBytes));
    if (!Attributes()) return false;
    // A type that the file's format has not (CDF-1 and CDF-2 have types 1
    // to 6): the library takes its size as zero and divides by it.
    const std::uint64_t type = Take(4);
    if (m_ok && (TypeSize(type) == 0 || (m_countBytes != 8 && type > 6))) return m_ok = false;
    Count();             // vsize
    Take(m_offsetBytes);  // begin
    return m_ok;
  }
  static std::uint64_t TypeSize(std::uint64_t type) {
    switch (type) {
      case 1: case 2: case 7: return 1;
      case 3: case 8: return 2;
      case 4: case 5: case 9: return 4;
      case 6: case 10: case 11: return 8;
      default: return 0;
    }
  }

  const std::vector<unsigned char>& m_b;
  std::uint64_t m_fileSize;
  int m_countBytes;
  int m_offsetBytes;
  std::size_t m_at = 4;  // after the magic number
  bool m_ok = true;
  bool m_giveUp = false;
};

}  // namespace

bool NetcdfHeaderFits(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;
  long end = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
  if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return true;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(end);
  // The header comes first; a header beyond this many bytes is not judged.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, 16 << 20)));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  if (bytes.size() < 4 || bytes[0] != 'C' || bytes[1] != 'D' || bytes[2] != 'F') return true;
  const int version = bytes[3];
  if (version != 1 && version != 2 && version != 5) return true;
  HeaderWalk walk(bytes, size, version);
  return walk.Fits() || walk.Unknown();
}

}  // namespace tidemill
