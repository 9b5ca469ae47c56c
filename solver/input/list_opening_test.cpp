// How a list of the input files opens: START in columns 1 to 5, or an empty
// list whose lines, up to the heading that is read next, hold no entry and
// no misplaced keyword.
#include "solver/input/list_opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/input/section_finder.h"

namespace tidemill {
namespace {

struct ListCase {
  // The start line first; none when the heading read next is the start line.
  std::vector<std::string> lines;
  ListEntries entries;
  ListOpening opening;
  int lineOfTheFault;  // Wrong: the line that shows it, 1 for the start line
  std::vector<std::string> inputFiles = {};  // the files in the input folder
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
    {{"START", "NONE", "END"}, kValues, kOpen, 0},  // NONE is then an entry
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
    // END lines of a list that its start line left empty, among blank and
    // comment lines; or END as the start line itself.
    {{"NONE", "END"}, kValues, kEmpty, 0},
    {{"none", "  End of the list", "# walls later"}, kValues, kEmpty, 0},
    {{"NONE", "END"}, kNames, kEmpty, 0, {"G1"}},
    {{"NONE", "", "END"}, kValues, kEmpty, 0},
    {{"NONE", "# switched off for this run", "END"}, kValues, kEmpty, 0},
    {{"NONE", "END", "END"}, kValues, kEmpty, 0},
    {{"NONE", "", "end."}, kValues, kEmpty, 0},
    {{"End"}, kValues, kEmpty, 0},
    {{"END", ""}, kValues, kEmpty, 0},
    {{"END", "# the walls were removed", "end"}, kNames, kEmpty, 0, {"G1"}},
    {{"NONE", "", "END", "END"}, kNames, kEmpty, 0},
    // An END line names no file, even where the input folder holds one of
    // that name.
    {{"NONE", "END", "end of the list"}, kNames, kEmpty, 0, {"END", "end"}},
    // Entries and keywords without START.
    {{"      50      30    1    50.0"}, kValues, kWrong, 1},
    {{"-5.0 4 1 2.0"}, kValues, kWrong, 1},
    {{"READ walls.dat"}, kValues, kWrong, 1},
    {{" START", "       3       4    1     5.0", "END"}, kValues, kWrong, 1},
    {{"start", "       3       4    1     5.0", "end"}, kValues, kWrong, 1},
    {{"0"}, kValues, kWrong, 1},
    {{"", "START", "       2       3    90.0    10.0", "END"}, kValues, kWrong, 2},
    {{"NONE", "# walls", "", "       3       4    1     5.0"}, kValues, kWrong, 4},
    {{"NONE", "------------------------------", "      50      30    1    50.0"},
     kValues, kWrong, 3},
    {{"NONE", "(none yet)", "  read walls.dat"}, kValues, kWrong, 3},
    {{"NONE", "END", "      50      30    1    50.0"}, kValues, kWrong, 3},
    {{"NONE", "END", "G1"}, kNames, kWrong, 3, {"G1"}},
    // An entry after END lines, blank and comment lines is still one.
    {{"NONE", "", "END", "# walls", "END", "       3       4    1     5.0"}, kValues, kWrong, 6},
    {{"END", "", "READ walls.dat"}, kValues, kWrong, 3},
    {{"End", "START", "       3       4    1     5.0", "END"}, kValues, kWrong, 2},
    {{"NONE", "END", "", "a.dat"}, kNames, kWrong, 4},
    {{"END.dat"}, kNames, kWrong, 1},
    {{"NONE", "\t.5 1 1 1.0"}, kValues, kWrong, 2},
    {{"M0000000.dat"}, kNames, kWrong, 1},
    {{"NONE", "", "Input/a.grd"}, kNames, kWrong, 3},
    {{"NONE", "100.dat"}, kNames, kWrong, 2},
    {{"a.dat"}, kValues, kEmpty, 0},  // no name is an entry of a list of values
    // Names without an extension are entries when the input folder holds
    // the file; NONE and notes that name no file are not.
    {{"G1", "G2"}, kNames, kWrong, 1, {"G1", "G2"}},
    {{"NONE", "", "# grids", "M0000010"}, kNames, kWrong, 4, {"M0000000", "M0000010"}},
    {{"NONE", "\tG2  (the second)"}, kNames, kWrong, 2, {"G2"}},
    {{"G1", "G2"}, kNames, kEmpty, 0},
    {{"NONE", "Grids follow later"}, kNames, kEmpty, 0, {"G1"}},
    {{"NONE (G1 is not used)", "#G1"}, kNames, kEmpty, 0, {"NONE", "G1"}},
    {{"G1"}, kValues, kEmpty, 0, {"G1"}},
    // Only the word NONE itself is no name: NONE-1 is a grid like G1.
    {{"NONE-1"}, kNames, kWrong, 1, {"NONE-1"}},
    {{"NONE", "\tNONE-1\t(the first)"}, kNames, kWrong, 2, {"NONE", "NONE-1"}},
    // No line at all: the heading follows the list's title at once.
    {{}, kValues, kEmpty, 0},
    {{}, kNames, kEmpty, 0, {"G1"}},
};

class ListOpeningTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListOpeningTest, OpensOrIsEmptyOrNamesTheLineThatShowsTheFault) {
  const ListCase& c = GetParam();
  std::string text;
  for (const std::string& rec : c.lines) text += rec + "\r\n";
  // The next section, whose entries belong to another list.
  text += "  --- RIVER FLOW ---\r\n  X-Grid  Y-Grid  Angle  Rate\r\n";
  text += "      50      30   90.0   1.0\r\n";
  fio::Reader stream = fio::Reader::FromText(text);
  std::string start;
  ASSERT_EQ(stream.ReadLine(start), 0);
  int line = 7;  // the start line's
  // The file that a line names: its first word.
  const ListedFileTest listedFile = [&c](std::string_view rec) {
    std::string_view word = rec.substr(std::min(rec.find_first_not_of(" \t"), rec.size()));
    word = word.substr(0, word.find_first_of(" \t"));
    return std::find(c.inputFiles.begin(), c.inputFiles.end(), word) != c.inputFiles.end();
  };
  const ListOpening opening = OpenList(start, stream, line, "--- RIVER FLOW ---", {kLayerMark},
                                       c.entries, listedFile);
  EXPECT_EQ(opening, c.opening);
  std::string next;
  ASSERT_EQ(stream.ReadLine(next), 0);
  switch (c.opening) {
    case ListOpening::Open:
      EXPECT_EQ(line, 7);
      EXPECT_EQ(next, c.lines[1]);
      break;
    case ListOpening::Empty:
      // Every line up to the heading counted; the heading is read next
      // (with no line at all, the start line is not counted).
      EXPECT_EQ(line, 7 + static_cast<int>(c.lines.size()) - 1);
      EXPECT_EQ(next, "  --- RIVER FLOW ---");
      break;
    case ListOpening::Wrong:
      EXPECT_EQ(line, 7 + c.lineOfTheFault - 1);
      break;
    case ListOpening::HeadingMissing:
      ADD_FAILURE() << "every list here has its heading after it";
      break;
  }
}

std::string ListCaseName(const ::testing::TestParamInfo<ListCase>& info) {
  return std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Lines, ListOpeningTest, ::testing::ValuesIn(kListCases), ListCaseName);

// The lines of a list end at the heading looked for next, a layer block,
// or the end of the file: entries beyond it belong to another list; before
// it, a line of dashes or another heading does not end the list. When the
// heading looked for next is missing, that is what the list reports, not
// the entries of the lists after it. A start line that is where the list
// ends is a list of no line at all: it is read again next.
TEST(ListOpeningEndTest, ListEndsAtTheHeadingLookedForNextOrTheEndOfTheFile) {
  enum List {
    kGauges,      // looks for the seawall heading next, up to a layer block
    kSeawalls,    // the river flow heading
    kRivers,      // of layer 1 of two: the block of layer 2
    kLastRivers,  // of the last layer: up to a layer block or the end of the file
    kData1,       // data files of layer 1 of two: the heading of layer 2
    kLastData,    // data files of the last layer: up to a section or the end
  };
  constexpr ListOpening kMissing = ListOpening::HeadingMissing;
  struct Case {
    std::string text;  // after the start line
    List list;
    ListOpening opening;
    int linesCounted;  // -1: the start line is stepped back over
    std::string start = "NONE";
  } cases[] = {
      {"\n******* LAYER 02 *******\n 50 30\n", kSeawalls, kEmpty, 1},
      {"--- RIVER FLOW ---\n 50 30\n", kSeawalls, kEmpty, 0},
      {"--- SEAWALL ---\n 50 30\n--- RIVER FLOW ---\n", kSeawalls, kWrong, 2},
      {"# Fault parameter #\n 50 30\n--- Layer 02 ---\n", kData1, kWrong, 2},
      {"\n# Fault parameter #\n 50 30\n", kLastData, kEmpty, 1},
      {"(nothing)\n\n", kLastRivers, kEmpty, 2},
      {"(nothing)\n\n 2 3 90.0 10.0", kLastRivers, kWrong, 3},
      {"(nothing)\n 2 3 90.0 10.0\n******* LAYER 02 *******\n", kRivers, kWrong, 2},
      // The heading looked for next is misspelt or left out.
      {"--- Seawall ---\n  X-Grid  Y-Grid  Dir  Height\nSTART\n 3 4 1 5.0\nEND\n"
       "--- RIVER FLOW ---\nNONE\n******* LAYER 02 *******\n",
       kGauges, kMissing, 7},
      {"--- Seawall ---\nSTART\n 3 4 1 5.0\nEND\n", kGauges, kMissing, 4},
      {"START\n 3 4 1 5.0\nEND\n--- River flow ---\nSTART\n", kSeawalls, kMissing, 5},
      {"******* Layer 02 *******\nSTART\n 2 3 90.0 10.0\nEND\n******* LAYER 03 *******\n",
       kRivers, kMissing, 4},
      {"--- layer 02 ---\nSTART\nG1\nEND\n", kData1, kMissing, 4},
      {"# Fault parameter #\n 50 30\n", kData1, kMissing, 2},
      // No line at all: the start line is the heading looked for next, or a
      // stop, where the heading looked for next is missing.
      {"  X-Grid  Y-Grid  Dir  Height\nSTART\n", kGauges, kEmpty, -1, "--- SEAWALL ---"},
      {"  X-Grid  Y-Grid  Angle  Rate\n 2 3 90.0 10.0\n", kSeawalls, kEmpty, -1,
       "  --- RIVER FLOW ---"},
      {"--- GENERAL PARAMETERS ---\n******* LAYER 03 *******\n", kRivers, kEmpty, -1,
       "******* LAYER 02 *******"},
      {"--- GENERAL PARAMETERS ---\n 0.0\n", kLastRivers, kEmpty, -1, "******* LAYER 02 *******"},
      {"START\nG1\nEND\n", kData1, kEmpty, -1, "--- Layer 02 ---"},
      {"Number of faults : 0\n", kLastData, kEmpty, -1, "# Fault parameter #"},
      {"--- SEAWALL ---\nSTART\n", kGauges, kMissing, -1, "******* LAYER 02 *******"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + "\n" + c.text);
    fio::Reader stream = fio::Reader::FromText(c.start + "\n" + c.text);
    std::string start;
    ASSERT_EQ(stream.ReadLine(start), 0);
    int line = 0;
    ListOpening opening = ListOpening::Open;
    switch (c.list) {
      case kGauges:
        opening = OpenList(start, stream, line, "--- SEAWALL ---", {kLayerMark});
        break;
      case kSeawalls:
        opening = OpenList(start, stream, line, "--- RIVER FLOW ---", {kLayerMark});
        break;
      case kRivers:
        opening = OpenList(start, stream, line, "******* LAYER 02 ******", {kLayerMark});
        break;
      case kLastRivers:
        opening = OpenList(start, stream, line, {}, {kLayerMark});
        break;
      case kData1:
        opening = OpenList(start, stream, line, "--- Layer 02 ---", {}, kNames);
        break;
      case kLastData:
        opening = OpenList(start, stream, line, {}, {"# Fault parameter #"}, kNames);
        break;
    }
    EXPECT_EQ(opening, c.opening);
    EXPECT_EQ(line, c.linesCounted);
    if (c.linesCounted < 0) {
      std::string next;
      EXPECT_EQ(stream.ReadLine(next), 0);
      EXPECT_EQ(next, c.start);
    }
  }
}

}  // namespace
}  // namespace tidemill
