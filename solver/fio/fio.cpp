// Fortran-style formatted I/O: format parsing, the edit descriptors, list-
// directed input and the record files.
#include "solver/fio/fio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "platform/cp932.h"
#include "platform/paths.h"

namespace fio {

// ---- status texts --------------------------------------------------------

namespace {

struct StatusRow {
  int code;
  const char* text;
};

// The status table of the solver's reports: one row per code, the text
// repeating the code.
constexpr StatusRow kStatusRows[] = {
    {1, "severe (1): Not a Fortran-specific error"},
    {8, "severe (8): Internal consistency check failure"},
    {9, "severe (9): Permission to access file denied"},
    {10, "severe (10): Cannot overwrite existing file"},
    {11, "info (11): Unit not connected"},
    {17, "severe (17): Syntax error in NAMELIST input"},
    {18, "severe (18): Too many values for NAMELIST variable"},
    {19, "severe (19): Invalid reference to variable in NAMELIST input"},
    {20, "severe (20): REWIND error"},
    {21, "severe (21): Duplicate file specifications"},
    {22, "severe (22): Input record too long"},
    {23, "severe (23): BACKSPACE error"},
    {24, "severe (24): End-of-file during read"},
    {25, "severe (25): Record number outside range"},
    {26, "severe (26): OPEN or DEFINE FILE required"},
    {27, "severe (27): Too many records in I/O statement"},
    {28, "severe (28): CLOSE error"},
    {29, "severe (29): File not found"},
    {30, "severe (30): Open failure"},
    {31, "severe (31): Mixed file access modes"},
    {32, "severe (32): Invalid logical unit number"},
    {33, "severe (33): ENDFILE error"},
    {34, "severe (34): Unit already open"},
    {35, "severe (35): Segmented record format error"},
    {36, "severe (36): Attempt to access non-existent record"},
    {37, "severe (37): Inconsistent record length"},
    {38, "severe (38): Error during write"},
    {39, "severe (39): Error during read"},
    {40, "severe (40): Recursive I/O operation"},
    {41, "severe (41): Insufficient virtual memory"},
    {42, "severe (42): No such device"},
    // One text, written as two literals.
    {43, "severe (43): File name speci" "fication error"},
    {44, "severe (44): Inconsistent record type"},
    {45, "severe (45): Keyword value error in OPEN statement"},
    {46, "severe (46): Inconsistent OPEN/CLOSE parameters"},
    {47, "severe (47): Write to READONLY file"},
    {48, "severe (48): Invalid argument to I/O library"},
    {51, "severe (51): Inconsistent file organization"},
    {53, "severe (53): No current record"},
    {55, "severe (55): DELETE error"},
    {57, "severe (57): FIND error"},
    {58, "info (58): Format syntax error at or near xx"},
    {59, "severe (59): List-directed I/O syntax error"},
    {60, "severe (60): Infinite format loop"},
    {61, "severe or info 3 (61): Format/variable-type mismatch"},
    {62, "severe (62): Syntax error in format"},
    {63, "error or info 3 (63): Output conversion error"},
    {64, "severe (64): Input conversion error"},
    {65, "error (65): Floating invalid"},
    {66, "severe (66): Output statement overflows record"},
    {67, "severe (67): Input statement requires too much data"},
    {68, "severe (68): Variable format expression value error"},
    {69, "error (69): Process interrupted (SIGINT)"},
    {70, "severe (70): Integer overflow"},
    {71, "severe (71): Integer divide by zero"},
    {72, "error (72): Floating overflow"},
    {73, "error (73): Floating divide by zero"},
    {74, "error (74): Floating underflow"},
    {75, "error (75): Floating point exception"},
    {76, "error (76): IOT trap signal"},
    {77, "severe (77): Subscript out of range"},
    {78, "error (78): Process killed (SIGTERM)"},
    {79, "error (79): Process quit (SIGQUIT)"},
    {95, "info (95): Floating-point conversion failed"},
    {96, "info (96): F_UFMTENDIAN environment variable was"},
    {108, "severe (108): Cannot stat file"},
    {120, "severe (120): Operation requires seek ability"},
    {138, "severe (138): Array index out of bounds (SIGILL)"},
    {139, "severe (139): Array index out of bounds for index nn (SIGILL)"},
    {140, "severe (140): Floating inexact"},
    {144, "severe (144): reserved operand"},
    {145, "severe (145): Assertion error"},
    {146, "severe (146): Null pointer error"},
    {147, "severe (147): stack overflow"},
    {148, "severe (148): String length error"},
    {149, "severe (149): Substring error"},
    {150, "severe (150): Range error"},
    {151, "severe (151): Allocatable array is already allocated"},
    {152, "severe (152): Unresolved contention for I/O lock"},
    {153, "severe (153): Allocatable array or pointer is not allocated"},
    {173, "severe (173): A pointer passed to DEALLOCATE points to an array"},
    {174, "severe (174): SIGSEGV, message-text"},
    {175, "severe (175): DATE argument to DATE_AND_TIME is too short"},
    {176, "severe (176): TIME argument to DATE_AND_TIME is too short"},
    {177, "severe(177): ZONE argument to DATE_AND_TIME is too short"},
    {178, "severe(178): Divide by zero"},
    {179, "severe(179): Cannot allocate array---overflow on array size"},
    {256, "severe (256): Unformatted I/O to unit open for formatted"},
    {257, "severe (257): Formatted I/O to unit open for unformatted"},
    {264, "severe (264): operation requires file to be on disk or tape"},
    {265, "severe (265): operation requires sequential file organization"},
    {266, "error (266): Fortran abort routine called"},
    {268, "severe (268): End of record during read"},
    {297, "info (297): nn floating invalid traps"},
    {298, "info (298): nnfloating overflow traps"},
    {299, "info (299): nnfloating divide-by-zero traps"},
    {300, "info (300): nnfloating underflow traps"},
};
static_assert(std::size(kStatusRows) == 97);

}  // namespace

std::string_view StatusText(int status) {
  for (const auto& row : kStatusRows)
    if (row.code == status) return row.text;
  return "ERROR, ";
}

std::filesystem::path StoredPath(std::string_view bytes) {
  try {
    return platform::PathFromStoredBytes(bytes);
  } catch (const platform::cp932::EncodingError&) {
    std::string text(bytes);
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text);
  }
}

// ---- fixed-column helpers ------------------------------------------------

