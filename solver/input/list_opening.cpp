#include "solver/input/list_opening.h"

#include <cctype>

namespace tidemill {

namespace {

// True when `text` holds "START" or "END" in any case.
bool NamesStartOrEnd(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("START") != std::string::npos || upper.find("END") != std::string::npos;
}

bool BlankOrComment(std::string_view rec) {
  return rec.find_first_not_of(" \t\r") == std::string_view::npos || rec.front() == '#';
}

// "--- GRID ---", "******* LAYER 02 *******", "# Fault parameter #". A
// comment line ("# gauges") is no heading.
bool SectionHeading(std::string_view rec) {
  const std::string_view text = fio::TrimRight(fio::TrimLeft(rec));
  if (text.starts_with("---") || text.starts_with("*******")) return true;
  return text.size() >= 3 && text.front() == '#' && text.back() == '#' &&
         text.find_first_not_of("# \t") != std::string_view::npos;
}

}  // namespace

ListOpening OpenList(const std::string& start, fio::Reader& stream, int& line) {
  if (fio::Columns(start, 1, 5) == "START") return ListOpening::Open;
  if (NamesStartOrEnd(start)) return ListOpening::Wrong;
  int read = 0;
  std::string rec;
  while (stream.ReadLine(rec) == 0) {
    if (SectionHeading(rec)) {
      stream.Backspace();
      break;
    }
    if (!BlankOrComment(rec)) return ListOpening::Wrong;
    ++read;
  }
  line += read;
  return ListOpening::Empty;
}

std::string ListOpeningRefusal(std::string_view list, int L) {
  return fio::Write(fio::Format("(A,A,A,I2.2,A)"),
                    {" ERROR; the ", std::string(list), " list of Layer-", L,
                     " does not open: a list opens with START in columns 1 to 5"});
}

}  // namespace tidemill
