// A small streaming JSON tokenizer: characters come from an IReader one
// UTF-16 code unit at a time, and JsonReader turns them into tokens on
// demand. There is no document tree; callers walk the token stream and may
// search forward for a key. The reader keeps only the stack of open
// containers, so closing brackets are checked and a text that ends inside a
// container is told apart from a complete one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Brask {

// A source of UTF-16 code units.
class IReader {
 public:
  // The value ReadChar returns at the end of the input (and for ever after).
  static constexpr char16_t kEnd = 0xFFFF;

  virtual bool Open(const std::filesystem::path& path) = 0;
  virtual char16_t ReadChar() = 0;

 protected:
  ~IReader() = default;
};

// Reads a UTF-8 text file: a byte-order mark at the start is skipped, CR LF
// reads as LF, characters beyond the basic plane come out as surrogate
// pairs. The input ends at the end of the file, on a read error or at the
// first byte sequence that is not valid UTF-8.
class FileReader final : public IReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool Open(const std::filesystem::path& path) override;
  char16_t ReadChar() override;

 private:
  int NextByte();
  char32_t DecodeNext();

  std::FILE* m_file = nullptr;
  bool m_ended = false;
  char16_t m_pendingLow = 0;  // second half of a surrogate pair, 0 if none
  int m_pendingByte = -1;     // a byte read ahead while looking for CR LF
};

enum class JsonTokenKind : std::int32_t {
  ObjectBegin = 1,
  Key = 2,
  ObjectEnd = 3,
  ArrayBegin = 4,
  ArrayEnd = 5,
  String = 6,
  Number = 7,
  True = 8,
  False = 9,
  Null = 10,
  EndOfInput = 11,
  Error = 12,
};

class JsonToken {
 public:
  JsonTokenKind Kind() const { return m_kind; }
  double Number() const { return m_number; }
  // UTF-8; empty unless the token is a key or a string.
  std::string Text() const { return m_text; }

  void Set(JsonTokenKind kind, double number = 0.0, std::string text = {});

 private:
  JsonTokenKind m_kind = JsonTokenKind::Error;
  double m_number = 0.0;
  std::string m_text;
};

class JsonReader {
 public:
  // `source` must be open and outlive the reader.
  explicit JsonReader(IReader& source) : m_source(source) {}

  // Fills `token` with the next token. Malformed input gives one Error
  // token and reading goes on after the characters it consumed. At the end
  // of the input inside an open container every call gives Error.
  void NextToken(JsonToken& token);

  // Reads tokens until a key named `name` at the level where the search
  // started (true; the key is consumed, so its value comes next), or until
  // EndOfInput or Error (false). Keys of nested containers never match.
  bool FindKey(const std::string& name);

 private:
  enum Container : std::uint8_t { kObject = 0, kArray = 1 };

  char16_t NextSignificantChar();
  char16_t ReadRaw();
  bool ReadStringBody(std::u16string& body);
  bool ReadNumber(char16_t first, double& value);
  bool ReadWord(const char16_t* rest);

  IReader& m_source;
  std::vector<std::uint8_t> m_stack;
  bool m_hasPushedBack = false;
  char16_t m_pushedBack = 0;
};

// Converts UTF-16 code units to UTF-8; unpaired surrogate halves become
// U+FFFD.
std::string Utf16UnitsToUtf8(const std::u16string& units);

}  // namespace Brask
