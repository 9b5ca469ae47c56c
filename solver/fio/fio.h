// Fortran-style formatted input and output for the solver's text files.
//
// The solver's control, option and grid files are positional text files
// written for Fortran edit descriptors; this library reads and writes them
// the same way:
//   * Format: a format text such as "(10000F12.3)" or "(A45,I10)" with
//     repeat counts, nested groups, Iw[.m], Fw.d, Ew.d[Ee], ESw.d[Ee], Dw.d,
//     Gw.d, Lw, Aw/A, nX, Tn/TLn/TRn, '/', ':', nP, BN/BZ, SP/SS/S and quoted
//     texts. When the item list outlasts the format, the format reverts to
//     its last top-level group (with that group's repeat count) on a new
//     record.
//   * formatted input: a record shorter than the format needs is padded with
//     blanks, blanks inside a numeric field are ignored (blank-null), an
//     all-blank field reads as 0, a real without a decimal point gets the
//     d implied decimals of its descriptor ("12345" with F10.3 is 12.345).
//   * formatted output: a value that does not fit its field is written as
//     asterisks over the whole width.
//   * list-directed input: values separated by blanks, commas or a slash
//     (which ends the read), repeat counts r*v and r*, null values between
//     commas (the item keeps its value), quoted texts.
//
// Records are byte strings: the files are code page 932 and their columns
// are byte columns, so nothing here decodes text. Paths named inside the
// files are turned into native paths with StoredPath().
//
// Every operation reports an I/O status: 0 success, kEnd (-1) at the end
// of the file, kEndOfRecord (-2) when an internal record ran out, a positive
// code for an error (the codes of StatusText). Reading never leaves a stale
// value unnoticed: a read that hits the end of its file returns kEnd, and
// the items that were not reached keep the values they had.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fio {

// ---- I/O status ----------------------------------------------------------

inline constexpr int kOk = 0;
inline constexpr int kEnd = -1;          // end of file
inline constexpr int kEndOfRecord = -2;  // an internal record ended

// Positive codes that this library produces.
inline constexpr int kPermissionDenied = 9;
inline constexpr int kEndOfFileDuringRead = 24;
inline constexpr int kFileNotFound = 29;
inline constexpr int kOpenFailure = 30;
inline constexpr int kErrorDuringWrite = 38;
inline constexpr int kErrorDuringRead = 39;
inline constexpr int kFileNameError = 43;
inline constexpr int kListSyntax = 59;
inline constexpr int kFormatMismatch = 61;
inline constexpr int kFormatSyntax = 62;
inline constexpr int kInputConversion = 64;
inline constexpr int kNotConnected = 11;

// The text of a positive status, or "ERROR, " for a code without a text.
std::string_view StatusText(int status);

// The exception of the convenience functions that do not return a status.
class Error : public std::runtime_error {
 public:
  Error(int status, const std::string& what) : std::runtime_error(what), m_status(status) {}
  int status() const { return m_status; }

 private:
  int m_status;
};

// A path stored in a file (code page 932 bytes, maybe with backslashes) as a
// native path. Bytes that are not code page 932 are taken as they stand.
std::filesystem::path StoredPath(std::string_view bytes);

// ---- formats -------------------------------------------------------------

class Format {
 public:
  // Parses a format text with its outer parentheses ("(F10.3)"); the text
  // after the closing parenthesis is ignored. Throws Error(kFormatSyntax)
  // when the text is not a valid format.
  explicit Format(std::string_view text);
  Format(const char* text) : Format(std::string_view(text)) {}
  Format(const std::string& text) : Format(std::string_view(text)) {}
  ~Format();
  Format(const Format&);
  Format& operator=(const Format&);
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;

  const std::string& text() const { return m_text; }

  struct Impl;
  const Impl& impl() const { return *m_impl; }

 private:
  std::string m_text;
  std::unique_ptr<Impl> m_impl;
};

