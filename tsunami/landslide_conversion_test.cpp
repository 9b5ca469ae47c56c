// The landslide-to-tsunami conversion without a display: the spreading of
// one step onto the tsunami mesh against an independent reference, the grid
// text, the conversion of the bundled sample read back through tidemill's
// own grid reader, Stop, and the refusals.
#include "tsunami/landslide_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>

#include "conditions/orbeck_property.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/test_temp_dir.h"
#include "solver/input/grid_reader.h"
#include "solver/state/farray.h"
#include "solver/state/run_params.h"
#include "tsunami/landslide_case.h"
#include "tsunami/result_folder.h"
#include "tsunami/solver_run.h"
#include "tsunami/tsunami_movement.h"
#include "tsunami/test_landslide_case.h"
#include "tsunami/tsunami_setting.h"

namespace {

using platform::testing_support::TempDir;
namespace fs = std::filesystem;

CDataCalcArea Area(double xmin, double ymin, std::int32_t nx, std::int32_t ny, double dx,
                   double dy) {
  CDataCalcArea a;
  a.xmin = xmin;
  a.ymin = ymin;
  a.nx = nx;
  a.ny = ny;
  a.dx = dx;
  a.dy = dy;
  a.UpdateMaximum();
  return a;
}

// A landslide step file as the engine writes it: 12-character fields with
// three decimals, the northern row first.
void WriteStepFile(const fs::path& path, const std::vector<double>& v, std::int32_t nx,
                   std::int32_t ny) {
  std::ofstream out(path, std::ios::binary);
  for (std::int32_t j = 0; j < ny; ++j) {
    for (std::int32_t i = 0; i < nx; ++i) out << platform::FormatC("%12.3f", v[j * nx + i]);
    out << "\r\n";
  }
}

// Independent reference: every landslide node goes to the tsunami node at
// the smallest Euclidean distance (ties to the larger column, then the
// larger row), found by searching the whole mesh; each node then takes the
// first coincident value or the 1/d-weighted mean.
std::vector<double> ReferenceSpread(const CDataCalcArea& T, const CDataCalcArea& L,
                                    const std::vector<double>& v) {
  struct Acc {
    bool exact = false;
    double exactValue = 0, sv = 0, sw = 0;
    int n = 0;
  };
  std::vector<Acc> acc(T.nx * T.ny);
  for (int i = 0; i < L.nx; ++i) {
    for (int j = 0; j < L.ny; ++j) {
      const double px = L.xmin + i * L.dx, py = L.ymax - j * L.dy;
      if (px < T.xmin - 1e-9 || px > T.xmax + 1e-9 || py < T.ymin - 1e-9 || py > T.ymax + 1e-9)
        continue;
      int bi = -1, bj = -1;
      double best = 1e300;
      for (int ti = 0; ti < T.nx; ++ti) {
        for (int tj = 0; tj < T.ny; ++tj) {
          const double d = std::hypot(T.xmin + ti * T.dx - px, T.ymax - tj * T.dy - py);
          if (d < best || (d == best && (ti > bi || (ti == bi && tj > bj)))) {
            best = d;
            bi = ti;
            bj = tj;
          }
        }
      }
      Acc& a = acc[bj * T.nx + bi];
      ++a.n;
      const double value = v[j * L.nx + i];
      if (best < 1e-9) {
        if (!a.exact) {
          a.exact = true;
          a.exactValue = value;
        }
      } else {
        a.sv += value / best;
        a.sw += 1.0 / best;
      }
    }
  }
  std::vector<double> out(T.nx * T.ny, 0.0);
  for (int k = 0; k < T.nx * T.ny; ++k) {
    if (acc[k].exact) out[k] = acc[k].exactValue;
    else if (acc[k].n > 0) out[k] = acc[k].sv / acc[k].sw;
  }
  return out;
}

std::vector<double> RandomValues(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> d(-5000, 5000);
  std::vector<double> v(n);
  for (double& x : v) x = d(rng) / 1000.0;  // exactly what three decimals hold
  return v;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Spreading

TEST(LandslideSpreading, MatchesAnIndependentReferenceOnRandomPlacements) {
  TempDir dir;
  std::mt19937 rng(20);
  const CDataCalcArea T = Area(0, 0, 21, 17, 10, 10);
  struct Mesh {
    std::int32_t nx, ny;
    double dx, dy;
  };
  const Mesh meshes[] = {{9, 7, 4, 4}, {6, 5, 20, 20}, {11, 9, 2, 3}, {7, 7, 10, 10},
                         {5, 12, 7.5, 2.5}};
  int compared = 0;
  for (const Mesh& m : meshes) {
    for (int trial = 0; trial < 12; ++trial) {
      // Placements on a quarter-metre raster, some sticking out of T.
      std::uniform_int_distribution<int> px(-200, 4 * 200), py(-200, 4 * 160);
      const CDataCalcArea L = Area(px(rng) / 4.0, py(rng) / 4.0, m.nx, m.ny, m.dx, m.dy);
      const std::vector<double> v = RandomValues(rng, m.nx * m.ny);
      const fs::path file = dir / "M0000000.dat";
      WriteStepFile(file, v, m.nx, m.ny);
      const auto got = ExpandMORVANEtoSelvoraData(T, L, file);
      if (L.xmax < T.xmin || L.ymax < T.ymin) {
        EXPECT_FALSE(got.has_value()) << "placement " << L.xmin << "," << L.ymin;
        continue;
      }
      ASSERT_TRUE(got.has_value()) << "placement " << L.xmin << "," << L.ymin;
      const std::vector<double> want = ReferenceSpread(T, L, v);
      for (int k = 0; k < T.nx * T.ny; ++k) {
        ASSERT_NEAR((*got)[k], want[k], 1e-12 * (1 + std::fabs(want[k])))
            << "node " << k % T.nx << "," << k / T.nx << " placement " << L.xmin << ","
            << L.ymin << " pitch " << m.dx;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 45);
}

TEST(LandslideSpreading, AlignedEqualMeshesGiveTheValuesUnchanged) {
  TempDir dir;
  const CDataCalcArea T = Area(100, 200, 12, 10, 5, 5);
  const CDataCalcArea L = Area(115, 210, 6, 4, 5, 5);
  std::mt19937 rng(3);
  const std::vector<double> v = RandomValues(rng, 24);
  WriteStepFile(dir / "s.dat", v, 6, 4);
  const auto got = ExpandMORVANEtoSelvoraData(T, L, dir / "s.dat");
  ASSERT_TRUE(got);
  // Landslide column i, row j (north first) lies on tsunami column
  // (115 - 100)/5 + i = 3 + i and row (245 - 225)/5 + j = 4 + j.
  for (int tj = 0; tj < T.ny; ++tj) {
    for (int ti = 0; ti < T.nx; ++ti) {
      const int i = ti - 3, j = tj - 4;
      const double want = (i >= 0 && i < 6 && j >= 0 && j < 4) ? v[j * 6 + i] : 0.0;
      EXPECT_EQ((*got)[tj * T.nx + ti], want) << ti << "," << tj;
    }
  }
}

TEST(LandslideSpreading, CoarserLandslideLeavesTheNodesBetweenAtZero) {
  TempDir dir;
  const CDataCalcArea T = Area(0, 0, 9, 9, 10, 10);
  const CDataCalcArea L = Area(0, 0, 5, 5, 20, 20);
  const std::vector<double> v(25, 1.5);
  WriteStepFile(dir / "s.dat", v, 5, 5);
  const auto got = ExpandMORVANEtoSelvoraData(T, L, dir / "s.dat");
  ASSERT_TRUE(got);
  for (int tj = 0; tj < 9; ++tj)
    for (int ti = 0; ti < 9; ++ti)
      EXPECT_EQ((*got)[tj * 9 + ti], (ti % 2 == 0 && tj % 2 == 0) ? 1.5 : 0.0) << ti << "," << tj;
}

TEST(LandslideSpreading, InverseDistanceMeanWhenNothingCoincides) {
  TempDir dir;
  // Tsunami pitch 10, landslide pitch 4, placed 1 m east and 1 m north of
  // node (1, 1) counted from the south-west: nodes at x = 11, 15, 19, ...
  const CDataCalcArea T = Area(0, 0, 5, 5, 10, 10);
  const CDataCalcArea L = Area(11, 11, 3, 3, 4, 4);
  // Rows from the north: y = 19, 15, 11.
  const std::vector<double> v = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  WriteStepFile(dir / "s.dat", v, 3, 3);
  const auto got = ExpandMORVANEtoSelvoraData(T, L, dir / "s.dat");
  ASSERT_TRUE(got);
  // Tsunami node (10, 10) takes x = 11 and 15 (15 is half-way between 10
  // and 20 and goes east: not here), y = 11 and 15 (15 goes south: here).
  // So it collects (11,11) d=sqrt2 v=7 and (11,15) d=sqrt26 v=4.
  const double a = 1 / std::sqrt(2.0), b = 1 / std::sqrt(26.0);
  const double node1010 = (7 * a + 4 * b) / (a + b);
  // Row of y = 10 is row 3 from the north; column of x = 10 is 1.
  EXPECT_NEAR((*got)[3 * 5 + 1], node1010, 1e-12);
}

TEST(LandslideSpreading, StepFileFields) {
  TempDir dir;
  const CDataCalcArea T = Area(0, 0, 5, 2, 1, 1);
  {
    std::ofstream out(dir / "s.dat", std::ios::binary);
    // A number followed by letters, a blank field and text after the last
    // field; the second row with LF only and no line end after it.
    out << "   12.5abcde" << "       1.000" << "       2.000" << "            " << "      -3.250"
        << "ignored\r\n";
    out << "       4.000       0.000         abc      -0.001       5.500";
  }
  const auto got = ExpandMORVANEtoSelvoraData(T, T, dir / "s.dat");
  ASSERT_TRUE(got);
  const std::vector<double> want = {12.5, 1, 2, 0, -3.25,  //
                                    4,    0, 0, -0.001, 5.5};
  EXPECT_EQ(*got, want);
}

// A step file that ends before the case's mesh does (a run that stopped
// while writing it, a disk that filled, a copy cut short) no longer holds
// the change of its step: it is refused, naming the file and the row where
// it ends, instead of being read as no motion.
TEST(LandslideSpreading, AStepFileCutOffIsRefusedNamingTheRowWhereItEnds) {
  TempDir dir;
  const CDataCalcArea T = Area(0, 0, 3, 3, 1, 1);
  const std::string row = "       1.000       2.000       3.000";
  const struct {
    const char* what;
    std::string text;
    int endsAt;  // 0: read whole
  } cases[] = {
      {"whole", row + "\r\n" + row + "\r\n" + row + "\r\n", 0},
      {"whole, no line end after the last row", row + "\n" + row + "\n" + row, 0},
      {"0 bytes", "", 1},
      {"two rows of three", row + "\r\n" + row + "\r\n", 3},
      {"the first row two fields", row.substr(0, 24) + "\r\n" + row + "\r\n" + row + "\r\n", 1},
      {"the last row cut in its last field", row + "\r\n" + row + "\r\n" + row.substr(0, 30), 3},
      {"an empty row", row + "\r\n\r\n" + row + "\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path step = dir / "M0000040.dat";
    std::ofstream(step, std::ios::binary) << c.text;
    if (c.endsAt == 0) {
      const auto got = ExpandMORVANEtoSelvoraData(T, T, step);
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, (std::vector<double>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
      continue;
    }
    try {
      ExpandMORVANEtoSelvoraData(T, T, step);
      ADD_FAILURE() << "not refused";
    } catch (const LandslideStepError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(kStepFileCutOffText) + "\n\"" + step.string() + "\"\n" +
                    platform::FormatC("%d 行目で終わっています (メッシュは 3 行、1 行に 3 個の値)。", c.endsAt) +
                    "\n" + kStepMissingAdvice);
    }
  }
}

// A diverged landslide run writes values that are no numbers; they are
// refused with the file and the line, while fields without any value keep
// reading as 0.
TEST(LandslideSpreading, StepFieldsThatAreNoFiniteNumberAreRefusedWithTheirLine) {
  TempDir dir;
  const CDataCalcArea T = Area(0, 0, 4, 3, 1, 1);
  const struct {
    const char* field;
    bool refused;
    double value;
  } cases[] = {
      {"nan", true, 0},       {"-nan", true, 0},      {"NaN", true, 0},
      {"inf", true, 0},       {"-inf", true, 0},      {"+Infinity", true, 0},
      {"1e999", true, 0},     {"-1.5e400", true, 0},  {"************", true, 0},
      {"  ********", true, 0}, {"1.#INF00", true, 0},  {"-1.#IND00", true, 0},
      {"1.#QNAN0", true, 0},  {"", false, 0},         {"abc", false, 0},
      {"-", false, 0},        {"1e-999", false, 0},   {"-2.5xyz", false, -2.5},
  };
  for (const auto& c : cases) {
    {
      std::ofstream out(dir / "M0000030.dat", std::ios::binary);
      out << "       1.000       1.000       1.000       1.000\r\n";
      out << "       1.000       1.000" << platform::FormatC("%12s", c.field) << "       1.000\r\n";
      out << "       1.000       1.000       1.000       1.000\r\n";
    }
    if (!c.refused) {
      const auto got = ExpandMORVANEtoSelvoraData(T, T, dir / "M0000030.dat");
      ASSERT_TRUE(got) << c.field;
      EXPECT_EQ((*got)[1 * 4 + 2], c.value) << c.field;
      continue;
    }
    try {
      ExpandMORVANEtoSelvoraData(T, T, dir / "M0000030.dat");
      ADD_FAILURE() << c.field << ": not refused";
    } catch (const LandslideStepError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(kStepValueNotFiniteText, 0), 0u) << text;
      EXPECT_NE(text.find("\"" + (dir / "M0000030.dat").string() + "\""), std::string::npos) << text;
      EXPECT_NE(text.find("2 行目、3 番目の値: \"" + TrimWhiteSpace(c.field) + "\""),
                std::string::npos)
          << text;
    }
  }
}

// tidemill reads the grids as 4-byte reals: no value is written that it
// would read as no number, whether the inverse-distance sum overflowed or a
// value lies beyond a 4-byte real.
TEST(LandslideSpreading, ValuesTheSolverCannotReadAreRefusedNamingTheStep) {
  TempDir dir;
  const CDataCalcArea T = Area(0, 0, 5, 5, 10, 10);
  const struct {
    CDataCalcArea placed;
    double value;
    bool refused;
  } cases[] = {
      // Nodes 0.7 m and more from the tsunami nodes: the sum of v / d
      // overflows.
      {Area(10.5, 10.5, 3, 3, 4, 4), 1.7e308, true},
      {Area(10.5, 10.5, 3, 3, 4, 4), -1.7e308, true},
      // Coincident nodes give their value as it is.
      {Area(10, 10, 2, 2, 10, 10), 3.5e38, true},
      {Area(10, 10, 2, 2, 10, 10), -1e39, true},
      {Area(10, 10, 2, 2, 10, 10), 3.4e38, false},
  };
  for (const auto& c : cases) {
    const fs::path step = dir / "M0000120.dat";
    {
      std::ofstream out(step, std::ios::binary);
      for (int j = 0; j < c.placed.ny; ++j) {
        for (int i = 0; i < c.placed.nx; ++i) out << platform::FormatC("%12.4e", c.value);
        out << "\r\n";
      }
    }
    if (!c.refused) {
      const auto got = ExpandMORVANEtoSelvoraData(T, c.placed, step);
      ASSERT_TRUE(got);
      EXPECT_EQ(FormatGroundChangeValue((*got)[3 * 5 + 1]), "3.4e+38");
      continue;
    }
    try {
      ExpandMORVANEtoSelvoraData(T, c.placed, step);
      ADD_FAILURE() << c.value << ": not refused";
    } catch (const LandslideStepError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(kSpreadValueTooLargeText, 0), 0u) << text;
      EXPECT_NE(text.find("\"" + step.string() + "\""), std::string::npos) << text;
      EXPECT_NE(text.find("津波計算領域の列 "), std::string::npos) << text;
    }
  }
}

TEST(LandslideSpreading, NothingForNoNodesNoOverlapOrNoFile) {
  TempDir dir;
  const CDataCalcArea T = Area(0, 0, 5, 5, 10, 10);
  WriteStepFile(dir / "s.dat", std::vector<double>(4, 1.0), 2, 2);
  EXPECT_FALSE(ExpandMORVANEtoSelvoraData(T, Area(41, 0, 2, 2, 1, 1), dir / "s.dat"));
  EXPECT_FALSE(ExpandMORVANEtoSelvoraData(T, Area(0, -10, 2, 2, 1, 1), dir / "s.dat"));
  EXPECT_FALSE(ExpandMORVANEtoSelvoraData(T, Area(0, 0, 0, 2, 1, 1), dir / "s.dat"));
  EXPECT_FALSE(ExpandMORVANEtoSelvoraData(T, Area(0, 0, 2, 2, 1, 1), dir / "none.dat"));
  // Unplaced: the null corner lies far outside.
  EXPECT_FALSE(ExpandMORVANEtoSelvoraData(T, Area(kNoValue, kNoValue, 2, 2, 1, 1), dir / "s.dat"));
  // Sticking out to the west: the outside nodes are dropped, the rest kept.
  WriteStepFile(dir / "w.dat", {1, 2, 3, 4, 5, 6}, 3, 2);
  const auto west = ExpandMORVANEtoSelvoraData(T, Area(-10, 0, 3, 2, 10, 10), dir / "w.dat");
  ASSERT_TRUE(west);
  EXPECT_EQ((*west)[3 * 5 + 0], 2.0);  // y = 10 is row 3
  EXPECT_EQ((*west)[3 * 5 + 1], 3.0);
  EXPECT_EQ((*west)[4 * 5 + 0], 5.0);
  EXPECT_EQ((*west)[4 * 5 + 1], 6.0);
}

// ---------------------------------------------------------------------------
// Grid text

TEST(GroundChangeGrid, ValueTexts) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{0.0, "0"},          {-0.0, "0"},          {0.25, "0.25"},
               {-1.5, "-1.5"},      {0.000125, "0.000125"}, {-0.000125, "-0.000125"},
               {0.0000125, "1.25e-05"}, {1e6, "1e+06"},     {123456.0, "123456"},
               {1234567.0, "1.23457e+06"}, {2.0000001, "2"}};
  for (const auto& c : cases) EXPECT_EQ(FormatGroundChangeValue(c.v), c.text) << c.v;
}

TEST(GroundChangeGrid, RowsCommasAndLineEnds) {
  EXPECT_EQ(FormatGroundChangeGrid({0, 0.25, -0.000125, 1, 2, 3}, 3, 2),
            "0,0.25,-0.000125\r\n1,2,3\r\n");
  EXPECT_EQ(FormatGroundChangeGrid({1, 2}, 1, 2), "1\r\n2\r\n");
}

// Every step file of the run falls to the time of the series nearest to
// its own (a tie to the later), and the series runs until the time of the
// last file: no step file is left out, none is counted twice, and none is
// handed on more than half an interval from its time (and the half tenth
// its name rounds). The run's list, where there is one, says which files
// make the run; without it, the run's surfaces do, each with its M file.
TEST(GroundChangeGrid, EveryStepFileFallsToTheNearestTimeOfTheSeries) {
  using Grids = std::vector<std::pair<int, std::vector<int>>>;  // grid, its files (tenths)
  const struct {
    const char* what;
    std::vector<int> files;        // step files of the folder (tenths)
    std::optional<std::vector<int>> list;  // the run's list, when it left one
    double interval;
    Grids grids;
    const char* missing = "";
    bool repeats = false;
    std::vector<int> surfaces = {};  // G files of the folder (tenths)
    bool folderForMissing = false;   // the missing M file is a folder
  } cases[] = {
      {"on every time", {0, 5, 10}, {}, 0.5, {{0, {0}}, {5, {5}}, {10, {10}}}},
      {"a time without a file", {0, 5, 10, 20}, {}, 0.5,
       {{0, {0}}, {5, {5}}, {10, {10}}, {15, {}}, {20, {20}}}},
      {"the end nearer the time before", {0, 3, 6, 9, 10}, {}, 0.3,
       {{0, {0}}, {3, {3}}, {6, {6}}, {9, {9, 10}}}},
      {"the end nearer the time after", {0, 3, 6, 9, 11}, {}, 0.3,
       {{0, {0}}, {3, {3}}, {6, {6}}, {9, {9}}, {12, {11}}}},
      {"every 3 s, ended at 16 s", {0, 30, 60, 90, 120, 150, 160}, {}, 3.0,
       {{0, {0}}, {30, {30}}, {60, {60}}, {90, {90}}, {120, {120}}, {150, {150, 160}}}},
      {"files between the times, a tie to the later", {0, 10, 12, 15, 30}, {}, 1.0,
       {{0, {0}}, {10, {10, 12}}, {20, {15}}, {30, {30}}}},
      {"saved every 0.1 s, handed on every 0.5 s", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 41}, {}, 0.5,
       {{0, {0, 1, 2}}, {5, {3, 4, 5, 6, 7}}, {10, {8, 9, 10, 11, 12}}, {15, {}}, {20, {}}, {25, {}},
        {30, {}}, {35, {}}, {40, {41}}}},
      {"saved every 1 s, handed on every 0.5 s", {0, 10, 20}, {}, 0.5,
       {{0, {0}}, {5, {}}, {10, {10}}, {15, {}}, {20, {20}}}},
      // Saved every 1 s a step after the times (a variable step, 0.07 s):
      // a name may round to the tenth after.
      {"names a tenth after the times", {0, 10, 21, 30, 41}, {}, 1.0,
       {{0, {0}}, {10, {10}}, {20, {21}}, {30, {30}}, {40, {41}}}},
      // 0.01 s saved every 0.25 s: 0.25 s is written a step late, M0000003;
      // the series names it M0000002 (2.5 rounds to even).
      {"every 0.25 s, written a step late", {0, 3, 5, 8, 10}, {}, 0.25,
       {{0, {0}}, {2, {3}}, {5, {5}}, {8, {8}}, {10, {10}}}},
      // 0.15 s: 0.45 s is named M0000004 by the series, M0000005 by a run
      // that summed its steps.
      {"every 0.15 s", {0, 2, 3, 5, 6}, {}, 0.15, {{0, {0}}, {2, {2}}, {3, {3}}, {4, {5}}, {6, {6}}}},
      {"only the start", {0}, {}, -1.0, {{0, {0}}}},
      {"no file at time 0", {5, 10}, {}, 0.5, {}},
      {"no files", {}, {}, 0.5, {}},
      // The names in tenths of a second cannot follow the times.
      {"every 0.05 s", {0, 1, 2, 3}, {}, 0.05, {}, "", true},
      {"an interval of 0", {0, 10}, {}, 0.0, {}, "", true},
      {"no interval", {0, 10}, {}, std::nan(""), {}, "", true},
      // The run's list: what it names is the run, other step files are not.
      {"the run's list", {0, 10, 20, 30}, std::vector<int>{0, 10, 30}, 1.0,
       {{0, {0}}, {10, {10}}, {20, {}}, {30, {30}}}},
      {"a listed file missing", {0, 10, 30}, std::vector<int>{0, 10, 20, 30}, 1.0, {}, "M0000020.dat"},
      {"an empty list", {0, 10}, std::vector<int>{}, 1.0, {}},
      // Without the list: the run's surfaces, each with its M file.
      {"no list, every surface with its file", {0, 10, 20, 30}, {}, 1.0,
       {{0, {0}}, {10, {10}}, {20, {20}}, {30, {30}}}, "", false, {0, 10, 20, 30}},
      {"no list, a surface without its file", {0, 10, 30}, {}, 1.0, {}, "M0000020.dat", false,
       {0, 10, 20, 30}},
      {"no list, a folder in place of a file", {0, 10, 30}, {}, 1.0, {}, "M0000020.dat", false,
       {0, 10, 20, 30}, true},
      {"no list, the earliest missing named", {0, 30}, {}, 1.0, {}, "M0000010.dat", false, {0, 10, 20, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Files that are no step files do not count.
    for (const char* other :
         {"M0000090.txt", "MX.dat", "M00000x0.dat", "G00000x0.dat", "M-000090.dat", "M1.dat", "M000009.dat"})
      std::ofstream(dir / other) << "x";
    fs::create_directory(dir / "M0000995.dat");
    for (int t : c.files) std::ofstream(dir / LandslideStepFileName(t / 10.0)) << "x";
    for (int t : c.surfaces) std::ofstream(dir / ("G" + platform::FormatC("%07d", t) + ".dat")) << "x";
    if (c.folderForMissing) fs::create_directory(dir / c.missing);
    if (c.list) {
      std::ofstream list(dir / "OutputList.dat", std::ios::binary);
      for (int t : *c.list) list << "G" << platform::FormatC("%07d", t) << ".dat\r\n";
    }
    const LandslideStepSeries series = ListLandslideStepSeries(dir.path(), c.interval);
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> sources;
    for (const auto& [grid, files] : c.grids) {
      names.push_back(LandslideStepFileName(grid / 10.0));
      sources.emplace_back();
      for (int t : files) sources.back().push_back(LandslideStepFileName(t / 10.0));
    }
    EXPECT_EQ(series.names, names);
    EXPECT_EQ(series.sources, sources);
    EXPECT_EQ(series.missingFile, c.missing);
    EXPECT_EQ(series.repeatsName, c.repeats);
    EXPECT_FALSE(series.badList);
    EXPECT_FALSE(series.tooLong);
    EXPECT_EQ(ListLandslideStepFiles(dir.path(), c.interval), names);
  }
  // A list that names something other than the run's surfaces cannot tell
  // which files make the run.
  for (const std::string& text : {std::string("G0000000.dat\r\nnotes\r\n"), std::string("M0000000.dat\r\n")}) {
    TempDir dir;
    std::ofstream(dir / "M0000000.dat") << "x";
    std::ofstream(dir / "OutputList.dat", std::ios::binary) << text;
    const LandslideStepSeries series = ListLandslideStepSeries(dir.path(), 1.0);
    EXPECT_TRUE(series.badList) << text;
    EXPECT_TRUE(series.names.empty()) << text;
  }
  EXPECT_TRUE(ListLandslideStepFiles(fs::path("/nonexistent/folder"), 0.5).empty());
}

// A folder without the run's list gives the grids that the list gives.
TEST(GroundChangeGrid, AWholeFolderWithoutItsListGivesTheGridsOfTheList) {
  TempDir dir;
  const fs::path results = dir / "slope";
  fs::copy(tsunami_testing::SampleFolder() / "slope", results);
  for (const double interval : {1.0, 0.5, 3.0, 0.3}) {
    const LandslideStepSeries listed = ListLandslideStepSeries(results, interval);
    fs::rename(results / "OutputList.dat", dir / "OutputList.dat");
    const LandslideStepSeries unlisted = ListLandslideStepSeries(results, interval);
    fs::rename(dir / "OutputList.dat", results / "OutputList.dat");
    ASSERT_FALSE(listed.names.empty()) << interval;
    EXPECT_EQ(unlisted.names, listed.names) << interval;
    EXPECT_EQ(unlisted.sources, listed.sources) << interval;
  }
}

// The grids of a conversion and the step files take one rule of names, which
// the clean-up of Input and the run's count share.
TEST(GroundChangeGrid, NamesOfGridsAndTheirTemporaryFiles) {
  const struct {
    const char* name;
    std::optional<std::int64_t> number;
    bool conversionFile;
  } cases[] = {
      {"M0000000.dat", 0, true},
      {"M0000125.dat", 125, true},
      {"M123456789.dat", 123456789, true},
      {"M1.dat", std::nullopt, false},
      {"M000001.dat", std::nullopt, false},
      {"M-000001.dat", std::nullopt, false},
      {"M+000001.dat", std::nullopt, false},
      {"M00000x1.dat", std::nullopt, false},
      {"M0000001.txt", std::nullopt, false},
      {"G0000001.dat", std::nullopt, false},
      {"M99999999999999999999.dat", std::nullopt, false},
      {".M0000010.dat.a1B2c3", std::nullopt, true},
      {".M123456789.dat.a1B2c3", std::nullopt, true},
      {".M1.dat.a1B2c3", std::nullopt, false},
      {kGroundChangeRecordName, std::nullopt, true},
      {".GroundChangeSource.txt.a1B2c3", std::nullopt, true},
      {"Geometry.dat", std::nullopt, false},
      {"ManningMap.dat", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GroundChangeFileNumber(c.name), c.number) << c.name;
    EXPECT_EQ(IsGroundChangeFile(c.name), c.conversionFile) << c.name;
  }
  EXPECT_EQ(GroundChangeFileNumber(LandslideStepFileName(1234567.8)), 12345678);
}

// ---------------------------------------------------------------------------
// The conversion of the bundled sample

namespace {

fs::path SourceDir() {
  const char* s = std::getenv("MORVANE_SOURCE_DIR");
  return s != nullptr ? fs::path(s) : fs::path(".");
}

// A progress window that records what it is told and can press Stop after
// a given line.
struct RecordingProgress : ITsunamiInputProgress {
  std::vector<std::string> lines;
  std::string caption, heading;
  int opened = 0, closed = 0;
  int stopAfter = -1;
  std::int32_t* stop = nullptr;
  std::vector<std::vector<std::string>> folderAtLine;
  fs::path input;
  void OpenMessageWindow(const std::string& c, const std::string& h) override {
    ++opened;
    caption = c;
    heading = h;
  }
  void AddMessageText(const std::string& text) override {
    lines.push_back(text);
    if (static_cast<int>(lines.size()) == stopAfter && stop != nullptr) *stop = 1;
  }
  void CloseMessageWindow() override { ++closed; }
};

struct SampleConversion : ::testing::Test {
  TempDir dir;
  fs::path casePath = SourceDir() / "samples/landslide/slope.mvx21";
  CDataTsunamiSetting settings;
  CDataCalcArea tsunamiArea;
  CDataCalcArea caseArea;
  std::int32_t stop = 0;
  RecordingProgress progress;
  platform::ScopedMessageBoxHook boxes;

  void SetUp() override {
    COrbeckProperty bay, slope;
    ASSERT_TRUE(ReadLandslideCaseFile(
        (SourceDir() / "samples/landslide/slope-tsunami.svt").string(), bay, nullptr, false));
    ASSERT_TRUE(ReadLandslideCaseFile(casePath.string(), slope, nullptr, false));
    tsunamiArea = bay.GetCalcArea();
    caseArea = slope.GetCalcArea();
    ASSERT_TRUE(tsunami_testing::PlaceInSampleBay(settings, casePath, dir.path()));
    progress.stop = &stop;
  }

  TsunamiInputResult Run() {
    TsunamiInputJob job;
    job.settings = &settings;
    job.tsunamiArea = tsunamiArea;
    job.dataFilePath = (dir / "bay.svt").string();
    job.stopFlag = &stop;
    job.progress = &progress;
    return MakeTsunamiInputFromLandslide(job);
  }

  // Everything in the Input folder: each file's bytes, "<folder>" for a
  // folder, "<link>" for a link.
  std::map<std::string, std::string> InputFolder() {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "Input", ec)) {
      const std::string name = e.path().filename().string();
      if (e.is_symlink()) entries[name] = "<link>";
      else if (e.is_directory()) entries[name] = "<folder>";
      else entries[name] = ReadAll(e.path());
    }
    return entries;
  }

  std::vector<double> StepValues(const std::string& name) {
    std::vector<double> v;
    std::ifstream in(fs::path(settings.landslideResultFolder) / name);
    std::string line;
    while (std::getline(in, line)) {
      for (std::size_t k = 0; k + 12 <= line.size() + 1 && k < line.size(); k += 12)
        v.push_back(platform::ParseLeadingDouble(line.substr(k, 12)));
    }
    return v;
  }
};

}  // namespace

