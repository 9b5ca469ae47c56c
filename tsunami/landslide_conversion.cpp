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
#include "engine/slide_movement.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "tsunami/landslide_case.h"
#include "tsunami/result_file_names.h"
#include "tsunami/result_folder.h"
#include "tsunami/tsunami_setting.h"

namespace {

// A run's list of a million outputs and more.
constexpr std::uintmax_t kMaxOutputListBytes = std::uintmax_t{1} << 26;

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

// The landslide step file's rows: nx fields of 12 characters per line, ny
// lines. A file that ends before its last row, or a row shorter than its
// fields, was cut off: the change it held is not there to hand on.
std::vector<double> ReadStepGrid(std::ifstream& in, std::int32_t nx, std::int32_t ny,
                                 const std::filesystem::path& path) {
  std::vector<double> grid(static_cast<std::size_t>(nx) * ny, 0.0);
  const std::size_t width = static_cast<std::size_t>(nx) * 12;
  const auto cutOff = [&](std::int32_t row) {
    return LandslideStepError(std::string(kStepFileCutOffText) + "\n\"" + platform::PathToText(path) +
                              "\"\n" +
                              platform::FormatC("%d 行目で終わっています (メッシュは %d 行、1 行に %d 個の値)。",
                                                row + 1, ny, nx) +
                              "\n" + kStepMissingAdvice);
  };
  std::string line;
  for (std::int32_t j = 0; j < ny; ++j) {
    if (!std::getline(in, line)) throw cutOff(j);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < width) throw cutOff(j);
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::string_view field = std::string_view(line).substr(static_cast<std::size_t>(i) * 12, 12);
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

// A step file of a run: the number of tenths its name carries, and the name.
struct StepFile {
  std::int64_t number = 0;
  std::string name;
};

// The step files of the run's list: its surfaces (G names) taken as M
// names. Nothing when the list cannot be read or holds a line that names no
// surface.
std::optional<std::vector<StepFile>> ListedStepFiles(const std::filesystem::path& list) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = platform::ReadWholeFile(list, kMaxOutputListBytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::vector<StepFile> files;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (TrimWhiteSpace(line).empty()) continue;
    if (line.front() != 'G') return std::nullopt;
    line.front() = 'M';
    const std::optional<std::int64_t> n = GroundChangeFileNumber(line);
    if (!n) return std::nullopt;
    files.push_back({*n, std::move(line)});
  }
  return files;
}

// The run's outputs as its folder holds them, without its list: each
// surface (G file) with its M file, and the M files there. `missing` gets
// the earliest M file that a surface names and the folder lacks.
std::vector<StepFile> FolderStepFiles(const std::filesystem::path& folder, std::string& missing) {
  std::vector<StepFile> files;
  std::vector<StepFile> surfaces;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const bool surface = !name.empty() && name.front() == 'G';
    if (surface) name.front() = 'M';
    const std::optional<std::int64_t> n = GroundChangeFileNumber(name);
    if (!n) continue;
    (surface ? surfaces : files).push_back({*n, std::move(name)});
  }
  // Each surface against the M files found above, in time order.
  const auto byNumber = [](const StepFile& a, const StepFile& b) { return a.number < b.number; };
  std::sort(surfaces.begin(), surfaces.end(), byNumber);
  std::sort(files.begin(), files.end(), byNumber);
  for (const StepFile& surface : surfaces) {
    if (!std::binary_search(files.begin(), files.end(), surface, byNumber)) {
      missing = surface.name;
      break;
    }
  }
  return files;
}

// The index k of the series time k * interval nearest to a step file's
// time (`number` tenths of a second), a tie going to the later time. A
// time whose name is the file's own takes it: that time is the nearest, or
// as near as the half tenth that the name rounds. Not finite, or beyond
// every series tidemill reads, for an interval too short for the time.
double NearestSeriesIndex(std::int64_t number, double interval) {
  const double tenths = static_cast<double>(number);
  const double estimate = std::floor(tenths / ResultFileNumber(interval) + 0.5);
  if (!(estimate <= static_cast<double>(kMaxGroundChangeSeries) + 1.0)) return estimate;
  double nearest = 0.0;
  double distance = std::numeric_limits<double>::infinity();
  for (double k = std::max(0.0, estimate - 1.0); k <= estimate + 1.0; k += 1.0) {
    // The time as the series names it (k * interval, no running sum).
    const double time = ResultFileNumber(k * interval);
    if (std::nearbyint(time) == tenths) return k;
    if (std::fabs(time - tenths) <= distance) {
      nearest = k;
      distance = std::fabs(time - tenths);
    }
  }
  return nearest;
}