std::string Columns(std::string_view record, std::size_t first, std::size_t last) {
  std::string out;
  if (last < first || first == 0) return out;
  out.assign(last - first + 1, ' ');
  for (std::size_t c = first; c <= last && c <= record.size(); ++c) out[c - first] = record[c - 1];
  return out;
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string_view UpToBlank(std::string_view text) {
  const auto p = text.find(' ');
  return p == std::string_view::npos ? text : text.substr(0, p);
}

std::string Pad(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
  return out;
}

// ---- format parsing ------------------------------------------------------

struct Format::Impl {
  enum class Type {
    Group, I, F, E, ES, EN, D, G, L, A, X, T, TL, TR, Slash, Colon, Lit, P, BN, BZ, SP, SS, S
  };
  struct Node {
    Type type = Type::Group;
    int repeat = 1;
    int w = -1;  // -1: not given
    int d = -1;
    int e = -1;  // exponent digits (E, ES, EN, D, G) or minimum digits (I)
    std::string lit;
    std::vector<Node> children;
  };
  Node root;  // a group holding the top-level items
  bool hasData = false;
};

namespace {

using Node = Format::Impl::Node;
using Type = Format::Impl::Type;

[[noreturn]] void SyntaxError(std::string_view text) {
  throw Error(kFormatSyntax, "syntax error in format " + std::string(text));
}

class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : s_(text) {}

  Format::Impl Parse() {
    Format::Impl impl;
    SkipBlanks();
    if (!Eat('(')) SyntaxError(s_);
    ParseList(impl.root.children, impl.hasData);
    SkipBlanks();
    if (pos_ != s_.size()) SyntaxError(s_);
    return impl;
  }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool Eat(char c) {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char Peek() {
    SkipBlanks();
    return pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_]))) : '\0';
  }
  bool PeekDigit() {
    SkipBlanks();
    return pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]));
  }
  int Number() {
    SkipBlanks();
    if (!(pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))) SyntaxError(s_);
    long v = 0;
    while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == ' ')) {
      if (s_[pos_] != ' ') {
        v = v * 10 + (s_[pos_] - '0');
        if (v > 100000000) SyntaxError(s_);
      }
      ++pos_;
    }
    return static_cast<int>(v);
  }
  int OptionalNumber() { return PeekDigit() ? Number() : -1; }

  // Parses items up to and including the closing parenthesis.
  void ParseList(std::vector<Node>& out, bool& hasData) {
    bool first = true;
    for (;;) {
      SkipBlanks();
      if (pos_ >= s_.size()) SyntaxError(s_);
      if (Eat(')')) return;
      if (!first) {
        // Separators are optional where the next item cannot be confused.
        Eat(',');
        SkipBlanks();
        if (Eat(')')) return;
      }
      first = false;
      ParseItem(out, hasData);
    }
  }

  void ParseItem(std::vector<Node>& out, bool& hasData) {
    Node node;
    bool negative = false;
    SkipBlanks();
    if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
      negative = s_[pos_] == '-';
      ++pos_;
      if (!PeekDigit()) SyntaxError(s_);
    }
    int count = OptionalNumber();
    char c = Peek();
    if (negative && c != 'P') SyntaxError(s_);
    if (c == '\'' || c == '"') {
      if (count >= 0) SyntaxError(s_);
      node.type = Type::Lit;
      node.lit = Quoted();
      out.push_back(std::move(node));
      return;
    }
    if (c == '(') {
      ++pos_;
      node.type = Type::Group;
      node.repeat = count >= 0 ? count : 1;
      if (node.repeat == 0) SyntaxError(s_);
      ParseList(node.children, hasData);
      out.push_back(std::move(node));
      return;
    }
    if (c == '/') {
      ++pos_;
      node.type = Type::Slash;
      node.repeat = count >= 0 ? count : 1;
      out.push_back(std::move(node));
      return;
    }
    if (c == ':') {
      ++pos_;
      node.type = Type::Colon;
      out.push_back(std::move(node));
      return;
    }
    if (c == '\0') SyntaxError(s_);
    ++pos_;
    const char c2 = Peek();
    switch (c) {
      case 'P':
        if (count < 0) SyntaxError(s_);
        node.type = Type::P;
        node.w = negative ? -count : count;
        out.push_back(std::move(node));
        // A scale factor may be followed directly by the descriptor it
        // governs ("2PE12.3").
        if (Peek() == 'E' || Peek() == 'F' || Peek() == 'D' || Peek() == 'G') ParseItem(out, hasData);
        return;
      case 'X':
        node.type = Type::X;
        node.w = count >= 0 ? count : 1;
        out.push_back(std::move(node));
        return;
      case 'T':
        if (count >= 0) SyntaxError(s_);
        if (c2 == 'L' || c2 == 'R') {
          ++pos_;
          node.type = c2 == 'L' ? Type::TL : Type::TR;
        } else {
          node.type = Type::T;
        }
        node.w = Number();
        out.push_back(std::move(node));
        return;
      case 'B':
        if (c2 == 'N' || c2 == 'Z') {
          ++pos_;
          node.type = c2 == 'N' ? Type::BN : Type::BZ;
          out.push_back(std::move(node));
          return;
        }
        SyntaxError(s_);
      case 'S':
        if (c2 == 'P' || c2 == 'S') {
          ++pos_;
          node.type = c2 == 'P' ? Type::SP : Type::SS;
          out.push_back(std::move(node));
          return;
        }
        if (c2 == 'E' || c2 == 'N') break;  // not a sign mode: ES or EN below
        node.type = Type::S;
        out.push_back(std::move(node));
        return;
      default:
        break;
    }
    hasData = true;
    node.repeat = count >= 0 ? count : 1;
    if (node.repeat == 0) SyntaxError(s_);
    switch (c) {
      case 'I':
        node.type = Type::I;
        node.w = Number();
        if (Eat('.')) node.e = Number();
        break;
      case 'F':
        node.type = Type::F;
        node.w = Number();
        if (!Eat('.')) SyntaxError(s_);
        node.d = Number();
        break;
      case 'E':
        if (c2 == 'S' || c2 == 'N') {
          ++pos_;
          node.type = c2 == 'S' ? Type::ES : Type::EN;
        } else {
          node.type = Type::E;
        }
        ParseExponentForm(node);
        break;
      case 'D':
        node.type = Type::D;
        node.w = Number();
        if (!Eat('.')) SyntaxError(s_);
        node.d = Number();
        break;
      case 'G':
        node.type = Type::G;
        ParseExponentForm(node);
        break;
      case 'L':
        node.type = Type::L;
        node.w = Number();
        break;
      case 'A':
        node.type = Type::A;
        node.w = OptionalNumber();
        break;
      default:
        SyntaxError(s_);
    }
    if (node.w == 0 && node.type != Type::I && node.type != Type::F) SyntaxError(s_);
    out.push_back(std::move(node));
  }

  void ParseExponentForm(Node& node) {
    node.w = Number();
    if (!Eat('.')) SyntaxError(s_);
    node.d = Number();
    if (Peek() == 'E') {
      ++pos_;
      node.e = Number();
      if (node.e == 0) SyntaxError(s_);
    }
  }

  std::string Quoted() {
    const char q = s_[pos_++];
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) SyntaxError(s_);
      const char c = s_[pos_++];
      if (c == q) {
        if (pos_ < s_.size() && s_[pos_] == q) {
          out += q;
          ++pos_;
          continue;
        }
        return out;
      }
      out += c;
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

