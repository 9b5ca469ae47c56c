// The condition dialogs in the running program (xvfb-run), on the bundled
// landslide case: each opens from its menu entry or work-flow button, OK
// changes the case and marks it modified, Cancel changes nothing; the
// three table dialogs refuse faulty rows with their list; the time step's
// "解説" opens its guide page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "controls/frame_messages.h"
#include "controls/sheet_cells.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/conditions/landslide_conditions.h"
#include "dialogs/conditions/output_settings.h"
#include "dialogs/conditions/small_dialogs.h"
#include "dialogs/conditions/tsunami_conditions.h"
#include "dialogs/conditions/view_slider.h"
#include "dialogs/conditions/wx/landslide_conditions_dlg.h"
#include "dialogs/conditions/wx/small_dialogs_dlg.h"
#include "dialogs/conditions/wx/table_dialogs_dlg.h"
#include "dialogs/conditions/wx/view_slider_dlg.h"
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/display/wx/trigger_graph_window.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "view/wx/orbeck_view.h"
#include "dialogs/conditions/wx/condition_test_input.h"

namespace fs = std::filesystem;
using platform::MsgResult;

namespace {

template <typename T>
T* TopModal() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<T*>(w); d != nullptr && d->IsShown() && d->IsModal()) return d;
  return nullptr;
}

