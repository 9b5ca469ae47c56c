// The table dialogs' checks and error lists, and the output settings'
// corrections and refusals.
#include <gtest/gtest.h>

#include "controls/sheet_cells.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "dialogs/conditions/condition_openers.h"
#include "dialogs/conditions/output_settings.h"
#include "dialogs/conditions/table_dialogs.h"
#include "document/orbeck_doc.h"

using namespace table_dlg;

namespace {

// A two-column sheet from rows of (time, value) texts.
CSheetModel Sheet(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Row 0 is left for headers and kExtraRows blank rows follow the data, as in a shown table, so
  // reading must skip the trailing blanks.
  CSheetModel s(2, static_cast<int>(rows.size()) + kExtraRows);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    s.SetText(1, static_cast<int>(r) + 1, rows[r].first);
    s.SetText(2, static_cast<int>(r) + 1, rows[r].second);
  }
  return s;
}

// For the table checks, each position's x is the sheet row, so this lists the reported rows in
// order.
std::vector<int> ReportedRows(const CheckResult& r) {
  std::vector<int> rows;
  for (const Point2D& p : r.positions) rows.push_back(static_cast<int>(p.x));
  return rows;
}

}  // namespace

TEST(TableDialogs, RowChecksAndErrorLines) {
  // Each case gives the sheet rows as minute texts, the rows expected in the positions and the
  // expected first list line. In "passed over after a report", the later 20 and 15 are accepted
  // silently once row 3 is reported against 20. In "blank row between", row 3 is compared with row
  // 1.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<int> reported;
    std::string firstLine;
  } cases[] = {
      {"empty sheet", {}, {}, ""},
      {"empty value is 0", {{"10", ""}, {"20", "1"}}, {}, ""},
      {"backwards", {{"10", "1"}, {"20", "1"}, {"5", "1"}, {"6", "1"}}, {3},
       " Row 3 -- 時間の流れが逆です."},
      {"passed over after a report", {{"10", "1"}, {"20", "1"}, {"5", "1"}, {"20", "1"}, {"15", "1"}},
       {3}, " Row 3 -- 時間の流れが逆です."},
      {"same time", {{"10", "1"}, {"10", "1"}}, {2}, " Row 2 -- 時間が前と同じです."},
      {"blank row between", {{"10", "1"}, {"", ""}, {"20", "1"}}, {2},
       " Row 2 -- 空欄か正しいデータではありません."},
      {"value without time", {{"", "3"}}, {1}, " Row 1 -- 空欄か正しいデータではありません."},
  };
  // Each case follows the dialog's OK: read into a fresh table, then check it. With so few
  // reports, every report keeps both of its lines.
  for (const Case& c : cases) {
    RainHistory rain;
    ReadRainTable(Sheet(c.rows), rain);
    const CheckResult r = CheckTable(rain.samples);
    EXPECT_EQ(ReportedRows(r), c.reported) << c.name;
    EXPECT_EQ(r.lines.empty() ? "" : r.lines[0], c.firstLine) << c.name;
    EXPECT_EQ(r.lines.size(), 2 * c.reported.size()) << c.name;
  }
  RainHistory rain;
  ReadRainTable(Sheet({{"10", "1"}, {"20", "1"}, {"5", "1"}}), rain);
  // The second line shows times in minutes after a ten-space indent: 1200 s and 300 s print as
  // 20.0 and 5.0.
  EXPECT_EQ(CheckTable(rain.samples).lines[1], "          (Last Time 20.0 , Input Time 5.0)");
  ReadRainTable(Sheet({{"", "1"}}), rain);
  // A row without a time says so instead of printing a time.
  EXPECT_EQ(CheckTable(rain.samples).lines[1], "          (Input Time is Empty)");
}