Format::Format(std::string_view text)
    : text_(text), impl_(std::make_unique<Impl>(FormatParser(text).Parse())) {}
Format::~Format() = default;
Format::Format(const Format& other) : text_(other.text_), impl_(std::make_unique<Impl>(*other.impl_)) {}
Format& Format::operator=(const Format& other) {
  if (this != &other) {
    text_ = other.text_;
    impl_ = std::make_unique<Impl>(*other.impl_);
  }
  return *this;
}
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

// ---- output items --------------------------------------------------------

std::int64_t Out::IntAt(std::size_t k) const {
  if (!ints_.empty()) return ints_[k];
  if (!bytes_.empty()) return bytes_[k];
  return i_;
}

double Out::RealAt(std::size_t k) const {
  if (!floats_.empty()) return floats_[k];
  if (!doubles_.empty()) return doubles_[k];
  return d_;
}

// ---- numeric output ------------------------------------------------------

namespace {

struct Modes {
  int scale = 0;           // nP
  bool blankZero = false;  // BZ
  bool plus = false;       // SP
};

std::string Stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// Right-aligns `body` in `w` columns, or asterisks when it does not fit.
std::string RightAlign(const std::string& body, int w) {
  if (w <= 0) return body;
  if (static_cast<int>(body.size()) > w) return Stars(w);
  return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

std::string EditInteger(std::int64_t v, const Node& n, const Modes& modes) {
  const bool negative = v < 0;
  std::string digits;
  if (!(v == 0 && n.e == 0)) {
    const std::uint64_t mag =
        negative ? static_cast<std::uint64_t>(-(v + 1)) + 1u : static_cast<std::uint64_t>(v);
    digits = std::to_string(mag);
  }
  if (n.e > 0 && static_cast<int>(digits.size()) < n.e)
    digits.insert(0, static_cast<std::size_t>(n.e) - digits.size(), '0');
  std::string body;
  if (negative)
    body = "-";
  else if (modes.plus)
    body = "+";
  body += digits;
  if (n.w == 0) return body;
  return RightAlign(body, n.w);
}

// Digits of |v| rounded to `d` decimals in fixed notation, without sign.
std::string FixedDigits(double v, int d) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
  if (r.ec != std::errc()) return std::string();
  return std::string(buf, r.ptr);
}

// `sig` significant digits of |v| (sig >= 1) and the decimal exponent of
// the first digit: |v| ~ 0.DDDD x 10^exp10.
void SignificantDigits(double v, int sig, std::string& digits, int& exp10) {
  const double a = std::fabs(v);
  if (a == 0.0) {
    digits.assign(static_cast<std::size_t>(sig), '0');
    exp10 = 0;
    return;
  }
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
  std::string s(buf, r.ptr);
  const auto epos = s.find('e');
  std::string mant = s.substr(0, epos);
  mant.erase(std::remove(mant.begin(), mant.end(), '.'), mant.end());
  int e = 0;
  std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(), e);
  digits = mant;
  exp10 = e + 1;
}

std::string SignOf(double v, const Modes& modes) {
  if (std::signbit(v)) return "-";
  return modes.plus ? "+" : "";
}

std::string EditFixed(double v, int w, int d, const Modes& modes) {
  if (std::isnan(v)) return RightAlign("NaN", w);
  if (std::isinf(v)) return RightAlign(std::signbit(v) ? "-Inf" : (modes.plus ? "+Inf" : "Inf"), w);
  double scaled = v;
  if (modes.scale != 0) scaled = v * std::pow(10.0, modes.scale);
  const std::string digits = FixedDigits(scaled, d);
  const std::string sign = SignOf(v, modes);
  std::string body = sign + digits + (d == 0 ? "." : "");
  // The zero before the point is optional: it is dropped when the width is
  // tight.
  if (w > 0 && static_cast<int>(body.size()) > w && digits.size() > 1 && digits[0] == '0' &&
      digits[1] == '.')
    body = sign + digits.substr(1);
  return w == 0 ? body : RightAlign(body, w);
}

// E, ES, EN and D editing.
std::string EditExponent(double v, const Node& n, const Modes& modes, char letter) {
  const int w = n.w, d = n.d;
  if (std::isnan(v)) return RightAlign("NaN", w);
  if (std::isinf(v)) return RightAlign(std::signbit(v) ? "-Inf" : (modes.plus ? "+Inf" : "Inf"), w);
  std::string sign = SignOf(v, modes);
  std::string mantissa;
  int exponent = 0;
  std::string digits;
  int e10 = 0;
  if (n.type == Type::ES) {
    SignificantDigits(v, d + 1, digits, e10);
    mantissa = digits.substr(0, 1) + "." + digits.substr(1);
    exponent = v == 0.0 ? 0 : e10 - 1;
  } else if (n.type == Type::EN) {
    // Engineering: exponent a multiple of three, 1 to 3 digits before the point.
    SignificantDigits(v, d + 1, digits, e10);
    int lead = 0;
    if (v == 0.0) {
      lead = 1;
      exponent = 0;
    } else {
      int e = e10 - 1;
      int m = ((e % 3) + 3) % 3;
      SignificantDigits(v, d + 1 + m, digits, e10);
      e = e10 - 1;  // rounding may carry into a new digit
      m = ((e % 3) + 3) % 3;
      SignificantDigits(v, d + 1 + m, digits, e10);
      exponent = e10 - 1 - m;
      lead = m + 1;
    }
    mantissa = digits.substr(0, static_cast<std::size_t>(lead)) + "." + digits.substr(static_cast<std::size_t>(lead));
  } else {
    const int k = modes.scale;
    if (k <= 0) {
      if (d + k <= 0) return Stars(w);
      SignificantDigits(v, d + k, digits, e10);
      mantissa = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
      exponent = v == 0.0 ? 0 : e10 - k;
    } else {
      if (k >= d + 2) return Stars(w);
      SignificantDigits(v, d + 1, digits, e10);
      mantissa = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
      exponent = v == 0.0 ? 0 : e10 - k;
    }
  }
  std::string expText;
  const int ae = std::abs(exponent);
  const char esign = exponent < 0 ? '-' : '+';
  if (n.e > 0) {
    std::string ed = std::to_string(ae);
    if (static_cast<int>(ed.size()) > n.e) return Stars(w);
    expText = std::string(1, letter) + esign + std::string(static_cast<std::size_t>(n.e) - ed.size(), '0') + ed;
  } else if (ae <= 99) {
    std::string ed = std::to_string(ae);
    expText = std::string(1, letter) + esign + (ed.size() < 2 ? "0" : "") + ed;
  } else if (ae <= 999) {
    expText = std::string(1, esign) + std::to_string(ae);
  } else {
    return Stars(w);
  }
  std::string body = sign + mantissa + expText;
  if (static_cast<int>(body.size()) > w && mantissa.size() > 1 && mantissa[0] == '0' && mantissa[1] == '.')
    body = sign + mantissa.substr(1) + expText;
  return RightAlign(body, w);
}

