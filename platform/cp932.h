// The one place where text crosses between UTF-8 (in memory) and code page
// 932 (at the file-format boundaries). Uses iconv with the name "CP932"
// (not SHIFT_JIS: they differ on 0x5C, 0x7E, the wave dash and the NEC
// extensions). All functions are safe to call from any thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform::cp932 {

// Text that cannot be converted: UTF-8 that code page 932 cannot hold, or
// bytes that are not valid code page 932 (or not valid UTF-8/UTF-16).
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // A character that cannot be written (UTF-8) with its code point and,
  // when code page 932 holds only a look-alike of it, what a file gives
  // back in its place.
  EncodingError(const std::string& what, std::string character, char32_t codePoint,
                std::string readsBackAs)
      : std::runtime_error(what),
        m_character(std::move(character)),
        m_codePoint(codePoint),
        m_readsBackAs(std::move(readsBackAs)) {}

  // Empty when the error is about bytes rather than a character.
  const std::string& Character() const { return m_character; }
  char32_t CodePoint() const { return m_codePoint; }
  const std::string& ReadsBackAs() const { return m_readsBackAs; }

 private:
  std::string m_character;
  char32_t m_codePoint = 0;
  std::string m_readsBackAs;
};

// UTF-8 to code page 932 bytes; throws EncodingError naming the first
// character that has no code page 932 form. A character that code page
// 932 holds only as the bytes of another (〜 U+301C as ～, − as －, ‖ as
// ∥, ¢ £ ¬ as their full-width forms, — as ―, ¥ and ‾ as \ and ~) or
// not at all (tag characters) has no form of its own: the text would not
// read back as written, so it is refused the same way. Every function
// below that takes UTF-8 for code page 932 follows that rule.
std::string FromUtf8(std::string_view utf8);
// Code page 932 bytes to UTF-8; throws EncodingError on invalid bytes.
std::string ToUtf8(std::string_view cp932);
// As ToUtf8, but replaces each invalid byte with U+FFFD instead of throwing.
std::string ToUtf8Lenient(std::string_view cp932);
// UTF-16LE code units to UTF-8 (EncodingError on unpaired surrogates).
std::string Utf16ToUtf8(std::u16string_view utf16);
// UTF-8 to UTF-16 code units (EncodingError on invalid UTF-8).
std::u16string Utf8ToUtf16(std::string_view utf8);

// True when every character of the UTF-8 text has a code page 932 form
// that reads back as the same character.
bool CanEncode(std::string_view utf8);
// Length of the text in code page 932 bytes (the unit of every byte limit
// and column width); throws EncodingError as FromUtf8.
std::size_t ByteLength(std::string_view utf8);
// The longest prefix of the text whose code page 932 form has at most
// maxBytes bytes, never splitting a character. Throws EncodingError (as
// FromUtf8) when a character within that prefix has no code page 932 form.
std::string TruncateToBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace platform::cp932
