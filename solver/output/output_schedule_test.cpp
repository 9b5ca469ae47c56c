// The output of a run: which files a step writes and under which names,
// the gauge lines and headers, the initial wet state and the plotting
// check files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "solver/output/disk_full_test_support.h"
#include "solver/output/gauges.h"
#include "solver/output/gnuplot_files.h"
#include "solver/output/output_schedule.h"
#include "solver/output/result_grids.h"
#include "solver/run/sources_test_support.h"
#include "solver/setup/initial_state.h"

namespace tidemill {
namespace {

using testing::MakeLayer;

// A core that records the nesting feedback it is asked for.
class FeedbackCore : public SolverCore {
 public:
  void NEST_FEEDBACK(LayerArray&, int L, int, Grid& parent, Grid&, Mask&, Mask&) override {
    ++calls;
    parent(1, 1) = 99.0f;
    lastLayer = L;
  }
  int calls = 0;
  int lastLayer = 0;
};

class OutputTest : public testing::SetupTest {
 protected:
  void SetUp() override {
    testing::SetupTest::SetUp();
    ResetSources();
    RUN_PARAMS.OUT_FMT_REAL = "(10000F8.2)";
    RUN_PARAMS.NSTEP = 100;
  }
  LAYER& Layer(int L, const std::string& selectors) {
    LAYER& l = MakeLayer(LAYERS, L, 4, 3);
    l.OUT_FOLDER = scratch.text();
    const char* codes[6] = {"Elv", "Dph", "Flx", "Vel", "Hpr", "Max"};
    for (int k = 1; k <= 6; ++k)
      l.OUTSEL(k) = selectors.find(codes[k - 1]) != std::string::npos ? -1 : 0;
    l.SNAP_INT = 10;
    l.SNAP_START = 20;
    l.SNAP_END = 50;
    return l;
  }
  // Layer 1 with gauges at cells (2, 2) and (3, 1), taken every
  // `interval` steps from step 1 to 100.
  LAYER& GaugeLayer(int interval) {
    LAYER& l = Layer(1, "");
    l.NGAUGE = 2;
    l.GAUGE_INT = interval;
    l.GAUGE_START = 1;
    l.GAUGE_END = 100;
    l.XP(1) = 2.0f;
    l.YP(1) = 2.0f;
    l.XP(2) = 3.0f;
    l.YP(2) = 1.0f;
    return l;
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(scratch.path() / name); }
  LayerArray LAYERS;
  FeedbackCore core;
};

TEST(OutputNames, NamesPeriodsAndSteps) {
  EXPECT_EQ(SnapshotName("Z", 1, 120, "dat"), "Z1000120.dat");
  EXPECT_EQ(SnapshotName("Vx", 3, 45000, "dat"), "Vx3045000.dat");
  EXPECT_EQ(MaximumName("ZMAX", 2, "nc"), "ZMAX2.nc");
  EXPECT_EQ(SnapshotName("Z", 10, 1, "dat"), "Z10000001.dat");
  struct Period {
    int nstep, period;
  };
  for (auto [nstep, period] : {Period{1000, 100}, Period{1005, 100}, Period{25, 2}, Period{9, 9}})
    EXPECT_EQ(MaximaPeriod(nstep), period) << nstep;
  EXPECT_FALSE(StepDue(10, 10, 20, 50));
  EXPECT_TRUE(StepDue(20, 10, 20, 50));
  EXPECT_TRUE(StepDue(50, 10, 20, 50));
  EXPECT_FALSE(StepDue(60, 10, 20, 50));
  EXPECT_FALSE(StepDue(20, 0, 1, 100));
  EXPECT_FALSE(StepDue(20, -5, 1, 100));
  EXPECT_FALSE(StepDue(20, 1, 30, 10));
}

TEST_F(OutputTest, SnapshotsFollowTheirSelectorsAndSteps) {
  Layer(1, "Vel/Hpr/Flx");
  for (int n = 1; n <= 60; ++n) {
    RUN_PARAMS.TIME = static_cast<float>(n);
    OUTPUT(LAYERS, 1, 1, n, core);
  }
  for (int n : {20, 30, 40, 50}) {
    for (const char* p : {"V", "Vx", "Vy", "Hpr", "M", "N"})
      EXPECT_TRUE(Exists(SnapshotName(p, 1, n, "dat"))) << p << n;
    EXPECT_FALSE(Exists(SnapshotName("Z", 1, n, "dat")));
  }
  EXPECT_FALSE(Exists(SnapshotName("V", 1, 10, "dat")));
  EXPECT_FALSE(Exists(SnapshotName("V", 1, 60, "dat")));
  // The steps whose output reads the velocity or pressure grids are those
  // of these snapshots, for either selector alone.
  for (const char* selectors : {"Vel", "Hpr", "Vel/Hpr"}) {
    const LAYER& l = Layer(1, selectors);
    for (int n = 1; n <= 60; ++n)
      EXPECT_EQ(VelocityGridsRead(l, 1, n), n % 10 == 0 && n >= 20 && n <= 50) << selectors << n;
  }
  for (int n = 1; n <= 60; ++n) EXPECT_FALSE(VelocityGridsRead(Layer(1, "Elv/Dph/Flx/Max"), 1, n));
  // The flux files hold their face rows: M has IMAX + 1 columns, N has
  // JMAX + 1 rows.
  const auto m = platform::SplitLines(scratch.Read("M1000020.dat"));
  const auto nfile = platform::SplitLines(scratch.Read("N1000020.dat"));
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].size(), 5u * 8u);
  EXPECT_EQ(nfile.size(), 4u);
  EXPECT_EQ(nfile[0].size(), 4u * 8u);
}

