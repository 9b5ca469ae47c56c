#include "tsunami/landslide_conversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <system_error>

#include "conditions/orbeck_property.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/points.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "tsunami/landslide_case.h"
#include "tsunami/result_file_names.h"
#include "tsunami/tsunami_setting.h"

namespace {

// The record of the largest series: a line of names and a stamp a grid.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 23;

void Warn(const std::string& text) {
  platform::ShowMessageBox(text, kConversionCaption, platform::MsgButtons::Ok,
                           platform::MsgIcon::Warning);
}

bool IsDirectoryNoLink(const std::filesystem::path& p) {
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(p, ec);
  return !ec && std::filesystem::is_directory(st);
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[k])) != word[k]) return false;
  return true;
}

// The value of one 12-character field of a step file: a blank field, or
// one without a number, reads as 0 and a number followed by other text as
// the number. Nothing for a field that stands for a value that is no
// finite number: nan and inf in any case and sign, a number beyond the
// range of a double, the asterisks of a value too wide for its field, and
// the infinities of another C library (1.#INF, -1.#IND, 1.#QNAN).
std::optional<double> StepFieldValue(std::string_view field) {
  std::size_t consumed = 0;
  const double v = platform::ParseLeadingDouble(field, &consumed);
  if (consumed != 0) {
    if (!std::isfinite(v)) return std::nullopt;
    if (consumed < field.size() && field[consumed] == '#') return std::nullopt;
    return v;
  }
  const std::size_t first = field.find_first_not_of(" \t\v\f\r\n");
  if (first == std::string_view::npos) return 0.0;
  std::string_view rest = field.substr(first);
  if (rest.front() == '*') return std::nullopt;
  if (rest.front() == '+' || rest.front() == '-') rest.remove_prefix(1);
  if (StartsWithNoCase(rest, "nan") || StartsWithNoCase(rest, "inf")) return std::nullopt;
  return 0.0;
}

// The landslide step file's rows: nx fields of 12 characters per line.
std::vector<double> ReadStepGrid(std::ifstream& in, std::int32_t nx, std::int32_t ny,
                                 const std::filesystem::path& path) {
  std::vector<double> grid(static_cast<std::size_t>(nx) * ny, 0.0);
  std::string line;
  for (std::int32_t j = 0; j < ny; ++j) {
    if (!std::getline(in, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t start = static_cast<std::size_t>(i) * 12;
      if (start >= line.size()) break;
      const std::string_view field = std::string_view(line).substr(start, 12);
      const std::optional<double> v = StepFieldValue(field);
      if (!v) {
        throw LandslideStepError(
            std::string(kStepValueNotFiniteText) + "\n\"" + platform::PathToText(path) + "\"\n" +
            platform::FormatC("%d 行目、%d 番目の値: \"", j + 1, i + 1) +
            TrimWhiteSpace(field) + "\"");
      }
      grid[static_cast<std::size_t>(j) * nx + i] = *v;
    }
  }
  return grid;
}

// The number of tenths of a step file name ("M", digits, ".dat"); nothing
// for any other name.
std::optional<std::int64_t> StepFileNumber(const std::string& name) {
  if (name.size() < 6 || name.front() != 'M' || name.compare(name.size() - 4, 4, ".dat") != 0)
    return std::nullopt;
  const std::string_view digits = std::string_view(name).substr(1, name.size() - 5);
  std::int64_t n = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || digits.front() == '-' ||
      digits.front() == '+')
    return std::nullopt;
  return n;
}

// The first step file of the folder numbered above `after`, or "".
std::string FirstStepFileAfter(const std::filesystem::path& folder, std::int64_t after) {
  std::string first;
  std::int64_t firstNumber = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::optional<std::int64_t> n = StepFileNumber(name);
    if (!n || *n <= after) continue;
    if (!it->is_regular_file(ec)) continue;
    if (first.empty() || *n < firstNumber) {
      first = name;
      firstNumber = *n;
    }
  }
  return first;
}

// A pitch that places the nodes of its area: a finite number above 0 over
// an extent that is finite as well.
bool IsUsablePitch(double pitch, std::int32_t nodes) {
  return std::isfinite(pitch) && pitch > 0.0 && std::isfinite(pitch * (nodes - 1.0));
}

