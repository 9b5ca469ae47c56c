// A two-layer nested case taken through the set-up, with the joint points,
// the nested depths, the edge revision, the check files and the coefficient
// tables compared with values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/subprocess.h"
#include "solver/input/grid_reader.h"
#include "solver/output/result_grids.h"
#include "solver/setup/active_window.h"
#include "solver/setup/bathymetry.h"
#include "solver/setup/coord_coef.h"
#include "solver/setup/domain_joints.h"
#include "solver/setup/init_arrays.h"
#include "solver/setup/joint_check.h"
#include "solver/setup/model_checks.h"
#include "solver/setup/nested_depth.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

using testing::Lines;

// A free-form grid file from rows given top row first.
std::string GridText(const std::vector<std::vector<float>>& topDown) {
  std::ostringstream out;
  for (const auto& row : topDown) {
    for (float v : row) out << v << ' ';
    out << "\r\n";
  }
  return out.str();
}

class NestedCaseTest : public testing::SetupTest {
 protected:
  // Parent: 8 x 7 cells of 300 m. Child: 12 x 9 cells of 100 m (three per
  // parent cell) from parent cell (3, 3), so it covers parent columns 3..6
  // and rows 3..5.
  void SetUp() override {
    testing::SetupTest::SetUp();
    std::filesystem::create_directories(scratch.path() / "out");
    std::filesystem::create_directories(scratch.path() / "child");

    // Parent depths, top row (j = 7) first. Column 1 is land except a wet
    // cell at (1, 2) beside the dry (2, 2); (4, 7) is wet above the dry (4, 6).
    std::vector<std::vector<float>> parent(7, std::vector<float>(8, 50.0f));
    for (auto& row : parent) row[0] = -5.0f;
    parent[7 - 2][0] = 20.0f;   // (1, 2)
    parent[7 - 2][1] = -3.0f;   // (2, 2)
    parent[7 - 6][3] = -2.0f;   // (4, 6)
    scratch.Write("parent.dat", GridText(parent));

    // Child depths: 30 m, one dry cell (5, 5) inside the footprint cell
    // (4, 4), and five dry cells in the block of parent cell (6, 3).
    std::vector<std::vector<float>> child(9, std::vector<float>(12, 30.0f));
    const auto set = [&](int i, int j, float v) { child[9 - j][i - 1] = v; };
    set(5, 5, -1.0f);
    for (auto [i, j] : {std::pair{10, 1}, {11, 1}, {12, 1}, {10, 2}, {11, 2}}) set(i, j, -2.0f);
    scratch.Write("child.dat", GridText(child));

    LAYER& p = LAYERS(1);
    p.NXTOTAL = 8;
    p.NYTOTAL = 7;
    p.IMS = p.JMS = 1;
    p.DS = p.DX = 300.0f;
    p.DT = 1.0f;
    p.NPART_T = 1;
    p.NPART_S = 1;
    p.NONLINEAR = 1;
    p.BATHY_FILE = "parent.dat";
    p.BATHY_FORMAT = "*";
    // Trailing blanks of a folder name are not part of it.
    p.OUT_FOLDER = scratch.text() + "out/    ";

    LAYER& c = LAYERS(2);
    c.NXTOTAL = 12;
    c.NYTOTAL = 9;
    c.IMS = c.JMS = 1;
    c.DS = c.DX = 100.0f;
    c.DT = 1.0f / 3.0f;
    c.NPART_T = 3;
    c.NPART_S = 3;
    c.NONLINEAR = 1;
    c.LLX = 3;
    c.LLY = 3;
    c.BATHY_FILE = "child.dat";
    c.BATHY_FORMAT = "*";
    c.OUT_FOLDER = scratch.text() + "child/";
  }

  // The set-up in the main program's order, up to the coordinates.
  void RunSetUp() {
    ::testing::internal::CaptureStdout();
    CHECK_MODEL(LAYERS, 2);
    ADJUST_DOMAIN(LAYERS, 2);
    JOINT_POINTS(LAYERS, 2);
    ALLOC_LAYERS(LAYERS, 2);
    INIT_VALUES(LAYERS, 2);
    READ_BATHY(LAYERS, 2);
    NEST_DEPTH(LAYERS, 2);
    REVISE_DEPTH(LAYERS, 2);
    LOOP_RANGES(LAYERS, 2, 0);
    SET_COORDS(LAYERS, 2, nactive);
    console = ::testing::internal::GetCapturedStdout();
  }

  LayerArray LAYERS;
  std::int32_t nactive = 0;
  std::string console;
};

