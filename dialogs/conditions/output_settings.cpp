/*
 * Turns the two output-settings dialogs into window-free models. Each Load puts a
 * CDataOutputSetting into control states, the event handlers keep enabling and units consistent,
 * Explanation builds the file-name preview from the chosen items, and Store collects the controls
 * back. Store works on a copy of the setting and writes the caller's setting, draw content or
 * trigger period only when every check passes; otherwise it returns the warning box to show and
 * leaves them untouched. Checks run in a fixed order: refused number text first, then range
 * messages, then a chosen item without a path, and reserved folders last.
 */
#include "dialogs/conditions/output_settings.h"

#include <filesystem>
#include <string_view>

#include "controls/exp_edit_rules.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "dialogs/conditions/tsunami_conditions.h"

namespace output_set {

namespace {

// Preview names longer than this many CP932 bytes are cut from the left by ShortenedName.
constexpr std::size_t kShownBytes = 25;
constexpr const char* kOutputBoxCaption = "地すべり・津波統合シミュレーション  Selvora";

// A step of 0 or less is shown as an empty field rather than as 0.
void ShowStep(CControlStates& st, int id, int value) {
  st.SetText(id, value > 0 ? FormatDecimals(value, 0) : "");
}

// Joins the fixed heading with the text of each item whose flag is set, in the order given, and
// adds the nnnnn note only when pictures are chosen.
std::string Lines(const std::string& path, std::initializer_list<std::pair<bool, std::string>> items,
                  bool jpeg) {
  (void)path;
  std::string text = "出力されるファイル名は以下のとおりです。\n";
  for (const auto& item : items)
    if (item.first) text += item.second;
  if (jpeg) text += "( nnnnn は計算ステップ数 )";
  return text;
}

// The steps range as the tsunami dialog corrects it.
void CorrectSteps(int& first, int& last) {
  // Ends of 0 or less become 0, and the pair is swapped only when both are positive and reversed:
  // 50 and 20 become 20 and 50, while 50 and 0 stay as they are.
  if (first <= 0) first = 0;
  if (last <= 0) last = 0;
  if (last < first && first > 0 && last > 0) SwapInt(first, last);
}

// Pictures, a movie or text files chosen without an output path would
// never be written: OK is refused and says what is missing, rather than
// dropping the choice.
std::optional<platform::MessageBoxRequest> MissingPathBox(const std::string& path, bool anyChosen) {
  // No box is returned when a path is set or nothing is chosen; otherwise the warning text is
  // message 1210 followed by the hint.
  if (!path.empty() || !anyChosen) return std::nullopt;
  platform::MessageBoxRequest box;
  box.text = LoadMessageText(1210, 0) + "\n" + kMissingPathHint;
  box.caption = kOutputBoxCaption;
  box.icon = platform::MsgIcon::Warning;
  return box;
}

}  // namespace

// Unit index 1 is minutes and 2 is hours; 0 and any other value fall back to seconds, matching
// TimeUnitFactor.
const char* TimeUnitText(int unit) {
  switch (unit) {
    case 1: return "(min)";
    case 2: return "(hour)";
    default: return "(sec)";
  }
}

// Seconds per unit, so a value shown in a unit times this factor gives seconds: 1.5 hours gives
// 5400.
double TimeUnitFactor(int unit) {
  switch (unit) {
    case 1: return 60.0;
    case 2: return 3600.0;
    default: return 1.0;
  }
}

std::string SuggestedPrefixName(const std::string& label, const std::string& dataPath,
                                bool keepLabelExtension) {
  // A label wins over the data path. Only the label may keep its extension; the data path's title
  // is taken with the flag false.
  if (!label.empty()) return GetFileTitle(label, keepLabelExtension);
  return GetFileTitle(dataPath, false);
}

std::string PrefixStartFolder(const std::string& label, const std::string& dataPath,
                              const std::string& fallback) {
  // The folder comes from the label when there is one, else from the data path; the fallback is
  // used only when both are empty.
  const std::string text = label.empty() ? dataPath : label;
  if (text.empty()) return fallback;
  return GetFolderOfPath(text);
}

std::string ShortenedName(const std::string& path) {
  // A path within the limit is returned whole. Otherwise characters are taken from the end while
  // their CP932 byte total stays within 25: a 30-byte ASCII path keeps its last 25 characters, and
  // a 2-byte character that would push the total to 26 stops the walk.
  if (exp_edit::Cp932Length(path) <= kShownBytes) return path;
  const long count = exp_edit::Utf8CharCount(path);
  long first = count;
  std::size_t bytes = 0;
  while (first > 0) {
    const std::string_view ch = exp_edit::Utf8Slice(path, first - 1, 1);
    const std::size_t b = exp_edit::Cp932Length(ch);
    if (bytes + b > kShownBytes) break;
    bytes += b;
    --first;
  }
  return "..." + std::string(exp_edit::Utf8Slice(path, first, count - first));
}

std::string PrefixFolder(const std::string& path) {
  // An empty path gives an empty folder; an absolute path uses its parent directory, and a
  // relative one goes through GetFolderOfPath.
  if (path.empty()) return {};
  const std::filesystem::path p(path);
  if (p.is_absolute()) return p.parent_path().string();
  return GetFolderOfPath(path);
}

platform::MessageBoxRequest ReservedFolderBox() {
  // Both Store methods use this box for a reserved output or save folder, with the tsunami
  // dialog's folder-error caption.
  platform::MessageBoxRequest box;
  box.text = LoadMessageText(1010, 0) + "\n(" + LoadMessageText(1238, 0) + ")";
  box.caption = tsunami_cond::kFolderErrorCaption;
  box.icon = platform::MsgIcon::Warning;
  return box;
}

// --- Tsunami output settings ---------------------------------------------------------

void CTsunamiOutputModel::Load(const CDataOutputSetting& s, int drawContent) {
  CControlStates& st = m_states;
  // Declaring the number fields first lets RefusedNumberBox check them on Store; the steps accept
  // only whole numbers.
  st.DeclareNumber(kWaitTime);
  st.DeclareNumbers({kFirstStep, kLastStep}, kWholeNumberRule);
  st.SetText(kNote, s.comment);
  st.SetNumber(kWaitTime, s.resultWaitTime, 2);
  ShowStep(st, kFirstStep, s.firstOutputStep);
  ShowStep(st, kLastStep, s.lastOutputStep);
  st.SetText(kPathLabel, s.outputFolder);
  st.SetCheck(kJpeg, s.itemJpeg != 0);
  st.SetCheck(kAvi, s.itemAvi != 0);
  st.SetText(kFrameRate, std::to_string(s.aviFrameRate));
  st.SetRadio({kViewArea, kApplicationArea}, s.clipApplicationArea);
  st.SetRadio({kSecondsOnly, kTimeDisplay}, s.timeDisplayHours);
  st.SetRadio({kContentTsunami, kContentBoth, kContentLandslide}, drawContent);
  // The draw-content radios are set from drawContent and then hidden together with their label;
  // Store still reads their index back.
  for (int id : {kContentTsunami, kContentBoth, kContentLandslide, kContentLabel}) st.Show(id, false);
}

std::string CTsunamiOutputModel::Explanation() const {
  const CControlStates& st = m_states;
  const bool jpeg = st.Checked(kJpeg), avi = st.Checked(kAvi);
  const std::string path = st.Text(kPathLabel);
  // With no path, or with neither movie nor pictures chosen, the preview is message 1210 alone.
  if (path.empty() || (!jpeg && !avi)) return LoadMessageText(1210, 0);
  const std::string name = ShortenedName(path);
  return Lines(path,
               {{avi, "計算中の過程を動画にしたデータは " + name + "_movie.avi\n"},
                {jpeg, "計算中の画像データは " + name + "_nnnnn.jpg\n"}},
               jpeg);
}

std::optional<platform::MessageBoxRequest> CTsunamiOutputModel::Store(CDataOutputSetting& out,
                                                                      int& drawContent) const {
  const CControlStates& st = m_states;
  if (auto box = RefusedNumberBox(st)) return box;
  // Everything is collected into the copy s; out and drawContent are written only after the
  // reserved-folder check passes.
  CDataOutputSetting s = out;
  s.comment = st.Text(kNote);
  s.clipApplicationArea = st.Checked(kApplicationArea) ? 1 : 0;
  s.timeDisplayHours = st.Checked(kTimeDisplay) ? 1 : 0;
  // Steps are truncated to whole numbers and then corrected by CorrectSteps; the wait time keeps
  // two decimals, and a value below 0 becomes 0.
  int first = TruncateToInt(st.Number(kFirstStep));
  int last = TruncateToInt(st.Number(kLastStep));
  s.outputFolder = st.Text(kPathLabel);
  CorrectSteps(first, last);
  s.firstOutputStep = first;
  s.lastOutputStep = last;
  s.resultWaitTime = RoundToDecimals(st.Number(kWaitTime), 2);
  if (s.resultWaitTime < 0.0) s.resultWaitTime = 0.0;
  if (auto box = MissingPathBox(s.outputFolder, st.Checked(kJpeg) || st.Checked(kAvi))) return box;
  // With no path, all item flags are cleared. With a path, only the picture and movie flags are
  // taken from the boxes, and the text-file flags keep the values out had.
  if (s.outputFolder.empty()) {
    s.itemThicknessValue = s.itemThicknessGraph = s.itemVelocityU = s.itemVelocityV = 0;
    s.itemJpeg = s.itemAvi = s.itemVelocityUVBar = 0;
  } else {
    s.itemJpeg = st.Checked(kJpeg) ? 1 : 0;
    s.itemAvi = st.Checked(kAvi) ? 1 : 0;
  }
  // An emptied frame-rate field keeps the rate the case had.
  const int rate = ReadIntOr(st.Text(kFrameRate), -1);
  if (rate >= 1) s.aviFrameRate = rate;
  // Pictures may not go into a reserved folder.
  if (IsReservedFolder(PrefixFolder(s.outputFolder))) return ReservedFolderBox();
  const int content = st.RadioIndex({kContentTsunami, kContentBoth, kContentLandslide});
  // If no content radio is checked (index below 0), drawContent keeps its value.
  if (content >= 0) drawContent = content;
  out = s;
  return std::nullopt;
}

// --- Landslide output settings -------------------------------------------------------

void CLandslideOutputModel::Load(const CDataOutputSetting& s) {
  CControlStates& st = m_states;
  // Step limit, interval steps, first and last step and the sample count are whole-number fields;
  // the rest accept decimals.
  st.DeclareNumbers({kIntervalSeconds, kMinTime, kWaitTime, kPeriod});
  st.DeclareNumbers({kStepLimit, kIntervalSteps, kFirstStep, kLastStep, kSamples}, kWholeNumberRule);
  st.SetNumber(kStepLimit, s.stepLimit, 0);
  st.SetNumber(kIntervalSteps, s.outputInterval, 0);
  st.SetNumber(kIntervalSeconds, s.outputIntervalTime, 1);
  ShowStep(st, kFirstStep, s.firstOutputStep);
  ShowStep(st, kLastStep, s.lastOutputStep);
  st.SetNumber(kSamples, s.umaxSamples, 0);
  st.SetNumber(kMinTime, s.minSimulationTime, 1);
  st.SetText(kFrameRate, std::to_string(s.aviFrameRate));
  // A stored unit outside 0..2 falls back to seconds. m_nUnitSelection is what Store saves,
  // m_nTimeUnit is the unit the period field is shown in, and the two start out equal.
  m_nUnitSelection = (s.minTimeUnit >= 0 && s.minTimeUnit <= 2) ? s.minTimeUnit : 0;
  m_nTimeUnit = m_nUnitSelection;
  st.SetText(kPeriodUnit, TimeUnitText(m_nTimeUnit));
  // m_dTriggerPeriod is held in seconds: in seconds it is shown whole, otherwise it is divided
  // down and shown with one decimal, so 5400 in hours shows 1.5.
  if (m_nTimeUnit == 0)
    st.SetNumber(kPeriod, m_dTriggerPeriod, 0);
  else
    st.SetNumber(kPeriod, m_dTriggerPeriod / TimeUnitFactor(m_nTimeUnit), 1);
  // A nonzero m_nHidePeriod hides the period's label, unit and field together.
  for (int id : {kPeriodLabel, kPeriodUnit, kPeriod}) st.Show(id, m_nHidePeriod == 0);
  st.SetText(kPathLabel, s.outputFolder);
  st.SetCheck(kValueText, s.itemThicknessValue != 0);
  st.SetCheck(kGraphText, s.itemThicknessGraph != 0);
  st.SetCheck(kUText, s.itemVelocityU != 0);
  st.SetCheck(kVText, s.itemVelocityV != 0);
  st.SetCheck(kUVBarText, s.itemVelocityUVBar != 0);
  st.SetCheck(kJpeg, s.itemJpeg != 0);
  st.SetCheck(kAvi, s.itemAvi != 0);
  st.SetRadio({kBySteps, kByTime}, s.intervalByTime);
  // Only the interval field of the chosen basis is enabled; OnIntervalBasis keeps this rule after
  // Load.
  st.Enable(kIntervalSteps, s.intervalByTime == 0);
  st.Enable(kIntervalSeconds, s.intervalByTime == 1);
  st.SetRadio({kViewArea, kApplicationArea}, s.clipApplicationArea);
  st.SetRadio({kSecondsOnly, kTimeDisplay}, s.timeDisplayHours);
  st.SetRadio({kSpace, kComma}, s.commaSeparator);
  st.SetRadio({kMatrix, kControlPoint}, s.controlPointForm);
  st.SetRadio({kDigits0, kDigits1, kDigits2}, s.outputDigits);
  st.SetText(kNote, s.comment);
  st.SetCheck(kSaveResults, s.saveResults != 0);
  st.SetCheck(kNoViewUpdate, s.noViewUpdateWhileSaving != 0);
  SetSaveFolder(s.saveFolderText);
  // The save-folder label and the save enabling are applied after the check box is set, so they
  // agree with it.
  ApplySaveEnabling(s.saveResults != 0);
  st.SetNumber(kWaitTime, s.resultWaitTime, 2);
}

void CLandslideOutputModel::SetSaveFolder(const std::string& folder) {
  m_saveFolder = folder;
  m_states.SetText(kSaveFolderLabel, tsunami_cond::FolderLabelText(folder));
}

void CLandslideOutputModel::ApplySaveEnabling(bool save) {
  CControlStates& st = m_states;
  // Saving results disables the by-steps choice and enables and shows the save-folder controls;
  // without saving, those controls are disabled and hidden.
  st.Enable(kBySteps, !save);
  st.Enable({kNoViewUpdate, kSaveFolderLabel, kSaveFolderCaption}, save);
  st.Show(kSelectSaveFolder, save);
  st.Show(kClearSaveFolder, save);
}

void CLandslideOutputModel::OnIntervalBasis(int basis) {
  m_states.SetRadio({kBySteps, kByTime}, basis);
  m_states.Enable(kIntervalSteps, basis == 0);
  m_states.Enable(kIntervalSeconds, basis == 1);
}

void CLandslideOutputModel::OnSaveResultsClicked() {
  const bool save = m_states.Checked(kSaveResults);
  ApplySaveEnabling(save);
  // Turning saving on also switches the interval to time, because by-steps is disabled while
  // saving; turning it off leaves the basis as it was.
  if (save) OnIntervalBasis(1);
}

void CLandslideOutputModel::OnIntervalSecondsLeft() {
  // Rewrites the typed seconds with one decimal.
  m_states.SetNumber(kIntervalSeconds, m_states.Number(kIntervalSeconds), 1);
}

void CLandslideOutputModel::OnTimeUnitChanged(int n) {
  m_nUnitSelection = n;
  // The selection is recorded even when nothing is converted: a repeat of the current unit or an
  // index outside 0..2 leaves the field and m_nTimeUnit unchanged.
  if (n == m_nTimeUnit || n < 0 || n > 2) return;
  // Converts through seconds using the old unit, which is why m_nTimeUnit is updated last: 90 in
  // minutes is 5400 seconds, shown as 1.5 in hours.
  const double seconds = m_states.Number(kPeriod) * TimeUnitFactor(m_nTimeUnit);
  if (n == 0)
    m_states.SetNumber(kPeriod, seconds, 0);
  else
    m_states.SetNumber(kPeriod, seconds / TimeUnitFactor(n), 1);
  m_states.SetText(kPeriodUnit, TimeUnitText(n));
  m_nTimeUnit = n;
}

std::string CLandslideOutputModel::Explanation() const {
  const CControlStates& st = m_states;
  const bool value = st.Checked(kValueText), graph = st.Checked(kGraphText),
             u = st.Checked(kUText), v = st.Checked(kVText), uv = st.Checked(kUVBarText),
             avi = st.Checked(kAvi), jpeg = st.Checked(kJpeg);
  const std::string path = st.Text(kPathLabel);
  // Returns message 1210 alone when there is no path or no item is chosen; otherwise one line per
  // chosen item, text files first, then movie and pictures.
  if (path.empty() || !(value || graph || u || v || uv || avi || jpeg))
    return LoadMessageText(1210, 0);
  const std::string name = ShortenedName(path);
  return Lines(path,
               {{value, "'VALUE' データは " + name + "_value.txt\n"},
                {graph, "'GRAPH' データは " + name + "_graph.txt\n"},
                {u, "'U' データは " + name + "_u.txt\n"},
                {v, "'V' データは " + name + "_v.txt\n"},
                {uv, "'U,V 平均' データは " + name + "_uvbar.txt\n"},
                {avi, "計算中の過程を動画にしたデータは " + name + "_movie.avi\n"},
                {jpeg, "計算中の画像データは " + name + "_nnnnn.jpg\n"}},
               jpeg);
}

std::optional<platform::MessageBoxRequest> CLandslideOutputModel::Store(CDataOutputSetting& out,
                                                                        double& period) const {
  const CControlStates& st = m_states;
  if (auto box = RefusedNumberBox(st)) return box;
  CDataOutputSetting s = out;
  s.comment = st.Text(kNote);
  s.intervalByTime = st.Checked(kByTime) ? 1 : 0;
  s.clipApplicationArea = st.Checked(kApplicationArea) ? 1 : 0;
  s.timeDisplayHours = st.Checked(kTimeDisplay) ? 1 : 0;
  s.commaSeparator = st.Checked(kComma) ? 1 : 0;
  s.outputDigits = st.RadioIndex({kDigits0, kDigits1, kDigits2});
  s.controlPointForm = st.Checked(kControlPoint) ? 1 : 0;
  const int limit = TruncateToInt(st.Number(kStepLimit));
  const int steps = TruncateToInt(st.Number(kIntervalSteps));
  const double seconds = st.Number(kIntervalSeconds);
  int first = TruncateToInt(st.Number(kFirstStep));
  int last = TruncateToInt(st.Number(kLastStep));

  platform::MessageBoxRequest box;
  box.icon = platform::MsgIcon::Warning;
  // The interval checked is the one for the chosen basis (seconds by time, steps by steps); !(x >
  // 0.0) also refuses a NaN.
  const double interval = s.intervalByTime == 1 ? seconds : steps;
  if (limit <= 0 || !(interval > 0.0)) {
    box.text = LoadMessageText(1218, 0);
    return box;
  }
  if (!(st.Number(kSamples) >= 1.0)) {
    box.text = LoadMessageText(1218, 1);
    return box;
  }
  s.stepLimit = limit;
  s.outputInterval = steps;
  s.outputIntervalTime = seconds;
  s.outputFolder = st.Text(kPathLabel);
  if (first <= 0) first = 0;
  // A last step below 0 or past the step limit becomes 0, then the same swap rule as CorrectSteps
  // applies: with a limit of 1000, 200 and 1500 give 200 and 0.
  if (last < 0 || last > limit) last = 0;
  if (last < first && first > 0 && last > 0) SwapInt(first, last);
  s.firstOutputStep = first;
  s.lastOutputStep = last;
  // The sample count is clamped to 1..999999 and truncated; the minimum simulation time is clamped
  // to 0..99999.9 and rounded to one decimal.
  s.umaxSamples = TruncateToInt(ClampToRange(1.0, 999999.0, st.Number(kSamples)));
  s.minSimulationTime = RoundToDecimals(ClampToRange(0.0, 99999.9, st.Number(kMinTime)), 1);
  s.minTimeUnit = (m_nUnitSelection >= 0 && m_nUnitSelection <= 2) ? m_nUnitSelection : 0;
  // The period field is turned back into seconds with the unit being saved, and anything below 1
  // second, or not a number, becomes 1.
  double newPeriod = st.Number(kPeriod) * TimeUnitFactor(s.minTimeUnit);
  if (!(newPeriod >= 1.0)) newPeriod = 1.0;
  bool anyChosen = false;
  for (int id : {kValueText, kGraphText, kUText, kVText, kUVBarText, kJpeg, kAvi}) anyChosen |= st.Checked(id);
  if (auto box = MissingPathBox(s.outputFolder, anyChosen)) return box;
  if (s.outputFolder.empty()) {
    s.itemThicknessValue = s.itemThicknessGraph = s.itemVelocityU = s.itemVelocityV = 0;
    s.itemJpeg = s.itemAvi = s.itemVelocityUVBar = 0;
  } else {
    // With a path, every item flag comes from its box.
    s.itemThicknessValue = st.Checked(kValueText);
    s.itemThicknessGraph = st.Checked(kGraphText);
    s.itemVelocityU = st.Checked(kUText);
    s.itemVelocityV = st.Checked(kVText);
    s.itemVelocityUVBar = st.Checked(kUVBarText);
    s.itemJpeg = st.Checked(kJpeg);
    s.itemAvi = st.Checked(kAvi);
  }
  // As in the tsunami Store, a frame rate that does not read as 1 or more keeps the old rate.
  const int rate = ReadIntOr(st.Text(kFrameRate), -1);
  if (rate >= 1) s.aviFrameRate = rate;
  s.saveResults = st.Checked(kSaveResults) ? 1 : 0;
  s.noViewUpdateWhileSaving = st.Checked(kNoViewUpdate) ? 1 : 0;
  s.saveFolderText = m_saveFolder;
  s.resultWaitTime = RoundToDecimals(st.Number(kWaitTime), 2);
  if (s.resultWaitTime < 0.0) s.resultWaitTime = 0.0;
  // Saving results forces the time basis, as OnSaveResultsClicked does on the controls.
  if (s.saveResults != 0) s.intervalByTime = 1;
  // Neither the save folder nor the output prefix's folder may be reserved; a failure here still
  // leaves out and period untouched.
  if (IsReservedFolder(s.saveFolderText) || IsReservedFolder(PrefixFolder(s.outputFolder)))
    return ReservedFolderBox();
  out = s;
  period = newPeriod;
  return std::nullopt;
}

}  // namespace output_set
