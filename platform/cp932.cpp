// Code page 932 <-> UTF-8 through iconv ("CP932"), and UTF-16 <-> UTF-8.
//
// iconv descriptors carry state and are not safe to share between threads,
// so each thread keeps its own pair (reset before every use).
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::cp932 {
namespace {

// Owns one iconv descriptor for a fixed pair of encodings and closes it on destruction, so it
// cannot be copied. The constructor throws EncodingError when iconv has no such conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1))
      throw EncodingError(std::string("iconv cannot convert from ") + from + " to " + to);
  }
  ~Converter() { iconv_close(m_cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Resets the descriptor to its initial state on every call, so a conversion that stopped midway
  // on EILSEQ or E2BIG leaves nothing behind for the next one.
  iconv_t get() {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return m_cd;
  }

 private:
  iconv_t m_cd;
};

// Each thread builds its own descriptor on its first call and closes it when the thread exits. If
// construction throws, the next call tries again.
Converter& ToCp932() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}
Converter& FromCp932() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

// Decodes one UTF-8 character at s[i]; returns its length, 0 if invalid.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  // Requires i < s.size().
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t len;
  char32_t min;
  // The lead bytes 0xC0, 0xC1 and 0xF5 and above are refused outright. The `min` bound then
  // catches the remaining overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  // A sequence cut off by the end of the text is invalid, and the check runs before any byte past
  // the end is read.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // For example, ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 decodes to 0x110000.
  // Both are refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Expects cp <= 0x10FFFF. For example, U+00E9 takes the two-byte branch: 0xE9 >> 6 = 3 gives 0xC3,
// and 0xE9 & 0x3F = 0x29 gives 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Offset of the first invalid UTF-8 sequence, or npos.
std::size_t FirstInvalidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

// Uppercase and zero-padded to at least `digits` digits, so 0x1F600 with 4 digits stays "1F600".
std::string Hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

[[noreturn]] void ThrowInvalidUtf8(std::string_view s, std::size_t at) {
  throw EncodingError("the text is not valid UTF-8 (byte 0x" +
                      Hex(static_cast<unsigned char>(s[at]), 2) + " at offset " +
                      std::to_string(at) + ")");
}

// `at` must be the start of a valid UTF-8 character. An empty `readsBackAs` leaves out the
// look-alike clause.
[[noreturn]] void ThrowNoCp932Form(std::string_view s, std::size_t at,
                                   const std::string& readsBackAs = {}) {
  char32_t cp = 0;
  const std::size_t len = DecodeUtf8(s, at, cp);
  const std::string character(s.substr(at, len));
  std::string what = "the character \"" + character + "\" (U+" + Hex(static_cast<unsigned>(cp), 4) +
                     ") has no code page 932 form";
  if (!readsBackAs.empty()) what += " of its own (a file gives back \"" + readsBackAs + "\")";
  throw EncodingError(what + " and cannot be written", character, cp, readsBackAs);
}

// Converts as much as possible. Returns the number of input bytes used; stops
// at the first input that cannot be converted (errno-style code in `err`) or
// when the output would exceed `maxOut` bytes (err = E2BIG).
std::size_t Convert(Converter& conv, std::string_view in, std::string& out, int& err,
                    std::size_t maxOut = std::string::npos) {
  iconv_t cd = conv.get();
  err = 0;
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  const std::size_t startOut = out.size();
  while (inLeft > 0) {
    const std::size_t produced = out.size() - startOut;
    // First guesses twice the input size plus 16 bytes. On E2BIG without a limit, the loop appends
    // another chunk and iconv resumes where it stopped, because inPtr and inLeft have already
    // advanced.
    std::size_t chunk = in.size() * 2 + 16;
    bool limited = false;
    if (maxOut != std::string::npos) {
      if (produced >= maxOut) {
        err = E2BIG;
        break;
      }
      // With a limit, iconv gets only the remaining allowance. It stops before a character that
      // does not fit whole, so the output never splits a character. Example: with maxOut 5,
      // "地形abc" yields 5 bytes for 地形a, then b finds no room, E2BIG ends the loop, and 7 input
      // bytes are reported as used.
      if (chunk >= maxOut - produced) {
        chunk = maxOut - produced;
        limited = true;
      }
    }
    const std::size_t base = out.size();
    out.resize(base + chunk);
    char* outPtr = out.data() + base;
    std::size_t outLeft = chunk;
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Drops the part of the chunk that iconv did not fill.
    out.resize(base + (chunk - outLeft));
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) {
        if (limited) {
          err = E2BIG;
          break;
        }
        continue;
      }
      // EINVAL means the input ends inside a multibyte sequence, for example a lone lead byte
      // 0x81.
      err = errno;  // EILSEQ or EINVAL
      break;
    }
  }
  return in.size() - inLeft;
}