TEST_F(NestedCaseTest, JointPointsAndNestedDepths) {
  RunSetUp();
  const LAYER& p = LAYERS(1);
  EXPECT_EQ(p.JOINT(1), 3);
  EXPECT_EQ(p.JOINT(2), 3);
  EXPECT_EQ(p.JOINT(3), 6);
  EXPECT_EQ(p.JOINT(4), 5);
  // Footprint cells hold the mean of their nine child cells, dry ones too;
  // (6, 3) was averaged before the child's own edge revision.
  EXPECT_FLOAT_EQ(p.H(3, 3), 30.0f);
  EXPECT_FLOAT_EQ(p.H(4, 4), 239.0f / 9.0f);
  EXPECT_FLOAT_EQ(p.H(6, 3), 110.0f / 9.0f);
  EXPECT_FLOAT_EQ(p.H(6, 5), 30.0f);
  EXPECT_EQ(p.H(7, 5), 50.0f);
  // Edge revision of both layers.
  EXPECT_EQ(p.H(1, 2), -3.0f);
  EXPECT_EQ(p.H(2, 1), -3.0f);
  EXPECT_EQ(p.H(4, 7), -2.0f);
  EXPECT_EQ(LAYERS(2).H(12, 2), -2.0f);
  // Joint marks of the ring: every ring cell but (6, 3), whose block holds
  // only three wet cells after the revision; no interior cell.
  for (int j = 3; j <= 5; ++j) {
    for (int i = 3; i <= 6; ++i) {
      const bool ring = i == 3 || i == 6 || j == 3 || j == 5;
      const bool marked = ring && !(i == 6 && j == 3);
      EXPECT_EQ(IsJointMark(p.WORK(i, j)), marked) << i << "," << j;
    }
  }
  EXPECT_FALSE(IsJointMark(p.WORK(2, 3)));
}

TEST_F(NestedCaseTest, JointCheckFile) {
  RunSetUp();
  // 1 outside the parent's sea mask as read, -1 inside, -9 for footprint
  // cells with dry child cells and for marked joint cells.
  const std::vector<std::string> rows = {
      "  1 -1 -1 -1 -1 -1 -1 -1",  // j = 7 ((4, 7) was wet when read)
      "  1 -1 -1  1 -1 -1 -1 -1",  // j = 6
      "  1 -1 -9 -9 -9 -9 -1 -1",  // j = 5
      "  1 -1 -9 -9 -1 -9 -1 -1",  // j = 4: (4, 4) holds a dry child cell
      "  1 -1 -9 -9 -9 -9 -1 -1",  // j = 3
      " -1  1 -1 -1 -1 -1 -1 -1",  // j = 2
      "  1 -1 -1 -1 -1 -1 -1 -1",  // j = 1
  };
  std::string expected;
  for (const std::string& r : rows) expected += r + "\r\n";
  // The folder text ends at its first blank.
  EXPECT_EQ(scratch.Read("out/CHKJNT12.dat"), expected);
}

TEST_F(NestedCaseTest, DepthCheckFilesAndRevisionLog) {
  RunSetUp();
  const std::vector<std::string> parentRows = {
      "   -5.00   50.00   50.00   -2.00   50.00   50.00   50.00   50.00",
      "   -5.00   50.00   50.00   -2.00   50.00   50.00   50.00   50.00",
      "   -5.00   50.00   30.00   30.00   30.00   30.00   50.00   50.00",
      "   -5.00   50.00   30.00   26.56   30.00   30.00   50.00   50.00",
      "   -5.00   50.00   30.00   30.00   30.00   12.22   50.00   50.00",
      "   -3.00   -3.00   50.00   50.00   50.00   50.00   50.00   50.00",
      "   -5.00   -3.00   50.00   50.00   50.00   50.00   50.00   50.00",
  };
  std::string expected;
  for (const std::string& r : parentRows) expected += r + "\r\n";
  EXPECT_EQ(scratch.Read("out/CHKDEPTH1.dat"), expected);

  const auto child = Lines(scratch.Read("child/CHKDEPTH2.dat"));
  ASSERT_EQ(child.size(), 9u);
  EXPECT_EQ(child[7], "   30.00   30.00   30.00   30.00   30.00   30.00   30.00   30.00   30.00"
                      "   -2.00   -2.00   -2.00");  // row 2 after the revision
  EXPECT_EQ(child[4].substr(32, 8), "   -1.00");  // (5, 5)

  const auto log = LogLines();
  const std::vector<std::string> revision = {
      "",
      " *** Locations of the revised bathmetry data at boundary ***",
      " left i=   1 j=   2",
      " down i=   2 j=   1",
      " up i=   4 j=   7",
      "  L=   3",
      "",
      " *** Locations of the revised bathmetry data at boundary ***",
      " right i=  12 j=   2",
      "  L=   1",
      "",
      " *** CFL condition ***",
  };
  auto at = std::search(log.begin(), log.end(), revision.begin(), revision.end());
  EXPECT_NE(at, log.end()) << ::testing::PrintToString(log);
}

