// Files as the formats need them: atomic replacement of a user's file,
// whole-file reads and files read as they go, and text files with explicit
// line ends and an explicit encoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ArchiveSource;

// Writes the bytes to a temporary file in the target's folder
// (".<name>.XXXXXX"), flushes it to disk and renames it over the target. The
// new file gets the old file's mode (and, where allowed, its owner), or
// 0666 less the umask. A target that is a symbolic link is resolved: the
// file it points to is replaced. A target that exists but may not be
// written is refused. On any failure the temporary file is removed, the old
// target stays as it was, and FileError (archive.h) is thrown with a
// message naming the file.
//
// With LinkHandling::ReplaceLink a symbolic link at the target is not
// followed: the new file takes the link's place and what it pointed to is
// left alone (for files the program makes in a folder of its own).
enum class LinkHandling { FollowLink, ReplaceLink };
void WriteFileAtomically(const std::filesystem::path& target,
                         std::span<const std::uint8_t> bytes,
                         LinkHandling links = LinkHandling::FollowLink);
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         LinkHandling links = LinkHandling::FollowLink);

// Makes a new folder "<prefix>XXXXXX" (six random characters) inside
// `parent`, readable by its owner only, where a set of files can be made
// before they are moved into place together. FileError when it cannot.
std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& parent,
                                          const std::string& prefix);

// What a reader checks in the first bytes of a file before the rest is
// read: `accept` sees the first `bytes` bytes (fewer when the file is
// shorter) and throws to refuse the file.
struct FileHeadCheck {
  std::size_t bytes = 0;
  std::function<void(std::span<const std::uint8_t>)> accept;
};

// Reads the whole file; FileError when it cannot be opened or read. Only
// regular files are read: a FIFO, a device or a folder is refused without
// waiting (the file is opened without blocking). The head check, when
// given, decides from the first bytes before anything more is read; then
// a file larger than `maxBytes` is refused before it is read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path,
                                        std::uintmax_t maxBytes = std::uintmax_t(1) << 32,
                                        const FileHeadCheck& head = {});

// Opens a file for a loading archive that reads it as it goes (archive.h),
// with the checks of ReadWholeFile: FileError for what is not a regular
// file or cannot be opened, the head check, then the size limit. Only the
// head has been read when it returns; the rest is read as the archive asks
// for it.
std::unique_ptr<ArchiveSource> OpenFileSource(const std::filesystem::path& path,
                                              std::uintmax_t maxBytes = std::uintmax_t(1) << 32,
                                              const FileHeadCheck& head = {});

enum class TextEncoding { Utf8, Cp932 };

// Collects lines of a text file and writes them in one piece. Every line
// ends with CR LF (the formats define it) unless LF is asked for. Text is
// UTF-8 in memory; with Cp932 it is converted on Save, and text that code
// page 932 cannot hold is refused (cp932::EncodingError) before anything
// is written.
class TextFileWriter {
 public:
  explicit TextFileWriter(TextEncoding encoding = TextEncoding::Cp932,
                          std::string_view lineEnd = "\r\n");
  // Appends text without a line end.
  TextFileWriter& Write(std::string_view text);
  // Appends text and a line end.
  TextFileWriter& WriteLine(std::string_view text = {});
  // The encoded bytes as they would be written.
  std::string EncodedBytes() const;
  // Writes atomically (WriteFileAtomically).
  void Save(const std::filesystem::path& path) const;
  const std::string& Text() const { return m_text; }

 private:
  TextEncoding m_encoding;
  std::string m_lineEnd;
  std::string m_text;
};

// Reads a text file into lines (UTF-8), accepting CR LF and LF line ends;
// a last line without a line end is kept. With Cp932 the bytes are decoded
// (cp932::EncodingError on invalid bytes); with Utf8 a leading byte-order
// mark is dropped. FileError if unreadable.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path,
                                       TextEncoding encoding = TextEncoding::Cp932);
// Splits already-decoded text into lines the same way: "a\r\nb\n" and
// "a\nb" both give {"a", "b"}; "" gives no line; a CR elsewhere stays.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace platform
