/*
 * Turns a case into the solver's input and writes it into a result folder. MakeTsunamiSolverInput
 * copies settings, faults, area, tide level, grids and the ground-change series into one
 * TsunamiSolverInput. CheckTsunamiSolverInput walks that value in a fixed order and returns a
 * Japanese message for the first thing the files cannot hold. ComposeTsunamiSolverInput turns the
 * value into file texts and checks nothing. WriteTsunamiSolverInput runs the check, creates Cntrl
 * and Input, and writes the texts in order; RecordSolverOutputNames is a separate step.
 */
#include "tsunami/solver_input_writer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "conditions/orbeck_property.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "tsunami/result_file_names.h"
#include "tsunami/solver_control_files.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;

// Every field of the result is filled from the three case objects, so it can be checked and
// written later without them. Roughness per node is taken only with the map flag set.
TsunamiSolverInput MakeTsunamiSolverInput(std::int32_t analysisMode, const COrbeckProperty& property,
                                          const CField& ground, const CTsunamiMovement& tsunami) {
  TsunamiSolverInput in;
  in.analysisMode = analysisMode;
  in.settings = tsunami.settings;
  for (std::int32_t k = 0; k < tsunami.faults.GetSize(); ++k) {
    const CTsunamiFault* f = tsunami.faults.GetFault(k);
    // Null entries are skipped, so the fault numbers in the check's messages count only present
    // faults, 1-based in list order.
    if (f != nullptr) in.faults.push_back(*f);
  }
  in.area = property.GetCalcArea();
  in.tideLevel = property.fieldDraw.referenceHeight;
  in.ground = ground.GetMeshValues();
  if (in.settings.manningMap != 0) in.manning = property.meshParam.manningRoughness;
  // A zero, negative, NaN or infinite step leaves the series empty rather than listing with it;
  // the check refuses such a step anyway.
  if (analysisMode != 2 && in.settings.timeStep > 0.0 && std::isfinite(in.settings.timeStep)) {
    in.landslideSeries = LandslideSeriesOf(in.settings);
  }
  return in;
}

// Judges the step by its three-decimal text in the case file. 0.0004 formats as "0.000" and is
// refused, and 0.001 passes. A text of 29 characters or more would not fit the 30 columns after
// the leading blank.
bool IsWritableTimeStep(double dt) {
  if (!std::isfinite(dt) || dt <= 0.0) return false;
  const std::string text = FormatNumber(-1, 3, dt, false);
  return text != "0.000" && text.size() < 29;
}

namespace {

// 1-based for the user: i = 0, j = 1 gives "(1, 2)", with j counted from the north.
std::string NodeText(std::int32_t i, std::int32_t j) {
  return "(" + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ")";
}

// A value as the user is told it: "nan", "inf", "1e+300", "12.345".
std::string ValueText(double value) { return platform::Format("%g", value); }

// The text of a ruled value keeps the 30 columns (with its leading blank).
bool FitsColumn(const std::string& text) { return text.size() < 30; }

// Why a fault cannot be written into the fault file, if it cannot.
std::optional<std::string> CheckFault(const CTsunamiFault& f, std::size_t number) {
  const std::string fault = "断層 " + std::to_string(number);
  const auto named = [&](int k) { return fault + " の「" + FaultValueNames()[k] + "」"; };
  // An unset value (kNoValue) is told apart from NaN or infinity, so no unset value reaches the
  // later tests.
  for (int k = 0; k < kFaultValueCount; ++k) {
    const double v = FaultValue(f, k);
    if (v == kNoValue) return named(k) + "が入力されていません。";
    if (!std::isfinite(v)) return named(k) + "が数値ではありません: " + ValueText(v);
  }
  // Time, depth, slip, length and width; the angles may be negative.
  for (int k : {2, 3, 4, 8, 9}) {
    const double v = FaultValue(f, k);
    if (v < 0.0) return named(k) + "が負の値です: " + ValueText(v);
  }
  // The values after the grid numbers stand right-aligned in 12 columns.
  for (int k = 2; k < kFaultValueCount; ++k) {
    const double v = FaultValue(f, k);
    if (FormatNumber(12, 1, v, false).size() > 12)
      return named(k) + "が断層ファイルの桁 (12 桁) に収まりません: " + ValueText(v);
  }
  if (!f.IsValid()) return fault + " の値が正しくありません。";
  return std::nullopt;
}

}  // namespace

