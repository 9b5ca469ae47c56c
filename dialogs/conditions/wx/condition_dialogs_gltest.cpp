// The condition dialogs on a real display: each opens, OK hands back what
// its controls hold, Cancel hands back nothing.
#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/conditions/wx/landslide_conditions_dlg.h"
#include "dialogs/conditions/wx/output_settings_dlg.h"
#include "dialogs/conditions/wx/small_dialogs_dlg.h"
#include "dialogs/conditions/wx/table_dialogs_dlg.h"
#include "dialogs/conditions/wx/tsunami_conditions_dlg.h"
#include "platform/message_box.h"
#include "platform/wx/testing/pump.h"
#include "dialogs/conditions/wx/condition_test_input.h"

namespace {

using cond_testing::Press;
using cond_testing::Type;

// Mean brightness (0 to 255) of what a window shows on the screen.
double Brightness(wxWindow* window) {
  wxClientDC client(window);
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size);
  {
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  }
  const wxImage image = bitmap.ConvertToImage();
  const unsigned char* data = image.GetData();
  const std::size_t n = static_cast<std::size_t>(size.x) * size.y * 3;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += data[i];
  return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

}  // namespace

TEST(ConditionDialogs, LandslideConditionsOkAndCancel) {
  for (bool ok : {true, false}) {
    CDialogFieldcalcCondSetting dlg(nullptr, Line2D(), {});
    dlg.m_model.m_calc.initiationRun = 1;
    dlg.m_model.m_calc.quakeCase = 1;
    wxTheApp->CallAfter([&dlg, ok] {
      Type(dlg, landslide_cond::kDL, "5000");
      Type(dlg, landslide_cond::kDU, "300");
      Type(dlg, landslide_cond::kWaterLevel, "12.7");
      if (ok)
        Press(dlg, 1);
      else
        dlg.EndModal(wxID_CANCEL);
    });
    const int result = dlg.ShowModal();
    EXPECT_EQ(result, ok ? wxID_OK : wxID_CANCEL);
    if (ok) {
      EXPECT_EQ(dlg.m_model.m_calc.reductionStart, 300);
      EXPECT_EQ(dlg.m_model.m_calc.reductionEnd, 5000);
      EXPECT_EQ(dlg.m_dWaterLevel, 12);
    }
  }
}

// A value typed and confirmed at once, before the field's own check on
// leaving has run, is checked by the confirm: the field's warning, the
// focus on the field, the dialog open; values a run cannot use are refused
// the same way. Corrected, the values are stored.
TEST(ConditionDialogs, TsunamiConfirmChecksTheTypedValuesAgain) {
  using namespace tsunami_cond;
  const struct {
    int field;
    const char* typed;
    const char* good;
    std::string warning;
  } cases[] = {
      {kTimeStep, "10000", "0.500", "数値が範囲外です。\n\n（0.000 ～ 9999.999 までの範囲で入力してください。）"},
      {kCpuCores, "0", "4", "数値が範囲外です。\n\n（1 ～ 999 までの範囲で入力してください。）"},
      {kCalcTime, "", "28.0", "「計算時間」を入力してください。"},
      {kTimeStep, "700", "0.140", "1ステップあたりの時間が計算時間より長いため、計算するステップがありません。"},
  };
  for (const auto& c : cases) {
    for (bool faults : {false, true}) {
      SCOPED_TRACE(std::string(c.typed) + (faults ? " faults" : ""));
      std::unique_ptr<CDialogTsunamiParam> owned = faults ? std::make_unique<CDialogTsunamiFault>(nullptr)
                                                          : std::make_unique<CDialogTsunamiParam>(nullptr, nullptr);
      CDialogTsunamiParam& dlg = *owned;
      dlg.m_settings.calcTime = 600;
      dlg.m_settings.timeStep = 0.25;
      dlg.m_settings.outputInterval = 10;
      platform::ScopedMessageBoxHook hook;
      bool stayed = false;
      wxWindow* focus = nullptr;
      wxTheApp->CallAfter([&] {
        dlg.Control(c.field)->SetFocus();
        wx_testing::Pump();
        Type(dlg, c.field, c.typed);
        Press(dlg, 1);
        wx_testing::Pump();
        stayed = dlg.IsShown();
        focus = wxWindow::FindFocus();
        Type(dlg, c.field, c.good);
        Press(dlg, 1);
      });
      ASSERT_EQ(dlg.ShowModal(), wxID_OK);
      EXPECT_TRUE(stayed);
      EXPECT_EQ(focus, dlg.Control(c.field));
      ASSERT_EQ(hook.Shown().size(), 1u);
      EXPECT_EQ(hook.Shown()[0].text, c.warning);
      EXPECT_EQ(hook.Shown()[0].caption, "入力確認");
      if (c.field == kCalcTime) {
        // 28 s at 0.25 s per step: 112 steps, the last output at 110.
        EXPECT_EQ(dlg.m_settings.calcTime, 28.0);
        EXPECT_EQ(dlg.m_settings.lastStep, 110);
      }
      if (c.field == kCpuCores) EXPECT_EQ(dlg.m_settings.cpuCores, 4);
    }
  }
}

