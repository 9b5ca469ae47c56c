// The initial-condition file: the index, the lists of ground-change grids,
// the Gaussian hump and the fault section with its rupture steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/input/fault_params.h"
#include "solver/input/gaussian.h"
#include "solver/input/initial_file.h"
#include "solver/run/sources_test_support.h"

namespace tidemill {
namespace {

using testing::IntLine;
using testing::Join;
using testing::MakeLayer;
using testing::SetInitialFile;

class InitialFileTest : public testing::SetupTest {
 protected:
  void SetUp() override {
    testing::SetupTest::SetUp();
    ResetSources();
    RUN_PARAMS.EPS = 0.0001f;
    RUN_PARAMS.NTHREADS = 1;
    RUN_PARAMS.LOG_EPS = 1e-4f;
    RUN_PARAMS.FAULT_DEPTH_LIMIT = 1.0f;
    RUN_PARAMS.EPS_FAULT = 0.0001f;
  }
  // The index read; a run stopped on the way is a failure (-1), its
  // console kept.
  std::int32_t Read(int nlayer, const std::string& text) {
    SetInitialFile(text);
    std::int32_t index = -7;
    ::testing::internal::CaptureStdout();
    try {
      READ_INITIAL(LAYERS, nlayer, index);
    } catch (const RunStopped&) {
      console = ::testing::internal::GetCapturedStdout();
      ADD_FAILURE() << "the read stopped the run:\n" << console;
      return -1;
    }
    console = ::testing::internal::GetCapturedStdout();
    return index;
  }
  // The console of a read of `text` that stops the run, with layer 1 made
  // anew at 20 x 20 cells (layers after it as the test made them).
  std::string Refused(const std::string& text, int nlayer = 1) {
    ResetSources();
    MakeLayer(LAYERS, 1, 20, 20).DT = 0.5f;
    SetInitialFile(text);
    std::int32_t index = 0;
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      READ_INITIAL(LAYERS, nlayer, index);
    } catch (const RunStopped&) {
      stopped = true;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped) << "the read went on:\n" << out;
    return out;
  }
  // A read-data file whose first layer's list is `lines`, from line 10.
  std::string DataList(const std::vector<std::string>& lines) {
    std::vector<std::string> text = {"# Data Read #", IntLine("File format                  :", "*"),
                                     "--- Layer 01 ---"};
    text.insert(text.end(), lines.begin(), lines.end());
    return Head("2") + Join(text);
  }
  // The report of a first layer's list that does not open, at `line`.
  static std::string ListRefusal(int line) {
    return " ERROR; the data file list of Layer-01 does not open: a list opens with START in "
           "columns 1 to 5\n ERROR; line  " +
           std::to_string(line) + " in \"*.int\"\n";
  }
  std::string Head(const std::string& index) {
    return Join({"# Initial Water Elevation #", IntLine("Index for Initial condition  :", index),
                 "(0:Nonuse)", "(1;Fault parameter)", "(2;Read data)", "(3;Gaussian distribution)"});
  }
  LayerArray LAYERS;
  std::string console;
};

TEST_F(InitialFileTest, IndexWithoutSourceChangesNothing) {
  for (const char* index : {"0", "4", "-1"}) {
    LAYER& l = MakeLayer(LAYERS, 1, 5, 4);
    l.Z.fill(0.25f);
    EXPECT_EQ(Read(1, Head(index)), std::atoi(index));
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(l.H(i, j), 10.0f);
        EXPECT_EQ(l.Z(i, j), 0.25f);
      }
  }
  // A field without a number gives no initial condition.
  EXPECT_EQ(Read(1, Head("")), 0);
  // A field that is not a number is reported and stops the run.
  SetInitialFile(Head("two"));
  std::int32_t index = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(READ_INITIAL(LAYERS, 1, index), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR; line   2 in \"*.int\""), std::string::npos) << out;
}

TEST_F(InitialFileTest, DataListsKeepTheirStepPositions) {
  LAYER& l1 = MakeLayer(LAYERS, 1, 5, 4);
  LAYER& l2 = MakeLayer(LAYERS, 2, 6, 6);
  const std::string text =
      Head("2") + Join({"# Data Read #", IntLine("File format                  :", "*"),
                        "--- Layer 01 ---", "START", "M0000000.dat", "", "# a comment",
                        "   M0000003.dat   ", std::string(22, ' ') + "late.dat",
                        // A list line is its first 50 columns.
                        std::string(10, ' ') + std::string(40, 'x') + "yy.dat",
                        std::string(46, 'g') + ".dat|note", "END",
                        "--- Layer 02 ---", "START", "child1.dat", "ENDING.dat", "never.dat",
                        "END"});
  EXPECT_EQ(Read(2, text), 2);
  EXPECT_EQ(l1.READ_FILES(1), "M0000000.dat");
  EXPECT_EQ(l1.READ_FILES(2), "");
  EXPECT_EQ(l1.READ_FILES(3), "");
  EXPECT_EQ(l1.READ_FILES(4), "M0000003.dat");
  EXPECT_EQ(l1.READ_FILES(5), "");  // blank in its first 20 columns: skipped
  EXPECT_EQ(l1.READ_FILES(6), std::string(40, 'x'));
  EXPECT_EQ(l1.READ_FILES(7), std::string(46, 'g') + ".dat");
  EXPECT_EQ(l2.READ_FILES(1), "child1.dat");
  EXPECT_EQ(l2.READ_FILES(2), "");  // a name beginning with END ends the list
  EXPECT_EQ(GroundChangeFormat(), "*");
  const auto log = LogLines();
  bool shown = false;
  for (const auto& line : log) shown = shown || line.find("M0000003.dat") != std::string::npos;
  EXPECT_TRUE(shown);
  // The read-data mode without faults leaves the depths as they are.
  EXPECT_EQ(l1.H(3, 3), 10.0f);
}

TEST_F(InitialFileTest, LayerBlocksOutOfOrderAreNotFound) {
  MakeLayer(LAYERS, 1, 5, 4);
  MakeLayer(LAYERS, 2, 5, 4);
  const std::string text =
      Head("2") + Join({"# Data Read #", IntLine("File format                  :", "*"),
                        "--- Layer 02 ---", "START", "END", "--- Layer 01 ---", "START", "a.dat",
                        "END"});
  SetInitialFile(text);
  std::int32_t index = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(READ_INITIAL(LAYERS, 2, index), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("--- Layer 02 --- is not found"), std::string::npos) << out;
}