std::string EditGeneral(double v, const Node& n, const Modes& modes) {
  const int w = n.w, d = n.d;
  const double a = std::fabs(v);
  if (std::isnan(v) || std::isinf(v)) return EditFixed(v, w, 0, modes);
  const int blanks = n.e > 0 ? n.e + 2 : 4;
  if (a == 0.0) {
    if (d == 0) return EditExponent(v, n, modes, 'E');
    Modes m = modes;
    m.scale = 0;
    return EditFixed(v, w - blanks, d - 1, m) + std::string(static_cast<std::size_t>(blanks), ' ');
  }
  // Pick the decade after rounding to d significant digits.
  std::string digits;
  int e10 = 0;
  if (d > 0) SignificantDigits(v, d, digits, e10);
  if (d == 0 || e10 < 0 || e10 > d) return EditExponent(v, n, modes, 'E');
  Modes m = modes;
  m.scale = 0;
  return EditFixed(v, w - blanks, d - e10, m) + std::string(static_cast<std::size_t>(blanks), ' ');
}

std::string EditLogical(bool v, int w) {
  if (w <= 0) return v ? "T" : "F";
  return std::string(static_cast<std::size_t>(w - 1), ' ') + (v ? "T" : "F");
}

// ---- numeric input -------------------------------------------------------

// Reads a real from a fixed field; kInputConversion when it does not convert.
template <typename T>
int ParseRealField(std::string_view field, int d, const Modes& modes, T& out) {
  std::string s;
  for (char c : field) {
    if (c == ' ' || c == '\t') {
      if (modes.blankZero) s += '0';
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    s += c;
  }
  if (s.empty()) {
    out = T(0);
    return kOk;
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::string mant;
  int pointAt = -1;
  bool anyDigit = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mant += c;
      anyDigit = true;
    } else if (c == '.' && pointAt < 0) {
      pointAt = static_cast<int>(mant.size());
    } else {
      break;
    }
  }
  if (!anyDigit) {
    // Infinity and NaN spellings.
    std::string rest;
    for (std::size_t k = i; k < s.size(); ++k) rest += static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
    if (mant.empty() && pointAt < 0 && (rest == "INF" || rest == "INFINITY")) {
      out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      return kOk;
    }
    if (mant.empty() && pointAt < 0 && rest.rfind("NAN", 0) == 0) {
      out = std::numeric_limits<T>::quiet_NaN();
      return kOk;
    }
    return kInputConversion;
  }
  long exponent = 0;
  bool hasExponent = false;
  if (i < s.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      if (i >= s.size()) {
        hasExponent = true;  // "1.5E" reads as exponent 0
      }
    } else if (c != '+' && c != '-') {
      return kInputConversion;
    }
    if (i < s.size()) {
      bool eneg = false;
      if (s[i] == '+' || s[i] == '-') eneg = s[i++] == '-';
      if (i >= s.size()) return kInputConversion;
      for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return kInputConversion;
        exponent = exponent * 10 + (s[i] - '0');
        if (exponent > 100000) exponent = 100000;
      }
      if (eneg) exponent = -exponent;
      hasExponent = true;
    }
  }
  long scale = 0;
  if (pointAt < 0) {
    // No decimal point: the last d digits are decimals.
    scale = -d;
  } else {
    scale = -(static_cast<long>(mant.size()) - pointAt);
  }
  if (!hasExponent) scale -= modes.scale;
  std::string text = (negative ? "-" : "") + mant + "e" + std::to_string(scale + exponent);
  T value{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: infinity or a signed zero.
    const bool tiny = scale + exponent < 0;
    value = tiny ? T(0) : std::numeric_limits<T>::infinity();
    if (negative) value = -value;
  } else if (r.ec != std::errc()) {
    return kInputConversion;
  }
  out = value;
  return kOk;
}

