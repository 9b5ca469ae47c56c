// How the lists of the solver's input files open: the tide-gauge, seawall
// and river-flow lists of the control file and the lists of ground-change
// grids of the initial-condition file.
#pragma once

#include <string>
#include <string_view>

#include "solver/fio/fio.h"

namespace tidemill {

enum class ListOpening {
  Open,   // "START" in columns 1 to 5: the entries follow
  Empty,  // a line such as "NONE" with nothing after it: no entries
  Wrong,  // anything else: the run stops
};

// Looks at the line where a list opens (`start`, read and counted in `line`).
// "START" in columns 1 to 5 opens the list. Any other line stands for an
// empty list only when it holds no "START" and no "END", in any case and
// column, and nothing but blank lines and comment lines ("#" in column 1)
// follows it up to the next section heading ("--- GRID ---", "******* LAYER
// 02", "# Fault parameter #") or the end of the file: those lines
// are then read and counted in `line`, and the heading is left to be read
// next. Otherwise the list is wrong and `line` still counts the start line.
ListOpening OpenList(const std::string& start, fio::Reader& stream, int& line);

// The report of a list of layer L that does not open, `list` naming it
// ("seawall").
std::string ListOpeningRefusal(std::string_view list, int L);

}  // namespace tidemill
