// Reading the positional value lines of the solver's control and option
// files: a label in columns 1 to 45 that is never read, the value from
// column 46, every line counted so that an input error names it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "solver/fio/fio.h"

namespace tidemill {

class ValueLines {
 public:
  // `where` is the text after the line number in the locator of an input
  // error, e.g. " of # Option # in \"*.opt\"".
  ValueLines(fio::Reader& stream, int& line, std::string where)
      : m_stream(stream), m_line(line), m_where(std::move(where)) {}

  int& line() { return m_line; }
  fio::Reader& stream() { return m_stream; }

  // The next line of the file. The end of the file is an input error: a
  // value line that is not there leaves no value to take.
  std::string Next();

  // Reads the items in free form from columns first..last of the next
  // line. Values the field does not reach keep their contents; a value that
  // does not parse ends the run, and so does a line of one number that does
  // not give it exactly one value (OneValueRefusal).
  void Free(std::initializer_list<fio::In> items, std::size_t first = 46, std::size_t last = 75);
  // The same on a line already read.
  void FreeFrom(const std::string& record, std::initializer_list<fio::In> items,
                std::size_t first = 46, std::size_t last = 75);
  // One free-form text value, leading blanks removed, at most `width` bytes.
  std::string FreeText(std::size_t width = 50);
  // An integer from fixed columns of a line already read: blanks ignored,
  // an empty field is 0, a field that does not convert ends the run.
  std::int32_t FixedInt(const std::string& record, std::size_t first, std::size_t last);
  // A file line: columns 46 to 145, leading blanks removed.
  std::string FileLine();

  // Ends the run through the common stop path for the current line.
  [[noreturn]] void Fail(int status);
  // Ends the run with `message` and the locator of the current line, or of
  // the line `line` read before it.
  [[noreturn]] void Refuse(const std::string& message);
  [[noreturn]] void Refuse(const std::string& message, int line);
  // Refuses a value below 0 of the current line: " ERROR; the <what> must
  // not be negative, it is -1.0000E+00".
  void RefuseNegative(std::string_view what, float value);

 private:
  fio::Reader& m_stream;
  int& m_line;
  std::string m_where;
};

// Echo helpers of log.txt: the label padded to 44 columns and ":" (45
// columns) or ": " (46 columns), then the value.
std::string EchoLabel(std::string_view label, int columns);
void EchoInt(std::string_view label, int columns, std::int64_t value, int width = 10);
void EchoReal(std::string_view label, int columns, double value, int decimals);
void EchoReals(std::string_view label, int columns, std::initializer_list<double> values,
               int decimals);
void EchoText(std::string_view label, int columns, std::string_view value);

// A real as the refusals show it: exponent form, 4 decimals ("1.0000E-04").
std::string ShownReal(float value);

// True when every real of the items is finite (integers and texts always
// are).
bool AllFinite(std::initializer_list<fio::In> items);

// True when a free-form field holding one value looks like a number
// written with a decimal comma ("0,025"): the comma separates values, so
// only the digits before it would be read. Such a value is refused.
bool LooksLikeDecimalComma(std::string_view field);

// The refusal of a line that holds one number, real or integer, when its
// field (blanks around it removed) looks like a decimal comma ("0,025",
// "100,5"); empty otherwise. A line of several values keeps the comma as
// its separator.
std::string DecimalCommaRefusal(std::string_view field, std::initializer_list<fio::In> items);

// The refusal of a line that holds one number, real or integer, when its
// field (blanks around it removed) does not give it exactly one value: a
// decimal comma (the refusal above, with its own text); a null value in
// place of the number (",5", "1*", a slash before any value), which would
// leave the number as it was; or a second value after it ("1 5", "0 ,5",
// "2*5", "5,,"), of which only the first would be read. Empty otherwise:
// for a blank field, which leaves the number as it was by design, for a
// separator or a slash after the number ("5,", "5 /"), for a note after it
// that is no number ("9.8 m/s2", "1 ! faults"), and for a line of several
// values or of a text.
std::string OneValueRefusal(std::string_view field, std::initializer_list<fio::In> items);

// The refusal of a free-form field whose first value is a number, when a
// null value stands in its place (",5", "1*", a slash before any value);
// `rule` ends the message. Empty otherwise (also for a blank field).
std::string NullValueRefusal(std::string_view field, std::string_view rule);

// True when a file-name value names a file: not blank in its first 20
// characters and not beginning with "#" or "*".
bool NamesFile(std::string_view value);

}  // namespace tidemill
