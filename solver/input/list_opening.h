// How the lists of the solver's input files open: the tide-gauge, seawall
// and river-flow lists of the control file and the lists of ground-change
// grids of the initial-condition file.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "solver/fio/fio.h"

namespace tidemill {

enum class ListOpening {
  Open,   // "START" in columns 1 to 5: the entries follow
  Empty,  // a line such as "NONE", and nothing that looks like an entry
  Wrong,  // an entry or a keyword without START before it: the run stops
  // The heading looked for after the list is not where the list ends: the
  // run stops with the not-found report of that heading, which is the
  // fault to mend first.
  HeadingMissing,
};

// What the entries of a list are: numbers (tide gauges, seawalls with their
// READ lines, river flows) or file names (the ground-change grids).
enum class ListEntries { Values, FileNames };

// Tells whether a line of a list of file names names a file that the run
// would read, as the reader takes the name from the line.
using ListedFileTest = std::function<bool(std::string_view rec)>;

// True when a line of a list that has not opened with START is plainly an
// entry or a misplaced keyword: its first word is START or READ in any
// case, as a whole word, or it begins with a number (leading blanks
// ignored). In a list of file names also when its first word is a name
// with an extension ("M0000000.dat", "END.dat"), or when `listedFile`
// finds the file that the line names ("M0000000", "NONE-1"), unless the
// line is the word NONE or END alone or followed by a blank. Blank lines,
// comment lines ("#" in column 1) and END lines ("END", "end of the list")
// never are.
bool LooksLikeListEntry(std::string_view rec, ListEntries entries,
                        const ListedFileTest& listedFile = {});

// Looks at the line where a list opens (`start`, the line read last from
// `stream`, counted in `line`).
// "START" in columns 1 to 5 opens the list. Otherwise the list belongs to
// the lines from `start` up to the first line whose text, after its leading
// blanks, begins with `next`, the heading that the reader looks for after
// the list, or with one of `stops`, where that search gives up; a list
// with no `next` (empty) also ends at the end of the file.
//
// When `start` itself begins with `next` or one of `stops`, the list has
// no line at all: `start` is stepped back over (uncounted in `line`) to be
// read next, and the list is empty, as one of a blank line is; at a stop
// the heading `next`, if there is one, is missing (HeadingMissing).
//
// When none of those lines looks like an entry (LooksLikeListEntry) the
// list is empty, whatever blank, comment and END lines stand in it (`start`
// itself may be END): the lines after `start` are read and counted in
// `line`, and the line it ends at is left to be read next. Otherwise the list is
// wrong and `line` counts up to the first line that looks like an entry;
// but when the list has a `next` and ends elsewhere (at a stop or the end
// of the file), that heading is missing, and the list's lines are no
// evidence of a list fault (HeadingMissing).
ListOpening OpenList(const std::string& start, fio::Reader& stream, int& line,
                     std::string_view next, std::initializer_list<std::string_view> stops,
                     ListEntries entries = ListEntries::Values,
                     const ListedFileTest& listedFile = {});

// The report of a list of layer L that does not open, `list` naming it
// ("seawall").
std::string ListOpeningRefusal(std::string_view list, int L);

// True when a line, after its leading blanks, begins with "---" or
// "*******": a heading of the input files, never an entry of a list.
bool BeginsHeading(std::string_view rec);

// The report of a list of layer L that is missing because the file ends
// where its start line should be.
std::string ListMissingRefusal(std::string_view list, int L);

// What a list opened with START meets before its END.
enum class ListRunsInto { Heading, EndOfFile };

// The report of a list of layer L opened with START whose END is missing.
std::string ListEndMissingRefusal(std::string_view list, int L, ListRunsInto into);

}  // namespace tidemill
