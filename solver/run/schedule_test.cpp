// The sub-step schedule of the time loop and the order of the step
// drivers, counted with the core routines replaced by a recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "solver/run/step_drivers.h"
#include "solver/state/core_interface.h"
#include "solver/state/run_params.h"
#include "solver/tidemill.h"

namespace tidemill {
namespace {

// Records the calls that show the schedule: a driver's step (by its first
// call, CHANGE of M and N), the nesting exchange, dispersion, the extra
// continuity pass into NEST_WORK and the velocities.
class RecordingCore : public SolverCore {
 public:
  explicit RecordingCore(LayerArray& layers) : m_layers(layers) {}

  void CHANGE(LayerArray&, int L, Levels& M, Levels&) override {
    if (&M == &m_layers(L).M) Add((L == 1 ? "top" : "step ") + (L == 1 ? "" : std::to_string(L)));
    else if (&M == &m_layers(L).MLS) Add("change-ls " + std::to_string(L));
    else if (&M == &m_layers(L).MDS) Add("change-ds " + std::to_string(L));
  }
  void MASS(LayerArray&, int L, Grid& Z, Grid&, Mask&, int level) override {
    if (&Z == &m_layers(L).NEST_WORK) Add("edge-mass " + std::to_string(L) + " level " + std::to_string(level));
  }
  void MASS_LS(LayerArray&, int L, Grid&, Grid&, Mask&, int) override { Add("mass-ls " + std::to_string(L)); }
  void MASS_DS(LayerArray&, int L, Grid&, Grid&, Mask&, int) override { Add("mass-ds " + std::to_string(L)); }
  void NEST_FEEDBACK(LayerArray&, int L, int, Grid&, Grid&, Mask&, Mask&) override {
    Add("feedback " + std::to_string(L));
  }
  void NEST_EDGE(LayerArray&, int L, Grid& work, Grid&, int k, int) override {
    EXPECT_EQ(&work, &m_layers(L - 1).NEST_WORK);
    Add("edge " + std::to_string(L) + " k " + std::to_string(k));
  }
  void NEST_BOUNDARY(LayerArray&, int L, Mask&, int offset, int sides) override {
    EXPECT_EQ(sides, 1111);
    Add("nb " + std::to_string(L) + " " + std::to_string(offset));
  }
  void PROPA(LayerArray&, int L) override { Add("propa " + std::to_string(L)); }
  void MOMENT(LayerArray&, int L, Mask&) override { Add("moment " + std::to_string(L)); }
  void NLMOMENT(LayerArray&, int L, Mask&, Mask&, Mask&) override { Add("nlmoment " + std::to_string(L)); }
  void BOUNDARY(LayerArray&, int L, int step, int code, int) override {
    Add("boundary " + std::to_string(L) + " step " + std::to_string(step) + " code " + std::to_string(code));
  }
  void BOUNDARY_LS(LayerArray&, int L, int) override { Add("boundary-ls " + std::to_string(L)); }
  void BOUNDARY_DS(LayerArray&, int L, int) override { Add("boundary-ds " + std::to_string(L)); }
  void DISPER(LayerArray&, int L, int) override { Add("disper " + std::to_string(L)); }
  void VELOCITY(LayerArray&, int L, Mask&) override { Add("vel " + std::to_string(L)); }
  void KeepVelocityGrids(int L, bool keep) override {
    Add("keep " + std::to_string(L) + (keep ? " grids" : " maxima"));
  }
  void LS_FORCING(LayerArray&, int NACTIVE, int n) override {
    Add("forcing n " + std::to_string(n) + " active " + std::to_string(NACTIVE));
  }

  std::vector<std::string> calls;
  std::map<std::string, int> Counts() const {
    std::map<std::string, int> c;
    for (const auto& s : calls) ++c[s];
    return c;
  }

 private:
  void Add(const std::string& s) { calls.push_back(s); }
  LayerArray& m_layers;
};

class RecordingSources : public SolverSources {
 public:
  void OUTPUT(LayerArray&, int NACTIVE, int, int n) override {
    outputs.push_back({n, NACTIVE, RUN_PARAMS.TIME});
  }
  void APPLY_RUPTURE(LayerArray&, int, int n) override { ruptures.push_back(n); }
  void GROUND_READ(LayerArray&, int, int n) override { grounds.push_back(n); }
  bool VelocityGridsRead(const LayerArray&, int L, int n) override {
    return (L == 1 && n == 2) || (L == 2 && n == 1);
  }
  struct Out {
    int n, active;
    float time;
  };
  std::vector<Out> outputs;
  std::vector<int> ruptures, grounds;
};

class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunParams();
    SetRunConstants();
    for (int L = 1; L <= kLayerRecords; ++L) layers(L).NPART_T = 1;
    layers(1).DT = 4.0f;
    layers(1).NONLINEAR = 1;
  }