TEST(TableDialogs, ReadingConvertsMinutesAndRounds) {
  RainHistory rain;
  // A stale start shows that reading clears the table first.
  rain.start = 50;
  ReadRainTable(Sheet({{"1.234", "3.45"}, {"2", "x"}}), rain);
  EXPECT_EQ(rain.start, 0);
  EXPECT_EQ(rain.date.value, 41640.0);
  ASSERT_EQ(rain.samples.GetCount(), 2);
  // 1.234 min is 74.04 s, rounded to 0.1 s.
  EXPECT_DOUBLE_EQ(rain.samples[0].x, 74.0);
  // Rain values keep one decimal, so 3.45 becomes 3.5.
  EXPECT_DOUBLE_EQ(rain.samples[0].y, 3.5);
  EXPECT_EQ(rain.samples[1].y, 0.0);  // not a number reads 0
  RuHistory ru;
  ReadRuTable(Sheet({{"1", "0.555"}, {"2", "1.5"}, {"3", "-0.2"}}), ru);
  EXPECT_TRUE(CheckTable(ru.samples).Passed());  // the ratio's range is not enforced
  // ru values keep two decimals, so 0.555 becomes 0.56.
  EXPECT_DOUBLE_EQ(ru.samples[0].y, 0.56);
  StoreRuPitch("2.5", "0.125", ru);
  // The pitch rounds to a whole number (2.5 to 3) and the speed limit to two decimals (0.125 to
  // 0.13).
  EXPECT_EQ(ru.timeStepFactor, 3);
  EXPECT_DOUBLE_EQ(ru.speedLimit, 0.13);
  // Empty and non-numeric text both store 0.
  StoreRuPitch("", "abc", ru);
  EXPECT_EQ(ru.timeStepFactor, 0);
  EXPECT_EQ(ru.speedLimit, 0);
  // The round trip through the sheet.
  CSheetModel shown(2, 1);
  ShowTable(shown, rain.samples, RainLayout());
  EXPECT_EQ(shown.GetMaxRows(), 1002);
  // 74.0 s in minutes is 1.2333, printed with one decimal.
  EXPECT_EQ(shown.GetText(1, 1), "1.2");
  EXPECT_EQ(shown.GetText(2, 0), "10分間雨量\n(mm)");
}

TEST(TableDialogs, HundredsOfFaultsListAtMostTwoHundredLines) {
  std::vector<std::pair<std::string, std::string>> rows;
  // 150 rows with a value but no time give 150 reports.
  for (int k = 0; k < 150; ++k) rows.push_back({"", "1"});
  RainHistory rain;
  ReadRainTable(Sheet(rows), rain);
  const CheckResult r = CheckTable(rain.samples);
  // The list stops at 100 reports of two lines each, while every position is kept.
  EXPECT_EQ(r.lines.size(), 200u);
  EXPECT_EQ(r.positions.GetCount(), 150);
  int report = -1;
  // The last listed line, 199, belongs to report 99.
  EXPECT_TRUE(ReportOfLine(r, 199, report));
  EXPECT_EQ(report, 99);
  EXPECT_FALSE(ReportOfLine(r, 400, report));
  EXPECT_FALSE(ReportOfLine(r, -1, report));
}

TEST(TableDialogs, NumbersAreReadWithoutTheLocale) {
  // A toolkit may switch LC_NUMERIC to a comma locale; the cells still read
  // with a decimal point.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  // If this locale is not installed, setlocale fails and leaves the locale as it was.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  RainHistory rain;
  ReadRainTable(Sheet({{"1.5", "2.25"}}), rain);
  // Restored before the assertions, so later tests run under the previous locale whatever the
  // outcome.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // 1.5 min reads as 90 s, and 2.25 is kept at one decimal as 2.3.
  EXPECT_DOUBLE_EQ(rain.samples[0].x, 90.0);
  EXPECT_DOUBLE_EQ(rain.samples[0].y, 2.3);
}