TEST_F(OutputTest, DryCellsAreMarkedInMaskedFilesOnly) {
  LAYER& l = Layer(1, "Elv");
  l.Z.fill(0.5f);
  l.MASK_SEA(2, 3) = 0;
  RUN_PARAMS.LS_ON = 1;
  RUN_PARAMS.LS_LAYER = 1;
  OUTPUT(LAYERS, 1, 1, 20, core);
  EXPECT_EQ(platform::SplitLines(scratch.Read("Z1000020.dat"))[0], "    0.50 -999.00    0.50    0.50");
  EXPECT_EQ(platform::SplitLines(scratch.Read("ZLS1000020.dat"))[0], "   10.00   10.00   10.00   10.00");
}

TEST_F(OutputTest, MaximaWithFeedbackOnlyWhileTheChildRuns) {
  LAYER& l1 = Layer(1, "Max");
  Layer(2, "");
  l1.PROPA_LEVEL = 30.0f;
  l1.TPROPA(1, 1) = 7;
  OUTPUT(LAYERS, 1, 2, 10, core);  // only layer 1 runs
  EXPECT_EQ(core.calls, 0);
  EXPECT_TRUE(Exists("ZMAX1.dat"));
  EXPECT_TRUE(Exists("Propa.dat"));
  for (const char* p : {"TZMAX", "TVMAX", "TPMAX", "VMAX", "PMAX", "DMAX"})
    EXPECT_TRUE(Exists(MaximumName(p, 1, "dat"))) << p;
  EXPECT_FALSE(Exists("ZMAX2.dat"));
  OUTPUT(LAYERS, 2, 2, 20, core);
  EXPECT_EQ(core.calls, 1);
  EXPECT_EQ(core.lastLayer, 1);
  // The fed-back value is in ZMAX1 and in DMAX1 (ZMAX + H).
  EXPECT_EQ(platform::SplitLines(scratch.Read("ZMAX1.dat")).back().substr(0, 8), "   99.00");
  EXPECT_EQ(platform::SplitLines(scratch.Read("DMAX1.dat")).back().substr(0, 8), "  109.00");
  // Not at other steps.
  OUTPUT(LAYERS, 2, 2, 25, core);
  EXPECT_EQ(core.calls, 1);
}

