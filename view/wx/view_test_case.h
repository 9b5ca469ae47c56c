// The cases and the window of the 3D view's display tests, shared with
// the frame-rate benchmark: a terrain case with a mass on a sliding
// surface, a frame holding the view, a landslide run on it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/wx/testing/pump.h"
#include "view/wx/orbeck_view.h"

namespace view_testing {

// The frame the view reports to.
class Frame : public IViewFrame {
 public:
  std::intptr_t SendFrameMessage(FrameMessage, std::intptr_t) override { return 0; }
  std::string GetAppTitle() const override { return "MORVANE"; }
  void ShowRunProgress(const std::string& text) override { last = text; }
  void SetDisplayMode(std::int32_t) override {}
  std::string last;
};

// A case of n x n nodes, pitch d: ground rising to the north with a ridge,
// a 3 m thick mass on a sliding surface in the middle.
inline void MakeTerrain(COrbeckDoc& doc, int n, double d) {
  COrbeckProperty& p = doc.m_Property;
  CDataCalcArea& a = p.calcArea;
  a.xmin = 1000.0;
  a.ymin = 2000.0;
  a.nx = a.ny = n;
  a.dx = a.dy = d;
  a.UpdateMaximum();
  for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) doc.GetField(k).SetProperty(&p);
  std::vector<double> ground(static_cast<std::size_t>(n) * n), slip(ground.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * n + i;
      const double x = static_cast<double>(i) / (n - 1), y = 1.0 - static_cast<double>(j) / (n - 1);
      ground[k] = 20.0 + 60.0 * y + 15.0 * std::sin(3.0 * x) * y;
      const bool mass = i > n / 3 && i < 2 * n / 3 && j > n / 5 && j < n / 2;
      slip[k] = ground[k] - (mass ? 3.0 : 0.0);
    }
  doc.GetField(0).SetMeshValues(ground.data());
  doc.GetField(1).SetMeshValues(slip.data());
  std::vector<double> thick(ground.size());
  for (std::size_t k = 0; k < thick.size(); ++k) thick[k] = ground[k] - slip[k];
  doc.GetField(2).SetMeshValues(thick.data());
  doc.GetField(2).valueSurface = true;
  p.fieldDraw.surfaceSelection = 2;
  p.fieldDraw.drawPlane = 0;
  p.calcCondition.analysisMode = 0;
}

struct ViewWindow {
  explicit ViewWindow(COrbeckDoc& doc, wxSize size = wxSize(480, 360)) {
    frame = new wxFrame(nullptr, wxID_ANY, "MORVANE 3D view test", wxPoint(0, 0), size);
    view = new COrbeckView(frame, doc, link);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    wx_testing::Pump();
    view->SetMovieCodecChooser([](MovieCodec& c) {
      c = MovieCodec::MotionJpeg;
      return true;
    });
  }
  ~ViewWindow() {
    frame->Destroy();
    wx_testing::Pump();
  }
  Frame link;
  wxFrame* frame = nullptr;
  COrbeckView* view = nullptr;
};

// Runs the landslide engine of the document on the view.
// Says whether the run went to its end.
inline bool RunLandslide(COrbeckDoc& doc, COrbeckView& view, int steps) {
  COrbeckProperty& p = doc.m_Property;
  const CDataCalcArea& a = p.calcArea;
  p.calcCondition.correctionVolumeRatio = 1e9;
  p.meshParam.Allocate(a.nx, a.ny);
  p.meshParam.motionCohesion = p.meshParam.innerCohesion = 0.0;
  p.meshParam.apparentFrictionMode = 0;
  auto arrays = p.meshParam.Arrays();
  const double soil[10] = {0, 0.1, 0.5, 0.1, 0, 0.1, 0, 0, 0.5, 18.0};
  for (int k = 0; k < 10; ++k) std::fill(arrays[k]->begin(), arrays[k]->end(), soil[k]);
  CDataOutputSetting& o = p.outputSetting;
  o.saveResults = 0;
  o.intervalByTime = 0;
  o.outputInterval = 5;
  o.stepLimit = steps;
  o.minSimulationTime = 1e9;
  p.timeStep.useConstantStep = 1;
  p.timeStep.constantTimeStep = 0.05;
  CSlideMovement* engine = doc.GetMovement();
  if (engine == nullptr) return false;
  engine->ResetMovement(false);
  engine->AttachDocument(&p, &doc, &view);
  doc.m_bCalculating = 1;
  doc.m_nDisplayMode = 2;
  const bool ran = engine->SimulationReadyGo();
  doc.m_bCalculating = 0;
  doc.m_bHasResults = 1;
  return ran;
}

inline COrbeckDoc* NewDocWithEngine() {
  SlideEngines engines;
  engines.interactive = std::make_unique<CSlideMovement>();
  return new COrbeckDoc(std::move(engines));
}

}  // namespace view_testing
