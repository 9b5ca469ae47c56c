// Binary file access of the small template library: a holder of one C
// stream, its read-binary variant, and the library's exception type.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ff {

// The library's exception: a string naming the failing operation
// ("File.readBin" for a short binary read).
class Err : public std::string {
 public:
  using std::string::string;
  explicit Err(const std::string& what) : std::string(what) {}
};

// Holder of one C stream; closes it on destruction.
class File {
 public:
  File() = default;
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  virtual bool open(const std::filesystem::path& path) = 0;
  void close();

  bool isOpen() const { return m_fp != nullptr; }
  std::FILE* handle() const { return m_fp; }

  // Reads exactly `size` bytes; throws Err("File.readBin") on a short read
  // or when no stream is open.
  void readBin(void* data, std::size_t size);
  template <typename T>
  void readBin(T& value) {
    readBin(&value, sizeof value);
  }
  // Bytes between the read position and the end of the file, or -1 when the
  // stream cannot tell (not open, not seekable).
  long long remaining() const;

 protected:
  std::FILE* m_fp = nullptr;
};

// A file opened for binary reading ("rb").
class FileRB : public File {
 public:
  FileRB() = default;
  // Opens at once; the handle stays null when the file cannot be opened.
  explicit FileRB(const std::filesystem::path& path) { open(path); }
  // False without touching anything when a stream is already open; false
  // with a null handle when the open fails.
  bool open(const std::filesystem::path& path) override;
};

}  // namespace ff