TEST_F(SampleConversion, EveryStepBecomesAGridThatTidemillReadsBack) {
  ASSERT_EQ(settings.timeStep, 1.0);
  const TsunamiInputResult r = Run();
  ASSERT_EQ(r.outcome, TsunamiInputOutcome::Made);
  EXPECT_TRUE(boxes.Shown().empty());
  const std::vector<std::string> names = ListLandslideStepFiles(settings.landslideResultFolder, 1.0);
  ASSERT_GE(names.size(), 10u);
  EXPECT_EQ(r.filesMade, static_cast<int>(names.size()));
  EXPECT_EQ(progress.caption, "MORVANE -> Selvora  File making...");
  EXPECT_EQ(progress.heading, "Current");
  EXPECT_EQ(progress.closed, 1);
  ASSERT_EQ(progress.lines.size(), names.size());
  EXPECT_EQ(progress.lines[2], platform::Format("(3 / %d) Making File M0000020.dat",
                                                static_cast<int>(names.size())));

  const int nx = tsunamiArea.nx, ny = tsunamiArea.ny;
  const CDataCalcArea L = [&] {
    CDataCalcArea a = caseArea;
    a.xmin = 700;
    a.ymin = 600;
    a.UpdateMaximum();
    return a;
  }();
  // The hand check below relies on a 25 m bay mesh on whole metres and a
  // 10 m landslide mesh: every 50 m the two meshes share a node.
  ASSERT_EQ(tsunamiArea.dx, 25.0);
  ASSERT_EQ(caseArea.dx, 10.0);
  ASSERT_EQ(std::fmod(tsunamiArea.xmin, 25.0), 0.0);
  ASSERT_EQ(std::fmod(tsunamiArea.ymax, 25.0), 0.0);

  tidemill::RUN_PARAMS.INPUT_FOLDER = r.inputFolder.string() + "/";
  int nonZeroChecked = 0, meanChecked = 0;
  for (const std::string& name : names) {
    const fs::path grid = r.inputFolder / name;
    const std::string text = ReadAll(grid);
    // CR LF after every line, nothing after the last.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), ny);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\r'), ny);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");

    tidemill::FArray2<float> G;
    tidemill::READ_GRID(nx, ny, 1, 1, nx, ny, 0.0f, 0, G, name, "*");
    const std::vector<double> step = StepValues(name);
    ASSERT_EQ(static_cast<int>(step.size()), caseArea.nx * caseArea.ny);
    auto landslide = [&](int i, int j) { return step[j * caseArea.nx + i]; };
    auto tidemillAt = [&](double x, double y) {
      const int ti = static_cast<int>(std::lround((x - tsunamiArea.xmin) / 25.0));
      const int tjNorth = static_cast<int>(std::lround((tsunamiArea.ymax - y) / 25.0));
      // tidemill's rows count from the south, from 1.
      return static_cast<double>(G(ti + 1, ny - tjNorth));
    };
    // Shared nodes: the landslide value unchanged.
    for (int i = 0; i < caseArea.nx; i += 5) {
      for (int j = 0; j < caseArea.ny; j += 5) {
        const double x = L.xmin + i * 10, y = L.ymax - j * 10;
        if (std::fmod(x - tsunamiArea.xmin, 25.0) != 0 || std::fmod(tsunamiArea.ymax - y, 25.0) != 0)
          continue;
        ASSERT_NEAR(tidemillAt(x, y), landslide(i, j), 1e-5 + 1e-5 * std::fabs(landslide(i, j)))
            << name << " node " << i << "," << j;
        if (landslide(i, j) != 0.0) ++nonZeroChecked;
      }
    }
    // Bay nodes half-way between shared nodes (725 m, 625 m and every 50 m
    // on) collect the four landslide nodes 5 m away in x and y: their mean.
    for (double x = L.xmin + 25; x + 5 <= L.xmax; x += 50) {
      for (double y = L.ymin + 25; y + 5 <= L.ymax; y += 50) {
        const int i = static_cast<int>((x - 5 - L.xmin) / 10);
        const int j = static_cast<int>((L.ymax - y - 5) / 10);
        const double mean = (landslide(i, j) + landslide(i + 1, j) + landslide(i, j + 1) +
                             landslide(i + 1, j + 1)) / 4;
        ASSERT_NEAR(tidemillAt(x, y), mean, 1e-5 + 1e-5 * std::fabs(mean)) << name << " " << x << "," << y;
        if (mean != 0.0) ++meanChecked;
      }
    }
    // Outside the placed area: 0.
    EXPECT_EQ(G(1, 1), 0.0f);
    EXPECT_EQ(G(nx, ny), 0.0f);
  }
  EXPECT_GT(nonZeroChecked, 20);
  EXPECT_GT(meanChecked, 0);
}