// What one pass through a format writes at most: its widest field (data
// descriptors, nX, Tn/TLn/TRn positions and quoted texts), the bytes of the
// whole pass with every repeat count applied and the data fields in it.
// I0.m and F0.d, whose width the value chooses, count the characters that
// they write at the least (m digits; the point and d decimals). The counts
// stop growing at SIZE_MAX.
struct FormatExtent {
  std::size_t widestField = 0;
  std::size_t passBytes = 0;
  std::size_t dataFields = 0;
};
FormatExtent Extent(const Format& format);

// ---- items ---------------------------------------------------------------

// One input item: a variable or an array that a read fills.
class In {
 public:
  enum class Kind { Int32, Int64, Int8, Float, Double, Text, Logical };

  In(std::int32_t& v) : m_kind(Kind::Int32), m_ptr(&v), m_count(1) {}
  In(std::int64_t& v) : m_kind(Kind::Int64), m_ptr(&v), m_count(1) {}
  In(float& v) : m_kind(Kind::Float), m_ptr(&v), m_count(1) {}
  In(double& v) : m_kind(Kind::Double), m_ptr(&v), m_count(1) {}
  In(bool& v) : m_kind(Kind::Logical), m_ptr(&v), m_count(1) {}
  In(std::span<std::int32_t> v) : m_kind(Kind::Int32), m_ptr(v.data()), m_count(v.size()) {}
  In(std::span<std::int8_t> v) : m_kind(Kind::Int8), m_ptr(v.data()), m_count(v.size()) {}
  In(std::span<float> v) : m_kind(Kind::Float), m_ptr(v.data()), m_count(v.size()) {}
  In(std::span<double> v) : m_kind(Kind::Double), m_ptr(v.data()), m_count(v.size()) {}
  // A text variable. `length` is its declared length (an A edit descriptor
  // without a width reads that many characters, Aw keeps the rightmost
  // `length` characters of a wider field); -1 means no fixed length: the
  // text is whatever the field or the list value holds.
  In(std::string& v, int length = -1) : m_kind(Kind::Text), m_ptr(&v), m_count(1), m_length(length) {}

  Kind kind() const { return m_kind; }
  void* ptr() const { return m_ptr; }
  std::size_t count() const { return m_count; }
  int length() const { return m_length; }

 private:
  Kind m_kind;
  void* m_ptr;
  std::size_t m_count;
  int m_length = -1;
};

// One output item: a value or an array that a write takes.
class Out {
 public:
  enum class Kind { Int, Float, Double, Text, Logical };

  Out(int v) : m_kind(Kind::Int), m_i(v) {}
  Out(long v) : m_kind(Kind::Int), m_i(v) {}
  Out(long long v) : m_kind(Kind::Int), m_i(v) {}
  Out(unsigned v) : m_kind(Kind::Int), m_i(v) {}
  Out(float v) : m_kind(Kind::Float), m_d(v) {}
  Out(double v) : m_kind(Kind::Double), m_d(v) {}
  Out(bool v) : m_kind(Kind::Logical), m_i(v) {}
  Out(std::string_view v) : m_kind(Kind::Text), m_s(v) {}
  Out(const char* v) : m_kind(Kind::Text), m_s(v) {}
  Out(const std::string& v) : m_kind(Kind::Text), m_s(v) {}
  Out(std::span<const std::int32_t> v) : m_kind(Kind::Int), m_ints(v), m_count(v.size()) {}
  Out(std::span<const std::int8_t> v) : m_kind(Kind::Int), m_bytes(v), m_count(v.size()) {}
  Out(std::span<const float> v) : m_kind(Kind::Float), m_floats(v), m_count(v.size()) {}
  Out(std::span<const double> v) : m_kind(Kind::Double), m_doubles(v), m_count(v.size()) {}

  Kind kind() const { return m_kind; }
  std::size_t count() const { return m_count; }
  // Element k (0 for a scalar) as an integer, a real or a text.
  std::int64_t IntAt(std::size_t k) const;
  double RealAt(std::size_t k) const;
  std::string_view Text() const { return m_s; }

