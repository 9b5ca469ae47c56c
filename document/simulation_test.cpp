// The interactive landslide run started by the document on its own engine:
// the run reaches the view given to the document, the document's flags
// bracket it, and a stop request from the view's progress callback ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "engine/slide_playback.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

namespace {

class RecordingView : public ISlideHost {
 public:
  void ShowRunProgress(const std::string& text) override {
    progress.push_back(text);
    if (onProgress) onProgress(text);
  }
  void RefreshInCalculation(bool capture) override { refreshes.push_back(capture); }
  std::vector<std::string> progress;
  std::vector<bool> refreshes;
  std::function<void(const std::string&)> onProgress;
};

class RecordingFrame : public CDocumentHost {
 public:
  void SetDisplayMode(std::int32_t mode) override { displayModes.push_back(mode); }
  void SetRunToolbarState(std::int32_t running, std::int32_t kind) override {
    toolbar.push_back({running, kind});
  }
  std::vector<std::int32_t> displayModes;
  std::vector<std::pair<std::int32_t, std::int32_t>> toolbar;
};

SlideEngines RealEngines() {
  return SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()};
}

// A 2 m slab on a plane that falls 0.5 m per metre towards +x (21 x 7 nodes
// of 1 m), friction 0.2: it accelerates from the first step on.
void SetUpSlab(COrbeckDoc& doc, std::int32_t steps) {
  const std::int32_t nx = 21, ny = 7;
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = a.ymin = 0;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = 1.0;
  a.UpdateMaximum();
  CDataMeshParam& mp = doc.m_Property.meshParam;
  mp.Allocate(nx, ny);
  mp.motionCohesion = mp.innerCohesion = 0.0;
  mp.apparentFrictionMode = 0;
  std::fill(mp.apparentFriction.begin(), mp.apparentFriction.end(), 0.2);
  std::fill(mp.motionFriction.begin(), mp.motionFriction.end(), 0.2);
  std::fill(mp.unitWeight.begin(), mp.unitWeight.end(), 18.0);
  CDataOutputSetting& o = doc.m_Property.outputSetting;
  o.saveResults = 0;
  o.intervalByTime = 0;
  o.outputInterval = 5;
  o.stepLimit = steps;
  o.outputFolder = "/nonexistent/run";
  doc.m_Property.calcCondition.analysisMode = 0;
  doc.m_Property.timeStep.useConstantStep = 1;
  doc.m_Property.timeStep.constantTimeStep = 0.01;
  std::vector<double> ground(static_cast<std::size_t>(nx) * ny), slip(ground.size()), h(ground.size());
  for (std::int32_t j = 0; j < ny; ++j)
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * nx + i;
      slip[k] = 50.0 - 0.5 * i;
      ground[k] = slip[k] + 2.0;
      h[k] = 2.0;
    }
  ASSERT_EQ(doc.GetField(0).SetMeshValues(ground.data()), 1);
  ASSERT_EQ(doc.GetField(1).SetMeshValues(slip.data()), 1);
  ASSERT_EQ(doc.GetField(2).SetMeshValues(h.data()), 1);
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST(DocumentRun, RunsTheInteractiveEngineToItsEndThroughTheView) {
  COrbeckDoc doc(RealEngines());
  RecordingView view;
  RecordingFrame frame;
  doc.SetView(&view);
  doc.SetHost(&frame);
  SetUpSlab(doc, 20);
  std::vector<std::int32_t> calculating;
  view.onProgress = [&](const std::string&) {
    calculating.push_back(doc.m_bCalculating);
    EXPECT_TRUE(doc.GetMovement()->IsRunning());
  };

  doc.PrepareSimulation();

  const CSlideMovement& engine = *doc.GetMovement();
  EXPECT_EQ(engine.m_nEndFlag, 2);
  EXPECT_EQ(engine.m_nStep, 20);
  EXPECT_NEAR(engine.m_Time, 0.2, 1e-12);
  EXPECT_FALSE(engine.IsRunning());
  // Steps 5, 10, 15 and 20 report, then the end of the run clears the bar.
  ASSERT_EQ(view.progress.size(), 5u);
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(StartsWith(view.progress[k], "Step : " + std::to_string(5 * (k + 1)) + "  Time : "))
        << view.progress[k];
  EXPECT_EQ(view.progress.back(), "");
  EXPECT_EQ(std::count(view.refreshes.begin(), view.refreshes.end(), true), 4);
  EXPECT_EQ(calculating, (std::vector<std::int32_t>{1, 1, 1, 1, 1}));

  EXPECT_EQ(doc.m_bHasResults, 1);
  EXPECT_EQ(doc.m_bCalculating, 0);
  EXPECT_EQ(doc.m_nDisplayMode, 2);
  EXPECT_EQ(frame.displayModes, std::vector<std::int32_t>{2});
  EXPECT_EQ(frame.toolbar, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {0, 0}}));
  // The slab moved, and the document's thickness surface shows the end state.
  EXPECT_GT(engine.GetMeshValue(engine.m_pM, 10, 3), 0.0);
  ASSERT_EQ(doc.GetField(4).GetMesh().GetNx(), 21);
  EXPECT_DOUBLE_EQ(doc.GetField(4).GetNodeValue(10, 3), engine.GetMeshValue(engine.m_pH, 10, 3));
  // The frame names follow the engine's step; the outline of the moved area
  // comes from the run's maxima.
  EXPECT_EQ(doc.GetFrameImagePath(), "/nonexistent/run_000020.jpg");
  Point3DArray outline;
  doc.m_Property.outputSetting.staticSpeedLimit = 0.01;
  doc.ExtractOutlineLines(outline, 1, false);
  EXPECT_GT(outline.GetSize(), 0);
}

