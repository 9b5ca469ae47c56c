// The landslide-to-tsunami conversion: the output steps of a finished
// landslide case, spread onto the tsunami mesh, become the ground-change
// grids "M%07.0f.dat" in the Input folder of the tsunami result folder, one
// for each time of the series at the case's output interval, the series
// that tidemill reads as its ground movement.
//
// A grid file: one line per tsunami row from the north edge, the values of
// the row from the west edge separated by ",", each line ended by CR LF; a
// value of 0 is written "0", others in the general format with six
// significant digits. Every grid is written to a temporary name and renamed
// when complete, so a stop or a failure never leaves a partial grid.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conditions/calc_area.h"

struct CDataTsunamiSetting;

// Where the conversion reports its progress (the 3D view's message window).
class ITsunamiInputProgress {
 public:
  virtual ~ITsunamiInputProgress() = default;
  virtual void OpenMessageWindow(const std::string& caption, const std::string& heading) = 0;
  // Adds a line and lets waiting window messages through: this is where a
  // Stop click is served.
  virtual void AddMessageText(const std::string& text) = 0;
  virtual void CloseMessageWindow() = 0;
};

// What the conversion works on: the tsunami settings, the tsunami mesh (the
// open case's calculation area), the case's data file (its path; empty
// while the case was never saved), and the stop flag that the message
// window's Stop button sets to 1.
struct TsunamiInputJob {
  const CDataTsunamiSetting* settings = nullptr;
  CDataCalcArea tsunamiArea;
  std::string dataFilePath;
  std::int32_t* stopFlag = nullptr;
  ITsunamiInputProgress* progress = nullptr;
};

enum class TsunamiInputOutcome {
  Made,           // every step converted
  Stopped,        // Stop pressed; the grids before it are complete
  NotSaved,       // no usable result folder and the case never saved (1039)
  BadFolder,      // result or Input folder refused, not created, or the landslide's own
  NoCase,         // no landslide case named
  CaseUnreadable, // the case file cannot be read
  NotPlaced,      // placement point unset
  OutsideDomain,  // placed area does not overlap the tsunami mesh
  BadPitch,       // the case's or the tsunami mesh's pitch is no finite number above 0
  NoResults,      // no step file at time 0 (1043)
  SeriesGap,      // a step file of the run is missing, or the interval repeats names
  StepUnreadable, // a step file vanished or could not be read
  TooManySteps,   // more grids than tidemill reads
  BadStepValue,   // a step file cut off, or a field or a value spread from it no finite number
  WriteFailed,    // a grid could not be written
};

struct TsunamiInputResult {
  TsunamiInputOutcome outcome = TsunamiInputOutcome::Made;
  std::int32_t filesMade = 0;
  std::int32_t stepCount = 0;
  std::filesystem::path inputFolder;
};

// Message texts of the refusals that have no entry in the message table.
inline constexpr const char* kNoLandslideCaseText = "地すべり計算結果ファイルが指定されていません。";
inline constexpr const char* kNotPlacedText = "地すべり計算領域の配置位置が設定されていません。";
inline constexpr const char* kOutsideDomainText =
    "地すべり計算領域が津波計算領域と重なっていません。";
inline constexpr const char* kGridWriteFailedText = "ファイルの書き込みに失敗しました。";
inline constexpr const char* kInputFolderRefusedText =
    "津波計算結果フォルダにファイルを作成できません。";
inline constexpr const char* kLandslidePitchText =
    "地すべり計算領域のメッシュ間隔が正しくありません (0 より大きい有限の値ではありません)。";
inline constexpr const char* kTsunamiPitchText =
    "津波計算領域のメッシュ間隔が正しくありません (0 より大きい有限の値ではありません)。";
inline constexpr const char* kStepSeriesGapText =
    "地すべり計算結果のファイルが途中で欠けているため、変換できません。";
inline constexpr const char* kStepSeriesIntervalText =
    "津波計算の時間刻みでは、時刻ごとの地形変化ファイルを 0.1 秒単位のファイル名で区別できないため、"
    "変換できません。";
// The run's list, or one of the run's surfaces, names a step file that its
// folder lacks.
inline constexpr const char* kStepMissingText =
    "地すべり計算の結果一覧にある結果ファイルがありません: ";
// What to do when a step file is missing or cut off.
inline constexpr const char* kStepMissingAdvice =
    "地すべり計算をやり直して、結果ファイルを作り直してください。";
// The series steps at the tsunami time step, which 「地すべり計算結果」 takes
// from the landslide case's output interval each time it converts: a new
// interval saved in the case hands the same step files on, summed, without
// the landslide being run again.
inline constexpr const char* kSeriesStepFromCaseText =
    "「地すべり計算結果」は津波計算の時間刻みを地すべり計算の出力間隔にします。";