TEST(TableDialogs, WaveformChecks) {
  // Rows give the time and three accelerations. In "backwards then accepted", 1.5 is reported
  // against 2, then 1.6 is taken as the new last time, so 3 follows without a report.
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;  // t, ew, ns, ud
    std::vector<int> reported;
    std::string firstLine;
  } cases[] = {
      {"empty", {}, {}, ""},
      {"backwards then accepted",
       {{"0", "1", "1", "1"}, {"1", "1", "1", "1"}, {"2", "1", "1", "1"}, {"1.5", "1", "1", "1"},
        {"1.6", "1", "1", "1"}, {"3", "1", "1", "1"}},
       {4}, " Case 2  Row 4 -- 時間の流れが逆です."},
      {"same time", {{"0", "1", "1", "1"}, {"1", "1", "1", "1"}, {"1", "1", "1", "1"}}, {3},
       " Case 2  Row 3 -- 時間が前と同じです."},
      {"empty cell", {{"0", "1", "1", "1"}, {"1", "1", "", "1"}}, {2},
       " Case 2  Row 2 -- Empty Data."},
  };
  for (const Case& c : cases) {
    CSheetModel s(4, 1000);
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      for (int k = 0; k < 4; ++k) s.SetText(k + 1, static_cast<int>(r) + 1, c.rows[r][k]);
    QuakeWaveCase wave;
    CheckResult result;
    // Case number 2 and a padded name show that positions carry the case in x and the row in y,
    // and that the name is trimmed.
    ReadQuakeCase(s, "  wave a ", 2, wave, result);
    EXPECT_EQ(wave.name, "wave a") << c.name;
    std::vector<int> rows;
    for (const Point2D& p : result.positions) {
      EXPECT_EQ(p.x, 2);
      rows.push_back(static_cast<int>(p.y));
    }
    EXPECT_EQ(rows, c.reported) << c.name;
    EXPECT_EQ(result.lines.empty() ? "" : result.lines[0], c.firstLine) << c.name;
    // An empty case leaves the extremes at their starting sentinels.
    if (c.rows.empty()) {
      EXPECT_EQ(wave.maxEW, kNoValue);
      EXPECT_EQ(wave.minEW, 9e32);
    }
  }
  CSheetModel s(4, 10);
  // Row 1 holds time 0.12345 and accelerations 123.45678, rounded to 0.123 and 123.4568.
  for (int k = 0; k < 4; ++k) s.SetText(k + 1, 1, k == 0 ? "0.12345" : "123.45678");
  // Row 2 is complete and later than row 1, so its EW of -7 is accepted and becomes the minimum.
  s.SetText(2, 2, "-7");
  s.SetText(1, 2, "1");
  s.SetText(3, 2, "0");
  s.SetText(4, 2, "0");
  QuakeWaveCase wave;
  CheckResult result;
  ReadQuakeCase(s, "", 1, wave, result);
  EXPECT_DOUBLE_EQ(wave.samples[0].t, 0.123);
  EXPECT_DOUBLE_EQ(wave.samples[0].x, 123.4568);
  EXPECT_DOUBLE_EQ(wave.minEW, -7);
  EXPECT_DOUBLE_EQ(wave.maxEW, 123.4568);
}

TEST(TableDialogs, PitchNote) {
  EXPECT_FALSE(ShowPitchNote(1.0));
  EXPECT_TRUE(ShowPitchNote(20));
  // 20 prints with no decimals between the two message parts.
  EXPECT_EQ(PitchNote(20), LoadMessageText(1236, 0) + "20 " + LoadMessageText(1236, 1));
}

TEST(OutputSettings, TsunamiCorrectionsAndPath) {
  using namespace output_set;
  // Each case gives the first-step, last-step and wait texts and the values expected to be stored.
  // 30 and 10 come back as 10 and 30, the wait 0.125 as 0.13, and empty or negative entries as 0.
  struct Case {
    const char *first, *last, *wait;
    int storedFirst, storedLast;
    double storedWait;
  } cases[] = {{"30", "10", "0.125", 10, 30, 0.13},
               {"10", "", "-1", 10, 0, 0},
               {"-5", "7", "", 0, 7, 0}};
  for (const Case& c : cases) {
    CTsunamiOutputModel m;
    CDataOutputSetting s;
    // Content 1 is passed in so that a Store handing it back unchanged can be seen.
    m.Load(s, 1);
    m.m_states.SetText(kFirstStep, c.first);
    m.m_states.SetText(kLastStep, c.last);
    m.m_states.SetText(kWaitTime, c.wait);
    int content = -1;
    ASSERT_FALSE(m.Store(s, content));
    EXPECT_EQ(s.firstOutputStep, c.storedFirst);
    EXPECT_EQ(s.lastOutputStep, c.storedLast);
    EXPECT_DOUBLE_EQ(s.resultWaitTime, c.storedWait);
    EXPECT_EQ(content, 1);  // the hidden radios hand back what came in
  }
  CTsunamiOutputModel m;
  CDataOutputSetting s;
  s.itemThicknessValue = 1;
  s.outputFolder = "/usr/run1";
  m.Load(s, 0);
  // With the case folder under /usr and the frame rate emptied, the store is expected to be
  // refused under the folder-error caption.
  m.m_states.SetText(kFrameRate, "");
  int content = 0;
  const auto refused = m.Store(s, content);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->caption, "Folder Error");
  // A prefix path under /tmp with the movie ticked is then accepted: the movie item is stored as 1
  // and the thickness item set before stays 1.
  m.m_states.SetText(kPathLabel, "/tmp/cases/run1");
  m.m_states.SetCheck(kAvi, true);
  ASSERT_FALSE(m.Store(s, content));
  EXPECT_EQ(s.itemThicknessValue, 1);
  EXPECT_EQ(s.itemAvi, 1);
  EXPECT_EQ(s.aviFrameRate, 10);  // an emptied rate keeps the case's
  // Long names keep their tail behind "...", here the last 25 characters. The Japanese case ends
  // on whole characters.
  EXPECT_EQ(ShortenedName("/a/very/long/folder/name/for/the/prefix"), "...older/name/for/the/prefix");
  EXPECT_EQ(ShortenedName("/a/日本語日本語日本語日本語日本語"),
            "...日本語日本語日本語日本語");
  // An empty prefix falls back to the case file's stem. The flag decides whether the prefix's own
  // ".a" is kept.
  EXPECT_EQ(SuggestedPrefixName("", "/cases/slope1.svt", true), "slope1");
  EXPECT_EQ(SuggestedPrefixName("/out/run.a", "", true), "run.a");
  EXPECT_EQ(SuggestedPrefixName("/out/run.a", "", false), "run");
  // A prefix directly in the root has "/" as its folder.
  EXPECT_EQ(PrefixFolder("/run1"), "/");
}