TEST_F(SampleConversion, StopLeavesOnlyCompleteGrids) {
  // A grid from an earlier conversion and a file of another kind.
  fs::create_directories(dir / "Input");
  std::ofstream(dir / "Input" / "M0099990.dat") << "old";
  std::ofstream(dir / "Input" / "bathymetry.dat") << "keep";
  progress.stopAfter = 3;
  const TsunamiInputResult r = Run();
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::Stopped);
  EXPECT_EQ(r.filesMade, 3);
  EXPECT_EQ(progress.closed, 1);
  std::vector<std::string> present;
  for (const auto& e : fs::directory_iterator(dir / "Input"))
    present.push_back(e.path().filename().string());
  std::sort(present.begin(), present.end());
  EXPECT_EQ(present, (std::vector<std::string>{"M0000000.dat", "M0000010.dat", "M0000020.dat",
                                               "bathymetry.dat"}));
  // Each one complete: a full set of rows.
  for (const char* n : {"M0000000.dat", "M0000010.dat", "M0000020.dat"}) {
    const std::string text = ReadAll(dir / "Input" / n);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), tsunamiArea.ny) << n;
  }
}

// Every refusal, of the case, of the step files or of a value in them,
// leaves the Input folder as it was: the grids and the record of the
// conversion before, byte for byte, and nothing more.
TEST_F(SampleConversion, RefusalsAreToldAndLeaveInputAsItWas) {
  const fs::path results = dir / "results";
  const auto copyResults = [&] {
    fs::remove_all(results);
    fs::copy(settings.landslideResultFolder, results);
    settings.landslideResultFolder = results.string();
  };
  // A step file with `text` in place of the row of `row` (from 1).
  const auto replaceRow = [&](const char* name, int row, const std::string& text) {
    std::istringstream in(ReadAll(results / name));
    std::string out, line;
    for (int k = 1; std::getline(in, line); ++k) out += (k == row ? text : line + "\n");
    std::ofstream(results / name, std::ios::binary) << out;
  };
  const std::string path3 = (dir / "results" / "M0000030.dat").string();
  const struct {
    const char* what;
    std::function<void(CDataTsunamiSetting&)> change;
    TsunamiInputOutcome outcome;
    std::string text;  // the message, or its start when `textStarts`
    bool textStarts = false;
  } cases[] = {
      {"no case (Del)", [](auto& s) { s.landslideCaseFile.clear(); }, TsunamiInputOutcome::NoCase,
       kNoLandslideCaseText},
      {"case gone", [](auto& s) { s.landslideCaseFile = "/nonexistent/a.mvx21"; },
       TsunamiInputOutcome::CaseUnreadable, LoadMessageText(1001, 0)},
      {"unplaced", [](auto& s) { s.placementX = kNoValue; }, TsunamiInputOutcome::NotPlaced,
       kNotPlacedText},
      {"outside", [](auto& s) { s.placementX = 1e6; }, TsunamiInputOutcome::OutsideDomain,
       kOutsideDomainText},
      {"no results", [](auto& s) { s.landslideResultFolder = "/nonexistent"; },
       TsunamiInputOutcome::NoResults, LoadMessageText(1043, 0)},
      {"a step file missing", [&](auto&) { fs::remove(results / "M0000050.dat"); },
       TsunamiInputOutcome::SeriesGap, std::string(kStepSeriesGapText), true},
      {"the list unreadable", [&](auto&) { std::ofstream(results / "OutputList.dat") << "?\n"; },
       TsunamiInputOutcome::SeriesGap, LoadMessageText(1001, 0), true},
      {"names that repeat", [](auto& s) { s.timeStep = 0.04; }, TsunamiInputOutcome::SeriesGap,
       kStepSeriesIntervalText, true},
      {"too many grids",
       [&](auto&) {
         fs::remove(results / "OutputList.dat");
         fs::copy_file(results / "M0000000.dat", results / "M0200000.dat");
       },
       TsunamiInputOutcome::TooManySteps, kStepSeriesTooLongText, true},
      {"a step file cut off", [&](auto&) { fs::resize_file(results / "M0000030.dat", 1000); },
       TsunamiInputOutcome::BadStepValue, std::string(kStepFileCutOffText) + "\n\"" + path3 + "\"\n3 行目で",
       true},
      {"a step file of 0 bytes", [&](auto&) { fs::resize_file(results / "M0000030.dat", 0); },
       TsunamiInputOutcome::BadStepValue, std::string(kStepFileCutOffText) + "\n\"" + path3 + "\"\n1 行目で",
       true},
      {"a value that is no number",
       [&](auto&) { replaceRow("M0000030.dat", 4, "        -nan" + std::string(12 * 40, ' ') + "\r\n"); },
       TsunamiInputOutcome::BadStepValue,
       std::string(kStepValueNotFiniteText) + "\n\"" + path3 + "\"\n4 行目、1 番目の値: \"-nan\""},
      {"a step file in place of which is a folder",
       [&](auto&) {
         fs::remove(results / "M0000030.dat");
         fs::create_directory(results / "M0000030.dat");
       },
       TsunamiInputOutcome::SeriesGap, std::string(kStepSeriesGapText), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CDataTsunamiSetting kept = settings;
    copyResults();
    // The conversion before, with a file of another kind beside it.
    fs::remove_all(dir / "Input");
    ASSERT_EQ(Run().outcome, TsunamiInputOutcome::Made);
    std::ofstream(dir / "Input" / "bathymetry.dat") << "keep";
    const auto before = InputFolder();
    ASSERT_EQ(before.size(), 19u);
    progress = RecordingProgress{};
    progress.stop = &stop;

    c.change(settings);
    platform::ScopedMessageBoxHook hook;
    const TsunamiInputResult r = Run();
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(InputFolder() == before);
    ASSERT_EQ(hook.Shown().size(), 1u);
    if (c.textStarts) {
      EXPECT_EQ(hook.Shown()[0].text.rfind(c.text, 0), 0u) << hook.Shown()[0].text;
    } else {
      EXPECT_EQ(hook.Shown()[0].text, c.text);
    }
    EXPECT_EQ(hook.Shown()[0].caption, kConversionCaption);
    EXPECT_EQ(hook.Shown()[0].icon, platform::MsgIcon::Warning);
    // The window opens only for the making of the grids.
    EXPECT_EQ(progress.opened, c.outcome == TsunamiInputOutcome::BadStepValue ? 1 : 0);
    EXPECT_EQ(progress.closed, progress.opened);
    settings = kept;
  }
}

// A landslide case saved as Input.mvx21 in the tsunami result folder keeps
// its results in the Input folder of the tsunami run: the conversion, which
// clears the grids there, is refused before it removes a step file of the
// landslide, however the folder is reached.
TEST_F(SampleConversion, AnInputFolderThatIsTheLandslideResultFolderIsRefused) {
  const fs::path inputCase = dir / "Input.mvx21";
  fs::copy_file(casePath, inputCase);
  fs::copy(settings.landslideResultFolder, dir / "Input");
  fs::create_directory_symlink(dir / "Input", dir / "slide-link");
  fs::create_directory(dir / "x");
  ASSERT_TRUE(LoadLandslideCaseForTsunami(settings, inputCase.string(), false, ""));
  settings.landslideCaseFile = inputCase.string();
  ASSERT_EQ(fs::path(settings.landslideResultFolder), dir / "Input");
  const auto before = InputFolder();
  ASSERT_GT(before.count("M0000160.dat"), 0u);
  for (const fs::path& reached : {dir / "Input", dir / "slide-link", dir / "x" / ".." / "Input"}) {
    SCOPED_TRACE(reached.string());
    settings.landslideResultFolder = reached.string();
    platform::ScopedMessageBoxHook hook;
    const TsunamiInputResult r = Run();
    EXPECT_EQ(r.outcome, TsunamiInputOutcome::BadFolder);
    EXPECT_TRUE(InputFolder() == before);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, std::string(kInputIsLandslideFolderText) + "\n\"" + (dir / "Input").string() +
                                        "\"\n" + kInputIsLandslideFolderAdvice);
    EXPECT_EQ(progress.opened, 0);
  }
}