std::string SeriesGapText(const LandslideStepSeries& series, double interval) {
  const std::string missing = "\"" + platform::PathToText(series.folder / series.missingName) + "\"";
  const std::string later = "\n" + platform::FormatC("これより後の結果ファイル: %s", series.laterFile);
  if (series.repeatsName) {
    return std::string(kStepSeriesIntervalText) + "\n" +
           platform::FormatC("出力間隔 %g 秒: 時刻 %g 秒の結果ファイルの名前が前の時刻と同じ ",
                             interval, series.missingTime) +
           missing + " になります。" + later + "\n" + kStepSeriesIntervalAdvice;
  }
  return std::string(kStepSeriesGapText) + "\n" +
         platform::FormatC("時刻 %g 秒の結果ファイルがありません: ", series.missingTime) + missing +
         later + "\n" + kStepSeriesGapAdvice;
}

}  // namespace

std::optional<std::filesystem::path> TsunamiResultFolderFor(const CDataTsunamiSetting& settings,
                                                            const std::string& dataFilePath,
                                                            const std::string& dataFileName) {
  const std::string chosen = NativeCasePath(TrimWhiteSpace(settings.chosenResultFolder));
  if (!chosen.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(chosen, ec)) return std::filesystem::path(chosen);
  }
  if (dataFilePath.empty()) return std::nullopt;
  return std::filesystem::path(GetFolderOfPath(dataFilePath) + "/" +
                               GetFileTitle(dataFileName, false) + "_Tsunami");
}

std::string LandslideStepFileName(double seconds) { return GroundChangeName(seconds); }

LandslideStepSeries ListLandslideStepSeries(const std::filesystem::path& folder,
                                            double interval) {
  LandslideStepSeries series;
  series.folder = folder;
  const bool moves = interval > 0.0 && std::isfinite(interval);
  // One grid more than tidemill reads tells a series that is too long.
  for (std::int32_t k = 0; k <= kMaxGroundChangeSeries; ++k) {
    // k * interval, as the solver input lists the series (no running sum).
    const double t = k == 0 ? 0.0 : static_cast<double>(k) * interval;
    if (k > 0 && !moves) {
      // The time does not move on: the next time would name the same file.
      series.missingTime = t;
      series.missingName = series.names.back();
      series.repeatsName = true;
      break;
    }
    const std::string name = LandslideStepFileName(t);
    if (!series.names.empty() && series.names.back() == name) {
      series.missingTime = t;
      series.missingName = name;
      series.repeatsName = true;
      break;
    }
    if (!FileExists(platform::PathToText(folder / name))) {
      series.missingTime = t;
      series.missingName = name;
      break;
    }
    series.names.push_back(name);
  }
  series.sources = series.names;
  if (series.names.size() > static_cast<std::size_t>(kMaxGroundChangeSeries)) {
    series.tooLong = true;
    return series;
  }
  if (series.missingName.empty()) return series;
  // The step files after the series. The run's last file, written when it
  // ended before the next output time, is the only one that may follow; its
  // change is that of the next time of the series.
  const std::int64_t last =
      series.names.empty() ? -1 : StepFileNumber(series.names.back()).value_or(-1);
  const std::string after = FirstStepFileAfter(folder, last);
  if (after.empty()) return series;
  const std::int64_t afterNumber = StepFileNumber(after).value_or(0);
  const std::optional<std::int64_t> missing = StepFileNumber(series.missingName);
  if (!series.names.empty() && !series.repeatsName && missing && afterNumber < *missing &&
      FirstStepFileAfter(folder, afterNumber).empty()) {
    series.names.push_back(series.missingName);
    series.sources.push_back(after);
    series.missingName.clear();
    series.missingTime = 0.0;
    if (series.names.size() > static_cast<std::size_t>(kMaxGroundChangeSeries)) series.tooLong = true;
    return series;
  }
  // A file after the time looked for, else the one before it that cannot
  // be the last.
  const std::string beyond = missing ? FirstStepFileAfter(folder, *missing) : std::string();
  series.laterFile = beyond.empty() ? after : beyond;
  return series;
}

LandslideStepSeries LandslideSeriesOf(const CDataTsunamiSetting& settings) {
  if (settings.landslideResultFolder.empty()) return {};
  return ListLandslideStepSeries(std::filesystem::path(NativeCasePath(settings.landslideResultFolder)),
                                 settings.timeStep);
}

