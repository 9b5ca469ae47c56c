// The tsunami conditions dialogs' rules: the last step, the boundary sheet,
// the fault sheet, the folder checks, and the copy-back of the openers.
#include <gtest/gtest.h>

#include <climits>

#include "controls/sheet_cells.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "dialogs/conditions/condition_openers.h"
#include "dialogs/conditions/tsunami_conditions.h"
#include "document/orbeck_doc.h"
#include "platform/archive.h"
#include "tsunami/solver_input_writer.h"

using namespace tsunami_cond;

namespace {

// Settings a run can use: 600 s at 0.25 s per step.
CDataTsunamiSetting Runnable() {
  CDataTsunamiSetting s;
  s.calcTime = 600;
  s.timeStep = 0.25;
  return s;
}

}  // namespace

TEST(TsunamiConditions, LastStepIsTheLargestMultipleNotBeyondTheRatio) {
  struct Case {
    double time, step;
    int interval, last;
  } cases[] = {{600, 0.25, 100, 2400}, {610, 0.25, 100, 2400}, {625, 0.25, 100, 2500},
               {599.9, 1, 100, 500},   {0, 0.5, 10, 0},       // nothing to run
               {28, 0.14, 10, 200},    {28, 0.14, 1, 200},    // 28 / 0.14 = 199.99999999999997
               {27.9, 0.14, 10, 190},  {0.3, 0.1, 1, 3},      {600, 0, 100, 0},
               {600, kNoValue, 100, 0}, {kNoValue, 1, 100, 0}, {600, 1, 0, 0},
               {600, 1, INT_MIN, 0},   {1e12, 1e-9, 100, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LastStepFor(c.time, c.step, c.interval), c.last) << c.time << " " << c.step;
}

// Every whole run time of 1 to 600 s over every step of 0.01 to 1 s that
// divides it exactly: the last step is the exact step count (interval 1)
// and its largest multiple of 10.
TEST(TsunamiConditions, LastStepOfExactMultiplesSweep) {
  int checked = 0;
  for (int seconds = 1; seconds <= 600; ++seconds)
    for (int hundredths = 1; hundredths <= 100; ++hundredths) {
      if ((seconds * 100) % hundredths != 0) continue;
      const int steps = seconds * 100 / hundredths;
      const double step = hundredths / 100.0;
      ASSERT_EQ(LastStepFor(seconds, step, 1), steps) << seconds << " / " << step;
      ASSERT_EQ(LastStepFor(seconds, step, 10), steps / 10 * 10) << seconds << " / " << step;
      ++checked;
    }
  EXPECT_GT(checked, 5000);
}

TEST(TsunamiConditions, LoadAndStoreThePlainVariant) {
  CDataTsunamiSetting s;
  s.calcTime = 600;
  s.timeStep = 0.25;
  s.manningMap = 1;
  s.openTop = 0;
  CTsunamiConditionsModel m(false);
  m.Load(s);
  EXPECT_EQ(m.m_states.Text(kCalcTime), "600.0");
  EXPECT_EQ(m.m_states.Text(kTimeStep), "0.250");
  EXPECT_FALSE(m.m_states.IsEnabled(kManning));
  EXPECT_TRUE(m.m_states.IsEnabled(kManningMeshButton));
  EXPECT_EQ(m.m_states.Text(kFolderLabel), LoadMessageText(1040, 0));

  CSheetModel boundary(2, 4);
  FillBoundarySheet(boundary, s);
  EXPECT_EQ(boundary.GetText(0, 0), "境界位置");
  EXPECT_EQ(boundary.GetText(2, 1), "開放");
  EXPECT_EQ(boundary.GetText(1, 2), "反射");
  EXPECT_EQ(boundary.GetText(2, 2), "");
  // Header "反射" moves every side to reflecting; a row header does nothing.
  BoundarySheetClick(boundary, 0, 3);
  EXPECT_EQ(boundary.GetText(2, 3), "開放");
  BoundarySheetClick(boundary, 1, 0);
  BoundarySheetClick(boundary, 2, 4);
  m.m_states.SetText(kCpuCores, "3");
  m.m_states.SetRadio({kWideArea, kNarrowArea}, 1);
  CDataTsunamiSetting out = s;
  ASSERT_FALSE(m.Store(out, boundary));
  EXPECT_EQ(out.openBottom, 0);
  EXPECT_EQ(out.openTop, 0);
  EXPECT_EQ(out.openLeft, 0);
  EXPECT_EQ(out.openRight, 1);
  EXPECT_EQ(out.cpuCores, 3);
  EXPECT_EQ(out.lastStep, 2400);
  EXPECT_EQ(out.firstStep, 0);
  EXPECT_EQ(out.boundaryMode, 1);
  EXPECT_TRUE(out.chosenResultFolder.empty());
}

TEST(TsunamiConditions, FolderChecks) {
  CSheetModel boundary(2, 4);
  struct Case {
    bool faults;
    std::string folder, landslide;
    std::string message;  // empty: accepted
  } cases[] = {
      {false, "/tmp/run", "/tmp/run", LoadMessageText(1014, 0)},
      {true, "/tmp/run", "/tmp/run", ""},  // the fault variant does not compare
      {false, "/", "", LoadMessageText(1010, 0) + "\n(" + LoadMessageText(1238, 0) + ")"},
      {false, "/usr/share/x", "", LoadMessageText(1010, 0) + "\n(" + LoadMessageText(1238, 0) + ")"},
      {true, GetModuleFolder().string() + "/out", "",
       LoadMessageText(1010, 0) + "\n(" + LoadMessageText(1238, 0) + ")"},
      {false, "", "", ""},
  };
  for (const Case& c : cases) {
    CTsunamiConditionsModel m(c.faults);
    CDataTsunamiSetting s = Runnable();
    s.landslideResultFolder = c.landslide;
    s.chosenResultFolder = c.folder;
    m.Load(s);
    const auto box = m.Store(s, boundary);
    EXPECT_EQ(box ? box->text : "", c.message) << c.folder;
    if (box) {
      EXPECT_EQ(box->caption, "Folder Error");
    }
  }
  EXPECT_EQ(ChosenFolderText("/data/"), "/data");
  EXPECT_EQ(ChosenFolderText("/"), "/");
}

// Values a run cannot do without are refused at OK, with the edit to put
// the focus on: empty fields, a time step the case file cannot carry (it
// shows there as 0.000), a step longer than the run, a run shorter than
// one output interval.
TEST(TsunamiConditions, ValuesARunCannotUseAreRefused) {
  CSheetModel boundary(2, 4);
  const std::string noOutput =
      "計算時間が「1ステップあたりの時間」×「データ出力間隔」より短いため、出力するステップがありません。";
  const struct {
    int field;
    const char* typed;
    std::string message;  // empty: accepted
    int focus;
  } cases[] = {
      {kTimeStep, "0.250", "", 0},
      {kTimeStep, "0.001", "", 0},
      {kTimeStep, "6.000", "", 0},
      {kTimeStep, "0", kTimeStepRangeText, kTimeStep},
      {kTimeStep, "0.000", kTimeStepRangeText, kTimeStep},
      {kTimeStep, "0.0004", kTimeStepRangeText, kTimeStep},
      {kTimeStep, "-1", kTimeStepRangeText, kTimeStep},
      {kTimeStep, "9999.999", "1ステップあたりの時間が計算時間より長いため、計算するステップがありません。", kTimeStep},
      {kTimeStep, "", "「1ステップあたりの時間」を入力してください。", kTimeStep},
      {kCalcTime, "", "「計算時間」を入力してください。", kCalcTime},
      {kCalcTime, "10.0", noOutput, kOutputInterval},
      {kCpuCores, "", "「計算時の CPU コアの数」を入力してください。", kCpuCores},
      {kOutputInterval, "", "「データ出力間隔」を入力してください。", kOutputInterval},
  };
  for (const auto& c : cases) {
    for (bool faults : {false, true}) {
      CTsunamiConditionsModel m(faults);
      CDataTsunamiSetting s = Runnable();
      m.Load(s);
      m.m_states.SetText(c.field, c.typed);
      const auto box = m.Store(s, boundary);
      EXPECT_EQ(box ? box->text : "", c.message) << c.field << " " << c.typed;
      EXPECT_EQ(m.RefusedField(), c.focus) << c.typed;
      if (box) {
        EXPECT_EQ(box->caption, kInputCheckCaption);
      }
    }
  }
}

// The one roughness of the domain is needed unless it is taken per mesh.
TEST(TsunamiConditions, AnEmptyRoughnessIsRefusedUnlessTakenPerMesh) {
  CSheetModel boundary(2, 4);
  for (bool faults : {false, true}) {
    for (bool perMesh : {false, true}) {
      CTsunamiConditionsModel m(faults);
      CDataTsunamiSetting s = Runnable();
      m.Load(s);
      m.m_states.SetText(kManning, "");
      m.m_states.SetCheck(kManningPerMesh, perMesh);
      const auto box = m.Store(s, boundary);
      if (perMesh) {
        EXPECT_FALSE(box.has_value()) << faults;
        continue;
      }
      ASSERT_TRUE(box.has_value()) << faults;
      EXPECT_EQ(box->text, faults ? "「マニングの粗度係数」を入力してください。" : "「マニング粗度係数」を入力してください。");
      EXPECT_EQ(m.RefusedField(), kManning);
    }
  }
}

// A Manning coefficient below 0.001 would come back from the case file as
// 0.025: both variants refuse it with the edit's range message and the
// focus on it, whether it is taken per mesh or not; what they take comes
// back from the file unchanged.
TEST(TsunamiConditions, AManningCoefficientTheCaseFileCannotKeepIsRefused) {
  CSheetModel boundary(2, 4);
  const std::string range = "数値が範囲外です。\n\n（0.001 ～ 999.999 までの範囲で入力してください。）";
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {{"0", false},    {"0.000", false}, {"0.0009", false}, {"-0.025", false},
               {"0.001", true}, {"0.025", true},  {"999.999", true}};
  for (const auto& c : cases) {
    for (bool faults : {false, true}) {
      for (bool perMesh : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.typed << (faults ? " faults" : "") << (perMesh ? " per mesh" : ""));
        CTsunamiConditionsModel m(faults);
        CDataTsunamiSetting s = Runnable();
        m.Load(s);
        m.m_states.SetText(kManning, c.typed);
        m.m_states.SetCheck(kManningPerMesh, perMesh);
        const auto box = m.Store(s, boundary);
        if (!c.taken) {
          ASSERT_TRUE(box.has_value());
          EXPECT_EQ(box->text, range);
          EXPECT_EQ(box->caption, kInputCheckCaption);
          EXPECT_EQ(m.RefusedField(), kManning);
          continue;
        }
        ASSERT_FALSE(box.has_value());
        platform::Archive out;
        s.Serialize(out, kDataFileVersion);
        platform::Archive in(out.Bytes());
        CDataTsunamiSetting back;
        back.Serialize(in, kDataFileVersion);
        EXPECT_EQ(back.manning, s.manning);
      }
    }
  }
  EXPECT_EQ(ManningEditRules().Validate("0.000"), exp_edit::kOutOfRange);
  EXPECT_EQ(ManningEditRules().Validate("0.001"), exp_edit::kValid);
}