TEST_F(SampleConversion, ResultFolderRule) {
  // A chosen folder that exists is used; one that does not falls back to
  // the folder beside the data file, which is not written back.
  EXPECT_EQ(TsunamiResultFolder(settings, "/d/bay.svt"), dir.path());
  settings.chosenResultFolder = (dir / "gone").string();
  EXPECT_EQ(TsunamiResultFolder(settings, (dir / "bay.x.svt").string()), dir / "bay.x_Tsunami");
  EXPECT_EQ(settings.chosenResultFolder, (dir / "gone").string());
  EXPECT_TRUE(TsunamiResultFolder(settings, "").empty());
  platform::ScopedMessageBoxHook hook;
  TsunamiInputJob job;
  job.settings = &settings;
  job.tsunamiArea = tsunamiArea;
  const TsunamiInputResult r = MakeTsunamiInputFromLandslide(job);
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::NotSaved);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1039, 0));
  // The default folder is made when used.
  job.dataFilePath = (dir / "bay.svt").string();
  job.stopFlag = &stop;
  EXPECT_EQ(MakeTsunamiInputFromLandslide(job).outcome, TsunamiInputOutcome::Made);
  EXPECT_TRUE(fs::exists(dir / "bay_Tsunami" / "Input" / "M0000000.dat"));
}