// Runs `act` on the modal dialog of type T as soon as the next modal loop
// is running. Whatever `act` leaves open is cancelled, so no modal loop
// ever waits for a person.
template <typename T>
void WhenShown(std::function<void(T&)> act, bool* seen = nullptr) {
  wxTheApp->CallAfter([act, seen] {
    T* dialog = TopModal<T>();
    if (dialog == nullptr) return;
    if (seen != nullptr) *seen = true;
    act(*dialog);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
}

using cond_testing::Press;
using cond_testing::Type;

void Choose(CConditionDialog& dlg, int id) {
  auto* radio = dynamic_cast<wxRadioButton*>(dlg.Control(id));
  ASSERT_NE(radio, nullptr) << "radio " << id;
  radio->SetValue(true);
  wxCommandEvent e(wxEVT_RADIOBUTTON, id);
  e.SetEventObject(radio);
  e.SetInt(1);
  dlg.GetEventHandler()->ProcessEvent(e);
}

void Cells(CSpreadSheet& sheet, const std::vector<std::vector<const char*>>& rows) {
  for (int r = 1; r <= sheet.GetMaxRows(); ++r)
    for (int c = 1; c <= sheet.GetMaxCols(); ++c)
      if (!sheet.GetText(c, r).empty()) sheet.SetText(c, r, "");
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      sheet.SetText(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
}

class ConditionCommands : public CProgramTest {
 public:
  std::string StartFile() const override {
    return (fs::path(MORVANE_SAMPLES_DIR) / "landslide" / "slope.mvx21").string();
  }
  void SetMode(int mode) {
    Doc().m_Property.calcCondition.analysisMode = mode;
    frame->RebuildMenus();
    Pump();
  }
  // The menu entry as a user chooses it.
  void ChooseMenu(int command) {
    ASSERT_NE(frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(command)), nullptr)
        << "no menu entry " << command;
    ASSERT_TRUE(Controller().IsCommandEnabled(command)) << command;
    wxCommandEvent e(wxEVT_MENU, CMainFrame::WxIdOf(command));
    frame->GetEventHandler()->ProcessEvent(e);
    Pump();
  }
  // A button of the work-flow pane.
  void FlowButton(FrameMessage message) {
    frame->SendFrameMessage(message, 0);
    Pump();
  }
};

// --- Each dialog from its entry: OK stores, Cancel keeps ---------------------------------

struct DialogCase {
  const char* name;
  int mode;
  std::function<void(ConditionCommands&)> open;
  // Types the change into the dialog.
  std::function<void(CConditionDialog&)> edit;
  // The case holds the change.
  std::function<bool(const COrbeckDoc&)> changed;
};

std::function<void(ConditionCommands&)> Menu(int command) {
  return [command](ConditionCommands& t) { t.ChooseMenu(command); };
}
std::function<void(ConditionCommands&)> Flow(FrameMessage message) {
  return [message](ConditionCommands& t) { t.FlowButton(message); };
}

// A calculation time with the time step a run needs (the sample has none).
void TypeRunnable(CConditionDialog& d, const char* calcTime) {
  Type(d, tsunami_cond::kCalcTime, calcTime);
  Type(d, tsunami_cond::kTimeStep, "0.500");
}

std::vector<DialogCase> DialogCases() {
  using namespace landslide_cond;
  return {
      {"analysis method (flow button)", 1, Flow(FrameMessage::FlowAnalysisMethod),
       [](CConditionDialog& d) { static_cast<CDialogCourse&>(d).ClickPicture(course::kPicture2); },
       [](const COrbeckDoc& doc) { return doc.m_Property.calcCondition.analysisMode == 2; }},
      {"analysis method (menu)", 2, Menu(cmd::kAnalysisMethod),
       [](CConditionDialog& d) { static_cast<CDialogCourse&>(d).ClickPicture(course::kPicture1); },
       [](const COrbeckDoc& doc) { return doc.m_Property.calcCondition.analysisMode == 1; }},
      {"tsunami conditions (flow button)", 1, Flow(FrameMessage::FlowCalcConditions),
       [](CConditionDialog& d) { TypeRunnable(d, "1234.5"); },
       [](const COrbeckDoc& doc) { return doc.m_Tsunami.settings.calcTime == 1234.5; }},
      {"tsunami conditions (menu)", 1, Menu(cmd::kTsunamiConditions),
       [](CConditionDialog& d) { TypeRunnable(d, "3456.5"); },
       [](const COrbeckDoc& doc) { return doc.m_Tsunami.settings.calcTime == 3456.5; }},
      {"tsunami conditions with faults", 2, Menu(cmd::kCalcConditions),
       [](CConditionDialog& d) { TypeRunnable(d, "2345.5"); },
       [](const COrbeckDoc& doc) { return doc.m_Tsunami.settings.calcTime == 2345.5; }},
      {"tsunami output settings (flow button)", 1, Flow(FrameMessage::FlowOutputSettings),
       [](CConditionDialog& d) { Type(d, output_set::kWaitTime, "0.75"); },
       [](const COrbeckDoc& doc) { return doc.m_Property.outputSetting.resultWaitTime == 0.75; }},
      {"landslide output settings", 0, Menu(cmd::kOutputSettings),
       [](CConditionDialog& d) { Type(d, output_set::kWaitTime, "0.65"); },
       [](const COrbeckDoc& doc) { return doc.m_Property.outputSetting.resultWaitTime == 0.65; }},
      {"landslide conditions", 0, Menu(cmd::kCalcConditions),
       [](CConditionDialog& d) { Type(d, kWaterLevel, "12.7"); },
       [](const COrbeckDoc& doc) { return doc.m_Property.fieldDraw.referenceHeight == 12.0; }},
      {"other settings", 0, Menu(cmd::kOtherSettings),
       [](CConditionDialog& d) { Type(d, other_set::kCi, "0.37"); },
       [](const COrbeckDoc& doc) { return doc.m_Property.meshParam.innerCohesion == 0.37; }},
      {"time step", 0, Menu(cmd::kTimeStep),
       [](CConditionDialog& d) { Type(d, time_step::kDT1, "0.0123"); },
       [](const COrbeckDoc& doc) { return doc.m_Property.timeStep.firstTimeStep == 0.0123; }},
  };
}

}  // namespace

TEST_F(ConditionCommands, OkChangesTheCaseAndCancelNothing) {
  for (const DialogCase& c : DialogCases()) {
    SCOPED_TRACE(c.name);
    for (const bool ok : {false, true}) {
      SetMode(c.mode);
      ASSERT_FALSE(c.changed(Doc())) << "the sample already holds the change";
      Doc().SetModified(false);
      platform::ScopedMessageBoxHook hook(std::vector<MsgResult>(4, MsgResult::Yes));
      bool seen = false, closed = false;
      WhenShown<CConditionDialog>(
          [&](CConditionDialog& d) {
            c.edit(d);
            if (ok) {
              Press(d, 1);
              closed = !d.IsModal();
            } else {
              d.EndModal(wxID_CANCEL);
            }
          },
          &seen);
      c.open(*this);
      ASSERT_TRUE(seen) << (ok ? "OK" : "Cancel");
      if (ok) {
        std::string messages;
        for (const auto& shown : hook.Shown()) messages += shown.text + "\n";
        EXPECT_TRUE(closed) << "OK was refused:\n" << messages;
        EXPECT_TRUE(c.changed(Doc()));
        EXPECT_TRUE(Doc().IsModified());
      } else {
        EXPECT_FALSE(c.changed(Doc()));
        EXPECT_FALSE(Doc().IsModified());
      }
    }
    // Back to the sample's state for the next dialog.
    Doc().SetModified(false);
    ASSERT_TRUE(Controller().OpenDocumentFile(StartFile()));
    Pump();
  }
}

// --- The three tables ------------------------------------------------------------------

namespace {

struct TableCase {
  const char* name;
  // Opens the table from its entry; `inTable` runs on the table dialog;
  // `keepOuter` confirms the conditions dialog around it, if any.
  std::function<void(ConditionCommands&, std::function<void(CTableDialogBase&)>, bool keepOuter)>
      open;
  std::function<CSpreadSheet&(CTableDialogBase&)> sheet;
  std::vector<std::vector<const char*>> good, bad;
  // The faulty row's report (first list line).
  std::string report;
  // The case's table as text, to compare.
  std::function<std::string(const COrbeckDoc&)> table;
};

std::string Points(const Point2DArray& a) {
  std::string s;
  for (int i = 0; i < a.GetSize(); ++i)
    s += std::to_string(a.GetPoint(i).x) + "," + std::to_string(a.GetPoint(i).y) + ";";
  return s;
}

// The rainfall and ru tables are reached through the landslide conditions
// with heavy rain, the ru table with the surveyed ru input.
auto ThroughConditions(int button) {
  return [button](ConditionCommands& t, std::function<void(CTableDialogBase&)> inTable,
                  bool keepOuter) {
    using namespace landslide_cond;
    WhenShown<CDialogFieldcalcCondSetting>([=](CDialogFieldcalcCondSetting& d) {
      Choose(d, kHeavyRain);
      Choose(d, kRuSurvey);
      EXPECT_TRUE(d.Control(button)->IsEnabled());
      WhenShown<CTableDialogBase>(inTable);
      Press(d, button);
      if (keepOuter)
        Press(d, 1);
      else
        d.EndModal(wxID_CANCEL);
    });
    t.ChooseMenu(cmd::kCalcConditions);
  };
}

std::vector<TableCase> TableCases() {
  return {
      {"earthquake waveforms (menu)",
       [](ConditionCommands& t, std::function<void(CTableDialogBase&)> inTable, bool) {
         WhenShown<CTableDialogBase>(inTable);
         t.ChooseMenu(cmd::kQuakeWave);
       },
       [](CTableDialogBase& d) -> CSpreadSheet& {
         return *static_cast<CDialogQuakeWave&>(d).Sheet(0);
       },
       {{"0", "1", "2", "3"}, {"0.5", "4", "5", "6"}, {"1.5", "7", "8", "9"}},
       {{"0", "1", "2", "3"}, {"1", "4", "5", "6"}, {"1", "7", "8", "9"}},
       " Case 1  Row 3 -- 時間が前と同じです.",
       [](const COrbeckDoc& doc) {
         std::string s;
         const Point4DArray& samples = doc.m_Property.quakeWaves.cases[0].samples;
         for (int i = 0; i < samples.GetCount(); ++i)
           s += std::to_string(samples.GetPoint(i).t) + "," + std::to_string(samples.GetPoint(i).x) + ";";
         return s;
       }},
      {"rainfall (conditions button)", ThroughConditions(landslide_cond::kRainButton),
       [](CTableDialogBase& d) -> CSpreadSheet& { return *static_cast<CDialogRainTable&>(d).Sheet(); },
       {{"0", "1.5"}, {"10", "3"}, {"20.5", "0"}},
       {{"0", "1.5"}, {"10", "3"}, {"5", "2"}},
       " Row 3 -- 時間の流れが逆です.",
       [](const COrbeckDoc& doc) { return Points(doc.m_Property.rainHistory.samples); }},
      {"pore-pressure ratio (conditions button)", ThroughConditions(landslide_cond::kRuButton),
       [](CTableDialogBase& d) -> CSpreadSheet& { return *static_cast<CDialogRuTable&>(d).Sheet(); },
       {{"0", "0.1"}, {"30", "0.45"}},
       {{"0", "0.1"}, {"", "0.45"}},
       " Row 2 -- 空欄か正しいデータではありません.",
       [](const COrbeckDoc& doc) { return Points(doc.m_Property.ruHistory.samples); }},
  };
}

}  // namespace

TEST_F(ConditionCommands, TablesStoreGoodRowsAndListFaultyOnes) {
  SetMode(0);
  for (const TableCase& c : TableCases()) {
    SCOPED_TRACE(c.name);
    const std::string original = c.table(Doc());

    // Faulty rows: OK is refused with the list; Cancel then keeps the case.
    {
      Doc().SetModified(false);
      platform::ScopedMessageBoxHook hook;
      bool stayed = false;
      std::vector<std::string> lines;
      c.open(*this, [&](CTableDialogBase& d) {
        Cells(c.sheet(d), c.bad);
        wx_testing::Press(&d, wxID_OK);
        stayed = d.IsModal();
        wx_testing::Shot(&d, (std::string("table_") + c.name).c_str());
        for (unsigned k = 0; k < d.List()->GetCount(); ++k)
          lines.push_back(d.List()->GetString(k).utf8_string());
        EXPECT_TRUE(d.List()->IsShown());
        d.EndModal(wxID_CANCEL);
      }, false);
      EXPECT_TRUE(stayed);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0].rfind(c.report, 0), 0u) << lines[0];
      ASSERT_FALSE(hook.Shown().empty());
      EXPECT_EQ(hook.Shown()[0].text, "入力データが正しくない場所があります。");
      EXPECT_EQ(c.table(Doc()), original);
      EXPECT_FALSE(Doc().IsModified());
    }

    // Good rows, then Cancel: nothing changes.
    {
      Doc().SetModified(false);
      c.open(*this, [&](CTableDialogBase& d) {
        Cells(c.sheet(d), c.good);
        d.EndModal(wxID_CANCEL);
      }, true);
      EXPECT_EQ(c.table(Doc()), original);
    }

    // Good rows and OK: the case takes them and is marked modified.
    {
      Doc().SetModified(false);
      platform::ScopedMessageBoxHook hook(std::vector<MsgResult>(4, MsgResult::Yes));
      bool closed = false;
      c.open(*this, [&](CTableDialogBase& d) {
        Cells(c.sheet(d), c.good);
        wx_testing::Press(&d, wxID_OK);
        closed = !d.IsModal();
      }, true);
      EXPECT_TRUE(closed);
      const std::string stored = c.table(Doc());
      EXPECT_NE(stored, original);
      EXPECT_EQ(std::count(stored.begin(), stored.end(), ';'),
                static_cast<long>(c.good.size()));
      EXPECT_TRUE(Doc().IsModified());
    }
  }
}