// A data file list opens with START in columns 1 to 5. Another start line
// is an empty list unless a line from it up to the next layer's heading
// (for the last layer, the next section of the file) is a file name, a
// number or a keyword; the run then stops with that line (the start line
// is line 10).
TEST_F(InitialFileTest, DataListThatDoesNotOpenStopsTheRun) {
  struct Case {
    std::vector<std::string> lines;
    int line;
  } kWrong[] = {
      {{"start", "a.dat", "end"}, 10},
      {{" START", "a.dat", "END"}, 10},
      {{"", "START", "a.dat", "END"}, 11},
      {{"a.dat", "b.dat"}, 10},
      {{"NONE", "", "a.dat"}, 12},
      {{"      50      30    1    50.0"}, 10},
      {{"NONE", "------------------------------", "a.dat"}, 12},
      {{"NONE (pending survey)", "", "Input/M0000000.grd", "# Fault parameter #"}, 12},
      {{"NONE", "END", "a.dat"}, 12},
      {{"NONE", "", "END", "# grids", "a.dat"}, 14},
      {{"END", "", "Input/M0000000.grd"}, 12},
  };
  for (const Case& c : kWrong) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    const std::string out = Refused(DataList(c.lines));
    EXPECT_NE(out.find(" ***************\n" + ListRefusal(c.line)), std::string::npos) << out;
  }
  // Empty lists before the next layer's heading, before another section
  // and at the end of the file.
  for (const std::vector<std::string>& tail :
       {std::vector<std::string>{"NONE", "", "# Fault parameter #",
                                 IntLine("Number of faults             :", "0"), "0.0 (none)"},
        std::vector<std::string>{"", "  "},
        std::vector<std::string>{"NONE (see the end)", "(no data in this layer)"}}) {
    SCOPED_TRACE(::testing::PrintToString(tail));
    LAYER& l1 = MakeLayer(LAYERS, 1, 5, 4);
    LAYER& l2 = MakeLayer(LAYERS, 2, 6, 6);
    std::vector<std::string> text = {"# Data Read #", IntLine("File format                  :", "*"),
                                     "--- Layer 01 ---", "NONE (pending survey)", "", "# none here",
                                     "(a note)", "--- Layer 02 ---"};
    text.insert(text.end(), tail.begin(), tail.end());
    EXPECT_EQ(Read(2, Head("2") + Join(text)), 2) << console;
    EXPECT_EQ(l1.NREAD, 0);
    EXPECT_EQ(l2.NREAD, 0);
  }
  // END lines, among blank and comment lines, close the empty list (END
  // may be its start line), and the next layer's list is read; the last
  // layer's, before another section or at the end of the file.
  const std::vector<std::string> kClosed[] = {
      {"NONE", "END"},         {"NONE", "", "END"}, {"NONE", "# switched off for this run", "END"},
      {"NONE", "END", "END"},  {"END"},             {"END", ""},
  };
  for (const std::vector<std::string>& closed : kClosed) {
    for (const std::vector<std::string>& tail :
         {closed, std::vector<std::string>{"none", "  end", "", "# Fault parameter #",
                                           IntLine("Number of faults             :", "0")}}) {
      SCOPED_TRACE(::testing::PrintToString(closed) + ::testing::PrintToString(tail));
      LAYER& l1 = MakeLayer(LAYERS, 1, 5, 4);
      LAYER& l2 = MakeLayer(LAYERS, 2, 6, 6);
      LAYER& l3 = MakeLayer(LAYERS, 3, 6, 6);
      std::vector<std::string> text = {"# Data Read #",
                                       IntLine("File format                  :", "*"),
                                       "--- Layer 01 ---"};
      text.insert(text.end(), closed.begin(), closed.end());
      text.insert(text.end(), {"--- Layer 02 ---", "START", "a.dat", "END", "--- Layer 03 ---"});
      text.insert(text.end(), tail.begin(), tail.end());
      EXPECT_EQ(Read(3, Head("2") + Join(text)), 2) << console;
      EXPECT_EQ(l1.NREAD, 0);
      EXPECT_EQ(l2.NREAD, 1);
      EXPECT_EQ(l3.NREAD, 0);
    }
  }
}

// Grids named without an extension (G1, M0000010) are entries of a data
// file list when the input folder holds them: without START the run stops
// with the first such line instead of running with no initial condition.
// Notes that name no file (or a folder) and NONE stay an empty list.
TEST_F(InitialFileTest, DataListOfGridsWithoutAnExtensionNeedsStart) {
  for (const char* name : {"G1", "G2", "NONE", "NONE-1"}) scratch.Write(name, "0 0\n");
  std::filesystem::create_directory(scratch.path() / "grids");
  struct Case {
    std::vector<std::string> lines;
    int line;
  } kWrong[] = {
      {{"G1", "G2"}, 10},
      {{"NONE", "", "# the grids", "  G2\t(the second)"}, 13},
      {{"(grids below)", "G1 first", "G2"}, 11},
      // Only the word NONE itself names no grid.
      {{"NONE-1"}, 10},
      {{"NONE", "\tNONE-1"}, 11},
  };
  for (const Case& c : kWrong) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    const std::string out = Refused(DataList(c.lines));
    EXPECT_NE(out.find(ListRefusal(c.line)), std::string::npos) << out;
  }
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"NONE", "grids", "Gauges are not used"},
        std::vector<std::string>{"NONE (pending survey)", "None yet"}}) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    LAYER& l = MakeLayer(LAYERS, 1, 2, 1);
    EXPECT_EQ(Read(1, DataList(lines)), 2) << console;
    EXPECT_EQ(l.NREAD, 0);
  }
  // Opened with START, the same names are the list.
  LAYER& l = MakeLayer(LAYERS, 1, 2, 1);
  EXPECT_EQ(Read(1, DataList({"START", "G1", "G2", "END"})), 2) << console;
  EXPECT_EQ(l.NREAD, 2);
  EXPECT_EQ(l.READ_FILES(2), "G2");
}

