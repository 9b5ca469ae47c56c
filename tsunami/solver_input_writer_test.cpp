// The solver input as written: the fixed columns of the four control files
// checked by an independent column checker, the grids, the refusals before
// anything is written, and the files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "platform/cp932.h"
#include "platform/number_format.h"
#include "platform/test_temp_dir.h"
#include "tsunami/result_file_names.h"
#include "tsunami/solver_control_files.h"
#include "tsunami/solver_input_writer.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;
using namespace tsunami_files;

namespace {

// Splits CR LF text; fails the test on a bare LF or a missing last line end.
std::vector<std::string> Lines(const std::string& text) {
  // Steps from one CR LF to the next. A text ending in CR LF gives no empty last line, and an
  // empty text gives no lines. A missing final CR LF is reported once and the tail dropped.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// A ruled parameter line: ':' in column 45, '|' in column 76, value from 46.
void ExpectRuled(const std::string& line, const std::string& label, const std::string& value) {
  // Indices are 0-based, so index 44 is column 45 and 75 is column 76; the assert keeps both in
  // range.
  ASSERT_GE(line.size(), 76u) << line;
  EXPECT_EQ(line[44], ':') << line;
  EXPECT_EQ(line[75], '|') << line;
  std::string l = line.substr(0, 44);
  // Trailing blanks are trimmed; an all-blank field trims to "" because npos + 1 wraps to 0.
  l.erase(l.find_last_not_of(' ') + 1);
  EXPECT_EQ(l, label);
  // The value's leading blank is kept, which is why every expected value starts with one.
  std::string v = line.substr(45, 30);
  v.erase(v.find_last_not_of(' ') + 1);
  EXPECT_EQ(v, value) << line;
}

// A 3 by 2 area from (0, 0) with pitch 10, spanning 0..20 by 0..10; the first three ground values
// are the northern row. The check accepts it unchanged, so each refusal case changes one thing.
TsunamiSolverInput SmallCase() {
  TsunamiSolverInput in;
  in.analysisMode = 2;
  in.area.xmin = 0.0;
  in.area.ymin = 0.0;
  in.area.nx = 3;
  in.area.ny = 2;
  in.area.dx = in.area.dy = 10.0;
  in.area.UpdateMaximum();
  in.settings.calcTime = 60.0;
  in.settings.timeStep = 0.5;
  in.ground = {1.0, 2.0, 3.0, -1.0, -2.0, -3.0};
  return in;
}

// A fault whose values are all set, finite, non-negative where the check demands it, and within 12
// columns; the grid-number test shows it valid.
CTsunamiFault Fault(double x, double y, double depth = 1000.0) {
  CTsunamiFault f;
  f.origin.Set(x, y);
  f.ruptureTime = 0.0;
  f.depth = depth;
  f.slip = 2.0;
  f.dip = 20.0;
  f.strike = 0.0;
  f.slipAngle = 90.0;
  f.length = 20.0;
  f.width = 10.0;
  return f;
}

}  // namespace

// 476 bytes: 19 + 4*76 + 21 + 112 characters of text plus 20 bytes of CR LF. Every line is ASCII,
// so conversion does not change the count.
TEST(SolverControlFiles, CntrlFilIs476BytesInTheRulerColumns) {
  const std::string text = CntrlFileText();
  EXPECT_EQ(platform::cp932::FromUtf8(text).size(), 476u);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "# Input file name #");
  ExpectRuled(lines[2], "Control file", " Cntrl/case.cnt");
  ExpectRuled(lines[3], "Fault parameter file", " Cntrl/faults.int");
  ExpectRuled(lines[4], "Option file", " Cntrl/options.opt");
  ExpectRuled(lines[5], "Input file folder", " Input/");
  // Exactly 76 characters: the ruled lines end at '|' with no comment.
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(lines[k].size(), 76u);
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "# Format of this text");
  // The ruler: its first 76 characters hold ':' and '|' in the ruled columns, and 36 more follow.
  EXPECT_EQ(lines[9].size(), 112u);
  EXPECT_EQ(lines[9][44], ':');
  EXPECT_EQ(lines[9][75], '|');
}