// Every number field of both output dialogs refuses text that is not one
// number at OK: the warning of the numeric field, nothing stored. An
// empty field keeps its meaning, blanks around a number are fine; a field
// the dialog hides (the trigger-graph period) is not checked. Step
// numbers, the step limit and the sample count are stored as whole
// numbers: "2.5" or "1.5e1" in one of them is refused too.
TEST(OutputSettings, TextThatIsNoNumberIsRefusedNotReadAsZero) {
  using namespace output_set;
  // The warning every refused number field gives.
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  const std::vector<std::string> refusedAny = {"abc", "1e", "1,5", "12abc", "  "};
  std::vector<std::string> refusedWhole = refusedAny;
  // Whole-number fields also refuse a decimal, an exponent form of 15 and a bare fraction.
  refusedWhole.insert(refusedWhole.end(), {"2.5", "1.5e1", ".5"});
  const auto isWhole = [](int id) {
    return id == kFirstStep || id == kLastStep || id == kStepLimit || id == kIntervalSteps || id == kSamples;
  };
  const auto refusedOf = [&](int id) { return isWhole(id) ? refusedWhole : refusedAny; };
  // Accepted texts are empty, blank-padded and plain ones, plus a leading sign for whole numbers
  // or an exponent for real fields.
  const auto takenOf = [&](int id) {
    return isWhole(id) ? std::vector<std::string>{"", " 12 ", "3", "+15"}
                       : std::vector<std::string>{"", " 12 ", "3", "1.5e1"};
  };
  for (int id : {kWaitTime, kFirstStep, kLastStep}) {
    for (const std::string& text : refusedOf(id)) {
      CTsunamiOutputModel m;
      CDataOutputSetting s;
      // Prefilled values show that a refusal writes nothing back.
      s.resultWaitTime = 1.5;
      s.firstOutputStep = 4;
      s.lastOutputStep = 9;
      m.Load(s, 1);
      m.m_states.SetText(id, text);
      // -1 shows that a refusal leaves the content choice untouched.
      int content = -1;
      const auto box = m.Store(s, content);
      ASSERT_TRUE(box) << id << " \"" << text << '"';
      EXPECT_EQ(box->text, notNumber);
      EXPECT_EQ(box->caption, "入力確認");
      EXPECT_EQ(s.resultWaitTime, 1.5);
      EXPECT_EQ(s.firstOutputStep, 4);
      EXPECT_EQ(s.lastOutputStep, 9);
      EXPECT_EQ(content, -1);
    }
    for (const std::string& text : takenOf(id)) {
      CTsunamiOutputModel m;
      CDataOutputSetting s;
      m.Load(s, 1);
      m.m_states.SetText(id, text);
      int content = -1;
      EXPECT_FALSE(m.Store(s, content)) << id << " \"" << text << '"';
    }
  }
  // Every landslide number field is tried with each refused text.
  for (int id : {kStepLimit, kIntervalSteps, kIntervalSeconds, kFirstStep, kLastStep, kSamples, kMinTime,
                 kWaitTime}) {
    for (const std::string& text : refusedOf(id)) {
      CLandslideOutputModel m;
      CDataOutputSetting s;
      s.saveResults = 0;
      s.stepLimit = 500;
      s.outputIntervalTime = 2.5;
      s.resultWaitTime = 1.5;
      m.Load(s);
      m.OnIntervalBasis(1);  // both interval fields are checked when enabled
      m.m_states.Enable(kIntervalSteps, true);
      m.m_states.SetText(id, text);
      // 77 is a sentinel: a refusal must leave the period out-parameter alone.
      double period = 77;
      const auto box = m.Store(s, period);
      ASSERT_TRUE(box) << id << " \"" << text << '"';
      EXPECT_EQ(box->text, notNumber);
      EXPECT_EQ(s.stepLimit, 500);
      EXPECT_EQ(s.outputIntervalTime, 2.5);
      EXPECT_EQ(s.resultWaitTime, 1.5);
      EXPECT_EQ(period, 77);
    }
  }
  CLandslideOutputModel m;
  CDataOutputSetting s;
  s.saveResults = 0;
  m.Load(s);
  // The period field starts hidden, so its nonsense text is ignored while the padded minimum time
  // is still read as 12.
  ASSERT_FALSE(m.m_states.IsShown(kPeriod));
  m.m_states.SetText(kPeriod, "abc");
  m.m_states.SetText(kMinTime, " 12 ");
  double period = 0;
  EXPECT_FALSE(m.Store(s, period));
  EXPECT_EQ(s.minSimulationTime, 12.0);
}