// A pitch that places the nodes of its area: a finite number above 0 over
// an extent that is finite as well.
bool IsUsablePitch(double pitch, std::int32_t nodes) {
  return std::isfinite(pitch) && pitch > 0.0 && std::isfinite(pitch * (nodes - 1.0));
}

// Why a series cannot be handed on (a missing step file, a list that
// cannot be read, or an interval whose times share names), and what to do.
std::string SeriesRefusalText(const LandslideStepSeries& series, double interval) {
  if (!series.missingFile.empty()) {
    return std::string(kStepSeriesGapText) + "\n" + kStepMissingText + "\"" +
           platform::PathToText(series.folder / series.missingFile) + "\"\n" + kStepMissingAdvice;
  }
  if (series.badList) {
    return LoadMessageText(1001, 0) + "\n\"" + platform::PathToText(series.folder / kOutputListName) +
           "\"\n" + kStepMissingAdvice;
  }
  return std::string(kStepSeriesIntervalText) + "\n" +
         platform::FormatC("津波計算の時間刻み %g 秒: 時刻 %g 秒の地形変化ファイルの名前が前の時刻と同じ ",
                           interval, series.repeatTime) +
         "\"" + series.repeatName + "\" になります。\n" + kSeriesStepFromCaseText + kStepSeriesIntervalAdvice;
}

// The folder inside Input where a conversion makes its grids before they
// take the place of the earlier ones: ".GroundChange." and six characters.
constexpr const char* kStagingPrefix = ".GroundChange.";

bool IsStagingFolderName(const std::string& name) {
  const std::size_t prefix = std::char_traits<char>::length(kStagingPrefix);
  return name.size() == prefix + 6 && name.compare(0, prefix, kStagingPrefix) == 0;
}

// Removes a folder of grids made aside: the conversion's own files in it,
// then the folder once it is empty (a folder holding anything else stays).
void RemoveStagingFolder(const std::filesystem::path& staging) {
  if (!IsDirectoryNoLink(staging)) return;
  RemoveMatchingFiles(staging, &IsGroundChangeFile);
  std::error_code ec;
  std::filesystem::remove(staging, ec);
}

// The grids made in `staging` take the place of those of the conversion
// before: the earlier grids, record and cut-off writes go, as do the
// folders of conversions that were cut off while they made their grids;
// then each new grid is moved into Input. The failure's text, if any.
std::optional<std::string> PutGridsInPlace(const std::filesystem::path& input,
                                           const std::filesystem::path& staging,
                                           const std::vector<std::string>& names) {
  RemoveMatchingFiles(input, &IsGroundChangeFile);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path p = it->path();
    if (p != staging && IsStagingFolderName(p.filename().string())) RemoveStagingFolder(p);
  }
  for (const std::string& name : names) {
    std::error_code moveError;
    std::filesystem::rename(staging / name, input / name, moveError);
    if (moveError)
      return "\"" + platform::PathToText(input / name) + "\"\n" + moveError.message();
  }
  return std::nullopt;
}

}  // namespace

std::string LandslideStepFileName(double seconds) { return GroundChangeName(seconds); }

std::optional<std::int64_t> GroundChangeFileNumber(const std::string& name) {
  constexpr std::size_t kFewestDigits = 7;
  if (name.size() < kFewestDigits + 5 || name.front() != 'M' ||
      name.compare(name.size() - 4, 4, ".dat") != 0)
    return std::nullopt;
  const std::string_view digits = std::string_view(name).substr(1, name.size() - 5);
  std::int64_t n = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || digits.front() == '-' ||
      digits.front() == '+')
    return std::nullopt;
  return n;
}