TEST_F(ConditionCommands, TimeStepExplanationOpensItsGuidePage) {
  SetMode(0);
  std::string title;
  fs::path shown;
  wxWindow* guideParent = nullptr;
  wxWindow* stepDialog = nullptr;
  WhenShown<CDialogTimeInterval>([&](CDialogTimeInterval& d) {
    stepDialog = &d;
    WhenShown<CDialogHtmlGuide>([&](CDialogHtmlGuide& g) {
      wx_testing::Shot(&g, "time_step_guide");
      title = g.GetTitle().utf8_string();
      shown = g.ShownPage();
      guideParent = g.GetParent();
      g.EndModal(wxID_OK);
    });
    Press(d, time_step::kExplain);
    d.EndModal(wxID_CANCEL);
  });
  ChooseMenu(cmd::kTimeStep);
  EXPECT_EQ(title, "タイムステップの説明");
  EXPECT_EQ(shown.filename(), "TimeGuideJ.htm");
  EXPECT_EQ(shown.parent_path().filename(), "Systems");
  EXPECT_EQ(guideParent, stepDialog);
}

// The view-point editor is modeless: it opens from its entry and stays up
// beside the view; a number left changes the view at once and marks the
// case modified, a point saved into the history goes into the case (it is
// saved with the data file), and "閉じる" only hides it.
TEST_F(ConditionCommands, ViewPointEditorChangesTheViewAndKeepsItsHistoryInTheCase) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    SetMode(mode);
    Doc().SetModified(false);
    ChooseMenu(cmd::kViewPoint);
    CDialogViewSlider* editor = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<CDialogViewSlider*>(w); d != nullptr && d->IsShown()) editor = d;
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsModal());
    const CDataViewPoint before = Doc().m_Property.viewPoints[0];

    Type(*editor, view_slider::kComment, "north ridge");
    editor->History()->SetGridCursor(0, 0);
    Press(*editor, view_slider::kSave);
    Pump();
    const CDataViewPoint& saved = Doc().m_Property.viewPoints[0];
    EXPECT_EQ(saved.name, "north ridge");
    EXPECT_EQ(saved.flag, 1);
    EXPECT_NE(saved.name, before.name);

    Type(*editor, view_slider::kAngleZ, "30");
    editor->OnBoxLeft(view_slider::kAngleZ);
    Pump();
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(editor->Model().m_current.rotationZ, 30.0);

    Press(*editor, 1);
    Pump();
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(Doc().m_Property.viewPoints[0].name, "north ridge");

    // The entry shows the same editor again.
    ChooseMenu(cmd::kViewPoint);
    EXPECT_TRUE(editor->IsShown());
    Press(*editor, 1);
    Pump();
    ASSERT_TRUE(Controller().OpenDocumentFile(StartFile()));
    Pump();
  }
}