// 67 lines; the rows below are given 1-based and read at r.line - 1.
TEST(SolverControlFiles, CaseFileColumnsValuesAndArrow) {
  CaseFileInput c;
  c.calcTime = 3600.0;
  c.timeStep = 0.5;
  c.outputInterval = 100;
  c.manning = 0.025;
  c.nx = 51;
  c.ny = 51;
  c.dx = 10.0;
  const std::string text = CaseFileText(c);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 67u);
  EXPECT_EQ(lines[0], "");
  ExpectRuled(lines[2], "Number of layers", " 1");
  EXPECT_EQ(lines[2].substr(76), " Up to 10 layer");
  struct Row {
    int line;
    const char* label;
    const char* value;
  };
  const Row rows[] = {{4, "Calculation time (sec)", " 3600.0"},
                      {12, "Manning coefficient", " 0.025"},
                      {13, "Map of the Manning coefficient", " *"},
                      {16, "Advective term (1st:0, cent:1, 2nd:2, 3rd:3)", " 0"},
                      {21, "Total Grid size in x-direction", " 51"},
                      {22, "Total Grid size in y-direction", " 51"},
                      {24, "Spatial Grid Size   (Meter or Minute)", " 10.0"},
                      {25, "Temporal Grid Size  (sec)", " 0.500"},
                      {30, "Tide level (m)", " 0.0"},
                      {31, "File Name of Bathymetry Data", " Geometry.dat"},
                      {33, "Land data is (+) and Sea is (-) (Yes:1)", " 1"},
                      {44, "Output value (Elv/Dph/Flx/Vel/Hpr/Max)", " Elv/Max"},
                      {45, "Snapshots   (Time step;interval,start,end)", " 100"}};
  for (const Row& r : rows) ExpectRuled(lines[r.line - 1], r.label, r.value);
  // The y-direction grid size line has an empty comment, so it ends in '|'.
  EXPECT_EQ(lines[21].back(), '|');  // empty comment
  // The layer banner is 17 characters of title and 65 asterisks, 82 in all, wider than a ruled
  // line.
  EXPECT_EQ(lines[7], "******* LAYER 01 " + std::string(65, '*'));
  // The output-folder line is an open line: 75 characters, ": ./" from column 45, and no '|'.
  EXPECT_EQ(lines[42].size(), 75u);
  EXPECT_EQ(lines[42].find('|'), std::string::npos);
  EXPECT_EQ(lines[42].substr(44, 4), ": ./");
  // START and END are padded to 75 and closed with '|' in column 76, the form of ListLine.
  for (int k : {50, 56, 61}) EXPECT_EQ(lines[k - 1], "START" + std::string(70, ' ') + "|");
  for (int k : {51, 57, 62}) EXPECT_EQ(lines[k - 1], "END" + std::string(72, ' ') + "|");
  EXPECT_EQ(lines[51], std::string(75, ' ') + "|");
  // These two lines carry '|' at index 78, three columns past the ruled position, and the test
  // pins it there.
  for (int k : {55, 60}) EXPECT_EQ(lines[k - 1][78], '|');
  EXPECT_EQ(lines[66].size(), 112u);
  // The arrow of two comments is the code page 932 pair 0x81 0xA8.
  const std::string bytes = platform::cp932::FromUtf8(text);
  std::size_t arrows = 0;
  for (std::size_t k = 0; k + 1 < bytes.size(); ++k)
    if (bytes[k] == '\x81' && bytes[k + 1] == '\xA8') ++arrows;
  EXPECT_EQ(arrows, 2u);
  // The columns hold in bytes, too.
  const auto byteLines = Lines(bytes);
  EXPECT_EQ(byteLines[44][44], ':');
  EXPECT_EQ(byteLines[44][75], '|');

  // Variants: a map, a tide of -1.5, 1/3 s and a pitch of 12.5.
  c.manningMap = true;
  c.tideLevel = -1.5;
  c.timeStep = 1.0 / 3.0;
  c.dx = 12.5;
  const auto v = Lines(CaseFileText(c));
  ExpectRuled(v[12], "Map of the Manning coefficient", " ManningMap.dat");
  ExpectRuled(v[29], "Tide level (m)", " -1.5");
  ExpectRuled(v[24], "Temporal Grid Size  (sec)", " 0.333");
  ExpectRuled(v[23], "Spatial Grid Size   (Meter or Minute)", " 12.5");
}

