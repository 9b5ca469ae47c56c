// Atomic file replacement, whole-file reads and text files.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/archive.h"
#include "platform/cp932.h"

namespace platform {
namespace {

std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

std::string ErrnoText(int err) { return std::strerror(err); }

std::error_code ErrnoCode(int err) { return std::error_code(err, std::system_category()); }

// The process umask, read without changing it where the kernel tells it.
mode_t CurrentUmask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned mask = 0;
      if (std::sscanf(line, "Umask: %o", &mask) == 1) {
        std::fclose(f);
        return static_cast<mode_t>(mask);
      }
    }
    std::fclose(f);
  }
  static std::mutex m;
  std::lock_guard lock(m);
  const mode_t old = ::umask(022);
  ::umask(old);
  return old;
}

class TempFile {
 public:
  ~TempFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  int m_fd = -1;
  std::string m_path;
};

}  // namespace

void WriteFileAtomically(const std::filesystem::path& targetIn,
                         std::span<const std::uint8_t> bytes, LinkHandling links) {
  std::filesystem::path target = targetIn;
  // Saving through a symbolic link replaces the file it points to, unless
  // the link itself is to be replaced.
  std::error_code ec;
  if (links == LinkHandling::FollowLink && std::filesystem::is_symlink(target, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  // `reason` stands for the system's reason where the refusal is the
  // program's own.
  const auto fail = [&](const std::string& what, int err, std::error_code reason = {}) {
    throw FileError(FileOperation::Save, targetIn, err != 0 ? ErrnoCode(err) : reason,
                    "cannot save " + Quoted(targetIn) + ": " + what + (err ? ": " + ErrnoText(err) : std::string()));
  };
  if (target.filename().empty()) fail("not a file name", 0);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";

  mode_t mode = 0666 & ~CurrentUmask();
  struct stat old {};
  const bool replacing = ::lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
  if (replacing) {
    if (S_ISDIR(old.st_mode)) fail("it is a folder", 0, std::make_error_code(std::errc::is_a_directory));
    if (::access(target.c_str(), W_OK) != 0) fail("the file may not be written", errno);
    mode = old.st_mode & 07777;
  }

  TempFile temp;
  std::string templ = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  temp.m_fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (temp.m_fd < 0) fail("cannot create a temporary file in " + Quoted(dir), errno);
  temp.m_path = templ;

  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(temp.m_fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write failed", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Keep the old owner where we may (root, or a group we belong to).
    if (::fchown(temp.m_fd, old.st_uid, old.st_gid) != 0 && ::fchown(temp.m_fd, -1, old.st_gid) != 0) {
      // Not allowed: the new file belongs to us.
    }
  }
  if (::fchmod(temp.m_fd, mode) != 0) fail("cannot set the file mode", errno);
  if (::fsync(temp.m_fd) != 0) fail("cannot flush the file", errno);
  const int fd = temp.m_fd;
  temp.m_fd = -1;
  if (::close(fd) != 0) fail("cannot close the file", errno);
  if (::rename(temp.m_path.c_str(), target.c_str()) != 0) fail("cannot replace the file", errno);
  temp.m_path.clear();  // renamed: nothing left to remove
  // Make the rename durable; a failure here does not undo the save.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         LinkHandling links) {
  WriteFileAtomically(target,
                      std::span<const std::uint8_t>(
                          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      links);
}

std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& parent,
                                          const std::string& prefix) {
  std::string templ = (parent / (prefix + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr) {
    const int err = errno;
    throw FileError(FileOperation::Save, parent, ErrnoCode(err),
                    "cannot make a folder in " + Quoted(parent) + ": " + ErrnoText(err));
  }
  return templ;
}

namespace {

// A regular file opened for reading without blocking (opening a FIFO for
// reading would wait for a writer), judged by its head and then weighed
// against the limit; the head's bytes are kept for the reader.
class CheckedFile {
 public:
  CheckedFile(const std::filesystem::path& path, std::uintmax_t maxBytes, const FileHeadCheck& head)
      : m_path(path) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) Fail("cannot open it", errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("cannot query it", errno);
    if (S_ISDIR(st.st_mode)) Fail("it is a folder", 0, std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(st.st_mode)) Fail("it is not a regular file", 0);
    m_size = static_cast<std::uintmax_t>(st.st_size);
    if (head.accept) {
      m_head.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(head.bytes, m_size)));
      m_head.resize(ReadInto(m_head.data(), m_head.size()));
      head.accept(m_head);
    }
    if (m_size > maxBytes) Fail("it is larger than " + std::to_string(maxBytes) + " bytes", 0);
  }
  ~CheckedFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  // The size when the file was opened.
  std::uintmax_t Size() const { return m_size; }
  // The bytes the head check saw (none without a check).
  std::vector<std::uint8_t>& Head() { return m_head; }

  // Reads `count` bytes, fewer where the file ends first.
  std::size_t ReadInto(std::uint8_t* p, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::read(m_fd, p + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("read failed", errno);
      }
      if (n == 0) break;  // the file became shorter
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  [[noreturn]] void Fail(const std::string& what, int err, std::error_code reason = {}) const {
    throw FileError(FileOperation::Read, m_path, err != 0 ? ErrnoCode(err) : reason,
                    "cannot read " + Quoted(m_path) + ": " + what +
                        (err ? ": " + ErrnoText(err) : std::string()));
  }

  std::filesystem::path m_path;
  int m_fd = -1;
  std::uintmax_t m_size = 0;
  std::vector<std::uint8_t> m_head;
};

// The file for an archive: the head's bytes first, then the file.
class FileSource final : public ArchiveSource {
 public:
  FileSource(const std::filesystem::path& path, std::uintmax_t maxBytes, const FileHeadCheck& head)
      : m_file(path, maxBytes, head) {}
  std::uint64_t Size() const override { return m_file.Size(); }
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    const std::vector<std::uint8_t>& head = m_file.Head();
    if (m_headUsed < head.size()) {
      const std::size_t n = std::min(size, head.size() - m_headUsed);
      std::memcpy(data, head.data() + m_headUsed, n);
      m_headUsed += n;
      return n;
    }
    return m_file.ReadInto(data, size);
  }

 private:
  CheckedFile m_file;
  std::size_t m_headUsed = 0;
};

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                        const FileHeadCheck& head) {
  CheckedFile file(path, maxBytes, head);
  // One sized read; what the file gained after it was opened is not looked at.
  std::vector<std::uint8_t> data = std::move(file.Head());
  const std::size_t have = data.size();
  data.resize(static_cast<std::size_t>(file.Size()));
  data.resize(have + file.ReadInto(data.data() + have, data.size() - have));
  return data;
}