// A list with no line at all (its heading followed at once by the next
// layer's heading or another section) is empty, as a blank line is; one
// that the file ends before is missing. A list opened with START ends with
// END: a heading (of a layer, a section or any line of "---") or the end
// of the file before it stops the run at its line, not read as a name.
TEST_F(InitialFileTest, DataListWithNoLineIsEmptyAndOneOpenedWithStartNeedsItsEnd) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"--- Layer 02 ---", "NONE"},
        std::vector<std::string>{"--- Layer 02 ---", "# Fault parameter #",
                                 IntLine("Number of faults             :", "0")}}) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    LAYER& l1 = MakeLayer(LAYERS, 1, 5, 4);
    LAYER& l2 = MakeLayer(LAYERS, 2, 6, 6);
    EXPECT_EQ(Read(2, DataList(lines)), 2) << console;
    EXPECT_EQ(l1.NREAD, 0);
    EXPECT_EQ(l2.NREAD, 0);
  }
  const auto report = [](const std::string& message, int line) {
    return " ***************\n ERROR; " + message + "\n" +
           fio::Write(fio::Format("(A,I3,A)"), {" ERROR; line ", line, " in \"*.int\""}) + "\n";
  };
  const std::string runsInto = ": the list runs into the next heading";
  const std::string fileEnds = ": the file ends before it";
  struct Case {
    std::vector<std::string> lines;  // of layer 1, from line 10
    int nlayer;
    std::string message;
    int line;
  } kRefused[] = {
      {{}, 1, "the data file list of Layer-01 is missing" + fileEnds, 9},
      {{"NONE", "--- Layer 02 ---"}, 2, "the data file list of Layer-02 is missing" + fileEnds, 11},
      {{"START", "a.dat", "--- Layer 02 ---", "START", "b.dat", "END"}, 2,
       "END is missing from the data file list of Layer-01" + runsInto, 12},
      {{"START", "a.dat", "", "# Fault parameter #", IntLine("Number of faults :", "0")}, 1,
       "END is missing from the data file list of Layer-01" + runsInto, 13},
      {{"START", "a.dat", "  ------------------------------"}, 1,
       "END is missing from the data file list of Layer-01" + runsInto, 12},
      {{"START", "a.dat", "# more later", ""}, 1,
       "END is missing from the data file list of Layer-01" + fileEnds, 13},
      {{"NONE", "--- Layer 02 ---", "START", "b.dat"}, 2,
       "END is missing from the data file list of Layer-02" + fileEnds, 13},
  };
  for (const Case& c : kRefused) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    MakeLayer(LAYERS, 2, 6, 6);
    const std::string out = Refused(DataList(c.lines), c.nlayer);
    EXPECT_NE(out.find(report(c.message, c.line)), std::string::npos) << out;
  }
}

// A data file list opened with START ends at its END line or after 10000
// lines: one of 10000 names without END ends there, before the end of the
// file, the fault heading or the next layer's heading, and gives the steps
// of the same list with END; one that goes on past 10000 lines is cut there
// with a note, and the next layer's list is read.
TEST_F(InitialFileTest, DataListsEndAfterTheirLimitWithoutEnd) {
  std::vector<std::string> names;
  for (int k = 1; k <= 10003; ++k)
    names.push_back(fio::Write(fio::Format("(A,I7.7,A)"), {"M", k, ".dat"}));
  const auto list = [&](std::size_t count, bool end) {
    std::vector<std::string> out{"START"};
    out.insert(out.end(), names.begin(), names.begin() + static_cast<long>(count));
    if (end) out.push_back("END");
    return out;
  };
  const auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> layer2 = {"--- Layer 02 ---", "START", "child.dat", "END"};
  const std::vector<std::string> fault = {"# Fault parameter #",
                                          IntLine("Number of faults             :", "0")};
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // of layer 1, from line 10
    int nlayer;
    bool cut;
  };
  const Case cases[] = {
      {"10000 names at the end of the file", list(10000, false), 1, false},
      {"10000 names before the fault heading", plus(list(10000, false), fault), 1, false},
      {"10000 names before the next layer", plus(list(10000, false), layer2), 2, false},
      {"10000 names and a blank line before the next layer",
       plus(plus(list(10000, false), {""}), layer2), 2, false},
      {"10000 names and a comment before the next layer",
       plus(plus(list(10000, false), {"# the last step"}), layer2), 2, false},
      {"10003 names before the next layer", plus(list(10003, false), layer2), 2, true},
      {"10003 names at the end of the file", list(10003, false), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LAYER& l1 = MakeLayer(LAYERS, 1, 5, 4);
    LAYER& l2 = MakeLayer(LAYERS, 2, 6, 6);
    ResetSources();
    EXPECT_EQ(Read(c.nlayer, DataList(c.lines)), 2);
    EXPECT_EQ(l1.NREAD, 10000);
    EXPECT_EQ(l1.READ_FILES(1), "M0000001.dat");
    EXPECT_EQ(l1.READ_FILES(10000), "M0010000.dat");
    if (c.nlayer == 2) {
      EXPECT_EQ(l2.NREAD, 1);
      EXPECT_EQ(l2.READ_FILES(1), "child.dat");
    }
    const std::string note =
        " WARNING; the data file list of Layer-01 holds more than 10000 entries: the first 10000 "
        "are used";
    EXPECT_EQ(console.find(note) != std::string::npos, c.cut) << console;
  }
  // The same list with END: the same steps, the same lines in the log.
  std::vector<std::string> logged[2];
  std::vector<std::string> steps[2];
  for (bool end : {true, false}) {
    MakeLayer(LAYERS, 1, 5, 4);
    ResetSources();
    const std::size_t before = LogLines().size();
    EXPECT_EQ(Read(1, DataList(list(10000, end))), 2);
    const auto log = LogLines();
    logged[end] = std::vector<std::string>(log.begin() + static_cast<long>(before), log.end());
    steps[end].assign(LAYERS(1).READ_FILES.begin(), LAYERS(1).READ_FILES.end());
  }
  EXPECT_GT(logged[0].size(), 10000u);
  EXPECT_TRUE(logged[0] == logged[1]);
  EXPECT_TRUE(steps[0] == steps[1]);
}

