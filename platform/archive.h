// Little-endian binary archive with the framework string form.
//
// Loading reads from an in-memory copy of the file; storing collects bytes in
// memory and is written out in one piece (see SaveToFile, which replaces the
// target atomically). Every read checks the bytes that remain first, so a
// truncated or corrupted file raises EndOfArchive or BadFormat, never an
// overrun. Strings are UTF-8 in memory and code page 932 in the archive; the
// UTF-16 form is accepted on reading.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The arithmetic operators copy values as they lie in memory.
static_assert(std::endian::native == std::endian::little,
              "the archive assumes a little-endian machine");

// Base of every archive failure; catch this to treat all of them alike.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reading ran past the end of the data.
class EndOfArchive : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

// The data is not what the reader expects (a count out of range, a string
// that is not valid code page 932, an unknown version, ...).
class BadFormat : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

// What was being done with a file when it failed.
enum class FileOperation { Read, Save };

// A file could not be opened, read or written. The error carries what was
// being done, the file (empty where none was named) and the reason the
// system gave (empty where the program refused the file on its own, as
// one larger than it takes); the messages the user sees are formed from
// these. what() is an English text for logs.
class FileError : public ArchiveError {
 public:
  FileError(FileOperation operation, std::filesystem::path path, std::error_code code, const std::string& what)
      : ArchiveError(what), m_operation(operation), m_path(std::move(path)), m_code(code) {}
  FileOperation Operation() const { return m_operation; }
  const std::filesystem::path& Path() const { return m_path; }
  std::error_code Code() const { return m_code; }

 private:
  FileOperation m_operation;
  std::filesystem::path m_path;
  std::error_code m_code;
};

// A date as the framework stores it: int32 status, then float64 days since
// 1899-12-30 (status 0 = valid, 1 = invalid, 2 = null).
struct ArchiveDate {
  std::int32_t status = 0;
  double value = 0.0;
  bool operator==(const ArchiveDate&) const = default;
};

class Archive {
 public:
  enum class Mode { Load, Store };

  // A storing archive that collects bytes in memory.
  Archive();
  // A loading archive over a copy of the bytes.
  explicit Archive(std::vector<std::uint8_t> bytes);
  explicit Archive(std::span<const std::uint8_t> bytes);

  // Reads the whole file into a loading archive (FileError if unreadable).
  static Archive LoadFromFile(const std::filesystem::path& path);
  // Writes the stored bytes to a temporary file beside the target and
  // renames it over the target (FileError on failure; the old file stays).
  void SaveToFile(const std::filesystem::path& path) const;

  bool IsLoading() const { return m_mode == Mode::Load; }
  bool IsStoring() const { return m_mode == Mode::Store; }

  // Stored bytes (storing) or the whole input (loading).
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  // Loading: read position and bytes left.
  std::size_t Position() const { return m_pos; }
  std::size_t Remaining() const { return m_bytes.size() - m_pos; }

  // Raw bytes.
  void WriteBytes(const void* data, std::size_t size);
  void ReadBytes(void* data, std::size_t size);
  // Throws EndOfArchive unless at least `size` bytes remain.
  void Require(std::size_t size) const;

  // Arithmetic values, little-endian, in their own width.
  template <typename T>
    requires std::is_arithmetic_v<T>
  Archive& operator<<(T value) {
    WriteBytes(&value, sizeof value);
    return *this;
  }
  template <typename T>
    requires std::is_arithmetic_v<T>
  Archive& operator>>(T& value) {
    ReadBytes(&value, sizeof value);
    return *this;
  }
  // Reads or writes depending on the mode: ar.Io(x) is `ar << x` when
  // storing and `ar >> x` when loading.
  template <typename T>
    requires std::is_arithmetic_v<T>
  Archive& Io(T& value) {
    return IsStoring() ? (*this << value) : (*this >> value);
  }

  // Strings: UTF-8 in memory, code page 932 with the framework's length
  // prefix in the archive (one byte below 255; 0xFF + uint16 below 0xFFFE;
  // 0xFF 0xFFFF + uint32 beyond). Writing text that code page 932 cannot
  // hold throws cp932::EncodingError before anything is written. Reading
  // also accepts the UTF-16 form (0xFF 0xFFFE before the length).
  void WriteString(std::string_view utf8);
  std::string ReadString();
  Archive& operator<<(const std::string& utf8) {
    WriteString(utf8);
    return *this;
  }
  Archive& operator>>(std::string& utf8) {
    utf8 = ReadString();
    return *this;
  }
  Archive& Io(std::string& utf8) {
    return IsStoring() ? (*this << utf8) : (*this >> utf8);
  }

  // Dates: int32 status then float64 value.
  Archive& operator<<(const ArchiveDate& d) { return *this << d.status << d.value; }
  Archive& operator>>(ArchiveDate& d) { return *this >> d.status >> d.value; }
  Archive& Io(ArchiveDate& d) { return IsStoring() ? (*this << d) : (*this >> d); }

  // Reads an int32 count and checks it lies within [0, maxCount] and that
  // count * minBytesPerItem bytes remain; throws BadFormat otherwise.
  // `what` names the count in the message.
  std::int32_t ReadCount(std::size_t minBytesPerItem, std::int64_t maxCount,
                         std::string_view what);
  // Throws BadFormat with the message unless `condition` holds.
  void Check(bool condition, std::string_view message) const;

 private:
  Mode m_mode;
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_pos = 0;
};

}  // namespace platform