// A chosen folder as a case file may store it (blanks around it, or the
// backslashes of another system): the conversion, the run's check and the
// Clear results command all take the same folder, so the run finds the
// grids that the conversion made.
TEST_F(SampleConversion, TheConversionAndTheRunTakeOneChosenFolder) {
  COrbeckProperty bayProperty;
  CField bayGround;
  ASSERT_TRUE(ReadLandslideCaseFile((SourceDir() / "samples/landslide/slope-tsunami.svt").string(), bayProperty,
                                    &bayGround, false));
  std::string backslashed = dir.path().string();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& stored : {dir.path().string() + " ", " " + dir.path().string(), backslashed}) {
    SCOPED_TRACE(stored);
    fs::remove_all(dir / "Input");
    settings.chosenResultFolder = stored;
    const TsunamiInputResult r = Run();
    ASSERT_EQ(r.outcome, TsunamiInputOutcome::Made);
    EXPECT_EQ(r.inputFolder, dir / "Input");

    CTsunamiMovement tsunami;
    tsunami.settings = settings;
    tsunami.settings.calcTime = 20.0;
    tsunami.settings.lastStep = 20;
    TsunamiRunRequest rq;
    rq.analysisMode = 1;
    rq.property = &bayProperty;
    rq.ground = &bayGround;
    rq.tsunami = &tsunami;
    rq.dataPath = (dir / "bay.svt").string();
    rq.solverProgram = "/nonexistent/tidemill";
    rq.caption = "test";
    ITsunamiRunHost host;
    {
      // Past the check: the confirmation names the folder, and Cancel ends it.
      platform::ScopedMessageBoxHook hook({platform::MsgResult::Cancel});
      EXPECT_EQ(RunTsunamiSolver(rq, host).outcome, TsunamiRunOutcome::Cancelled);
      ASSERT_EQ(hook.Shown().size(), 1u);
      EXPECT_NE(hook.Shown()[0].text.find("\n" + dir.path().string()), std::string::npos) << hook.Shown()[0].text;
    }
    {
      platform::ScopedMessageBoxHook hook({platform::MsgResult::Cancel});
      EXPECT_FALSE(ClearTsunamiResults(tsunami, rq.dataPath, {}, "test"));
      ASSERT_EQ(hook.Shown().size(), 1u);
      EXPECT_EQ(hook.Shown()[0].text, kClearResultsQuestion + dir.path().string());
    }
  }
  EXPECT_FALSE(fs::exists(dir / "bay_Tsunami"));
}

