/*
 * Plays a solver's snapshots back through a host interface that supplies the clock, waiting,
 * message pumping and view updates. PlayTsunamiResults checks the files and waits for the first
 * one. It then swaps in the landslide folder's tables and fixed calculation conditions, and reads
 * each snapshot at the output interval into the single mesh for the host to redraw. Pause and stop
 * are flags on the movement object, set through the pumped messages; the loop polls them between
 * steps and during waits. The saved tables and conditions are restored at the end.
 */
#include "tsunami/result_playback.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "conditions/orbeck_property.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "core/ui_helpers.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/pump.h"
#include "tsunami/landslide_case.h"
#include "tsunami/result_file_names.h"
#include "tsunami/result_folder.h"
#include "tsunami/result_reader.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;

// Milliseconds since the steady clock's epoch; only the difference between two calls carries
// meaning.
std::uint64_t ITsunamiPlaybackHost::TickCount() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

void ITsunamiPlaybackHost::Wait(int ms) { platform::WaitForMessages(ms); }

void ITsunamiPlaybackHost::PumpMessages() { PumpWaitingMessages(); }

std::string TsunamiStepText(std::int32_t step, double dt, bool hoursStyle) {
  // The time is step × dt: step 25 with dt 0.2 is 5 seconds.
  const double seconds = static_cast<double>(step) * dt;
  const std::string time = hoursStyle ? FormatElapsedTime(seconds, 0, 0)
                                      : FormatNumber(-1, 1, seconds, false) + " sec";
  return "Step : " + FormatNumber(-1, 0, step, false) + "  Time : " + time;
}

std::string TsunamiMaxText(const CTsunamiMesh& mesh) {
  Point2D at;
  // The value comes from GetNeighbourAverage at the cell that FindMaxLevel found; a missing
  // position or a null average both give zero height.
  mesh.FindMaxLevel(at, true);
  if (!at.DiffersFrom(kNoValue)) return "Max Wave Height : 0.0 m";
  const auto i = static_cast<std::int32_t>(at.x);
  const auto r = static_cast<std::int32_t>(at.y);
  const double v = mesh.GetNeighbourAverage(i, r, true);
  if (v == mesh.nullValue) return "Max Wave Height : 0.0 m";
  // x is shown one-based, and rows are counted from the other edge: i 4, r 2 on a grid with ny 100
  // shows (5, 98).
  return platform::Format("Max Wave Height : %.1f m  (x,y) = (%.0f, %.0f)", v,
                          static_cast<double>(i + 1), static_cast<double>(mesh.area.ny - r));
}

namespace {

void Box(const std::string& text, const std::string& caption, platform::MsgIcon icon) {
  platform::ShowMessageBox(text, caption, platform::MsgButtons::Ok, icon);
}

// The slope-direction class of the ground's fall line.
std::int32_t SlopeClass(double a) {
  if (a == kNoValue) return 0;
  const double quarter = 0.7853981633974483;
  const double half = 1.5707963267948966;
  // Angles within a quarter of zero give 0, within a quarter of +half give 1, within a quarter of
  // -half give 3, and all others give 2; e.g. 1.6 gives 1 and 3.0 gives 2.
  if (std::fabs(a) < quarter) return 0;
  if (std::fabs(a - half) < quarter) return 1;
  if (std::fabs(a + half) < quarter) return 3;
  return 2;
}

// The steps of the layer-1 snapshots lying in the folder ("Z1<digits>.dat").
std::set<std::int64_t> ListSnapshotSteps(const fs::path& folder) {
  std::set<std::int64_t> steps;
  const std::string prefix = TsunamiSnapshotName(0).substr(0, 2);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The length floor is the prefix plus six digits plus the extension, the shortest name
    // TsunamiSnapshotName writes; e.g. Z1000120.dat yields step 120.
    if (name.size() < prefix.size() + 6 + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".dat") != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // At most twelve digits keeps stoll within 64 bits; longer middles, or middles holding
    // anything but digits, are skipped.
    if (digits.size() > 12 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    steps.insert(std::stoll(digits));
  }
  return steps;
}

}  // namespace