// A picture or movie ticked without an output path is refused at OK with
// a message saying what is missing; nothing is stored and the tick stays.
// Without a tick an empty path is fine and stored items are cleared.
TEST(OutputSettings, OutputFilesWithoutAPathAreRefusedNotDropped) {
  using namespace output_set;
  // The expected refusal: message 1210 followed by the hint naming what is missing.
  const std::string missing = LoadMessageText(1210, 0) + "\n" + kMissingPathHint;
  // Any ticked picture or movie without a path is refused. No ticks with an empty path, or a tick
  // with a path, is accepted.
  struct Case {
    std::vector<int> ticked;
    const char* path;
    bool refused;
  } cases[] = {
      {{kAvi}, "", true},
      {{kJpeg}, "", true},
      {{kJpeg, kAvi}, "", true},
      {{}, "", false},
      {{kAvi}, "/tmp/cases/run1", false},
  };
  for (const Case& c : cases) {
    CTsunamiOutputModel m;
    CDataOutputSetting s;
    s.itemThicknessValue = 1;
    m.Load(s, 0);
    m.m_states.SetText(kPathLabel, c.path);
    for (int id : c.ticked) m.m_states.SetCheck(id, true);
    // A typed note shows whether the comment was stored.
    m.m_states.SetText(kNote, "typed");
    // Kept to compare the comment after a refusal.
    const CDataOutputSetting before = s;
    int content = 2;
    const auto box = m.Store(s, content);
    ASSERT_EQ(box.has_value(), c.refused) << c.path << c.ticked.size();
    if (box) {
      EXPECT_EQ(box->text, missing);
      EXPECT_EQ(box->icon, platform::MsgIcon::Warning);
      EXPECT_EQ(s.comment, before.comment);
      EXPECT_EQ(content, 2);
      for (int id : c.ticked) EXPECT_TRUE(m.m_states.Checked(id));
    } else {
      EXPECT_EQ(s.comment, "typed");
      // On acceptance with an empty path, both the movie item and the prefilled thickness item are
      // cleared to 0; with a path, both are 1.
      EXPECT_EQ(s.itemAvi, *c.path != '\0' ? 1 : 0);
      EXPECT_EQ(s.itemThicknessValue, *c.path != '\0' ? 1 : 0);
    }
  }
  // The landslide dialog: its text files count as well.
  for (int id : {kValueText, kUVBarText, kAvi}) {
    CLandslideOutputModel m;
    CDataOutputSetting s;
    s.saveResults = 0;
    m.Load(s);
    m.m_states.SetCheck(id, true);
    double period = 77;
    const auto box = m.Store(s, period);
    ASSERT_TRUE(box) << id;
    EXPECT_EQ(box->text, missing);
    EXPECT_EQ(period, 77);
    m.m_states.SetText(kPathLabel, "/tmp/cases/run1");
    ASSERT_FALSE(m.Store(s, period)) << id;
  }
}

