// Little-endian binary archive with the framework string form.
#include "platform/archive.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/cp932.h"
#include "platform/files.h"

namespace platform {

Archive::Archive() : m_mode(Mode::Store) {}

Archive::Archive(std::vector<std::uint8_t> bytes) : m_mode(Mode::Load), m_bytes(std::move(bytes)) {}

Archive::Archive(std::span<const std::uint8_t> bytes)
    : m_mode(Mode::Load), m_bytes(bytes.begin(), bytes.end()) {}

Archive::Archive(std::unique_ptr<ArchiveSource> source)
    : m_mode(Mode::Load), m_source(std::move(source)) {
  if (!m_source) throw std::logic_error("Archive: no source");
  const std::uint64_t size = m_source->Size();
  // Refuses a source larger than size_t can count, since Remaining() works in size_t.
  if (size > std::numeric_limits<std::size_t>::max()) throw BadFormat("the data is too large");
  m_size = static_cast<std::size_t>(size);
}

Archive Archive::LoadFromFile(const std::filesystem::path& path) {
  // The whole file is read into memory; the source constructor instead reads as it goes.
  return Archive(ReadWholeFile(path));
}

void Archive::SaveToFile(const std::filesystem::path& path) const {
  WriteFileAtomically(path, std::span<const std::uint8_t>(m_bytes));
}

void Archive::WriteBytes(const void* data, std::size_t size) {
  if (m_mode != Mode::Store) throw std::logic_error("Archive: writing to a loading archive");
  if (size == 0) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + size);
}

// With a source, Remaining() counts up to the declared size, so this check can pass before the
// bytes are fetched; a source that runs short shows up later in ReadFromSource.
void Archive::Require(std::size_t size) const {
  if (size > Remaining())
    throw EndOfArchive("unexpected end of data: " + std::to_string(size) +
                       " bytes needed at offset " + std::to_string(m_pos) + ", " +
                       std::to_string(Remaining()) + " left");
}

void Archive::ReadBytes(void* data, std::size_t size) {
  if (m_mode != Mode::Load) throw std::logic_error("Archive: reading from a storing archive");
  Require(size);
  if (size == 0) return;
  auto* out = static_cast<std::uint8_t*>(data);
  if (!m_source) {
    std::memcpy(out, m_bytes.data() + m_pos, size);
    m_pos += size;
    return;
  }
  // What the buffer still holds, then the source.
  const std::size_t buffered = std::min(m_base + m_bytes.size() - m_pos, size);
  if (buffered > 0) std::memcpy(out, m_bytes.data() + (m_pos - m_base), buffered);
  m_pos += buffered;
  out += buffered;
  size -= buffered;
  if (size == 0) return;
  m_base = m_pos;
  // Emptied before the source is touched, so a failed read leaves no stale bytes under the new
  // base.
  m_bytes.clear();
  // Reads of a whole buffer or more skip it and leave it empty, with m_base at the new position.
  if (size >= kSourceBufferBytes) {
    ReadFromSource(out, size);
    m_pos += size;
    m_base = m_pos;
    return;
  }
  // Require already made sure that size bytes remain, so this refill, capped at the source's end,
  // always covers the request.
  m_bytes.resize(std::min(kSourceBufferBytes, m_size - m_pos));
  ReadFromSource(m_bytes.data(), m_bytes.size());
  std::memcpy(out, m_bytes.data(), size);
  m_pos += size;
}

void Archive::ReadFromSource(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  // A source may return fewer bytes than asked, hence the loop.
  while (done < size) {
    const std::size_t n = m_source->Read(data + done, size - done);
    if (n == 0) {
      // The source became shorter: the data ends at the read position,
      // and nothing half-read stays in the buffer.
      const std::string what = "the data ended at offset " + std::to_string(m_base + done) +
                               " of " + std::to_string(m_size);
      m_bytes.clear();
      // Setting the size to the position makes Remaining() zero, so every later read fails in
      // Require.
      m_base = m_size = m_pos;
      throw EndOfArchive(what);
    }
    done += n;
  }
}