TEST_F(SampleConversion, EmptyingInputNeverFollowsALink) {
  TempDir other;
  std::ofstream(other / "M0000000.dat") << "not ours";
  fs::create_directory_symlink(other.path(), dir / "Input");
  platform::ScopedMessageBoxHook hook;
  const TsunamiInputResult r = Run();
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::BadFolder);
  EXPECT_EQ(ReadAll(other / "M0000000.dat"), "not ours");
  ASSERT_EQ(hook.Shown().size(), 1u);
}

TEST_F(SampleConversion, GridsReplaceALinkInsteadOfWritingThroughIt) {
  TempDir other;
  std::ofstream(other / "mine.dat") << "the user's own file";
  fs::create_directories(dir / "Input");
  fs::create_symlink(other / "mine.dat", dir / "Input" / "M0000000.dat");
  fs::create_symlink(other / "record.txt", dir / "Input" / kGroundChangeRecordName);
  const TsunamiInputResult r = Run();
  ASSERT_EQ(r.outcome, TsunamiInputOutcome::Made);
  EXPECT_EQ(ReadAll(other / "mine.dat"), "the user's own file");
  EXPECT_FALSE(fs::exists(other / "record.txt"));
  EXPECT_FALSE(fs::is_symlink(dir / "Input" / "M0000000.dat"));
  const std::string grid = ReadAll(dir / "Input" / "M0000000.dat");
  EXPECT_EQ(std::count(grid.begin(), grid.end(), '\n'), tsunamiArea.ny);
}

TEST_F(SampleConversion, OnlyAFinishedConversionOfThePlacementIsRecorded) {
  const fs::path input = dir / "Input";
  const auto series = [&] { return ListLandslideStepSeries(settings.landslideResultFolder, 1.0); };
  ASSERT_EQ(Run().outcome, TsunamiInputOutcome::Made);
  EXPECT_TRUE(GroundChangeBelongsToPlacement(input, settings, tsunamiArea, series()));
  // A refused conversion leaves the earlier grids and record, which no
  // longer match what is set.
  for (const auto& change : std::vector<std::function<void(CDataTsunamiSetting&)>>{
           [](auto& s) { s.placementX = 1e6; }, [](auto& s) { s.landslideCaseFile.clear(); }}) {
    CDataTsunamiSetting kept = settings;
    change(settings);
    platform::ScopedMessageBoxHook hook;
    EXPECT_NE(Run().outcome, TsunamiInputOutcome::Made);
    EXPECT_TRUE(fs::exists(input / "M0000000.dat"));
    EXPECT_FALSE(GroundChangeBelongsToPlacement(input, settings, tsunamiArea, series()));
    settings = kept;
  }
  // Another mesh, then a stopped conversion: no match either.
  CDataCalcArea moved = tsunamiArea;
  moved.xmin += 25.0;
  EXPECT_FALSE(GroundChangeBelongsToPlacement(input, settings, moved, series()));
  progress.lines.clear();
  progress.stopAfter = 2;
  EXPECT_EQ(Run().outcome, TsunamiInputOutcome::Stopped);
  EXPECT_FALSE(fs::exists(input / kGroundChangeRecordName));
  EXPECT_FALSE(GroundChangeBelongsToPlacement(input, settings, tsunamiArea, series()));
}

// A step file that goes from the landslide results after the conversion:
// the run's list still names it, so the series cannot be handed on whole,
// and the grids converted no longer belong to it.
TEST_F(SampleConversion, GridsOfASeriesThatLostAStepSinceNoLongerBelong) {
  const fs::path results = dir / "slope-results";
  fs::copy(settings.landslideResultFolder, results);
  settings.landslideResultFolder = results.string();
  const auto series = [&] { return ListLandslideStepSeries(results, settings.timeStep); };
  ASSERT_EQ(Run().outcome, TsunamiInputOutcome::Made);
  EXPECT_TRUE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea, series()));
  fs::remove(results / "M0000020.dat");
  EXPECT_EQ(series().missingFile, "M0000020.dat");
  EXPECT_TRUE(series().names.empty());
  EXPECT_FALSE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea, series()));
}

// Two step files whose values tidemill reads, but whose sum in one grid it
// would not: the conversion ends at that grid, naming it, and no grid of it
// takes the place of those before.
TEST_F(SampleConversion, ASumBeyondWhatTidemillReadsEndsTheConversion) {
  const fs::path results = dir / "large";
  fs::create_directories(results);
  for (const char* name : {"M0000000.dat", "M0000005.dat", "M0000010.dat"}) {
    std::ofstream out(results / name, std::ios::binary);
    for (int j = 0; j < caseArea.ny; ++j) {
      for (int i = 0; i < caseArea.nx; ++i) out << platform::FormatC("%12.4e", 2e38);
      out << "\r\n";
    }
  }
  settings.landslideResultFolder = results.string();
  const TsunamiInputResult r = Run();
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::BadStepValue);
  EXPECT_EQ(r.filesMade, 1);  // the grid of time 0, from one file
  // 0.5 s, half-way, goes to 1 s with the file of 1 s.
  EXPECT_TRUE(InputFolder().empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string& text = boxes.Shown()[0].text;
  EXPECT_EQ(text.rfind(std::string(kSpreadValueTooLargeText) + "\n\"" + (results / "M0000010.dat").string() + "\"\n", 0),
            0u)
      << text;
  EXPECT_NE(text.find("4e+38"), std::string::npos) << text;
  EXPECT_EQ(progress.closed, 1);
}

// A landslide case whose pitch places no nodes is refused before anything
// is touched.
TEST_F(SampleConversion, ACaseWhosePitchIsNoFiniteNumberAboveZeroIsRefused) {
  const fs::path copy = dir / "case" / "slope.mvx21";
  fs::create_directories(copy.parent_path());
  const struct {
    double dx, dy;
  } cases[] = {{std::nan(""), 10},
               {10, std::nan("")},
               {0, 10},
               {10, 0},
               {-10, 10},
               {HUGE_VAL, 10},
               // A pitch whose 40 meshes span more than a double holds.
               {10, 1e308}};
  for (const auto& c : cases) {
    tsunami_testing::WriteLandslideCase(copy, [&](COrbeckProperty& p) {
      p.calcArea.dx = c.dx;
      p.calcArea.dy = c.dy;
    });
    settings.landslideCaseFile = copy.string();
    fs::create_directories(dir / "Input");
    std::ofstream(dir / "Input" / "M0000000.dat") << "earlier";
    platform::ScopedMessageBoxHook hook;
    const TsunamiInputResult r = Run();
    EXPECT_EQ(r.outcome, TsunamiInputOutcome::BadPitch) << c.dx << " " << c.dy;
    EXPECT_EQ(ReadAll(dir / "Input" / "M0000000.dat"), "earlier");
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text.rfind(std::string(kLandslidePitchText) + "\n\"" + copy.string() + "\"", 0),
              0u)
        << hook.Shown()[0].text;
    EXPECT_EQ(progress.opened, 0);
  }
  // The case as it is converts.
  tsunami_testing::WriteLandslideCase(copy, [](COrbeckProperty&) {});
  EXPECT_EQ(Run().outcome, TsunamiInputOutcome::Made);

  // The tsunami mesh (the open case's area, which a damaged case file can
  // give any pitch) likewise, before anything is written.
  const CDataCalcArea kept = tsunamiArea;
  for (const auto& c : cases) {
    tsunamiArea = kept;
    tsunamiArea.dx = c.dx;
    tsunamiArea.dy = c.dy;
    std::ofstream(dir / "Input" / "M0000000.dat") << "earlier";
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(Run().outcome, TsunamiInputOutcome::BadPitch) << c.dx << " " << c.dy;
    EXPECT_EQ(ReadAll(dir / "Input" / "M0000000.dat"), "earlier");
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text.rfind(std::string(kTsunamiPitchText) + "\n", 0), 0u) << hook.Shown()[0].text;
  }
}

