#include "solver/netcdf_header.h"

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
      : b_(bytes), fileSize_(fileSize), countBytes_(version == 5 ? 8 : 4),
        offsetBytes_(version == 1 ? 4 : 8) {}

  // False as soon as the header claims more than the file holds.
  bool Fits() {
    Count();                                     // number of records
    if (!List(2 * countBytes_, [this] { return Dimension(); })) return false;
    if (!Attributes()) return false;
    return List(4 * countBytes_ + 4 + offsetBytes_, [this] { return Variable(); }) && ok_;
  }
  // True when the walk could not judge the header: it ran past the bytes
  // read (a header larger than the part of the file looked at) or met a
  // type it does not know (which the library refuses itself).
  bool Unknown() const { return giveUp_; }

 private:
  std::uint64_t Left() const { return fileSize_ - at_; }

  bool Need(std::uint64_t n) {
    if (!ok_) return false;
    if (n > Left()) return ok_ = false;
    if (n > b_.size() - at_) {
      giveUp_ = true;
      return ok_ = false;
    }
    return true;
  }
  std::uint64_t Take(int width) {
    if (!Need(static_cast<std::uint64_t>(width))) return 0;
    std::uint64_t v = 0;
    for (int k = 0; k < width; ++k) v = (v << 8) | b_[at_ + static_cast<std::size_t>(k)];
    at_ += static_cast<std::size_t>(width);
    return v;
  }
  std::uint64_t Count() { return Take(countBytes_); }
  void Skip(std::uint64_t n) {
    if (Need(n)) at_ += static_cast<std::size_t>(n);
  }
  static std::uint64_t Padded(std::uint64_t n) { return n + (4 - n % 4) % 4; }

  // A list: its tag, its count (each entry takes at least `minBytes`) and
  // the entries.
  template <typename Entry>
  bool List(std::uint64_t minBytes, Entry entry) {
    Take(4);
    const std::uint64_t n = Count();
    if (!ok_ || n > Left() / minBytes) return ok_ = false;
    for (std::uint64_t k = 0; k < n; ++k)
      if (!entry()) return false;
    return ok_;
  }
  bool Name() {
    const std::uint64_t n = Count();
    if (!ok_ || n > Left()) return ok_ = false;
    Skip(Padded(n));
    return ok_;
  }
  bool Dimension() {
    Name();
    Count();
    return ok_;
  }
  bool Attributes() {
    return List(2 * countBytes_ + 4, [this] {
      Name();
      const std::uint64_t type = Take(4);
      const std::uint64_t n = Count();
      if (!ok_) return false;
      const std::uint64_t size = TypeSize(type);
      // An unknown type is the library's to refuse.
      if (size == 0) {
        giveUp_ = true;
        return ok_ = false;
      }
      if (n > Left() / size) return ok_ = false;
      Skip(Padded(n * size));
      return ok_;
    });
  }
  bool Variable() {
    Name();
    const std::uint64_t rank = Count();
    if (!ok_ || rank > Left() / static_cast<std::uint64_t>(countBytes_)) return ok_ = false;
    Skip(rank * static_cast<std::uint64_t>(countBytes_));
    if (!Attributes()) return false;
    Take(4);             // type
    Count();             // vsize
    Take(offsetBytes_);  // begin
    return ok_;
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

  const std::vector<unsigned char>& b_;
  std::uint64_t fileSize_;
  int countBytes_;
  int offsetBytes_;
  std::size_t at_ = 4;  // after the magic number
  bool ok_ = true;
  bool giveUp_ = false;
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
