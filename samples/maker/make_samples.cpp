// Writes the bundled sample cases of the program into a samples folder:
//
//   landslide/slope.mvx21          landslide case (analysis mode 0): a mass
//                                  of soil on a coastal slope above a bay
//   landslide/slope/               the result folder of its landslide run
//                                  (G/M/UV step grids, Thick.dat, Config.dat,
//                                  OutputList.dat, Ru.dat, K.dat, Rain.dat)
//   landslide/slope-tsunami.svt    landslide-tsunami case (analysis mode 1):
//                                  the bay, with slope.mvx21 placed on its
//                                  shore as the landslide input
//   fault-tsunami/basin.svt        tsunami case (analysis mode 2): a thrust
//                                  fault under a basin that rises to a coast
//
// Everything goes through the document: the surfaces are given as mesh
// values, the sliding-mass thickness is derived by the document, the
// landslide run is the document's interactive run on its own engine, and
// the cases are written by the document's save.
//
//   morvane_make_samples <samples-folder>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "platform/message_box.h"

namespace fs = std::filesystem;

namespace {

// --- Terrain of the bay ------------------------------------------------------
//
// One coastal profile across x (plane coordinates of the bay, metres): land
// rising westwards at 0.55 (about 29 degrees) up to 190 m, the shore line at
// x = 950 m, a sea floor falling eastwards at 0.05 down to -30 m, with a
// smooth bend 20 m wide at the shore. A shallow valley along y = 800 m
// carries the slide down to the sea and opens the bay.
constexpr double kShoreX = 950.0;
constexpr double kValleyY = 800.0;

double Softplus(double u) { return u > 30.0 ? u : std::log1p(std::exp(u)); }

double CoastProfile(double x) {
  const double w = 20.0;
  const double z = -5.0 + 0.55 * w * Softplus((kShoreX - x) / w) - 0.05 * w * Softplus((x - kShoreX) / w);
  return std::clamp(z, -30.0, 190.0);
}

double ValleyRise(double y) {
  const double s = (y - kValleyY) / 200.0;
  return 12.0 * std::min(1.0, s * s);
}

// The landslide case covers 400 m x 400 m of the bay's shore; its own plane
// coordinates start at 0, and the landslide-tsunami case places its minimum
// corner at (kPlaceX, kPlaceY).
constexpr double kPlaceX = 700.0;
constexpr double kPlaceY = 600.0;
constexpr std::int32_t kSlopeNodes = 41;
constexpr double kSlopePitch = 10.0;

// Thickness of the unstable mass at case coordinates (x, y): a lens 140 m
// long down the slope, 110 m wide and 9 m thick in the middle, its centre
// 110 m from the case's western edge, about 72 m above the sea.
double MassThickness(double x, double y) {
  const double a = (x - 110.0) / 70.0, b = (y - 200.0) / 55.0;
  return std::max(0.0, 9.0 * (1.0 - a * a - b * b));
}

double SlipSurfaceOfCase(double x, double y) { return CoastProfile(kPlaceX + x) + ValleyRise(kPlaceY + y); }

// --- Helpers -----------------------------------------------------------------

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void SetArea(COrbeckDoc& doc, double xmin, double ymin, std::int32_t nx, std::int32_t ny, double pitch) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = xmin;
  a.ymin = ymin;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = pitch;
  a.UpdateMaximum();
  // Mesh values only for the surfaces that are given.
  doc.m_Property.ResetMeshValues(false);
  doc.m_Property.AllocateMeshParam();
}

// Surface s (0 ground, 1 sliding surface) from z(x, y) at every node, in
// the form a mesh-data import leaves it: one decimal, in the surface and
// in the case's mesh values of that surface.
void SetSurface(COrbeckDoc& doc, int s, const std::function<double(double, double)>& z) {
  const CDataCalcArea a = doc.m_Property.GetCalcArea();
  std::vector<double> values(static_cast<std::size_t>(a.nx) * a.ny);
  for (std::int32_t j = 0; j < a.ny; ++j)
    for (std::int32_t i = 0; i < a.nx; ++i) {
      const Point2D p = a.GetMeshPoint(i, j);
      values[static_cast<std::size_t>(j) * a.nx + i] = RoundToDecimals(z(p.x, p.y), 1);
    }
  CField& field = doc.GetField(s);
  field.SetProperty(&doc.m_Property);
  if (field.SetMeshValues(values.data()) != 1) throw Failure("surface " + std::to_string(s) + " not set");
  doc.m_Property.meshValues[s] = values;
}

// The result classes of the moving mass spread over the mass's thickness.
void SetClassThresholds(COrbeckDoc& doc) {
  const double m = doc.GetField(2).GetMaxZ();
  auto& t = doc.m_Property.outputSetting.classThresholds;
  for (int i = 0; i < 6; ++i) t[i] = RoundToDecimals(i * m / 5.0, 1);
}