std::vector<std::string> ListLandslideStepFiles(const std::filesystem::path& folder,
                                                double interval) {
  return ListLandslideStepSeries(folder, interval).names;
}

std::string GroundChangeSeriesTooLongText(double interval) {
  return std::string(kStepSeriesTooLongText) + "\n" +
         platform::FormatC("津波計算が読める地形変化ファイルは %d 個までですが、出力間隔 %g 秒の"
                           "結果ファイルはそれより多くあります。",
                           kMaxGroundChangeSeries, interval) +
         "\n地すべり計算の出力間隔を長くして、計算をやり直してください。";
}

const std::vector<std::string>& GroundChangeFilePatterns() {
  static const std::vector<std::string> patterns = {
      "M[0-9][0-9][0-9][0-9][0-9][0-9][0-9].dat",
      "M[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].dat",
      // Temporary files of a grid write that was cut off.
      ".M[0-9]*.dat.??????",
      kGroundChangeRecordName,
      std::string(".") + kGroundChangeRecordName + ".??????",
  };
  return patterns;
}

StepFileStamp StampOfStepFile(const std::filesystem::path& path) {
  StepFileStamp stamp;
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (ec) return stamp;
  const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, ec);
  if (ec) return stamp;
  stamp.found = true;
  stamp.bytes = bytes;
  stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::file_clock::to_sys(modified).time_since_epoch())
                       .count();
  return stamp;
}

std::string GroundChangeRecordText(const CDataTsunamiSetting& s, const CDataCalcArea& T,
                                   const LandslideStepSeries& series,
                                   const std::vector<StepFileStamp>& stamps) {
  const auto number = [](double v) { return platform::FormatC("%.17g", v); };
  std::string text;
  text += "case=" + s.landslideCaseFile + "\r\n";
  text += "results=" + s.landslideResultFolder + "\r\n";
  text += "placement=" + number(s.placementX) + "," + number(s.placementY) + "\r\n";
  text += "interval=" + number(s.timeStep) + "\r\n";
  text += "mesh=" + number(T.xmin) + "," + number(T.ymin) + "," + number(T.dx) + "," +
          number(T.dy) + "," + std::to_string(T.nx) + "," + std::to_string(T.ny) + "\r\n";
  // Every grid with the step file it came from, as that file was read.
  for (std::size_t k = 0; k < series.names.size(); ++k) {
    const StepFileStamp stamp = k < stamps.size() ? stamps[k] : StepFileStamp{};
    text += "grid=" + series.names[k] + "," + (k < series.sources.size() ? series.sources[k] : "") +
            ",";
    text += stamp.found ? std::to_string(stamp.bytes) + "," + std::to_string(stamp.modified) : "-";
    text += "\r\n";
  }
  return text;
}

bool GroundChangeBelongsToPlacement(const std::filesystem::path& input,
                                    const CDataTsunamiSetting& settings,
                                    const CDataCalcArea& tsunamiArea,
                                    const LandslideStepSeries& series) {
  std::error_code ec;
  if (!IsDirectoryNoLink(input)) return false;
  std::vector<StepFileStamp> stamps;
  stamps.reserve(series.sources.size());
  for (const std::string& source : series.sources) {
    stamps.push_back(StampOfStepFile(series.folder / source));
    if (!stamps.back().found) return false;
  }
  try {
    const std::filesystem::path record = input / kGroundChangeRecordName;
    if (std::filesystem::is_symlink(record, ec)) return false;
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(record, kMaxRecordBytes);
    if (std::string(bytes.begin(), bytes.end()) !=
        GroundChangeRecordText(settings, tsunamiArea, series, stamps))
      return false;
  } catch (const std::exception&) {
    return false;
  }
  for (const std::string& name : series.names) {
    const auto st = std::filesystem::symlink_status(input / name, ec);
    if (ec || !std::filesystem::is_regular_file(st)) return false;
  }
  // A conversion clears the grids of the one before, so the folder holds
  // the grids of the series and no more: one more means that a step file
  // has gone from the landslide results since, and the series now listed
  // would leave the motion after it out.
  std::size_t grids = 0;
  for (std::filesystem::directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec))
    if (StepFileNumber(it->path().filename().string())) ++grids;
  return !ec && grids == series.names.size();
}