// A landslide run that saved its results every 100 steps of 0.01 s: the
// series is the one it wrote, a second apart, whatever its interval in
// seconds says.
TEST_F(SampleConversion, ASeriesSavedByStepsConvertsWhole) {
  const fs::path copy = dir / "bysteps.mvx21";
  const std::vector<std::string> names = tsunami_testing::WriteCaseSavedBySteps(copy);
  ASSERT_TRUE(LoadLandslideCaseForTsunami(settings, copy.string(), false, ""));
  settings.landslideCaseFile = copy.string();
  EXPECT_EQ(settings.timeStep, 1.0);
  EXPECT_EQ(settings.landslideResultFolder, (dir / "bysteps").string());
  const TsunamiInputResult r = Run();
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::Made);
  EXPECT_EQ(r.filesMade, 4);
  for (const std::string& name : names) EXPECT_TRUE(fs::exists(dir / "Input" / name)) << name;
  EXPECT_TRUE(boxes.Shown().empty());
}

// A step file that the run's list names and the folder lacks: nothing is
// converted and the missing file is named. Without the list, a surface of
// the run whose step file is missing is refused the same way; a whole
// folder converts, and a time without a file gets a grid of zeros.
TEST_F(SampleConversion, AStepFileMissingFromTheRunIsRefusedWithItsName) {
  const fs::path results = dir / "gap";
  tsunami_testing::WriteStepFiles(results, {"M0000000.dat", "M0000010.dat", "M0000030.dat"});
  std::ofstream(results / "OutputList.dat", std::ios::binary)
      << "G0000000.dat\r\nG0000010.dat\r\nG0000020.dat\r\nG0000030.dat\r\n";
  settings.landslideResultFolder = results.string();
  fs::create_directories(dir / "Input");
  std::ofstream(dir / "Input" / "M0000000.dat") << "earlier";
  const std::string missingText = std::string(kStepSeriesGapText) + "\n" + kStepMissingText + "\"" +
                                  (results / "M0000020.dat").string() + "\"\n" + kStepMissingAdvice;
  TsunamiInputResult r = Run();
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::SeriesGap);
  EXPECT_EQ(r.filesMade, 0);
  EXPECT_EQ(ReadAll(dir / "Input" / "M0000000.dat"), "earlier");
  EXPECT_EQ(progress.opened, 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, missingText);

  // A list that cannot be read.
  std::ofstream(results / "OutputList.dat", std::ios::binary) << "G0000000.dat\r\n???\r\n";
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(Run().outcome, TsunamiInputOutcome::SeriesGap);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1001, 0) + "\n\"" + (results / "OutputList.dat").string() +
                                        "\"\n" + kStepMissingAdvice);
  }

  // Without the list, the run's surfaces name its outputs.
  fs::remove(results / "OutputList.dat");
  for (const char* surface : {"G0000000.dat", "G0000010.dat", "G0000020.dat", "G0000030.dat"})
    fs::copy_file(tsunami_testing::SampleFolder() / "slope" / "G0000000.dat", results / surface);
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(Run().outcome, TsunamiInputOutcome::SeriesGap);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, missingText);
    EXPECT_EQ(ReadAll(dir / "Input" / "M0000000.dat"), "earlier");
  }
  fs::remove(results / "G0000020.dat");

  // A tsunami time step of 0.05 s (a landslide case saved every 0.05 s):
  // the names in tenths of a second cannot follow; an interval of 0.1 s
  // saved in the case hands the same files on.
  settings.timeStep = 0.05;
  {
    platform::ScopedMessageBoxHook hook;
    r = Run();
    EXPECT_EQ(r.outcome, TsunamiInputOutcome::SeriesGap);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text,
              "津波計算の時間刻みでは、時刻ごとの地形変化ファイルを 0.1 秒単位のファイル名で区別できないため、"
              "変換できません。\n"
              "津波計算の時間刻み 0.05 秒: 時刻 0.05 秒の地形変化ファイルの名前が前の時刻と同じ \"M0000000.dat\" "
              "になります。\n"
              "「地すべり計算結果」は津波計算の時間刻みを地すべり計算の出力間隔にします。"
              "地すべり計算の出力間隔を 0.1 秒の倍数にしてそのデータファイルを保存し、「地すべり計算結果」で配置し直せば、"
              "同じ結果ファイルを地すべり計算をやり直さずに渡せます。地すべり計算をやり直すときも、出力間隔を 0.1 秒の倍数に"
              "してください。");
  }

  // 0, 1 and 3 s, and zeros at 2 s.
  settings.timeStep = 1.0;
  r = Run();
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::Made);
  EXPECT_EQ(r.filesMade, 4);
  const std::string zeros = ReadAll(dir / "Input" / "M0000020.dat");
  EXPECT_EQ(zeros, FormatGroundChangeGrid(std::vector<double>(tsunamiArea.nx * tsunamiArea.ny, 0.0),
                                          tsunamiArea.nx, tsunamiArea.ny));
}

// The step files around a time of the series are spread one by one and
// summed into its grid; a grid of one file is that file's grid as it
// stands. The record names every file read, so a file changed since,
// whichever grid it went into, makes the grids stale.
TEST_F(SampleConversion, StepFilesAroundATimeAreSummedIntoItsGrid) {
  const fs::path results = dir / "slope-results";
  fs::copy(settings.landslideResultFolder, results);
  settings.landslideResultFolder = results.string();
  const CDataCalcArea placed = GetPlacedLandslideArea(settings);
  const auto spread = [&](const std::string& name) {
    return *ExpandMORVANEtoSelvoraData(tsunamiArea, placed, results / name);
  };
  // Handed on every second: each grid is its own file's.
  ASSERT_EQ(Run().outcome, TsunamiInputOutcome::Made);
  for (int t = 0; t <= 16; ++t) {
    const std::string name = LandslideStepFileName(t);
    EXPECT_EQ(ReadAll(dir / "Input" / name), FormatGroundChangeGrid(spread(name), tsunamiArea.nx, tsunamiArea.ny))
        << name;
  }

  // Every 3 s: 0 (0 and 1 s), 3 (2 to 4 s), ..., 15 s (14 to 16 s).
  settings.timeStep = 3.0;
  progress.lines.clear();
  const TsunamiInputResult r = Run();
  ASSERT_EQ(r.outcome, TsunamiInputOutcome::Made);
  EXPECT_EQ(r.filesMade, 6);
  ASSERT_EQ(progress.lines.size(), 6u);
  EXPECT_EQ(progress.lines[5], "(6 / 6) Making File M0000150.dat");
  for (int k = 0; k <= 5; ++k) {
    std::vector<double> sum(static_cast<std::size_t>(tsunamiArea.nx) * tsunamiArea.ny, 0.0);
    for (int t = std::max(0, 3 * k - 1); t <= std::min(3 * k + 1, 16); ++t) {
      const std::vector<double> step = spread(LandslideStepFileName(t));
      for (std::size_t e = 0; e < sum.size(); ++e) sum[e] += step[e];
    }
    const std::string name = LandslideStepFileName(3.0 * k);
    EXPECT_EQ(ReadAll(dir / "Input" / name), FormatGroundChangeGrid(sum, tsunamiArea.nx, tsunamiArea.ny)) << name;
  }
  // Grids of the earlier conversion that this series does not name are gone.
  EXPECT_FALSE(fs::exists(dir / "Input" / "M0000010.dat"));
  EXPECT_FALSE(fs::exists(dir / "Input" / "M0000160.dat"));
  const std::string record = ReadAll(dir / "Input" / kGroundChangeRecordName);
  EXPECT_NE(record.find("grid=M0000000.dat,M0000000.dat,"), std::string::npos) << record;
  EXPECT_NE(record.find(",M0000010.dat,"), std::string::npos) << record;
  EXPECT_NE(record.find("grid=M0000030.dat,M0000020.dat,"), std::string::npos) << record;
  EXPECT_NE(record.find(",M0000160.dat,"), std::string::npos) << record;
  const auto series = [&] { return ListLandslideStepSeries(results, settings.timeStep); };
  EXPECT_TRUE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea, series()));
  // A file summed into a grid under another name, written again.
  const auto before = fs::last_write_time(results / "M0000020.dat");
  fs::last_write_time(results / "M0000020.dat", before + std::chrono::seconds(2));
  EXPECT_FALSE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea, series()));
  ASSERT_EQ(Run().outcome, TsunamiInputOutcome::Made);
  EXPECT_TRUE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea, series()));
}

