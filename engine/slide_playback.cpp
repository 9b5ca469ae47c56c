// The landslide result playback.
#include "engine/slide_playback.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

#include "conditions/orbeck_property.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "core/ui_helpers.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/pump.h"

namespace {
const char* const kApplicationName = "Selvora";
constexpr std::int32_t kSentinel = INT_MAX;
// Largest node count a result grid may claim before it is taken as damaged.
constexpr std::int64_t kMaxResultNodes = std::int64_t(1) << 28;

using Clock = std::chrono::steady_clock;

// Milliseconds elapsed since `since`, measured on the steady clock so that changes to the wall
// clock cannot shift it.
std::int64_t TickMs(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

void ShowBox(const std::string& text) {
  platform::ShowMessageBox(text, kApplicationName, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

// Any exception from the read, such as an unreadable file, becomes nullopt, so callers test for a
// value instead of catching.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
  try {
    return platform::ReadTextLines(path, platform::TextEncoding::Utf8);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Field c of a fixed-width result line (12 characters each); 0 beyond the
// end of a short line.
double Field12(const std::string& line, std::int32_t c) {
  // Column c starts at character 12*c; for c = 3 the field is characters 36 to 47, and a shorter
  // line gives 0.
  const std::size_t start = static_cast<std::size_t>(c) * 12;
  if (start >= line.size()) return 0.0;
  return platform::ParseLeadingDouble(std::string_view(line).substr(start, 12));
}

// The reals of a line separated by white space.
std::vector<double> Reals(const std::string& line) {
  std::vector<double> out;
  std::string_view rest(line);
  while (true) {
    std::size_t used = 0;
    // `used` is the number of characters the parse consumed, and 0 means no further number. This
    // ends the loop, so text after the last number is ignored.
    const double v = platform::ParseLeadingDouble(rest, &used);
    if (used == 0) break;
    out.push_back(v);
    rest.remove_prefix(used);
  }
  return out;
}

// The result grid from the six header lines of a G file; nothing when the
// header is unreadable.
std::optional<CDataCalcArea> ReadResultGrid(const std::vector<std::string>& lines) {
  // The six header lines hold xmin, xmax, dx, ymin, ymax and dy in that order, one value per line.
  if (lines.size() < 6) return std::nullopt;
  double v[6];
  for (int k = 0; k < 6; ++k) v[k] = platform::ParseLeadingDouble(lines[k]);
  CDataCalcArea a;
  a.xmin = v[0];
  a.xmax = v[1];
  a.dx = v[2];
  a.ymin = v[3];
  a.ymax = v[4];
  a.dy = v[5];
  // The negated test also rejects NaN spacings, not only zero or negative ones.
  if (!(a.dx > 0) || !(a.dy > 0)) return std::nullopt;
  // Each axis has trunc(span / spacing) + 1 nodes. With xmin 0, xmax 10 and dx 0.5 that is 21
  // nodes.
  const double nx = std::trunc((a.xmax - a.xmin) / a.dx) + 1, ny = std::trunc((a.ymax - a.ymin) / a.dy) + 1;
  // The node product is compared as a double before the casts, so a huge or NaN header cannot
  // overflow the int32 counts.
  if (!(nx >= 1 && ny >= 1 && nx * ny <= static_cast<double>(kMaxResultNodes))) return std::nullopt;
  a.nx = static_cast<std::int32_t>(nx);
  a.ny = static_cast<std::int32_t>(ny);
  a.UpdateMaximum();
  return a;
}

}  // namespace

std::int32_t PlayLandslideResults(COrbeckProperty& property, ISlideDocument& doc, CSlideMovement& engine,
                                  ISlidePlaybackHost& host) {
  const CDataCalcArea area = property.GetCalcArea();
  const CDataOutputSetting out = property.GetOutputSettings();
  const std::filesystem::path folder(out.resultFolder);
  const std::string firstName = ResultFileName("G", 0);
  // Only the existence of the first G file is checked here, and a missing one stops playback
  // before anything is changed.
  if (!FileExists((folder / firstName).string())) {
    ShowBox(LoadMessageText(1008, 0) + "\n" + firstName);
    return 0;
  }

  // A copy of the case's inputs, written back at the end. Playback overwrites the calculation
  // condition, the Ru history and the quake waves.
  const COrbeckProperty saved(property);
  doc.ClearDerivedFields();
  for (int k : {3, 4, 6}) doc.GetField(k).SetProperty(&property);

  engine.ResetMovement(false);
  engine.AttachDocument(&property, &doc, &host);
  engine.m_nx = area.nx;
  engine.m_ny = area.ny;
  engine.SetInitialData();

  // The result grid must be the case's grid: the frames are read into the
  // engine's arrays and the case's surfaces node by node.
  const auto firstLines = ReadLines(folder / firstName);
  const std::optional<CDataCalcArea> resultGrid = firstLines ? ReadResultGrid(*firstLines) : std::nullopt;
  // The header must give exactly the case's node counts, and the engine's arrays must exist after
  // SetInitialData. Either failure shows message 1001 and changes no surfaces.
  if (!resultGrid || resultGrid->nx != area.nx || resultGrid->ny != area.ny || !engine.CheckCalcArrays()) {
    ShowBox(LoadMessageText(1001, 0) + "\n" + firstName);
    return 0;
  }
  const CDataCalcArea rg = *resultGrid;
  const std::int32_t nx = area.nx, ny = area.ny;
  const std::size_t nodes = static_cast<std::size_t>(nx) * ny;
  // Case node of each result node (index j*nx + i), or -1 outside the case.
  std::vector<std::int64_t> caseNode(nodes, -1);
  for (std::int32_t r = 0; r < rg.ny; ++r)
    for (std::int32_t c = 0; c < rg.nx; ++c) {
      const CMeshIndex m = area.GetMeshIndex(rg.GetMeshPoint(c, r));
      if (m.i >= 0 && m.j >= 0)
        caseNode[static_cast<std::size_t>(r) * rg.nx + c] = static_cast<std::int64_t>(m.j) * nx + m.i;
    }

  // The first result file is there already (checked above); a run that is
  // still starting may take a moment to write it.
  const Clock::time_point t0 = Clock::now();
  std::string shown = "It is during initial setting ( 0 sec ) ...";
  host.ShowRunProgress(shown);
  PumpWaitingMessages();
  std::int64_t e = 0;
  // The loop repeats until the file is seen or 20 s have passed. The progress text is only redrawn
  // when its rounded seconds change.
  while (true) {
    const bool found = FileExists((folder / firstName).string());
    e = TickMs(t0);
    const std::string text =
        platform::Format("It is during initial setting ( %.0f sec ) ...", static_cast<double>(e / 2000) * 2.0);
    if (text != shown) {
      shown = text;
      host.ShowRunProgress(shown);
      PumpWaitingMessages();
    }
    if (found || e > 20000) break;
  }
  if (e > 20000) {
    host.ShowRunProgress("");
    ShowBox(LoadMessageText(1007, 0));
    return 0;
  }

  host.ShowRunProgress("");
  Clock::time_point lastFrame = Clock::now();
  std::vector<double> initialThickness(nodes, 0.0);

  std::deque<std::int32_t> steps;
  if (FileExists((folder / kOutputListName).string())) {
    if (const auto lines = ReadLines(folder / kOutputListName)) {
      for (const std::string& line : *lines) {
        // The first character of each list line is skipped as the file prefix, and the digits
        // after it are read. "G0000150.dat" gives 150, and an empty line gives 0.
        const std::string_view digits = line.empty() ? std::string_view() : std::string_view(line).substr(1);
        std::size_t k = 0;
        std::int64_t value = 0;
        // Digit reading stops once the value reaches INT_MAX. The min below then clamps it, so the
        // int32 cast cannot wrap.
        while (k < digits.size() && digits[k] >= '0' && digits[k] <= '9' && value < kSentinel) {
          value = value * 10 + (digits[k] - '0');
          ++k;
        }
        steps.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(value, kSentinel)));
      }
    }
  } else {
    // Probing: an interval below 0.1 s gives no increment, so only the
    // first file is shown.
    const double increment = std::trunc(out.outputIntervalTime * 10.0);
    std::int64_t n = 0;
    while (n < kSentinel && FileExists((folder / ResultFileName("G", static_cast<double>(n))).string())) {
      steps.push_back(static_cast<std::int32_t>(n));
      if (!(increment >= 1.0)) break;
      n += static_cast<std::int64_t>(increment);
    }
  }
  std::int32_t lastNumber = 0;
  for (std::int32_t s : steps) lastNumber = std::max(lastNumber, s);
  // The sentinel is handled like a real step after the last one. The frame loop ends there when
  // its G file cannot be read, and that attempt is not counted as a frame.
  steps.push_back(kSentinel);
  // The progress bar runs over the replayed numbers, up to 100 % at the
  // last frame.
  engine.m_nStepLimit = std::max(lastNumber, 1);

  RuHistory ruTable;
  if (const auto lines = ReadLines(folder / "Ru.dat"))
    for (const std::string& line : *lines) {
      const std::vector<double> v = Reals(line);
      // Each Ru line needs at least two numbers, time and value; shorter lines are dropped.
      if (v.size() >= 2) ruTable.samples.Add(v[0], v[1]);
    }
  QuakeWaveSet waves;
  if (const auto lines = ReadLines(folder / "K.dat")) {
    // The accelerations are multiplied by 980 to turn g into gal, so 0.1 g becomes 98 gal. The
    // time in column 0 is passed last.
    const double toGal = 9.8 * 100.0;
    for (const std::string& line : *lines) {
      const std::vector<double> v = Reals(line);
      if (v.size() >= 4) waves.cases[0].samples.Add(v[1] * toGal, v[2] * toGal, v[3] * toGal, v[0]);
    }
    waves.cases[0].UpdateMinMax();
  }

  if (const auto lines = ReadLines(folder / "Thick.dat")) {
    double largest = 0.0;
    // The thickness grid follows the same six header lines as a G file, one grid row per line.
    // Missing rows leave their nodes at 0.
    for (std::int32_t r = 0; r < rg.ny && 6 + static_cast<std::size_t>(r) < lines->size(); ++r) {
      const std::string& line = (*lines)[6 + r];
      for (std::int32_t c = 0; c < rg.nx; ++c) {
        const double v = Field12(line, c);
        const std::int64_t p = caseNode[static_cast<std::size_t>(r) * rg.nx + c];
        if (p >= 0) initialThickness[static_cast<std::size_t>(p)] = v;
        // The largest value includes nodes that map outside the case.
        largest = std::max(largest, v);
      }
    }
    engine.m_MaxInitialThickness = largest;
  }

  // f is the magnification applied to the moving mass. With mass display off it is 0, and the
  // animated surface stays at its base.
  const double f = out.massDisplayMode != 0 ? out.massMagnification : 0.0;
  CField& ground = doc.GetField(0);
  CField& slip = doc.GetField(1);
  CField& anim = doc.GetField(3);
  CField& thick = doc.GetField(4);
  // With a slip surface, the animated surface starts as the slip surface plus f times field 2.
  // Field 2 is treated as all zeros when its size differs.
  if (slip.HasMesh()) {
    std::vector<double> s = slip.GetMeshValues();
    std::vector<double> t = doc.GetField(2).GetMeshValues();
    if (t.size() != s.size()) t.assign(s.size(), 0.0);
    for (std::size_t k = 0; k < s.size(); ++k) s[k] += f * t[k];
    anim.SetMeshValues(s.data());
    thick.SetMeshValues(t.data());
  } else {
    const std::vector<double> g = ground.GetMeshValues();
    // Without a slip surface, the ground is copied only when its size matches the case grid.
    if (g.size() == nodes) anim.SetMeshValues(g.data());
    thick.SetMeshValues(initialThickness.data());
  }
  anim.BuildContours();
  host.ApplyFieldDrawSetting(0);

  host.SetCalculating(true);
  host.SetDisplayMode(2);
  host.SetRunToolbarState(1, 0);
  host.SetHasResults();

  CDataCalcCondition& cc = property.calcCondition;
  bool configRead = false;
  if (FileExists((folder / "Config.dat").string())) {
    try {
      LoadConfigFile(folder / "Config.dat", cc);
      configRead = true;
    } catch (const platform::ArchiveError&) {
    }
  }
  // A config that was read keeps its own settings except the analysis mode. Without one, a fixed
  // set of conditions is used instead.
  if (configRead) {
    cc.analysisMode = 0;
  } else {
    cc.analysisMode = 0;
    cc.initiationRun = 1;
    cc.porePressureOn = 1;
    cc.quakeCase = 1;
    cc.submergenceOn = 1;
    cc.ruStartTime = 0.0;
    cc.ruFromTable = 1;
    cc.quakeType = 2;
    cc.quakeStartTime = 0.0;
    cc.rainStartTime = 0.0;
  }
  // The three component multipliers are always reset to 1, whichever branch ran.
  cc.ewMultiplier = cc.nsMultiplier = cc.udMultiplier = 1.0;
  property.ruHistory.Copy(ruTable);
  property.quakeWaves.Copy(waves);
  property.quakeWaves.UpdateCoefficients(cc);

  host.ShowTriggerGraph(2);
  host.UpdateTriggerGraph();
  PumpWaitingMessages();
  if (out.itemAvi != 0) host.StartMovie();

  // While this scope lives, the engine counts as running. It ends on every exit from the loop
  // below.
  const CSlideMovement::RunScope running(engine);
  std::int32_t frames = 0;
  std::int32_t current = 0;
  std::vector<double> s, a(nodes), b(nodes), base(nodes);
  std::vector<std::uint8_t> uvBytes;
  // Four consecutive blocks of `nodes` doubles: U, V, maximum speed and maximum height. A 21×5
  // grid needs 105*4*8 = 3360 bytes.
  const std::size_t uvSize = nodes * 4 * sizeof(double);
  while (!steps.empty()) {
    if (engine.m_bStop) break;
    // While paused, the loop waits up to 100 ms for messages and then checks the stop flag again
    // without advancing.
    if (engine.m_bPause) {
      platform::WaitForMessages(100);
      continue;
    }
    {
      // A UV file of the wrong size belongs to another grid: the arrays
      // keep the previous frame's values, as for a missing file.
      std::error_code ec;
      const std::filesystem::path uvPath = folder / ResultFileName("UV", current);
      // On error file_size reports a failure value and sets ec, so the size test fails and the
      // read is skipped.
      if (std::filesystem::file_size(uvPath, ec) == uvSize && !ec) {
        try {
          uvBytes = platform::ReadWholeFile(uvPath, uvSize);
          if (uvBytes.size() == uvSize) {
            std::size_t offset = 0;
            for (double* block : {engine.m_pU, engine.m_pV, engine.m_pMaxSpeed, engine.m_pMaxH}) {
              std::memcpy(block, uvBytes.data() + offset, nodes * sizeof(double));
              offset += nodes * sizeof(double);
            }
          }
        } catch (const std::exception&) {
        }
      }
    }
    const auto lines = ReadLines(folder / ResultFileName("G", current));
    if (!lines) break;

    s = ground.GetMeshValues();
    if (s.size() != nodes) s.assign(nodes, 0.0);
    std::fill(a.begin(), a.end(), 0.0);
    std::fill(b.begin(), b.end(), 0.0);
    const bool slipMesh = slip.HasMesh();
    for (std::int32_t r = 0; r < rg.ny; ++r) {
      // A frame with too few rows still sets the base of every node, but the missing rows keep a
      // height of 0.
      const std::string* line = 6 + static_cast<std::size_t>(r) < lines->size() ? &(*lines)[6 + r] : nullptr;
      for (std::int32_t c = 0; c < rg.nx; ++c) {
        const std::int64_t p = caseNode[static_cast<std::size_t>(r) * rg.nx + c];
        if (p < 0) continue;
        const Point2D pt = rg.GetMeshPoint(c, r);
        const double bs = slipMesh ? slip.GetHeightAt(pt) : ground.GetHeightAt(pt) - initialThickness[p];
        base[p] = bs;
        if (line == nullptr) continue;
        // The height is the frame's surface above the base, never negative. A surface of 52.3 over
        // a base of 50 gives 2.3.
        const double h = std::max(0.0, Field12(*line, c) - bs);
        const std::int64_t i = p % nx, j = p / nx;
        a[p] = h;
        // b holds the same heights with the rows in reverse order, in the layout copied into the
        // engine's height array.
        b[static_cast<std::size_t>(ny - 1 - j) * nx + i] = h;
      }
    }
    for (std::int32_t r = 0; r < rg.ny; ++r)
      for (std::int32_t c = 0; c < rg.nx; ++c) {
        const std::int64_t p = caseNode[static_cast<std::size_t>(r) * rg.nx + c];
        if (p < 0) continue;
        const std::int64_t i = p % nx, j = p / nx;
        double h = a[p];
        // The UV arrays use the same reversed row order as b, so u picks this node's velocity.
        const std::size_t u = static_cast<std::size_t>(rg.ny - 1 - r) * rg.nx + c;
        const double speed = std::sqrt(engine.m_pU[u] * engine.m_pU[u] + engine.m_pV[u] * engine.m_pV[u]);
        if (speed >= 1.0) {
          // At the grid edge, a missing neighbour is replaced by the node's own height.
          const double hw = i > 0 ? a[p - 1] : h, he = i < nx - 1 ? a[p + 1] : h;
          const double hn = j > 0 ? a[p - nx] : h, hs = j < ny - 1 ? a[p + nx] : h;
          // Where the speed is at least 1, the height is smoothed from the unsmoothed heights in
          // a, with the centre weighted twice. For h = 2 and neighbours 1, 1, 3 and 3, this gives
          // (4 + 8) / 6 = 2.0, rounded to one decimal.
          h = std::max(0.0, RoundToDecimals((2 * h + hw + he + hn + hs) / 6, 1));
        }
        s[p] = base[p] + h * f;
      }
    // With f = 0 the animated surface would equal its base, so it is not rewritten.
    if (f != 0.0) {
      anim.SetMeshValues(s.data());
      if (anim.contourDisplay != 0 && out.massDisplayMode != 0) anim.BuildContours();
    }
    thick.SetMeshValues(a.data());
    std::copy(b.begin(), b.end(), engine.m_pH);

    // Step numbers are tenths of a second, so step 150000 is shown as 15000.0 sec.
    const double t = current / 10.0;
    engine.m_nStep = current;
    engine.m_Time = t;
    engine.m_strStepText = "Time : " + (out.timeDisplayHours != 0 ? FormatElapsedTime(t, 0, 0)
                                                                  : FormatNumber(-1, 1, t, false) + " sec");
    engine.m_strMessage = out.comment;
    host.InvalidateView();
    host.ShowRunProgress(engine.m_strStepText);
    PumpWaitingMessages();
    host.RefreshInCalculation(true);
    ++frames;
    // A stop requested during the refresh takes effect after this frame has been counted.
    if (engine.m_bStop) break;

    steps.pop_front();
    if (steps.empty()) break;
    current = steps.front();

    if (out.resultWaitTime > 0) {
      // The wait is reduced by the time spent since the last frame. A 0.5 s wait after 120 ms of
      // work sleeps 380 ms.
      const std::int64_t w = static_cast<std::int64_t>(out.resultWaitTime * 1000.0) - TickMs(lastFrame);
      if (w > 0) std::this_thread::sleep_for(std::chrono::milliseconds(w));
    }
    lastFrame = Clock::now();
  }

  if (out.itemAvi != 0) host.EndMovie();
  host.SetCalculating(false);
  host.ShowRunProgress("");
  host.SetRunToolbarState(0, 0);
  engine.ClearRunRequests();

  // The drawing settings changed during playback survive restoring the saved case.
  const CDataFieldDraw draw = property.fieldDraw;
  property.Copy(saved);
  property.fieldDraw = draw;
  return frames;
}
