#include "loader/quilla_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <string>
#include <system_error>

#include "loader/property.h"
#include "platform/archive.h"
#include "platform/files.h"

namespace loader {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int err = 0) {
  std::string text = "cannot read \"" + path.string() + "\": " + what;
  if (err != 0) text += std::string(": ") + std::strerror(err);
  throw platform::FileError(platform::FileOperation::Read, path,
                            err != 0 ? std::error_code(err, std::system_category()) : std::error_code(), text);
}

}  // namespace

platform::Archive OpenQuillaFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  // Looked at before it is opened (opening a device can have effects of its
  // own); the opening checks again through the descriptor, which no-one can
  // swap, and opens without blocking.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Fail(path, "cannot open it", errno);
  if (!S_ISREG(st.st_mode)) Fail(path, "it is not a regular file");

  platform::FileHeadCheck head;
  head.bytes = sizeof(std::int32_t);
  head.accept = [](std::span<const std::uint8_t> first) {
    if (first.size() < sizeof(std::int32_t)) return;
    platform::Archive ar(first);
    std::int32_t version = 0;
    ar >> version;
    if (!IsQuillaVersion(version)) throw NotQuillaDataError("not QUILLA data");
  };
  return platform::Archive(platform::OpenFileSource(path, maxBytes, head));
}

}  // namespace loader