// The pitch keeps the third decimal that the area dialog keeps, and the
// calculation time the decimals a landslide's output interval gives it; a
// value of one decimal is written as it always was.
TEST(SolverControlFiles, PitchAndCalculationTimeKeepTheirDecimals) {
  // Each value is written both as time and as pitch. 2/3 rounds at the third decimal to 0.667.
  // 0.0004 falls below that decimal and becomes 0.0, the text the check refuses for a pitch.
  const struct {
    double value;
    const char* text;
  } cases[] = {{10.0, " 10.0"},    {12.5, " 12.5"},  {12.345, " 12.345"}, {0.06, " 0.06"},
               {0.04, " 0.04"},    {1.25, " 1.25"},  {3600.0, " 3600.0"}, {0.55, " 0.55"},
               {2.0 / 3.0, " 0.667"}, {0.0004, " 0.0"}};
  for (const auto& c : cases) {
    CaseFileInput in;
    in.calcTime = c.value;
    in.timeStep = 0.5;
    in.nx = in.ny = 3;
    in.dx = c.value;
    const auto lines = Lines(CaseFileText(in));
    ExpectRuled(lines[23], "Spatial Grid Size   (Meter or Minute)", c.text);
    ExpectRuled(lines[3], "Calculation time (sec)", c.text);
  }
}

// 59 lines. Open lines pad the label to 44 and follow it with ": " and the value; here 24
// characters of label plus 20 blanks.
TEST(SolverControlFiles, OptionFileOpenLines) {
  CDataTsunamiSetting s;
  const auto lines = Lines(OptionFileText(2, s));
  ASSERT_EQ(lines.size(), 59u);
  EXPECT_EQ(lines[0], "# OPTION #");
  EXPECT_EQ(lines[2], "Number of OpenMP threads" + std::string(20, ' ') + ": 2");
  // 76 characters: a 44-character label, ": ", four digits and 25 blanks, then the mode in column
  // 76.
  EXPECT_EQ(lines[9], "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)  : 1111" + std::string(25, ' ') + "0");
  EXPECT_EQ(lines[9].size(), 76u);
  EXPECT_EQ(lines[38], "Coefficient of additional diffusion term ALF: 0.10");
  EXPECT_EQ(lines[30].substr(44), ": (10000F12.3)");
  EXPECT_EQ(lines[32].substr(44), ": dat");
  EXPECT_EQ(lines[55], "");
  EXPECT_EQ(lines[56], "");
  EXPECT_EQ(lines[57], "# Format of this text");
  // Only the closing ruler contains '|'.
  for (const std::string& l : lines) EXPECT_EQ(l.find('|') == std::string::npos, l != lines[58]);
  EXPECT_EQ(Lines(OptionFileText(12, s))[2].substr(44), ": 12");

  struct Case {
    int bottom, top, left, right, mode;
    const char* code;
  };
  // Values other than 0 and 1 are reduced as these cases show: a bottom of 7 and mode 3 are both
  // written as 1.
  for (const Case& c : {Case{1, 1, 1, 1, 0, "1111,0"}, Case{1, 0, 0, 1, 1, "1001,1"},
                        Case{7, 0, 1, 0, 3, "1010,1"}, Case{0, 0, 0, 0, 0, "0000,0"}}) {
    s.openBottom = c.bottom;
    s.openTop = c.top;
    s.openLeft = c.left;
    s.openRight = c.right;
    s.boundaryMode = c.mode;
    EXPECT_EQ(BoundaryCode(s), c.code);
  }
}