// The first failure wins, in this order: mesh, cores, time step, calculation time, output
// interval, ruled case-file values, square pitch, grids, series length and, in mode 2 only, the
// faults.
std::optional<std::string> CheckTsunamiSolverInput(const TsunamiSolverInput& in) {
  const CDataCalcArea& a = in.area;
  const CDataTsunamiSetting& s = in.settings;
  if (a.nx < 1 || a.ny < 1) return std::string("計算領域のメッシュがありません。");
  if (s.cpuCores < 1)
    return "計算時の CPU コアの数が正しくありません: " + std::to_string(s.cpuCores);
  if (!IsWritableTimeStep(s.timeStep))
    return std::string(kTimeStepRangeText);
  if (!(s.calcTime > 0.0)) return "計算時間が正しくありません: " + ValueText(s.calcTime);
  if (s.outputInterval < 1)
    return "出力間隔が正しくありません: " + std::to_string(s.outputInterval);
  // The values of the case file's ruled lines, as they are written there.
  const struct {
    const char* name;
    double value;
    std::string text;
  } ruled[] = {{"計算時間", s.calcTime, tsunami_files::KeptDecimalsText(s.calcTime)},
               {"マニング粗度係数", s.manning, FormatNumber(-1, 3, s.manning, false)},
               {"水平面の標高 (潮位)", in.tideLevel, FormatNumber(-1, 1, in.tideLevel, false)},
               {"計算領域のメッシュ間隔", a.dx, tsunami_files::KeptDecimalsText(a.dx)}};
  for (const auto& r : ruled) {
    // Finiteness is tested before the width, so NaN or infinity gets its own message.
    if (!std::isfinite(r.value))
      return std::string("計算条件の値が数値ではありません: ") + r.name + " = " + ValueText(r.value);
    if (!FitsColumn(r.text))
      return std::string("計算条件の値が制御ファイルの桁に収まりません: ") + r.name + " = " +
             ValueText(r.value);
  }
  // Written so that a pitch that is no number is refused too.
  if (!(a.dx > 0.0) || !(std::fabs(a.dx - a.dy) <= 1e-9 * std::max(1.0, std::fabs(a.dx))))
    return std::string(
        "津波シミュレーションは正方形のメッシュ (X 方向と Y 方向の間隔が等しいメッシュ) "
        "でのみ計算できます。");
  // A pitch the case file would give as 0.
  if (tsunami_files::KeptDecimalsText(a.dx) == "0.0")
    return "計算領域のメッシュ間隔が制御ファイルの桁 (小数 3 桁) に収まりません: " + ValueText(a.dx);
  // Multiplied in size_t so that large nx and ny cannot overflow a 32-bit product.
  const std::size_t nodes = static_cast<std::size_t>(a.nx) * static_cast<std::size_t>(a.ny);
  if (in.ground.size() != nodes)
    return std::string("地表面の地形メッシュが計算領域と一致しません。");
  for (std::int32_t j = 0; j < a.ny; ++j) {
    for (std::int32_t i = 0; i < a.nx; ++i) {
      // Row-major from the north: with nx = 3, node (2, 1) is at 1*3 + 2 = 5.
      const double v = in.ground[static_cast<std::size_t>(j) * a.nx + i];
      if (v == kNoValue || !std::isfinite(v))
        return "地表面の標高が未定義のメッシュがあります: " + NodeText(i, j);
      // One decimal in 8 columns with a separating blank: -9999.9 fits, -10000.0 does not.
      if (!tsunami_files::FitsGridField(v, 1))
        return "地表面の標高が地形ファイルの桁 (-9999.9 ～ 99999.9 m) に収まりません: " +
               NodeText(i, j);
    }
  }
  if (in.settings.manningMap != 0) {
    if (in.manning.size() != nodes)
      return std::string("メッシュごとの粗度係数が設定されていません。");
    for (std::int32_t j = 0; j < a.ny; ++j)
      for (std::int32_t i = 0; i < a.nx; ++i) {
        const double v = in.manning[static_cast<std::size_t>(j) * a.nx + i];
        // A value must be set, fit its 8-column field at three decimals (1000.0 does not) and not
        // be negative.
        if (v == kNoValue || !tsunami_files::FitsGridField(v, 3) || v < 0.0)
          return "粗度係数が正しくないメッシュがあります: " + NodeText(i, j);
      }
  }
  // A list longer than tidemill reads would leave the rest of the motion out.
  if (in.landslideSeries.tooLong)
    return GroundChangeSeriesTooLongText(in.landslideSeries, in.settings.timeStep);
  // Faults are written only in mode 2, so in other modes their values, NaN included, are not
  // looked at. The count is refused before any single fault is examined.
  if (in.analysisMode == 2) {
    if (static_cast<std::int32_t>(in.faults.size()) > kMaxSolverFaults)
      return "断層の数が多すぎます (最大 " + std::to_string(kMaxSolverFaults) + ")。";
    for (std::size_t k = 0; k < in.faults.size(); ++k) {
      if (auto error = CheckFault(in.faults[k], k + 1)) return error;
      std::int32_t column = 0;
      std::int32_t row = 0;
      // CheckFault has passed this fault, so its origin is finite here; a column of -1 means it
      // lies outside the area.
      tsunami_files::FaultGridNumbers(a, in.faults[k].origin, column, row);
      if (column < 0) return "断層 " + std::to_string(k + 1) + " の基準点が計算領域の外にあります。";
    }
  }
  return std::nullopt;
}