inline constexpr const char* kStepSeriesIntervalAdvice =
    "地すべり計算の出力間隔を 0.1 秒の倍数にしてそのデータファイルを保存し、「地すべり計算結果」で配置し直せば、"
    "同じ結果ファイルを地すべり計算をやり直さずに渡せます。地すべり計算をやり直すときも、出力間隔を 0.1 秒の倍数に"
    "してください。";
inline constexpr const char* kStepSeriesTooLongText =
    "津波計算の時間刻みでは地形変化ファイルが多すぎるため、変換できません。";
inline constexpr const char* kStepSeriesTooLongAdvice =
    "地すべり計算の出力間隔を長くしてそのデータファイルを保存し、「地すべり計算結果」で配置し直せば、"
    "同じ結果ファイルを地すべり計算をやり直さずに渡せます。";
inline constexpr const char* kStepFilesTooManyAdvice =
    "地すべり計算結果のファイルも津波計算が読める数より多いため、地すべり計算の出力間隔を長くして計算をやり直すか、"
    "出力間隔を長くしてデータファイルを保存し、「地すべり計算結果」で配置し直してください。";
// A step file with fewer rows, or a row with fewer values, than the case's
// mesh.
inline constexpr const char* kStepFileCutOffText = "地すべり計算結果ファイルが途中で切れています。";
// The Input folder of the tsunami result folder is the landslide result
// folder: clearing its grids would remove the landslide's step files.
inline constexpr const char* kInputIsLandslideFolderText =
    "津波計算の入力フォルダが地すべり計算結果のフォルダと同じため、変換できません。";
inline constexpr const char* kInputIsLandslideFolderAdvice =
    "津波計算結果の出力先フォルダか、地すべり計算結果のフォルダを変えてください。";
inline constexpr const char* kStepValueNotFiniteText =
    "地すべり計算結果ファイルに有限の数値でない値があります。";
inline constexpr const char* kSpreadValueTooLargeText =
    "地すべり計算結果を津波計算のメッシュに移した値が、津波計算で読める数値の範囲を超えます。";

inline constexpr const char* kFileMakingCaption = "MORVANE -> Selvora  File making...";

// "M%07.0f.dat" of ten times the time in seconds.
std::string LandslideStepFileName(double seconds);

// The number of tenths that a ground-change name carries: "M", 7 digits or
// more, ".dat" (a landslide step file, or a grid of the conversion, which
// takes the same names). Nothing for any other name. The listing of a
// landslide folder, the clean-up of Input before a conversion and the run's
// count of the grids in Input all go by this one rule.
std::optional<std::int64_t> GroundChangeFileNumber(const std::string& name);

// Most ground-change grids a series may have: tidemill reads at most 10000
// lines of a data-file list.
inline constexpr std::int32_t kMaxGroundChangeSeries = 10000;

// The landslide results as the tsunami chain takes them: a grid for each
// time k * interval (k = 0, 1, ...) up to the time that takes the run's
// last step file, each holding the sum of the step files that fall to it.
// A step file holds the change since the output before it, so every one of
// them is read: a file goes to the time of the series nearest to the time
// its name carries (a tie to the later time; a time whose name is the
// file's own always takes it), so that no change is handed on more than
// half an interval, and the half tenth its name rounds, from its own time.
// A time that no file falls to gets a grid of zeros. Where the run's files
// lie on the times of the series, each grid is one file under its own name.
//
// The step files are those of the run's list (kOutputListName, its G names
// taken as M) when the folder has one; else the run's outputs are its
// surfaces (G files), each with its M file, and the M files of the folder.
struct LandslideStepSeries {
  // The grid names of the series in time order: the names of the grids
  // in Input, the list that tidemill reads.
  std::vector<std::string> names;
  // For each grid, the step files summed into it in time order (empty: a
  // grid of zeros).
  std::vector<std::vector<std::string>> sources;
  std::filesystem::path folder;
  // Why the results cannot be handed on; `names` is then empty.
  // A step file that the run's list, or one of its surfaces, names and the
  // folder lacks (not a regular file).
  std::string missingFile;
  // The run's list cannot be read, or holds a line that names no surface.
  bool badList = false;
  // Two times of the series take one name: an interval that names in
  // tenths of a second cannot tell apart, or one not above 0. The time
  // and the name it repeats.
  bool repeatsName = false;
  double repeatTime = 0.0;
  std::string repeatName;
  // More grids than kMaxGroundChangeSeries: how many the series needs at
  // this interval, and how many step files the run has.
  bool tooLong = false;
  double gridsNeeded = 0.0;
  std::size_t stepFiles = 0;
};
LandslideStepSeries ListLandslideStepSeries(const std::filesystem::path& folder, double interval);
// The series of the landslide results that the tsunami settings name, at
// their step interval; empty without a result folder. The conversion, the
// solver input and the run's check all list it here.
LandslideStepSeries LandslideSeriesOf(const CDataTsunamiSetting& settings);