// The area spans 100..200 by 200..250, and grid numbers go to the nearest node, 1-based. (154.9,
// 225.1) gives 5.49 -> 5 -> column 6 and 2.51 -> 3 -> row 4. (99, 220) lies to the west and is
// written as -1, -1, since only the check refuses it.
TEST(SolverControlFiles, FaultFileBlocksAndGridNumbers) {
  FaultFileInput in;
  in.area.xmin = 100.0;
  in.area.ymin = 200.0;
  in.area.nx = 11;
  in.area.ny = 6;
  in.area.dx = in.area.dy = 10.0;
  in.area.UpdateMaximum();  // 100..200 x 200..250
  // A nonzero effect of 5 is written as 1.
  in.horizontalEffect = 5;
  in.faults = {Fault(100.0, 200.0), Fault(200.0, 250.0), Fault(99.0, 220.0), Fault(154.9, 225.1)};
  const auto lines = Lines(FaultFileText(in));
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "# Initial Water Elevation #");
  // 32 characters: a 29-character label, ": " and the digit.
  EXPECT_EQ(lines[2], "Index for Initial condition  : 1");
  EXPECT_EQ(lines[2].size(), 32u);
  EXPECT_EQ(lines[4], "(1;Fault parameter)");
  EXPECT_EQ(lines[9], "# Fault parameter #");
  EXPECT_EQ(lines[10], "Number of faults             : 4");
  EXPECT_EQ(lines[11], "Horizontal effect(No:0,Yes:1): 1");
  EXPECT_EQ(lines[12], "");
  // Blocks of 14 lines from line 14.
  struct Origin {
    int block;
    const char* column;
    const char* row;
  };
  for (const Origin& o : {Origin{0, "1", "1"}, Origin{1, "11", "6"}, Origin{2, "-1", "-1"},
                          Origin{3, "6", "4"}}) {
    // Block k begins at index 13 + 14k. It holds the title, twelve 42-character value lines with
    // ':' in column 30, and a blank line.
    const std::size_t b = 13 + 14 * static_cast<std::size_t>(o.block);
    char title[32];
    std::snprintf(title, sizeof title, "--- Fault %02d ---", o.block + 1);
    EXPECT_EQ(lines[b], title);
    for (std::size_t k = b + 1; k <= b + 12; ++k) {
      EXPECT_EQ(lines[k].size(), 42u) << lines[k];
      EXPECT_EQ(lines[k][29], ':') << lines[k];
    }
    // The value right-aligned in its 12 columns, with the padding blanks removed.
    const auto value = [&](std::size_t k) {
      std::string v = lines[b + k].substr(30);
      return v.substr(v.find_first_not_of(' '));
    };
    EXPECT_EQ(value(2), o.column);
    EXPECT_EQ(value(3), o.row);
    EXPECT_EQ(value(5), "1000.0");
    // This value fills all 12 columns, so no blank separates it from the ':'.
    EXPECT_EQ(lines[b + 12], "Cal. area (m)                :100000000.00");
    EXPECT_EQ(lines[b + 13], "");
  }
  // 13 header lines and 14 per fault.
  EXPECT_EQ(lines.size(), 13u + 14u * 4u);
}

// Mode 1 gives index 2 and lists the series between START and END under layer 01. The fault given
// is not written, and the count reads 0.
TEST(SolverControlFiles, LandslideModeListsTheSeriesAndNoFaults) {
  FaultFileInput in;
  in.analysisMode = 1;
  in.faults = {Fault(100.0, 100.0)};
  in.series = {"M0000000.dat", "M0000005.dat"};
  const auto lines = Lines(FaultFileText(in));
  EXPECT_EQ(lines[2], "Index for Initial condition  : 2");
  const std::vector<std::string> tail(lines.begin() + 9, lines.end());
  const std::vector<std::string> expected = {
      "# Data Read #", "File format                  : *", "--- Layer 01 ---", "START",
      "M0000000.dat", "M0000005.dat", "END", "", "# Fault parameter #",
      "Number of faults             : 0", "Horizontal effect(No:0,Yes:1): 0", ""};
  EXPECT_EQ(tail, expected);
}

// The run lists the series of the landslide results as the conversion
// does, the run's last file between two output times included.
TEST(SolverControlFiles, TheRunListsTheSeriesAsTheConversionDoes) {
  // Results at 0, 0.5, 1.0 and 1.3 s with a 0.5 s step. The listing makes names every 0.5 s
  // through 1.5 s, the last one built from M0000013.dat, the file after the last full interval.
  platform::testing_support::TempDir dir;
  for (const char* n : {"M0000000.dat", "M0000005.dat", "M0000010.dat", "M0000013.dat"})
    std::ofstream(dir / n) << "0\n";
  COrbeckProperty property;
  property.calcArea = SmallCase().area;
  CField ground;
  ground.SetProperty(&property);
  CTsunamiMovement tsunami;
  tsunami.settings.landslideResultFolder = dir.path().string();
  tsunami.settings.timeStep = 0.5;
  const TsunamiSolverInput in = MakeTsunamiSolverInput(1, property, ground, tsunami);
  EXPECT_EQ(in.landslideSeries.names, ListLandslideStepFiles(dir.path(), 0.5));
  EXPECT_EQ(in.landslideSeries.names, (std::vector<std::string>{"M0000000.dat", "M0000005.dat", "M0000010.dat",
                                                 "M0000015.dat"}));
  EXPECT_EQ(in.landslideSeries.sources.back(), std::vector<std::string>{"M0000013.dat"});
  // Mode 2 and a zero step both leave the series empty.
  EXPECT_TRUE(MakeTsunamiSolverInput(2, property, ground, tsunami).landslideSeries.names.empty());
  tsunami.settings.timeStep = 0.0;
  EXPECT_TRUE(MakeTsunamiSolverInput(1, property, ground, tsunami).landslideSeries.names.empty());

  // t = k*dt: 0.1 s steps never drift onto a doubled name.
  platform::testing_support::TempDir tenths;
  // Forty files at k*0.1 s must come back as M followed by k in seven digits. So summing 0.1 never
  // yields a repeated or skipped name.
  for (int k = 0; k < 40; ++k) std::ofstream(tenths / GroundChangeName(k * 0.1)) << "0\n";
  const auto names = ListLandslideStepFiles(tenths.path(), 0.1);
  ASSERT_EQ(names.size(), 40u);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(names[k], platform::FormatC("M%07d.dat", k));
}