TEST(OutputSettings, ExplanationTexts) {
  using namespace output_set;
  CTsunamiOutputModel t;
  t.Load(CDataOutputSetting(), 0);
  // With neither a path nor a tick, the explanation falls back to message 1210.
  EXPECT_EQ(t.Explanation(), LoadMessageText(1210, 0));
  t.m_states.SetText(kPathLabel, "/p/run");
  t.m_states.SetCheck(kJpeg, true);
  // Once a picture is ticked, the explanation lists the file pattern: the path, an underscore,
  // five step digits and ".jpg".
  EXPECT_EQ(t.Explanation(),
            "出力されるファイル名は以下のとおりです。\n計算中の画像データは /p/run_nnnnn.jpg\n( nnnnn "
            "は計算ステップ数 )");
  CLandslideOutputModel l;
  l.Load(CDataOutputSetting());
  l.m_states.SetText(kPathLabel, "/p/run");
  // In the landslide dialog a path alone is not enough; an output must be ticked before file names
  // are listed.
  EXPECT_EQ(l.Explanation(), LoadMessageText(1210, 0));
  l.m_states.SetCheck(kUVBarText, true);
  EXPECT_EQ(l.Explanation(),
            "出力されるファイル名は以下のとおりです。\n'U,V 平均' データは /p/run_uvbar.txt\n");
}

TEST(OutputSettings, LandslideRefusalsAndClamps) {
  using namespace output_set;
  // Cases pair inputs with the expected outcome: the refusal text, "folder" for a folder-error
  // caption, or empty for acceptance. A zero step interval is refused only when the basis is
  // steps, and a 0.5 sample count gets the not-a-number warning because that field takes whole
  // numbers.
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> texts;
    int basis;  // 0 steps, 1 time
    std::string message;
  } cases[] = {
      {"interval 0 by steps", {{kIntervalSteps, "0"}, {kIntervalSeconds, "5"}}, 0,
       LoadMessageText(1218, 0)},
      {"only the seconds count by time", {{kIntervalSteps, "0"}, {kIntervalSeconds, "5"}}, 1, ""},
      {"limit 0", {{kStepLimit, "0"}}, 1, LoadMessageText(1218, 0)},
      {"sampling 0", {{kSamples, "0"}}, 1, LoadMessageText(1218, 1)},
      {"sampling 0.5, no whole number", {{kSamples, "0.5"}}, 1, "値が正しくありません。\n\n（数値を入力してください。）"},
      {"reserved save folder", {{kSaveFolderLabel, "/etc/out"}}, 1, "folder"},
      {"prefix in the root", {{kPathLabel, "/run1"}}, 1, "folder"},
      {"program folder", {{kSaveFolderLabel, GetModuleFolder().string() + "/r"}}, 1, "folder"},
  };
  for (const Case& c : cases) {
    CLandslideOutputModel m;
    CDataOutputSetting s;
    s.saveResults = 0;
    m.Load(s);
    m.OnIntervalBasis(c.basis);
    for (const auto& t : c.texts) {
      if (t.first == kSaveFolderLabel)
        m.SetSaveFolder(t.second);
      else
        m.m_states.SetText(t.first, t.second);
    }
    double period = 77;
    const CDataOutputSetting before = s;
    const auto box = m.Store(s, period);
    // Folder errors are compared by caption, and other refusals by text.
    const std::string got = !box ? "" : box->caption == "Folder Error" ? "folder" : box->text;
    EXPECT_EQ(got, c.message) << c.name;
    if (box) {
      EXPECT_EQ(period, 77) << c.name;
    }
  }
  {
    // The save folder is kept beside its label, "[" and all.
    CLandslideOutputModel m;
    CDataOutputSetting s;
    // A folder whose text contains brackets survives load and store unchanged.
    s.saveFolderText = "/tmp/out [1]";
    m.Load(s);
    EXPECT_EQ(m.m_states.Text(kSaveFolderLabel), "/tmp/out [1]");
    double period = 0;
    ASSERT_FALSE(m.Store(s, period));
    EXPECT_EQ(s.saveFolderText, "/tmp/out [1]");
  }
  CLandslideOutputModel m;
  CDataOutputSetting s;
  s.intervalByTime = 0;
  s.saveResults = 0;
  // A trigger period of 10800 s shows as 3.0 in unit 2, 180.0 in unit 1 and 10800 in unit 0, that
  // is divided by 3600, 60 and 1.
  m.m_dTriggerPeriod = 10800;
  m.m_nHidePeriod = 0;
  m.Load(s);
  EXPECT_TRUE(m.m_states.IsEnabled(kBySteps));
  m.OnTimeUnitChanged(2);
  EXPECT_EQ(m.m_states.Text(kPeriod), "3.0");
  m.OnTimeUnitChanged(1);
  EXPECT_EQ(m.m_states.Text(kPeriod), "180.0");
  m.OnTimeUnitChanged(0);
  EXPECT_EQ(m.m_states.Text(kPeriod), "10800");
  // Ticking save results forces the time basis, disables the step basis and shows the folder
  // chooser.
  m.m_states.SetCheck(kSaveResults, true);
  m.OnSaveResultsClicked();
  EXPECT_TRUE(m.m_states.Checked(kByTime));
  EXPECT_FALSE(m.m_states.IsEnabled(kBySteps));
  EXPECT_TRUE(m.m_states.IsShown(kSelectSaveFolder));
  // Out-of-range entries are corrected rather than refused: 1500000 samples become 999999, last
  // step 20000 becomes 0, period 0 becomes 1.0 and minimum time 123456 becomes 99999.9.
  m.m_states.SetText(kSamples, "1500000");
  m.m_states.SetText(kLastStep, "20000");
  m.m_states.SetText(kPeriod, "0");
  m.m_states.SetText(kMinTime, "123456");
  double period = 0;
  ASSERT_FALSE(m.Store(s, period));
  EXPECT_EQ(s.umaxSamples, 999999);
  EXPECT_EQ(s.lastOutputStep, 0);
  EXPECT_EQ(s.intervalByTime, 1);
  EXPECT_EQ(period, 1.0);
  EXPECT_DOUBLE_EQ(s.minSimulationTime, 99999.9);
  // The period goes back to the conditions truncated.
  COrbeckDoc doc;
  doc.m_Property.calcCondition.rainCase = 1;
  doc.m_bHasResults = 1;
  // A period of 1.5 lands in the conditions as 1, and the document's results flag is cleared.
  cond_open::StoreLandslideOutput(doc, s, 1.5);
  EXPECT_EQ(doc.m_Property.calcCondition.graphPeriodRain, 1);
  EXPECT_EQ(doc.m_bHasResults, 0);
}