// When the next layer's heading is misspelt, the report names it, not the
// entries of the next layer's list that the first list would run into.
TEST_F(InitialFileTest, MissingLayerHeadingIsReportedBeforeTheListsAfterIt) {
  MakeLayer(LAYERS, 2, 20, 20);
  const std::string out =
      Refused(DataList({"NONE", "--- layer 02 ---", "START", "a.dat", "END"}), 2);
  EXPECT_NE(out.find("\n ERROR; --- Layer 02 --- is not found in \"*.int\"\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("does not open"), std::string::npos) << out;
}

TEST_F(InitialFileTest, GaussianHumpGivesItsFormulaOnLayerOneOnly) {
  LAYER& l = MakeLayer(LAYERS, 1, 100, 100);
  LAYER& child = MakeLayer(LAYERS, 2, 10, 10);
  l.H(52, 50) = -1.0f;  // land keeps its level
  l.Z(52, 50) = 0.75f;
  const std::string text =
      Head("3") + Join({"# Gauss Distribution #", IntLine("Origin on numerical grid-x   :", "50"),
                        IntLine("Origin on numerical grid-y   :", "50"),
                        IntLine("Circle size (Grid number)    :", "30"),
                        IntLine("Maximum value                :", "2.0")});
  EXPECT_EQ(Read(2, text), 3);
  const double expectedNear = 2.0 * std::exp(-18.0 * 0.5 / 900.0);
  EXPECT_NEAR(l.Z(50, 50), expectedNear, 1e-5);
  EXPECT_NEAR(l.Z(51, 51), expectedNear, 1e-5);
  EXPECT_NEAR(l.Z(80, 50), 2.0 * std::exp(-18.0 * 870.5 / 900.0), 1e-9);
  for (int j = 1; j <= 100; j += 7)
    for (int i = 1; i <= 100; i += 3) {
      if (i == 52 && j == 50) continue;
      const double dx = i - 0.5 - 50, dy = j - 0.5 - 50;
      EXPECT_NEAR(l.Z(i, j), 2.0 * std::exp(-18.0 * (dx * dx + dy * dy) / 900.0), 2e-6);
    }
  EXPECT_EQ(l.Z(52, 50), 0.75f);
  EXPECT_EQ(l.H(50, 50), 10.0f);
  EXPECT_EQ(child.Z(5, 5), 0.0f);
  // A negative size gives the same hump.
  EXPECT_FLOAT_EQ(GaussLevel(40, 45, 50, 50, -30, 2.0f), GaussLevel(40, 45, 50, 50, 30, 2.0f));
}

TEST_F(InitialFileTest, GaussianParametersAreChecked) {
  struct Case {
    const char* size;
    const char* height;
  };
  // Cells of 100 m and steps of 1 s: a water column higher than 510 m
  // breaks the CFL condition on its own.
  for (const Case& c : {Case{"0", "1.0"}, Case{"2.5", "1.0"}, Case{"x", "1.0"},
                        Case{"3", "nan"}, Case{"3", "-inf"}, Case{"3", "1e4"},
                        Case{"3", "1e30"}, Case{"3", "-1e30"}, Case{"3", "511.0"}}) {
    MakeLayer(LAYERS, 1, 10, 10);
    const std::string text =
        Head("3") + Join({"# Gauss Distribution #", IntLine("Origin on numerical grid-x   :", "5"),
                          IntLine("Origin on numerical grid-y   :", "5"),
                          IntLine("Circle size (Grid number)    :", c.size),
                          IntLine("Maximum value                :", c.height)});
    SetInitialFile(text);
    std::int32_t index = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_INITIAL(LAYERS, 1, index), RunStopped) << c.size << " " << c.height;
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("error in setting parameters of Gaussian distribution"), std::string::npos);
    // A circle of no size is refused with its line.
    if (std::string(c.size) == "0") {
      EXPECT_NE(out.find(" ERROR; the circle size must not be 0\n ERROR; line  10 in \"*.int\"\n"),
                std::string::npos)
          << out;
    }
    // The report of a hump too high names its value and the speeds.
    if (std::string(c.height) == "1e4") {
      EXPECT_NE(out.find(" ERROR; the maximum value is too large for the time step: 1e4\n"
                         " a water column of that height moves at 442.72 m/s, not below dx/dt = "
                         "100.00 m/s of Region 1\n"),
                std::string::npos)
          << out;
    }
  }
  // The highest hump the layer carries, and as deep a trough, are read.
  for (const char* height : {"500.0", "-500.0"}) {
    MakeLayer(LAYERS, 1, 10, 10);
    EXPECT_EQ(Read(1, Head("3") + Join({"# Gauss Distribution #",
                                        IntLine("Origin on numerical grid-x   :", "5"),
                                        IntLine("Origin on numerical grid-y   :", "5"),
                                        IntLine("Circle size (Grid number)    :", "3"),
                                        IntLine("Maximum value                :", height)})),
              3);
  }
}

std::string FaultBlock(int n, const std::string& time, const std::string& slip = "2.0",
                       const std::string& x = "10", const std::string& y = "10") {
  return Join({FaultHeading(n), IntLine("Cartesian => 0,Spherical => 1", "0"),
               IntLine("Fault origin (lon or x-grid)", x), IntLine("Fault origin (lat or y-grid)", y),
               IntLine("Rupture time (sec)", time), IntLine("Depth (m)", "1000.0"),
               IntLine("Slip (m)", slip), IntLine("Dip", "45.0"), IntLine("Strike", "0.0"),
               IntLine("Slip angle", "90.0"), IntLine("Fault length", "1000.0"),
               IntLine("Fault width", "1000.0"), IntLine("Cal. area (m)", "3000.0")});
}

std::string FaultFile(const std::vector<std::string>& blocks) {
  std::string text = Join({"# Initial Water Elevation #", IntLine("Index for Initial condition  :", "1"),
                           "# Fault parameter #", IntLine("Number of faults             :",
                                                          std::to_string(blocks.size())),
                           IntLine("Horizontal effect(No:0,Yes:1):", "0")});
  for (const auto& b : blocks) text += b;
  return text;
}