// Snapshot names take Z1 and the step in six digits; ground-change names take tenths of seconds,
// so 10.0 s gives 100.
TEST(SolverControlFiles, StepFileNames) {
  EXPECT_EQ(TsunamiSnapshotName(100), "Z1000100.dat");
  EXPECT_EQ(TsunamiSnapshotName(0), "Z1000000.dat");
  EXPECT_EQ(LandslideSurfaceName(250, 0.1), "G0000250.dat");
  EXPECT_EQ(LandslideSurfaceName(100, 0.1), "G0000100.dat");
  EXPECT_EQ(GroundChangeName(0.5), "M0000005.dat");
  EXPECT_EQ(GroundChangeName(10.0), "M0000100.dat");
}

// Fields are 8 characters with no separator, so the blank in front of each value is its own
// padding. 0.04 rounds to 0.0 and -0.04 to -0.0, and nx = 0 still writes one empty line per row.
TEST(SolverGridFiles, FieldsOfEightWithoutSeparators) {
  const std::string text = GridFileText({1.0, 2.0, 3.0, -1.0, -2.0, -3.0}, 3, 2, 1);
  EXPECT_EQ(text,
            "     1.0     2.0     3.0\r\n"
            "    -1.0    -2.0    -3.0\r\n");
  EXPECT_EQ(GridFileText({0.04, -0.04}, 2, 1, 1), "     0.0    -0.0\r\n");
  EXPECT_EQ(GridFileText({0.025}, 1, 1, 3), "   0.025\r\n");
  EXPECT_EQ(GridFileText({}, 0, 2, 1), "\r\n\r\n");
  // "-9999.9" is 7 characters and keeps a blank, while "-10000.0" fills all 8; at three decimals
  // "1000.000" fills 8 too.
  EXPECT_TRUE(FitsGridField(-9999.9, 1));
  EXPECT_TRUE(FitsGridField(99999.9, 1));
  EXPECT_FALSE(FitsGridField(-10000.0, 1));
  EXPECT_FALSE(FitsGridField(100000.0, 1));
  EXPECT_FALSE(FitsGridField(1000.0, 3));
}