TEST_F(OutputTest, NoMaximaFeedbackFromAMetreChildOfASphericalLayer) {
  // Such a child has no joint position in its parent; feeding its maxima
  // back would overwrite parent cells far from it.
  Layer(1, "Max");
  Layer(2, "Max").CART_IN_SPH = 1;
  OUTPUT(LAYERS, 2, 2, 20, core);
  EXPECT_EQ(core.calls, 0);
  EXPECT_NE(platform::SplitLines(scratch.Read("ZMAX1.dat")).back().substr(0, 8), "   99.00");
  EXPECT_TRUE(Exists("ZMAX2.dat"));
}

TEST_F(OutputTest, GaugeLinesAndHeaders) {
  LAYER& l = GaugeLayer(1);
  LAYER& l2 = Layer(2, "");
  l2.NGAUGE = 1;
  l2.GAUGE_INT = 2;
  l2.GAUGE_START = 1;
  l2.GAUGE_END = 100;
  l2.XP(1) = 1.0f;
  l2.YP(1) = 1.0f;
  l2.Z.fill(3.0f);
  l.DT = 0.5f;
  EXPECT_FALSE(VelocityGridsRead(l, 1, 2));  // no meter file open yet
  ::testing::internal::CaptureStdout();
  GAUGES(LAYERS, 2);
  ::testing::internal::GetCapturedStdout();
  // The velocity meters read the speed grid in the steps of their lines.
  EXPECT_TRUE(VelocityGridsRead(l, 1, 2));
  EXPECT_TRUE(VelocityGridsRead(l2, 2, 2));
  EXPECT_FALSE(VelocityGridsRead(l2, 2, 3));
  l.Z(2, 2) = 0.25f;
  l.Z(3, 1) = -1.5f;
  RUN_PARAMS.TIME = 30.5f;
  OUTPUT(LAYERS, 1, 2, 2, core);
  CLOSE_GAUGES();
  const auto w1 = platform::SplitLines(scratch.Read("Water_Gauge1.dat"));
  ASSERT_EQ(w1.size(), 3u);
  EXPECT_EQ(w1[0], " DT=   0.500   NUM OF POINT =    2");
  EXPECT_EQ(w1[1], " TIME (sec)     ,     2      2,     3      1");
  EXPECT_EQ(w1[2], "    30.500,      0.25000,     -1.50000");
  const auto v1 = platform::SplitLines(scratch.Read("Velocity_meter1.dat"));
  EXPECT_EQ(v1[2].substr(0, 11), "      30.5,");
  // Layer 2 is not running: its own file gets zeros.
  const auto w2 = platform::SplitLines(scratch.Read("Water_Gauge2.dat"));
  ASSERT_EQ(w2.size(), 3u);
  EXPECT_EQ(w2[0], " DT=   1.000   NUM OF POINT =    1");
  EXPECT_EQ(w2[2], "    30.500,      0.00000");
}