std::optional<std::vector<double>> ExpandMORVANEtoSelvoraData(const CDataCalcArea& T,
                                                              CDataCalcArea L,
                                                              const std::filesystem::path& stepFile) {
  if (L.nx <= 0 || L.ny <= 0 || T.nx <= 0 || T.ny <= 0) return std::nullopt;

  CMeshIndex sw = T.GetMeshIndex(Point2D(L.xmin, L.ymin));
  CMeshIndex ne = T.GetMeshIndex(Point2D(L.xmax, L.ymax));
  std::int32_t i1 = sw.i, j1 = sw.j, i2 = ne.i, j2 = ne.j;
  if (i1 == -1 || j1 == -1 || i2 == -1 || j2 == -1) {
    if (L.xmin > T.xmax || L.ymin > T.ymax || T.xmin > L.xmax || T.ymin > L.ymax)
      return std::nullopt;
    if (i1 == -1) {
      i1 = T.GetColumnIndex(L.xmin);
      if (i1 == -1) i1 = 0;
    }
    if (j1 == -1) {
      j1 = T.GetRowIndex(L.ymin);
      if (j1 == -1) j1 = T.ny - 1;
    }
    if (i2 == -1) {
      i2 = T.GetColumnIndex(L.xmax);
      if (i2 == -1) i2 = T.nx - 1;
    }
    if (j2 == -1) {
      j2 = T.GetRowIndex(L.ymax);
      if (j2 == -1) j2 = 0;
    }
  }
  if (i1 > i2) SwapInt(i1, i2);
  if (j2 < j1) SwapInt(j1, j2);
  // An area record whose extent disagrees with its node count must not
  // reach outside the result.
  i1 = std::max(i1, 0);
  j1 = std::max(j1, 0);
  i2 = std::min(i2, T.nx - 1);
  j2 = std::min(j2, T.ny - 1);
  if (i1 > i2 || j1 > j2) return std::nullopt;

  std::ifstream in(stepFile, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<double> step = ReadStepGrid(in, L.nx, L.ny, stepFile);
  in.close();

  const std::int32_t w = i2 - i1 + 1;
  const std::int32_t h = j2 - j1 + 1;
  struct Entry {
    double value;
    double distance;
  };
  std::vector<std::vector<Entry>> lists(static_cast<std::size_t>(w) * h);
  for (std::int32_t i = 0; i < L.nx; ++i) {
    for (std::int32_t j = 0; j < L.ny; ++j) {
      const Point2D p(L.xmin + i * L.dx, L.ymax - j * L.dy);
      const CMeshIndex t = T.GetMeshIndex(p);
      if (t.i == -1 && t.j == -1) continue;
      if (t.i < i1 || t.i > i2 || t.j < j1 || t.j > j2) continue;
      const Point2D q = T.GetMeshPoint(t.i, t.j);
      const double d = q.DistanceTo(p.x, p.y);
      lists[static_cast<std::size_t>(t.j - j1) * w + (t.i - i1)].push_back(
          {step[static_cast<std::size_t>(j) * L.nx + i], d});
    }
  }

  std::vector<double> result(static_cast<std::size_t>(T.nx) * T.ny, 0.0);
  for (std::int32_t c = 0; c < w; ++c) {
    for (std::int32_t r = 0; r < h; ++r) {
      const auto& list = lists[static_cast<std::size_t>(r) * w + c];
      double value = 0.0;
      if (!list.empty()) {
        bool exact = false;
        double sumV = 0.0, sumW = 0.0;
        for (const Entry& e : list) {
          if (e.distance == 0.0) {
            value = e.value;
            exact = true;
            break;
          }
          sumV += e.value / e.distance;
          sumW += 1.0 / e.distance;
        }
        if (!exact) value = sumV / sumW;
      }
      // tidemill reads the grid as 4-byte reals: a sum that overflowed, or a
      // value beyond their range, would reach it as no number at all.
      if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
        throw LandslideStepError(std::string(kSpreadValueTooLargeText) + "\n\"" +
                                 platform::PathToText(stepFile) + "\"\n" +
                                 platform::FormatC("津波計算領域の列 %d、行 %d (北から): %g",
                                                   i1 + c + 1, j1 + r + 1, value));
      }
      result[static_cast<std::size_t>(j1 + r) * T.nx + (i1 + c)] = value;
    }
  }
  return result;
}