// The rainfall, ru and waveform tables hold numbers in every column, and
// the ru dialog's pitch and speed limit are number fields: typed text that
// is not a number is refused (it would be read as 0); empty cells keep
// their meaning (a missing time is reported by the check).
TEST(TableDialogs, CellsAndFieldsRefuseTextThatIsNoNumber) {
  // Showing empty tables is enough to mark their columns as number columns. CheckTyped returns
  // non-empty text for refused input.
  CSheetModel rain(2, 1), waves(4, 1);
  ShowTable(rain, Point2DArray(), RainLayout());
  ShowQuakeCase(waves, QuakeWaveCase());
  // Each text is typed into row 3 of every column and into both ru fields. Only the pitch, being a
  // whole-number field, also refuses "-1.5e1" and "2.5".
  const struct {
    const char* text;
    bool refused;
    bool pitchRefused;  // the pitch is stored as a whole number
  } cases[] = {{"abc", true, true},     {"1e", true, true},       {"1,5", true, true}, {"", false, false},
               {" 12 ", false, false},  {"-1.5e1", false, true},  {"2.5", false, true}, {"+3", false, false}};
  for (const auto& c : cases) {
    for (int col = 1; col <= 2; ++col)
      EXPECT_EQ(!rain.CheckTyped(col, 3, c.text).empty(), c.refused) << col << " \"" << c.text << '"';
    for (int col = 1; col <= 4; ++col)
      EXPECT_EQ(!waves.CheckTyped(col, 3, c.text).empty(), c.refused) << col << " \"" << c.text << '"';
    for (int id : {kRuPitchField, kRuSpeedField}) {
      // Fresh states for each text, so one refusal cannot carry into the next.
      CControlStates st = RuPitchStates(RuHistory());
      st.SetText(id, c.text);
      EXPECT_EQ(st.RefusedNumber().has_value(), id == kRuPitchField ? c.pitchRefused : c.refused)
          << id << " \"" << c.text << '"';
    }
  }
}
