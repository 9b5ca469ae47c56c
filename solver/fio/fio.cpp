// Fortran-style formatted I/O: format parsing, the edit descriptors, list-
// directed input and the record files.
#include "solver/fio/fio.h"

#include <fcntl.h>
#include <sys/stat.h>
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
#include "solver/fio/interrupt_cleanup.h"

namespace fio {

// ---- status texts --------------------------------------------------------

namespace {

// One row of the status table: the numeric status and the text that StatusText returns for it.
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
// Pins the row count, so adding or removing a row without updating the count fails to compile.
static_assert(std::size(kStatusRows) == 97);

}  // namespace

// Searches the table linearly by code. A code with no row gets the general text "ERROR, ".
std::string_view StatusText(int status) {
  for (const auto& row : kStatusRows)
    if (row.code == status) return row.text;
  return "ERROR, ";
}

// Turns path bytes as stored in a case file into a filesystem path. When the platform conversion
// throws an encoding error, the bytes are kept as they are and only backslashes become slashes, so
// "dir\a.dat" still yields dir/a.dat.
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
  // Columns are 1-based and inclusive, and the result always has last - first + 1 characters.
  // Columns past the end of the record stay blank, so Columns("ABC", 2, 5) gives "BC  ". A zero
  // first column or a reversed range gives an empty string.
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

// Only the space character is trimmed, here and in TrimLeft; tabs and line ends stay.
std::string_view TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string_view UpToBlank(std::string_view text) {
  const auto p = text.find(' ');
  return p == std::string_view::npos ? text : text.substr(0, p);
}

// Returns the text up to its first run of three blanks, with trailing blanks dropped: "name
// note" gives "name", while "a b" stays whole.
std::string_view UpToGap(std::string_view text) {
  return TrimRight(text.substr(0, text.find("   ")));
}

// Cuts or blank-pads the text to exactly width characters: Pad("abc", 5) is "abc  " and
// Pad("abcdef", 3) is "abc".
std::string Pad(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
  return out;
}

// ---- format parsing ------------------------------------------------------

struct Format::Impl {
  // Every kind of format item. Group holds children and Lit holds a quoted text; the rest are the
  // edit descriptors and controls of the same letters.
  enum class Type {
    Group, I, F, E, ES, EN, D, G, L, A, X, T, TL, TR, Slash, Colon, Lit, P, BN, BZ, SP, SS, S
  };
  struct Node {
    Type type = Type::Group;
    // How often a group, slash or data descriptor runs. The parser rejects 0 for groups and data
    // descriptors.
    int repeat = 1;
    // Besides the field width, w carries the signed scale factor of P and the column count of X,
    // T, TL and TR.
    int w = -1;  // -1: not given
    int d = -1;
    int e = -1;  // exponent digits (E, ES, EN, D, G) or minimum digits (I)
    std::string lit;
    std::vector<Node> children;
  };
  Node root;  // a group holding the top-level items
  // Set once a data descriptor is parsed at any depth. Engine::Run refuses to revert a format
  // without one, because such a format could never use up an item.
  bool hasData = false;
};

namespace {

using Node = Format::Impl::Node;
using Type = Format::Impl::Type;

// Every parse failure throws with kFormatSyntax and the whole format text, never a partial result.
[[noreturn]] void SyntaxError(std::string_view text) {
  throw Error(kFormatSyntax, "syntax error in format " + std::string(text));
}

class FormatParser {
 public:
  // Works on a view of the text, which must stay alive while Parse runs. Parsing keeps one
  // position, m_pos, that only moves forward.
  explicit FormatParser(std::string_view text) : m_s(text) {}

  Format::Impl Parse() {
    Format::Impl impl;
    SkipBlanks();
    // Leading blanks are allowed, but the first other character must open the format.
    if (!Eat('(')) SyntaxError(m_s);
    ParseList(impl.root.children, impl.hasData);
    // What follows the parenthesis that closes the format is no part of
    // it: "(80F8.2)   (10 m grid)" reads as "(80F8.2)".
    return impl;
  }

 private:
  void SkipBlanks() {
    while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) ++m_pos;
  }
  bool Eat(char c) {
    SkipBlanks();
    if (m_pos < m_s.size() && m_s[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  // Upper-cases the next character, so descriptor letters may be given in either case. Quoted
  // reads literal text raw, so it keeps its case.
  char Peek() {
    SkipBlanks();
    return m_pos < m_s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(m_s[m_pos]))) : '\0';
  }
  bool PeekDigit() {
    SkipBlanks();
    return m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos]));
  }
  // Blanks between digits are skipped, so "1 2" reads as 12. Values above 100000000 are rejected,
  // which keeps widths, counts and later sums well inside int.
  int Number() {
    SkipBlanks();
    if (!(m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos])))) SyntaxError(m_s);
    long v = 0;
    while (m_pos < m_s.size() && (std::isdigit(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == ' ')) {
      if (m_s[m_pos] != ' ') {
        v = v * 10 + (m_s[m_pos] - '0');
        if (v > 100000000) SyntaxError(m_s);
      }
      ++m_pos;
    }
    return static_cast<int>(v);
  }
  // -1 marks a missing number, matching the not-given value of Node's fields.
  int OptionalNumber() { return PeekDigit() ? Number() : -1; }

  // Parses items up to and including the closing parenthesis.
  void ParseList(std::vector<Node>& out, bool& hasData) {
    // Returns on the closing parenthesis, which may come at once, so "()" is an empty group. Text
    // that ends before the closing parenthesis is a syntax error.
    bool first = true;
    for (;;) {
      SkipBlanks();
      if (m_pos >= m_s.size()) SyntaxError(m_s);
      if (Eat(')')) return;
      if (!first) {
        // Separators are optional where the next item cannot be confused.
        Eat(',');
        SkipBlanks();
        // A comma directly before the closing parenthesis, as in "(I5,)", is accepted.
        if (Eat(')')) return;
      }
      first = false;
      ParseItem(out, hasData);
    }
  }

  // Parses one item at m_pos into out: an optional sign and repeat count, then a literal, group,
  // slash, colon, control or data descriptor. Groups recurse through ParseList with the same
  // hasData flag.
  void ParseItem(std::vector<Node>& out, bool& hasData) {
    Node node;
    bool negative = false;
    SkipBlanks();
    // A sign is valid only before a scale factor: "-2P" parses, but "-3X" does not.
    if (m_pos < m_s.size() && (m_s[m_pos] == '-' || m_s[m_pos] == '+')) {
      negative = m_s[m_pos] == '-';
      ++m_pos;
      if (!PeekDigit()) SyntaxError(m_s);
    }
    int count = OptionalNumber();
    char c = Peek();
    if (negative && c != 'P') SyntaxError(m_s);
    if (c == '\'' || c == '"') {
      // A quoted literal takes no repeat count, so "2'ab'" is rejected.
      if (count >= 0) SyntaxError(m_s);
      node.type = Type::Lit;
      node.lit = Quoted();
      out.push_back(std::move(node));
      return;
    }
    if (c == '(') {
      ++m_pos;
      node.type = Type::Group;
      node.repeat = count >= 0 ? count : 1;
      // A repeat count of zero is rejected for groups; an omitted count means one pass.
      if (node.repeat == 0) SyntaxError(m_s);
      ParseList(node.children, hasData);
      out.push_back(std::move(node));
      return;
    }
    if (c == '/') {
      ++m_pos;
      node.type = Type::Slash;
      // A counted slash such as "3/" ends three records in a row.
      node.repeat = count >= 0 ? count : 1;
      out.push_back(std::move(node));
      return;
    }
    if (c == ':') {
      ++m_pos;
      node.type = Type::Colon;
      out.push_back(std::move(node));
      return;
    }
    if (c == '\0') SyntaxError(m_s);
    // The letter is consumed here. c2 is the character after it, which tells T from TL and TR, BN
    // from BZ, SP from SS, and E from ES and EN.
    ++m_pos;
    const char c2 = Peek();
    switch (c) {
      case 'P':
        if (count < 0) SyntaxError(m_s);
        node.type = Type::P;
        // The scale factor is kept in w with its sign, so "-2P" stores -2. The engines copy it
        // into their modes when they reach it.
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
        // T, TL and TR take their column count after the letters, never before: "T10" and "TR4"
        // parse, but "4T" does not.
        if (count >= 0) SyntaxError(m_s);
        if (c2 == 'L' || c2 == 'R') {
          ++m_pos;
          node.type = c2 == 'L' ? Type::TL : Type::TR;
        } else {
          node.type = Type::T;
        }
        node.w = Number();
        out.push_back(std::move(node));
        return;
      case 'B':
        if (c2 == 'N' || c2 == 'Z') {
          ++m_pos;
          node.type = c2 == 'N' ? Type::BN : Type::BZ;
          out.push_back(std::move(node));
          return;
        }
        // SyntaxError does not return, so a B without N or Z never falls into the S case.
        SyntaxError(m_s);
      case 'S':
        if (c2 == 'P' || c2 == 'S') {
          ++m_pos;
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
    // Only a data descriptor reaches this point, so the format now has data to revert to.
    hasData = true;
    node.repeat = count >= 0 ? count : 1;
    if (node.repeat == 0) SyntaxError(m_s);
    switch (c) {
      case 'I':
        node.type = Type::I;
        node.w = Number();
        if (Eat('.')) node.e = Number();
        break;
      case 'F':
        node.type = Type::F;
        node.w = Number();
        // F and D must have the ".d" part, so "F8" alone is rejected.
        if (!Eat('.')) SyntaxError(m_s);
        node.d = Number();
        break;
      case 'E':
        if (c2 == 'S' || c2 == 'N') {
          ++m_pos;
          node.type = c2 == 'S' ? Type::ES : Type::EN;
        } else {
          node.type = Type::E;
        }
        ParseExponentForm(node);
        break;
      case 'D':
        node.type = Type::D;
        node.w = Number();
        if (!Eat('.')) SyntaxError(m_s);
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
        // A may have no width. w then stays -1 and the engines use the text's own length.
        node.w = OptionalNumber();
        break;
      default:
        SyntaxError(m_s);
    }
    if (node.w == 0 && node.type != Type::I && node.type != Type::F) SyntaxError(m_s);
    out.push_back(std::move(node));
  }

  // Parses w.d and an optional Ee for E, ES, EN and G. A zero exponent width, as in "E12.4E0", is
  // rejected.
  void ParseExponentForm(Node& node) {
    node.w = Number();
    if (!Eat('.')) SyntaxError(m_s);
    node.d = Number();
    if (Peek() == 'E') {
      ++m_pos;
      node.e = Number();
      if (node.e == 0) SyntaxError(m_s);
    }
  }

  // Reads a literal starting at the opening quote. A doubled quote stands for one, so 'it''s'
  // gives it's. Running off the text before the closing quote is a syntax error.
  std::string Quoted() {
    const char q = m_s[m_pos++];
    std::string out;
    for (;;) {
      if (m_pos >= m_s.size()) SyntaxError(m_s);
      const char c = m_s[m_pos++];
      if (c == q) {
        if (m_pos < m_s.size() && m_s[m_pos] == q) {
          out += q;
          ++m_pos;
          continue;
        }
        return out;
      }
      out += c;
    }
  }

  std::string_view m_s;
  std::size_t m_pos = 0;
};

}  // namespace