// Each case starts from SmallCase and changes one thing. A refused case is also written, and that
// write must fail without creating Cntrl.
TEST(SolverInputChecks, RefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    void (*change)(TsunamiSolverInput&);
    bool refused;
  };
  const Case cases[] = {
      {"valid", [](TsunamiSolverInput&) {}, false},
      {"dx != dy", [](TsunamiSolverInput& in) { in.area.dy = 12.0; }, true},
      {"time step rounds to 0.000", [](TsunamiSolverInput& in) { in.settings.timeStep = 0.0004; }, true},
      {"time step 0.001", [](TsunamiSolverInput& in) { in.settings.timeStep = 0.001; }, false},
      {"time step 0", [](TsunamiSolverInput& in) { in.settings.timeStep = 0.0; }, true},
      {"time step -0.01", [](TsunamiSolverInput& in) { in.settings.timeStep = -0.01; }, true},
      {"time step NaN", [](TsunamiSolverInput& in) { in.settings.timeStep = std::nan(""); }, true},
      {"undefined node", [](TsunamiSolverInput& in) { in.ground[4] = kNoValue; }, true},
      {"elevation too wide", [](TsunamiSolverInput& in) { in.ground[0] = -10000.0; }, true},
      {"ground not the area's", [](TsunamiSolverInput& in) { in.ground.pop_back(); }, true},
      {"map without values", [](TsunamiSolverInput& in) { in.settings.manningMap = 1; }, true},
      {"map with values",
       [](TsunamiSolverInput& in) {
         in.settings.manningMap = 1;
         // Six values, one per node of the 3 by 2 area, so the size matches.
         in.manning.assign(6, 0.03);
       },
       false},
      {"fault outside", [](TsunamiSolverInput& in) { in.faults = {Fault(25.0, 10.1)}; }, true},
      {"fault inside", [](TsunamiSolverInput& in) { in.faults = {Fault(20.0, 10.0)}; }, false},
      {"fault outside ignored in mode 1",
       [](TsunamiSolverInput& in) {
         in.analysisMode = 1;
         // (25, 10.1) lies outside the 0..20 by 0..10 area, yet mode 1 does not look at faults.
         in.faults = {Fault(25.0, 10.1)};
       },
       false},
      {"too many faults",
       [](TsunamiSolverInput& in) { in.faults.assign(kMaxSolverFaults + 1, Fault(0.0, 0.0)); }, true},
      {"as many ground changes as tidemill reads",
       [](TsunamiSolverInput& in) {
         in.analysisMode = 1;
         // Exactly the limit is accepted; only the tooLong flag refuses a series.
         in.landslideSeries.names.assign(kMaxGroundChangeSeries, "M0000000.dat");
       },
       false},
      {"one ground change more than tidemill reads",
       [](TsunamiSolverInput& in) {
         in.analysisMode = 1;
         // As the listing leaves such a series: no names, and what it needs.
         in.landslideSeries.tooLong = true;
         in.landslideSeries.gridsNeeded = kMaxGroundChangeSeries + 1;
         in.landslideSeries.stepFiles = 3;
       },
       true},
  };
  for (const Case& c : cases) {
    TsunamiSolverInput in = SmallCase();
    c.change(in);
    EXPECT_EQ(CheckTsunamiSolverInput(in).has_value(), c.refused) << c.what;
    if (!c.refused) continue;
    platform::testing_support::TempDir dir;
    EXPECT_TRUE(WriteTsunamiSolverInput(in, dir.path()).has_value()) << c.what;
    // No Cntrl folder shows the check ran before any folder was created.
    EXPECT_FALSE(fs::exists(dir / "Cntrl")) << c.what;
  }
}