int ParseIntegerField(std::string_view field, const Modes& modes, std::int64_t& out) {
  std::string s;
  for (char c : field) {
    if (c == ' ' || c == '\t') {
      if (modes.blankZero) s += '0';
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    s += c;
  }
  if (s.empty()) {
    out = 0;
    return kOk;
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  if (i >= s.size()) return kInputConversion;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return kInputConversion;
    if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return kInputConversion;
    v = v * 10 + (s[i] - '0');
  }
  out = negative ? -v : v;
  return kOk;
}

int ParseLogicalField(std::string_view field, bool& out) {
  std::string_view t = TrimLeft(field);
  if (!t.empty() && t[0] == '.') t.remove_prefix(1);
  if (t.empty()) return kInputConversion;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (c == 'T') out = true;
  else if (c == 'F') out = false;
  else return kInputConversion;
  return kOk;
}

// ---- storing into input items --------------------------------------------

bool IsIntegerKind(In::Kind k) {
  return k == In::Kind::Int32 || k == In::Kind::Int64 || k == In::Kind::Int8;
}
bool IsRealKind(In::Kind k) { return k == In::Kind::Float || k == In::Kind::Double; }

int StoreInteger(const In& item, std::size_t k, std::int64_t v) {
  switch (item.kind()) {
    case In::Kind::Int32:
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return kInputConversion;
      static_cast<std::int32_t*>(item.ptr())[k] = static_cast<std::int32_t>(v);
      return kOk;
    case In::Kind::Int64:
      static_cast<std::int64_t*>(item.ptr())[k] = v;
      return kOk;
    case In::Kind::Int8:
      if (v < -128 || v > 127) return kInputConversion;
      static_cast<std::int8_t*>(item.ptr())[k] = static_cast<std::int8_t>(v);
      return kOk;
    default:
      return kFormatMismatch;
  }
}

void StoreText(const In& item, std::string value) {
  auto& s = *static_cast<std::string*>(item.ptr());
  if (item.length() >= 0) value.resize(static_cast<std::size_t>(item.length()), ' ');
  s = std::move(value);
}

// ---- the format engine ---------------------------------------------------

class Engine {
 public:
  virtual ~Engine() = default;

  // Runs the format; returns the status.
  int Run(const Format::Impl& f) {
    const auto& top = f.root.children;
    int st = RunList(top, 0);
    if (st != kContinue) return st == kStop ? kOk : st;
    for (;;) {
      if (!HasItems()) return kOk;
      if (!f.hasData) return kFormatSyntax;
      // Reversion: a new record, then from the last top-level group on.
      std::size_t from = 0;
      for (std::size_t i = top.size(); i-- > 0;)
        if (top[i].type == Type::Group) {
          from = i;
          break;
        }
      st = NewRecord();
      if (st != kOk) return st;
      st = RunList(top, from);
      if (st != kContinue) return st == kStop ? kOk : st;
    }
  }

 protected:
  static constexpr int kContinue = -1000;
  static constexpr int kStop = -1001;

  virtual bool HasItems() const = 0;
  virtual int Data(const Node& n) = 0;     // one element through a data descriptor
  virtual int Literal(const std::string& text) = 0;
  virtual int NewRecord() = 0;
  virtual void MoveTo(long column0) = 0;   // absolute position, 0-based
  virtual long Position() const = 0;
  virtual int Finish() { return kOk; }

  Modes modes_;

 private:
  int RunList(const std::vector<Node>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      const Node& n = list[i];
      int st = kContinue;
      switch (n.type) {
        case Type::Group:
          for (int r = 0; r < n.repeat; ++r) {
            st = RunList(n.children, 0);
            if (st != kContinue) return st;
          }
          break;
        case Type::Slash:
          for (int r = 0; r < n.repeat; ++r) {
            int s = NewRecord();
            if (s != kOk) return s;
          }
          break;
        case Type::Colon:
          if (!HasItems()) return kStop;
          break;
        case Type::Lit: {
          int s = Literal(n.lit);
          if (s != kOk) return s;
          break;
        }
        case Type::X:
        case Type::TR:
          MoveTo(Position() + n.w);
          break;
        case Type::TL:
          MoveTo(std::max(0L, Position() - n.w));
          break;
        case Type::T:
          MoveTo(std::max(0, n.w - 1));
          break;
        case Type::P:
          modes_.scale = n.w;
          break;
        case Type::BN:
          modes_.blankZero = false;
          break;
        case Type::BZ:
          modes_.blankZero = true;
          break;
        case Type::SP:
          modes_.plus = true;
          break;
        case Type::SS:
        case Type::S:
          modes_.plus = false;
          break;
        default:
          for (int r = 0; r < n.repeat; ++r) {
            if (!HasItems()) return kStop;
            int s = Data(n);
            if (s != kOk) return s;
          }
          break;
      }
    }
    return kContinue;
  }
};

// Position in a list of data items: the item and the element within it.
// Items with no elements are passed over.
template <typename Item>
class ItemCursor {
 protected:
  explicit ItemCursor(std::span<const Item> items) : items_(items) {}

  void Advance() {
    if (item_ >= items_.size()) return;
    if (++elem_ >= items_[item_].count()) {
      elem_ = 0;
      ++item_;
      Skip();
    }
  }
  void Skip() {
    while (item_ < items_.size() && items_[item_].count() == 0) ++item_;
  }

  std::span<const Item> items_;
  std::size_t item_ = 0, elem_ = 0;
};

class OutputEngine : public Engine, ItemCursor<Out> {
 public:
  OutputEngine(std::span<const Out> items, std::vector<std::string>& records)
      : ItemCursor(items), records_(records) {
    records_.emplace_back();
    Skip();
  }

 protected:
  bool HasItems() const override { return item_ < items_.size(); }

  int Data(const Node& n) override {
    const Out& it = items_[item_];
    std::string field;
    switch (n.type) {
      case Type::I:
        if (it.kind() != Out::Kind::Int) return kFormatMismatch;
        field = EditInteger(it.IntAt(elem_), n, modes_);
        break;
      case Type::F:
        if (it.kind() != Out::Kind::Float && it.kind() != Out::Kind::Double) return kFormatMismatch;
        field = EditFixed(it.RealAt(elem_), n.w, n.d, modes_);
        break;
      case Type::E:
      case Type::ES:
      case Type::EN:
      case Type::D:
        if (it.kind() != Out::Kind::Float && it.kind() != Out::Kind::Double) return kFormatMismatch;
        field = EditExponent(it.RealAt(elem_), n, modes_, n.type == Type::D ? 'D' : 'E');
        break;
      case Type::G:
        if (it.kind() == Out::Kind::Int) {
          Node in = n;
          in.e = -1;
          field = EditInteger(it.IntAt(elem_), in, modes_);
        } else if (it.kind() == Out::Kind::Text) {
          field = Pad(it.Text(), static_cast<std::size_t>(n.w));
        } else if (it.kind() == Out::Kind::Logical) {
          field = EditLogical(it.IntAt(elem_) != 0, n.w);
        } else {
          field = EditGeneral(it.RealAt(elem_), n, modes_);
        }
        break;
      case Type::L:
        if (it.kind() != Out::Kind::Logical) return kFormatMismatch;
        field = EditLogical(it.IntAt(elem_) != 0, n.w);
        break;
      case Type::A: {
        if (it.kind() != Out::Kind::Text) return kFormatMismatch;
        std::string_view t = it.Text();
        if (n.w < 0)
          field = std::string(t);
        else if (static_cast<std::size_t>(n.w) <= t.size())
          field = std::string(t.substr(0, static_cast<std::size_t>(n.w)));
        else
          field = std::string(static_cast<std::size_t>(n.w) - t.size(), ' ') + std::string(t);
        break;
      }
      default:
        return kFormatMismatch;
    }
    Put(field);
    Advance();
    return kOk;
  }