// Answers the document's save dialog with a fixed path, as a user typing
// the file name would.
class FixedSaveHost : public CDocumentHost {
 public:
  explicit FixedSaveHost(fs::path path) : m_path(std::move(path)) {}
  std::optional<fs::path> ChooseSaveFile(const FileDialogRequest&) override { return m_path; }

 private:
  fs::path m_path;
};

void Save(COrbeckDoc& doc, const fs::path& path) {
  fs::create_directories(path.parent_path());
  FixedSaveHost host(path);
  doc.SetHost(&host);
  const std::int32_t saved = doc.SaveDocumentFile(path.string());
  doc.SetHost(nullptr);
  if (saved != 1) throw Failure("not saved: " + path.string());
  std::printf("  %s (%ju bytes)\n", path.string().c_str(), static_cast<std::uintmax_t>(fs::file_size(path)));
}

std::uintmax_t FolderBytes(const fs::path& folder, int& files) {
  std::uintmax_t total = 0;
  files = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) {
      total += entry.file_size();
      ++files;
    }
  return total;
}

// --- Landslide case (mode 0) -------------------------------------------------------

void MakeLandslideCase(const fs::path& samples) {
  COrbeckDoc doc(SlideEngines{std::make_unique<CSlideMovement>(), std::make_unique<CSlideMovement>()});
  COrbeckProperty& p = doc.m_Property;
  p.calcCondition.analysisMode = 0;
  p.calcCondition.initiationRun = 0;  // motion of the given mass
  SetArea(doc, 0.0, 0.0, kSlopeNodes, kSlopeNodes, kSlopePitch);
  SetSurface(doc, 1, SlipSurfaceOfCase);
  SetSurface(doc, 0, [](double x, double y) { return SlipSurfaceOfCase(x, y) + MassThickness(x, y); });
  if (doc.MakeThicknessFromSlipSurface() != 1) throw Failure("thickness not derived");
  doc.m_Property.meshValues[2] = doc.GetField(2).GetMeshValues();

  // Soil: a loose mass (apparent friction 0.35, about 19 degrees) on a
  // 29-degree slope, no cohesion; it runs down into the bay and comes to
  // rest on the gentle sea floor.
  CDataMeshParam& mp = p.meshParam;
  mp.innerCohesion = 0.0;
  mp.motionCohesion = 0.0;
  mp.apparentFrictionMode = 0;
  const CField& thickness = doc.GetField(2);
  for (std::int32_t j = 0; j < kSlopeNodes; ++j)
    for (std::int32_t i = 0; i < kSlopeNodes; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * kSlopeNodes + i;
      mp.areaCode[k] = thickness.GetNodeValue(i, j) > 0.0 ? 1.0 : 0.0;
      mp.apparentFriction[k] = 0.35;
      mp.lateralPressureRatio[k] = 0.5;
      mp.motionFriction[k] = 0.35;
      mp.steadyShearResistance[k] = 0.0;
      mp.peakFriction[k] = 0.6;
      mp.porePressureRate[k] = 0.0;
      mp.peakCohesion[k] = 0.0;
      mp.internalFriction[k] = 0.6;
      mp.unitWeight[k] = 18.0;
      mp.manningRoughness[k] = 0.03;
    }

  // 400 steps of 0.04 s (16 s), a result set every second: the tsunami
  // chain takes one ground-change grid per landslide output time.
  p.timeStep.useConstantStep = 1;
  p.timeStep.constantTimeStep = 0.04;
  CDataOutputSetting& o = p.outputSetting;
  o.stepLimit = 400;
  o.intervalByTime = 1;
  o.outputIntervalTime = 1.0;
  o.minSimulationTime = 10.0;
  o.minTimeUnit = 0;
  o.saveResults = 1;
  o.noViewUpdateWhileSaving = 0;
  o.massDisplayMode = 1;
  // No folder in the case: the program takes the folder beside the data
  // file named after it (landslide/slope), and so does the tsunami chain.
  o.resultFolder.clear();
  o.saveFolderText.clear();
  o.outputFolder.clear();
  o.comment = "Sample: soil mass sliding down a coastal slope into a bay";
  SetClassThresholds(doc);

  const fs::path casePath = samples / "landslide" / "slope.mvx21";
  std::printf("landslide case (mode 0)\n");
  // The document saves its current layout; .mvx21 is a name the save
  // dialog accepts for it.
  Save(doc, casePath);

  // The run, as the Start command makes it: the result folder beside the
  // data file, then the document's interactive run (which removes what an
  // earlier run left in the folder).
  const fs::path results = casePath.parent_path() / casePath.stem();
  fs::create_directories(results);
  o.resultFolder = results.string();
  platform::ScopedMessageBoxHook boxes;
  const auto t0 = std::chrono::steady_clock::now();
  doc.PrepareSimulation();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const auto& box : boxes.Shown()) std::fprintf(stderr, "message: %s\n", box.text.c_str());
  const CSlideMovement& engine = *doc.GetMovement();
  if (!boxes.Shown().empty() || doc.m_bHasResults != 1 || engine.m_nEndFlag == 0)
    throw Failure("the landslide run failed");
  int files = 0;
  const std::uintmax_t bytes = FolderBytes(results, files);
  std::printf("  run: %d steps, %.1f s simulated, end flag %d, %.2f s wall clock\n", engine.m_nStep,
              engine.m_Time, engine.m_nEndFlag, seconds);
  std::printf("  %s: %d files, %ju bytes\n", results.string().c_str(), files, static_cast<std::uintmax_t>(bytes));
}

