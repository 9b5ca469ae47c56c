/*
 * Tests CHECK_MODEL by filling a fresh LayerArray from per-layer switch tuples, capturing stdout,
 * catching RunStopped and comparing the console lines with expected text. The cases cover the
 * summary of valid layers, every bad switch being reported before one closing error, the odd and
 * positive temporal partition rule, and the parent and child coordinate and nonlinearity rules.
 */
#include "solver/setup/model_checks.h"

#include <gtest/gtest.h>

#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

using testing::Lines;

// Brace tuples in the tests follow this field order, so {0, 1, 1, 1} is a non-dispersive,
// spherical, nonlinear layer with one temporal part.
struct LayerModel {
  int dispersive, coord, npartT, nonlinear;
};

class ModelChecksTest : public testing::SetupTest {
 protected:
  // Runs the checks; returns the console lines and whether the run ended.
  std::vector<std::string> Run(std::initializer_list<LayerModel> layers, bool* stopped) {
    LayerArray LAYERS;
    int L = 0;
    for (const LayerModel& m : layers) {
      // Layers are numbered from 1 in the order given, so L ends as the layer count handed to
      // CHECK_MODEL.
      LAYER& l = LAYERS(++L);
      l.DISPERSIVE = m.dispersive;
      l.COORD = m.coord;
      l.NPART_T = m.npartT;
      l.NONLINEAR = m.nonlinear;
    }
    *stopped = false;
    ::testing::internal::CaptureStdout();
    // RunStopped is caught so that the captured stdout is still read back and compared even when
    // the checks end the run.
    try {
      CHECK_MODEL(LAYERS, L);
    } catch (const RunStopped&) {
      *stopped = true;
    }
    return Lines(::testing::internal::GetCapturedStdout());
  }
};

TEST_F(ModelChecksTest, SummaryOfEveryLayer) {
  bool stopped = true;
  // Coordinate 1 gives the spherical line and 0 the Cartesian one, and dispersive 1 gives the
  // dispersive-wave model.
  const auto lines = Run({{0, 1, 1, 1}, {1, 0, 3, 1}}, &stopped);
  EXPECT_FALSE(stopped);
  const std::vector<std::string> expected = {
      "",
      " [Numerical model]",
      " REGION  1: " + fio::Pad("NONLINEAR LONG-WAVE MODEL", 50),
      std::string(12, ' ') + fio::Pad("WITH SPHERICAL COORDINATE SYSTEM", 50),
      "",
      " REGION  2: " + fio::Pad("NONLINEAR DISPERSIVE-WAVE MODEL", 50),
      std::string(12, ' ') + fio::Pad("WITH CARTESIAN COORDINATE SYSTEM", 50),
      ""};
  EXPECT_EQ(lines, expected);
}

TEST_F(ModelChecksTest, SwitchesReportEveryOffendingLayerBeforeStopping) {
  bool stopped = false;
  // Layer 2 is bad in both the dispersive and the coordinate switch, and both are reported for it,
  // dispersive first, ahead of the single shared error line.
  const auto lines = Run({{3, 0, 1, 0}, {3, 2, 1, 0}, {0, 0, 1, 2}, {1, 0, 1, -1}, {0, 0, 1, 9}},
                         &stopped);
  EXPECT_TRUE(stopped);
  const std::vector<std::string> expected = {
      "     Fail to read the dispersive term in", " Layer  1",
      "     Fail to read the dispersive term in", " Layer  2",
      "     Fail to read the coordinate system in", " Layer  2",
      "     Fail to read the nonlinear term in", " Layer  3",
      "     Fail to read the nonlinear term in", " Layer  4",
      "     Fail to read the nonlinear term in", " Layer  5",
      " ERROR: These parameters are defined as a (1 or 0)"};
  EXPECT_EQ(lines, expected);
}

TEST_F(ModelChecksTest, TemporalPartitionMustBeOddAndPositive) {
  bool stopped = false;
  // Partition values 2, 0 and -3 are reported, while 1 and 5 pass.
  const auto lines = Run({{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, -3, 0}, {0, 0, 5, 0}},
                         &stopped);
  EXPECT_TRUE(stopped);
  const std::vector<std::string> expected = {"Error in Layer  2", "Error in Layer  3",
                                             "Error in Layer  4",
                                             " Partition number of the temporal grid must be odd"};
  EXPECT_EQ(lines, expected);
}

// Only Cartesian-to-spherical and nonlinear-to-linear stop the run, and the reverse pairs pass.
// Each report names the child, layer 2.
TEST_F(ModelChecksTest, ParentAndChildRules) {
  struct Case {
    LayerModel parent, child;
    const char* message;  // nullptr: passes
  } cases[] = {
      {{0, 1, 1, 0}, {0, 0, 1, 0}, nullptr},
      {{0, 0, 1, 0}, {0, 1, 1, 0},
       " ERROR : You can not change Cartesian to Spherical coordinate systems"},
      {{0, 0, 1, 1}, {0, 0, 1, 0}, " ERROR : You can not change Non-linear to linear equations"},
      {{0, 0, 1, 0}, {0, 0, 1, 1}, nullptr},
  };
  for (const Case& c : cases) {
    bool stopped = false;
    const auto lines = Run({c.parent, c.child}, &stopped);
    EXPECT_EQ(stopped, c.message != nullptr);
    if (c.message) {
      EXPECT_EQ(lines, (std::vector<std::string>{c.message, " Layer  2"}));
    }
  }
}

}  // namespace
}  // namespace tidemill