  int Literal(const std::string& text) override {
    Put(text);
    return kOk;
  }
  int NewRecord() override {
    records_.emplace_back();
    pos_ = 0;
    return kOk;
  }
  void MoveTo(long column0) override { pos_ = column0; }
  long Position() const override { return pos_; }

 private:
  void Put(const std::string& text) {
    std::string& rec = records_.back();
    const auto p = static_cast<std::size_t>(pos_);
    if (rec.size() < p) rec.resize(p, ' ');
    rec.replace(p, std::min(text.size(), rec.size() - p), text);
    pos_ += static_cast<long>(text.size());
  }
  std::vector<std::string>& records_;
  long pos_ = 0;
};

class InputEngine : public Engine, ItemCursor<In> {
 public:
  InputEngine(std::function<bool(std::string&)> next, std::span<const In> items, int endStatus)
      : ItemCursor(items), next_(std::move(next)), endStatus_(endStatus) {
    Skip();
  }

  int Start() {
    if (!next_(rec_)) return endStatus_;
    used_ = 1;
    return kOk;
  }
  std::size_t RecordsUsed() const { return used_; }

 protected:
  bool HasItems() const override { return item_ < items_.size(); }

  int Data(const Node& n) override {
    const In& it = items_[item_];
    int st = kOk;
    switch (n.type) {
      case Type::I: {
        if (!IsIntegerKind(it.kind())) return kFormatMismatch;
        std::int64_t v = 0;
        st = ParseIntegerField(Field(n.w), modes_, v);
        if (st == kOk) st = StoreInteger(it, elem_, v);
        break;
      }
      case Type::F:
      case Type::E:
      case Type::ES:
      case Type::EN:
      case Type::D:
      case Type::G: {
        if (n.type == Type::G && IsIntegerKind(it.kind())) {
          std::int64_t v = 0;
          st = ParseIntegerField(Field(n.w), modes_, v);
          if (st == kOk) st = StoreInteger(it, elem_, v);
          break;
        }
        if (it.kind() == In::Kind::Float) {
          float v = 0;
          st = ParseRealField(Field(n.w), n.d, modes_, v);
          if (st == kOk) static_cast<float*>(it.ptr())[elem_] = v;
        } else if (it.kind() == In::Kind::Double) {
          double v = 0;
          st = ParseRealField(Field(n.w), n.d, modes_, v);
          if (st == kOk) static_cast<double*>(it.ptr())[elem_] = v;
        } else {
          return kFormatMismatch;
        }
        break;
      }
      case Type::L: {
        if (it.kind() != In::Kind::Logical) return kFormatMismatch;
        bool v = false;
        st = ParseLogicalField(Field(n.w), v);
        if (st == kOk) *static_cast<bool*>(it.ptr()) = v;
        break;
      }
      case Type::A: {
        if (it.kind() != In::Kind::Text) return kFormatMismatch;
        const int len = it.length();
        if (n.w < 0) {
          if (len >= 0) {
            StoreText(it, Field(len));
          } else {
            // No width and no declared length: the rest of the record.
            const auto p = static_cast<std::size_t>(pos_);
            std::string rest = p < rec_.size() ? rec_.substr(p) : std::string();
            pos_ += static_cast<long>(rest.size());
            StoreText(it, std::move(rest));
          }
        } else {
          std::string f = Field(n.w);
          if (len >= 0 && n.w > len) f = f.substr(static_cast<std::size_t>(n.w - len));
          StoreText(it, std::move(f));
        }
        break;
      }
      default:
        return kFormatMismatch;
    }
    if (st != kOk) return st;
    Advance();
    return kOk;
  }

  int Literal(const std::string& text) override {
    pos_ += static_cast<long>(text.size());
    return kOk;
  }
  int NewRecord() override {
    if (!next_(rec_)) return endStatus_;
    ++used_;
    pos_ = 0;
    return kOk;
  }
  void MoveTo(long column0) override { pos_ = column0; }
  long Position() const override { return pos_; }

 private:
  // The next w bytes of the record, blank-padded past its end.
  std::string Field(int w) {
    std::string f = Columns(rec_, static_cast<std::size_t>(pos_) + 1, static_cast<std::size_t>(pos_ + w));
    pos_ += w;
    return f;
  }
  std::function<bool(std::string&)> next_;
  int endStatus_;
  std::string rec_;
  std::size_t used_ = 0;
  long pos_ = 0;
};

// ---- list-directed input -------------------------------------------------

// Supplies records to the list reader; false at the end of the input.
using RecordSource = bool (*)(void* ctx, std::string& record);

class ListReader : ItemCursor<In> {
 public:
  ListReader(std::span<const In> items, RecordSource next, void* ctx, int endStatus)
      : ItemCursor(items), next_(next), ctx_(ctx), endStatus_(endStatus) {}

