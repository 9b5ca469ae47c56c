// The interactive landslide run started by the document on its own engine:
// the run reaches the view given to the document, the document's flags
// bracket it, and a stop request from the view's progress callback ends it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/message_box.h"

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

}  // namespace