TEST_F(InitialFileTest, FaultsGroupIntoRupturesByStep) {
  LAYER& l = MakeLayer(LAYERS, 1, 20, 20);
  l.DT = 0.5f;
  const std::string text = FaultFile({FaultBlock(1, "50.0"), FaultBlock(2, "10.0"),
                                      FaultBlock(3, "10.2"), FaultBlock(4, "0.00005"),
                                      FaultBlock(5, "-3")});
  EXPECT_EQ(Read(1, text), 1);
  const SourceState& s = SOURCES();
  EXPECT_EQ(s.NFAULT, 5);
  EXPECT_EQ(s.RUPTURE_STEP[1], 101);
  EXPECT_EQ(s.RUPTURE_STEP[2], 21);
  EXPECT_EQ(s.RUPTURE_STEP[3], -21);
  EXPECT_EQ(s.RUPTURE_STEP[4], 0);
  EXPECT_EQ(s.RUPTURE_STEP[5], 0);
  EXPECT_EQ(s.NRUPTURE, 2);
  EXPECT_EQ(s.RUPTURE_ORDER[1], 2);  // step 21 first: the slot of fault 2
  EXPECT_EQ(s.RUPTURE_ORDER[2], 1);
  EXPECT_EQ(s.LAST_RUPTURE_STEP, 101);
  // Faults 2 and 3 share slot 2; the time-zero faults went to slot 41,
  // raised Z and lowered H by the same amount.
  float slot2 = 0.0f, slot41 = 0.0f;
  for (int j = 1; j <= 20; ++j)
    for (int i = 1; i <= 20; ++i) {
      slot2 = std::max(slot2, std::fabs(l.DEFZ(i, j, 2)));
      slot41 = std::max(slot41, std::fabs(l.DEFZ(i, j, 41)));
      EXPECT_FLOAT_EQ(l.Z(i, j), l.DEFZ(i, j, 41));
      EXPECT_FLOAT_EQ(l.H(i, j), 10.0f - l.DEFZ(i, j, 41));
    }
  EXPECT_GT(slot2, 0.0f);
  EXPECT_GT(slot41, 0.0f);
  const auto log = LogLines();
  bool count = false;
  for (const auto& line : log) count = count || line == "  3 rupture";
  EXPECT_TRUE(count);
}

TEST_F(InitialFileTest, SlipFactorAndFaultErrors) {
  struct Case {
    const char* slip;
    float expected;
  };
  // A comma separates slip and factor too.
  for (const Case& c : {Case{"2.0 0.5", 1.0f}, Case{"2.0 150", 2.0f}, Case{"2.0 -1", -2.0f},
                        Case{"2.0", 2.0f}, Case{"2.0,0.5", 1.0f}, Case{"2.0, 0.5", 1.0f},
                        Case{"2,0.5", 1.0f}, Case{"2.0,", 2.0f}}) {
    ResetSources();
    FaultParameters f;
    SetInitialFile(FaultBlock(1, "0.0", c.slip));
    int line = 0;
    READ_FAULT(f, 1, line);
    EXPECT_FLOAT_EQ(f.slip, c.expected) << c.slip;
    EXPECT_EQ(line, 13);  // the heading and twelve value lines
  }
  // Letters in a value field: the report names the heading and the line.
  const std::string out = Refused(FaultFile({FaultBlock(1, "abc")}));
  EXPECT_NE(out.find("ERROR; line  10 of \"--- Fault 01 ---\" in \"*.int\""), std::string::npos)
      << out;
}

// The text with the value of the first line that carries `label` replaced.
std::string WithValue(std::string text, const std::string& label, const std::string& value) {
  const std::size_t at = text.find(label);
  const std::size_t end = text.find("\r\n", at);
  return text.replace(at, end - at, IntLine(label, value));
}

// Values that are not finite numbers, and rupture times beyond any run,
// are refused with the line that gave them.
TEST_F(InitialFileTest, FaultValuesThatAreNotNumbersAreRefusedWithTheirLine) {
  struct Case {
    const char* label;
    const char* value;
    const char* report;
  };
  const auto with = WithValue;
  for (const Case& c :
       {Case{"Rupture time (sec)", "nan", " ERROR; a value is not a finite number: nan|line  10"},
        Case{"Depth (m)", "inf", " ERROR; a value is not a finite number: inf|line  11"},
        Case{"Slip (m)", "nan 2.0", " ERROR; a value is not a finite number: nan 2.0|line  12"},
        Case{"Slip (m)", "2.0 inf", " ERROR; a value is not a finite number: 2.0 inf|line  12"},
        Case{"Dip", "-inf", " ERROR; a value is not a finite number: -inf|line  13"},
        Case{"Rupture time (sec)", "1e30", " ERROR; the rupture time  1.0000E+30 s lies beyond any run|line  10"}}) {
    SCOPED_TRACE(std::string(c.label) + " " + c.value);
    const std::string out = Refused(FaultFile({with(FaultBlock(1, "10.0"), c.label, c.value)}));
    const std::string report(c.report);
    const std::string message = report.substr(0, report.find('|'));
    const std::string locator =
        " ERROR; " + report.substr(report.find('|') + 1) + " of \"--- Fault 01 ---\" in \"*.int\"";
    EXPECT_NE(out.find(message + "\n" + locator + "\n"), std::string::npos) << out;
  }
}