TEST_F(NestedCaseTest, CoefficientTablesAndSchedule) {
  RunSetUp();
  const LAYER& p = LAYERS(1);
  const LAYER& c = LAYERS(2);
  // Metre layers: SPH1 = DT / (0.001 DX), SPH2 = SPH4 = g DT / (0.001 DX).
  EXPECT_FLOAT_EQ(p.SPH1(0), 1.0f / 0.3f);
  EXPECT_FLOAT_EQ(p.SPH2(3), 9.8f / 0.3f);
  EXPECT_FLOAT_EQ(c.SPH1(9), (1.0f / 3.0f) / 0.1f);
  // Open-boundary coefficients 1 / sqrt(g h) on sea edge cells only.
  const float deep = 1.0f / std::sqrt(9.8f * 50.0f);
  EXPECT_EQ(p.OBC_B(1), 0.0f);
  EXPECT_EQ(p.OBC_B(2), 0.0f);  // revised to land
  EXPECT_FLOAT_EQ(p.OBC_B(3), deep);
  EXPECT_EQ(p.OBC_T(4), 0.0f);
  EXPECT_FLOAT_EQ(p.OBC_T(5), deep);
  for (int j = 1; j <= 7; ++j) EXPECT_EQ(p.OBC_L(j), 0.0f);
  EXPECT_FLOAT_EQ(p.OBC_R(4), deep);
  EXPECT_FLOAT_EQ(c.OBC_B(1), 1.0f / std::sqrt(9.8f * 30.0f));
  EXPECT_EQ(c.OBC_R(2), 0.0f);
  // A child of three sub-steps: its middle one is 2.
  EXPECT_EQ(nactive, 2);
  EXPECT_TRUE(c.STEP_PRE(1));
  EXPECT_TRUE(c.STEP_MID(2));
  EXPECT_TRUE(c.STEP_POST(3));
  EXPECT_FALSE(c.STEP_POST(1));
  EXPECT_TRUE(LAYERS(3).STEP_MID(3));
  // The full interior window on both layers.
  EXPECT_EQ(p.IE, 7);
  EXPECT_EQ(c.JE, 8);
}

TEST_F(NestedCaseTest, DepthCheckAsNetcdfReplacesTheTemplateVariable) {
  std::string cdl = "netcdf p {\n dimensions:\n  x = 8 ;\n  y = 7 ;\n variables:\n"
                    "  float z(y, x) ;\n data:\n  z = ";
  for (int j = 1; j <= 7; ++j) {
    for (int i = 1; i <= 8; ++i) cdl += (i == 1 ? "-5" : "40") + std::string(i * j == 56 ? " ;\n}\n" : ", ");
  }
  scratch.Write("parent.cdl", cdl);
  platform::ProcessLaunch ncgen;
  ncgen.program = "ncgen";
  ncgen.arguments = {"-o", (scratch.path() / "parent.nc").string(), (scratch.path() / "parent.cdl").string()};
  const auto r = platform::RunProcess(ncgen);
  if (!r.started || r.exitCode != 0) GTEST_SKIP() << "ncgen (netcdf-bin) is not available";

  LayerArray layers;
  LAYER& l = layers(1);
  l.IMAX = l.NXTOTAL = 8;
  l.JMAX = l.NYTOTAL = 7;
  l.IMS = l.JMS = 1;
  l.NONLINEAR = 1;
  l.BATHY_FILE = "parent.nc";
  l.OUT_FOLDER = scratch.text() + "out/";
  ALLOC_LAYERS(layers, 1);
  for (int j = 1; j <= 7; ++j) {
    for (int i = 1; i <= 8; ++i) l.H(i, j) = static_cast<float>(10 * i + j);
  }
  RUN_PARAMS.OUT_EXT = "nc";
  WriteLayerCheckGrid(layers, 1, l.H, DepthCheckName(1, RUN_PARAMS.OUT_EXT));

  RUN_PARAMS.INPUT_FOLDER = scratch.text() + "out/";
  FArray2<float> back;
  READ_GRID(8, 7, 1, 1, 8, 7, 0.0f, 0, back, "CHKDEPTH1.nc", "*");
  for (int j = 1; j <= 7; ++j) {
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(back(i, j), l.H(i, j));
  }
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "parent.nc"));
}