  int Run() {
    if (!next_(ctx_, rec_)) return endStatus_;
    pos_ = 0;
    Skip();
    bool afterValue = false;
    while (item_ < items_.size()) {
      // Skip blanks, crossing record ends.
      if (!SkipBlanks()) return endStatus_;
      const char c = rec_[pos_];
      if (c == '/') return kOk;
      if (c == ',') {
        ++pos_;
        if (afterValue) {
          afterValue = false;
          continue;
        }
        // A comma with no value before it: a null value.
        Advance();
        continue;
      }
      // A value, maybe with a repeat count.
      std::string token = Token();
      int repeat = 1;
      std::string value = token;
      bool null = false;
      const auto star = token.find('*');
      if (star != std::string::npos && star > 0 && token[0] != '\'' && token[0] != '"' &&
          std::all_of(token.begin(), token.begin() + static_cast<long>(star),
                      [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
        repeat = std::atoi(token.substr(0, star).c_str());
        if (repeat <= 0) return kListSyntax;
        value = token.substr(star + 1);
        if (value.empty()) {
          // "r*" followed directly by a quote: the quoted text is the value.
          if (pos_ < rec_.size() && (rec_[pos_] == '\'' || rec_[pos_] == '"')) {
            value = Token();
          } else {
            null = true;
          }
        }
      }
      for (int r = 0; r < repeat && item_ < items_.size(); ++r) {
        if (!null) {
          int st = Store(value);
          if (st != kOk) return st;
        }
        Advance();
      }
      afterValue = true;
    }
    return kOk;
  }

 private:
  // Skips blanks; at the end of a record moves to the next one. False at the
  // end of the input.
  bool SkipBlanks() {
    for (;;) {
      while (pos_ < rec_.size() && (rec_[pos_] == ' ' || rec_[pos_] == '\t' || rec_[pos_] == '\r'))
        ++pos_;
      if (pos_ < rec_.size()) return true;
      if (!next_(ctx_, rec_)) return false;
      pos_ = 0;
    }
  }

  // One value token: a quoted text (quotes kept) or the characters up to a
  // blank, comma or slash.
  std::string Token() {
    std::string t;
    if (rec_[pos_] == '\'' || rec_[pos_] == '"') {
      const char q = rec_[pos_];
      t += q;
      ++pos_;
      for (;;) {
        if (pos_ >= rec_.size()) {
          // A quoted text may continue on the next record.
          std::string more;
          if (!next_(ctx_, more)) break;
          rec_ = std::move(more);
          pos_ = 0;
          continue;
        }
        const char c = rec_[pos_++];
        if (c == q) {
          if (pos_ < rec_.size() && rec_[pos_] == q) {
            t += q;  // a doubled quote stays doubled until Store
            t += q;
            ++pos_;
            continue;
          }
          t += q;
          break;
        }
        t += c;
      }
      return t;
    }
    while (pos_ < rec_.size()) {
      const char c = rec_[pos_];
      if (c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\r') break;
      t += c;
      ++pos_;
      // "r*" directly followed by a quoted text.
      if (c == '*' && pos_ < rec_.size() && (rec_[pos_] == '\'' || rec_[pos_] == '"')) break;
    }
    return t;
  }

  int Store(const std::string& value) {
    const In& it = items_[item_];
    if (it.kind() == In::Kind::Text) {
      if (!value.empty() && (value[0] == '\'' || value[0] == '"')) {
        const char q = value[0];
        std::string inner;
        for (std::size_t i = 1; i < value.size(); ++i) {
          if (value[i] == q) {
            if (i + 1 < value.size() && value[i + 1] == q) {
              inner += q;
              ++i;
              continue;
            }
            break;
          }
          inner += value[i];
        }
        StoreText(it, inner);
      } else {
        StoreText(it, value);
      }
      return kOk;
    }
    if (it.kind() == In::Kind::Logical) {
      bool v = false;
      if (ParseLogicalField(value, v) != kOk) return kListSyntax;
      *static_cast<bool*>(it.ptr()) = v;
      return kOk;
    }
    if (IsIntegerKind(it.kind())) {
      std::int64_t v = 0;
      Modes m;
      if (value.find_first_of(" ") != std::string::npos || ParseIntegerField(value, m, v) != kOk)
        return kListSyntax;
      if (StoreInteger(it, elem_, v) != kOk) return kListSyntax;
      return kOk;
    }
    if (IsRealKind(it.kind())) {
      Modes m;
      // A list value is a whole real: no implied decimals.
      if (value.empty()) return kListSyntax;
      if (it.kind() == In::Kind::Float) {
        float v = 0;
        if (ParseRealField(value, 0, m, v) != kOk) return kListSyntax;
        static_cast<float*>(it.ptr())[elem_] = v;
      } else {
        double v = 0;
        if (ParseRealField(value, 0, m, v) != kOk) return kListSyntax;
        static_cast<double*>(it.ptr())[elem_] = v;
      }
      return kOk;
    }
    return kListSyntax;
  }

  RecordSource next_;
  void* ctx_;
  int endStatus_;
  std::string rec_;
  std::size_t pos_ = 0;
};

}  // namespace

// ---- formatting and reading without a file -------------------------------

int FormatRecords(const Format& format, std::span<const Out> items, std::vector<std::string>& records) {
  records.clear();
  OutputEngine engine(items, records);
  return engine.Run(format.impl());
}

std::string Write(const Format& format, std::initializer_list<Out> items) {
  std::vector<std::string> records;
  const int st = FormatRecords(format, std::span<const Out>(items.begin(), items.size()), records);
  if (st != kOk) throw Error(st, std::string(StatusText(st)));
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i) out += '\n';
    out += records[i];
  }
  return out;
}

int ReadRecords(std::span<const std::string> records, const Format& format, std::span<const In> items,
                bool internal, std::size_t* recordsUsed) {
  std::size_t next = 0;
  InputEngine engine(
      [&](std::string& rec) {
        if (next >= records.size()) return false;
        rec = records[next++];
        return true;
      },
      items, internal ? kEndOfRecord : kEnd);
  int st = engine.Start();
  if (st == kOk) st = engine.Run(format.impl());
  if (recordsUsed) *recordsUsed = engine.RecordsUsed();
  return st;
}

int ReadInternal(std::string_view record, const Format& format, std::initializer_list<In> items) {
  const std::string rec(record);
  return ReadRecords(std::span<const std::string>(&rec, 1), format,
                     std::span<const In>(items.begin(), items.size()), true);
}

namespace {
struct OneRecord {
  std::string_view text;
  bool used = false;
};
bool NextOfOne(void* ctx, std::string& record) {
  auto* one = static_cast<OneRecord*>(ctx);
  if (one->used) return false;
  one->used = true;
  record.assign(one->text);
  return true;
}
}  // namespace

int ReadListInternal(std::string_view text, std::span<const In> items) {
  OneRecord one{text};
  ListReader reader(items, &NextOfOne, &one, kEnd);
  return reader.Run();
}

int ReadListInternal(std::string_view text, std::initializer_list<In> items) {
  return ReadListInternal(text, std::span<const In>(items.begin(), items.size()));
}

// ---- Reader --------------------------------------------------------------

namespace {
int OpenStatusFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
      return kPermissionDenied;
    case ENAMETOOLONG:
      return kFileNameError;
    default:
      return kOpenFailure;
  }
}
}  // namespace

Reader::Reader() = default;
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

int Reader::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return kOpenFailure;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return OpenStatusFromErrno(errno);
  std::string data;
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    data.append(buf, n);
    if (n < sizeof buf) break;
  }
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return kErrorDuringRead;
  data_ = std::move(data);
  pos_ = 0;
  recordsRead_ = 0;
  open_ = true;
  return kOk;
}

Reader Reader::FromText(std::string text, std::string name) {
  Reader r;
  r.path_ = std::move(name);
  r.data_ = std::move(text);
  r.open_ = true;
  return r;
}

bool Reader::IsOpen() const { return open_; }