// Every value the writer would put into a file as no number, past its
// field, or as a fault that is not valid is refused by name before anything
// is written; so is a run without a processor core. (A fault origin that is
// no number never reaches its conversion to grid numbers.)
TEST(SolverInputChecks, ValuesThatTheFilesCannotHoldAreRefusedByName) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Two faults with one value of the second replaced, so every message must name fault 2.
  // FaultValue gives an assignable value by index.
  const auto fault = [](int value, double v) {
    return [value, v](TsunamiSolverInput& in) {
      in.faults = {Fault(10.0, 5.0), Fault(20.0, 10.0)};
      FaultValue(in.faults[1], value) = v;
    };
  };
  struct Case {
    const char* what;
    std::function<void(TsunamiSolverInput&)> change;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"origin x nan", fault(0, nan), {"断層 2 の「基準点位置 X」が数値ではありません: nan"}},
      {"origin y inf", fault(1, inf), {"断層 2 の「基準点位置 Y」が数値ではありません: inf"}},
      {"rupture time inf", fault(2, inf), {"断層 2 の「破壊開始時間」", "inf"}},
      {"depth nan", fault(3, nan), {"断層 2 の「断層面上縁深さ」", "nan"}},
      {"slip -inf", fault(4, -inf), {"断層 2 の「すべり量 (Slip)」", "-inf"}},
      {"dip nan", fault(5, nan), {"断層 2 の「傾斜角 (Dip)」が数値ではありません: nan"}},
      {"strike inf", fault(6, inf), {"断層 2 の「走向 (Strike)」", "inf"}},
      {"slip angle nan", fault(7, nan), {"断層 2 の「すべり角度」", "nan"}},
      {"length inf", fault(8, inf), {"断層 2 の「断層の長さ」", "inf"}},
      {"width nan", fault(9, nan), {"断層 2 の「断層の幅」", "nan"}},
      {"slip 1e300", fault(4, 1e300),
       {"断層 2 の「すべり量 (Slip)」が断層ファイルの桁 (12 桁) に収まりません: 1e+300"}},
      {"length past 12 columns", fault(8, 1e10), {"断層 2 の「断層の長さ」", "桁", "1e+010"}},
      {"strike past 12 columns", fault(6, -1e9), {"断層 2 の「走向 (Strike)」", "桁"}},
      {"negative depth", fault(3, -1.0), {"断層 2 の「断層面上縁深さ」が負の値です: -1"}},
      {"unset dip", fault(5, kNoValue), {"断層 2 の「傾斜角 (Dip)」が入力されていません。"}},
      {"new fault", [](TsunamiSolverInput& in) { in.faults = {Fault(10.0, 5.0), CTsunamiFault()}; },
       {"断層 2 の「基準点位置 X」が入力されていません。"}},
      {"no cores", [](TsunamiSolverInput& in) { in.settings.cpuCores = 0; }, {"CPU コアの数", ": 0"}},
      {"negative cores", [](TsunamiSolverInput& in) { in.settings.cpuCores = -1; }, {"CPU コアの数", ": -1"}},
      {"manning nan", [](TsunamiSolverInput& in) { in.settings.manning = nan; },
       {"マニング粗度係数 = nan"}},
      {"manning past its column", [](TsunamiSolverInput& in) { in.settings.manning = 1e30; },
       {"桁", "マニング粗度係数 = 1e+030"}},
      {"tide inf", [](TsunamiSolverInput& in) { in.tideLevel = inf; }, {"水平面の標高", "inf"}},
      {"calculation time nan", [](TsunamiSolverInput& in) { in.settings.calcTime = nan; },
       {"計算時間", "nan"}},
      {"pitch nan",
       [](TsunamiSolverInput& in) { in.area.dx = in.area.dy = nan; },
       {"計算領域のメッシュ間隔 = nan"}},
      {"pitch written as 0",
       [](TsunamiSolverInput& in) { in.area.dx = in.area.dy = 0.0004; },
       {"計算領域のメッシュ間隔", "0.0004"}},
      {"pitch dy nan", [](TsunamiSolverInput& in) { in.area.dy = nan; }, {"正方形のメッシュ"}},
  };
  // The write must return the very message the check gives and leave no Cntrl folder behind.
  for (const Case& c : cases) {
    TsunamiSolverInput in = SmallCase();
    c.change(in);
    const auto error = CheckTsunamiSolverInput(in);
    ASSERT_TRUE(error.has_value()) << c.what;
    for (const std::string& part : c.named) EXPECT_NE(error->find(part), std::string::npos) << c.what << ": " << *error;
    platform::testing_support::TempDir dir;
    EXPECT_EQ(WriteTsunamiSolverInput(in, dir.path()), error) << c.what;
    EXPECT_FALSE(fs::exists(dir / "Cntrl")) << c.what;
  }
  // Faults are not written in the landslide mode: their values are not looked at.
  TsunamiSolverInput landslide = SmallCase();
  // A NaN dip passes in mode 1, since faults are checked only in mode 2.
  fault(5, nan)(landslide);
  landslide.analysisMode = 1;
  EXPECT_FALSE(CheckTsunamiSolverInput(landslide).has_value());
  // Negative angles are faults' own.
  TsunamiSolverInput angles = SmallCase();
  // Strike -30 and slip angle -90 pass, since indices 6 and 7 are not in the sign check.
  fault(6, -30.0)(angles);
  FaultValue(angles.faults[1], 7) = -90.0;
  EXPECT_FALSE(CheckTsunamiSolverInput(angles).has_value());
}

