#include "solver/input/list_opening.h"

#include <cctype>

#include "solver/input/section_finder.h"

namespace tidemill {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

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

}  // namespace

bool LooksLikeListEntry(std::string_view rec, ListEntries entries) {
  if (!rec.empty() && rec.front() == '#') return false;
  std::size_t first = 0;
  while (first < rec.size() && Blank(rec[first])) ++first;
  const std::string_view text = rec.substr(first);
  if (text.empty()) return false;
  return BeginsWithWord(text, "START") || BeginsWithWord(text, "END") ||
         BeginsWithWord(text, "READ") || BeginsWithNumber(text) ||
         (entries == ListEntries::FileNames && NameWithExtension(text));
}

ListOpening OpenList(const std::string& start, fio::Reader& stream, int& line,
                     std::initializer_list<std::string_view> ends, ListEntries entries) {
  if (fio::Columns(start, 1, 5) == "START") return ListOpening::Open;
  if (LooksLikeListEntry(start, entries)) return ListOpening::Wrong;
  int read = 0;
  std::string rec;
  while (stream.ReadLine(rec) == 0) {
    if (EndsList(rec, ends)) {
      stream.Backspace();
      break;
    }
    ++read;
    if (LooksLikeListEntry(rec, entries)) {
      line += read;
      return ListOpening::Wrong;
    }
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