TEST(DocumentRun, AStopRequestFromTheProgressCallbackEndsTheRunEarly) {
  COrbeckDoc doc(RealEngines());
  RecordingView view;
  doc.SetView(&view);
  SetUpSlab(doc, 1000);
  view.onProgress = [&](const std::string& text) {
    if (StartsWith(text, "Step : 10 ")) doc.GetMovement()->RequestStop();
  };

  doc.PrepareSimulation();

  const CSlideMovement& engine = *doc.GetMovement();
  EXPECT_EQ(engine.m_nEndFlag, 1);
  // Step 10 completes; the next step call sees the request and ends the run.
  EXPECT_EQ(engine.m_nStep, 11);
  EXPECT_NEAR(engine.m_Time, 0.1, 1e-12);
  EXPECT_EQ(view.progress.size(), 3u);
  EXPECT_EQ(view.progress.back(), "");
  EXPECT_FALSE(engine.IsStopRequested());
  EXPECT_FALSE(engine.IsRunning());
  // A stopped run was carried out: its results are kept.
  EXPECT_EQ(doc.m_bHasResults, 1);
  EXPECT_EQ(doc.m_bCalculating, 0);
}

TEST(DocumentRun, ARunThatCannotStartLeavesNoResults) {
  COrbeckDoc doc(RealEngines());
  RecordingView view;
  RecordingFrame frame;
  doc.SetView(&view);
  doc.SetHost(&frame);
  SetUpSlab(doc, 20);
  doc.m_Property.meshParam.unitWeight[3 * 21 + 5] = 0.0;
  platform::ScopedMessageBoxHook boxes;

  doc.PrepareSimulation();

  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(boxes.Shown()[0].text, "Can't Execute the Simulation. (Unit Weight"));
  EXPECT_EQ(doc.m_bHasResults, 0);
  EXPECT_EQ(doc.m_nDisplayMode, 0);
  EXPECT_EQ(doc.m_bCalculating, 0);
  EXPECT_EQ(frame.displayModes, (std::vector<std::int32_t>{2, 0}));
  EXPECT_EQ(frame.toolbar.back(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  EXPECT_TRUE(view.progress.empty());
}

TEST(DocumentRun, ADocumentWithoutEnginesRunsNothing) {
  COrbeckDoc doc;
  RecordingFrame frame;
  doc.SetHost(&frame);
  SetUpSlab(doc, 20);
  EXPECT_EQ(doc.GetMovement(), nullptr);
  EXPECT_EQ(doc.GetBatchMovement(), nullptr);
  doc.PrepareSimulation();
  EXPECT_EQ(doc.m_bHasResults, 0);
  EXPECT_TRUE(frame.toolbar.empty());
  Point3DArray outline;
  doc.ExtractOutlineLines(outline, 1, false);
  EXPECT_EQ(outline.GetSize(), 0);
}

// What a data file may hold that no dialog stores: a case changed in memory
// is saved and read back through the data file, then started as the
// program starts it, with display (the document) and as a batch on the
// second engine (the frame: a copy of the inputs, no display fields).
struct StartOutcome {
  bool ran = false;
  std::vector<std::string> boxes;
  std::int32_t step = 0;
  double time = 0.0;
  bool stateFinite = false;  // every value of the state the run leaves
};

// Whether every value of the engine's state (the mass, its speeds and
// maxima, the friction state, the displacements, the seismic arrays) is a
// finite number.
bool StateFinite(const CSlideMovement& e) {
  if (!e.CheckCalcArrays()) return false;
  const std::size_t n = static_cast<std::size_t>(e.m_nx) * e.m_ny;
  for (const double* a : {e.m_pH, e.m_pM, e.m_pN, e.m_pU, e.m_pV, e.m_pTPA, e.m_pSigma, e.m_pTau, e.m_pMaxSpeed,
                          e.m_pMaxH, e.m_pDispX, e.m_pDispY, e.m_pSumDH, e.m_pKx, e.m_pKy, e.m_pKv})
    if (!std::all_of(a, a + n, [](double v) { return std::isfinite(v); })) return false;
  return true;
}

std::unique_ptr<COrbeckDoc> ReadBack(COrbeckDoc& doc) {
  auto copy = std::make_unique<COrbeckDoc>(RealEngines());
  copy->ReadCase(doc.StoreCase(kPropertyVersion));
  return copy;
}

StartOutcome DisplayStart(COrbeckDoc& doc) {
  RecordingView view;
  doc.SetView(&view);
  doc.PrepareSimulation();
  doc.SetView(nullptr);
  const CSlideMovement& engine = *doc.GetMovement();
  return {doc.m_bHasResults != 0, {}, engine.m_nStep, engine.m_Time, StateFinite(engine)};
}

StartOutcome BatchStart(COrbeckDoc& doc, COrbeckProperty& input) {
  RecordingView view;
  CSlideMovement& engine = *doc.GetBatchMovement();
  input.Copy(doc.m_Property);
  engine.ResetMovement(false);
  engine.AttachDocument(&input, &doc, &view);
  engine.m_bDisplayRun = 0;
  engine.m_pAnimField = nullptr;
  engine.m_pThickField = nullptr;
  StartOutcome out;
  out.ran = engine.SimulationReadyGo();
  out.step = engine.m_nStep;
  out.time = engine.m_Time;
  out.stateFinite = StateFinite(engine);
  return out;
}

// Both starts of the case read back, with the boxes each showed.
std::pair<StartOutcome, StartOutcome> StartBoth(COrbeckDoc& changed) {
  const std::unique_ptr<COrbeckDoc> doc = ReadBack(changed);
  std::pair<StartOutcome, StartOutcome> out;
  {
    platform::ScopedMessageBoxHook hook;
    out.first = DisplayStart(*doc);
    for (const auto& box : hook.Shown()) out.first.boxes.push_back(box.text);
  }
  COrbeckProperty input;
  {
    platform::ScopedMessageBoxHook hook;
    out.second = BatchStart(*doc, input);
    for (const auto& box : hook.Shown()) out.second.boxes.push_back(box.text);
  }
  return out;
}

// The pitch of the area and of the three stored surfaces, which follow the
// area.
void SetPitch(COrbeckDoc& d, double dx, double dy) {
  std::vector<double> values[3];
  for (int s = 0; s < 3; ++s) values[s] = d.GetField(s).GetMeshValues();
  CDataCalcArea& a = d.m_Property.calcArea;
  a.dx = dx;
  a.dy = dy;
  a.UpdateMaximum();
  for (int s = 0; s < 3; ++s) d.GetField(s).SetMeshValues(values[s].data());
}

// Sets the ru table in use: an initiation run whose pore pressure comes
// from the table.
void UseRuTable(COrbeckDoc& d, double pitch) {
  CDataCalcCondition& cc = d.m_Property.calcCondition;
  cc.initiationRun = 1;
  cc.porePressureOn = 1;
  cc.ruFromTable = 1;
  cc.normalWaterChoice = 1;
  d.m_Property.ruHistory.timeStepFactor = pitch;
  d.m_Property.ruHistory.samples.Add(0.0, 0.1);
  d.m_Property.ruHistory.samples.Add(60.0, 0.3);
}

void UseSeismicWave(COrbeckDoc& d) {
  CDataCalcCondition& cc = d.m_Property.calcCondition;
  cc.initiationRun = 1;
  cc.quakeCase = 1;
  cc.quakeType = 2;
  cc.kxMax = cc.kyMax = cc.kvMax = 0.2;
  QuakeWaveCase& wave = d.m_Property.quakeWaves.cases[0];
  for (int k = 0; k < 5; ++k) wave.samples.AddSample(0.01 * k, 100.0 * k, -50.0 * k, 20.0 * k);
  wave.UpdateMinMax();
}

// An initiation run with strength reduction from DL to DU (mm) on every
// mesh of the mass's source area, which is the whole mesh.
void UseStrengthReduction(COrbeckDoc& d, double start, double end) {
  CDataCalcCondition& cc = d.m_Property.calcCondition;
  cc.initiationRun = 1;
  cc.strengthReduction = 1;
  cc.reductionStart = start;
  cc.reductionEnd = end;
  std::fill(d.m_Property.meshParam.areaCode.begin(), d.m_Property.meshParam.areaCode.end(), 1.0);
}

// An initiation run under a sine seismic wave of the given frequency (Hz).
void UseSineWave(COrbeckDoc& d, double frequency) {
  CDataCalcCondition& cc = d.m_Property.calcCondition;
  cc.initiationRun = 1;
  cc.quakeCase = 1;
  cc.quakeType = 1;
  cc.quakeFrequency = frequency;
  cc.kx = 0.3;
  cc.ky = -0.2;
  cc.kv = 0.1;
  cc.quakeComponents = 3;
}

// Each case runs to its end in both starts, or both refuse it before the
// first step with the reason given.
TEST(DocumentRun, NumbersThatMakeTheFormulasUndefinedAreRefusedBeforeTheFirstStepInBothStarts) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::string refused = "Can't Execute the Simulation. (";
  const struct {
    const char* what;
    std::function<void(COrbeckDoc&)> change;
    const char* reason;  // null: the run goes to its end
  } cases[] = {
      {"pitch 1, step 0.01", [](COrbeckDoc&) {}, nullptr},
      {"variable time step", [](COrbeckDoc& d) { d.m_Property.timeStep.useConstantStep = 0; }, nullptr},
      {"ru table pitch 1", [](COrbeckDoc& d) { UseRuTable(d, 1.0); }, nullptr},
      {"ru table pitch 2", [](COrbeckDoc& d) { UseRuTable(d, 2.0); }, nullptr},
      {"seismic coefficients",
       [](COrbeckDoc& d) {
         CDataCalcCondition& cc = d.m_Property.calcCondition;
         cc.initiationRun = 1;
         cc.quakeCase = 1;
         cc.quakeType = 1;
         cc.quakeFrequency = 2.0;
         cc.kx = 0.3;
         cc.ky = -0.2;
         cc.kv = 0.1;
         cc.quakeComponents = 3;
       },
       nullptr},
      {"recorded wave", [](COrbeckDoc& d) { UseSeismicWave(d); }, nullptr},
      {"report decimals 2", [](COrbeckDoc& d) { d.m_Property.outputSetting.outputDigits = 2; }, nullptr},
      // An initiation run takes the logarithms of DL and DU, unless one is 0.
      {"strength reduction from 1 to 1000 mm", [](COrbeckDoc& d) { UseStrengthReduction(d, 1.0, 1000.0); }, nullptr},
      {"strength reduction from 0 mm", [](COrbeckDoc& d) { UseStrengthReduction(d, 0.0, 1000.0); }, nullptr},
      {"strength reduction start -1 in a motion run, which takes no logarithm",
       [](COrbeckDoc& d) {
         UseStrengthReduction(d, -1.0, 1000.0);
         d.m_Property.calcCondition.initiationRun = 0;
       },
       nullptr},
      // M sets the travel limit only for a variable time step.
      {"M 0 with a constant time step",
       [](COrbeckDoc& d) {
         d.m_Property.calcCondition.initiationRun = 1;
         d.m_Property.calcCondition.strengthReduction = 1;
         d.m_Property.timeStep.reductionSteps = 0;
       },
       nullptr},
      {"pitch 0", [](COrbeckDoc& d) { SetPitch(d, 0.0, 0.0); }, "Mesh Pitch DX Is 0 Or Less Or Not A Finite Number"},
      {"pitch NaN", [](COrbeckDoc& d) { SetPitch(d, nan, nan); }, "Mesh Pitch DX Is 0 Or Less Or Not A Finite Number"},
      {"pitch dy -1", [](COrbeckDoc& d) { SetPitch(d, 1.0, -1.0); },
       "Mesh Pitch DY Is 0 Or Less Or Not A Finite Number"},
      {"both pitches -1", [](COrbeckDoc& d) { SetPitch(d, -1.0, -1.0); },
       "Mesh Pitch DX Is 0 Or Less Or Not A Finite Number"},
      {"pitch dy infinite", [](COrbeckDoc& d) { SetPitch(d, 1.0, inf); },
       "Mesh Pitch DY Is 0 Or Less Or Not A Finite Number"},
      {"pitch 1e300", [](COrbeckDoc& d) { SetPitch(d, 1e300, 1e300); },
       "Initial Volume Of The Mass Is Not A Finite Number"},
      {"pitch 1e-320", [](COrbeckDoc& d) { SetPitch(d, 1e-320, 1e-320); },
       "Slope Of The Sliding Surface Is Not A Finite Number : Column 2, Row 6"},
      {"constant step -0.01", [](COrbeckDoc& d) { d.m_Property.timeStep.constantTimeStep = -0.01; },
       "Constant Time Step Is 0 Or Less Or Not A Finite Number"},
      {"constant step 0", [](COrbeckDoc& d) { d.m_Property.timeStep.constantTimeStep = 0.0; },
       "Constant Time Step Is 0 Or Less Or Not A Finite Number"},
      {"constant step NaN", [](COrbeckDoc& d) { d.m_Property.timeStep.constantTimeStep = nan; },
       "Constant Time Step Is 0 Or Less Or Not A Finite Number"},
      {"DT1 and upper limit -1",
       [](COrbeckDoc& d) {
         CDataTimeStep& t = d.m_Property.timeStep;
         t.useConstantStep = 0;
         t.firstTimeStep = t.maxTimeStep = -1.0;
       },
       "First Time Step (DT1) Is 0 Or Less Or Not A Finite Number"},
      {"upper limit NaN",
       [](COrbeckDoc& d) {
         d.m_Property.timeStep.useConstantStep = 0;
         d.m_Property.timeStep.maxTimeStep = nan;
       },
       "Upper Limit Of The Time Step Is 0 Or Less Or Not A Finite Number"},
      {"M 0 with a variable time step",
       [](COrbeckDoc& d) {
         d.m_Property.calcCondition.initiationRun = 1;
         d.m_Property.calcCondition.strengthReduction = 1;
         d.m_Property.timeStep.useConstantStep = 0;
         d.m_Property.timeStep.reductionSteps = 0;
       },
       "Calculations Up To DU (M) Is 0 Or Less"},
      {"N -1",
       [](COrbeckDoc& d) {
         d.m_Property.timeStep.useConstantStep = 0;
         d.m_Property.timeStep.stepsPerMesh = -1;
       },
       "Calculations Per Mesh (N) Is 0 Or Less"},
      // A case file always works out the apparent friction from TSS and TPM:
      // its own grid is not read.
      {"apparent friction grid NaN, not read",
       [](COrbeckDoc& d) { d.m_Property.meshParam.apparentFriction[3 * 21 + 5] = nan; }, nullptr},
      {"steady state shear resistance NaN",
       [](COrbeckDoc& d) { d.m_Property.meshParam.steadyShearResistance[3 * 21 + 5] = nan; },
       "Steady State Shear Resistance (TSS) Is Not A Finite Number : Column 6, Row 4"},
      {"motion friction NaN", [](COrbeckDoc& d) { d.m_Property.meshParam.motionFriction[2 * 21 + 7] = nan; },
       "Friction Coefficient During Motion (TPM) Is Not A Finite Number : Column 8, Row 3"},
      {"K infinite", [](COrbeckDoc& d) { d.m_Property.meshParam.lateralPressureRatio[20] = -inf; },
       "Lateral Pressure Ratio (K) Is Not A Finite Number : Column 21, Row 1"},
      {"motion cohesion NaN", [](COrbeckDoc& d) { d.m_Property.meshParam.motionCohesion = nan; },
       "Cohesion During Motion (CM) Is Not A Finite Number"},
      {"thickness NaN",
       [](COrbeckDoc& d) {
         std::vector<double> ground = d.GetField(0).GetMeshValues();
         ground[4 * 21 + 9] = nan;
         ASSERT_EQ(d.GetField(0).SetMeshValues(ground.data()), 1);
       },
       "Ground Surface Elevation Is Not A Finite Number : Column 10, Row 5"},
      {"seismic coefficient NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.kx = nan; },
       "Seismic Coefficient KX Is Not A Finite Number"},
      {"seismic frequency NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.quakeFrequency = nan; },
       "Seismic Frequency Is Not A Finite Number"},
      {"taper time NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.quakeTaperTime = nan; },
       "Seismic Taper Time Is Not A Finite Number"},
      {"recorded wave sample NaN",
       [](COrbeckDoc& d) {
         UseSeismicWave(d);
         d.m_Property.quakeWaves.cases[0].samples[2].y = nan;
       },
       "Seismic Wave Is Not A Finite Number : Row 3"},
      {"ru value NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.ruValue = nan; },
       "Ru Value Is Not A Finite Number"},
      {"ru ramp NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.ruRampTime = nan; },
       "Ru Ramp Time Is Not A Finite Number"},
      {"ru table value NaN",
       [](COrbeckDoc& d) {
         UseRuTable(d, 1.0);
         d.m_Property.ruHistory.samples[1].y = nan;
       },
       "Ru Table Is Not A Finite Number : Row 2"},
      {"strength reduction start NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.reductionStart = nan; },
       "Strength Reduction Start (DL) Is Not A Finite Number"},
      {"strength reduction end NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.reductionEnd = nan; },
       "Strength Reduction End (DU) Is Not A Finite Number"},
      {"strength reduction start -1", [](COrbeckDoc& d) { UseStrengthReduction(d, -1.0, 1000.0); },
       "Strength Reduction Start (DL) Is Less Than 0"},
      {"strength reduction start -0.001", [](COrbeckDoc& d) { UseStrengthReduction(d, -0.001, 1000.0); },
       "Strength Reduction Start (DL) Is Less Than 0"},
      {"strength reduction start -1 without the reduction switched on",
       [](COrbeckDoc& d) {
         UseStrengthReduction(d, -1.0, 1000.0);
         d.m_Property.calcCondition.strengthReduction = 0;
       },
       "Strength Reduction Start (DL) Is Less Than 0"},
      {"strength reduction end -1", [](COrbeckDoc& d) { UseStrengthReduction(d, 1.0, -1.0); },
       "Strength Reduction End (DU) Is Less Than 0"},
      {"strength reduction start -infinity", [](COrbeckDoc& d) { UseStrengthReduction(d, -inf, 1000.0); },
       "Strength Reduction Start (DL) Is Not A Finite Number"},
      {"energy loss alpha NaN", [](COrbeckDoc& d) { d.m_Property.calcCondition.energyLossAlpha = nan; },
       "Energy Loss Alpha Is Not A Finite Number"},
      {"rain table NaN",
       [](COrbeckDoc& d) {
         d.m_Property.rainHistory.samples.Add(0.0, 1.0);
         d.m_Property.rainHistory.samples.Add(nan, 2.0);
       },
       "Rain Table Is Not A Finite Number : Row 2"},
      {"ru table pitch -1", [](COrbeckDoc& d) { UseRuTable(d, -1.0); },
       "Calculation Pitch Of The Ru Table Is 0 Or Less Or Not A Finite Number"},
      {"ru table pitch 0", [](COrbeckDoc& d) { UseRuTable(d, 0.0); },
       "Calculation Pitch Of The Ru Table Is 0 Or Less Or Not A Finite Number"},
      {"ru table pitch NaN", [](COrbeckDoc& d) { UseRuTable(d, nan); },
       "Calculation Pitch Of The Ru Table Is 0 Or Less Or Not A Finite Number"},
      {"report decimals 2147483647",
       [](COrbeckDoc& d) { d.m_Property.outputSetting.outputDigits = std::numeric_limits<std::int32_t>::max(); },
       "Decimals Of The Text Output Are Not 0, 1 Or 2"},
      {"report decimals 3", [](COrbeckDoc& d) { d.m_Property.outputSetting.outputDigits = 3; },
       "Decimals Of The Text Output Are Not 0, 1 Or 2"},
      {"report decimals -1", [](COrbeckDoc& d) { d.m_Property.outputSetting.outputDigits = -1; },
       "Decimals Of The Text Output Are Not 0, 1 Or 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COrbeckDoc doc(RealEngines());
    SetUpSlab(doc, 5);
    c.change(doc);
    const auto [display, batch] = StartBoth(doc);
    for (const StartOutcome* start : {&display, &batch}) {
      SCOPED_TRACE(start == &display ? "display start" : "batch start");
      if (c.reason == nullptr) {
        EXPECT_TRUE(start->ran);
        EXPECT_EQ(start->boxes, std::vector<std::string>{});
        EXPECT_EQ(start->step, 5);
        EXPECT_GT(start->time, 0.0);
        EXPECT_TRUE(std::isfinite(start->time));
        EXPECT_TRUE(start->stateFinite);
      } else {
        EXPECT_FALSE(start->ran);
        EXPECT_EQ(start->boxes, std::vector<std::string>{refused + c.reason + ")"});
        EXPECT_EQ(start->step, 1);
        EXPECT_EQ(start->time, 0.0);
      }
    }
    EXPECT_EQ(display.time, batch.time);
  }
}

// Every text file of a folder (not the binary UV files) as text.
std::vector<std::string> FolderTexts(const std::filesystem::path& folder) {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("UV")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

// Finite inputs that give a value that is not finite: in the state a step
// computes (a lateral pressure ratio of 1e308 makes the earth pressure of
// the first step overflow the thickness; a BSS of 1e308 the shear
// resistance and with it the friction at the end of the first step), or in
// the seismic series that the run writes at its end (a sine of 1e308 Hz,
// whose 2 pi f overflows, has no number at its start, which a step meets
// only when the sine starts at the step's time). The run ends as
// failed at the step where the value appears, in both starts; the reports
// are not replaced, the folder gets no list and no saved result holds
// "nan" or "inf". The same cases with ordinary numbers run to their end.
TEST(DocumentRun, AStepWhoseValuesAreNoLongerFiniteEndsTheRunAsFailed) {
  auto flatWithLateralPressure = [](COrbeckDoc& d, double k) {
    // A flat sliding surface under a mass 2 m thick in the west, 1 m in
    // the east.
    std::vector<double> ground(21 * 7), slip(ground.size(), 10.0);
    for (int c = 0; c < 21 * 7; ++c) ground[c] = 10.0 + (c % 21 < 10 ? 2.0 : 1.0);
    ASSERT_EQ(d.GetField(0).SetMeshValues(ground.data()), 1);
    ASSERT_EQ(d.GetField(1).SetMeshValues(slip.data()), 1);
    d.m_Property.meshParam.lateralPressureRatio.assign(21 * 7, k);
  };
  const struct {
    const char* what;
    std::function<void(COrbeckDoc&)> change;
    std::int32_t failedStep;  // 0: the run goes to its end
  } cases[] = {
      {"lateral pressure ratio 1e308", [&](COrbeckDoc& d) { flatWithLateralPressure(d, 1e308); }, 1},
      {"lateral pressure ratio 1", [&](COrbeckDoc& d) { flatWithLateralPressure(d, 1.0); }, 0},
      {"BSS 1e308", [](COrbeckDoc& d) { d.m_Property.meshParam.porePressureRate.assign(21 * 7, 1e308); }, 1},
      {"BSS 0.5", [](COrbeckDoc& d) { d.m_Property.meshParam.porePressureRate.assign(21 * 7, 0.5); }, 0},
      // Strength reduction from the peak friction down to the friction
      // during motion on a slope without mass, whose stresses stay finite:
      // their difference overflows, and the friction at the end of the
      // first step is no number.
      {"peak friction 1.5e308 reduced to a motion friction of -1.5e308",
       [](COrbeckDoc& d) {
         UseStrengthReduction(d, 0.0, 1000.0);
         std::vector<double> slip(21 * 7);
         for (int c = 0; c < 21 * 7; ++c) slip[c] = 50.0 - 0.5 * (c % 21);
         ASSERT_EQ(d.GetField(0).SetMeshValues(slip.data()), 1);
         ASSERT_EQ(d.GetField(1).SetMeshValues(slip.data()), 1);
         d.m_Property.meshParam.motionFriction.assign(21 * 7, -1.5e308);
         d.m_Property.meshParam.peakFriction.assign(21 * 7, 1.5e308);
       },
       1},
      {"sine of 1e308 Hz", [](COrbeckDoc& d) { UseSineWave(d, 1e308); }, 5},
      // Starting at the time of step 1, the sine has no number at that step:
      // the seismic coefficients of the step are not finite, in any run.
      {"sine of 1e308 Hz from the time of step 1, motion run",
       [](COrbeckDoc& d) {
         UseSineWave(d, 1e308);
         d.m_Property.calcCondition.initiationRun = 0;
         d.m_Property.calcCondition.quakeStartTime = 0.01;
       },
       1},
      {"sine of 1 Hz", [](COrbeckDoc& d) { UseSineWave(d, 1.0); }, 0},
  };
  for (const auto& c : cases) {
    for (bool batchStart : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (batchStart ? ", batch start" : ", display start"));
      platform::testing_support::TempDir dir("notfinite");
      COrbeckDoc doc(RealEngines());
      SetUpSlab(doc, 5);
      c.change(doc);
      CDataOutputSetting& o = doc.m_Property.outputSetting;
      o.outputInterval = 1;
      o.outputFolder = (dir / "run").string();
      o.itemThicknessValue = o.itemVelocityU = o.itemVelocityUVBar = 1;
      o.saveResults = 1;
      o.resultFolder = (dir / "results").string();
      std::filesystem::create_directory(o.resultFolder);
      std::ofstream(dir / "run_value.txt") << "before";

      const std::unique_ptr<COrbeckDoc> back = ReadBack(doc);
      platform::ScopedMessageBoxHook hook;
      COrbeckProperty input;
      const StartOutcome out = batchStart ? BatchStart(*back, input) : DisplayStart(*back);
      std::vector<std::string> boxes;
      for (const auto& box : hook.Shown()) boxes.push_back(box.text);
      std::ifstream in(dir / "run_value.txt");
      const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (c.failedStep != 0) {
        EXPECT_FALSE(out.ran);
        EXPECT_EQ(boxes, std::vector<std::string>{"Can't Continue the Simulation. (A Value Is Not A Finite Number : "
                                                  "Step " +
                                                  std::to_string(c.failedStep) + ")"});
        EXPECT_EQ(out.step, c.failedStep);
        EXPECT_EQ(report, "before");
        EXPECT_FALSE(std::filesystem::exists(dir / "run_u.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir / "results" / "OutputList.dat"));
      } else {
        EXPECT_TRUE(out.ran);
        EXPECT_EQ(boxes, std::vector<std::string>{});
        EXPECT_EQ(out.step, 5);
        EXPECT_TRUE(out.stateFinite);
        EXPECT_NE(report, "before");
        EXPECT_TRUE(std::filesystem::exists(dir / "results" / "OutputList.dat"));
        EXPECT_TRUE(std::filesystem::exists(dir / "results" / "K.dat"));
      }
      for (const std::string& text : FolderTexts(dir / "results")) {
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
      }
    }
  }
}

// Records the frames of a playback by the time each shows.
class RecordingPlayback : public ISlidePlaybackHost {
 public:
  void ShowRunProgress(const std::string& text) override {
    if (StartsWith(text, "Time : ")) frames.push_back(text.substr(7));
  }
  std::vector<std::string> frames;
};

std::vector<std::string> PlayBack(COrbeckDoc& doc, const std::filesystem::path& folder) {
  RecordingPlayback host;
  doc.m_Property.outputSetting.resultFolder = folder.string();
  PlayLandslideResults(doc.m_Property, doc, *doc.GetMovement(), host);
  return host.frames;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run into a folder that holds the results of an earlier run of 4 steps
// (0.1 s each, a result set per step): the playback shows the steps of
// the second run alone, whether it finishes, fails at its first step
// (without a list of its steps, the playback looks for the result sets
// 0.1 s apart) or is refused before its first step (the folder is left as
// it was). Only the files a run writes are removed: other files, links,
// and what subfolders hold stay. In both starts.
TEST(DocumentRun, ARunIntoTheFolderOfAnEarlierRunLeavesOnlyItsOwnStepsToPlayBack) {
  namespace fs = std::filesystem;
  const std::vector<std::string> earlier = {"0.0 sec", "0.1 sec", "0.2 sec", "0.3 sec", "0.4 sec"};
  const struct {
    const char* what;
    std::int32_t steps;
    std::function<void(COrbeckDoc&)> change;
    std::string box;                  // empty: the run finishes
    std::vector<std::string> frames;  // the playback afterwards
    bool earlierFilesStay;
  } cases[] = {
      {"finished run of 2 steps", 2, [](COrbeckDoc&) {}, "", {"0.0 sec", "0.1 sec", "0.2 sec"}, false},
      {"run failed at step 1",
       4,
       [](COrbeckDoc& d) { d.m_Property.meshParam.porePressureRate.assign(21 * 7, 1e308); },
       "Can't Continue the Simulation. (A Value Is Not A Finite Number : Step 1)",
       {"0.0 sec", "0.1 sec"},
       false},
      {"run refused before the first step", 4, [](COrbeckDoc& d) { UseStrengthReduction(d, -1.0, 1000.0); },
       "Can't Execute the Simulation. (Strength Reduction Start (DL) Is Less Than 0)", earlier, true},
  };
  for (const auto& c : cases) {
    for (bool batchStart : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (batchStart ? ", batch start" : ", display start"));
      platform::testing_support::TempDir dir("usedfolder");
      const fs::path D = dir / "results";
      fs::create_directories(D / "sub");
      auto setUp = [&](COrbeckDoc& d, std::int32_t steps) {
        SetUpSlab(d, steps);
        d.m_Property.timeStep.constantTimeStep = 0.1;
        CDataOutputSetting& o = d.m_Property.outputSetting;
        o.outputInterval = 1;
        o.outputIntervalTime = 0.1;
        o.saveResults = 1;
        o.resultFolder = D.string();
      };

      // The earlier run, and files of others beside it.
      COrbeckDoc first(RealEngines());
      setUp(first, 4);
      {
        const std::unique_ptr<COrbeckDoc> back = ReadBack(first);
        ASSERT_TRUE(DisplayStart(*back).ran);
        ASSERT_EQ(PlayBack(*back, D), earlier);
      }
      const std::string earlierList = FileText(D / "OutputList.dat");
      for (const char* name : {"notes.txt", "G12.dat"}) std::ofstream(D / name) << name;
      std::ofstream(D / "sub" / "G0000003.dat") << "kept";
      std::ofstream(dir / "outside.dat") << "kept";
      fs::create_symlink(dir / "outside.dat", D / "G0000009.dat");

      COrbeckDoc second(RealEngines());
      setUp(second, c.steps);
      c.change(second);
      const std::unique_ptr<COrbeckDoc> back = ReadBack(second);
      {
        platform::ScopedMessageBoxHook hook;
        COrbeckProperty input;
        const StartOutcome out = batchStart ? BatchStart(*back, input) : DisplayStart(*back);
        EXPECT_EQ(out.ran, c.box.empty());
        std::vector<std::string> boxes;
        for (const auto& box : hook.Shown()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
      }
      EXPECT_EQ(PlayBack(*back, D), c.frames);
      if (c.box.empty())
        EXPECT_EQ(FileText(D / "OutputList.dat"), "G0000000.dat\r\nG0000001.dat\r\nG0000002.dat\r\n");
      else if (c.earlierFilesStay)
        EXPECT_EQ(FileText(D / "OutputList.dat"), earlierList);
      else
        EXPECT_FALSE(fs::exists(D / "OutputList.dat"));
      if (!c.earlierFilesStay) {
        for (const char* name : {"G0000003.dat", "M0000003.dat", "UV0000003.dat", "G0000004.dat"})
          EXPECT_FALSE(fs::exists(D / name)) << name;
      }
      EXPECT_EQ(FileText(D / "notes.txt"), "notes.txt");
      EXPECT_EQ(FileText(D / "G12.dat"), "G12.dat");
      EXPECT_EQ(FileText(D / "sub" / "G0000003.dat"), "kept");
      EXPECT_TRUE(fs::is_symlink(D / "G0000009.dat"));
      EXPECT_EQ(FileText(dir / "outside.dat"), "kept");
    }
  }
}

}  // namespace