// The movie ticked with a click while no output path is chosen: confirm
// is refused with a message that says what is missing, and the dialog
// stays open with the tick. With a path chosen it closes and keeps the
// movie.
TEST(ConditionDialogs, OutputSettingsRefuseAMovieWithoutAnOutputPath) {
  using namespace output_set;
  using wx_testing::PumpUntil;
  CDialogCalcStepTsunami dlg(nullptr, "");
  dlg.m_choosePrefix = [](const std::string&, const std::string&) {
    return std::optional<std::string>("/tmp/cases/run1");
  };
  platform::ScopedMessageBoxHook hook;
  bool ticked = false, stayed = false, stillTicked = false;
  wxTheApp->CallAfter([&] {
    auto* avi = dynamic_cast<wxCheckBox*>(dlg.Control(kAvi));
    wxWindow* ok = dlg.Control(1);
    if (avi == nullptr || ok == nullptr ||
        !PumpUntil([&] { return ok->IsShownOnScreen() && ok->GetScreenRect().GetWidth() > 0; })) {
      dlg.EndModal(wxID_CANCEL);
      return;
    }
    wxUIActionSimulator sim;
    sim.MouseMove(avi->GetScreenRect().GetPosition() + wxPoint(6, avi->GetSize().y / 2));
    sim.MouseClick();
    ticked = PumpUntil([&] { return avi->IsChecked(); });
    sim.MouseMove(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
    sim.MouseClick();
    PumpUntil([&] { return !hook.Shown().empty() || !dlg.IsShown(); });
    stayed = dlg.IsShown();
    stillTicked = avi->IsChecked();
    Press(dlg, kSelectPath);
    Press(dlg, 1);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(stillTicked);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "計算結果出力フォルダ・ファイルが選択されていません。\n"
                                  "出力先フォルダおよびファイル名の接頭語を指定してください。");
  EXPECT_EQ(dlg.m_output.itemAvi, 1);
  EXPECT_EQ(dlg.m_output.outputFolder, "/tmp/cases/run1");
}

TEST(ConditionDialogs, FaultDialogAddsColumnsAndRefusesAReservedFolder) {
  CDialogTsunamiFault dlg(nullptr);
  dlg.m_settings.calcTime = 600;
  dlg.m_settings.timeStep = 0.25;
  dlg.m_settings.chosenResultFolder = "/";
  platform::ScopedMessageBoxHook hook;
  wxTheApp->CallAfter([&dlg] {
    dlg.AddFault();
    dlg.AddFault();
    dlg.FaultSheet()->SetText(1, 5, "2.5");
    Press(dlg, 1);  // refused: the folder is "/"
    EXPECT_TRUE(dlg.IsShown());
    Press(dlg, tsunami_cond::kFolderClear);
    Press(dlg, 1);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].caption, "Folder Error");
  ASSERT_EQ(dlg.m_faults.GetSize(), 2);
  EXPECT_EQ(dlg.m_faults.GetFault(0)->slip, 2.5);
  EXPECT_EQ(dlg.m_faults.GetFault(1)->slip, kNoValue);
  EXPECT_TRUE(dlg.m_settings.chosenResultFolder.empty());
}

// With more faults than the sheet shows, all ten rows stay in view above
// the scroll bar, two faults show whole with their widest values, and a
// step sideways moves by one whole fault.
TEST(ConditionDialogs, FaultSheetShowsWholeFaultsAndScrollsOneAtATime) {
  CDialogTsunamiFault dlg(nullptr);
  dlg.Show();
  for (int k = 0; k < 5; ++k) dlg.AddFault();
  CSpreadSheet* sheet = dlg.FaultSheet();
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return sheet->IsShownOnScreen() && sheet->GetClientSize().x > 0; }));
  wx_testing::Pump();
  const wxSize client = sheet->GetClientSize();
  int height = sheet->GetColLabelSize();
  for (int r = 0; r < sheet->GetNumberRows(); ++r) height += sheet->GetRowSize(r);
  EXPECT_LE(height, client.y);
  const int column = sheet->GetColSize(0);
  EXPECT_EQ(client.x - sheet->GetRowLabelSize(), 2 * column);
  int unitX = 0, unitY = 0;
  sheet->GetScrollPixelsPerUnit(&unitX, &unitY);
  EXPECT_EQ(unitX, column);
  wxClientDC dc(sheet);
  dc.SetFont(sheet->GetDefaultCellFont());
  EXPECT_LT(dc.GetTextExtent("-99999.999").x, column);
  // The dialog grew for the sheet: nothing leaves it.
  const wxRect inside(wxPoint(0, 0), dlg.GetClientSize());
  for (wxWindow* child : dlg.GetChildren()) EXPECT_TRUE(inside.Contains(child->GetRect())) << child->GetId();
  dlg.Hide();
}