// The gauge files have fixed formats: a time from 1,000,000 s on (F10.3),
// a level of 10,000,000 m (F13.5) and an interval from 10,000 s on (the
// header's F8.3) are written as asterisks. The run goes on and every line
// is written; each file is noted with the formats that lost values and
// the count of all its lines so far, for the report at the end of the run,
// which says that no option widens them.
TEST_F(OutputTest, GaugeFilesThatLostValuesAreNotedWithTheirFormats) {
  LAYER& l = GaugeLayer(3);
  l.DT = 5000.0f;
  ::testing::internal::CaptureStdout();
  GAUGES(LAYERS, 1);
  ::testing::internal::GetCapturedStdout();
  l.Z(2, 2) = 0.25f;
  l.Z(3, 1) = 1.5e7f;
  RUN_PARAMS.TIME = 999999.0f;
  OUTPUT(LAYERS, 1, 1, 3, core);
  const std::string dir = scratch.text();
  const auto noted = [] {
    std::vector<std::string> out;
    for (const StarredFile& f : RUN_PARAMS.STARRED_FILES)
      out.push_back(f.file + ": " + std::to_string(f.fields) + ", " + f.format +
                    (f.fixed ? " fixed" : ""));
    return out;
  };
  const std::string header = dir + "Velocity_meter1.dat: 1, (A,F8.3,A,I5) fixed";
  EXPECT_EQ(noted(), (std::vector<std::string>{
                         dir + "Water_Gauge1.dat: 2, (A,F8.3,A,I5) and (F10.3,100(:,',',F13.5)) fixed",
                         header}));
  RUN_PARAMS.TIME = 1.0e6f;
  l.Z(3, 1) = 2.0f;
  OUTPUT(LAYERS, 1, 1, 6, core);
  CLOSE_GAUGES();
  EXPECT_EQ(noted(), (std::vector<std::string>{
                         dir + "Water_Gauge1.dat: 3, (A,F8.3,A,I5) and (F10.3,100(:,',',F13.5)) fixed",
                         header}));
  const auto water = platform::SplitLines(scratch.Read("Water_Gauge1.dat"));
  EXPECT_EQ(water, (std::vector<std::string>{" DT=********   NUM OF POINT =    2",
                                             " TIME (sec)     ,     2      2,     3      1",
                                             "999999.000,      0.25000,*************",
                                             "**********,      0.25000,      2.00000"}));
  const auto velocity = platform::SplitLines(scratch.Read("Velocity_meter1.dat"));
  ASSERT_EQ(velocity.size(), 4u);
  EXPECT_EQ(velocity[3].substr(0, 11), " 1000000.0,");

  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(ReportStarredFiles());
  const auto console = platform::SplitLines(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(console, (std::vector<std::string>{
                         "",
                         " ERROR; values that do not fit the output format are written as asterisks "
                         "in 2 result files:",
                         "   " + dir + "Water_Gauge1.dat: 3 values, format (A,F8.3,A,I5) and "
                         "(F10.3,100(:,',',F13.5))",
                         "   " + dir + "Velocity_meter1.dat: 1 value, format (A,F8.3,A,I5)",
                         " (the tide-gauge files and the landslide forcing logs have fixed formats, which no option widens)"}));
}

TEST_F(OutputTest, GaugeCellsAndDomainErrors) {
  LAYER& l = Layer(1, "");
  l.NGAUGE = 1;
  l.GAUGE_INT = 1;
  std::int32_t I = 0, J = 0;
  GaugeCell(l, 12.5f, 3.0f, I, J);
  EXPECT_EQ(I, 13);
  GaugeCell(l, -0.5f, 3.0f, I, J);
  EXPECT_EQ(I, -1);
  // Grid numbers beyond the integer range lie outside, whatever the
  // number of the layer's first cell.
  l.IMS = 2;
  l.JMS = 2;
  GaugeCell(l, -3.0e9f, 1.0e30f, I, J);
  EXPECT_LT(I, 1);
  EXPECT_GT(J, l.JMAX);
  l.IMS = 1;
  l.JMS = 1;
  // Longitude and latitude on a longitude-latitude layer: a point west of
  // the corner lies outside the layer, not in its first column.
  l.COORD = 1;
  l.GAUGE_COORD = 1;
  l.XG = 140.0f;
  l.YG = 35.0f;
  l.DS = 2.0f;
  GaugeCell(l, 139.99f, 35.05f, I, J);
  EXPECT_EQ(I, 0);
  EXPECT_EQ(J, 2);
  GaugeCell(l, 140.05f, 35.01f, I, J);
  EXPECT_EQ(I, 2);
  EXPECT_EQ(J, 1);

  l.XP(1) = 139.99f;
  l.YP(1) = 35.2f;  // row 7 of 3
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(GAUGES(LAYERS, 1), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  CLOSE_GAUGES();
  EXPECT_NE(out.find( " LAYER  1\n NO.   1        is DOMAIN ERROR ( < 1)"), std::string::npos) << out;
  EXPECT_NE(out.find("is DOMAIN ERROR ( > JMAX)"), std::string::npos);
}

TEST_F(OutputTest, InitialWetStateAndFiles) {
  RUN_PARAMS.EPS = 0.0001f;
  LAYER& l = Layer(1, "");
  l.H(1, 1) = 10.0f;
  l.Z(1, 1) = 0.5f;
  l.H(2, 1) = 5.0f;
  l.Z(2, 1) = -999.0f;
  l.H(3, 1) = -3.0f;
  l.Z(3, 1) = 0.0f;
  l.H(4, 1) = 1.0f;
  l.Z(4, 1) = -0.9999f;  // total depth exactly the truncation depth
  l.MASK_MASS(1, 2) = 0;
  l.Z(1, 2) = 2.0f;
  l.MASK_SEA(3, 1) = 0;
  l.DEFZ(2, 2, 0) = 0.125f;
  l.H(3, 3) = 4000.0f;  // deep water keeps a small level as it is
  l.Z(3, 3) = 1.0e-4f;
  OUTPUT_INIT(LAYERS, 1);
  EXPECT_EQ(l.Z(3, 3), 1.0e-4f);
  EXPECT_FLOAT_EQ(l.D(1, 1, 1), 10.5f);
  EXPECT_FLOAT_EQ(l.D(1, 1, 2), 10.5f);
  EXPECT_EQ(l.MASK_SEA(1, 1), 1);
  EXPECT_FLOAT_EQ(l.ZMAX(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(l.Z(2, 1), -5.0f);
  EXPECT_EQ(l.MASK_SEA(2, 1), 0);
  EXPECT_FLOAT_EQ(l.Z(3, 1), 3.0f);
  EXPECT_EQ(l.MASK_SEA(3, 1), 0);
  EXPECT_EQ(l.TPROPA(3, 1), -9);
  EXPECT_EQ(l.MASK_SEA(4, 1), 1);
  EXPECT_EQ(l.MASK_SEA(1, 2), 0);
  EXPECT_FLOAT_EQ(l.Z(1, 2), 2.0f);
  EXPECT_EQ(l.D(1, 2, 1), 0.0f);
  const auto z = platform::SplitLines(scratch.Read("Z1000000.dat"));
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(z[2], "    0.50 -999.00 -999.00   -1.00");
  EXPECT_EQ(platform::SplitLines(scratch.Read("DEFORM1.dat"))[1], "    0.00    0.12    0.00    0.00");
}

TEST_F(OutputTest, CheckFilesForPlotting) {
  LAYER& l1 = Layer(1, "");
  LAYER& l2 = MakeLayer(LAYERS, 2, 6, 6, 25.0f);
  l2.OUT_FOLDER = scratch.text();
  l1.DS = 50.0f;
  l1.JOINT(1) = 11;
  l1.JOINT(2) = 21;
  l1.JOINT(3) = 30;
  l1.JOINT(4) = 40;
  SOURCES().NFAULT = 2;
  const float corners[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 1; k <= 8; ++k) l1.FAULT_AREA(2, k) = corners[k - 1];  // fault 1 missed the layer
  GNUPLOT_FILES(LAYERS, 2);
  const auto ns = platform::SplitLines(scratch.Read("gnu_ns1.txt"));
  ASSERT_GE(ns.size(), 6u);
  EXPECT_EQ(ns[0], "### Range of Layer  2 on Layer  1 ###");
  EXPECT_EQ(ns[1], " 500.0 1000.0");
  EXPECT_EQ(ns[2], " 500.0 2000.0");
  EXPECT_EQ(ns[3], " 1500.0 2000.0");
  EXPECT_EQ(ns[4], " 1500.0 1000.0");
  EXPECT_EQ(scratch.Read("gnu_ns2.txt"), " -999.0 -999.0\n");
  const auto sw = platform::SplitLines(scratch.Read("gnu_sw1.txt"));
  EXPECT_EQ(sw[1], " -9999 -9999 0");
  const auto fa = platform::SplitLines(scratch.Read("gnu_fa1.txt"));
  ASSERT_EQ(fa.size(), 8u);
  EXPECT_EQ(fa[0], "### Fault area ###");
  EXPECT_EQ(fa[1], " 1.0 2.0");
  EXPECT_EQ(fa[5], " 1.0 2.0");
  EXPECT_EQ(scratch.Read("gnu_fa2.txt"), " -999.0 -999.0\n");
  // An all-sea layer has no shoreline.
  EXPECT_EQ(scratch.Read("gnu_sl2.txt"), "### Shoreline of Layer  2 ###\n");
}

// On a full disk the check files and the gauge files fail the run with a
// report naming the file; no check file is left behind empty or half
// written.
TEST_F(OutputTest, FullDiskFailsCheckAndGaugeFiles) {
  Layer(1, "");
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch.path()))
      names.push_back(e.path().filename().string());
    return names;
  };
  // (The console is not captured: its file could not grow either.)
  std::string reason;
  {
    testing::DiskFullAfter full(0);
    try {
      GNUPLOT_FILES(LAYERS, 1);
    } catch (const RunStopped& e) {
      reason = e.what();
    }
  }
  EXPECT_NE(reason.find("gnu_ns1.txt"), std::string::npos) << reason;
  for (const auto& name : files())
    if (name != "log.txt") ADD_FAILURE() << "left behind: " << name;

  LAYER& l = LAYERS(1);
  l.NGAUGE = 1;
  l.GAUGE_INT = 1;
  l.GAUGE_START = 1;
  l.GAUGE_END = 1000;
  l.XP(1) = 2.0f;
  l.YP(1) = 2.0f;
  l.IMS = l.JMS = 1;
  ::testing::internal::CaptureStdout();
  GAUGES(LAYERS, 1);
  ::testing::internal::GetCapturedStdout();
  reason.clear();
  {
    testing::DiskFullAfter full(0);
    try {
      for (int n = 1; n <= 1000; ++n) {
        RUN_PARAMS.TIME = static_cast<float>(n);
        OUTPUT(LAYERS, 1, 1, n, core);
      }
      CLOSE_GAUGES();
    } catch (const RunStopped& e) {
      reason = e.what();
    }
  }
  CloseGaugesQuietly();
  EXPECT_NE(reason.find("Water_Gauge1.dat"), std::string::npos) << reason;
}

TEST_F(OutputTest, PlotPointsOfASphericalLayerAndDisplacementSampling) {
  LAYER& l = MakeLayer(LAYERS, 1, 400, 100);
  l.OUT_FOLDER = scratch.text();
  l.COORD = 1;
  l.DS = 2.0f;
  l.XG = 140.0f;
  l.YG = 35.0f;
  l.NGAUGE = 1;
  l.GAUGE_INT = 1;
  l.IG(1) = 3;
  l.JG(1) = 1;
  RUN_PARAMS.EPS_FAULT = 0.001f;
  for (int j = 1; j <= 100; ++j)
    for (int i = 1; i <= 400; ++i) {
      l.DEFZ(i, j, 0) = 0.5f;
      l.DEFZ(i, j, -1) = 0.001f;  // exactly the threshold: not written
    }
  GNUPLOT_FILES(LAYERS, 1);
  const auto wg = platform::SplitLines(scratch.Read("gnu_wg1.txt"));
  ASSERT_GE(wg.size(), 2u);
  std::istringstream point(wg[1]);
  double x = 0.0, y = 0.0;
  point >> x >> y;
  EXPECT_NEAR(x, 140.0833, 5e-5);
  EXPECT_NEAR(y, 35.0167, 5e-5);
  // 400 x 100 cells: every fifth cell, rows 5..95 and columns 5..395.
  const auto dfv = platform::SplitLines(scratch.Read("gnu_dfv1.txt"));
  EXPECT_EQ(dfv.size(), 1u + 19u * 79u + 1u);
  EXPECT_EQ(dfv.back(), " -999.0 -999.0 0.0 0.0");
  const auto dfh = platform::SplitLines(scratch.Read("gnu_dfh1.txt"));
  EXPECT_EQ(dfh.size(), 2u);
}

}  // namespace
}  // namespace tidemill