namespace {

// Clamps at the largest size_t instead of wrapping, so nested large repeat counts give a huge
// extent rather than a small wrong one.
std::size_t SaturatingAdd(std::size_t a, std::size_t b) {
  return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max()
                                                         : a + b;
}

std::size_t SaturatingTimes(std::size_t a, std::size_t b) {
  return b != 0 && a > std::numeric_limits<std::size_t>::max() / b
             ? std::numeric_limits<std::size_t>::max()
             : a * b;
}

// The fewest characters in which the data edit descriptor writes a finite
// value of the kind, whatever the scale factor and sign modes: F w.d needs
// the point and its d decimals (".500"; "0." when d is 0), E and D
// ".ddd" and the exponent (four characters, or e + 2 for Ee), ES and EN a
// digit more, G (d >= 1) at least two characters of F editing and the
// blanks of the exponent, I w.m its m digits. A descriptor whose width is
// below this writes every finite value as asterisks; 0 for the descriptors
// that edit texts and logicals.
std::size_t ShortestField(const Node& n, Out::Kind kind) {
  // d and e are -1 when not given. d then counts as 0 and the exponent as four characters
  // ("E+dd").
  const std::size_t d = static_cast<std::size_t>(std::max(n.d, 0));
  const std::size_t exponent = n.e > 0 ? static_cast<std::size_t>(n.e) + 2 : 4;
  const bool real = kind == Out::Kind::Float || kind == Out::Kind::Double;
  switch (n.type) {
    case Type::I:
      // Iw.m needs m digits and plain Iw needs one; for example, I5.3 gives 3.
      return n.e < 0 ? 1 : static_cast<std::size_t>(n.e);
    case Type::F:
      // F12.3 gives max(4, 2) = 4 characters (".500"), and F5.0 gives 2 ("0.").
      return std::max<std::size_t>(d + 1, 2);
    case Type::E: case Type::D:
      // E12.4 gives 5 + 4 = 9, and E12.4E3 gives 5 + 5 = 10.
      return std::max<std::size_t>(d + 1, 2) + exponent;
    case Type::ES: case Type::EN:
      // ES10.3 gives 3 + 2 + 4 = 9: one digit before the point, three after it, and the exponent.
      return d + 2 + exponent;
    case Type::G:
      // G edits an integer as I, which needs at least one digit; texts and logicals need nothing.
      if (kind == Out::Kind::Int) return 1;
      if (!real) return 0;
      return (d == 0 ? 2 : std::max<std::size_t>(d, 2)) + exponent;
    default:
      return 0;
  }
}

// Whether the descriptor's width is too narrow for any finite value of the
// kind (a width of 0 is chosen by the value and always fits).
bool TooNarrow(const Node& n, Out::Kind kind) {
  // A width of 0 (I0, F0.d) or -1 (A without width) never counts as too narrow.
  return n.w > 0 && ShortestField(n, kind) > static_cast<std::size_t>(n.w);
}

// Adds one item's share to the extent. A group sums its children into a fresh extent and
// multiplies by its repeat: "(2(I5,1X),A10)" gives passBytes 2 x 6 + 10 = 22, dataFields 2 + 1 = 3
// and widestField 10.
void AddExtent(const Node& node, FormatExtent& out) {
  // Items whose repeat is not used, such as literals and colons, still hold 1, so this factor is 1
  // for them.
  const std::size_t repeat = static_cast<std::size_t>(std::max(node.repeat, 1));
  if (node.type == Type::Group) {
    FormatExtent inner;
    for (const Node& child : node.children) AddExtent(child, inner);
    out.widestField = std::max(out.widestField, inner.widestField);
    out.passBytes = SaturatingAdd(out.passBytes, SaturatingTimes(inner.passBytes, repeat));
    out.dataFields = SaturatingAdd(out.dataFields, SaturatingTimes(inner.dataFields, repeat));
    return;
  }
  std::size_t width = 0;
  bool data = false;
  switch (node.type) {
    case Type::I: case Type::F: case Type::E: case Type::ES: case Type::EN: case Type::D:
    case Type::G: case Type::L: case Type::A:
      // I0.m and F0.d write as many characters as the value needs, at
      // least their digits.
      width = node.w == 0 ? ShortestField(node, node.type == Type::I ? Out::Kind::Int
                                                                      : Out::Kind::Double)
                          : static_cast<std::size_t>(std::max(node.w, 0));
      data = true;
      break;
    case Type::X: case Type::T: case Type::TL: case Type::TR:
      // Position items add their column count whichever way they move.
      width = static_cast<std::size_t>(std::max(node.w, 0));
      break;
    case Type::Lit:
      // Literals add their text length; slashes, colons and mode items add nothing.
      width = node.lit.size();
      break;
    default:
      break;
  }
  out.widestField = std::max(out.widestField, width);
  out.passBytes = SaturatingAdd(out.passBytes, SaturatingTimes(width, repeat));
  if (data) out.dataFields = SaturatingAdd(out.dataFields, repeat);
}

}  // namespace