bool IsAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The code page 932 bytes read back as UTF-8 ("" when they are not valid,
// which iconv's own output never is).
std::string ReadBack(std::string_view cp932) {
  std::string back;
  int err = 0;
  Convert(FromCp932(), cp932, back, err);
  return err == 0 ? back : std::string();
}

// Refuses the first character of the valid, convertible UTF-8 text whose
// code page 932 bytes read back as something else. `bytes` is the text's
// code page 932 form. Code page 932 is stateless, so a text that reads back
// whole as itself holds no such character; ASCII always does.
void RequireReadBack(std::string_view utf8, std::string_view bytes) {
  // Short cut: ASCII maps to itself, and a text that reads back whole needs no per-character
  // search.
  if (IsAscii(utf8) || ReadBack(bytes) == utf8) return;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(utf8, i, cp);
    const std::string_view one = utf8.substr(i, len);
    // Each multibyte character is converted and read back on its own, and the first one that
    // changes is named. A tag character converts to nothing, so it reads back as "" and is still
    // refused.
    if (len > 1) {
      std::string own;
      int err = 0;
      Convert(ToCp932(), one, own, err);
      const std::string back = ReadBack(own);
      if (back != one) ThrowNoCp932Form(utf8, i, back);
    }
    i += len;
  }
}

}  // namespace

// UTF-8 is validated first, so a bad byte is reported as such rather than as a missing code page
// 932 form. On iconv failure, `used` is the offset of the character iconv stopped at.
std::string FromUtf8(std::string_view utf8) {
  const std::size_t bad = FirstInvalidUtf8(utf8);
  if (bad != std::string_view::npos) ThrowInvalidUtf8(utf8, bad);
  std::string out;
  int err = 0;
  const std::size_t used = Convert(ToCp932(), utf8, out, err);
  if (err != 0) ThrowNoCp932Form(utf8, used);
  RequireReadBack(utf8, out);
  return out;
}

std::string ToUtf8(std::string_view cp932) {
  std::string out;
  int err = 0;
  const std::size_t used = Convert(FromCp932(), cp932, out, err);
  if (err != 0) {
    // An error leaves input unconsumed, so `used` is a valid index. The next byte is shown as well
    // when there is one, since a lead byte is judged together with its trail byte.
    std::string what = "0x" + Hex(static_cast<unsigned char>(cp932[used]), 2);
    if (used + 1 < cp932.size()) what += " 0x" + Hex(static_cast<unsigned char>(cp932[used + 1]), 2);
    throw EncodingError("the text is not valid code page 932 (bytes " + what + " at offset " +
                        std::to_string(used) + ")");
  }
  return out;
}

// After each failure, the good bytes before it are already in `out`. One byte is replaced and
// skipped, and conversion restarts from a reset state. Example: "a\x80b" gives "a", U+FFFD, "b".
std::string ToUtf8Lenient(std::string_view cp932) {
  std::string out;
  while (!cp932.empty()) {
    int err = 0;
    const std::size_t used = Convert(FromCp932(), cp932, out, err);
    cp932.remove_prefix(used);
    if (err == 0) break;
    out += "\xEF\xBF\xBD";  // U+FFFD
    cp932.remove_prefix(1);
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        AppendUtf8(out, cp);
        ++i;
        continue;
      }
      throw EncodingError("unpaired UTF-16 surrogate at unit " + std::to_string(i));
    }
    if (u >= 0xDC00 && u <= 0xDFFF)
      throw EncodingError("unpaired UTF-16 surrogate at unit " + std::to_string(i));
    AppendUtf8(out, u);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Reserves one unit per input byte, which is an upper bound: every character takes at least as
  // many UTF-8 bytes as UTF-16 units.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) ThrowInvalidUtf8(utf8, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

// Applies the same tests as FromUtf8, but returns false instead of throwing.
bool CanEncode(std::string_view utf8) {
  if (FirstInvalidUtf8(utf8) != std::string_view::npos) return false;
  std::string out;
  int err = 0;
  Convert(ToCp932(), utf8, out, err);
  return err == 0 && (IsAscii(utf8) || ReadBack(out) == utf8);
}

// Performs the whole conversion and throws as FromUtf8 does.
std::size_t ByteLength(std::string_view utf8) { return FromUtf8(utf8).size(); }

std::string TruncateToBytes(std::string_view utf8, std::size_t maxBytes) {
  const std::size_t bad = FirstInvalidUtf8(utf8);
  if (bad != std::string_view::npos) ThrowInvalidUtf8(utf8, bad);
  std::string out;
  int err = 0;
  const std::size_t used = Convert(ToCp932(), utf8, out, err, maxBytes);
  // E2BIG only marks the limit. Only characters inside the kept prefix go through the read-back
  // check, so an unencodable character beyond the limit is cut off rather than refused.
  if (err != 0 && err != E2BIG) ThrowNoCp932Form(utf8, used);
  const std::string_view kept = utf8.substr(0, used);
  RequireReadBack(kept, out);
  return std::string(kept);
}

}  // namespace platform::cp932