// The history table takes numbers in its columns' ranges: a zoom of -7 or
// letters typed into a cell are refused with a warning and the cell keeps
// its value; a row holding a bad value (pasted, say) is not taken out.
TEST_F(ConditionCommands, ViewPointHistoryRefusesValuesOutOfRange) {
  ChooseMenu(cmd::kViewPoint);
  CDialogViewSlider* editor = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<CDialogViewSlider*>(w); d != nullptr && d->IsShown()) editor = d;
  ASSERT_NE(editor, nullptr);
  CSpreadSheet& history = *editor->History();
  history.SetGridCursor(0, 0);
  Press(*editor, view_slider::kSave);
  Pump();
  const std::string zoom = history.GetText(7, 1), angle = history.GetText(4, 1);
  platform::ScopedMessageBoxHook hook;
  TypeIntoCell(history, 7, 1, "-7");
  Pump();
  TypeIntoCell(history, 4, 1, "abc");
  Pump();
  EXPECT_EQ(history.GetText(7, 1), zoom);
  EXPECT_EQ(history.GetText(4, 1), angle);
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[0].text, "数値が範囲外です。\n\n（0.001 ～ 999.999 までの範囲で入力してください。）");
  EXPECT_EQ(hook.Shown()[1].text, "値が正しくありません。\n\n（数値を入力してください。）");
  TypeIntoCell(history, 7, 1, "2.5");
  Pump();
  EXPECT_EQ(history.GetText(7, 1), "2.5");

  history.SetText(7, 1, "-7");
  const double before = editor->Model().m_current.zoom;
  history.SetGridCursor(0, 0);
  Press(*editor, view_slider::kTakeOut);
  Pump();
  EXPECT_EQ(editor->Model().m_current.zoom, before);
  ASSERT_EQ(hook.Shown().size(), 3u);
  EXPECT_EQ(hook.Shown()[2].text.rfind("視点の履歴 1 行目の「Zoom」を取り出せません。", 0), 0u) << hook.Shown()[2].text;
  Press(*editor, 1);
  Pump();
}

