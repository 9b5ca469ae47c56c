// Little-endian binary archive with the framework string form.
//
// Loading reads from an in-memory copy of the file, or from a source (an
// open file) as the reader asks for bytes; storing collects bytes in memory
// and is written out in one piece (see SaveToFile, which replaces the
// target atomically). Every read checks the bytes that remain first, so a
// truncated or corrupted file raises EndOfArchive or BadFormat, never an
// overrun. Strings are UTF-8 in memory and code page 932 in the archive; the
// UTF-16 form is accepted on reading.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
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

// Where a loading archive that reads as it goes takes its bytes from (an
// open file: OpenFileSource, files.h).
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  // The bytes the source holds; the archive never asks for more.
  virtual std::uint64_t Size() const = 0;
  // Reads up to `size` bytes from where the last read ended; returns how
  // many, 0 only when the source has ended (early, if it became shorter
  // than Size()). Throws FileError when reading fails.
  virtual std::size_t Read(std::uint8_t* data, std::size_t size) = 0;
};

class Archive {
 public:
  enum class Mode { Load, Store };

  // The buffer through which an archive over a source reads.
  static constexpr std::size_t kSourceBufferBytes = 4096;

  // A storing archive that collects bytes in memory.
  Archive();
  // A loading archive over a copy of the bytes.
  explicit Archive(std::vector<std::uint8_t> bytes);
  explicit Archive(std::span<const std::uint8_t> bytes);
  // A loading archive that reads the source only as far as values are
  // read from it, through a buffer of kSourceBufferBytes (larger reads go
  // straight to their destination). Remaining() counts to the source's
  // size; a source that ends before it raises EndOfArchive.
  explicit Archive(std::unique_ptr<ArchiveSource> source);

  // Reads the whole file into a loading archive (FileError if unreadable).
  static Archive LoadFromFile(const std::filesystem::path& path);
  // Writes the stored bytes to a temporary file beside the target and
  // renames it over the target (FileError on failure; the old file stays).
  void SaveToFile(const std::filesystem::path& path) const;

  bool IsLoading() const { return m_mode == Mode::Load; }
  bool IsStoring() const { return m_mode == Mode::Store; }

  // Stored bytes (storing) or the whole input (loading from memory; an
  // archive over a source holds only its buffer).
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  // The stored bytes handed over without a copy; the archive is empty after.
  std::vector<std::uint8_t> TakeBytes() { return std::exchange(m_bytes, {}); }
  // Loading: read position and bytes left.
  std::size_t Position() const { return m_pos; }
  std::size_t Remaining() const { return (m_source ? m_size : m_bytes.size()) - m_pos; }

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
  // Fills `size` bytes from the source; EndOfArchive when it ends first.
  void ReadFromSource(std::uint8_t* data, std::size_t size);

  Mode m_mode;
  // Everything (storing, loading from memory) or the source's buffer,
  // which holds the bytes from offset m_base on.
  std::vector<std::uint8_t> m_bytes;
  // Absolute read position.
  std::size_t m_pos = 0;
  std::unique_ptr<ArchiveSource> m_source;
  std::size_t m_base = 0;
  // The source's size (only with a source).
  std::size_t m_size = 0;
};

}  // namespace platform
