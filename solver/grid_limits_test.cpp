// tidemill run as a process at the limits of its grids. A layer of one cell
// in x or in y, layer 1 or a child, is refused before the first step with
// its grid lines; layers of two and three cells across run in every side
// mode, with and without the nonlinear and dispersive terms. An arrival map
// whose interval numbers would pass its 32-bit integers is refused with its
// line, and one whose numbers just fit runs. No run ends with a signal or a
// sanitizer report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "solver/input/case_files_test_support.h"
#include "solver/setup/setup_test_support.h"
#include "solver/tidemill_run_test_support.h"

namespace tidemill {
namespace {

namespace fs = std::filesystem;

using testing::ControlFile;
using testing::LayerBlock;
using testing::OptionFile;
using testing::ScratchFolder;

void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Writes the case folder: its files and the flat grids that `control`
// names (Geometry.dat of layer 1, Child.dat of a child), of the given
// sizes and 10 m of water.
void WriteCase(const fs::path& dir, const OptionFile& option, const ControlFile& control,
               const std::string& initial) {
  for (const char* d : {"Cntrl", "Input", "Output"}) fs::create_directories(dir / d);
  Write(dir / "Cntrl/cntrl.fil", testing::CntrlFil());
  Write(dir / "Cntrl/options.opt", option.Text());
  Write(dir / "Cntrl/case.cnt", control.Text());
  Write(dir / "Cntrl/faults.int", initial);
  for (const LayerBlock& b : control.layers)
    Write(dir / "Input" / b.bathy, testing::FlatGrid(std::stoi(b.nx), std::stoi(b.ny), 10.0));
}

// ---- Layers of one to three cells across ---------------------------------

// The sides of layer 1: the boundary code and the open-boundary mode.
struct Sides {
  const char* name;
  const char* code;
  const char* mode;
};

const Sides kSides[] = {{"Walls", "0000", "1"},
                        {"OpenLevel", "1111", "0"},
                        {"OpenFlux", "1111", "1"},
                        {"SineWave", "2222", "1"},
                        {"FileLevels", "3333", "1"}};

// The sizes of the layer: 1 to 3 cells by 1 to 3, and 1 to 3 by 50 both
// ways.
std::vector<std::pair<int, int>> Sizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int nx = 1; nx <= 3; ++nx)
    for (int ny = 1; ny <= 3; ++ny) sizes.emplace_back(nx, ny);
  for (int n = 1; n <= 3; ++n) {
    sizes.emplace_back(n, 50);
    sizes.emplace_back(50, n);
  }
  return sizes;
}

// The equations: nonlinear and dispersive terms off and on.
const std::pair<const char*, const char*> kTerms[] = {{"0", "0"}, {"1", "0"}, {"0", "1"}, {"1", "1"}};

// The layer of the size (1, or a child layer 2) and the sides of layer 1
// (an index of kSides).
using LayerAndSides = std::tuple<int, int>;

class SmallLayerTest : public ::testing::TestWithParam<LayerAndSides> {
 protected:
  // Four steps of 0.5 s on cells of 100 m, with a hump of 0.2 m of water
  // at the lower-left corner of layer 1: layer 1 of nx x ny cells, or
  // layer 1 of 56 x 56 cells with a child of nx x ny cells of the same
  // size at its cell (4, 4), in three sub-steps. The sine wave of a side
  // lasts the whole run, and a side of levels reads one of four files of
  // a level per step. `terms` are the nonlinear and dispersive switches of
  // every layer.
  void WriteSmallCase(const fs::path& dir, int nx, int ny,
                      const std::pair<const char*, const char*>& terms) {
    const auto [layer, side] = GetParam();
    const Sides& sides = kSides[side];
    OptionFile option;
    const std::string boundary = "Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)";
    option.set[boundary] = fio::Pad(sides.code, 30) + sides.mode;
    option.set["Amplitude of sine-wave (meter)"] = "0.1";
    option.set["Period of sine-wave    (sec)"] = "1.5";
    option.set["Duration of sine-wave  (sec)"] = "10.0";
    if (std::string(sides.code) == "3333")
      for (const char* file : {"b1.txt", "b2.txt", "b3.txt", "b4.txt"})
        option.after[boundary].push_back(testing::ValueLine("", file));

    ControlFile control;
    control.calcTime = "2.0";
    control.layers[0].dt = "0.5";
    if (layer == 2) {
      control.layers[0].nx = control.layers[0].ny = "56";
      control.nlayer = "2";
      LayerBlock child;
      child.npart = "3";
      child.llx = child.lly = "4";
      child.bathy = "Child.dat";
      control.layers.push_back(child);
    }
    control.layers.back().nx = std::to_string(nx);
    control.layers.back().ny = std::to_string(ny);
    for (LayerBlock& b : control.layers) {
      b.nonlin = terms.first;
      b.disp = terms.second;
    }
    WriteCase(dir, option, control, testing::HumpFile("0.2", 1, 1, 2));
    for (const char* file : {"b1.txt", "b2.txt", "b3.txt", "b4.txt"})
      Write(dir / "Input" / file, testing::Join({"0.05", "0.1", "0.05", "0.0"}));
  }