// The folder is kept beside its label: a name holding "[" is not taken for
// the default folder's text.
TEST(TsunamiConditions, FolderWithABracketIsKept) {
  CSheetModel boundary(2, 4);
  CTsunamiConditionsModel m(false);
  CDataTsunamiSetting s = Runnable();
  s.chosenResultFolder = "/tmp/run [2]";
  m.Load(s);
  EXPECT_EQ(m.m_states.Text(kFolderLabel), "/tmp/run [2]");
  s.chosenResultFolder.clear();
  ASSERT_FALSE(m.Store(s, boundary));
  EXPECT_EQ(s.chosenResultFolder, "/tmp/run [2]");
  m.SetFolder("/data/[new]");
  ASSERT_FALSE(m.Store(s, boundary));
  EXPECT_EQ(s.chosenResultFolder, "/data/[new]");
  m.SetFolder("");
  EXPECT_EQ(m.m_states.Text(kFolderLabel), LoadMessageText(1040, 0));
  ASSERT_FALSE(m.Store(s, boundary));
  EXPECT_EQ(s.chosenResultFolder, "");
}

TEST(TsunamiConditions, FaultSheetAddDeleteAndReadBack) {
  CTsunamiFaultArray faults;
  CTsunamiFault f;
  f.origin = Point2D(1000.1234, 2000);
  f.depth = 5.55;
  faults.Add(f);
  f.origin = Point2D(3, 4);
  faults.Add(f);
  f.origin = Point2D(5, 6);
  faults.Add(f);
  CSheetModel sheet(0, kFaultRows);
  FillFaultSheet(sheet, faults);
  EXPECT_EQ(sheet.GetMaxCols(), 3);
  EXPECT_EQ(sheet.GetText(0, 0), "設定項目");
  EXPECT_EQ(sheet.GetText(1, 1), "1000.123");
  EXPECT_EQ(sheet.GetText(1, 4), "5.5");
  // Delete the middle one; no active column deletes nothing.
  EXPECT_FALSE(DeleteFaultColumn(sheet, 0));
  EXPECT_TRUE(DeleteFaultColumn(sheet, 2));
  // A new empty column, then a cleared block.
  sheet.SetMaxCols(3);
  sheet.ClearBlock({1, 3, 1, 3});
  CTsunamiFaultArray back;
  ReadFaultSheet(sheet, back);
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back.GetFault(0)->origin.x, 1000.123);
  EXPECT_EQ(back.GetFault(0)->ruptureTime, kNoValue);
  EXPECT_EQ(back.GetFault(1)->origin.x, 5);
  for (int r = 0; r < kFaultRows; ++r) EXPECT_EQ(sheet.GetText(3, r + 1), "");
  EXPECT_EQ(back.GetFault(2)->width, kNoValue);
  EXPECT_TRUE(CanAddFault(39));
  EXPECT_FALSE(CanAddFault(40));
  EXPECT_FALSE(CanDeleteFault(0));
}