FormatExtent Extent(const Format& format) {
  FormatExtent out;
  AddExtent(format.impl().root, out);
  return out;
}

namespace {

// Whether a data edit descriptor can edit an output item of the kind.
bool CanEdit(Type type, Out::Kind kind) {
  const bool real = kind == Out::Kind::Float || kind == Out::Kind::Double;
  switch (type) {
    case Type::I:
      return kind == Out::Kind::Int;
    case Type::F: case Type::E: case Type::ES: case Type::EN: case Type::D:
      return real;
    case Type::G:
      return true;
    case Type::L:
      return kind == Out::Kind::Logical;
    case Type::A:
      return kind == Out::Kind::Text;
    default:
      return false;
  }
}

// The descriptors that consume an item, as opposed to positions, literals and modes.
bool IsDataType(Type type) {
  switch (type) {
    case Type::I: case Type::F: case Type::E: case Type::ES: case Type::EN: case Type::D:
    case Type::G: case Type::L: case Type::A:
      return true;
    default:
      return false;
  }
}

// A data edit descriptor as a format writes it ("F12.3", "I5.3", "E12.4E3", "A").
std::string DescriptorText(const Node& n) {
  std::string text;
  switch (n.type) {
    case Type::I: text = "I"; break;
    case Type::F: text = "F"; break;
    case Type::E: text = "E"; break;
    case Type::ES: text = "ES"; break;
    case Type::EN: text = "EN"; break;
    case Type::D: text = "D"; break;
    case Type::G: text = "G"; break;
    case Type::L: text = "L"; break;
    case Type::A: text = "A"; break;
    default: break;
  }
  if (n.w >= 0) text += std::to_string(n.w);
  if (n.d >= 0) text += "." + std::to_string(n.d);
  if (n.e >= 0) text += (n.type == Type::I ? "." : "E") + std::to_string(n.e);
  return text;
}

// Searches depth-first in format order for the first data descriptor that cannot edit the kind or
// is too narrow for every finite value of it.
const Node* FirstThatCannotEdit(const Node& node, Out::Kind kind) {
  if (node.type == Type::Group) {
    for (const Node& child : node.children)
      if (const Node* found = FirstThatCannotEdit(child, kind)) return found;
    return nullptr;
  }
  return IsDataType(node.type) && (!CanEdit(node.type, kind) || TooNarrow(node, kind)) ? &node
                                                                                       : nullptr;
}

}  // namespace

// Returns an empty result when every data descriptor fits. Otherwise it returns the descriptor's
// text, its width (0 if none) and the fewest characters it would need. That last value is 0 when
// the descriptor cannot edit the kind at all.
UnfitDescriptor DescriptorThatCannotEdit(const Format& format, Out::Kind kind) {
  const Node* node = FirstThatCannotEdit(format.impl().root, kind);
  if (!node) return {};
  return {DescriptorText(*node), static_cast<std::size_t>(std::max(node->w, 0)),
          CanEdit(node->type, kind) ? ShortestField(*node, kind) : 0};
}

// Parses at once, so a bad format throws Error from the constructor and an existing Format always
// holds a parsed tree.
Format::Format(std::string_view text)
    : m_text(text), m_impl(std::make_unique<Impl>(FormatParser(text).Parse())) {}
Format::~Format() = default;
// Copies duplicate the parsed tree, so two Formats never share nodes.
Format::Format(const Format& other) : m_text(other.m_text), m_impl(std::make_unique<Impl>(*other.m_impl)) {}
Format& Format::operator=(const Format& other) {
  if (this != &other) {
    m_text = other.m_text;
    m_impl = std::make_unique<Impl>(*other.m_impl);
  }
  return *this;
}
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

// ---- output items --------------------------------------------------------

std::int64_t Out::IntAt(std::size_t k) const {
  // The first non-empty array decides the source: ints, then bytes, else the scalar. k is not
  // range-checked here.
  if (!m_ints.empty()) return m_ints[k];
  if (!m_bytes.empty()) return m_bytes[k];
  return m_i;
}

double Out::RealAt(std::size_t k) const {
  // Floats are taken first, then doubles, else the scalar value.
  if (!m_floats.empty()) return m_floats[k];
  if (!m_doubles.empty()) return m_doubles[k];
  return m_d;
}

// ---- numeric output ------------------------------------------------------

namespace {

// The modes that P, BN/BZ and SP/SS/S set while a format runs. They stay in force until another
// item changes them, across reversion too.
struct Modes {
  int scale = 0;           // nP
  bool blankZero = false;  // BZ
  bool plus = false;       // SP
};

// A negative width gives no asterisks at all.
std::string Stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// Right-aligns `body` in `w` columns, or asterisks when it does not fit.
std::string RightAlign(const std::string& body, int w) {
  // A width of 0 or less leaves the text as it is, which is how I0 and F0.d get their own length.
  if (w <= 0) return body;
  if (static_cast<int>(body.size()) > w) return Stars(w);
  return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

std::string EditInteger(std::int64_t v, const Node& n, const Modes& modes) {
  const bool negative = v < 0;
  std::string digits;
  // Iw.0 writes no digits for zero, so the field is blank apart from an SP plus.
  if (!(v == 0 && n.e == 0)) {
    const std::uint64_t mag =
        negative ? static_cast<std::uint64_t>(-(v + 1)) + 1u : static_cast<std::uint64_t>(v);
    digits = std::to_string(mag);
  }
  // Iw.m pads with leading zeros to m digits: I5.3 writes 7 as "  007" and -7 as " -007".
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

// A double has no nonzero digit past its 1074th decimal and at most 767
// significant digits: digits asked for beyond those are zeros, appended
// rather than converted (a conversion of that many needs no more room).
constexpr int kMostDecimals = 1074;
constexpr int kMostSignificant = 767;

// The digits of a conversion could not be made (nothing of them is used).
struct ConversionFailed {};

// Digits of |v| rounded to `d` decimals in fixed notation, without sign.
std::string FixedDigits(double v, int d) {
  // Asks to_chars for at most kMostDecimals decimals; the remaining ones are appended as zeros
  // below.
  const int converted = std::min(d, kMostDecimals);
  // 309 digits before the point of the largest double, the point, the decimals.
  char buf[kMostDecimals + 320];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, converted);
  if (r.ec != std::errc()) throw ConversionFailed{};
  std::string out(buf, r.ptr);
  out.append(static_cast<std::size_t>(d - converted), '0');
  return out;
}

// `sig` significant digits of |v| (finite, sig >= 1) and the decimal
// exponent of the first digit: |v| ~ 0.DDDD x 10^exp10.
void SignificantDigits(double v, int sig, std::string& digits, int& exp10) {
  const double a = std::fabs(v);
  if (a == 0.0) {
    digits.assign(static_cast<std::size_t>(sig), '0');
    exp10 = 0;
    return;
  }
  const int converted = std::min(sig, kMostSignificant);
  char buf[kMostSignificant + 16];
  // A precision of sig - 1 after the point gives sig significant digits: for 1234.5 and sig 3 the
  // text is "1.23e+03".
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, converted - 1);
  if (r.ec != std::errc()) throw ConversionFailed{};
  const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const auto epos = s.find('e');
  if (epos == std::string_view::npos || epos + 1 >= s.size()) throw ConversionFailed{};
  int e = 0;
  // from_chars does not accept a leading plus, so the plus is skipped.
  const char* first = s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0);
  if (std::from_chars(first, s.data() + s.size(), e).ec != std::errc()) throw ConversionFailed{};
  digits.clear();
  for (char c : s.substr(0, epos))
    if (c != '.') digits += c;
  digits.append(static_cast<std::size_t>(sig - converted), '0');
  // The scientific exponent counts from a digit before the point, while exp10 counts from just
  // after it, hence the +1: "1.23e+03" gives digits "123" and exp10 4 (0.123 x 10^4).
  exp10 = e + 1;
}