// The value boxes take only numbers: a zoom of "abc" (or 0) left is not
// applied to the view (it went blank at zoom 0), and "閉じる" with it
// refuses once and keeps the editor; a number then goes through.
TEST_F(ConditionCommands, ViewPointBoxesRefuseTextThatIsNoNumber) {
  ChooseMenu(cmd::kViewPoint);
  CDialogViewSlider* editor = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<CDialogViewSlider*>(w); d != nullptr && d->IsShown()) editor = d;
  ASSERT_NE(editor, nullptr);
  const double zoom = editor->Model().m_current.zoom;
  platform::ScopedMessageBoxHook hook;
  for (const char* text : {"abc", "0", ""}) {
    Type(*editor, view_slider::kZoom, text);
    editor->OnBoxLeft(view_slider::kZoom);
    Pump();
    EXPECT_EQ(editor->Model().m_current.zoom, zoom) << text;
    EXPECT_TRUE(hook.Shown().empty());
  }
  Type(*editor, view_slider::kZoom, "abc");
  Press(*editor, 1);
  Pump();
  EXPECT_TRUE(editor->IsShown());
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(wxWindow::FindFocus(), editor->Control(view_slider::kZoom));
  Type(*editor, view_slider::kZoom, "2.5");
  editor->OnBoxLeft(view_slider::kZoom);
  Pump();
  EXPECT_EQ(editor->Model().m_current.zoom, 2.5);
  Press(*editor, 1);
  Pump();
  EXPECT_FALSE(editor->IsShown());
  EXPECT_EQ(hook.Shown().size(), 1u);
}