  // The sub-step flags as the coordinate set-up builds them.
  void BuildFlags(int nlayer) {
    int pmax = 1;
    for (int L = 1; L <= nlayer; ++L) pmax = std::max(pmax, layers(L).NPART_T);
    for (int L = 1; L <= nlayer + 1; ++L) {
      LAYER& l = layers(L);
      l.STEP_PRE.allocate(1, pmax);
      l.STEP_MID.allocate(1, pmax);
      l.STEP_POST.allocate(1, pmax);
      for (int k = 1; k <= pmax; ++k) l.STEP_MID(k) = true;
    }
    for (int L = 1; L <= nlayer; ++L) {
      LAYER& l = layers(L);
      const int h = (l.NPART_T + 1) / 2;
      for (int k = 1; k <= pmax; ++k) {
        l.STEP_PRE(k) = k < h;
        l.STEP_MID(k) = k == h;
        l.STEP_POST(k) = k >= h;
      }
    }
  }

  // Runs the time loop with the recorder; the progress lines are captured.
  void Run(int nlayer, int nstep, std::int32_t nactive, int initIndex = 0) {
    BuildFlags(nlayer);
    RUN_PARAMS.NSTEP = nstep;
    active = nactive;
    ::testing::internal::CaptureStdout();
    TIME_LOOP(layers, nlayer, active, initIndex, core, sources);
    console = ::testing::internal::GetCapturedStdout();
  }

  // The calls without the forcing lines and the per-driver detail.
  std::vector<std::string> Schedule() const {
    std::vector<std::string> out;
    for (const auto& c : core.calls) {
      if (c.rfind("step", 0) == 0 || c == "top" || c.rfind("nb", 0) == 0 || c.rfind("vel", 0) == 0 ||
          c.rfind("disper", 0) == 0 || c.rfind("edge-mass", 0) == 0)
        out.push_back(c);
    }
    return out;
  }

  LayerArray layers;
  RecordingCore core{layers};
  RecordingSources sources;
  std::int32_t active = 1;
  std::string console;
};

TEST_F(ScheduleTest, TwoLayersWithThreeSubsteps) {
  layers(2).NPART_T = 3;
  Run(2, 1, 2);
  const std::vector<std::string> expected = {
      "step 2", "nb 2 1", "vel 2",                                  // k2 = 1
      "step 2", "top",    "vel 1",  "nb 2 -1", "vel 2",             // k2 = 2: parent in the middle
      "step 2", "nb 2 0", "vel 2",                                  // k2 = 3
  };
  EXPECT_EQ(Schedule(), expected);
  ASSERT_EQ(sources.outputs.size(), 1u);
  EXPECT_FLOAT_EQ(sources.outputs[0].time, 4.0f);
}