 private:
  Kind m_kind;
  std::int64_t m_i = 0;
  double m_d = 0.0;
  std::string_view m_s;
  std::span<const std::int32_t> m_ints;
  std::span<const std::int8_t> m_bytes;
  std::span<const float> m_floats;
  std::span<const double> m_doubles;
  std::size_t m_count = 1;
};

// ---- formatting and reading without a file -------------------------------

// A data edit descriptor that cannot write an output item of a kind, as it
// is written in the format ("I8", "F3.5"), with its width; `text` is empty
// when there is none. `shortest` is 0 when the descriptor does not edit the
// kind at all, else the fewest characters in which it writes a finite value
// of the kind, more than its width.
struct UnfitDescriptor {
  std::string text;
  std::size_t width = 0;
  std::size_t shortest = 0;
};

// The first data edit descriptor of the format that cannot write an output
// item of `kind`: one that does not edit the kind at all, so that a write
// that reaches it ends with kFormatMismatch (I edits integers only; F, E,
// ES, EN and D reals only; L logicals; A texts; G any kind), or one whose
// width is too narrow for every finite value of the kind, which it writes
// as asterisks (F3.5: a value needs the point and five decimals; E12.3E99
// an exponent of 99 digits; I5.6 six digits). Empty when every data
// descriptor of the format can write the kind (also when it has none).
UnfitDescriptor DescriptorThatCannotEdit(const Format& format, Out::Kind kind);

// Writes the items through the format into records (one string per record,
// without line ends). Returns the status (kFormatMismatch when an item does
// not suit its descriptor, kFormatSyntax for a format without a data
// descriptor while items remain). `starred`, if given, receives the number
// of numeric fields written as asterisks: values that did not fit their
// field (or whose exponent did not fit its digits), lost to the reader.
int FormatRecords(const Format& format, std::span<const Out> items,
                  std::vector<std::string>& records, std::size_t* starred = nullptr);
// The same as one text, records joined with '\n'; throws Error on failure.
std::string Write(const Format& format, std::initializer_list<Out> items);
// The same for a message, whose numbers must not be lost: a value that does
// not fit its I or F field (or G editing an integer) is written whole, as
// I0 and F0.d write it ("nx =3801091" where I6 writes "nx =******"),
// where Write writes asterisks. Values that fit are written as Write
// writes them.
std::string WriteWhole(const Format& format, std::initializer_list<Out> items);
std::string WriteWhole(const Format& format, std::span<const Out> items);

// Reads the items from records through the format. The records are taken
// in turn as the format asks for new ones; when none is left the read ends
// with kEnd (reading from a file) or kEndOfRecord (`internal` set).
// `recordsUsed`, if given, receives the number of records consumed.
int ReadRecords(std::span<const std::string> records, const Format& format,
                std::span<const In> items, bool internal = true,
                std::size_t* recordsUsed = nullptr);
// Formatted read from one internal record (a string).
int ReadInternal(std::string_view record, const Format& format, std::initializer_list<In> items);

// List-directed read from one internal record. Items that the text does not
// reach keep their values and the status is kEnd; a slash ends the read
// with status 0.
int ReadListInternal(std::string_view text, std::initializer_list<In> items);
int ReadListInternal(std::string_view text, std::span<const In> items);

// ---- files ---------------------------------------------------------------