void Reader::Close() {
  open_ = false;
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
}

bool Reader::NextRecord(std::string& line) {
  if (!open_ || pos_ >= data_.size()) {
    line.clear();
    return false;
  }
  const auto nl = data_.find('\n', pos_);
  std::size_t end = nl == std::string::npos ? data_.size() : nl;
  std::size_t stop = end;
  if (stop > pos_ && data_[stop - 1] == '\r') --stop;
  line.assign(data_, pos_, stop - pos_);
  lastPos_ = pos_;
  pos_ = nl == std::string::npos ? data_.size() : nl + 1;
  ++recordsRead_;
  return true;
}

bool Reader::Backspace() {
  if (!open_ || lastPos_ == std::string::npos) return false;
  pos_ = lastPos_;
  lastPos_ = std::string::npos;
  --recordsRead_;
  return true;
}

int Reader::ReadLine(std::string& line) {
  if (!open_) return kNotConnected;
  return NextRecord(line) ? kOk : kEnd;
}

int Reader::ReadLine(std::string& line, std::size_t width) {
  const int st = ReadLine(line);
  if (st == kOk) line = Pad(line, width);
  return st;
}

int Reader::Read(const Format& format, std::initializer_list<In> items) {
  return Read(format, std::span<const In>(items.begin(), items.size()));
}

int Reader::Read(const Format& format, std::span<const In> items) {
  if (!open_) return kNotConnected;
  InputEngine engine([this](std::string& rec) { return NextRecord(rec); }, items, kEnd);
  int st = engine.Start();
  if (st == kOk) st = engine.Run(format.impl());
  return st;
}

namespace {
bool NextOfReader(void* ctx, std::string& record) {
  auto* fn = static_cast<std::function<bool(std::string&)>*>(ctx);
  return (*fn)(record);
}
}  // namespace

int Reader::ReadList(std::initializer_list<In> items) {
  return ReadList(std::span<const In>(items.begin(), items.size()));
}

int Reader::ReadList(std::span<const In> items) {
  if (!open_) return kNotConnected;
  std::function<bool(std::string&)> next = [this](std::string& rec) { return NextRecord(rec); };
  ListReader reader(items, &NextOfReader, &next, kEnd);
  return reader.Run();
}

// ---- Writer --------------------------------------------------------------

Writer::Writer(std::string lineEnd) : lineEnd_(std::move(lineEnd)) {}

Writer::~Writer() {
  if (!temp_.empty())
    Discard();
  else
    Close();
}

Writer::Writer(Writer&& o) noexcept
    : file_(std::exchange(o.file_, nullptr)),
      owned_(o.owned_),
      lineEnd_(std::move(o.lineEnd_)),
      path_(std::move(o.path_)),
      temp_(std::exchange(o.temp_, {})),
      failed_(o.failed_) {}

Writer& Writer::operator=(Writer&& o) noexcept {
  if (this != &o) {
    if (!temp_.empty())
      Discard();
    else
      Close();
    file_ = std::exchange(o.file_, nullptr);
    owned_ = o.owned_;
    lineEnd_ = std::move(o.lineEnd_);
    path_ = std::move(o.path_);
    temp_ = std::exchange(o.temp_, {});
    failed_ = o.failed_;
  }
  return *this;
}

int Writer::OpenReplacing(const std::filesystem::path& path) {
  if (!temp_.empty())
    Discard();
  else
    Close();
  path_ = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return kOpenFailure;
  // Writing through a symbolic link replaces the file it points to.
  std::filesystem::path target = path;
  if (std::filesystem::is_symlink(target, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // A name of our own in the target's folder, created exclusively with the
  // mode a new file gets (0666 less the umask).
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path temp =
        dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
               std::to_string(++counter) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int err = errno;
      return err == EACCES || err == EPERM ? kPermissionDenied : kOpenFailure;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      ::close(fd);
      ::unlink(temp.c_str());
      return kOpenFailure;
    }
    temp_ = temp;
    path_ = target;
    owned_ = true;
    failed_ = false;
    return kOk;
  }
  return kOpenFailure;
}

void Writer::Discard() {
  if (temp_.empty()) {
    Close();
    return;
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
  ::unlink(temp_.c_str());
  temp_.clear();
}

int Writer::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return kOpenFailure;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    const int err = errno;
    return err == EACCES || err == EPERM ? kPermissionDenied : kOpenFailure;
  }
  owned_ = true;
  failed_ = false;
  return kOk;
}

int Writer::OpenAppend(const std::filesystem::path& path) {
  Close();
  path_ = path;
  file_ = std::fopen(path.c_str(), "ab");
  if (!file_) {
    const int err = errno;
    return err == EACCES || err == EPERM ? kPermissionDenied : kOpenFailure;
  }
  owned_ = true;
  failed_ = false;
  return kOk;
}

Writer Writer::StandardOutput() {
  Writer w("\n");
  w.file_ = stdout;
  w.owned_ = false;
  w.path_ = "(standard output)";
  return w;
}

int Writer::Flush() {
  if (!file_) return kNotConnected;
  if (std::fflush(file_) != 0) failed_ = true;
  return failed_ ? kErrorDuringWrite : kOk;
}

int Writer::Close() {
  if (!file_) return kOk;
  int st = Flush();
  if (owned_ && std::fclose(file_) != 0) st = kErrorDuringWrite;
  file_ = nullptr;
  if (!temp_.empty()) {
    if (st == kOk && ::rename(temp_.c_str(), path_.c_str()) != 0) st = kErrorDuringWrite;
    if (st != kOk) ::unlink(temp_.c_str());
    temp_.clear();
  }
  return st;
}

int Writer::WriteLine(std::string_view text) {
  if (!file_) return kNotConnected;
  if (failed_) return kErrorDuringWrite;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fwrite(lineEnd_.data(), 1, lineEnd_.size(), file_) != lineEnd_.size()) {
    failed_ = true;
    return kErrorDuringWrite;
  }
  return kOk;
}

int Writer::Write(const Format& format, std::initializer_list<Out> items) {
  return Write(format, std::span<const Out>(items.begin(), items.size()));
}

int Writer::Write(const Format& format, std::span<const Out> items) {
  if (!file_) return kNotConnected;
  std::vector<std::string> records;
  int st = FormatRecords(format, items, records);
  if (st != kOk) return st;
  for (const auto& r : records) {
    st = WriteLine(r);
    if (st != kOk) return st;
  }
  return kOk;
}

}  // namespace fio