// The deformation divides the depth by the sine and the tangent of the dip:
// a dip whose sine is 0 in the single-precision angle that the deformation
// takes (0, -0, and a dip too small for the product) is refused with the
// fault's number and the line of its dip, before any deformation. Dips of
// 180, -180 and 360 degrees have a sine that is small but not 0 there, and
// their deformation is finite, as is that of small dips.
TEST_F(InitialFileTest, FaultWhoseDipHasNoSineIsRefusedWithItsLine) {
  for (const char* dip : {"0.0", "-0.0", "0", "1e-44"}) {
    SCOPED_TRACE(dip);
    // Fault 2's dip is on line 26: five lines of the section, then 13 for
    // each fault's heading and values.
    const std::string out =
        Refused(FaultFile({FaultBlock(1, "0.0"), WithValue(FaultBlock(2, "0.0"), "Dip", dip)}));
    EXPECT_NE(out.find(" ERROR; the dip of fault 2 is " + std::string(dip) +
                       ": a fault whose dip has a sine of 0 has no deformation\n"
                       " ERROR; line  26 of \"--- Fault 02 ---\" in \"*.int\"\n"),
              std::string::npos)
        << out;
    // The water level was not raised by fault 1.
    float raised = 0.0f;
    for (int j = 1; j <= 20; ++j)
      for (int i = 1; i <= 20; ++i) raised = std::max(raised, std::fabs(LAYERS(1).Z(i, j)));
    EXPECT_EQ(raised, 0.0f);
  }
  for (const char* dip : {"180.0", "-180.0", "360.0", "90.0", "0.001", "1e-10", "1e-30", "1e-40"}) {
    SCOPED_TRACE(dip);
    ResetSources();
    LAYER& l = MakeLayer(LAYERS, 1, 20, 20);
    l.DT = 0.5f;
    EXPECT_EQ(Read(1, FaultFile({WithValue(FaultBlock(1, "0.0"), "Dip", dip)})), 1) << console;
    for (int j = 1; j <= 20; ++j)
      for (int i = 1; i <= 20; ++i) ASSERT_TRUE(std::isfinite(l.DEFZ(i, j, 41))) << i << " " << j;
  }
}

std::string HumpFile(const std::string& x, const std::string& y, const std::string& size,
                     const std::string& height) {
  return Join({"# Initial Water Elevation #", IntLine("Index for Initial condition  :", "3"),
               "(0:Nonuse)", "(1;Fault parameter)", "(2;Read data)", "(3;Gaussian distribution)",
               "# Gauss Distribution #", IntLine("Origin on numerical grid-x   :", x),
               IntLine("Origin on numerical grid-y   :", y),
               IntLine("Circle size (Grid number)    :", size),
               IntLine("Maximum value                :", height)});
}

// A line that holds one number, written with a decimal comma, would be
// read up to the comma ("2000,5" as 2000, "0,5" as 0, a count "100,5" as
// 100): it is refused with its line, real or integer, in every section.
TEST_F(InitialFileTest, DecimalCommaInALineOfOneValueIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    std::string value;  // as the report shows it
    std::string readAs;
    std::string locator;
  };
  const std::string faults = FaultFile({FaultBlock(1, "10.0"), FaultBlock(2, "20.0")});
  const std::string degrees = WithValue(faults, "Cartesian => 0,Spherical => 1", "1");
  const auto fault = [&](const std::string& label, const std::string& value) {
    return WithValue(faults, label, value);
  };
  const std::string inFile = " in \"*.int\"";
  const std::string ofFault1 = " of \"--- Fault 01 ---\"" + inFile;
  const std::vector<Case> cases = {
      {fault("Index for Initial condition  :", "1,5"), "1,5", "1", "line   2" + inFile},
      {fault("Number of faults             :", "2,5"), "2,5", "2", "line   4" + inFile},
      {fault("Horizontal effect(No:0,Yes:1):", "0,5"), "0,5", "0", "line   5" + inFile},
      {fault("Cartesian => 0,Spherical => 1", "0,1"), "0,1", "0", "line   7" + ofFault1},
      {fault("Fault origin (lon or x-grid)", "10,5"), "10,5", "10", "line   8" + ofFault1},
      {fault("Fault origin (lat or y-grid)", "10,5"), "10,5", "10", "line   9" + ofFault1},
      {WithValue(degrees, "Fault origin (lon or x-grid)", "135,5"), "135,5", "135",
       "line   8" + ofFault1},
      {WithValue(degrees, "Fault origin (lat or y-grid)", "-35,5"), "-35,5", "-35",
       "line   9" + ofFault1},
      {fault("Rupture time (sec)", "10,5"), "10,5", "10", "line  10" + ofFault1},
      {fault("Depth (m)", "2000,5"), "2000,5", "2000", "line  11" + ofFault1},
      {fault("Depth (m)", "2000,5 m"), "2000,5 m", "2000", "line  11" + ofFault1},
      {fault("Depth (m)", "2,0005e3"), "2,0005e3", "2", "line  11" + ofFault1},
      {fault("Depth (m)", "2000,5,0"), "2000,5,0", "2000", "line  11" + ofFault1},
      {fault("Dip", "45,5"), "45,5", "45", "line  13" + ofFault1},
      {fault("Strike", "0,5"), "0,5", "0", "line  14" + ofFault1},
      {fault("Slip angle", "90,5"), "90,5", "90", "line  15" + ofFault1},
      {fault("Fault length", "1000,5"), "1000,5", "1000", "line  16" + ofFault1},
      {fault("Fault width", "1000,5"), "1000,5", "1000", "line  17" + ofFault1},
      {fault("Cal. area (m)", "3000,5"), "3000,5", "3000", "line  18" + ofFault1},
      // The second fault may leave a value blank, but not cut it.
      {FaultFile({FaultBlock(1, "10.0"), WithValue(FaultBlock(2, "20.0"), "Depth (m)", "2000,5")}),
       "2000,5", "2000", "line  24 of \"--- Fault 02 ---\"" + inFile},
      {HumpFile("5,5", "4", "4", "0.5"), "5,5", "5", "line   8" + inFile},
      {HumpFile("5", "4,5", "4", "0.5"), "4,5", "4", "line   9" + inFile},
      {HumpFile("5", "4", "15,5", "0.5"), "15,5", "15", "line  10" + inFile},
      {HumpFile("5", "4", "4", "0,5"), "0,5", "0", "line  11" + inFile},
      {HumpFile("5", "4", "4", "-0,5 ! a trough"), "-0,5 ! a trough", "-0", "line  11" + inFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator + ": " + c.value);
    const std::string out = Refused(c.text);
    const std::string report = " ERROR; \"" + c.value + "\" would be read as " + c.readAs +
                               ": a comma separates values, a decimal point is written as "
                               "\".\"\n ERROR; " +
                               c.locator + "\n";
    EXPECT_NE(out.find(report), std::string::npos) << out;
  }
}