// A sequential formatted input file, read record by record. Lines may end
// with CR LF or LF; a last line without a line end is a record.
class Reader {
 public:
  Reader();
  ~Reader();
  Reader(Reader&&) noexcept;
  Reader& operator=(Reader&&) noexcept;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Opens an existing file; returns the status (kFileNotFound,
  // kPermissionDenied, kOpenFailure, or 0).
  int Open(const std::filesystem::path& path);
  // A reader over text in memory (for internal files and tests).
  static Reader FromText(std::string text, std::string name = "(memory)");
  bool IsOpen() const;
  void Close();
  const std::filesystem::path& Path() const { return m_path; }

  // The next record; kEnd when none is left (the line is then emptied).
  int ReadLine(std::string& line);
  // The next record cut or padded to `width` bytes.
  int ReadLine(std::string& line, std::size_t width);
  // Formatted read of as many records as the format needs.
  int Read(const Format& format, std::initializer_list<In> items);
  int Read(const Format& format, std::span<const In> items);
  // List-directed read: starts on the next record and goes on over as many
  // records as the items need; a slash ends the read. kEnd when the file
  // ends before every item has a value.
  int ReadList(std::initializer_list<In> items);
  int ReadList(std::span<const In> items);

  // Number of records read so far.
  long RecordsRead() const { return m_recordsRead; }
  // Steps back over the record read last, so that the next read returns it
  // again; false when there is none to step back over.
  bool Backspace();

 private:
  bool NextRecord(std::string& line);

  std::filesystem::path m_path;
  std::string m_data;
  std::size_t m_pos = 0;
  std::size_t m_lastPos = std::string::npos;
  bool m_open = false;
  long m_recordsRead = 0;
};

// A sequential formatted output file. Every record ends with the line end
// given (CR LF for the solver's files unless they say otherwise).
class Writer {
 public:
  explicit Writer(std::string lineEnd = "\r\n");
  ~Writer();
  Writer(Writer&&) noexcept;
  Writer& operator=(Writer&&) noexcept;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Creates the file or empties an existing one; returns the status.
  int Open(const std::filesystem::path& path);
  // Writes to a new temporary file in the folder of `path`; Close renames
  // it over `path` when every write and the close succeeded, and removes it
  // otherwise (so does Discard, and the destructor of a writer that was not
  // closed). A file under the final name is then always complete.
  int OpenReplacing(const std::filesystem::path& path);
  // Removes the temporary file of OpenReplacing without touching the
  // target; closes any other file as Close does.
  void Discard();
  // Appends to an existing file or creates it.
  int OpenAppend(const std::filesystem::path& path);
  // A writer on the process's standard output (not closed by Close).
  static Writer StandardOutput();
  bool IsOpen() const { return m_file != nullptr; }
  // Flushes and closes; returns the status (kErrorDuringWrite on failure,
  // also after any earlier write of this file failed).
  int Close();
  int Flush();
  const std::filesystem::path& Path() const { return m_path; }

  // Writes one record.
  int WriteLine(std::string_view text = {});
  // Writes the items through the format (one or more records).
  int Write(const Format& format, std::initializer_list<Out> items);
  int Write(const Format& format, std::span<const Out> items);
  // The numeric fields that the writes of this file since it was opened
  // wrote as asterisks (see FormatRecords).
  std::size_t StarredFields() const { return m_starred; }

 private:
  std::FILE* m_file = nullptr;
  bool m_owned = false;
  std::string m_lineEnd;
  std::filesystem::path m_path;
  std::filesystem::path m_temp;  // OpenReplacing: the file written
  int m_tempSlot = -1;           // its hold for removal on an interrupt
  bool m_failed = false;
  std::size_t m_starred = 0;
};

// ---- small helpers of fixed-column text ----------------------------------

// Columns first..last (1-based, inclusive) of a record, padded with blanks
// when the record is shorter.
std::string Columns(std::string_view record, std::size_t first, std::size_t last);
// Leading blanks removed.
std::string_view TrimLeft(std::string_view text);
// Trailing blanks removed.
std::string_view TrimRight(std::string_view text);
// The text up to its first blank.
std::string_view UpToBlank(std::string_view text);
// The text before its first run of three blanks, trailing blanks removed.
std::string_view UpToGap(std::string_view text);
// The text padded with blanks (or cut) to `width`.
std::string Pad(std::string_view text, std::size_t width);

}  // namespace fio