class DepthPromptTest : public testing::SetupTest {
 protected:
  void SetUp() override {
    testing::SetupTest::SetUp();
    LAYER& l = LAYERS(1);
    l.IMAX = 3;
    l.JMAX = 3;
    l.NONLINEAR = 0;
    l.DX = 100.0f;
    l.DT = 1.0f;
    l.OUT_FOLDER = scratch.text();
    ALLOC_LAYERS(LAYERS, 1);
    INIT_VALUES(LAYERS, 1);
    l.H.fill(5.0f);
    l.H(2, 2) = 0.2f;
    l.H(3, 3) = 0.0f;
    RUN_PARAMS.GX1 = 0.1f;
    RUN_PARAMS.GX2 = 0.3f;
    m_previous = std::cin.rdbuf(m_input.rdbuf());
  }
  void TearDown() override {
    std::cin.rdbuf(m_previous);
    std::cin.clear();
    testing::SetupTest::TearDown();
  }
  std::istringstream m_input;
  std::streambuf* m_previous = nullptr;
  LayerArray LAYERS;
};

TEST_F(DepthPromptTest, AsksUntilGx1IsAtLeastGx2ThenRaisesShallowWetCells) {
  m_input.str("0.2\n0.3\n\n0.5 \n0.2\n");
  ::testing::internal::CaptureStdout();
  REVISE_DEPTH(LAYERS, 1);
  const auto lines = Lines(::testing::internal::GetCapturedStdout());
  const std::vector<std::string> prompt = {
      "  Truncation of water area in Linear-eq : GX1 ",
      "  Limit depth of dispersion             : GX2 ",
      "  GX1 must be LARGER than GX2 ", "  GX1=", "  GX2="};
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_TRUE(std::equal(prompt.begin(), prompt.end(), lines.begin()));
  EXPECT_TRUE(std::equal(prompt.begin(), prompt.end(), lines.begin() + 5));
  EXPECT_FLOAT_EQ(RUN_PARAMS.GX1, 0.5f);
  EXPECT_FLOAT_EQ(RUN_PARAMS.GX2, 0.2f);
  EXPECT_FLOAT_EQ(LAYERS(1).H(2, 2), 0.5f);
  EXPECT_EQ(LAYERS(1).H(3, 3), 0.0f);  // dry cells stay
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "CHKDEPTH1.dat"));
}

TEST_F(DepthPromptTest, EndOfConsoleInputEndsTheRun) {
  m_input.str("0.5\n");
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(REVISE_DEPTH(LAYERS, 1), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("end of input"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(LAYERS(1).H(2, 2), 0.2f);  // nothing revised
}

TEST_F(NestedCaseTest, UnwritableJointCheckFileEndsTheRun) {
  FArray2<std::int32_t> table;
  table.allocate(1, 2, 1, 2);
  FArray2<float> marks;
  marks.allocate(1, 2, 1, 2);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(WRITE_CHKJNT(2, 2, table, marks, scratch.text() + "missing/", "CHKJNT12.dat", true),
               RunStopped);
  const auto lines = Lines(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " ERROR, ");
  EXPECT_EQ(lines[1].substr(0, 9), " severe (");
}

// The joint table is written with the integer output format: values that
// do not fit it are written as asterisks, and the file is noted with that
// format for the report at the end of the run.
TEST_F(NestedCaseTest, JointCheckFileThatLostValuesIsNoted) {
  RUN_PARAMS.OUT_FMT_INT = "(10000I1)";
  FArray2<std::int32_t> table;
  table.allocate(1, 2, 1, 2);
  table(1, 1) = kJointSea;
  table(2, 1) = kJointLand;
  table(1, 2) = kJointMarked;
  table(2, 2) = kJointLand;
  FArray2<float> marks;
  marks.allocate(1, 2, 1, 2);
  WRITE_CHKJNT(2, 2, table, marks, scratch.text(), "CHKJNT12.dat", false);
  EXPECT_EQ(scratch.Read("CHKJNT12.dat"), "*1\r\n*1\r\n");
  ASSERT_EQ(RUN_PARAMS.STARRED_FILES.size(), 1u);
  const StarredFile& f = RUN_PARAMS.STARRED_FILES[0];
  EXPECT_EQ(f.file, scratch.text() + "CHKJNT12.dat");
  EXPECT_EQ(f.format, "(10000I1)");
  EXPECT_TRUE(f.integer);
  EXPECT_EQ(f.fields, 2u);
  ::testing::internal::CaptureStdout();
  ReportStarredFiles();
  const auto lines = Lines(::testing::internal::GetCapturedStdout());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            " (a wider format in \"Output file format (integer parameter)\" of \"*.opt\" keeps them)");
}

TEST(DepthCheckNameTest, LayerNumberInFull) {
  EXPECT_EQ(DepthCheckName(1, "dat"), "CHKDEPTH1.dat");
  EXPECT_EQ(DepthCheckName(10, "nc"), "CHKDEPTH10.nc");
  EXPECT_EQ(JointCheckName(1, 2), "CHKJNT12.dat");
  EXPECT_EQ(JointCheckName(9, 10), "CHKJNT910.dat");
}

}  // namespace
}  // namespace tidemill