// Plain numbers, exponents and text after a number are read as written
// (the slip line's comma between slip and factor: SlipFactorAndFaultErrors).
TEST_F(InitialFileTest, NumbersWithoutADecimalCommaAreReadAsWritten) {
  ResetSources();
  LAYER& l = MakeLayer(LAYERS, 1, 20, 20);
  l.DT = 0.5f;
  std::string text = FaultFile({FaultBlock(1, "1.5e1", "2.0", "10 ! cell", "11"),
                                WithValue(FaultBlock(2, "20.0"), "Depth (m)", "2.0005E+03")});
  text = WithValue(text, "Index for Initial condition  :", "1 ! faults");
  text = WithValue(text, "Number of faults             :", "2 ! two");
  text = WithValue(text, "Horizontal effect(No:0,Yes:1):", "+1");
  EXPECT_EQ(Read(1, text), 1);
  EXPECT_EQ(SOURCES().NFAULT, 2);
  EXPECT_EQ(SOURCES().HORIZ_EFFECT, 1);
  EXPECT_FLOAT_EQ(SOURCES().RUPTURE_TIME[1], 15.0f);
  bool depth = false;
  for (const auto& line : LogLines())
    depth = depth || line == "Depth (m)                    :       2000.500";
  EXPECT_TRUE(depth);

  MakeLayer(LAYERS, 1, 10, 10);
  EXPECT_EQ(Read(1, HumpFile("5", "4 ! row", "+4", "5e-1 m")), 3);
  EXPECT_NEAR(LAYERS(1).Z(5, 4), 0.5 * std::exp(-18.0 * 0.5 / 16.0), 1e-6);
}

// ---- Lines of one number: null values and second values ------------------

// A line of one number must give it exactly one value. A null value in its
// place (a comma before any value, "r*", a slash) would leave the number
// as it was (fault 1's depth 0, the hump's maximum 0, fault 2's value
// fault 1's), and of two values only the first would be read: each is
// refused with its line, on integer and real lines of every section.
TEST_F(InitialFileTest, NullOrSecondValueInALineOfOneValueIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    std::string value;  // as the report shows it
    std::string reason;
    std::string locator;
  };
  const std::string noValue = "holds no value before its comma";
  const std::string null = "holds a null value in place of its number";
  const std::string slash = "ends at its slash before any value";
  const std::string two = "holds more than one value";
  const std::string faults = FaultFile({FaultBlock(1, "10.0"), FaultBlock(2, "20.0")});
  const auto fault = [&](const std::string& label, const std::string& value) {
    return WithValue(faults, label, value);
  };
  const std::string inFile = " in \"*.int\"";
  const std::string ofFault1 = " of \"--- Fault 01 ---\"" + inFile;
  const std::vector<Case> cases = {
      // Integers: the index, the fault count, the horizontal effect, a
      // fault's coordinate flag and grid origin, the hump's cells.
      {fault("Index for Initial condition  :", ",1"), ",1", noValue, "line   2" + inFile},
      {fault("Index for Initial condition  :", "/"), "/", slash, "line   2" + inFile},
      {fault("Index for Initial condition  :", "1 3"), "1 3", two, "line   2" + inFile},
      {fault("Number of faults             :", "1*"), "1*", null, "line   4" + inFile},
      {fault("Number of faults             :", "2 ,5"), "2 ,5", two, "line   4" + inFile},
      {fault("Horizontal effect(No:0,Yes:1):", "0 1"), "0 1", two, "line   5" + inFile},
      {fault("Cartesian => 0,Spherical => 1", "0 1"), "0 1", two, "line   7" + ofFault1},
      {fault("Fault origin (lon or x-grid)", ",10"), ",10", noValue, "line   8" + ofFault1},
      {HumpFile(",5", "4", "4", "0.5"), ",5", noValue, "line   8" + inFile},
      {HumpFile("5", "1*", "4", "0.5"), "1*", null, "line   9" + inFile},
      {HumpFile("5", "4", "4 4", "0.5"), "4 4", two, "line  10" + inFile},
      // Reals: fault 1's depth and dip, fault 2's depth, the hump's maximum.
      {fault("Depth (m)", ",5"), ",5", noValue, "line  11" + ofFault1},
      {fault("Depth (m)", "1*"), "1*", null, "line  11" + ofFault1},
      {fault("Depth (m)", "/"), "/", slash, "line  11" + ofFault1},
      {fault("Depth (m)", "0 ,5"), "0 ,5", two, "line  11" + ofFault1},
      {fault("Depth (m)", "1 5"), "1 5", two, "line  11" + ofFault1},
      {fault("Depth (m)", "2*1000.0"), "2*1000.0", two, "line  11" + ofFault1},
      {fault("Dip", "45.0 45.0 ! twice"), "45.0 45.0 ! twice", two, "line  13" + ofFault1},
      {FaultFile({FaultBlock(1, "10.0"), WithValue(FaultBlock(2, "20.0"), "Depth (m)", ",5")}),
       ",5", noValue, "line  24 of \"--- Fault 02 ---\"" + inFile},
      {HumpFile("5", "4", "4", ",5"), ",5", noValue, "line  11" + inFile},
      {HumpFile("5", "4", "4", "1*"), "1*", null, "line  11" + inFile},
      {HumpFile("5", "4", "4", "/"), "/", slash, "line  11" + inFile},
      {HumpFile("5", "4", "4", "0 ,5"), "0 ,5", two, "line  11" + inFile},
      {HumpFile("5", "4", "4", "1 5"), "1 5", two, "line  11" + inFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator + ": " + c.value);
    const std::string out = Refused(c.text);
    const std::string report = " ERROR; \"" + c.value + "\" " + c.reason +
                               ": a line of one number takes exactly one value\n ERROR; " +
                               c.locator + "\n";
    EXPECT_NE(out.find(report), std::string::npos) << c.locator << ": " << c.value << "\n" << out;
  }
}

