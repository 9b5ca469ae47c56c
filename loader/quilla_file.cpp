#include "loader/quilla_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/archive.h"

namespace loader {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int err = 0) {
  std::string text = "cannot read \"" + path.string() + "\": " + what;
  if (err != 0) text += std::string(": ") + std::strerror(err);
  throw platform::FileError(platform::FileOperation::Read, path,
                            err != 0 ? std::error_code(err, std::system_category()) : std::error_code(), text);
}

void CheckRegular(const std::filesystem::path& path, const struct stat& st,
                  std::uintmax_t maxBytes) {
  if (!S_ISREG(st.st_mode)) Fail(path, "it is not a regular file");
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    Fail(path, "it is larger than " + std::to_string(maxBytes) + " bytes");
}

}  // namespace

std::vector<std::uint8_t> ReadQuillaFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes) {
  // Looked at before it is opened (opening a device can have effects of its
  // own), and again through the descriptor, which no-one can swap: a FIFO
  // put in its place meanwhile does not block the non-blocking open.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Fail(path, "cannot open it", errno);
  CheckRegular(path, st, maxBytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) Fail(path, "cannot open it", errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) Fail(path, "cannot query it", errno);
  CheckRegular(path, st, maxBytes);

  // One read of the size the file has: the buffer never grows, so the file
  // is held once. A file that shrank meanwhile is what could be read of it;
  // one that grew is refused (what was read is no longer the file).
  std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, "read failed", errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == data.size()) {
    for (;;) {
      std::uint8_t probe;
      const ssize_t n = ::read(fd, &probe, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(path, "read failed", errno);
      if (n > 0) Fail(path, "it grew while it was read");
      break;
    }
  }
  data.resize(got);
  return data;
}

}  // namespace loader
