// How the lists of the solver's input files open: the tide-gauge, seawall
// and river-flow lists of the control file and the lists of ground-change
// grids of the initial-condition file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "solver/fio/fio.h"

namespace tidemill {

enum class ListOpening {
  Open,   // "START" in columns 1 to 5: the entries follow
  Empty,  // a line such as "NONE", and nothing that looks like an entry
  Wrong,  // an entry or a keyword without START before it: the run stops
};

// What the entries of a list are: numbers (tide gauges, seawalls with their
// READ lines, river flows) or file names (the ground-change grids).
enum class ListEntries { Values, FileNames };

// True when a line of a list that has not opened with START is plainly an
// entry or a misplaced keyword: its first word is START, END or READ in any
// case, as a whole word, or it begins with a number (leading blanks
// ignored); in a list of file names also when its first word is a name
// with an extension ("M0000000.dat"). Blank lines and comment lines ("#" in
// column 1) never are.
bool LooksLikeListEntry(std::string_view rec, ListEntries entries);

// Looks at the line where a list opens (`start`, read and counted in `line`).
// "START" in columns 1 to 5 opens the list. Otherwise the list belongs to
// the lines from `start` up to the first line whose text, after its leading
// blanks, begins with one of `ends` (the heading that the reader looks for
// next, or one at which that search stops), or up to the end of the file.
// When none of those lines looks like an entry (LooksLikeListEntry) the
// list is empty: the lines after `start` are read and counted in `line`,
// and the heading is left to be read next. Otherwise the list is wrong and
// `line` counts up to the first line that looks like an entry.
ListOpening OpenList(const std::string& start, fio::Reader& stream, int& line,
                     std::initializer_list<std::string_view> ends,
                     ListEntries entries = ListEntries::Values);

// The report of a list of layer L that does not open, `list` naming it
// ("seawall").
std::string ListOpeningRefusal(std::string_view list, int L);

}  // namespace tidemill