// Files in Input that the conversion did not write, under names close to
// those of its grids, neither stay in the way of the run nor get removed;
// the conversion's own grids, however long their names, are replaced.
TEST_F(SampleConversion, OnlyTheConversionsOwnFilesInInputCount) {
  fs::create_directories(dir / "Input");
  for (const char* other : {"M1.dat", "M000001.dat", "M0000001.txt", "bathymetry.dat"})
    std::ofstream(dir / "Input" / other) << "not a grid";
  // A grid of an earlier conversion of a long series, and a write of one
  // that was cut off.
  std::ofstream(dir / "Input" / "M123456789.dat") << "earlier";
  std::ofstream(dir / "Input" / ".M0000010.dat.Ab12Cd") << "cut off";
  // The folder of a conversion cut off while it made its grids, and
  // folders that are not such a folder or hold something else.
  for (const char* folder : {".GroundChange.Ab12Cd", ".GroundChange.Ef34Gh", ".GroundChange.Ab12Cde"}) {
    fs::create_directories(dir / "Input" / folder);
    std::ofstream(dir / "Input" / folder / "M0000010.dat") << "cut off";
  }
  std::ofstream(dir / "Input" / ".GroundChange.Ef34Gh" / "notes.txt") << "the user's";
  ASSERT_EQ(Run().outcome, TsunamiInputOutcome::Made);
  for (const char* other : {"M1.dat", "M000001.dat", "M0000001.txt", "bathymetry.dat"})
    EXPECT_EQ(ReadAll(dir / "Input" / other), "not a grid") << other;
  EXPECT_FALSE(fs::exists(dir / "Input" / "M123456789.dat"));
  EXPECT_FALSE(fs::exists(dir / "Input" / ".M0000010.dat.Ab12Cd"));
  EXPECT_FALSE(fs::exists(dir / "Input" / ".GroundChange.Ab12Cd"));
  EXPECT_EQ(ReadAll(dir / "Input" / ".GroundChange.Ef34Gh" / "notes.txt"), "the user's");
  EXPECT_TRUE(fs::exists(dir / "Input" / ".GroundChange.Ab12Cde" / "M0000010.dat"));
  EXPECT_TRUE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea,
                                             ListLandslideStepSeries(settings.landslideResultFolder, 1.0)));
  // A grid of this kind of name that the conversion did not make: stale.
  std::ofstream(dir / "Input" / "M0009990.dat") << "0";
  EXPECT_FALSE(GroundChangeBelongsToPlacement(dir / "Input", settings, tsunamiArea,
                                              ListLandslideStepSeries(settings.landslideResultFolder, 1.0)));
}

// A damaged case whose results are saved at an interval that is no finite
// number above 0 (by time, or by steps of such a constant step): its step
// files cannot be told apart by time, so the conversion refuses it with the
// interval's message and leaves Input as it was.
TEST_F(SampleConversion, AStepIntervalThatIsNoFiniteNumberAboveZeroIsRefused) {
  const fs::path copy = dir / "case" / "slope.mvx21";
  std::vector<std::string> names;
  for (int k = 0; k <= 16; ++k) names.push_back(LandslideStepFileName(k));
  tsunami_testing::WriteStepFiles(dir / "case" / "slope", names);
  const double nan = std::nan("");
  const struct {
    bool byTime;
    double value;
  } cases[] = {{true, 0.0}, {true, -0.01}, {true, nan}, {false, 0.0}, {false, -0.01}, {false, nan}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.byTime ? "every " : "by steps of ") + std::to_string(c.value));
    tsunami_testing::WriteLandslideCase(copy, [&](COrbeckProperty& p) {
      p.outputSetting.intervalByTime = c.byTime ? 1 : 0;
      if (c.byTime) {
        p.outputSetting.outputIntervalTime = c.value;
      } else {
        p.outputSetting.outputInterval = 10;
        p.timeStep.useConstantStep = 1;
        p.timeStep.constantTimeStep = c.value;
      }
    });
    ASSERT_TRUE(LoadLandslideCaseForTsunami(settings, copy.string(), false, ""));
    settings.landslideCaseFile = copy.string();
    fs::create_directories(dir / "Input");
    std::ofstream(dir / "Input" / "M0000000.dat") << "earlier";
    platform::ScopedMessageBoxHook hook;
    const TsunamiInputResult r = Run();
    EXPECT_EQ(r.outcome, TsunamiInputOutcome::SeriesGap);
    EXPECT_EQ(r.filesMade, 0);
    EXPECT_EQ(ReadAll(dir / "Input" / "M0000000.dat"), "earlier");
    EXPECT_FALSE(fs::exists(dir / "Input" / kGroundChangeRecordName));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text.rfind(kStepSeriesIntervalText, 0), 0u) << hook.Shown()[0].text;
  }
  EXPECT_EQ(progress.opened, 0);
}

// tidemill reads at most kMaxGroundChangeSeries grids of a series: the
// listing tells a longer series (the run's last file counts too), and the
// conversion refuses it before anything is made, saying how many grids the
// series needs at this tsunami time step. A longer output interval saved in
// the landslide case hands the same files on; a new landslide run is asked
// for only when the run's own files are more than tidemill reads. The run
// refuses such a series with the same words.
TEST_F(SampleConversion, ASeriesLongerThanTidemillReadsIsRefused) {
  const fs::path results = dir / "long";
  fs::create_directories(results);
  const auto write = [&](int tenths) { std::ofstream(results / LandslideStepFileName(tenths / 10.0)) << "0"; };
  for (int k = 0; k < kMaxGroundChangeSeries; ++k) write(k);
  LandslideStepSeries series = ListLandslideStepSeries(results, 0.1);
  EXPECT_FALSE(series.tooLong);
  EXPECT_EQ(series.names.size(), static_cast<std::size_t>(kMaxGroundChangeSeries));
  // The run's last file nearer the time after the last that tidemill reads
  // is one grid more; nearer the time before, it is not.
  {
    const fs::path halves = dir / "halves";
    fs::create_directories(halves);
    for (int k = 0; k < kMaxGroundChangeSeries; ++k) std::ofstream(halves / LandslideStepFileName(k * 0.5)) << "0";
    EXPECT_FALSE(ListLandslideStepSeries(halves, 0.5).tooLong);
    std::ofstream(halves / LandslideStepFileName((kMaxGroundChangeSeries - 1) * 0.5 + 0.2)) << "0";
    EXPECT_FALSE(ListLandslideStepSeries(halves, 0.5).tooLong);
    std::ofstream(halves / LandslideStepFileName((kMaxGroundChangeSeries - 1) * 0.5 + 0.3)) << "0";
    series = ListLandslideStepSeries(halves, 0.5);
    EXPECT_TRUE(series.tooLong);
    EXPECT_EQ(series.gridsNeeded, kMaxGroundChangeSeries + 1.0);
    EXPECT_TRUE(series.names.empty());
  }

  fs::create_directories(dir / "Input");
  std::ofstream(dir / "Input" / "M0000000.dat") << "earlier";
  const auto refused = [&](const fs::path& folder, double step) {
    settings.landslideResultFolder = folder.string();
    settings.timeStep = step;
    platform::ScopedMessageBoxHook hook;
    const TsunamiInputResult r = Run();
    EXPECT_EQ(r.outcome, TsunamiInputOutcome::TooManySteps);
    EXPECT_EQ(r.filesMade, 0);
    EXPECT_EQ(progress.opened, 0);
    EXPECT_EQ(ReadAll(dir / "Input" / "M0000000.dat"), "earlier");
    EXPECT_FALSE(fs::exists(dir / "Input" / kGroundChangeRecordName));
    EXPECT_EQ(hook.Shown().size(), 1u);
    return hook.Shown().empty() ? std::string() : hook.Shown()[0].text;
  };
  // Three files, the last at 2000 s: 20001 grids at 0.1 s.
  {
    const fs::path three = dir / "three";
    fs::create_directories(three);
    for (const char* name : {"M0000000.dat", "M0000010.dat", "M0020000.dat"}) std::ofstream(three / name) << "0";
    series = ListLandslideStepSeries(three, 0.1);
    EXPECT_TRUE(series.tooLong);
    EXPECT_EQ(series.gridsNeeded, 20001.0);
    EXPECT_EQ(series.stepFiles, 3u);
    const std::string text = refused(three, 0.1);
    EXPECT_EQ(text, GroundChangeSeriesTooLongText(series, 0.1));
    EXPECT_EQ(text,
              "津波計算の時間刻みでは地形変化ファイルが多すぎるため、変換できません。\n"
              "津波計算の時間刻み 0.1 秒では地形変化ファイルが 20001 個必要ですが、"
              "津波計算が読めるのは 10000 個までです (地すべり計算結果のファイルは 3 個)。\n"
              "「地すべり計算結果」は津波計算の時間刻みを地すべり計算の出力間隔にします。"
              "地すべり計算の出力間隔を長くしてそのデータファイルを保存し、「地すべり計算結果」で配置し直せば、"
              "同じ結果ファイルを地すべり計算をやり直さずに渡せます。");
    // At an interval of 1 s the same files go: 2001 grids.
    settings.timeStep = 1.0;
    EXPECT_FALSE(ListLandslideStepSeries(three, 1.0).tooLong);
    EXPECT_EQ(ListLandslideStepSeries(three, 1.0).names.size(), 2001u);
  }
  // More files than tidemill reads: a new landslide run is one way.
  write(kMaxGroundChangeSeries);
  series = ListLandslideStepSeries(results, 0.1);
  EXPECT_TRUE(series.tooLong);
  EXPECT_EQ(series.stepFiles, static_cast<std::size_t>(kMaxGroundChangeSeries) + 1);
  const std::string text = refused(results, 0.1);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), std::string(kSeriesStepFromCaseText) + kStepFilesTooManyAdvice);
  EXPECT_NE(text.find("10001 個必要"), std::string::npos) << text;
}