std::string SignOf(double v, const Modes& modes) {
  // Uses the sign bit, so -0.0 is written with a minus.
  if (std::signbit(v)) return "-";
  return modes.plus ? "+" : "";
}

std::string EditFixed(double v, int w, int d, const Modes& modes) {
  if (std::isnan(v)) return RightAlign("NaN", w);
  if (std::isinf(v)) return RightAlign(std::signbit(v) ? "-Inf" : (modes.plus ? "+Inf" : "Inf"), w);
  double scaled = v;
  // A scale factor kP multiplies the value by 10^k for F editing: 2P with F8.2 writes 1.5 as "
  // 150.00".
  if (modes.scale != 0) scaled = v * std::pow(10.0, modes.scale);
  const std::string digits = FixedDigits(scaled, d);
  const std::string sign = SignOf(v, modes);
  // F w.0 ends with the point, so 3.0 through F5.0 gives "   3.".
  std::string body = sign + digits + (d == 0 ? "." : "");
  // The zero before the point is optional: it is dropped when the width is
  // tight.
  if (w > 0 && static_cast<int>(body.size()) > w && digits.size() > 1 && digits[0] == '0' &&
      digits[1] == '.')
    body = sign + digits.substr(1);
  // F0.d returns the body unpadded.
  return w == 0 ? body : RightAlign(body, w);
}

// E, ES, EN and D editing.
std::string EditExponent(double v, const Node& n, const Modes& modes, char letter) {
  // letter is 'D' for D editing and 'E' otherwise. ES and EN ignore the scale factor.
  const int w = n.w, d = n.d;
  if (std::isnan(v)) return RightAlign("NaN", w);
  if (std::isinf(v)) return RightAlign(std::signbit(v) ? "-Inf" : (modes.plus ? "+Inf" : "Inf"), w);
  std::string sign = SignOf(v, modes);
  std::string mantissa;
  int exponent = 0;
  std::string digits;
  int e10 = 0;
  if (n.type == Type::ES) {
    // ES uses d + 1 significant digits, one of them before the point: ES12.3 writes 1234.6 with
    // mantissa "1.235" and exponent 3.
    SignificantDigits(v, d + 1, digits, e10);
    mantissa = digits.substr(0, 1) + "." + digits.substr(1);
    // Zero has exp10 0, which would give exponent -1, so its exponent is set to 0.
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
      // m is the exponent modulo 3 made non-negative, which is the number of extra digits before
      // the point. For 12345 with EN12.3: e = 4, m = 1, the digits are "12345", the exponent is 3
      // and the mantissa "12.345".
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
      // With k <= 0 there are -k zeros after the point, then d + k significant digits. When no
      // digits are left (d + k <= 0), the field is asterisks.
      if (d + k <= 0) return Stars(w);
      SignificantDigits(v, d + k, digits, e10);
      // E12.4 with k = 0 writes 1234.6 as "0.1235E+04"; with -1P it gives "0.0123E+05".
      mantissa = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
      exponent = v == 0.0 ? 0 : e10 - k;
    } else {
      // With k > 0 there are k digits before the point and d - k + 1 after it. k >= d + 2 leaves
      // no room and writes asterisks. 1PE12.4 writes 1234.6 as "1.2346E+03".
      if (k >= d + 2) return Stars(w);
      SignificantDigits(v, d + 1, digits, e10);
      mantissa = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
      exponent = v == 0.0 ? 0 : e10 - k;
    }
  }
  std::string expText;
  const int ae = std::abs(exponent);
  const char esign = exponent < 0 ? '-' : '+';
  // With Ee the exponent has exactly e digits, and the field is asterisks when it needs more.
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
  // As in F editing, the zero before the point is dropped when the field would not fit otherwise.
  if (static_cast<int>(body.size()) > w && mantissa.size() > 1 && mantissa[0] == '0' && mantissa[1] == '.')
    body = sign + mantissa.substr(1) + expText;
  return RightAlign(body, w);
}

std::string EditGeneral(double v, const Node& n, const Modes& modes) {
  const int w = n.w, d = n.d;
  const double a = std::fabs(v);
  if (std::isnan(v) || std::isinf(v)) return EditFixed(v, w, 0, modes);
  // G leaves blanks where the exponent would stand: four, or e + 2 with Ee.
  const int blanks = n.e > 0 ? n.e + 2 : 4;
  if (a == 0.0) {
    if (d == 0) return EditExponent(v, n, modes, 'E');
    Modes m = modes;
    m.scale = 0;
    // Zero with d > 0 is F editing with d - 1 decimals in w - blanks columns, followed by the
    // blanks.
    return EditFixed(v, w - blanks, d - 1, m) + std::string(static_cast<std::size_t>(blanks), ' ');
  }
  // Pick the decade after rounding to d significant digits.
  std::string digits;
  int e10 = 0;
  // The decade is taken after rounding to d digits, so G12.4 rounds 9.9996 to 10.00 and places it
  // by its new decade.
  if (d > 0) SignificantDigits(v, d, digits, e10);
  // Values from 0.1 up to 10^d (exp10 0 to d) take F editing without the scale factor; smaller
  // values, larger values and d = 0 take E. G12.4 writes 123.456 as "   123.5" plus four blanks,
  // and 12346.0 as "0.1235E+05".
  if (d == 0 || e10 < 0 || e10 > d) return EditExponent(v, n, modes, 'E');
  Modes m = modes;
  m.scale = 0;
  return EditFixed(v, w - blanks, d - e10, m) + std::string(static_cast<std::size_t>(blanks), ' ');
}

std::string EditLogical(bool v, int w) {
  // A width of 0 or less writes one letter; otherwise T or F is right-aligned.
  if (w <= 0) return v ? "T" : "F";
  return std::string(static_cast<std::size_t>(w - 1), ' ') + (v ? "T" : "F");
}

// ---- numeric input -------------------------------------------------------

// Reads a real from a fixed field; kInputConversion when it does not convert.
template <typename T>
int ParseRealField(std::string_view field, int d, const Modes& modes, T& out) {
  // Blanks are dropped, or read as zeros under BZ, and carriage returns and line feeds are
  // ignored. A field with nothing left reads as 0.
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
  // Collects digits into mant and remembers where the first point fell; a second point ends the
  // number part.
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
    // Applies only when there is no digit and no point. Accepts "INF", "INFINITY" and anything
    // starting with "NAN", in either case, and infinity may carry a sign.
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
    // The exponent may start with E, D or Q, or directly with its sign as in "1.5-3"; any other
    // character is a conversion error.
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
        // The exponent is capped at 100000, far outside any float range, so the long cannot
        // overflow.
        if (exponent > 100000) exponent = 100000;
      }
      if (eneg) exponent = -exponent;
      hasExponent = true;
    }
  }
  long scale = 0;
  // Without a point the last d digits are decimals, so "12345" through F8.2 reads 123.45.
  if (pointAt < 0) {
    // No decimal point: the last d digits are decimals.
    scale = -d;
  } else {
    scale = -(static_cast<long>(mant.size()) - pointAt);
  }
  // The scale factor applies only when there is no exponent, and it divides by 10^k. Under 1P,
  // "1.5" reads as 0.15 but "1.5E0" as 1.5.
  if (!hasExponent) scale -= modes.scale;
  // The parts are rebuilt as one text so from_chars rounds once: "12345" with scale -2 becomes
  // "12345e-2".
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

// Uses the same blank and line-end handling as reals. An empty field reads 0, and a lone sign or
// any non-digit is an error.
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
    // Checks before multiplying, so v * 10 + 9 cannot exceed int64; a value too large is a
    // conversion error.
    if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return kInputConversion;
    v = v * 10 + (s[i] - '0');
  }
  out = negative ? -v : v;
  return kOk;
}