// Each step tells the core, before any velocity of the step, which layers'
// velocity grids the output of that step reads.
TEST_F(ScheduleTest, VelocityGridsFormedForTheStepsWhoseOutputReadsThem) {
  layers(2).NPART_T = 3;
  Run(2, 2, 2);
  std::vector<std::string> seen;
  for (const auto& c : core.calls)
    if (c.rfind("keep", 0) == 0 || c.rfind("vel", 0) == 0) seen.push_back(c);
  const std::vector<std::string> expected = {
      "keep 1 maxima", "keep 2 grids",  "vel 2", "vel 1", "vel 2", "vel 2",  // step 1
      "keep 1 grids",  "keep 2 maxima", "vel 2", "vel 1", "vel 2", "vel 2",  // step 2
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(ScheduleTest, ThreeLayersWithDifferentRatios) {
  layers(2).NPART_T = 3;
  layers(3).NPART_T = 5;
  layers(3).DISPERSIVE = 1;
  Run(3, 2, 3);
  const auto counts = core.Counts();
  // Per step of layer 1: 3 steps of layer 2, 15 of layer 3.
  EXPECT_EQ(counts.at("top"), 2);
  EXPECT_EQ(counts.at("step 2"), 6);
  EXPECT_EQ(counts.at("step 3"), 30);
  EXPECT_EQ(counts.at("vel 1"), 2);
  EXPECT_EQ(counts.at("vel 2"), 6);
  EXPECT_EQ(counts.at("vel 3"), 30);
  EXPECT_EQ(counts.at("disper 3"), 30);
  EXPECT_EQ(counts.count("disper 2"), 0u);
  // Layer 3: offsets 1, 2 before its parent's step, then -2, -1, 0.
  EXPECT_EQ(counts.at("nb 3 1"), 6);
  EXPECT_EQ(counts.at("nb 3 2"), 6);
  EXPECT_EQ(counts.at("nb 3 -2"), 6);
  EXPECT_EQ(counts.at("nb 3 0"), 6);
  EXPECT_EQ(counts.at("nb 2 1"), 2);
  EXPECT_EQ(counts.at("nb 2 -1"), 2);

  // Within one step of layer 2 (its middle sub-step), layer 2 advances right
  // after the third (middle) sub-step of layer 3, before that sub-step's
  // exchange, dispersion and velocity.
  const auto s = Schedule();
  std::vector<std::string> firstStep(s.begin(), s.begin() + static_cast<long>(s.size() / 2));
  // The calls from the k-th step of layer 3 up to the next one.
  const auto window = [&](int k) {
    std::vector<std::string> w;
    int steps3 = 0;
    for (const auto& c : firstStep) {
      if (c == "step 3") ++steps3;
      if (steps3 == k) w.push_back(c);
    }
    return w;
  };
  // Sub-step 3 (the middle) of the second group of five: layer 2 steps.
  EXPECT_EQ(window(8), (std::vector<std::string>{"step 3", "step 2", "nb 3 -2", "disper 3", "vel 3"}));
  // Its last sub-step is followed by layer 1's step and the end of layer 2's
  // middle sub-step.
  EXPECT_EQ(window(10), (std::vector<std::string>{"step 3", "nb 3 0", "disper 3", "vel 3", "top",
                                                  "vel 1", "nb 2 -1", "vel 2"}));
}

TEST_F(ScheduleTest, OneLayerStepsTheTopLayerOncePerStep) {
  layers(1).DISPERSIVE = 1;
  Run(1, 3, 1, 1);
  const std::vector<std::string> perStep = {"top", "disper 1", "vel 1"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), perStep.begin(), perStep.end());
  EXPECT_EQ(Schedule(), expected);
  EXPECT_EQ(sources.ruptures, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(sources.grounds.empty());
}

TEST_F(ScheduleTest, LayersStartInOrderAtTheirStartSteps) {
  // TSTART 30 s with DT(1) 4 s: NINT(7.5) = 8.
  layers(2).NPART_T = 3;
  layers(2).TSTART = 30.0f;
  Run(2, 9, 1, 2);
  for (const auto& o : sources.outputs) EXPECT_EQ(o.active, o.n < 8 ? 1 : 2) << o.n;
  const auto counts = core.Counts();
  EXPECT_EQ(counts.at("top"), 9);
  EXPECT_EQ(counts.at("step 2"), 2 * 3);
  EXPECT_EQ(counts.count("vel 2") ? counts.at("vel 2") : 0, 6);
  EXPECT_EQ(sources.grounds.size(), 9u);
  // The progress line shows the started layers.
  EXPECT_NE(console.find("     7    /     9  i-size:    1  j-size:    1   layer:  1  /  2"), std::string::npos)
      << console;
  EXPECT_NE(console.find("     8    /     9  i-size:    1  j-size:    1   layer:  2  /  2"), std::string::npos);
}

TEST_F(ScheduleTest, ALaterLayerWaitsForTheLayerAboveIt) {
  layers(1).DT = 10.0f;
  layers(2).TSTART = 0.0f;
  layers(3).TSTART = 100.0f;
  layers(4).TSTART = 40.0f;
  Run(4, 11, 2);
  for (const auto& o : sources.outputs) EXPECT_EQ(o.active, o.n < 10 ? 2 : 4) << o.n;
}

TEST_F(ScheduleTest, NoStepsMeansNoWork) {
  Run(1, 0, 1);
  EXPECT_TRUE(core.calls.empty());
  EXPECT_TRUE(sources.outputs.empty());
  EXPECT_TRUE(console.empty());
}

TEST_F(ScheduleTest, MetreChildInASphericalParent) {
  layers(1).COORD = 1;
  layers(1).DISPERSIVE = 1;
  layers(2).NPART_T = 3;
  layers(2).CART_IN_SPH = 1;
  Run(2, 1, 2);
  const auto& c = core.calls;
  // Layer 1: its step, dispersion, the level into NEST_WORK, velocity.
  const auto top = std::find(c.begin(), c.end(), "top");
  ASSERT_NE(top, c.end());
  const auto disp = std::find(top, c.end(), "disper 1");
  const auto mass = std::find(top, c.end(), "edge-mass 1 level 2");
  const auto vel = std::find(top, c.end(), "vel 1");
  EXPECT_TRUE(disp < mass && mass < vel);
  // No feedback into layer 1 from a metre child; the child's edges get the
  // sub-steps counted from the middle, and type-4 boundaries.
  EXPECT_EQ(core.Counts().count("feedback 1"), 0u);
  std::vector<std::string> edges;
  for (const auto& s : c)
    if (s.rfind("edge 2", 0) == 0 || s.rfind("boundary 2", 0) == 0) edges.push_back(s);
  const std::vector<std::string> expected = {"edge 2 k 2", "boundary 2 step 1 code 4444",
                                             "edge 2 k 3", "boundary 2 step 2 code 4444",
                                             "edge 2 k 1", "boundary 2 step 3 code 4444"};
  EXPECT_EQ(edges, expected);
}

// ---- the drivers ---------------------------------------------------------

TEST(StepDriversTest, EdgeSubstepCountsFromTheMiddle) {
  EXPECT_EQ(EdgeSubstep(1, 1), 1);
  const int five[] = {3, 4, 5, 1, 2};
  for (int m = 1; m <= 5; ++m) EXPECT_EQ(EdgeSubstep(m, 5), five[m - 1]) << m;
}

class DriverTest : public ScheduleTest {};

TEST_F(DriverTest, TopLayerOrderAndSwitches) {
  RUN_PARAMS.BND_CODE = 1203;
  RUN_PARAMS.LS_ON = 1;
  RUN_PARAMS.LS_LAYER = 2;
  layers(1).PROPA_LEVEL = 0.0001f;
  layers(1).NONLINEAR = 2;
  STEP_TOP(layers, 1, 1, 7, core);
  const std::vector<std::string> expected = {"top", "moment 1", "boundary 1 step 7 code 1203"};
  EXPECT_EQ(core.calls, expected);

  core.calls.clear();
  layers(1).PROPA_LEVEL = 60.0f;
  layers(1).NONLINEAR = 1;
  RUN_PARAMS.LS_LAYER = 1;
  RUN_PARAMS.DS_ON = 1;
  RUN_PARAMS.DS_LAYER = 1;
  STEP_TOP(layers, 1, 2, 8, core);
  const std::vector<std::string> expected2 = {
      "top",        "change-ls 1", "change-ds 1", "mass-ls 1", "mass-ds 1",
      "feedback 1", "propa 1",     "nlmoment 1",  "boundary 1 step 8 code 1203",
      "boundary-ls 1", "boundary-ds 1"};
  EXPECT_EQ(core.calls, expected2);
}

TEST_F(DriverTest, ChildLayerCallsOnlyItsOwnWork) {
  RUN_PARAMS.DS_ON = 1;
  RUN_PARAMS.DS_LAYER = 3;
  layers(3).NPART_T = 3;
  // The deepest started layer has no feedback; a same-system child has no
  // edge treatment and no boundary call.
  STEP_CHILD(layers, 3, 3, 2, core);
  const std::vector<std::string> expected = {"step 3", "change-ds 3", "mass-ds 3", "moment 3",
                                             "boundary-ds 3"};
  EXPECT_EQ(core.calls, expected);

  core.calls.clear();
  STEP_CHILD(layers, 2, 3, 1, core);
  const std::vector<std::string> expected2 = {"step 2", "feedback 2", "moment 2"};
  EXPECT_EQ(core.calls, expected2);
}

TEST(ProgressLineTest, ElevenFixedFields) {
  const std::string line = ProgressLine(1, 1000, 120, 80, 1, 3);
  EXPECT_EQ(line, "     1    /  1000  i-size:  120  j-size:   80   layer:  1  /  3");
  EXPECT_EQ(line.size(), 63u);
}

}  // namespace
}  // namespace tidemill

namespace tidemill {
namespace {

TEST(NintTest, HalvesAwayFromZeroAndSaturates) {
  struct Case {
    double x;
    std::int32_t n;
  };
  const Case cases[] = {{2.5, 3},   {-2.5, -3}, {7.5, 8},   {0.49999, 0}, {-0.4, 0},
                        {1e12, std::numeric_limits<std::int32_t>::max()},
                        {-1e12, std::numeric_limits<std::int32_t>::min()},
                        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(NINT(c.x), c.n) << c.x;
}

}  // namespace
}  // namespace tidemill