// Values the check would refuse reach the text builders unchanged, so a caller checks first, as
// WriteTsunamiSolverInput does.
std::vector<SolverInputFile> ComposeTsunamiSolverInput(const TsunamiSolverInput& in) {
  std::vector<SolverInputFile> files;
  files.push_back({fs::path("Cntrl") / "cntrl.fil", tsunami_files::CntrlFileText()});

  tsunami_files::FaultFileInput fault;
  fault.analysisMode = in.analysisMode;
  fault.horizontalEffect = in.settings.horizontalEffect;
  fault.area = in.area;
  fault.faults = in.faults;
  fault.series = in.landslideSeries.names;
  files.push_back({fs::path("Cntrl") / "faults.int", tsunami_files::FaultFileText(fault)});

  tsunami_files::CaseFileInput c;
  c.calcTime = in.settings.calcTime;
  c.timeStep = in.settings.timeStep;
  c.outputInterval = in.settings.outputInterval;
  c.manning = in.settings.manning;
  c.manningMap = in.settings.manningMap != 0;
  c.nx = in.area.nx;
  c.ny = in.area.ny;
  c.dx = in.area.dx;
  c.tideLevel = in.tideLevel;
  files.push_back({fs::path("Cntrl") / "case.cnt", tsunami_files::CaseFileText(c)});
  files.push_back({fs::path("Cntrl") / "options.opt",
                   tsunami_files::OptionFileText(in.settings.cpuCores, in.settings)});
  files.push_back({fs::path("Input") / "Geometry.dat",
                   tsunami_files::GridFileText(in.ground, in.area.nx, in.area.ny, 1)});
  // Without the map flag no ManningMap.dat is composed, and an older one in Input is left as it
  // was.
  if (in.settings.manningMap != 0)
    files.push_back({fs::path("Input") / "ManningMap.dat",
                     tsunami_files::GridFileText(in.manning, in.area.nx, in.area.ny, 3)});
  return files;
}

std::optional<std::string> WriteTsunamiSolverInput(const TsunamiSolverInput& in,
                                                   const fs::path& resultFolder) {
  if (auto error = CheckTsunamiSolverInput(in)) return error;
  // The error code is not read; whether the path is a folder afterwards decides, so a plain file
  // named Cntrl is reported.
  for (const char* sub : {"Cntrl", "Input"}) {
    std::error_code ec;
    fs::create_directories(resultFolder / sub, ec);
    if (!fs::is_directory(resultFolder / sub, ec))
      return "フォルダを作成できません: " + (resultFolder / sub).string();
  }
  // Written in composed order; the first failure returns, and files already written stay.
  for (const SolverInputFile& f : ComposeTsunamiSolverInput(in)) {
    try {
      // Files of the program's own folders: a link in their place is
      // replaced, never written through.
      platform::WriteFileAtomically(resultFolder / f.relativePath,
                                    platform::cp932::FromUtf8(f.text),
                                    platform::LinkHandling::ReplaceLink);
    } catch (const std::exception& e) {
      return "ファイルを書き込めません: " + (resultFolder / f.relativePath).string() + "\n" + ErrorDetailText(e);
    }
  }
  return std::nullopt;
}

// Stores names only: the folder, the fixed layer-1 prefixes and check-file name, and the area's
// node counts. Nothing on disk is read.
void RecordSolverOutputNames(CDataTsunamiSetting& settings, const std::string& resultFolder,
                             const CDataCalcArea& area) {
  settings.recordedResultFolder = resultFolder;
  settings.recordedSnapshotPrefix = "Z1";
  settings.recordedSlidePrefix = "ZLS1";
  settings.recordedDepthCheckFile = "ChkDepth1.dat";
  settings.recordedNx = area.nx;
  settings.recordedNy = area.ny;
}