std::string FormatGroundChangeValue(double value) {
  if (value == 0.0) return "0";
  return platform::FormatC("%g", value);
}

std::string FormatGroundChangeGrid(const std::vector<double>& values, std::int32_t nx,
                                   std::int32_t ny) {
  std::string text;
  text.reserve(static_cast<std::size_t>(nx) * ny * 4);
  for (std::int32_t r = 0; r < ny; ++r) {
    for (std::int32_t c = 0; c < nx; ++c) {
      if (c > 0) text += ',';
      text += FormatGroundChangeValue(values[static_cast<std::size_t>(r) * nx + c]);
    }
    text += "\r\n";
  }
  return text;
}

TsunamiInputResult MakeTsunamiInputFromLandslide(const TsunamiInputJob& job) {
  TsunamiInputResult result;
  const CDataTsunamiSetting& s = *job.settings;

  // 1. Result folder.
  const std::optional<std::filesystem::path> folder =
      TsunamiResultFolderFor(s, job.dataFilePath, job.dataFileName);
  if (!folder) {
    Warn(LoadMessageText(1039, 0));
    result.outcome = TsunamiInputOutcome::NotSaved;
    return result;
  }
  const std::string folderText = platform::PathToText(*folder);
  if (IsReservedFolder(folderText)) {
    Warn(std::string(kInputFolderRefusedText) + "\n\"" + folderText + "\"");
    result.outcome = TsunamiInputOutcome::BadFolder;
    return result;
  }

  // The case and its placement come first: without a case (after Del), with
  // one that cannot be read, unplaced or placed outside the domain, nothing
  // runs and the grids of an earlier conversion stay where they are.
  if (TrimWhiteSpace(s.landslideCaseFile).empty()) {
    Warn(kNoLandslideCaseText);
    result.outcome = TsunamiInputOutcome::NoCase;
    return result;
  }
  COrbeckProperty caseProperty;
  if (!ReadLandslideCaseFile(s.landslideCaseFile, caseProperty, nullptr, true)) {
    result.outcome = TsunamiInputOutcome::CaseUnreadable;
    return result;
  }
  const CDataCalcArea caseArea = caseProperty.GetCalcArea();
  if (!IsUsablePitch(caseArea.dx, caseArea.nx) || !IsUsablePitch(caseArea.dy, caseArea.ny)) {
    Warn(std::string(kLandslidePitchText) + "\n\"" + NativeCasePath(s.landslideCaseFile) + "\"\n" +
         platform::FormatC("X: %g  Y: %g", caseArea.dx, caseArea.dy));
    result.outcome = TsunamiInputOutcome::BadPitch;
    return result;
  }
  if (s.placementX == kNoValue || s.placementY == kNoValue || !std::isfinite(s.placementX) ||
      !std::isfinite(s.placementY)) {
    Warn(kNotPlacedText);
    result.outcome = TsunamiInputOutcome::NotPlaced;
    return result;
  }
  const CDataCalcArea placed = GetPlacedLandslideArea(s);
  const CDataCalcArea& T = job.tsunamiArea;
  // The tsunami mesh places the nodes that the steps are spread onto.
  if (!IsUsablePitch(T.dx, T.nx) || !IsUsablePitch(T.dy, T.ny)) {
    Warn(std::string(kTsunamiPitchText) + "\n" + platform::FormatC("X: %g  Y: %g", T.dx, T.dy));
    result.outcome = TsunamiInputOutcome::BadPitch;
    return result;
  }
  if (placed.nx <= 0 || placed.ny <= 0 || placed.xmin > T.xmax || placed.ymin > T.ymax ||
      T.xmin > placed.xmax || T.ymin > placed.ymax) {
    Warn(kOutsideDomainText);
    result.outcome = TsunamiInputOutcome::OutsideDomain;
    return result;
  }

  // 2. Input folder: created, then cleared of the grids of an earlier
  // conversion (only those; a link in place of the folder is refused).
  const std::filesystem::path input = *folder / "Input";
  result.inputFolder = input;
  std::error_code ec;
  std::filesystem::create_directories(input, ec);
  if (!IsDirectoryNoLink(*folder) || !IsDirectoryNoLink(input)) {
    Warn(std::string(kInputFolderRefusedText) + "\n\"" + platform::PathToText(input) + "\"");
    result.outcome = TsunamiInputOutcome::BadFolder;
    return result;
  }
  DeleteFolderTree(input, GroundChangeFilePatterns(), false);

  // 3, 4. Step list.
  const LandslideStepSeries series = LandslideSeriesOf(s);
  const std::filesystem::path& landslideFolder = series.folder;
  const std::vector<std::string>& names = series.names;
  result.stepCount = static_cast<std::int32_t>(names.size());
  if (names.empty()) {
    Warn(LoadMessageText(1043, 0));
    result.outcome = TsunamiInputOutcome::NoResults;
    return result;
  }
  // The run wrote step files that the series does not reach: converting the
  // part before the gap would leave the rest of the motion out.
  if (!series.laterFile.empty()) {
    Warn(SeriesGapText(series, s.timeStep));
    result.outcome = TsunamiInputOutcome::SeriesGap;
    return result;
  }
  // tidemill would read the first grids only.
  if (series.tooLong) {
    Warn(GroundChangeSeriesTooLongText(s.timeStep));
    result.outcome = TsunamiInputOutcome::TooManySteps;
    return result;
  }

  // 5 to 8. The grids, one per step, with the message window open.
  ITsunamiInputProgress* progress = job.progress;
  if (progress != nullptr) progress->OpenMessageWindow(kFileMakingCaption, "Current");
  std::int32_t localStop = 0;
  std::int32_t& stop = job.stopFlag != nullptr ? *job.stopFlag : localStop;
  stop = 0;
  const std::int32_t n = result.stepCount;
  std::vector<StepFileStamp> stamps;
  stamps.reserve(names.size());
  for (std::int32_t k = 0; k < n; ++k) {
    if (stop == 1) {
      result.outcome = TsunamiInputOutcome::Stopped;
      break;
    }
    // The step file as it is read: the record keeps its stamp.
    const std::filesystem::path source = landslideFolder / series.sources[k];
    stamps.push_back(StampOfStepFile(source));
    std::optional<std::vector<double>> grid;
    try {
      grid = ExpandMORVANEtoSelvoraData(T, placed, source);
    } catch (const LandslideStepError& e) {
      Warn(e.what());
      result.outcome = TsunamiInputOutcome::BadStepValue;
      break;
    }
    if (!grid) {
      Warn(LoadMessageText(1001, 0) + "\n\"" + platform::PathToText(source) + "\"");
      result.outcome = TsunamiInputOutcome::StepUnreadable;
      break;
    }
    const std::string text = FormatGroundChangeGrid(*grid, T.nx, T.ny);
    if (stop == 1) {
      result.outcome = TsunamiInputOutcome::Stopped;
      break;
    }
    try {
      platform::WriteFileAtomically(input / names[k], text, platform::LinkHandling::ReplaceLink);
    } catch (const std::exception& e) {
      Warn(std::string(kGridWriteFailedText) + "\n" + ErrorDetailText(e));
      result.outcome = TsunamiInputOutcome::WriteFailed;
      break;
    }
    ++result.filesMade;
    if (progress != nullptr) {
      progress->AddMessageText(platform::FormatC("(%d / %d) Making File ", k + 1, n) + names[k]);
    }
  }
  if (result.outcome == TsunamiInputOutcome::Made && stop == 1 && result.filesMade < n)
    result.outcome = TsunamiInputOutcome::Stopped;
  if (result.outcome == TsunamiInputOutcome::Made) {
    // The run starts only on grids that carry this record.
    try {
      platform::WriteFileAtomically(input / kGroundChangeRecordName, GroundChangeRecordText(s, T, series, stamps),
                                    platform::LinkHandling::ReplaceLink);
    } catch (const std::exception& e) {
      Warn(std::string(kGridWriteFailedText) + "\n" + ErrorDetailText(e));
      result.outcome = TsunamiInputOutcome::WriteFailed;
    }
  }
  if (progress != nullptr) progress->CloseMessageWindow();
  return result;
}
