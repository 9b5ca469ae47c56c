// How a list of the input files opens: START in columns 1 to 5, or an empty
// list whose lines, up to the heading that is read next, hold no entry and
// no misplaced keyword.
#include "solver/input/list_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/input/section_finder.h"

namespace tidemill {
namespace {

struct ListCase {
  std::vector<std::string> lines;  // the start line first
  ListEntries entries;
  ListOpening opening;
  int lineOfTheFault;  // Wrong: the line that shows it, 1 for the start line
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.lines); }

constexpr ListEntries kValues = ListEntries::Values;
constexpr ListEntries kNames = ListEntries::FileNames;
constexpr ListOpening kOpen = ListOpening::Open;
constexpr ListOpening kEmpty = ListOpening::Empty;
constexpr ListOpening kWrong = ListOpening::Wrong;

// The lines of a seawall list (or a data-file list), followed by the
// heading looked for next and lines of the next section.
const ListCase kListCases[] = {
    {{"START", "       3       4    1     5.0", "END"}, kValues, kOpen, 0},
    // Empty lists: a start line that is no entry, free notes, blank and
    // comment lines.
    {{"NONE"}, kValues, kEmpty, 0},
    {{""}, kValues, kEmpty, 0},
    {{"NONE (pending survey)"}, kValues, kEmpty, 0},
    {{"NONE", "(no seawalls in this layer)"}, kValues, kEmpty, 0},
    {{"none", "", "# 50 30 1 50.0", " \t "}, kValues, kEmpty, 0},
    {{"  -", "#"}, kValues, kEmpty, 0},
    {{"NONE; START below"}, kValues, kEmpty, 0},
    {{"none, the end"}, kValues, kEmpty, 0},
    {{"NONE", "see the END of the file", "Endless walls are not modelled"}, kValues, kEmpty, 0},
    {{"NONE", "ENDING.dat is read elsewhere", "Starting: none", "Reader notes"},
     kValues, kEmpty, 0},
    {{"NONE (see the end)", "(no data in this layer)", "e.g. later"}, kNames, kEmpty, 0},
    // Entries and keywords without START.
    {{"      50      30    1    50.0"}, kValues, kWrong, 1},
    {{"-5.0 4 1 2.0"}, kValues, kWrong, 1},
    {{"READ walls.dat"}, kValues, kWrong, 1},
    {{" START", "       3       4    1     5.0", "END"}, kValues, kWrong, 1},
    {{"start", "       3       4    1     5.0", "end"}, kValues, kWrong, 1},
    {{"End"}, kValues, kWrong, 1},
    {{"0"}, kValues, kWrong, 1},
    {{"", "START", "       2       3    90.0    10.0", "END"}, kValues, kWrong, 2},
    {{"NONE", "# walls", "", "       3       4    1     5.0"}, kValues, kWrong, 4},
    {{"NONE", "------------------------------", "      50      30    1    50.0"},
     kValues, kWrong, 3},
    {{"NONE", "(none yet)", "  read walls.dat"}, kValues, kWrong, 3},
    {{"NONE", "", "end."}, kValues, kWrong, 3},
    {{"NONE", "\t.5 1 1 1.0"}, kValues, kWrong, 2},
    {{"M0000000.dat"}, kNames, kWrong, 1},
    {{"NONE", "", "Input/a.grd"}, kNames, kWrong, 3},
    {{"NONE", "100.dat"}, kNames, kWrong, 2},
    {{"a.dat"}, kValues, kEmpty, 0},  // no name is an entry of a list of values
};

class ListOpeningTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListOpeningTest, OpensOrIsEmptyOrNamesTheLineThatShowsTheFault) {
  const ListCase& c = GetParam();
  std::string text;
  for (std::size_t k = 1; k < c.lines.size(); ++k) text += c.lines[k] + "\r\n";
  // The next section, whose entries belong to another list.
  text += "  --- RIVER FLOW ---\r\n  X-Grid  Y-Grid  Angle  Rate\r\n";
  text += "      50      30   90.0   1.0\r\n";
  fio::Reader stream = fio::Reader::FromText(text);
  int line = 7;  // the start line's
  const ListOpening opening =
      OpenList(c.lines[0], stream, line, {"--- RIVER FLOW ---", kLayerMark}, c.entries);
  EXPECT_EQ(opening, c.opening);
  std::string next;
  ASSERT_EQ(stream.ReadLine(next), 0);
  switch (c.opening) {
    case ListOpening::Open:
      EXPECT_EQ(line, 7);
      EXPECT_EQ(next, c.lines[1]);
      break;
    case ListOpening::Empty:
      // Every line up to the heading counted; the heading is read next.
      EXPECT_EQ(line, 7 + static_cast<int>(c.lines.size()) - 1);
      EXPECT_EQ(next, "  --- RIVER FLOW ---");
      break;
    case ListOpening::Wrong:
      EXPECT_EQ(line, 7 + c.lineOfTheFault - 1);
      break;
  }
}

std::string ListCaseName(const ::testing::TestParamInfo<ListCase>& info) {
  return std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Lines, ListOpeningTest, ::testing::ValuesIn(kListCases), ListCaseName);

// The lines of a list end at the heading looked for next, a layer block,
// or the end of the file: entries beyond it belong to another list; before
// it, a line of dashes or another heading does not end the list.
TEST(ListOpeningEndTest, ListEndsAtTheHeadingLookedForNextOrTheEndOfTheFile) {
  enum Next { kRivers, kLayer2, kFaults, kLayerBlock };
  struct Case {
    std::string text;  // after the start line "NONE"
    Next next;
    ListOpening opening;
    int linesCounted;
  } cases[] = {
      {"\n******* LAYER 02 *******\n 50 30\n", kRivers, kEmpty, 1},
      {"--- RIVER FLOW ---\n 50 30\n", kRivers, kEmpty, 0},
      {"--- SEAWALL ---\n 50 30\n--- RIVER FLOW ---\n", kRivers, kWrong, 2},
      {"# Fault parameter #\n 50 30\n", kLayer2, kWrong, 2},
      {"\n# Fault parameter #\n 50 30\n", kFaults, kEmpty, 1},
      {"(nothing)\n\n", kLayerBlock, kEmpty, 2},
      {"(nothing)\n\n 2 3 90.0 10.0", kLayerBlock, kWrong, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fio::Reader stream = fio::Reader::FromText(c.text);
    int line = 0;
    ListOpening opening = ListOpening::Open;
    switch (c.next) {
      case kRivers:
        opening = OpenList("NONE", stream, line, {"--- RIVER FLOW ---", kLayerMark});
        break;
      case kLayer2:
        opening = OpenList("NONE", stream, line, {"--- Layer 02 ---"});
        break;
      case kFaults:
        opening = OpenList("NONE", stream, line, {"# Fault parameter #"});
        break;
      case kLayerBlock:
        opening = OpenList("NONE", stream, line, {kLayerMark});
        break;
    }
    EXPECT_EQ(opening, c.opening);
    EXPECT_EQ(line, c.linesCounted);
  }
}

}  // namespace
}  // namespace tidemill
