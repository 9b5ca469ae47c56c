// Helpers of the engine tests: a document with its seven surfaces bound to
// one simulation input, a host that records what the engine asks of the
// view and the frame, and small cases on a planar sliding surface.
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conditions/orbeck_property.h"
#include "engine/slide_movement.h"
#include "engine/slide_playback.h"
#include "model/field.h"

namespace engine_test {

// Gravity as the engine's tests take it (m/s2).
inline constexpr double kG = 9.8;

class FakeDocument : public ISlideDocument {
 public:
  explicit FakeDocument(COrbeckProperty& property) : m_property(property) {
    for (auto& f : m_fields) {
      f = std::make_unique<CField>();
      f->SetProperty(&property);
    }
  }
  CField& GetField(int index) override { return *m_fields.at(index); }
  void ClearDerivedFields() override {
    for (int k = 3; k < 7; ++k) m_fields[k]->Clear();
  }
  bool IsOutputStep(std::int32_t step) const override {
    const CDataOutputSetting& o = m_property.outputSetting;
    if (o.firstOutputStep == 0 && o.lastOutputStep == 0) return true;
    if (o.firstOutputStep == 0) return step <= o.lastOutputStep;
    if (o.lastOutputStep == 0) return o.firstOutputStep <= step;
    return step >= o.firstOutputStep && step <= o.lastOutputStep;
  }

 private:
  COrbeckProperty& m_property;
  std::array<std::unique_ptr<CField>, 7> m_fields;
};

// Records the calls; hooks let a test act at a given call.
class RecordingHost : public ISlidePlaybackHost {
 public:
  void InvalidateView() override { ++invalidations; }
  void RefreshInCalculation(bool capture) override {
    refreshes.push_back(capture);
    if (onRefresh) onRefresh(capture);
  }
  void SaveJpegFrame() override { ++jpegFrames; }
  void StartMovie() override { ++moviesStarted; }
  void EndMovie() override { ++moviesEnded; }
  void ShowRunProgress(const std::string& text) override {
    progressTexts.push_back(text);
    if (engine != nullptr) progressRatios.push_back(engine->GetProgressRatio());
    if (onProgress) onProgress(text);
  }
  void AddMessageText(const std::string& text) override { messages.push_back(text); }
  void SetCalculating(bool on) override { calculating.push_back(on); }

  const CSlideMovement* engine = nullptr;
  int invalidations = 0, jpegFrames = 0, moviesStarted = 0, moviesEnded = 0;
  std::vector<bool> refreshes;
  std::vector<std::string> progressTexts, messages;
  std::vector<double> progressRatios;
  std::vector<bool> calculating;
  std::function<void(bool)> onRefresh;
  std::function<void(const std::string&)> onProgress;
};

// Soil parameters given to every mesh.
struct Soil {
  double tpa = 0.0;    // apparent friction (used with friction mode 0)
  double k = 0.0;      // lateral pressure ratio
  double tpm = 0.0;    // friction during motion
  double tss = 0.0;
  double tpp = 0.0;
  double bss = 0.0;
  double cp = 0.0;
  double tpi = 0.0;
  double gamma = 18.0;
  double source = 0.0;
};

// A case of nx x ny nodes of pitch d (m) in x and dy (m; d when 0) in y:
// node (i, j), row j from the north, lies at (i*d, (ny-1-j)*dy). Ground
// and sliding surface are given as functions of the engine's column and
// row (row 0 south).
struct Case {
  Case(std::int32_t nx, std::int32_t ny, double d = 1.0, double dy = 0.0) : doc(property) {
    CDataCalcArea& a = property.calcArea;
    a.xmin = 0;
    a.ymin = 0;
    a.nx = nx;
    a.ny = ny;
    a.dx = d;
    a.dy = dy > 0.0 ? dy : d;
    a.UpdateMaximum();
    property.meshParam.Allocate(nx, ny);
    property.meshParam.motionCohesion = 0.0;
    property.meshParam.innerCohesion = 0.0;
    property.meshParam.apparentFrictionMode = 0;
    CDataOutputSetting& o = property.outputSetting;
    o.saveResults = 0;
    o.intervalByTime = 0;
    o.outputInterval = 1000000;
    o.stepLimit = 10;
    CDataTimeStep& t = property.timeStep;
    t.useConstantStep = 1;
    t.constantTimeStep = 0.01;
    // No volume correction unless a test asks for one.
    property.calcCondition.correctionVolumeRatio = 1e9;
  }
  std::int32_t nx() const { return property.calcArea.nx; }
  std::int32_t ny() const { return property.calcArea.ny; }

  // Sets surface 0 (ground) and 1 (sliding surface) from the engine-row
  // functions ground(i, r) and slip(i, r).
  void SetSurfaces(const std::function<double(int, int)>& ground, const std::function<double(int, int)>& slip) {
    std::vector<double> g(static_cast<std::size_t>(nx()) * ny()), s(g.size());
    for (int j = 0; j < ny(); ++j)
      for (int i = 0; i < nx(); ++i) {
        const int r = ny() - 1 - j;
        g[static_cast<std::size_t>(j) * nx() + i] = ground(i, r);
        s[static_cast<std::size_t>(j) * nx() + i] = slip(i, r);
      }
    if (doc.GetField(0).SetMeshValues(g.data()) != 1 || doc.GetField(1).SetMeshValues(s.data()) != 1)
      std::abort();
    std::vector<double> t(g.size());
    for (std::size_t k = 0; k < g.size(); ++k) t[k] = g[k] - s[k];
    doc.GetField(2).SetMeshValues(t.data());
  }
  void SetSoil(const Soil& soil) {
    CDataMeshParam& mp = property.meshParam;
    const double values[10] = {soil.source, soil.tpa, soil.k,  soil.tpm, soil.tss,
                               soil.tpp,    soil.bss, soil.cp, soil.tpi, soil.gamma};
    auto arrays = mp.Arrays();
    for (int k = 0; k < 10; ++k) std::fill(arrays[k]->begin(), arrays[k]->end(), values[k]);
  }
  // Binds the engine as the interactive run does.
  void Attach(CSlideMovement& engine) {
    engine.ResetMovement(false);
    engine.AttachDocument(&property, &doc, &host);
    host.engine = &engine;
  }

  COrbeckProperty property;
  FakeDocument doc;
  RecordingHost host;
};

// The values of a landslide result grid, row 0 north: 12-character fields
// after `header` lines (6 for a G file, 0 for an M file).
inline std::vector<std::vector<double>> ReadResultGrid(const std::filesystem::path& p, int header) {
  std::ifstream file(p, std::ios::binary);
  std::stringstream in;
  in << file.rdbuf();
  std::string line;
  for (int k = 0; k < header; ++k) std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> row;
    for (std::size_t k = 0; k + 12 <= line.size(); k += 12) row.push_back(std::stod(line.substr(k, 12)));
    rows.push_back(row);
  }
  return rows;
}

// The surfaces a run lists in its folder's OutputList.dat, in order.
inline std::vector<std::string> ReadOutputList(const std::filesystem::path& folder) {
  std::ifstream in(folder / "OutputList.dat", std::ios::binary);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) names.push_back(line.substr(0, line.find('\r')));
  return names;
}

}  // namespace engine_test
