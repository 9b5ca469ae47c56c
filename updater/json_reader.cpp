/*
 * Turns a UTF-8 file into JSON tokens in two layers. FileReader decodes bytes to code points and
 * hands them out as UTF-16 units; it holds one read-ahead byte for CR LF and one pending low
 * surrogate. JsonReader pulls units through ReadRaw and keeps one pushed-back unit, which is the
 * character that ends a number or follows a string. It also keeps a stack of open containers,
 * which decides whether closers match and whether running out of input is a clean end or an error.
 * FindKey drives NextToken in a loop, and text leaves through Utf16UnitsToUtf8.
 */
#include "updater/json_reader.h"

#include <cmath>
#include <utility>

#include "platform/cp932.h"

namespace Brask {

namespace {

bool IsBlank(char16_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// Gives the value of one hexadecimal digit of either case, or -1 so callers can reject anything
// else.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

// ---- FileReader -------------------------------------------------------------

FileReader::~FileReader() {
  if (m_file) std::fclose(m_file);
}

bool FileReader::Open(const std::filesystem::path& path) {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  m_ended = false;
  m_pendingLow = 0;
  m_pendingByte = -1;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file) return false;
  // Skip a UTF-8 byte-order mark.
  const int b0 = std::getc(m_file);
  // Only a full EF BB BF is skipped. Any other start is read again from its first byte: by rewind
  // when more than one byte was taken, and by ungetc for a single byte.
  if (b0 == 0xEF) {
    const int b1 = std::getc(m_file);
    const int b2 = b1 == 0xBB ? std::getc(m_file) : EOF;
    if (b1 == 0xBB && b2 == 0xBF) return true;
    std::rewind(m_file);
  } else if (b0 != EOF) {
    std::ungetc(b0, m_file);
  }
  return true;
}

int FileReader::NextByte() {
  if (m_pendingByte >= 0) {
    const int b = m_pendingByte;
    m_pendingByte = -1;
    return b;
  }
  return m_file ? std::getc(m_file) : EOF;
}

// The next code point, or U+FFFFFFFF at the end or at an invalid sequence.
char32_t FileReader::DecodeNext() {
  constexpr char32_t kBad = 0xFFFFFFFF;
  const int b0 = NextByte();
  if (b0 == EOF) return kBad;
  if (b0 < 0x80) {
    // A CR is checked against the next byte. CR LF reads as one LF, while any other byte is kept
    // in m_pendingByte for the next call, so a lone CR stays a CR.
    if (b0 == '\r') {
      const int next = NextByte();
      if (next == '\n') return U'\n';
      m_pendingByte = next == EOF ? -1 : next;
    }
    return static_cast<char32_t>(b0);
  }
  int extra;
  char32_t cp;
  // The lead byte sets how many continuation bytes follow and keeps its payload bits. C0, C1, F5
  // to FF and bare continuation bytes 80 to BF are never valid leads, so they end the input.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return kBad;
  }
  // Each continuation byte must be 10xxxxxx and adds six bits. E.g. E6 97 A5 gives 6, then
  // 6<<6|0x17 = 0x197, then 0x197<<6|0x25 = 0x65E5.
  for (int i = 0; i < extra; ++i) {
    const int b = NextByte();
    if (b == EOF || (b & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | static_cast<char32_t>(b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are invalid.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return kBad;
  return cp;
}

char16_t FileReader::ReadChar() {
  if (m_pendingLow) {
    const char16_t low = m_pendingLow;
    m_pendingLow = 0;
    return low;
  }
  if (m_ended || !m_file) return kEnd;
  const char32_t cp = DecodeNext();
  if (cp == 0xFFFFFFFF) {
    m_ended = true;
    return kEnd;
  }
  // Code points above the basic plane become a surrogate pair. E.g. U+1F600 gives v = 0xF600; the
  // high half 0xD83D is returned now and the low half 0xDE00 on the next call.
  if (cp >= 0x10000) {
    const char32_t v = cp - 0x10000;
    m_pendingLow = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    return static_cast<char16_t>(0xD800 + (v >> 10));
  }
  // U+FFFF itself cannot be told apart from the end of the input.
  if (cp == 0xFFFF) {
    m_ended = true;
    return kEnd;
  }
  return static_cast<char16_t>(cp);
}

// ---- JsonToken --------------------------------------------------------------

void JsonToken::Set(JsonTokenKind kind, double number, std::string text) {
  m_kind = kind;
  m_number = number;
  m_text = std::move(text);
}

// ---- JsonReader -------------------------------------------------------------

char16_t JsonReader::ReadRaw() { return m_source.ReadChar(); }

// A unit pushed back by ReadNumber or by the string case of NextToken is used before reading on,
// and it goes through the same blank skipping.
char16_t JsonReader::NextSignificantChar() {
  char16_t c;
  if (m_hasPushedBack) {
    m_hasPushedBack = false;
    c = m_pushedBack;
  } else {
    c = ReadRaw();
  }
  while (IsBlank(c)) c = ReadRaw();
  return c;
}

bool JsonReader::ReadStringBody(std::u16string& body) {
  for (;;) {
    char16_t c = ReadRaw();
    if (c == IReader::kEnd) return false;
    if (c == u'"') return true;
    if (c != u'\\') {
      body.push_back(c);
      continue;
    }
    c = ReadRaw();
    switch (c) {
      case u'"': body.push_back(u'"'); break;
      case u'\\': body.push_back(u'\\'); break;
      case u'/': body.push_back(u'/'); break;
      case u'b': body.push_back(8); break;
      case u'f': body.push_back(12); break;
      case u'n': body.push_back(10); break;
      case u'r': body.push_back(13); break;
      case u't': body.push_back(9); break;
      // Exactly four hex digits make one UTF-16 unit; surrogate halves from two escapes are paired
      // later by Utf16UnitsToUtf8.
      case u'u': {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
          const int d = HexValue(ReadRaw());
          if (d < 0) return false;
          value = value * 16 + static_cast<unsigned>(d);
        }
        body.push_back(static_cast<char16_t>(value));
        break;
      }
      case IReader::kEnd:
        return false;
      default:
        break;  // an unknown escape is dropped
    }
  }
}

// Builds the value in one pass with a state for the integer, fraction and exponent parts, so a
// bare minus, a trailing dot or a trailing e simply add no digits. A dot outside the integer part
// or a second exponent marker returns false; that character is already consumed and nothing is
// pushed back.
bool JsonReader::ReadNumber(char16_t first, double& value) {
  enum State { kInteger, kFraction, kExponent };
  double sign = 1.0;
  char16_t c = first;
  if (c == u'-') {
    sign = -1.0;
    c = ReadRaw();
  }
  State state = kInteger;
  double mantissa = 0.0;
  double weight = 0.1;
  int exponent = 0;
  int exponentSign = 1;
  for (;;) {
    if (c >= u'0' && c <= u'9') {
      const int d = c - u'0';
      switch (state) {
        case kInteger: mantissa = mantissa * 10.0 + d; break;
        case kFraction:
          mantissa = mantissa + d * weight;
          weight = weight * 0.1;
          break;
        case kExponent:
          // Far beyond the range of a double: stop growing, avoid overflow.
          if (exponent < 100000) exponent = exponent * 10 + d;
          break;
      }
      c = ReadRaw();
    } else if (c == u'.') {
      if (state != kInteger) return false;
      state = kFraction;
      c = ReadRaw();
    } else if (c == u'e' || c == u'E') {
      if (state == kExponent) return false;
      state = kExponent;
      c = ReadRaw();
      if (c == u'+') {
        c = ReadRaw();
      } else if (c == u'-') {
        exponentSign = -1;
        c = ReadRaw();
      }
    } else {
      break;
    }
  }
  // `c` ended the number; it starts the next token.
  m_hasPushedBack = true;
  m_pushedBack = c;
  // Worked example: -1.5e+2 gives mantissa 1.5, sign -1 and exponent 2, so the result is 100 *
  // -1.5 = -150. A capped exponent near 100000 makes pow overflow to infinity or underflow to
  // zero.
  value = std::pow(10.0, exponentSign * exponent) * (mantissa * sign);
  return true;
}

// Matches the rest of a literal unit by unit. On a mismatch the wrong unit is already consumed, so
// in tRue the R is gone and u and e then become separate Error tokens.
bool JsonReader::ReadWord(const char16_t* rest) {
  for (; *rest; ++rest)
    if (ReadRaw() != *rest) return false;
  return true;
}

void JsonReader::NextToken(JsonToken& token) {
  // Any number of commas is skipped, but only inside a container, so [1,,2,] reads like [1,2]. At
  // top level a comma is an Error.
  char16_t c = NextSignificantChar();
  while (c == u',' && !m_stack.empty()) c = NextSignificantChar();

  switch (c) {
    // At end of input with containers still open this gives Error, and since the source keeps
    // returning kEnd, every later call does too.
    case IReader::kEnd:
      token.Set(m_stack.empty() ? JsonTokenKind::EndOfInput : JsonTokenKind::Error);
      return;
    case u',':
      token.Set(JsonTokenKind::Error);
      return;
    case u'"': {
      std::u16string body;
      if (!ReadStringBody(body)) {
        token.Set(JsonTokenKind::Error);
        return;
      }
      // A string followed by a colon is a Key wherever it stands, even inside an array. Otherwise
      // the look-ahead unit is pushed back for the next call.
      const char16_t next = NextSignificantChar();
      if (next == u':') {
        token.Set(JsonTokenKind::Key, 0.0, Utf16UnitsToUtf8(body));
      } else {
        m_hasPushedBack = true;
        m_pushedBack = next;
        token.Set(JsonTokenKind::String, 0.0, Utf16UnitsToUtf8(body));
      }
      return;
    }
    case u'{':
      m_stack.push_back(kObject);
      token.Set(JsonTokenKind::ObjectBegin);
      return;
    case u'[':
      m_stack.push_back(kArray);
      token.Set(JsonTokenKind::ArrayBegin);
      return;
    case u'}':
    case u']': {
      // A closer must match the innermost open container. On a mismatch the stack is left alone,
      // so {]} gives Error and the } then still closes the object.
      const std::uint8_t want = c == u'}' ? kObject : kArray;
      if (m_stack.empty() || m_stack.back() != want) {
        token.Set(JsonTokenKind::Error);
        return;
      }
      m_stack.pop_back();
      token.Set(c == u'}' ? JsonTokenKind::ObjectEnd : JsonTokenKind::ArrayEnd);
      return;
    }
    case u't':
      token.Set(ReadWord(u"rue") ? JsonTokenKind::True : JsonTokenKind::Error);
      return;
    case u'f':
      token.Set(ReadWord(u"alse") ? JsonTokenKind::False : JsonTokenKind::Error);
      return;
    case u'n':
      token.Set(ReadWord(u"ull") ? JsonTokenKind::Null : JsonTokenKind::Error);
      return;
    default:
      break;
  }
  if (c == u'-' || (c >= u'0' && c <= u'9')) {
    double value = 0.0;
    if (ReadNumber(c, value))
      token.Set(JsonTokenKind::Number, value);
    else
      token.Set(JsonTokenKind::Error);
    return;
  }
  token.Set(JsonTokenKind::Error);
}

// depth counts containers opened since the search began and goes negative on leaving the starting
// one; a key matches only at 0. So after [{ a search for b passes the } and finds b in the next
// object, at the same level.
bool JsonReader::FindKey(const std::string& name) {
  long depth = 0;
  JsonToken token;
  for (;;) {
    NextToken(token);
    switch (token.Kind()) {
      case JsonTokenKind::EndOfInput:
      case JsonTokenKind::Error:
        return false;
      case JsonTokenKind::ObjectBegin:
      case JsonTokenKind::ArrayBegin:
        ++depth;
        break;
      case JsonTokenKind::ObjectEnd:
      case JsonTokenKind::ArrayEnd:
        --depth;
        break;
      case JsonTokenKind::Key:
        if (depth == 0 && token.Text() == name) return true;
        break;
      default:
        break;
    }
  }
}

// Keeps each well-formed high-low pair and replaces every unpaired half with U+FFFD, whether a low
// half alone or a high half not followed by a low. The cleaned units then go to
// platform::cp932::Utf16ToUtf8.
std::string Utf16UnitsToUtf8(const std::u16string& units) {
  std::u16string clean;
  clean.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      clean.push_back(u);
      clean.push_back(units[++i]);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      clean.push_back(0xFFFD);
    } else {
      clean.push_back(u);
    }
  }
  return platform::cp932::Utf16ToUtf8(clean);
}

}  // namespace Brask