  ScratchFolder folder;
};

// Every size with the sides of the test, the equations taken in turn: each
// size runs with every pair of terms over the five sides, and each side
// with every pair over the sizes.
TEST_P(SmallLayerTest, OneCellAcrossIsRefusedBeforeTheFirstStepAndTwoCellsRun) {
  const auto [layer, side] = GetParam();
  // The refusal names the layer and its grid lines in *.cnt.
  const std::regex refused("\n  Total grid number \\(IM or JM\\) must be > 1\n"
                           " ERROR; lines +[0-9]+ to +[0-9]+ of \\*\\.cnt: the start grids, "
                           "grid sizes and trimming of Layer-0" +
                           std::to_string(layer) + "\n");
  const std::vector<std::pair<int, int>> sizes = Sizes();
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto [nx, ny] = sizes[k];
    const auto& terms = kTerms[(k + static_cast<std::size_t>(side)) % std::size(kTerms)];
    SCOPED_TRACE(::testing::Message() << nx << " x " << ny << " cells, nonlinear " << terms.first
                                      << ", dispersive " << terms.second);
    const fs::path dir = folder.path() / (std::to_string(nx) + "x" + std::to_string(ny));
    WriteSmallCase(dir, nx, ny, terms);
    std::string console;
    const int status = testing::RunTidemillKeepingConsole(dir, console);
    if (nx == 1 || ny == 1) {
      EXPECT_EQ(status, 1) << console;
      EXPECT_TRUE(std::regex_search(console, refused)) << console;
      EXPECT_EQ(console.find("[Main calculation]"), std::string::npos) << console;
    } else {
      EXPECT_EQ(status, 0) << console;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallLayerTest,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Range(0, static_cast<int>(std::size(kSides)))),
                         [](const ::testing::TestParamInfo<LayerAndSides>& info) {
                           return "Layer" + std::to_string(std::get<0>(info.param)) + "_" +
                                  kSides[std::get<1>(info.param)].name;
                         });

// ---- Arrival intervals at the end of the 32-bit integers ------------------

// 240 steps of 1000 s on a layer of 5 x 5 cells of 20 km: the last step
// starts at 239000 s, which a contour level of 1.112930477E-04 s divides
// into 2147483648 intervals, one past the largest 32-bit integer, and one
// of 1.112930549E-04 s, the next real above it, into 2147483520: interval
// 2147483521. The results are written wide enough for such numbers.
TEST(ArrivalMapTest, LevelWhoseIntervalsPassTheIntegersIsRefusedWithItsLine) {
  ScratchFolder folder;
  const struct {
    const char* level;
    const char* shown;  // in the refusal; empty: the run goes on
  } cases[] = {{"1.112930477E-04", "1.1129E-04"}, {"1.112930549E-04", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    OptionFile option;
    option.set["Output  file format (real parameter)"] = "'(10000F16.1)'";
    ControlFile control;
    control.calcTime = "240000.0";
    LayerBlock& top = control.layers[0];
    top.nx = top.ny = "5";
    top.ds = "20000.0";
    top.dt = "1000.0";
    top.snap = "0,0,0";
    top.propa = c.level;
    const fs::path dir = folder.path() / c.level;
    WriteCase(dir, option, control, testing::HumpFile("0.2", 3, 3, 2));
    std::string console;
    const int status = testing::RunTidemillKeepingConsole(dir, console);
    if (*c.shown == '\0') {
      EXPECT_EQ(status, 0) << console;
      continue;
    }
    EXPECT_EQ(status, 1) << console;
    EXPECT_NE(console.find(" ERROR; the contour level for wave propagation, " +
                           std::string(c.shown) +
                           " s, numbers more than 2147483647 arrival intervals in the calculation "
                           "time\n ERROR; line  40 of *.cnt\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("[Main calculation]"), std::string::npos) << console;
  }
}

}  // namespace
}  // namespace tidemill