LandslideStepSeries ListLandslideStepSeries(const std::filesystem::path& folder,
                                            double interval) {
  LandslideStepSeries series;
  series.folder = folder;
  // The run's list when it left one: a step file that it names and the
  // folder lacks is a part of the motion that cannot be handed on.
  std::vector<StepFile> files;
  std::error_code ec;
  const std::filesystem::path list = folder / kOutputListName;
  if (std::filesystem::exists(std::filesystem::symlink_status(list, ec))) {
    std::optional<std::vector<StepFile>> listed = ListedStepFiles(list);
    if (!listed) {
      series.badList = true;
      return series;
    }
    files = std::move(*listed);
    for (const StepFile& file : files) {
      std::error_code fileError;
      if (!std::filesystem::is_regular_file(folder / file.name, fileError)) {
        series.missingFile = file.name;
        return series;
      }
    }
  } else {
    files = FolderStepFiles(folder, series.missingFile);
    if (!series.missingFile.empty()) return series;
  }
  // In time order, each time once.
  std::stable_sort(files.begin(), files.end(),
                   [](const StepFile& a, const StepFile& b) { return a.number < b.number; });
  files.erase(std::unique(files.begin(), files.end(),
                          [](const StepFile& a, const StepFile& b) { return a.number == b.number; }),
              files.end());
  // The series starts at the run's first output, at time 0.
  if (files.empty() || files.front().number != 0) return series;
  series.stepFiles = files.size();

  // Without an interval every time of the series is 0: a run of more than
  // one time cannot be told apart.
  const bool moves = interval > 0.0 && std::isfinite(interval);
  const double last = moves ? NearestSeriesIndex(files.back().number, interval)
                            : (files.back().number == 0 ? 0.0 : 1.0);
  // The names up to the time of the last file, or one more than tidemill
  // reads; each must follow the one before.
  const double count = std::min(last, static_cast<double>(kMaxGroundChangeSeries)) + 1.0;
  double latest = 0.0;
  series.names.push_back(LandslideStepFileName(0.0));
  for (std::size_t k = 1; static_cast<double>(k) < count; ++k) {
    const double t = moves ? static_cast<double>(k) * interval : 0.0;
    const double number = std::nearbyint(ResultFileNumber(t));
    if (!(number > latest)) {
      series.repeatsName = true;
      series.repeatTime = moves ? t : interval;
      series.repeatName = series.names.back();
      series.names.clear();
      return series;
    }
    latest = number;
    series.names.push_back(LandslideStepFileName(t));
  }
  if (!(last < static_cast<double>(kMaxGroundChangeSeries))) {
    series.tooLong = true;
    series.gridsNeeded = last + 1.0;
    series.names.clear();
    return series;
  }
  series.sources.resize(series.names.size());
  for (StepFile& file : files) {
    const double k = moves ? NearestSeriesIndex(file.number, interval) : 0.0;
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(k, 0.0)), series.names.size() - 1);
    series.sources[at].push_back(std::move(file.name));
  }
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

std::string GroundChangeSeriesTooLongText(const LandslideStepSeries& series, double interval) {
  std::string text = std::string(kStepSeriesTooLongText) + "\n" +
                     platform::FormatC("津波計算の時間刻み %g 秒では地形変化ファイルが %.0f 個必要ですが、"
                                       "津波計算が読めるのは %d 個までです (地すべり計算結果のファイルは %zu 個)。",
                                       interval, series.gridsNeeded, kMaxGroundChangeSeries, series.stepFiles) +
                     "\n" + kSeriesStepFromCaseText;
  const bool filesBeyond = series.stepFiles > static_cast<std::size_t>(kMaxGroundChangeSeries);
  return text + (filesBeyond ? kStepFilesTooManyAdvice : kStepSeriesTooLongAdvice);
}

