/*
 * Tests the tokenizer through its token stream. TextReader feeds in-memory text converted to
 * UTF-16, Describe turns each token into a short string such as K:a or N:1, and Tokens collects
 * those strings, so each case compares one vector. The file tests write real files to check the
 * byte-order mark, CR LF, surrogate pairs, the end at invalid UTF-8 and failed opens.
 */
#include "updater/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/number_format.h"
#include "updater/test_support.h"

namespace {

using Brask::JsonReader;
using Brask::JsonToken;
using Brask::JsonTokenKind;

// A character source over text held in memory.
class TextReader final : public Brask::IReader {
 public:
  // The text is converted once up front; ReadChar then gives kEnd for every call past the last
  // unit, as IReader requires.
  explicit TextReader(const std::string& utf8) : m_text(platform::cp932::Utf8ToUtf16(utf8)) {}
  bool Open(const std::filesystem::path&) override { return true; }
  char16_t ReadChar() override { return m_pos < m_text.size() ? m_text[m_pos++] : kEnd; }

 private:
  std::u16string m_text;
  std::size_t m_pos = 0;
};

std::string Describe(const JsonToken& t) {
  switch (t.Kind()) {
    case JsonTokenKind::ObjectBegin: return "{";
    case JsonTokenKind::Key: return "K:" + t.Text();
    case JsonTokenKind::ObjectEnd: return "}";
    case JsonTokenKind::ArrayBegin: return "[";
    case JsonTokenKind::ArrayEnd: return "]";
    case JsonTokenKind::String: return "S:" + t.Text();
    // Numbers are printed with %g, so 1 shows as N:1 and -2 as N:-2.
    case JsonTokenKind::Number: return "N:" + platform::FormatC("%g", t.Number());
    case JsonTokenKind::True: return "true";
    case JsonTokenKind::False: return "false";
    case JsonTokenKind::Null: return "null";
    case JsonTokenKind::EndOfInput: return "EOI";
    case JsonTokenKind::Error: return "ERR";
  }
  return "?";
}

// The tokens up to and including the first end of input, at most `limit`.
std::vector<std::string> Tokens(Brask::IReader& source, std::size_t limit = 20) {
  JsonReader reader(source);
  std::vector<std::string> out;
  JsonToken token;
  // The limit is needed because input that ends inside a container yields Error on every call and
  // never reaches EndOfInput.
  while (out.size() < limit) {
    reader.NextToken(token);
    out.push_back(Describe(token));
    if (token.Kind() == JsonTokenKind::EndOfInput) break;
  }
  return out;
}

std::vector<std::string> Tokens(const std::string& text, std::size_t limit = 20) {
  TextReader source(text);
  return Tokens(source, limit);
}

using V = std::vector<std::string>;

struct TokenCase {
  const char* name;
  std::string text;
  V expected;
  // Cases whose stream never ends set a smaller limit.
  std::size_t limit = 20;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class PellwickJsonTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(PellwickJsonTokens, GivesTheExpectedTokens) {
  EXPECT_EQ(Tokens(GetParam().text, GetParam().limit), GetParam().expected);
}

// Covers blank-only input, pretty printing, truncation, mismatched closers, comma handling, keys
// inside arrays, cut and miscased literals, and stray characters. E.g. tRue gives three Errors:
// one for t with R, then one each for u and e.
INSTANTIATE_TEST_SUITE_P(
    Cases, PellwickJsonTokens,
    ::testing::Values(
        TokenCase{"Empty", "", {"EOI"}},
        TokenCase{"BlanksOnly", " \t\r\n ", {"EOI"}},
        TokenCase{"Object", R"({"a":1})", {"{", "K:a", "N:1", "}", "EOI"}},
        TokenCase{"Array", "[1,2]", {"[", "N:1", "N:2", "]", "EOI"}},
        TokenCase{"PrettyPrinted", "{\n  \"a\" : 1 ,\n  \"b\" : [ 2 ]\n}\n",
                  {"{", "K:a", "N:1", "K:b", "[", "N:2", "]", "}", "EOI"}},
        TokenCase{"TruncatedRepeatsError", R"({"a":"b")",
                  {"{", "K:a", "S:b", "ERR", "ERR", "ERR"}, 6},
        TokenCase{"ArrayCloserOnObject", "{]}", {"{", "ERR", "}", "EOI"}},
        TokenCase{"ObjectCloserAtTop", "}", {"ERR", "EOI"}},
        TokenCase{"TopLevelComma", ",", {"ERR", "EOI"}},
        TokenCase{"RepeatedCommasInside", "[1,,2,]", {"[", "N:1", "N:2", "]", "EOI"}},
        TokenCase{"KeyInsideArray", R"(["k":1])", {"[", "K:k", "N:1", "]", "EOI"}},
        TokenCase{"Literals", "[true,false,null]", {"[", "true", "false", "null", "]", "EOI"}},
        TokenCase{"CutLiteral", "tru", {"ERR", "EOI"}},
        TokenCase{"WrongCaseLiteral", "tRue", {"ERR", "ERR", "ERR", "EOI"}},
        TokenCase{"StrayCharacter", "@1", {"ERR", "N:1", "EOI"}},
        TokenCase{"UnterminatedString", "\"abc", {"ERR", "EOI"}},
        TokenCase{"StringAtTopLevel", "\"x\"", {"S:x", "EOI"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* text;
  bool ok;
  double value;
};

TEST(PellwickJsonNumbers, ReadsTheNumberForms) {
  // Each text is wrapped in brackets, so the first token is [ and the second is the number, ended
  // by the ]. A lone minus reads as zero, and an exponent too large for a double gives HUGE_VAL.
  const NumberCase cases[] = {
      {"-1.5e+2", true, -150.0}, {"2E-1", true, 0.2},   {"-", true, 0.0},
      {"1.", true, 1.0},         {"1e", true, 1.0},     {"0.125", true, 0.125},
      {"12e3", true, 12000.0},   {"1.2.3", false, 0.0}, {"1e5e", false, 0.0},
      {"1e99999999999", true, HUGE_VAL},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextReader source(std::string("[") + c.text + "]");
    JsonReader reader(source);
    JsonToken t;
    reader.NextToken(t);
    reader.NextToken(t);
    if (c.ok) {
      ASSERT_EQ(t.Kind(), JsonTokenKind::Number);
      EXPECT_DOUBLE_EQ(t.Number(), c.value);
    } else {
      EXPECT_EQ(t.Kind(), JsonTokenKind::Error);
    }
  }
}

// 1.2.3 shows what a failed number leaves behind: the second dot is consumed with the Error, and 3
// is then read as a number of its own.
TEST(PellwickJsonNumbers, TheEndingCharacterStartsTheNextToken) {
  EXPECT_EQ(Tokens("[1]"), (V{"[", "N:1", "]", "EOI"}));
  EXPECT_EQ(Tokens(R"({"a":-2})"), (V{"{", "K:a", "N:-2", "}", "EOI"}));
  EXPECT_EQ(Tokens("[1.2.3]"), (V{"[", "ERR", "N:3", "]", "EOI"}));
}

TEST(PellwickJsonStrings, DecodesEscapes) {
  const struct {
    std::string json;
    std::string text;
  } cases[] = {
      {R"("\u00e9")", "é"},
      {R"("\u00C9")", "É"},
      {R"("a\qb")", "ab"},
      {R"("\"\\\/")", "\"\\/"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\ud83d\ude00")", "😀"},
      {R"("\ud83d!")", "\xEF\xBF\xBD!"},  // a lone surrogate half becomes U+FFFD
      {"\"日本語\"", "日本語"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(Tokens(c.json), (V{"S:" + c.text, "EOI"}));
  }
  EXPECT_EQ(Tokens(R"(["\u00g1"])", 2), (V{"[", "ERR"}));
  // With a backslash as the last character the string fails, and the still-open array then gives
  // Error again.
  EXPECT_EQ(Tokens("[\"\\", 3), (V{"[", "ERR", "ERR"}));
}

// After the opening brace the search starts inside the object, so the b in a's nested object is
// skipped and the top-level b with value 2 is found.
TEST(PellwickJsonFindKey, MatchesOnlyAtTheStartingLevel) {
  TextReader source(R"({"a":{"b":1},"b":2})");
  JsonReader reader(source);
  JsonToken t;
  reader.NextToken(t);
  ASSERT_TRUE(reader.FindKey("b"));
  reader.NextToken(t);
  EXPECT_EQ(t.Kind(), JsonTokenKind::Number);
  EXPECT_EQ(t.Number(), 2.0);
}

// After [ and {, the search leaves the first object at depth -1 and comes back to depth 0 in the
// next one, where b matches.
TEST(PellwickJsonFindKey, ContinuesIntoALaterContainerAtTheSameLevel) {
  TextReader source(R"([{"a":1},{"b":2}])");
  JsonReader reader(source);
  JsonToken t;
  reader.NextToken(t);
  reader.NextToken(t);
  ASSERT_TRUE(reader.FindKey("b"));
  reader.NextToken(t);
  EXPECT_EQ(t.Number(), 2.0);
}

TEST(PellwickJsonFindKey, StopsAtTheEndAndAtErrors) {
  {
    TextReader source(R"({"a":1})");
    JsonReader reader(source);
    EXPECT_FALSE(reader.FindKey("b"));
  }
  {
    // Truncated: the search ends at the first error instead of spinning.
    TextReader source(R"({"a":[1,2)");
    JsonReader reader(source);
    EXPECT_FALSE(reader.FindKey("b"));
  }
  {
    // Key comparison is case-sensitive, so A is passed over.
    TextReader source(R"({"A":1,"a":2})");
    JsonReader reader(source);
    JsonToken t;
    reader.NextToken(t);
    ASSERT_TRUE(reader.FindKey("a"));
    reader.NextToken(t);
    EXPECT_EQ(t.Number(), 2.0);
  }
}

TEST(PellwickJsonFileReader, DecodesUtf8WithBomAndCrLf) {
  pellwick::testing::TempDir dir;
  const auto file = dir / "a.json";
  // The file holds a byte-order mark, a four-byte character and a final lone CR. The CR LF becomes
  // LF, the lone CR stays a CR, and the four-byte character comes out as two units.
  pellwick::testing::WriteFile(file, "\xEF\xBB\xBF{\"k\":\"日本\xF0\x9F\x98\x80\"}\r\n\r");
  Brask::FileReader source;
  ASSERT_TRUE(source.Open(file));
  std::u16string chars;
  for (char16_t c; (c = source.ReadChar()) != Brask::IReader::kEnd;) chars.push_back(c);
  EXPECT_EQ(chars, u"{\"k\":\"日本😀\"}\n\r");
  EXPECT_EQ(source.ReadChar(), Brask::IReader::kEnd);
}

TEST(PellwickJsonFileReader, EndsAtAnInvalidSequence) {
  pellwick::testing::TempDir dir;
  const auto file = dir / "bad.json";
  // C3 followed by ( is not valid UTF-8, so input ends inside the string. That gives one Error for
  // the string, then Error again for the still-open array.
  pellwick::testing::WriteFile(file, "[\"a\xC3(\"]");
  Brask::FileReader source;
  ASSERT_TRUE(source.Open(file));
  EXPECT_EQ(Tokens(source, 4), (V{"[", "ERR", "ERR", "ERR"}));
}

TEST(PellwickJsonFileReader, OpenFailsOnMissingFilesAndFolders) {
  pellwick::testing::TempDir dir;
  Brask::FileReader source;
  EXPECT_FALSE(source.Open(dir / "missing.json"));
  EXPECT_FALSE(source.Open(dir.path()));
  // Failed opens leave no file, so ReadChar reports the end.
  EXPECT_EQ(source.ReadChar(), Brask::IReader::kEnd);
}

}  // namespace