TEST(TsunamiConditions, OpenerCopiesTheFaultsDeeply) {
  COrbeckDoc doc;
  CTsunamiFaultArray work;
  CTsunamiFault f;
  f.slip = 2.5;
  work.Add(f);
  CDataTsunamiSetting s;
  s.cpuCores = 8;
  s.horizontalEffect = 1;
  cond_open::StoreTsunamiConditions(doc, s, &work);
  EXPECT_EQ(doc.m_Tsunami.settings.cpuCores, 8);
  ASSERT_EQ(doc.m_Tsunami.faults.GetSize(), 1);
  // The dialog's list goes away; the case keeps its own faults.
  work.GetFault(0)->slip = 9;
  work.RemoveAll();
  ASSERT_EQ(doc.m_Tsunami.faults.GetSize(), 1);
  EXPECT_EQ(doc.m_Tsunami.faults.GetFault(0)->slip, 2.5);
  // The plain variant leaves the faults alone.
  cond_open::StoreTsunamiConditions(doc, s, nullptr);
  EXPECT_EQ(doc.m_Tsunami.faults.GetSize(), 1);
}

TEST(ConditionOpeners, RefusalsAndModeChange) {
  COrbeckDoc doc;
  doc.m_Property.fieldDraw.surfaceSelection = 0;
  EXPECT_EQ(cond_open::RefusalMessage(doc, false), 1031);
  doc.m_Property.fieldDraw.surfaceSelection = 2;
  EXPECT_EQ(cond_open::RefusalMessage(doc, true), 1032);
  doc.m_bCalculating = 1;
  EXPECT_EQ(cond_open::RefusalMessage(doc, false), 1032);
  doc.m_bCalculating = 0;
  EXPECT_EQ(cond_open::RefusalMessage(doc, false), 0);
  doc.m_Property.calcCondition.analysisMode = 1;
  EXPECT_TRUE(cond_open::StoreAnalysisMode(doc, 2));
  EXPECT_EQ(doc.m_Tsunami.settings.displayContent, 0);
  EXPECT_FALSE(cond_open::StoreAnalysisMode(doc, 2));
}

// Every cell of the fault sheet holds a number: typed text that is not one
// is refused (a slip of "abc" would be read as 0); an empty cell keeps its
// meaning (no value).
TEST(TsunamiConditions, FaultCellsRefuseTextThatIsNoNumber) {
  CTsunamiFaultArray faults;
  faults.Add(CTsunamiFault());
  faults.Add(CTsunamiFault());
  CSheetModel sheet(0, kFaultRows);
  FillFaultSheet(sheet, faults);
  sheet.SetMaxCols(3);  // a fault added later
  const struct {
    int col, row;
    const char* text;
    bool refused;
  } cases[] = {
      {1, 5, "abc", true}, {2, 1, "1e", true},  {3, 10, "1,5", true}, {1, 5, "", false},
      {1, 5, " 2.5 ", false}, {2, 7, "-45", false}, {3, 3, "1e3", false}, {1, 4, "1e999", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!sheet.CheckTyped(c.col, c.row, c.text).empty(), c.refused)
        << c.col << "," << c.row << " \"" << c.text << '"';
}