// The one value of a line is read whatever may follow it: a separator or
// a slash, a note that is no number, and the value may carry a repeat
// count of one. Fault 2 may leave a value blank to keep fault 1's.
TEST_F(InitialFileTest, LineOfOneValueReadsItsValueWithWhatMayFollowIt) {
  for (const char* depth : {"1500.0", "1500.0,", "1500.0 ,", "1500.0 /", "1500.0/2",
                            "1500.0 m", "1500.0, m below the sea", "1*1500.0", "1*1500.0 /"}) {
    SCOPED_TRACE(depth);
    ResetSources();
    MakeLayer(LAYERS, 1, 20, 20).DT = 0.5f;
    std::string text = FaultFile({WithValue(FaultBlock(1, "10.0"), "Depth (m)", depth),
                                  WithValue(FaultBlock(2, "20.0"), "Depth (m)", "")});
    text = WithValue(text, "Number of faults             :", "2,");
    const std::size_t logged = LogLines().size();
    EXPECT_EQ(Read(1, text), 1);
    EXPECT_EQ(SOURCES().NFAULT, 2);
    const auto log = LogLines();
    EXPECT_EQ(std::count(log.begin() + static_cast<long>(logged), log.end(),
                         "Depth (m)                    :       1500.000"),
              2);
  }
  for (const char* height : {"0.5,", "0.5 /", "1*0.5", "0.5 m", "0.5, m"}) {
    SCOPED_TRACE(height);
    MakeLayer(LAYERS, 1, 10, 10);
    EXPECT_EQ(Read(1, HumpFile("5 /", "1*4", "4,", height)), 3);
    EXPECT_NEAR(LAYERS(1).Z(5, 4), 0.5 * std::exp(-18.0 * 0.5 / 16.0), 1e-6);
  }
}

// A negative fault count, and a fault that ruptures after the run's last
// step, are read as they stand, with a warning.
TEST_F(InitialFileTest, NegativeFaultCountAndLateRuptureAreWarnedAbout) {
  LAYER& l = MakeLayer(LAYERS, 1, 20, 20);
  l.DT = 0.5f;
  RUN_PARAMS.NSTEP = 100;
  std::string text = FaultFile({});
  text.replace(text.find(IntLine("Number of faults             :", "0")),
               IntLine("Number of faults             :", "0").size(),
               IntLine("Number of faults             :", "-3"));
  EXPECT_EQ(Read(1, text), 1);
  EXPECT_EQ(SOURCES().NFAULT, 0);
  EXPECT_NE(console.find(" WARNING; the number of faults is negative (-3): no fault is read\n"
                         " WARNING; line 4 in \"*.int\"\n"),
            std::string::npos)
      << console;

  ResetSources();
  EXPECT_EQ(Read(1, FaultFile({FaultBlock(1, "10.0"), FaultBlock(2, "60.0")})), 1);
  EXPECT_EQ(SOURCES().RUPTURE_STEP[2], 121);
  EXPECT_NE(console.find(" WARNING; fault 2 ruptures at step 121, after the last step 100 of the "
                         "run: it never ruptures\n"
                         " WARNING; line 23 of \"--- Fault 02 ---\" in \"*.int\"\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("fault 1 ruptures"), std::string::npos);
}

// A fault far outside the parent layer lies as far outside the child, whose
// origin is worked out from the parent's grid number: nothing is deformed.
TEST_F(InitialFileTest, FaultFarOutsideTheParentDeformsNoLayer) {
  LAYER& parent = MakeLayer(LAYERS, 1, 20, 20);
  parent.DT = 0.5f;
  parent.JOINT(1) = parent.JOINT(2) = 5;
  LAYER& child = MakeLayer(LAYERS, 2, 30, 30, 100.0f / 3.0f);
  child.NPART_S = 3;
  for (const char* x : {"2147483647", "-2147483647", "999999999"}) {
    ResetSources();
    EXPECT_EQ(Read(2, FaultFile({FaultBlock(1, "0.0", "2.0", x, "10")})), 1) << x;
    for (const LAYER* l : {&parent, &child})
      for (int j = 1; j <= l->JMAX; ++j)
        for (int i = 1; i <= l->IMAX; ++i) ASSERT_EQ(l->H(i, j), 10.0f) << x << " " << i << " " << j;
  }
}

// A blank origin line keeps the grid number that the fault before gave,
// also at the ends of the integer range, where the real that holds it lies
// just beyond the range; a longitude of any size kept as a grid number is
// held within the range. Such faults lie outside the layer and deform
// nothing.
TEST_F(InitialFileTest, KeptGridNumbersAtTheEndsOfTheRangeAreHeld) {
  struct Case {
    const char* flag;  // of the first fault
    const char* x;
    const char* y;
    const char* keptX;  // as the second fault's log gives them
    const char* keptY;
  } cases[] = {
      {"0", "2147483647", "10", "     2147483647", "             10"},
      {"0", "10", "-2147483648", "             10", "    -2147483648"},
      {"1", "1e30", "-1e30", "     2147483647", "    -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.y);
    ResetSources();
    MakeLayer(LAYERS, 1, 20, 20).DT = 0.5f;
    const std::string first = WithValue(FaultBlock(1, "0.0", "2.0", c.x, c.y),
                                        "Cartesian => 0,Spherical => 1", c.flag);
    EXPECT_EQ(Read(1, FaultFile({first, FaultBlock(2, "0.0", "2.0", "", "")})), 1);
    std::vector<std::string> kept;
    for (const std::string& line : LogLines())
      if (line.starts_with("Origin of fault (x-grid)     :") ||
          line.starts_with("Origin of fault (y-grid)     :"))
        kept.push_back(line.substr(30));
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept[kept.size() - 2], c.keptX);
    EXPECT_EQ(kept[kept.size() - 1], c.keptY);
    for (int j = 1; j <= 20; ++j)
      for (int i = 1; i <= 20; ++i) ASSERT_EQ(LAYERS(1).H(i, j), 10.0f) << i << " " << j;
  }
}

TEST_F(InitialFileTest, NoFaultsMeansNoDeformation) {
  LAYER& l = MakeLayer(LAYERS, 1, 10, 10);
  EXPECT_EQ(Read(1, FaultFile({})), 1);
  EXPECT_NE(console.find("Number of faults: 0 => No fault deformation"), std::string::npos);
  EXPECT_EQ(SOURCES().LAST_RUPTURE_STEP, 0);
  EXPECT_EQ(l.H(5, 5), 10.0f);
}

}  // namespace
}  // namespace tidemill