// A value typed and パラメータ確定 pressed with the focus still in its
// field: the button first does what leaving the field does (derives the
// seismic coefficients along x and y from the horizontal one and its
// direction; rounds the output interval to its tenth of a second), then
// stores the values.
TEST_F(ConditionCommands, ConfirmDoesWhatLeavingAFieldDoesBeforeItStores) {
  const auto typeInto = [](CConditionDialog& d, int id, const char* text) {
    d.Control(id)->SetFocus();
    Pump();
    Type(d, id, text);
  };
  const struct {
    const char* name;
    int command;
    std::function<void(CConditionDialog&)> edit;
    std::function<bool(const COrbeckDoc&)> applied;
  } cases[] = {
      {"landslide conditions", cmd::kCalcConditions,
       [&](CConditionDialog& d) {
         using namespace landslide_cond;
         Choose(d, kEarthquake);
         Choose(d, kStatic);
         auto* horizontal = dynamic_cast<wxCheckBox*>(d.Control(kHorizontal));
         ASSERT_NE(horizontal, nullptr);
         horizontal->SetValue(true);
         wxCommandEvent clicked(wxEVT_CHECKBOX, kHorizontal);
         clicked.SetEventObject(horizontal);
         clicked.SetInt(1);
         d.GetEventHandler()->ProcessEvent(clicked);
         Choose(d, kByHorizontal);
         Type(d, kTheta, "0");
         typeInto(d, kKh, "0.25");
       },
       [](const COrbeckDoc& doc) {
         const CDataCalcCondition& c = doc.m_Property.calcCondition;
         return c.kh == 0.25 && c.kx == 0.25 && c.ky == 0.0;
       }},
      {"landslide output settings", cmd::kOutputSettings,
       [&](CConditionDialog& d) {
         Choose(d, output_set::kByTime);
         typeInto(d, output_set::kIntervalSeconds, "150.26");
       },
       [](const COrbeckDoc& doc) { return doc.m_Property.outputSetting.outputIntervalTime == 150.3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(0);
    ASSERT_FALSE(c.applied(Doc())) << "the sample holds the values already";
    bool seen = false;
    WhenShown<CConditionDialog>(
        [&](CConditionDialog& d) {
          c.edit(d);
          platform::ScopedMessageBoxHook hook;
          Press(d, 1);
          EXPECT_TRUE(hook.Shown().empty()) << hook.Shown()[0].text;
        },
        &seen);
    ChooseMenu(c.command);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(c.applied(Doc()));
  }
}

// The conditions dialog's "グラフ表示" runs the trigger graph modally above
// it on the dialog's working copies (a choice not yet confirmed shows in the
// graph, the case keeps its own); the graph's close button ends it and the
// conditions dialog goes on. The view's own graph window is not involved.
TEST_F(ConditionCommands, GraphButtonOfTheConditionsRunsAModalGraphOfTheWorkingCopies) {
  using namespace landslide_cond;
  SetMode(0);
  ASSERT_NE(Doc().m_Property.calcCondition.rainCase, 1) << "the sample is already heavy rain";
  Doc().SetModified(false);
  bool graphSeen = false, graphEnded = false, conditionsStillOpen = false;
  wxWindow* graphParent = nullptr;
  wxWindow* conditions = nullptr;
  int shownRainCase = -1, shownMode = -1;
  WhenShown<CDialogFieldcalcCondSetting>([&](CDialogFieldcalcCondSetting& d) {
    conditions = &d;
    Choose(d, kHeavyRain);
    WhenShown<CDialogMonitorOccur>(
        [&](CDialogMonitorOccur& g) {
          graphParent = g.GetParent();
          shownRainCase = g.Model().m_data.calcCondition.rainCase;
          shownMode = g.Model().m_nOpenMode;
          wx_testing::Press(&g, wxID_OK);
          graphEnded = !g.IsModal();
        },
        &graphSeen);
    Press(d, kGraphButton);
    conditionsStillOpen = d.IsModal();
    d.EndModal(wxID_CANCEL);
  });
  ChooseMenu(cmd::kCalcConditions);
  ASSERT_TRUE(graphSeen) << "no modal trigger graph";
  EXPECT_TRUE(graphEnded) << "the close button did not end the graph";
  EXPECT_TRUE(conditionsStillOpen);
  EXPECT_EQ(graphParent, conditions);
  EXPECT_EQ(shownRainCase, 1);
  EXPECT_EQ(shownMode, 0);
  EXPECT_NE(Doc().m_Property.calcCondition.rainCase, 1);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(frame->View().GetTriggerGraphDialog(), nullptr);
  for (wxWindow* w : wxTopLevelWindows)
    EXPECT_EQ(dynamic_cast<CDialogMonitorOccur*>(w), nullptr) << "a graph window is left behind";
}