// --- Landslide-tsunami case (mode 1) ----------------------------------------------

void MakeLandslideTsunamiCase(const fs::path& samples) {
  COrbeckDoc doc;
  COrbeckProperty& p = doc.m_Property;
  p.calcCondition.analysisMode = 1;
  // The bay: 2000 m x 1600 m, 25 m pitch.
  SetArea(doc, 0.0, 0.0, 81, 65, 25.0);
  SetSurface(doc, 0, [](double x, double y) {
    return CoastProfile(x) + ValleyRise(y) + MassThickness(x - kPlaceX, y - kPlaceY);
  });
  for (double& n : p.meshParam.manningRoughness) n = 0.025;

  CDataTsunamiSetting& t = doc.m_Tsunami.settings;
  t.cpuCores = 2;
  t.calcTime = 120.0;
  // The time step of a landslide-tsunami run is the landslide case's output
  // interval (1 s). tidemill refuses a run whose sqrt(2 g h) reaches dx / dt
  // (25 m/s here); the deepest water (30 m) gives 24.2 m/s.
  t.timeStep = 1.0;
  t.firstStep = 0;
  t.outputInterval = 10;
  t.lastStep = static_cast<std::int32_t>(RoundToMultiple(t.calcTime / t.timeStep, t.outputInterval));
  t.boundaryMode = 0;
  t.openBottom = t.openTop = t.openLeft = t.openRight = 1;
  t.manning = 0.025;
  t.manningMap = 0;
  // The landslide case lies beside this file; both names are given without
  // a folder, so the case follows the samples wherever they are.
  t.landslideCaseFile = "slope.mvx21";
  t.landslideResultFolder = "slope";
  t.placementX = kPlaceX;
  t.placementY = kPlaceY;
  t.displayContent = 1;
  std::printf("landslide-tsunami case (mode 1)\n");
  Save(doc, samples / "landslide" / "slope-tsunami.svt");
}

// --- Tsunami case (mode 2) ---------------------------------------------------------

void MakeFaultTsunamiCase(const fs::path& samples) {
  COrbeckDoc doc;
  COrbeckProperty& p = doc.m_Property;
  p.calcCondition.analysisMode = 2;
  // A basin 60 km x 40 km on a 1 km mesh: 1500 m deep in the west, its floor
  // rising from x = 35 km to a coast at x = 55 km, land rising to 100 m
  // beyond.
  SetArea(doc, 0.0, 0.0, 61, 41, 1000.0);
  SetSurface(doc, 0, [](double x, double) {
    if (x < 35000.0) return -1500.0;
    if (x < 55000.0) return -1500.0 * (55000.0 - x) / 20000.0;
    return 0.02 * (x - 55000.0);
  });
  for (double& n : p.meshParam.manningRoughness) n = 0.025;

  CDataTsunamiSetting& t = doc.m_Tsunami.settings;
  t.cpuCores = 2;
  t.calcTime = 1200.0;
  // 1500 m of water: 121 m/s, Courant number 0.24 with 2 s on 1 km cells.
  t.timeStep = 2.0;
  t.firstStep = 0;
  t.outputInterval = 15;
  t.lastStep = static_cast<std::int32_t>(RoundToMultiple(t.calcTime / t.timeStep, t.outputInterval));
  t.boundaryMode = 0;
  t.openBottom = t.openTop = t.openLeft = t.openRight = 1;
  t.manning = 0.025;
  t.horizontalEffect = 1;
  t.displayContent = 0;

  // A thrust fault striking north under the basin, and a smaller one that
  // follows a minute later further north.
  CTsunamiFault main;
  main.origin = Point2D(22000.0, 8000.0);
  main.ruptureTime = 0.0;
  main.depth = 3000.0;
  main.slip = 4.0;
  main.dip = 20.0;
  main.strike = 0.0;
  main.slipAngle = 90.0;
  main.length = 20000.0;
  main.width = 12000.0;
  doc.m_Tsunami.faults.Add(main);
  CTsunamiFault second = main;
  second.origin = Point2D(22000.0, 29000.0);
  second.ruptureTime = 60.0;
  second.slip = 2.0;
  second.length = 6000.0;
  doc.m_Tsunami.faults.Add(second);
  std::printf("tsunami case (mode 2)\n");
  Save(doc, samples / "fault-tsunami" / "basin.svt");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <samples-folder>\n", argv[0]);
    return 2;
  }
  const fs::path samples = fs::absolute(argv[1]);
  try {
    MakeLandslideCase(samples);
    MakeLandslideTsunamiCase(samples);
    MakeFaultTsunamiCase(samples);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvane_make_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