// The grid names of the series above.
std::vector<std::string> ListLandslideStepFiles(const std::filesystem::path& folder,
                                                double interval);

// Why a series longer than tidemill reads is refused: how many grids it
// needs at this interval, and what to change (a longer output interval
// saved in the landslide case, which hands the same files on; a new
// landslide run as well only when the run's own files are more than
// tidemill reads).
std::string GroundChangeSeriesTooLongText(const LandslideStepSeries& series, double interval);

// A file that the conversion writes in Input: a grid (by the rule of
// GroundChangeFileNumber), the record, and the temporary files of either
// whose write was cut off. Only these are removed when a conversion puts
// its grids in place.
bool IsGroundChangeFile(const std::string& name);

// The size and modification time of a landslide step file, as the
// conversion found it before reading it; `found` is false for a file that
// cannot be looked at.
struct StepFileStamp {
  bool found = false;
  std::uintmax_t bytes = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970-01-01 UTC
};
StepFileStamp StampOfStepFile(const std::filesystem::path& path);

// The record that a finished conversion leaves in Input beside its grids:
// what they were made from (the landslide case, its result folder, the
// placement, the step interval, the tsunami mesh, and for every grid the
// step files summed into it, each with its stamp; `stamps` holds those in
// the order of the grids and their sources). A stopped or failed
// conversion leaves none. A small UTF-8 text of our own; tidemill does not
// read it.
inline constexpr const char* kGroundChangeRecordName = "GroundChangeSource.txt";
std::string GroundChangeRecordText(const CDataTsunamiSetting& settings,
                                   const CDataCalcArea& tsunamiArea,
                                   const LandslideStepSeries& series,
                                   const std::vector<StepFileStamp>& stamps);
// True when the Input folder holds the grids of a finished conversion of
// the current case, placement and mesh from the step files as they are
// now: its record matches (a landslide run again, whose files have the
// same names and other content, or a record of an earlier form, does not)
// and the grids are those of the series, every one and no more.
bool GroundChangeBelongsToPlacement(const std::filesystem::path& inputFolder,
                                    const CDataTsunamiSetting& settings,
                                    const CDataCalcArea& tsunamiArea,
                                    const LandslideStepSeries& series);
inline constexpr const char* kGroundChangeStaleText =
    "津波計算の入力ファイル (地すべりによる地形変化) が、現在の地すべり計算結果と配置から作られた"
    "ものではありません。\n「地すべり計算結果」で変換をやり直してから計算を始めてください。";

// A landslide step that cannot be spread: a file with fewer rows, or a row
// with fewer 12-character fields, than the case's mesh (cut off), a field
// of its file that is no finite number (nan, inf, a number beyond the range
// of a double, or the asterisks of a value too wide for its field), or a
// spread value that tidemill would not read as a finite 4-byte real.
// what() is the message for the user: it names the step file, and the
// line or the tsunami node.
class LandslideStepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Spreads one landslide step file onto the tsunami mesh: each landslide node
// goes to its nearest tsunami node (half-way goes east and south); each
// tsunami node takes the inverse-distance mean of what it received (the
// first coincident node wins), 0 where it received nothing. nxT*nyT values,
// row 0 north. Nothing when the placed area has no nodes, does not overlap
// the tsunami mesh or the file cannot be opened. Blank fields and fields
// without a number read as 0; LandslideStepError as above.
std::optional<std::vector<double>> ExpandMORVANEtoSelvoraData(const CDataCalcArea& tsunamiArea,
                                                              CDataCalcArea placed,
                                                              const std::filesystem::path& stepFile);

// The text of one grid value ("0" for zero, else %g).
std::string FormatGroundChangeValue(double value);
// The whole grid file text.
std::string FormatGroundChangeGrid(const std::vector<double>& values, std::int32_t nx,
                                   std::int32_t ny);

// The conversion. Every check that can refuse it comes before anything in
// Input changes: the grids are made in a folder of their own inside Input
// and put in place of the earlier ones only when all of them are made (or
// when Stop ends the making: then those made so far, without a record). A
// refusal or a failure leaves Input as it was. Refusals are told in a
// warning box; the result says what happened and how many grids were made.
TsunamiInputResult MakeTsunamiInputFromLandslide(const TsunamiInputJob& job);