std::unique_ptr<ArchiveSource> OpenFileSource(const std::filesystem::path& path,
                                              std::uintmax_t maxBytes, const FileHeadCheck& head) {
  return std::make_unique<FileSource>(path, maxBytes, head);
}

TextFileWriter::TextFileWriter(TextEncoding encoding, std::string_view lineEnd)
    : m_encoding(encoding), m_lineEnd(lineEnd) {}

TextFileWriter& TextFileWriter::Write(std::string_view text) {
  m_text.append(text);
  return *this;
}

TextFileWriter& TextFileWriter::WriteLine(std::string_view text) {
  m_text.append(text);
  m_text.append(m_lineEnd);
  return *this;
}

std::string TextFileWriter::EncodedBytes() const {
  return m_encoding == TextEncoding::Cp932 ? cp932::FromUtf8(m_text) : m_text;
}

void TextFileWriter::Save(const std::filesystem::path& path) const {
  const std::string bytes = EncodedBytes();  // refuses unencodable text first
  WriteFileAtomically(path, std::string_view(bytes));
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path, TextEncoding encoding) {
  const std::vector<std::uint8_t> data = ReadWholeFile(path);
  std::string_view raw(reinterpret_cast<const char*>(data.data()), data.size());
  if (encoding == TextEncoding::Cp932) return SplitLines(cp932::ToUtf8(raw));
  if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);  // a UTF-8 byte-order mark
  return SplitLines(raw);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = last ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace platform