bool IsGroundChangeFile(const std::string& name) {
  if (GroundChangeFileNumber(name) || name == kGroundChangeRecordName) return true;
  // The temporary file of a write that was cut off: "." + name + "." and
  // six characters.
  if (name.size() < 9 || name.front() != '.' || name[name.size() - 7] != '.') return false;
  const std::string target = name.substr(1, name.size() - 8);
  return GroundChangeFileNumber(target) || target == kGroundChangeRecordName;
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
  // Every grid with the step files summed into it, as they were read.
  std::size_t read = 0;
  for (std::size_t k = 0; k < series.names.size(); ++k) {
    text += "grid=" + series.names[k];
    if (k < series.sources.size()) {
      for (const std::string& source : series.sources[k]) {
        const StepFileStamp stamp = read < stamps.size() ? stamps[read] : StepFileStamp{};
        ++read;
        text += "," + source + ",";
        text += stamp.found ? std::to_string(stamp.bytes) + "," + std::to_string(stamp.modified) : "-";
      }
    }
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
  for (const std::vector<std::string>& sources : series.sources) {
    for (const std::string& source : sources) {
      stamps.push_back(StampOfStepFile(series.folder / source));
      if (!stamps.back().found) return false;
    }
  }
  try {
    const std::filesystem::path record = input / kGroundChangeRecordName;
    if (std::filesystem::is_symlink(record, ec)) return false;
    const std::string expected = GroundChangeRecordText(settings, tsunamiArea, series, stamps);
    // A longer record is another one: read no more than one byte beyond.
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(record, expected.size() + 1);
    if (std::string(bytes.begin(), bytes.end()) != expected) return false;
  } catch (const std::exception&) {
    return false;
  }
  for (const std::string& name : series.names) {
    const auto st = std::filesystem::symlink_status(input / name, ec);
    if (ec || !std::filesystem::is_regular_file(st)) return false;
  }
  // A conversion clears the grids of the one before (the files that
  // IsGroundChangeFile names), so the folder holds the grids of the series
  // and no more.
  std::size_t grids = 0;
  for (std::filesystem::directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (GroundChangeFileNumber(it->path().filename().string()) &&
        std::filesystem::is_regular_file(it->symlink_status(fileError)))
      ++grids;
  }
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
  const std::filesystem::path folder = TsunamiResultFolder(s, job.dataFilePath);
  if (folder.empty()) {
    Warn(LoadMessageText(1039, 0));
    result.outcome = TsunamiInputOutcome::NotSaved;
    return result;
  }
  const std::string folderText = platform::PathToText(folder);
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

  // 3, 4. Step list: every step file of the run, summed into the grids of
  // the series. Each refusal of it comes before anything in Input changes.
  const LandslideStepSeries series = LandslideSeriesOf(s);
  const std::filesystem::path& landslideFolder = series.folder;
  const std::vector<std::string>& names = series.names;
  result.stepCount = static_cast<std::int32_t>(names.size());
  // A step file gone from the run, or names that the interval cannot tell
  // apart: converting the rest would leave motion out.
  if (!series.missingFile.empty() || series.badList || series.repeatsName) {
    Warn(SeriesRefusalText(series, s.timeStep));
    result.outcome = TsunamiInputOutcome::SeriesGap;
    return result;
  }
  // tidemill would read the first grids only.
  if (series.tooLong) {
    Warn(GroundChangeSeriesTooLongText(series, s.timeStep));
    result.outcome = TsunamiInputOutcome::TooManySteps;
    return result;
  }
  if (names.empty()) {
    Warn(LoadMessageText(1043, 0));
    result.outcome = TsunamiInputOutcome::NoResults;
    return result;
  }

  // 2. Input folder: created when missing; neither a link nor the landslide
  // result folder itself, whose step files bear the names of the grids.
  const std::filesystem::path input = folder / "Input";
  result.inputFolder = input;
  std::error_code ec;
  std::filesystem::create_directories(input, ec);
  if (std::filesystem::equivalent(input, landslideFolder, ec)) {
    Warn(std::string(kInputIsLandslideFolderText) + "\n\"" + platform::PathToText(input) + "\"\n" +
         kInputIsLandslideFolderAdvice);
    result.outcome = TsunamiInputOutcome::BadFolder;
    return result;
  }
  if (!IsDirectoryNoLink(folder) || !IsDirectoryNoLink(input)) {
    Warn(std::string(kInputFolderRefusedText) + "\n\"" + platform::PathToText(input) + "\"");
    result.outcome = TsunamiInputOutcome::BadFolder;
    return result;
  }
  // The grids are made aside and take the place of the earlier ones only
  // when they are made.
  std::filesystem::path staging;
  try {
    staging = platform::MakeTemporaryFolder(input, kStagingPrefix);
  } catch (const std::exception& e) {
    Warn(std::string(kInputFolderRefusedText) + "\n\"" + platform::PathToText(input) + "\"\n" +
         ErrorDetailText(e));
    result.outcome = TsunamiInputOutcome::BadFolder;
    return result;
  }

  // 5 to 8. The grids, one per time of the series, with the message window
  // open.
  ITsunamiInputProgress* progress = job.progress;
  if (progress != nullptr) progress->OpenMessageWindow(kFileMakingCaption, "Current");
  std::int32_t localStop = 0;
  std::int32_t& stop = job.stopFlag != nullptr ? *job.stopFlag : localStop;
  stop = 0;
  const std::int32_t n = result.stepCount;
  const std::size_t nodes = static_cast<std::size_t>(T.nx) * T.ny;
  std::vector<StepFileStamp> stamps;
  for (std::int32_t k = 0; k < n && result.outcome == TsunamiInputOutcome::Made; ++k) {
    if (stop == 1) {
      result.outcome = TsunamiInputOutcome::Stopped;
      break;
    }
    // The sum of the step files that fall to this time (zeros for none);
    // the record keeps each file's stamp as it is read.
    std::vector<double> grid;
    std::filesystem::path lastSource;
    for (const std::string& name : series.sources[k]) {
      const std::filesystem::path source = landslideFolder / name;
      stamps.push_back(StampOfStepFile(source));
      std::optional<std::vector<double>> step;
      try {
        step = ExpandMORVANEtoSelvoraData(T, placed, source);
      } catch (const LandslideStepError& e) {
        Warn(e.what());
        result.outcome = TsunamiInputOutcome::BadStepValue;
        break;
      }
      if (!step) {
        Warn(LoadMessageText(1001, 0) + "\n\"" + platform::PathToText(source) + "\"");
        result.outcome = TsunamiInputOutcome::StepUnreadable;
        break;
      }
      if (grid.empty()) {
        grid = std::move(*step);
      } else {
        for (std::size_t e = 0; e < nodes; ++e) grid[e] += (*step)[e];
      }
      lastSource = source;
    }
    if (result.outcome != TsunamiInputOutcome::Made) break;
    if (grid.empty()) grid.assign(nodes, 0.0);
    // A sum beyond what tidemill reads as a 4-byte real (a single file's
    // values were checked as they were spread).
    for (std::size_t e = 0; series.sources[k].size() > 1 && e < nodes; ++e) {
      if (!(std::fabs(grid[e]) <= std::numeric_limits<float>::max())) {
        Warn(std::string(kSpreadValueTooLargeText) + "\n\"" + platform::PathToText(lastSource) +
             "\"\n" +
             platform::FormatC("津波計算領域の列 %d、行 %d (北から): %g", static_cast<int>(e % T.nx) + 1,
                               static_cast<int>(e / T.nx) + 1, grid[e]));
        result.outcome = TsunamiInputOutcome::BadStepValue;
        break;
      }
    }
    if (result.outcome != TsunamiInputOutcome::Made) break;
    const std::string text = FormatGroundChangeGrid(grid, T.nx, T.ny);
    if (stop == 1) {
      result.outcome = TsunamiInputOutcome::Stopped;
      break;
    }
    try {
      platform::WriteFileAtomically(staging / names[k], text, platform::LinkHandling::ReplaceLink);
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
  if (result.outcome == TsunamiInputOutcome::Made || result.outcome == TsunamiInputOutcome::Stopped) {
    // In place of the earlier grids: all of them, or those made before Stop.
    const std::vector<std::string> made(names.begin(), names.begin() + result.filesMade);
    if (auto error = PutGridsInPlace(input, staging, made)) {
      Warn(std::string(kGridWriteFailedText) + "\n" + *error);
      result.outcome = TsunamiInputOutcome::WriteFailed;
    }
  }
  RemoveStagingFolder(staging);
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
