// Run control: refused inputs, pause and stop, the step status and the
// engine's accessors.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>

#include "engine/test_support.h"
#include "platform/message_box.h"

using engine_test::Case;
using engine_test::Soil;

namespace {

// A 21 by 7 mesh case whose two surfaces both fall 0.5 per column and stay 2.0 apart, with both
// soil friction values set to 0.2.
struct SlopeCase : Case {
  SlopeCase() : Case(21, 7) {
    SetSurfaces([](int i, int) { return 52.0 - 0.5 * i; }, [](int i, int) { return 50.0 - 0.5 * i; });
    Soil soil;
    soil.tpa = soil.tpm = 0.2;
    SetSoil(soil);
  }
};

TEST(RunInputs, InputsThatWouldDivideByZeroOrGiveNoNumberAreRefusedBeforeAnyStep) {
  // Each case changes one input on a fresh case and expects exactly one message box with the given
  // text. A rejected input must leave the step at 1, the time at 0 and no refresh behind.
  const struct {
    const char* what;
    void (*change)(COrbeckProperty&);
    const char* text;
  } cases[] = {
      {"unit weight 0",
       [](COrbeckProperty& p) { p.meshParam.unitWeight[3 * 21 + 5] = 0.0; },
       "Can't Execute the Simulation. (Unit Weight Of Mass Is 0 Or Less : Column 6, Row 4)"},
      {"negative unit weight",
       [](COrbeckProperty& p) { std::fill(p.meshParam.unitWeight.begin(), p.meshParam.unitWeight.end(), -1.0); },
       "Can't Execute the Simulation. (Unit Weight Of Mass Is 0 Or Less : Column 2, Row 6)"},
      {"step interval 0", [](COrbeckProperty& p) { p.outputSetting.outputInterval = 0; },
       "Can't Execute the Simulation. (Output Interval Is 0)"},
      {"internal friction from K outside 0 to 2",
       [](COrbeckProperty& p) {
         // The reported place is the flat index turned into 1-based numbers: 2 * 21 + 8 is row 2
         // and column 8 from zero, shown as Column 9, Row 3.
         p.calcCondition.debrisFlowOn = 1;
         // A K of 2.5 makes 1 - K = -1.5, outside asin's range, so the friction computed from it
         // is not a finite number.
         p.meshParam.lateralPressureRatio[2 * 21 + 8] = 2.5;
       },
       "Can't Execute the Simulation. (Internal Friction Coefficient (TPI) Is Not A Finite Number : Column 9, Row 3)"},
      {"time interval 0",
       [](COrbeckProperty& p) {
         // With the interval counted in time, a zero time interval is refused with the same text
         // as a zero step interval.
         p.outputSetting.intervalByTime = 1;
         p.outputSetting.outputIntervalTime = 0.0;
       },
       "Can't Execute the Simulation. (Output Interval Is 0)"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    SlopeCase c;
    t.change(c.property);
    CSlideMovement engine;
    c.Attach(engine);
    // The hook records message boxes, so the test can read their texts.
    platform::ScopedMessageBoxHook hook;
    EXPECT_FALSE(engine.SimulationReadyGo());
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, t.text);
    EXPECT_EQ(engine.m_nStep, 1);
    EXPECT_EQ(engine.m_Time, 0.0);
    EXPECT_TRUE(c.host.refreshes.empty());
  }
}

// The prefix test (rfind at 0) asks for a pause while step 2 reports. Only non-capturing refreshes
// seen while paused are counted. The time must stay fixed across them, and the third one resumes
// the run.
TEST(RunControl, APausedRunWaitsWithoutCapturingAndResumesAtTheSameStep) {
  SlopeCase c;
  c.property.outputSetting.outputInterval = 2;
  c.property.outputSetting.stepLimit = 6;
  CSlideMovement engine;
  c.Attach(engine);
  int pausedCalls = 0;
  double pausedTime = -1;
  c.host.onProgress = [&](const std::string& text) {
    if (text.rfind("Step : 2 ", 0) == 0) engine.RequestPause();
  };
  c.host.onRefresh = [&](bool capture) {
    if (capture || !engine.IsPaused()) return;
    if (pausedCalls++ == 0) pausedTime = engine.m_Time;
    EXPECT_EQ(engine.m_Time, pausedTime);
    if (pausedCalls == 3) engine.RequestResume();
  };
  ASSERT_TRUE(engine.SimulationReadyGo());
  EXPECT_EQ(pausedCalls, 3);
  // The run reaches its step limit; its end flag is 2, against 1 for a stopped run below.
  EXPECT_EQ(engine.m_nEndFlag, 2);
  // Six steps end at 0.06 s, so the paused passes added no time.
  EXPECT_NEAR(engine.m_Time, 0.06, 1e-12);
  // Output steps 2, 4 and 6 capture; the three paused passes do not.
  EXPECT_EQ(std::count(c.host.refreshes.begin(), c.host.refreshes.end(), true), 3);
  EXPECT_EQ(std::count(c.host.refreshes.begin(), c.host.refreshes.end(), false), 3);
}

// The stop is asked for while step 3 reports. The step counter still moves on to 4, and the
// request is cleared. The closing empty progress text is still sent, and the arrays are kept.
TEST(RunControl, StopEndsTheRunAndStillClosesIt) {
  SlopeCase c;
  c.property.outputSetting.outputInterval = 1;
  c.property.outputSetting.stepLimit = 100;
  CSlideMovement engine;
  c.Attach(engine);
  c.host.onProgress = [&](const std::string& text) {
    if (text.rfind("Step : 3 ", 0) == 0) {
      EXPECT_TRUE(engine.IsRunning());
      engine.RequestStop();
    }
  };
  ASSERT_TRUE(engine.SimulationReadyGo());
  EXPECT_EQ(engine.m_nEndFlag, 1);
  EXPECT_EQ(engine.m_nStep, 4);
  EXPECT_FALSE(engine.IsStopRequested());
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_EQ(c.host.progressTexts.back(), "");
  EXPECT_TRUE(engine.CheckCalcArrays());
}

// A display run writes each step's text to the progress line and puts the comment in front of the
// volume message. A batch run with display off instead sends its step texts as host messages, in
// hours format. It leaves the message empty and sends only the closing empty progress text.
TEST(StepStatus, TextsOfADisplayRunAndOfABatchRun) {
  SlopeCase c;
  c.property.outputSetting.outputInterval = 1;
  c.property.outputSetting.stepLimit = 2;
  c.property.outputSetting.comment = "note";
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  ASSERT_GE(c.host.progressTexts.size(), 2u);
  EXPECT_EQ(c.host.progressTexts[0].rfind("Step : 1  Time : 0.0 sec   >>   Umax : ", 0), 0u)
      << c.host.progressTexts[0];
  EXPECT_EQ(engine.m_strStepText, "Step : 2  Time : 0.0 sec");
  EXPECT_EQ(engine.m_strMessage.rfind("note First Soils (m3) : 190 , Current : ", 0), 0u) << engine.m_strMessage;

  SlopeCase b;
  b.property.outputSetting.outputInterval = 1;
  b.property.outputSetting.stepLimit = 2;
  b.property.outputSetting.timeDisplayHours = 1;
  CSlideMovement batch;
  b.Attach(batch);
  batch.m_bDisplayRun = 0;
  ASSERT_TRUE(batch.SimulationReadyGo());
  ASSERT_EQ(b.host.messages.size(), 2u);
  EXPECT_EQ(b.host.messages[1].rfind("Step : 2  Time : 0h 00m 00s   >>   Umax : ", 0), 0u) << b.host.messages[1];
  EXPECT_EQ(batch.m_strMessage, "");
  EXPECT_EQ(b.host.progressTexts, std::vector<std::string>{""});
}

TEST(Accessors, ResetProgressAndMonitorValues) {
  CSlideMovement engine;
  // Before any run there are no arrays: the progress ratio is 0 and every monitor is empty.
  EXPECT_FALSE(engine.CheckCalcArrays());
  EXPECT_EQ(engine.GetProgressRatio(), 0.0);
  EXPECT_TRUE(engine.GetMonitorValues(2).empty());

  SlopeCase c;
  c.property.calcCondition.initiationRun = 1;
  c.property.calcCondition.strengthReduction = 1;
  c.property.meshParam.motionCohesion = 0.1;
  std::fill(c.property.meshParam.peakCohesion.begin(), c.property.meshParam.peakCohesion.end(), 10.0);
  std::fill(c.property.meshParam.areaCode.begin(), c.property.meshParam.areaCode.end(), 1.0);
  c.property.outputSetting.stepLimit = 1;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  EXPECT_EQ(engine.GetProgressRatio(), 1.0);
  // Cohesion falls from CP to CM over DL..DU on a log scale of movement.
  const struct {
    double metres;
    double cohesion;
  } steps[] = {{0.0005, 10.0}, {std::sqrt(1000.0) / 1000.0, 5.05}, {1.0, 0.1}, {2.0, 0.1}};
  for (const auto& s : steps) {
    // Monitor vectors are laid out as column + row * 21, the same order as the property arrays.
    engine.SetMeshValue(engine.m_pDispX, 4, 3, s.metres);
    engine.SetMeshValue(engine.m_pDispY, 4, 3, 0.0);
    const std::vector<double> values = engine.GetMonitorValues(1);
    EXPECT_NEAR(values[4 + 3 * 21], s.cohesion, 1e-9) << s.metres;
  }
  // Monitor 8 gives 2.0 at the mesh last moved by 2.0 m in x.
  EXPECT_NEAR(engine.GetMonitorValues(8)[4 + 3 * 21], 2.0, 1e-12);
  // The reset frees the arrays and clears their pointers.
  engine.ResetMovement(false);
  EXPECT_FALSE(engine.CheckCalcArrays());
  EXPECT_EQ(engine.m_pDispX, nullptr);
}

TEST(Accessors, ResetGivesTheMemoryOfTheArraysBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not report through mallinfo2";
#endif
  // 41 arrays of 330 x 330 meshes are some 36 MB: the allocator maps a
  // block of that size on its own, so the mapped total shows its release.
  Case c(330, 330);
  c.SetSurfaces([](int, int) { return 1.0; }, [](int, int) { return 0.0; });
  c.SetSoil(Soil{});
  c.property.outputSetting.stepLimit = 0;
  CSlideMovement engine;
  c.Attach(engine);
  ASSERT_TRUE(engine.SimulationReadyGo());
  ASSERT_TRUE(engine.CheckCalcArrays());
  // hblkhd counts the bytes in blocks the allocator mapped on their own. With no steps, the run
  // only allocates the arrays.
  const std::size_t before = mallinfo2().hblkhd;
  engine.ResetMovement(false);
  const std::size_t after = mallinfo2().hblkhd;
  // The min keeps the unsigned difference from wrapping if the mapped total grew. The bound is 41
  // * 330 * 330 * 8 bytes, about 35.7 MB.
  EXPECT_GE(before - std::min(before, after), std::size_t{41} * 330 * 330 * sizeof(double));
}

}  // namespace