std::int32_t PlayTsunamiResults(const TsunamiPlaybackRequest& rq, ITsunamiPlaybackHost& host) {
  CTsunamiMovement& tsunami = *rq.tsunami;
  COrbeckProperty& property = *rq.property;
  CTsunamiDisplayHost& doc = *rq.document;
  // A copy, so the settings stay fixed for the whole playback.
  const CDataTsunamiSetting s = tsunami.settings;

  // The folder the solver ran in, read as a stored folder is read.
  const fs::path folder = StoredFolder(s.resultFolder);
  // An empty landslide folder names nothing (never the root).
  const bool haveSlideFolder = !s.landslideResultFolder.empty();
  const fs::path slideFolder(s.landslideResultFolder);
  const std::string text1005 = LoadMessageText(1005, 0) + "\n";
  const std::string firstName = TsunamiSnapshotName(s.firstStep);
  std::error_code ec;

  if (folder.empty() || !fs::is_regular_file(folder / firstName, ec)) {
    Box(text1005 + firstName, rq.caption, platform::MsgIcon::None);
    return 0;
  }
  // Mode 1 also needs the landslide engine's surface at time zero, the name LandslideSurfaceName
  // gives step 0.
  if (rq.analysisMode == 1) {
    const fs::path g0 = slideFolder / "G0000000.dat";
    if (!haveSlideFolder || !fs::is_regular_file(g0, ec)) {
      Box(text1005 + g0.string(), rq.caption, platform::MsgIcon::None);
      return 0;
    }
  }
  // Refused before anything in the case is changed, so these returns have nothing to restore.
  if (!s.IsValid() || s.outputInterval < 1 || s.lastStep < s.firstStep) {
    Box(LoadMessageText(1041, 0), rq.caption, platform::MsgIcon::Warning);
    return 0;
  }

  // Set-up. What the playback changes in the case, kept to be put back.
  const RuHistory savedRu = property.ruHistory;
  const QuakeWaveSet savedWaves = property.quakeWaves;
  const CDataCalcCondition savedCondition = property.calcCondition;
  const CDataCalcArea area = property.GetCalcArea();
  const CDataOutputSetting output = property.GetOutputSettings();
  const double dt = s.timeStep;

  doc.GetField(6).SetProperty(&property);
  tsunami.Clear(false);
  tsunami.BindDisplay(&property, &doc);
  tsunami.meshNullValue = -999.0;
  tsunami.waveMagnification = property.fieldDraw.waveHeightMagnification;
  CField& ground = doc.GetField(0);
  const bool groundMesh = ground.GetMesh().GetNx() >= 1;
  // The slide surface is read along with the snapshots only outside mode 2, with a ground mesh, a
  // display content other than 0 and a landslide folder.
  tsunami.landslide =
      (rq.analysisMode != 2 && groundMesh && s.displayContent != 0 && haveSlideFolder) ? 1 : 0;
  if (!tsunami.AddMesh(area)) return 0;
  CTsunamiMesh& mesh = *tsunami.GetMesh(0);

  // The first snapshot (it may still be being written).
  const std::uint64_t t0 = host.TickCount();
  std::string shown = "It is during initial setting ( 0 sec ) ...";
  host.ShowRunProgress(shown);
  host.PumpMessages();
  // Polls every 100 ms until the first file appears or the timeout passes; with a landslide, it
  // waits for the engine's time-zero surface instead.
  for (;;) {
    const bool found = tsunami.landslide != 0 ? fs::is_regular_file(slideFolder / "G0000000.dat", ec)
                                              : fs::is_regular_file(folder / firstName, ec);
    const std::uint64_t elapsed = host.TickCount() - t0;
    if (found) break;
    if (elapsed > static_cast<std::uint64_t>(rq.firstFileTimeoutMs)) {
      host.ShowRunProgress("");
      Box(LoadMessageText(1007, 0), rq.caption, platform::MsgIcon::None);
      return 0;
    }
    // Integer division makes the shown seconds advance in twos: 4999 ms gives 4999 / 2000 = 2,
    // shown as 4 sec. The text is resent only when it changes.
    const std::string text = platform::Format("It is during initial setting ( %.0f sec ) ...",
                                              static_cast<double>(elapsed / 2000) * 2.0);
    if (text != shown) {
      shown = text;
      host.ShowRunProgress(shown);
    }
    host.Wait(100);
  }
  host.ShowRunProgress("");

  // The landslide case's tables and initial thickness.
  std::uint64_t frameTick = host.TickCount();
  RuHistory ru;
  QuakeWaveSet waves;
  // One base-thickness value per calculation cell, all zero unless ReadBaseThickness fills them.
  std::vector<double> base(static_cast<std::size_t>(area.nx) * area.ny, 0.0);
  CDataCalcArea placed = area;
  if (haveSlideFolder) {
    ReadRuTable(slideFolder / "Ru.dat", ru);
    ReadSeismicTable(slideFolder / "K.dat", waves);
    placed = GetPlacedLandslideArea(s);
    ReadBaseThickness(slideFolder / "Thick.dat", placed, area, base);
  }

  // Display set-up.
  tsunami.UpdateSlideSurfaces(0);
  host.ApplyFieldDrawSetting(0);
  host.SetCalculating(true);
  host.RefreshPanes();
  host.SetDisplayMode(2);
  host.SetRunToolbarState(1, rq.analysisMode);
  host.SetHasResults();
  // From here until the end of the playback, the case holds the landslide folder's tables and the
  // fixed trigger conditions below.
  property.ruHistory = ru;
  property.quakeWaves = waves;
  CDataCalcCondition& c = property.calcCondition;
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.quakeCase = 1;
  c.ruStartTime = 0.0;
  c.ruFromTable = 1;
  c.quakeType = 2;
  c.quakeStartTime = 0.0;
  c.rainStartTime = 0.0;
  c.ewMultiplier = c.nsMultiplier = c.udMultiplier = 1.0;
  // The coefficients are derived from the conditions just set, so this call must come after them.
  waves.UpdateCoefficients(c);
  if (rq.analysisMode == 1) {
    host.ShowTriggerGraph(2);
    host.UpdateTriggerGraph();
    host.PumpMessages();
  }
  if (output.itemAvi != 0) host.StartMovie();
  mesh.slopeClass = SlopeClass(ground.GetMaxToMinDirection(nullptr));
  CField& sliding = doc.GetField(6);
  // Mesh rows run opposite to the calculation area's rows: area row j fills mesh row ny - 1 - j.
  if (tsunami.landslide != 0)
    for (std::int32_t j = 0; j < area.ny; ++j)
      for (std::int32_t i = 0; i < area.nx; ++i)
        mesh.SetGroundLevel(i, area.ny - 1 - j, ground.GetHeightAt(area.GetMeshPoint(i, j)));
  {
    // The sliding surface: the case's own, or the ground less the initial mass.
    CField& slip = doc.GetField(1);
    std::vector<double> values;
    if (slip.GetMesh().GetNx() >= 1) {
      values = slip.GetMeshValues();
    } else if (groundMesh) {
      values = ground.GetMeshValues();
      for (std::size_t k = 0; k < values.size() && k < base.size(); ++k) values[k] -= base[k];
    }
    // The sliding field is set only when the value count matches the cell count; otherwise it
    // keeps what it had.
    if (values.size() == base.size()) sliding.SetMeshValues(values.data());
  }
  // Whether the maxima file was read is passed, negated, to every snapshot read.
  const bool maxima = ReadTsunamiMaxima(folder / TsunamiMaximumName(), mesh);

  // Steps. Where a snapshot is missing (a run stopped early) the folder is
  // listed once and the playback goes on at the next step that exists.
  std::int32_t shownSteps = 0;
  const std::int32_t interval = s.outputInterval;
  std::optional<std::set<std::int64_t>> existing;
  // Held in 64 bits, so adding the interval past lastStep cannot overflow a 32-bit step.
  std::int64_t nextStep = s.firstStep;
  for (;;) {
    if (nextStep > s.lastStep) break;
    const auto step = static_cast<std::int32_t>(nextStep);
    nextStep += interval;
    while (tsunami.pause != 0 && tsunami.stop == 0) host.Wait(50);
    // Reached once a pause is released or a stop is set; a stop ends the loop before the snapshot
    // is read.
    if (tsunami.stop != 0) break;
    const bool read = ReadTsunamiLevels(folder / TsunamiSnapshotName(step), mesh, !maxima);
    host.SnapshotLookedUp(step, read);
    if (!read) {
      // The folder is listed only at the first miss. The playback resumes at the first listed step
      // after this one that stays on the output grid: with first step 0 and interval 10, a miss at
      // 30 among {10, 20, 35, 40} resumes at 40.
      if (!existing) existing = ListSnapshotSteps(folder);
      auto it = existing->upper_bound(step);
      while (it != existing->end() && (*it - s.firstStep) % interval != 0) ++it;
      // When no later snapshot lies on the grid, the playback ends.
      if (it == existing->end()) break;
      nextStep = *it;
      continue;
    }
    if (tsunami.landslide != 0) {
      if (tsunami.stop != 0) break;
      // Each snapshot's landslide surface is the engine's file for the same simulated time, step ×
      // dt.
      ReadLandslideSurface(slideFolder / LandslideSurfaceName(step, dt), placed, area, ground,
                           sliding, mesh, shownSteps, interval * dt);
    }
    tsunami.UpdateMeshDisplay(0);
    tsunami.currentStep = step;
    tsunami.stepText = TsunamiStepText(step, dt, output.timeDisplayHours != 0);
    tsunami.maxText = TsunamiMaxText(mesh);
    host.InvalidateView();
    host.PumpMessages();
    host.RefreshInCalculation(true);
    // Counted only after the frame is drawn; this count is the function's result.
    ++shownSteps;
    if (tsunami.stop != 0) break;
    host.ShowRunProgress(tsunami.stepText);
    // Pacing: a frame lasts at least the wait time, messages served meanwhile.
    if (output.resultWaitTime > 0.0) {
      // frameTick marks the end of the previous frame, so reading and drawing count toward the
      // wait: a 0.5 s wait after 200 ms of work leaves 300 ms. The wait runs in slices of at most
      // 50 ms, so a stop is seen promptly.
      const std::uint64_t until =
          frameTick + static_cast<std::uint64_t>(output.resultWaitTime * 1000.0);
      for (std::uint64_t now = host.TickCount(); now < until && tsunami.stop == 0;
           now = host.TickCount())
        host.Wait(static_cast<int>(std::min<std::uint64_t>(until - now, 50)));
    }
    frameTick = host.TickCount();
  }

  // End.
  if (output.itemAvi != 0) host.EndMovie();
  host.SetCalculating(false);
  host.ShowRunProgress("");
  host.RefreshPanes();
  host.SetRunToolbarState(0, rq.analysisMode);
  // The flags are reset so the next playback starts neither paused nor stopped.
  tsunami.pause = 0;
  tsunami.stop = 0;
  // Only what the playback set goes back; terrain colours changed meanwhile stay.
  property.ruHistory = savedRu;
  property.quakeWaves = savedWaves;
  property.calcCondition = savedCondition;
  return shownSteps;
}