// An origin that is no number, or an area whose corners do not follow its
// nodes, gives no grid numbers rather than an integer no conversion holds.
TEST(SolverControlFiles, FaultGridNumbersOfOriginsThatGiveNoGridNumber) {
  // 3 by 3 nodes spanning 0..20; (10, 10) is the middle node, (2, 2).
  CDataCalcArea area;
  area.xmin = area.ymin = 0.0;
  area.nx = area.ny = 3;
  area.dx = area.dy = 10.0;
  area.UpdateMaximum();
  const auto numbers = [](const CDataCalcArea& a, double x, double y) {
    std::int32_t column = 0, row = 0;
    FaultGridNumbers(a, Point2D(x, y), column, row);
    return std::pair{column, row};
  };
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(numbers(area, 10.0, 10.0), std::pair(2, 2));
  EXPECT_EQ(numbers(area, nan, 10.0), std::pair(-1, -1));
  EXPECT_EQ(numbers(area, 10.0, nan), std::pair(-1, -1));
  // wide keeps 3 nodes but pushes its corners to 1e300, so an origin inside the corners would give
  // a number far past the 32-bit range; -1, -1 comes back instead.
  CDataCalcArea wide = area;
  wide.xmax = wide.ymax = 1e300;
  EXPECT_EQ(numbers(wide, 1e299, 10.0), std::pair(-1, -1));
  EXPECT_EQ(numbers(wide, 10.0, 1e200), std::pair(-1, -1));
  // IsValid refuses a NaN dip and an infinite length, values the check names before it asks
  // IsValid.
  EXPECT_TRUE(CTsunamiFault(Fault(10.0, 10.0)).IsValid());
  CTsunamiFault f = Fault(10.0, 10.0);
  f.dip = nan;
  EXPECT_FALSE(f.IsValid());
  f = Fault(10.0, 10.0);
  f.length = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(f.IsValid());
}

// Writes twice to show the bytes repeat exactly, then with the map flag to show the map replaces
// the old file.
TEST(SolverInputWriter, WritesEveryFileAndRewritesIdentically) {
  platform::testing_support::TempDir dir;
  TsunamiSolverInput in = SmallCase();
  in.faults = {Fault(10.0, 10.0)};
  // An old roughness map stays when the flag is cleared.
  fs::create_directories(dir / "Input");
  // A stale map, which a write without the flag must leave as it is.
  std::ofstream(dir / "Input/ManningMap.dat") << "old";
  ASSERT_FALSE(WriteTsunamiSolverInput(in, dir.path()).has_value());
  // Read in binary so CR LF reaches the comparison unchanged.
  const auto read = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const std::string names[] = {"Cntrl/cntrl.fil", "Cntrl/faults.int", "Cntrl/case.cnt",
                               "Cntrl/options.opt", "Input/Geometry.dat"};
  std::vector<std::string> first;
  for (const auto& n : names) {
    ASSERT_TRUE(fs::is_regular_file(dir / n)) << n;
    first.push_back(read(dir / n));
  }
  // The same 476 bytes as the control-file test, now on disk.
  EXPECT_EQ(first[0].size(), 476u);
  EXPECT_EQ(first[4], "     1.0     2.0     3.0\r\n    -1.0    -2.0    -3.0\r\n");
  // The stored case file carries the converted arrow.
  EXPECT_NE(first[2].find("\x81\xA8"), std::string::npos);
  EXPECT_EQ(read(dir / "Input/ManningMap.dat"), "old");
  ASSERT_FALSE(WriteTsunamiSolverInput(in, dir.path()).has_value());
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(read(dir / names[k]), first[k]) << names[k];

  in.settings.manningMap = 1;
  in.manning.assign(6, 0.025);
  ASSERT_FALSE(WriteTsunamiSolverInput(in, dir.path()).has_value());
  // 0.025 at three decimals in 8-column fields.
  EXPECT_EQ(read(dir / "Input/ManningMap.dat"), "   0.025   0.025   0.025\r\n   0.025   0.025   0.025\r\n");
}

TEST(SolverInputWriter, AFolderThatCannotBeWrittenIsReported) {
  platform::testing_support::TempDir dir;
  // A plain file named Cntrl, so the folder cannot be made and a message is returned.
  std::ofstream(dir / "Cntrl") << "a file where the folder should be";
  EXPECT_TRUE(WriteTsunamiSolverInput(SmallCase(), dir.path()).has_value());
}

TEST(SolverInputWriter, AFileThatCannotBeWrittenIsReportedInJapanese) {
  platform::testing_support::TempDir dir;
  // A folder where the control file belongs.
  fs::create_directories(dir / "Cntrl" / "cntrl.fil");
  const auto error = WriteTsunamiSolverInput(SmallCase(), dir.path());
  ASSERT_TRUE(error.has_value());
  // rfind from position 0 tests that the message begins with the prefix.
  EXPECT_EQ(error->rfind("ファイルを書き込めません: ", 0), 0u) << *error;
  EXPECT_NE(error->find("フォルダです。"), std::string::npos) << *error;
  // No English detail of the file layer reaches the user.
  for (const char* english : {"cannot save", "it is a folder"})
    EXPECT_EQ(error->find(english), std::string::npos) << *error;
}