// Leading blanks and one point are skipped, and the first letter decides: "T", ".TRUE." and "true"
// all read true. The rest of the field is ignored.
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

// Range-checks against the item's width, so 200 into an Int8 is a conversion error, not a wrapped
// value. A real or text item here is a format mismatch.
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

// A declared length pads or cuts the text to it; a negative length keeps the text as read.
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
    // Runs the format once. kContinue back means the format ended with items left. kStop, from a
    // colon or from a data descriptor with no item left, counts as success.
    const auto& top = f.root.children;
    int st = RunList(top, 0);
    if (st != kContinue) return st == kStop ? kOk : st;
    for (;;) {
      if (!HasItems()) return kOk;
      // A format with no data descriptor can never use up an item, so reverting would loop for
      // ever; a syntax status is returned instead.
      if (!f.hasData) return kFormatSyntax;
      // Reversion: a new record, then from the last top-level group on.
      std::size_t from = 0;
      // Reversion restarts at the last top-level group, or at the first item if there is none.
      // "(A5,(2F6.1))" with more reals continues from "(2F6.1)" on a new record, and the modes
      // stay as they were.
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

  Modes m_modes;

 private:
  // Walks the items from index from. Any status other than kContinue ends the whole run and is
  // passed up.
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
          // A colon stops the format once the items are used up, so literals after it are not
          // written.
          if (!HasItems()) return kStop;
          break;
        case Type::Lit: {
          int s = Literal(n.lit);
          if (s != kOk) return s;
          break;
        }
        case Type::X:
        case Type::TR:
          // X and TR move right from the current position, and TL moves left but never past column
          // 0. T moves to a 1-based column, so T1 and T0 both go to column 0.
          MoveTo(Position() + n.w);
          break;
        case Type::TL:
          MoveTo(std::max(0L, Position() - n.w));
          break;
        case Type::T:
          MoveTo(std::max(0, n.w - 1));
          break;
        case Type::P:
          m_modes.scale = n.w;
          break;
        case Type::BN:
          m_modes.blankZero = false;
          break;
        case Type::BZ:
          m_modes.blankZero = true;
          break;
        case Type::SP:
          m_modes.plus = true;
          break;
        case Type::SS:
        case Type::S:
          m_modes.plus = false;
          break;
        default:
          for (int r = 0; r < n.repeat; ++r) {
            // Each repetition first checks for an item: "(3I5)" with two items writes two fields
            // and stops.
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
  // The items must outlive the cursor. The owners call Skip so that the cursor starts on the first
  // item that has elements.
  explicit ItemCursor(std::span<const Item> items) : m_items(items) {}

  // Steps to the next element. After an item's last element it moves to the next item, passing
  // over empty ones; past the end it does nothing.
  void Advance() {
    if (m_item >= m_items.size()) return;
    if (++m_elem >= m_items[m_item].count()) {
      m_elem = 0;
      ++m_item;
      Skip();
    }
  }
  void Skip() {
    while (m_item < m_items.size() && m_items[m_item].count() == 0) ++m_item;
  }

  std::span<const Item> m_items;
  std::size_t m_item = 0, m_elem = 0;
};

// Writes items into records. The constructor starts the first record, Data edits one element, Put
// places texts at the current column, and NewRecord starts the next record.
class OutputEngine : public Engine, ItemCursor<Out> {
 public:
  // `whole`: a value that does not fit its I or F field is written as I0
  // or F0.d write it, in place of asterisks.
  OutputEngine(std::span<const Out> items, std::vector<std::string>& records, bool whole = false)
      : ItemCursor(items), m_records(records), m_whole(whole) {
    // There is always a current record, even when the format writes nothing.
    m_records.emplace_back();
    Skip();
  }

  // Numeric fields written as asterisks so far.
  std::size_t Starred() const { return m_starred; }

 protected:
  bool HasItems() const override { return m_item < m_items.size(); }

  int Data(const Node& n) override {
    const Out& it = m_items[m_item];
    // A descriptor that cannot edit the item's kind ends the run with kFormatMismatch, and nothing
    // is written for it.
    if (!CanEdit(n.type, it.kind())) return kFormatMismatch;
    std::string field;
    bool numeric = true;
    try {
      const bool finite = it.kind() == Out::Kind::Int || std::isfinite(it.RealAt(m_elem));
      // A width too narrow for every finite value writes asterisks without converting; NaN and
      // infinities still go through editing.
      if (TooNarrow(n, it.kind()) && finite)
        field = Stars(n.w);
      else
        field = Edit(n, it, numeric);
    } catch (const ConversionFailed&) {
      // Asterisks, never digits that were not made.
      field = Stars(std::max(n.w, 1));
    }
    // A message writes the number whole in place of the asterisks.
    const bool widens = n.type == Type::I || n.type == Type::F ||
                        (n.type == Type::G && it.kind() == Out::Kind::Int);
    // Applies only when whole is set. An I, F or integer G field that came out as asterisks is
    // redone with width 0, so I3 writes 123456 as "123456".
    if (m_whole && numeric && widens && !field.empty() && field[0] == '*') {
      Node whole = n;
      whole.w = 0;
      try {
        field = Edit(whole, it, numeric);
      } catch (const ConversionFailed&) {
        // The asterisks stand.
      }
    }
    // A numeric edit begins with a blank, a sign, a digit, the point or the
    // first letter of NaN or Inf; only a field that it filled with
    // asterisks begins with one.
    if (numeric && !field.empty() && field[0] == '*') ++m_starred;
    Put(field);
    Advance();
    return kOk;
  }

  int Literal(const std::string& text) override {
    Put(text);
    return kOk;
  }
  int NewRecord() override {
    // A new record starts at column 0; the previous one is kept as it stands.
    m_records.emplace_back();
    m_pos = 0;
    return kOk;
  }
  // Moving past the record's end is allowed; Put fills the gap with blanks.
  void MoveTo(long column0) override { m_pos = column0; }
  long Position() const override { return m_pos; }

 private:
  // The field of the current element through a descriptor that can edit
  // it; `numeric` is cleared for texts and logicals.
  std::string Edit(const Node& n, const Out& it, bool& numeric) {
    std::string field;
    switch (n.type) {
      case Type::I:
        field = EditInteger(it.IntAt(m_elem), n, m_modes);
        break;
      case Type::F:
        field = EditFixed(it.RealAt(m_elem), n.w, n.d, m_modes);
        break;
      case Type::E:
      case Type::ES:
      case Type::EN:
      case Type::D:
        field = EditExponent(it.RealAt(m_elem), n, m_modes, n.type == Type::D ? 'D' : 'E');
        break;
      case Type::G:
        if (it.kind() == Out::Kind::Int) {
          Node in = n;
          in.e = -1;
          field = EditInteger(it.IntAt(m_elem), in, m_modes);
        } else if (it.kind() == Out::Kind::Text) {
          // G on a text left-aligns it and pads or cuts it to w.
          field = Pad(it.Text(), static_cast<std::size_t>(n.w));
          numeric = false;
        } else if (it.kind() == Out::Kind::Logical) {
          field = EditLogical(it.IntAt(m_elem) != 0, n.w);
          numeric = false;
        } else {
          field = EditGeneral(it.RealAt(m_elem), n, m_modes);
        }
        break;
      case Type::L:
        field = EditLogical(it.IntAt(m_elem) != 0, n.w);
        numeric = false;
        break;
      case Type::A: {
        numeric = false;
        std::string_view t = it.Text();
        // A without a width writes the whole text. Aw takes the first w characters, or
        // right-aligns a shorter text, so "ab" through A4 is "  ab".
        if (n.w < 0)
          field = std::string(t);
        else if (static_cast<std::size_t>(n.w) <= t.size())
          field = std::string(t.substr(0, static_cast<std::size_t>(n.w)));
        else
          field = std::string(static_cast<std::size_t>(n.w) - t.size(), ' ') + std::string(t);
        break;
      }
      default:
        break;
    }
    return field;
  }

  // Writes text over the record at m_pos, first padding with blanks up to that column. Existing
  // characters are overwritten, not shifted: with "ABCDE", T2 and 'xy' give "AxyDE".
  void Put(const std::string& text) {
    std::string& rec = m_records.back();
    const auto p = static_cast<std::size_t>(m_pos);
    if (rec.size() < p) rec.resize(p, ' ');
    // Replaces at most the characters already there; the rest of the text extends the record.
    rec.replace(p, std::min(text.size(), rec.size() - p), text);
    m_pos += static_cast<long>(text.size());
  }
  std::vector<std::string>& m_records;
  long m_pos = 0;
  std::size_t m_starred = 0;
  bool m_whole = false;
};

// Reads records from m_next into items. Start fetches the first record, Data reads one field of w
// columns at m_pos, and NewRecord fetches the next. Start must be called before Run.
class InputEngine : public Engine, ItemCursor<In> {
 public:
  InputEngine(std::function<bool(std::string&)> next, std::span<const In> items, int endStatus)
      : ItemCursor(items), m_next(std::move(next)), m_endStatus(endStatus) {
    Skip();
  }

  int Start() {
    // With no first record, returns the end status given at construction: kEnd for files,
    // kEndOfRecord for internal reads.
    if (!m_next(m_rec)) return m_endStatus;
    m_used = 1;
    return kOk;
  }
  std::size_t RecordsUsed() const { return m_used; }

 protected:
  bool HasItems() const override { return m_item < m_items.size(); }

  int Data(const Node& n) override {
    // I0 and F0.d choose their width when they write; a field to read
    // needs a width of its own.
    if (n.w == 0) return kFormatSyntax;
    const In& it = m_items[m_item];
    int st = kOk;
    switch (n.type) {
      case Type::I: {
        if (!IsIntegerKind(it.kind())) return kFormatMismatch;
        std::int64_t v = 0;
        st = ParseIntegerField(Field(n.w), m_modes, v);
        if (st == kOk) st = StoreInteger(it, m_elem, v);
        break;
      }
      case Type::F:
      case Type::E:
      case Type::ES:
      case Type::EN:
      case Type::D:
      case Type::G: {
        // G on an integer item reads it as I. On reals it reads like F, with d as the implied
        // decimals.
        if (n.type == Type::G && IsIntegerKind(it.kind())) {
          std::int64_t v = 0;
          st = ParseIntegerField(Field(n.w), m_modes, v);
          if (st == kOk) st = StoreInteger(it, m_elem, v);
          break;
        }
        if (it.kind() == In::Kind::Float) {
          float v = 0;
          st = ParseRealField(Field(n.w), n.d, m_modes, v);
          if (st == kOk) static_cast<float*>(it.ptr())[m_elem] = v;
        } else if (it.kind() == In::Kind::Double) {
          double v = 0;
          st = ParseRealField(Field(n.w), n.d, m_modes, v);
          if (st == kOk) static_cast<double*>(it.ptr())[m_elem] = v;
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
        // A with no width reads the declared length in columns or, with no length, the rest of the
        // record.
        if (n.w < 0) {
          if (len >= 0) {
            StoreText(it, Field(len));
          } else {
            // No width and no declared length: the rest of the record.
            const auto p = static_cast<std::size_t>(m_pos);
            std::string rest = p < m_rec.size() ? m_rec.substr(p) : std::string();
            m_pos += static_cast<long>(rest.size());
            StoreText(it, std::move(rest));
          }
        } else {
          std::string f = Field(n.w);
          // Aw wider than the declared length keeps the rightmost characters: A6 reading "abcdef"
          // into a length of 4 keeps "cdef".
          if (len >= 0 && n.w > len) f = f.substr(static_cast<std::size_t>(n.w - len));
          StoreText(it, std::move(f));
        }
        break;
      }
      default:
        return kFormatMismatch;
    }
    // A failed conversion stops the run with the cursor left on the item.
    if (st != kOk) return st;
    Advance();
    return kOk;
  }

  int Literal(const std::string& text) override {
    // On input a literal skips as many columns as its text has.
    m_pos += static_cast<long>(text.size());
    return kOk;
  }
  int NewRecord() override {
    // Each new record resets the column; running out of records returns the end status.
    if (!m_next(m_rec)) return m_endStatus;
    ++m_used;
    m_pos = 0;
    return kOk;
  }
  void MoveTo(long column0) override { m_pos = column0; }
  long Position() const override { return m_pos; }

 private:
  // The next w bytes of the record, blank-padded past its end.
  std::string Field(int w) {
    // Columns pads with blanks past the record's end, so a short record reads as if blank-filled.
    // The position always advances by w.
    std::string f = Columns(m_rec, static_cast<std::size_t>(m_pos) + 1, static_cast<std::size_t>(m_pos + w));
    m_pos += w;
    return f;
  }
  std::function<bool(std::string&)> m_next;
  int m_endStatus;
  std::string m_rec;
  std::size_t m_used = 0;
  long m_pos = 0;
};

// ---- list-directed input -------------------------------------------------

// Supplies records to the list reader; false at the end of the input.
using RecordSource = bool (*)(void* ctx, std::string& record);

// Reads list-directed values separated by blanks or commas, across records. It handles r*value
// repeats, null values, and a slash that ends the read early. Items that are not reached keep
// their values.
class ListReader : ItemCursor<In> {
 public:
  ListReader(std::span<const In> items, RecordSource next, void* ctx, int endStatus)
      : ItemCursor(items), m_next(next), m_ctx(ctx), m_endStatus(endStatus) {}

  int Run() {
    // An input with no record returns the end status at once.
    if (!m_next(m_ctx, m_rec)) return m_endStatus;
    m_pos = 0;
    Skip();
    bool afterValue = false;
    while (m_item < m_items.size()) {
      // Skip blanks, crossing record ends.
      if (!SkipBlanks()) return m_endStatus;
      const char c = m_rec[m_pos];
      // A slash ends the read with success and leaves the remaining items as they were.
      if (c == '/') return kOk;
      if (c == ',') {
        ++m_pos;
        // A comma after a value only separates. A comma with no value before it, like the second
        // comma in "1,,3", skips one item as a null value.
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
      // A repeat needs digits before the star and a token that does not start with a quote.
      // "3*1.5" stores 1.5 three times, while "a*b" and "'x*y'" are plain values.
      if (star != std::string::npos && star > 0 && token[0] != '\'' && token[0] != '"' &&
          std::all_of(token.begin(), token.begin() + static_cast<long>(star),
                      [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
        repeat = std::atoi(token.substr(0, star).c_str());
        // A repeat count of zero is a list syntax error.
        if (repeat <= 0) return kListSyntax;
        value = token.substr(star + 1);
        if (value.empty()) {
          // "r*" followed directly by a quote: the quoted text is the value.
          if (m_pos < m_rec.size() && (m_rec[m_pos] == '\'' || m_rec[m_pos] == '"')) {
            value = Token();
          } else {
            // "r*" with nothing after it leaves r items unchanged.
            null = true;
          }
        }
      }
      // A repeat never runs past the last item; the extra repeats are dropped.
      for (int r = 0; r < repeat && m_item < m_items.size(); ++r) {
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
    // Skips blanks, tabs and carriage returns. A record that runs out moves on to the next, so
    // values may span lines.
    for (;;) {
      while (m_pos < m_rec.size() && (m_rec[m_pos] == ' ' || m_rec[m_pos] == '\t' || m_rec[m_pos] == '\r'))
        ++m_pos;
      if (m_pos < m_rec.size()) return true;
      if (!m_next(m_ctx, m_rec)) return false;
      m_pos = 0;
    }
  }

  // One value token: a quoted text (quotes kept) or the characters up to a
  // blank, comma or slash.
  std::string Token() {
    std::string t;
    // A quoted token keeps its quotes and may continue on the next record. At the end of input it
    // ends without a closing quote.
    if (m_rec[m_pos] == '\'' || m_rec[m_pos] == '"') {
      const char q = m_rec[m_pos];
      t += q;
      ++m_pos;
      for (;;) {
        if (m_pos >= m_rec.size()) {
          // A quoted text may continue on the next record.
          std::string more;
          if (!m_next(m_ctx, more)) break;
          m_rec = std::move(more);
          m_pos = 0;
          continue;
        }
        const char c = m_rec[m_pos++];
        if (c == q) {
          if (m_pos < m_rec.size() && m_rec[m_pos] == q) {
            t += q;  // a doubled quote stays doubled until Store
            t += q;
            ++m_pos;
            continue;
          }
          t += q;
          break;
        }
        t += c;
      }
      return t;
    }
    while (m_pos < m_rec.size()) {
      const char c = m_rec[m_pos];
      // An unquoted token ends at a blank, tab, comma, slash or carriage return, which is left for
      // Run.
      if (c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\r') break;
      t += c;
      ++m_pos;
      // "r*" directly followed by a quoted text.
      if (c == '*' && m_pos < m_rec.size() && (m_rec[m_pos] == '\'' || m_rec[m_pos] == '"')) break;
    }
    return t;
  }

  int Store(const std::string& value) {
    const In& it = m_items[m_item];
    // A quoted text loses its quotes and a doubled quote becomes one; an unquoted token is stored
    // as it is. So 'it''s' and its are both accepted.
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
      // Logical values read as in L fields; anything else is a list syntax error.
      if (ParseLogicalField(value, v) != kOk) return kListSyntax;
      *static_cast<bool*>(it.ptr()) = v;
      return kOk;
    }
    if (IsIntegerKind(it.kind())) {
      std::int64_t v = 0;
      Modes m;
      if (value.find_first_of(" ") != std::string::npos || ParseIntegerField(value, m, v) != kOk)
        return kListSyntax;
      // Out-of-range integers are reported as list syntax errors rather than conversion errors.
      if (StoreInteger(it, m_elem, v) != kOk) return kListSyntax;
      return kOk;
    }
    if (IsRealKind(it.kind())) {
      Modes m;
      // A list value is a whole real: no implied decimals.
      if (value.empty()) return kListSyntax;
      if (it.kind() == In::Kind::Float) {
        float v = 0;
        // Reals are read with no implied decimals and default modes, so "15" is 15, not 0.15.
        if (ParseRealField(value, 0, m, v) != kOk) return kListSyntax;
        static_cast<float*>(it.ptr())[m_elem] = v;
      } else {
        double v = 0;
        if (ParseRealField(value, 0, m, v) != kOk) return kListSyntax;
        static_cast<double*>(it.ptr())[m_elem] = v;
      }
      return kOk;
    }
    // An item kind that list input does not handle is a syntax error.
    return kListSyntax;
  }

  RecordSource m_next;
  void* m_ctx;
  int m_endStatus;
  std::string m_rec;
  std::size_t m_pos = 0;
};

}  // namespace

// ---- formatting and reading without a file -------------------------------

int FormatRecords(const Format& format, std::span<const Out> items, std::vector<std::string>& records,
                  std::size_t* starred) {
  // records starts empty and the engine adds its first record, so a successful call gives at least
  // one record.
  records.clear();
  OutputEngine engine(items, records);
  const int st = engine.Run(format.impl());
  // The count of starred fields is returned even when the run fails.
  if (starred) *starred = engine.Starred();
  return st;
}

namespace {

// Formats into records and throws Error with the status text on any failure. The records are
// joined with "\n", with no trailing line end.
std::string Joined(const Format& format, std::span<const Out> items, bool whole) {
  std::vector<std::string> records;
  OutputEngine engine(items, records, whole);
  const int st = engine.Run(format.impl());
  if (st != kOk) throw Error(st, std::string(StatusText(st)));
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i) out += '\n';
    out += records[i];
  }
  return out;
}

}  // namespace

// Formats into one string. Values too wide for their fields become asterisks, and any failing
// status throws.
std::string Write(const Format& format, std::initializer_list<Out> items) {
  return Joined(format, std::span<const Out>(items.begin(), items.size()), false);
}

std::string WriteWhole(const Format& format, std::initializer_list<Out> items) {
  return Joined(format, std::span<const Out>(items.begin(), items.size()), true);
}

std::string WriteWhole(const Format& format, std::span<const Out> items) {
  return Joined(format, items, true);
}

// Reads the given records in order. An internal read that runs out reports kEndOfRecord and a
// file-like read reports kEnd. recordsUsed counts the records fetched, even on failure.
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
  // The record is copied so that the one-element span has a std::string to point at.
  const std::string rec(record);
  return ReadRecords(std::span<const std::string>(&rec, 1), format,
                     std::span<const In>(items.begin(), items.size()), true);
}

namespace {
struct OneRecord {
  std::string_view text;
  bool used = false;
};
// Gives the single text once and reports end of input on every later call, so a list read cannot
// go past that one record.
bool NextOfOne(void* ctx, std::string& record) {
  auto* one = static_cast<OneRecord*>(ctx);
  if (one->used) return false;
  one->used = true;
  record.assign(one->text);
  return true;
}
}  // namespace

// Reads a list from one text; running out before the items are filled returns kEnd.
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
// Maps open errors to statuses: a missing file or folder to kFileNotFound, access refusals to
// kPermissionDenied, overlong names to kFileNameError, and the rest to kOpenFailure.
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
  // Any earlier file is closed first, so a failed Open leaves the reader closed.
  Close();
  m_path = path;
  // Regular files only: opened without blocking, so that a FIFO or a
  // device in the place of an input file is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return OpenStatusFromErrno(errno);
  struct Closer {
    int fd;
    // Closes the descriptor on every return path. The contents are read into memory, so the
    // descriptor is not needed after Open.
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Only regular files pass; a directory, FIFO or device returns kOpenFailure.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return kOpenFailure;
  // The size the file has now, read in one piece; a file that shrank
  // meanwhile is what could be read of it.
  std::string data(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    // An interrupted read is retried. An end of file before the expected size keeps what was read.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kErrorDuringRead;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  m_data = std::move(data);
  m_pos = 0;
  m_recordsRead = 0;
  m_open = true;
  return kOk;
}

Reader Reader::FromText(std::string text, std::string name) {
  Reader r;
  // Creates a reader over text in memory, with name used as its path; it needs no Open.
  r.m_path = std::move(name);
  r.m_data = std::move(text);
  r.m_open = true;
  return r;
}

bool Reader::IsOpen() const { return m_open; }

void Reader::Close() {
  m_open = false;
  m_data.clear();
  // Also releases the memory that held the file's contents.
  m_data.shrink_to_fit();
  m_pos = 0;
}

bool Reader::NextRecord(std::string& line) {
  if (!m_open || m_pos >= m_data.size()) {
    line.clear();
    return false;
  }
  // Records end at "\n" and a "\r" before it is dropped, so "a\r\nb" gives "a" then "b". A last
  // line without a line end is still a record, and a final line end adds no empty record.
  const auto nl = m_data.find('\n', m_pos);
  std::size_t end = nl == std::string::npos ? m_data.size() : nl;
  std::size_t stop = end;
  if (stop > m_pos && m_data[stop - 1] == '\r') --stop;
  line.assign(m_data, m_pos, stop - m_pos);
  // Remembers where this record began so that Backspace can return to it.
  m_lastPos = m_pos;
  m_pos = nl == std::string::npos ? m_data.size() : nl + 1;
  ++m_recordsRead;
  return true;
}

bool Reader::Backspace() {
  // Only one record can be stepped back. m_lastPos is cleared, so a second Backspace in a row
  // returns false.
  if (!m_open || m_lastPos == std::string::npos) return false;
  m_pos = m_lastPos;
  m_lastPos = std::string::npos;
  --m_recordsRead;
  return true;
}

int Reader::ReadLine(std::string& line) {
  if (!m_open) return kNotConnected;
  // Returns kNotConnected when not open and kEnd once the records are used up.
  return NextRecord(line) ? kOk : kEnd;
}

int Reader::ReadLine(std::string& line, std::size_t width) {
  const int st = ReadLine(line);
  // The record is cut or blank-padded to width, as Pad does.
  if (st == kOk) line = Pad(line, width);
  return st;
}

int Reader::Read(const Format& format, std::initializer_list<In> items) {
  return Read(format, std::span<const In>(items.begin(), items.size()));
}

int Reader::Read(const Format& format, std::span<const In> items) {
  if (!m_open) return kNotConnected;
  // Records are taken from this reader, and those the format consumed stay consumed, even on
  // failure.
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
  if (!m_open) return kNotConnected;
  // ListReader takes a plain function pointer and a context, so the lambda is wrapped in a
  // std::function on the stack and reached through NextOfReader. The wrapper lives until Run
  // returns.
  std::function<bool(std::string&)> next = [this](std::string& rec) { return NextRecord(rec); };
  ListReader reader(items, &NextOfReader, &next, kEnd);
  return reader.Run();
}

// ---- Writer --------------------------------------------------------------

Writer::Writer(std::string lineEnd) : m_lineEnd(std::move(lineEnd)) {}

// An unfinished replacement is discarded, so the destructor never replaces the target file.
// Otherwise the file is flushed and closed, and any error is lost.
Writer::~Writer() {
  if (!m_temp.empty())
    Discard();
  else
    Close();
}

// The source is left with no file, no temporary and slot -1, so its destructor touches nothing
// that moved.
Writer::Writer(Writer&& o) noexcept
    : m_file(std::exchange(o.m_file, nullptr)),
      m_owned(o.m_owned),
      m_lineEnd(std::move(o.m_lineEnd)),
      m_path(std::move(o.m_path)),
      m_temp(std::exchange(o.m_temp, {})),
      m_tempSlot(std::exchange(o.m_tempSlot, -1)),
      m_failed(o.m_failed),
      m_starred(o.m_starred) {}

Writer& Writer::operator=(Writer&& o) noexcept {
  if (this != &o) {
    // The current file is closed, or its temporary discarded, before this writer takes over the
    // other one's.
    if (!m_temp.empty())
      Discard();
    else
      Close();
    m_file = std::exchange(o.m_file, nullptr);
    m_owned = o.m_owned;
    m_lineEnd = std::move(o.m_lineEnd);
    m_path = std::move(o.m_path);
    m_temp = std::exchange(o.m_temp, {});
    m_tempSlot = std::exchange(o.m_tempSlot, -1);
    m_failed = o.m_failed;
    m_starred = o.m_starred;
  }
  return *this;
}

// Writes into a hidden temporary next to the target. Close renames it over the target only if
// every write, flush and close succeeded. Discard or the destructor removes it and leaves the
// target as it was.
int Writer::OpenReplacing(const std::filesystem::path& path) {
  if (!m_temp.empty())
    Discard();
  else
    Close();
  m_path = path;
  std::error_code ec;
  // A directory in the target's place is refused before any temporary is made.
  if (std::filesystem::is_directory(path, ec)) return kOpenFailure;
  // Writing through a symbolic link replaces the file it points to.
  std::filesystem::path target = path;
  // A symbolic link is resolved, so the rename replaces the file it points to and the link stays.
  // If resolving fails, the link itself is the target.
  if (std::filesystem::is_symlink(target, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // A name of our own in the target's folder, created exclusively with the
  // mode a new file gets (0666 less the umask).
  static unsigned counter = 0;
  // Each attempt takes a new counter value: for "out.dat" in process 4242 the names run
  // ".out.dat.4242.1.tmp", ".out.dat.4242.2.tmp" and so on. Only a name that already exists leads
  // to another attempt, up to 100.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path temp =
        dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
               std::to_string(++counter) + ".tmp");
    int slot = -1;
    const int fd = CreateHeldTemporary(temp, O_WRONLY | O_CLOEXEC, slot);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int err = errno;
      return err == EACCES || err == EPERM ? kPermissionDenied : kOpenFailure;
    }
    m_file = ::fdopen(fd, "wb");
    // If the stream cannot be made, the descriptor is closed, the temporary removed and its slot
    // released, so nothing is left behind.
    if (!m_file) {
      ::close(fd);
      ::unlink(temp.c_str());
      ReleaseTemporary(slot);
      return kOpenFailure;
    }
    m_temp = temp;
    m_tempSlot = slot;
    // From here on, m_path is the resolved target that Close renames onto.
    m_path = target;
    m_owned = true;
    m_failed = false;
    m_starred = 0;
    return kOk;
  }
  return kOpenFailure;
}

// Without a temporary this is an ordinary Close. With one, the stream is closed without checking,
// the temporary removed and the slot released.
void Writer::Discard() {
  if (m_temp.empty()) {
    Close();
    return;
  }
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  ::unlink(m_temp.c_str());
  m_temp.clear();
  ReleaseTemporary(m_tempSlot);
}

int Writer::Open(const std::filesystem::path& path) {
  Close();
  m_path = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return kOpenFailure;
  // Truncates the file in place, unlike OpenReplacing, so writes go straight into it.
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) {
    const int err = errno;
    return err == EACCES || err == EPERM ? kPermissionDenied : kOpenFailure;
  }
  m_owned = true;
  m_failed = false;
  m_starred = 0;
  return kOk;
}

int Writer::OpenAppend(const std::filesystem::path& path) {
  Close();
  m_path = path;
  // Appends to the file, creating it if it is missing.
  m_file = std::fopen(path.c_str(), "ab");
  if (!m_file) {
    const int err = errno;
    return err == EACCES || err == EPERM ? kPermissionDenied : kOpenFailure;
  }
  m_owned = true;
  m_failed = false;
  m_starred = 0;
  return kOk;
}

Writer Writer::StandardOutput() {
  Writer w("\n");
  w.m_file = stdout;
  // Not owned, so Close flushes stdout but never closes it.
  w.m_owned = false;
  w.m_path = "(standard output)";
  return w;
}

int Writer::Flush() {
  if (!m_file) return kNotConnected;
  // m_failed is sticky: once a flush or write fails, every later Flush and WriteLine reports
  // kErrorDuringWrite.
  if (std::fflush(m_file) != 0) m_failed = true;
  return m_failed ? kErrorDuringWrite : kOk;
}

int Writer::Close() {
  // Closing a writer that is not open returns kOk.
  if (!m_file) return kOk;
  int st = Flush();
  if (m_owned && std::fclose(m_file) != 0) st = kErrorDuringWrite;
  m_file = nullptr;
  if (!m_temp.empty()) {
    // The rename happens only after a successful flush and close. On any failure the temporary is
    // removed and the target stays as it was.
    if (st == kOk && ::rename(m_temp.c_str(), m_path.c_str()) != 0) st = kErrorDuringWrite;
    if (st != kOk) ::unlink(m_temp.c_str());
    m_temp.clear();
    ReleaseTemporary(m_tempSlot);
  }
  return st;
}

int Writer::WriteLine(std::string_view text) {
  if (!m_file) return kNotConnected;
  if (m_failed) return kErrorDuringWrite;
  // The text and the line end are written in two calls, and a short count from either marks the
  // writer failed.
  if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() ||
      std::fwrite(m_lineEnd.data(), 1, m_lineEnd.size(), m_file) != m_lineEnd.size()) {
    m_failed = true;
    return kErrorDuringWrite;
  }
  return kOk;
}

int Writer::Write(const Format& format, std::initializer_list<Out> items) {
  return Write(format, std::span<const Out>(items.begin(), items.size()));
}

int Writer::Write(const Format& format, std::span<const Out> items) {
  if (!m_file) return kNotConnected;
  std::vector<std::string> records;
  std::size_t starred = 0;
  // All records are formatted in memory before any is written, so a format error writes nothing;
  // the starred count is still added.
  int st = FormatRecords(format, items, records, &starred);
  m_starred += starred;
  if (st != kOk) return st;
  for (const auto& r : records) {
    // A failing line stops the rest; lines already written stay in the file.
    st = WriteLine(r);
    if (st != kOk) return st;
  }
  return kOk;
}

}  // namespace fio
