#include "solver/input/list_opening.h"

#include <cctype>

#include "solver/input/section_finder.h"

namespace tidemill {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line after its leading blanks and tabs.
std::string_view AfterBlanks(std::string_view rec) {
  std::size_t first = 0;
  while (first < rec.size() && Blank(rec[first])) ++first;
  return rec.substr(first);
}

bool WordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// True when `text` begins with `word` in any case, followed by no letter,
// digit or underscore.
bool BeginsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[k])) != word[k]) return false;
  return text.size() == word.size() || !WordCharacter(text[word.size()]);
}

// "50", "-3.5", "+.5", ".5".
bool BeginsWithNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  if (at < text.size() && text[at] == '.') ++at;
  return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
}

// "a.dat", "Input/M0000000.grd": a dot with something before it and only
// letters and digits after it.
bool NameWithExtension(std::string_view text) {
  const std::string_view word = text.substr(0, text.find_first_of(" \t\r"));
  const std::size_t dot = word.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == word.size()) return false;
  for (char c : word.substr(dot + 1))
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

bool EndsList(const std::string& rec, std::initializer_list<std::string_view> ends) {
  for (std::string_view end : ends)
    if (BeginsSection(rec, end)) return true;
  return false;
}

// True when `text` is `word` in any case, alone or followed by a blank and
// whatever note: "NONE", "none (pending survey)", "End of the list".
// "NONE-1", "NONE.dat" and "ENDX" are names like any other.
bool IsWordLine(std::string_view text, std::string_view word) {
  return BeginsWithWord(text, word) && (text.size() == word.size() || Blank(text[word.size()]));
}

}  // namespace

bool LooksLikeListEntry(std::string_view rec, ListEntries entries,
                        const ListedFileTest& listedFile) {
  if (!rec.empty() && rec.front() == '#') return false;
  const std::string_view text = AfterBlanks(rec);
  if (text.empty()) return false;
  if (BeginsWithWord(text, "START") || BeginsWithWord(text, "READ") || BeginsWithNumber(text))
    return true;
  if (entries != ListEntries::FileNames) return false;
  return NameWithExtension(text) ||
         (listedFile && !IsWordLine(text, "NONE") && !IsWordLine(text, "END") && listedFile(rec));
}

ListOpening OpenList(const std::string& start, fio::Reader& stream, int& line,
                     std::string_view next, std::initializer_list<std::string_view> stops,
                     ListEntries entries, const ListedFileTest& listedFile) {
  if (fio::Columns(start, 1, 5) == "START") return ListOpening::Open;
  // A list with no line at all: the line read as its start line is where
  // it ends, and is left to be read next.
  const bool startsAtNext = !next.empty() && BeginsSection(start, next);
  if (startsAtNext || EndsList(start, stops)) {
    stream.Backspace();
    --line;
    return startsAtNext || next.empty() ? ListOpening::Empty : ListOpening::HeadingMissing;
  }
  // The line (counted from the start line as 0) that shows a fault.
  int fault = LooksLikeListEntry(start, entries, listedFile) ? 0 : -1;
  // A list without a heading after it needs no more than its first fault.
  if (fault == 0 && next.empty()) return ListOpening::Wrong;
  int read = 0;
  bool atNext = false;
  std::string rec;
  while (stream.ReadLine(rec) == 0) {
    atNext = !next.empty() && BeginsSection(rec, next);
    if (atNext || EndsList(rec, stops)) {
      stream.Backspace();
      break;
    }
    ++read;
    if (fault < 0 && LooksLikeListEntry(rec, entries, listedFile)) {
      fault = read;
      if (next.empty()) break;
    }
  }
  if (fault < 0) {
    line += read;
    return ListOpening::Empty;
  }
  if (!next.empty() && !atNext) {
    line += read;
    return ListOpening::HeadingMissing;
  }
  line += fault;
  return ListOpening::Wrong;
}

std::string ListOpeningRefusal(std::string_view list, int L) {
  return fio::Write(fio::Format("(A,A,A,I2.2,A)"),
                    {" ERROR; the ", std::string(list), " list of Layer-", L,
                     " does not open: a list opens with START in columns 1 to 5"});
}

bool BeginsHeading(std::string_view rec) {
  const std::string_view text = AfterBlanks(rec);
  return text.starts_with("---") || text.starts_with("*******");
}

std::string ListMissingRefusal(std::string_view list, int L) {
  return fio::Write(fio::Format("(A,A,A,I2.2,A)"),
                    {" ERROR; the ", std::string(list), " list of Layer-", L,
                     " is missing: the file ends before it"});
}

std::string ListEndMissingRefusal(std::string_view list, int L, ListRunsInto into) {
  return fio::Write(fio::Format("(A,A,A,I2.2,A)"),
                    {" ERROR; END is missing from the ", std::string(list), " list of Layer-", L,
                     into == ListRunsInto::Heading ? ": the list runs into the next heading"
                                                   : ": the file ends before it"});
}

}  // namespace tidemill