// Both variants keep the result-folder buttons and label inside the dialog.
TEST(ConditionDialogs, ResultFolderButtonsLieInsideBothTsunamiDialogs) {
  CDialogTsunamiParam landslide(nullptr, nullptr);
  CDialogTsunamiFault faults(nullptr);
  for (CConditionDialog* dlg : {static_cast<CConditionDialog*>(&landslide),
                                static_cast<CConditionDialog*>(&faults)}) {
    const wxRect client(wxPoint(0, 0), dlg->GetClientSize());
    for (int id : {tsunami_cond::kFolderSelect, tsunami_cond::kFolderClear, tsunami_cond::kFolderLabel}) {
      wxWindow* w = dlg->Control(id);
      ASSERT_NE(w, nullptr) << id;
      EXPECT_TRUE(client.Contains(w->GetRect())) << id << " at " << w->GetRect().x << ","
                                                 << w->GetRect().y << " in " << client.width;
    }
    // The two buttons do not overlap.
    EXPECT_FALSE(dlg->Control(tsunami_cond::kFolderSelect)
                     ->GetRect()
                     .Intersects(dlg->Control(tsunami_cond::kFolderClear)->GetRect()));
  }
}

// The region editor's name box: the caption, prompt and proposed name come
// from the opener, the name is selected so typing replaces it, OK trims
// single-byte blanks only, and the field takes at most 100 bytes of code
// page 932 (a double-byte character counts two and never half fits).
TEST(ConditionDialogs, InputBoxShowsTheTextsTrimsAndLimitsTheName) {
  struct Typed {
    std::string before;
    char32_t key;
    bool taken;
  };
  auto repeat = [](const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  const std::vector<Typed> typed = {
      {repeat("a", 99), U'b', true},
      {repeat("a", 100), U'b', false},
      {repeat("\u3042", 49), U'\u3044', true},
      {repeat("\u3042", 50), U'\u3044', false},
      {repeat("\u3042", 49) + "a", U'\u3044', false},
  };
  for (const bool ok : {true, false}) {
    CInputBoxDlg box;
    box.SetTexts("\u65b0\u898f\u9818\u57df", "\u9818\u57df\u540d\u3092\u5165\u529b",
                 "\u9818\u57df3");
    std::string caption, prompt, initial;
    long from = -1, to = -1;
    std::vector<bool> taken;
    wxTheApp->CallAfter([&] {
      auto* edit = static_cast<wxTextCtrl*>(box.Control(1675));
      caption = box.GetTitle().utf8_string();
      prompt = box.Control(1676)->GetLabel().utf8_string();
      initial = edit->GetValue().utf8_string();
      edit->GetSelection(&from, &to);
      for (const Typed& t : typed) {
        edit->ChangeValue(wxString::FromUTF8(t.before));
        edit->SetInsertionPointEnd();
        wxKeyEvent key(wxEVT_CHAR);
        key.m_uniChar = static_cast<wxChar>(t.key);
        key.m_keyCode = t.key < 0x80 ? static_cast<int>(t.key) : WXK_NONE;
        key.SetEventObject(edit);
        // A key the field takes is passed on to the native control
        // (skipped); a refused one is eaten.
        taken.push_back(!edit->GetEventHandler()->ProcessEvent(key));
      }
      edit->ChangeValue(wxString::FromUTF8(" \t north  ridge \u3000  "));
      if (ok)
        Press(box, 1);
      else
        box.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(box.ShowModal(), ok ? wxID_OK : wxID_CANCEL);
    EXPECT_EQ(caption, "\u65b0\u898f\u9818\u57df");
    EXPECT_EQ(prompt, "\u9818\u57df\u540d\u3092\u5165\u529b");
    EXPECT_EQ(initial, "\u9818\u57df3");
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3) << "the proposed name is not selected";
    ASSERT_EQ(taken.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i)
      EXPECT_EQ(taken[i], typed[i].taken) << "case " << i;
    EXPECT_EQ(box.GetResult(), ok ? "north  ridge \u3000" : "");
  }
}

// The editing commands the three table dialogs share, on the rainfall
// table: Insert opens empty rows at the selection and grows the sheet by as
// many, so a row at the very bottom is never pushed out; Delete closes them
// again; Cut empties the block; a double click on either line of a listed
// fault makes column 1 of its row the active cell; the corrected table then
// passes.
TEST(ConditionDialogs, TableEditingCommandsAndJumpingToAFault) {
  CDialogRainTable dlg(nullptr);
  dlg.m_rain.samples.Add(0, 1.5);
  dlg.m_rain.samples.Add(600, 2.5);
  dlg.m_rain.samples.Add(1200, 3.5);
  platform::ScopedMessageBoxHook hook;
  struct Seen {
    int rowsAtStart = 0, rowsAfterInsert = 0, rowsAfterDelete = 0;
    std::string insertedRow, shiftedRow, afterDelete, bottomAfterInsert;
    std::string cutTime, cutRain, keptRow;
    bool refused = false;
    int activeAfterJump = -1, activeColumnAfterJump = -1;
  } seen;
  wxTheApp->CallAfter([&] {
    CSpreadSheet& sheet = *dlg.Sheet();
    seen.rowsAtStart = sheet.GetMaxRows();
    const int bottom = sheet.GetMaxRows();
    sheet.SetText(1, bottom, "99");
    sheet.SetText(2, bottom, "9");

    sheet.SelectBlock(1, 2, 2, 3);
    dlg.SheetInsert(sheet);
    seen.rowsAfterInsert = sheet.GetMaxRows();
    seen.insertedRow = sheet.GetText(1, 2) + "|" + sheet.GetText(1, 3);
    seen.shiftedRow = sheet.GetText(1, 4);
    seen.bottomAfterInsert = sheet.GetText(1, bottom + 2);

    sheet.SelectBlock(1, 2, 2, 3);
    dlg.SheetDelete(sheet);
    seen.rowsAfterDelete = sheet.GetMaxRows();
    seen.afterDelete = sheet.GetText(1, 2);
    sheet.SetText(1, bottom, "");
    sheet.SetText(2, bottom, "");

    sheet.SelectBlock(1, 2, 2, 2);
    dlg.SheetCut(sheet);
    seen.cutTime = sheet.GetText(1, 2);
    seen.cutRain = sheet.GetText(2, 2);
    seen.keptRow = sheet.GetText(1, 3);

    // Row 2 is now blank: OK lists it (two lines) and stays.
    sheet.SetActiveCell(2, 3);
    Press(dlg, 1);
    seen.refused = dlg.IsModal();
    dlg.JumpToLine(1);
    seen.activeAfterJump = sheet.GetGridCursorRow() + 1;
    seen.activeColumnAfterJump = sheet.GetGridCursorCol() + 1;

    sheet.SetText(1, 2, "10");
    sheet.SetText(2, 2, "2.5");
    Press(dlg, 1);
  });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(seen.rowsAtStart, 1003);
  EXPECT_EQ(seen.rowsAfterInsert, seen.rowsAtStart + 2);
  EXPECT_EQ(seen.insertedRow, "|");
  EXPECT_EQ(seen.shiftedRow, "10.0");
  EXPECT_EQ(seen.bottomAfterInsert, "99") << "the bottom row was pushed out by Insert";
  EXPECT_EQ(seen.rowsAfterDelete, seen.rowsAtStart);
  EXPECT_EQ(seen.afterDelete, "10.0");
  EXPECT_EQ(seen.cutTime, "");
  EXPECT_EQ(seen.cutRain, "");
  EXPECT_EQ(seen.keptRow, "20.0");
  EXPECT_TRUE(seen.refused);
  EXPECT_EQ(seen.activeAfterJump, 2);
  EXPECT_EQ(seen.activeColumnAfterJump, 1);
  ASSERT_EQ(dlg.m_rain.samples.GetSize(), 3);
  EXPECT_EQ(dlg.m_rain.samples.GetPoint(1).x, 600);
  EXPECT_EQ(dlg.m_rain.samples.GetPoint(1).y, 2.5);
}

// The analysis method: the picture of the current choice is drawn in full
// colour and the other one dimmed; clicking the dimmed picture moves the
// check to its radio and swaps the dimming; OK returns the clicked mode.
TEST(ConditionDialogs, AnalysisMethodPicturesFollowTheChoice) {
  CDialogCourse dlg(nullptr);
  dlg.m_nMode = 2;
  double first[2] = {0, 0}, second[2] = {0, 0};
  bool tsunamiChecked = false, landslideTsunamiChecked = false;
  wxTheApp->CallAfter([&] {
    dlg.Update();
    wx_testing::Pump();
    tsunamiChecked = static_cast<wxRadioButton*>(dlg.Control(course::kTsunami))->GetValue();
    first[0] = Brightness(dlg.Control(course::kPicture1));
    second[0] = Brightness(dlg.Control(course::kPicture2));
    dlg.ClickPicture(course::kPicture1);
    wx_testing::Pump();
    landslideTsunamiChecked =
        static_cast<wxRadioButton*>(dlg.Control(course::kLandslideTsunami))->GetValue();
    first[1] = Brightness(dlg.Control(course::kPicture1));
    second[1] = Brightness(dlg.Control(course::kPicture2));
    Press(dlg, 1);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(tsunamiChecked);
  EXPECT_TRUE(landslideTsunamiChecked);
  EXPECT_EQ(dlg.m_nMode, 1);
  // Dimmed is two thirds of each channel: well below the full picture.
  EXPECT_GT(first[0], 0.0);
  EXPECT_LT(first[0], 0.8 * first[1]) << "the unchosen first picture is not dimmed";
  EXPECT_LT(second[1], 0.8 * second[0]) << "the second picture is not dimmed after the click";
}

// Number fields and fault cells refuse text that is not a number: OK
// shows the numeric field's warning once and the dialog stays, with the
// focus on the field; the cell's edit is refused when it ends and the cell
// keeps its value; with numbers the dialog closes and stores them.
TEST(ConditionDialogs, NumberFieldsAndFaultCellsRefuseTextThatIsNoNumber) {
  using namespace output_set;
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  {
    CDialogCalcStepTsunami dlg(nullptr, "");
    dlg.m_output.resultWaitTime = 1.5;
    platform::ScopedMessageBoxHook hook;
    bool stayed = false;
    wxWindow* focus = nullptr;
    wxTheApp->CallAfter([&] {
      Type(dlg, kWaitTime, "abc");
      Press(dlg, 1);
      wx_testing::Pump();
      stayed = dlg.IsShown();
      focus = wxWindow::FindFocus();
      Type(dlg, kWaitTime, " 2 ");
      Press(dlg, 1);
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(focus, dlg.Control(kWaitTime));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, notNumber);
    EXPECT_EQ(dlg.m_output.resultWaitTime, 2.0);
  }
  {
    CDialogTsunamiFault dlg(nullptr);
    dlg.m_settings.calcTime = 600;
    dlg.m_settings.timeStep = 0.25;
    platform::ScopedMessageBoxHook hook;
    std::string kept;
    wxTheApp->CallAfter([&] {
      dlg.AddFault();
      dlg.FaultSheet()->SetText(1, 5, "2.5");
      TypeIntoCell(*dlg.FaultSheet(), 1, 5, "abc");
      wx_testing::Pump();
      kept = dlg.FaultSheet()->GetText(1, 5);
      Press(dlg, 1);
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, notNumber);
    EXPECT_EQ(kept, "2.5");
    ASSERT_EQ(dlg.m_faults.GetSize(), 1);
    EXPECT_EQ(dlg.m_faults.GetFault(0)->slip, 2.5);
  }
}