void Archive::WriteString(std::string_view utf8) {
  // Convert first: nothing is appended when the text cannot be encoded.
  const std::string bytes = cp932::FromUtf8(utf8);
  const std::uint64_t n = bytes.size();
  // 0xFF, 0xFFFE and 0xFFFF serve as markers, so each width stops short of them: 254 fits in one
  // byte, 255 takes 0xFF plus a uint16, and 0xFFFE already takes the uint32 form.
  if (n < 0xFF) {
    *this << static_cast<std::uint8_t>(n);
  } else if (n < 0xFFFE) {
    *this << std::uint8_t{0xFF} << static_cast<std::uint16_t>(n);
  } else if (n < 0xFFFFFFFFu) {
    *this << std::uint8_t{0xFF} << std::uint16_t{0xFFFF} << static_cast<std::uint32_t>(n);
  } else {
    *this << std::uint8_t{0xFF} << std::uint16_t{0xFFFF} << std::uint32_t{0xFFFFFFFFu} << n;
  }
  WriteBytes(bytes.data(), bytes.size());
}

std::string Archive::ReadString() {
  const std::size_t start = m_pos;
  bool wide = false;
  std::uint64_t length = 0;
  std::uint8_t b = 0;
  *this >> b;
  if (b < 0xFF) {
    length = b;
  } else {
    std::uint16_t w = 0;
    *this >> w;
    if (w == 0xFFFE) {
      // The UTF-16 form: the length again, in UTF-16 code units.
      wide = true;
      *this >> b;
      if (b < 0xFF) {
        length = b;
        w = 0;
      } else {
        *this >> w;
      }
    }
    // Reached in the plain form, where b is still 0xFF, and in the UTF-16 form when its own length
    // byte was 0xFF. w then holds either a 16-bit length or the 0xFFFF escape to 32 and then 64
    // bits.
    if (!(wide && b < 0xFF)) {
      if (w < 0xFFFF) {
        length = w;
      } else {
        std::uint32_t d = 0;
        *this >> d;
        if (d < 0xFFFFFFFFu) length = d;
        else *this >> length;
      }
    }
  }
  const std::uint64_t unit = wide ? 2 : 1;
  // Dividing Remaining() rather than multiplying length means a 64-bit length such as 2^63 cannot
  // overflow, and it is refused before any string is allocated.
  if (length > Remaining() / unit) {
    throw EndOfArchive("string at offset " + std::to_string(start) + " claims " +
                       std::to_string(length) + (wide ? " UTF-16 units" : " bytes") + ", only " +
                       std::to_string(Remaining()) + " bytes left");
  }
  const std::size_t nbytes = static_cast<std::size_t>(length * unit);
  // Only encoding failures are turned into BadFormat with the string's offset; EndOfArchive passes
  // through unchanged.
  try {
    if (wide) {
      std::u16string units(static_cast<std::size_t>(length), u'\0');
      for (auto& u : units) {
        std::uint16_t v = 0;
        *this >> v;
        u = static_cast<char16_t>(v);
      }
      return cp932::Utf16ToUtf8(units);
    }
    std::string raw(nbytes, '\0');
    ReadBytes(raw.data(), nbytes);
    return cp932::ToUtf8(raw);
  } catch (const cp932::EncodingError& e) {
    throw BadFormat("string at offset " + std::to_string(start) + ": " + e.what());
  }
}

std::int32_t Archive::ReadCount(std::size_t minBytesPerItem, std::int64_t maxCount,
                                std::string_view what) {
  const std::size_t at = m_pos;
  std::int32_t count = 0;
  *this >> count;
  const std::string where = " at offset " + std::to_string(at);
  // The checks run after the int32 is read, so a refused count still moves the position on by four
  // bytes.
  if (count < 0)
    throw BadFormat("negative count of " + std::string(what) + " (" + std::to_string(count) +
                    ")" + where);
  if (count > maxCount)
    throw BadFormat("count of " + std::string(what) + " (" + std::to_string(count) +
                    ") exceeds the limit " + std::to_string(maxCount) + where);
  // Division keeps count * minBytesPerItem from overflowing, and a minimum of 0 skips this check.
  // Example: 100 items of 8 bytes need 800 bytes with 12 left, so the count is refused.
  if (minBytesPerItem > 0 && static_cast<std::uint64_t>(count) > Remaining() / minBytesPerItem)
    throw BadFormat("count of " + std::string(what) + " (" + std::to_string(count) + ") needs at least " +
                    std::to_string(static_cast<std::uint64_t>(count) * minBytesPerItem) +
                    " bytes, only " + std::to_string(Remaining()) + " left" + where);
  return count;
}

void Archive::Check(bool condition, std::string_view message) const {
  if (!condition) throw BadFormat(std::string(message));
}

}  // namespace platform
