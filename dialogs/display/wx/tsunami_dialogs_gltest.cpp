// The section, colour, system and background-image dialogs in the running
// program (run under xvfb-run): each is opened through its command on the
// bundled tsunami case and driven as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/spinbutt.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "conditions/system_data.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/display/wx/section_dialogs.h"
#include "dialogs/display/wx/system_condition_dialog.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"
#include "view/wx/orbeck_view.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"

namespace fs = std::filesystem;
using platform::MsgResult;

namespace {

using wx_testing::Pump;
using wx_testing::SaveShot;
using wx_testing::Shot;

// Ends the next modal dialog that opens, after `act` ran on it.
wxTimer* EndNextModal(std::function<int(wxDialog&)> act) {
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [timer, act](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) {
        timer->Stop();
        d->EndModal(act(*d));
        wxTheApp->CallAfter([timer] { delete timer; });
        return;
      }
    }
  });
  timer->Start(30);
  return timer;
}

class DisplayDialogsInProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallWxPlatformServices();
    activator = std::make_unique<wxEventLoopActivator>(&loop);
    session = std::make_unique<COrbeckSession>();
    // The test settings skip the title screen; should one open all the
    // same, it is closed as a user would.
    wxTimer* closer = EndNextModal([](wxDialog&) { return wxID_OK; });
    frame = session->Start("");
    if (closer->IsRunning()) {
      closer->Stop();
      delete closer;
    }
    Pump();
    const fs::path source = fs::path(MORVANE_SOURCE) / "samples/fault-tsunami/basin.svt";
    fs::copy_file(source, dir / "basin.svt");
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    ASSERT_TRUE(frame->Controller().OpenDocumentFile((dir / "basin.svt").string()));
    Pump();
  }
  void TearDown() override {
    if (frame != nullptr) {
      platform::ScopedMessageBoxHook hook({MsgResult::No, MsgResult::No});
      frame->Close(true);
      Pump();
    }
    session.reset();
    activator.reset();
  }
  COrbeckDoc& Doc() { return frame->Controller().Document(); }

  platform::testing_support::TempDir dir;
  wxEventLoop loop;
  std::unique_ptr<wxEventLoopActivator> activator;
  std::unique_ptr<COrbeckSession> session;
  CMainFrame* frame = nullptr;
};

TEST_F(DisplayDialogsInProgram, SectionDialogPlacesBothSectionsAndDrawsTheirCharts) {
  COrbeckDoc& doc = Doc();
  doc.m_Property.sectionView.xSectionColumn = 999;  // clamped on opening
  doc.m_Property.sectionView.ySectionRow = 3;
  frame->Controller().ExecuteCommand(cmd::kViewSection);
  Pump();
  auto* editor = static_cast<CSectionEditor*>(frame->View().GetSectionDialog());
  ASSERT_NE(editor, nullptr);
  CDialogSectionSetting* dialog = editor->GetDialog();
  ASSERT_TRUE(dialog->IsShown());
  const CDataCalcArea area = doc.m_Property.GetCalcArea();
  EXPECT_EQ(doc.m_Property.sectionView.xSectionColumn, area.nx);
  EXPECT_EQ(dialog->MeshEdit(true)->GetValue().utf8_string(), std::to_string(area.nx));
  EXPECT_NE(dialog->GroupCaption(false).find("( Location : Y = "), std::string::npos);
  EXPECT_EQ(dialog->CrossingReadoutText().rfind("Zg = ", 0), 0u) << dialog->CrossingReadoutText();

  // Typing a number moves the section at once and marks the case modified.
  doc.SetModified(false);
  const int middle = (area.nx + 1) / 2;
  dialog->MeshEdit(true)->SetValue(std::to_string(middle));
  Pump();
  EXPECT_EQ(doc.m_Property.sectionView.xSectionColumn, middle);
  EXPECT_DOUBLE_EQ(doc.m_Property.sectionView.xSectionPosition, area.xmin + (middle - 1) * area.dx);
  EXPECT_TRUE(doc.IsModified());
  dialog->MeshEdit(false)->SetValue("0");
  Pump();
  EXPECT_EQ(doc.m_Property.sectionView.ySectionRow, 1);
  EXPECT_EQ(dialog->MeshEdit(false)->GetValue(), "1");
  dialog->MeshEdit(false)->SetValue(std::to_string((area.ny + 1) / 2));
  Pump();

  // The charts: the frame is white, the ground line green.
  for (const bool row : {true, false}) {
    const wxImage image = dialog->ChartPanel(row)->Snapshot().ConvertToImage();
    int green = 0, white = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) {
        const unsigned char r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        if (r == 0 && g == 200 && b == 0) ++green;
        if (r == 255 && g == 255 && b == 255) ++white;
      }
    EXPECT_GT(green, 50) << (row ? "row chart" : "column chart");
    EXPECT_GT(white, image.GetWidth() * image.GetHeight() / 3);
  }
  // The mouse over the row chart's plot gives map and height coordinates.
  const wxSize s = dialog->ChartPanel(true)->GetClientSize();
  dialog->TrackMouse(true, s.x / 2, s.y / 2);
  EXPECT_EQ(dialog->MouseReadoutText().rfind("Mouse : (X = ", 0), 0u);
  dialog->SetSize(wxSize(640, 820));
  Pump();
  Shot(dialog, "section_dialog");
  dialog->SetYSectionOnTop(true);
  Pump();
  EXPECT_LT(dialog->ChartPanel(false)->GetPosition().y, dialog->ChartPanel(true)->GetPosition().y);
  Shot(dialog, "section_dialog_x_on_top");
  dialog->SetYSectionOnTop(false);

  // The coordinates dialog: the factor is rounded to one decimal and OK
  // takes the line settings back.
  doc.SetModified(false);
  std::string leftText;
  int leftRows = 0;
  dialog->ShowCoordinates([&](wxDialog& d) {
    auto& values = static_cast<CDialogSectionValue&>(d);
    d.Show();
    Pump();
    Shot(&d, "section_values");
    leftText = values.LocationText(true);
    leftRows = 0;
    while (leftRows < values.Table(true)->GetMaxRows() &&
           !values.Table(true)->GetText(1, leftRows + 1).empty())
      ++leftRows;
    values.FactorEdit()->SetValue("2.34");
    values.StoreControls();
    d.Hide();
    return wxID_OK;
  });
  EXPECT_EQ(leftText.rfind("( Location : Y = ", 0), 0u) << leftText;
  EXPECT_EQ(leftRows, area.nx);
  EXPECT_DOUBLE_EQ(doc.m_Property.sectionView.waveExaggeration, 2.3);
  EXPECT_TRUE(doc.IsModified());

  // "閉じる" hides it; the command shows it again with the stored numbers.
  frame->View().HideSectionDialog();
  EXPECT_FALSE(dialog->IsShown());
  frame->Controller().ExecuteCommand(cmd::kViewSection);
  Pump();
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->MeshEdit(true)->GetValue().utf8_string(), std::to_string(middle));
}

// Escape discards: the coordinates dialog ends without taking its edits
// back, the section dialog is hidden. The coordinate cells hold their
// four-decimal values whole.
TEST_F(DisplayDialogsInProgram, SectionDialogsEscapeDiscardsAndCellsFitTheirValues) {
  frame->Controller().ExecuteCommand(cmd::kViewSection);
  Pump();
  auto* editor = static_cast<CSectionEditor*>(frame->View().GetSectionDialog());
  ASSERT_NE(editor, nullptr);
  CDialogSectionSetting* dialog = editor->GetDialog();
  const double factor = dialog->WorkingRecord().waveExaggeration;
  const auto escape = [](wxWindow& w) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(&w);
    w.GetEventHandler()->ProcessEvent(key);
  };
  bool seen = false;
  int cellWidth = 0, valueWidth = 0;
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* values = dynamic_cast<CDialogSectionValue*>(w);
      if (values == nullptr || !values->IsModal()) continue;
      seen = true;
      CSpreadSheet& sheet = *values->Table(true);
      cellWidth = sheet.GetColSize(0);
      wxClientDC dc(&sheet);
      dc.SetFont(sheet.GetDefaultCellFont());
      valueWidth = dc.GetTextExtent("-10000.0000").x;
      values->FactorEdit()->SetValue("7.5");
      escape(*values);
      // Not ended by Escape: end it as OK would, so that the test goes on.
      if (values->IsModal()) {
        values->StoreControls();
        values->EndModal(wxID_OK);
      }
    }
  });
  dialog->ShowCoordinates();
  EXPECT_TRUE(seen);
  EXPECT_DOUBLE_EQ(dialog->WorkingRecord().waveExaggeration, factor);
  EXPECT_GT(cellWidth, valueWidth);
  ASSERT_TRUE(dialog->IsShown());
  escape(*dialog);
  EXPECT_FALSE(dialog->IsShown());
}

// The coordinates dialog's line widths and wave exaggeration take only
// numbers: a width cell typed "abc" is refused and keeps its width, and
// "閉じる" with "abc" as the factor shows one warning and keeps the dialog
// (the factor became 0.0); with a number it closes and stores it.
TEST_F(DisplayDialogsInProgram, SectionValuesRefuseTextThatIsNoNumber) {
  frame->Controller().ExecuteCommand(cmd::kViewSection);
  Pump();
  auto* editor = static_cast<CSectionEditor*>(frame->View().GetSectionDialog());
  ASSERT_NE(editor, nullptr);
  CDialogSectionSetting* dialog = editor->GetDialog();
  platform::ScopedMessageBoxHook hook;
  bool seen = false, stayed = false;
  std::string width, widthAfter;
  std::vector<std::string> widths, widthsAfter;
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* values = dynamic_cast<CDialogSectionValue*>(w);
      if (values == nullptr || !values->IsModal()) continue;
      seen = true;
      CSpreadSheet& lines = *values->LineTable();
      width = lines.GetText(2, 1);
      widths = {lines.GetText(2, 3), lines.GetText(2, 4)};
      TypeIntoCell(lines, 2, 1, "abc");
      Pump();
      widthAfter = lines.GetText(2, 1);
      TypeIntoCell(lines, 2, 2, " 3 ");
      Pump();
      // A width is a whole number of pixels: ".5" and "1e3" would be
      // stored as 0 and 1.
      TypeIntoCell(lines, 2, 3, ".5");
      Pump();
      TypeIntoCell(lines, 2, 4, "1e3");
      Pump();
      widthsAfter = {lines.GetText(2, 3), lines.GetText(2, 4)};
      values->FactorEdit()->ChangeValue("abc");
      wxWindow* close = values->FindWindow(wxID_OK);
      wx_testing::Press(close);
      Pump();
      stayed = values->IsModal();
      if (!stayed) return;
      values->FactorEdit()->ChangeValue("2.5");
      wx_testing::Press(close);
      Pump();
      if (values->IsModal()) values->EndModal(wxID_CANCEL);
    }
  });
  dialog->ShowCoordinates();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(widthAfter, width);
  EXPECT_EQ(widthsAfter, widths);
  ASSERT_EQ(hook.Shown().size(), 4u);
  for (const auto& box : hook.Shown()) EXPECT_EQ(box.text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_DOUBLE_EQ(dialog->WorkingRecord().waveExaggeration, 2.5);
  EXPECT_EQ(dialog->WorkingRecord().lineWidths[1], 3);
  EXPECT_EQ(std::to_string(dialog->WorkingRecord().lineWidths[2]), widths[0]);
}

// Held down with the mouse, an up-down button of the section dialog steps
// by 1 at the press and by 10 from two seconds after the press, however
// late the toolkit's repeats come. The dialog's clock is the test's: the
// press happens at t0, the clock is moved on to t0 + 2.1 s while the
// button is still held, and the next repeat must step by 10.
TEST_F(DisplayDialogsInProgram, SectionSpinHeldTwoSecondsStepsByTen) {
  using Clock = section::SpinAcceleration::Clock;
  Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
  auto* dialog = new CDialogSectionSetting(frame, Doc(), frame->View(), [&now] { return now; });
  dialog->Show();
  wxSpinButton* spin = dialog->MeshSpin(true);
  wxTextCtrl* edit = dialog->MeshEdit(true);
  const int nx = Doc().m_Property.GetCalcArea().nx;
  ASSERT_GT(nx, 30);
  edit->SetValue(std::to_string(nx / 2));
  const auto number = [&] { return std::stoi(edit->GetValue().utf8_string()); };
  const int start = number();
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return spin->IsShownOnScreen() && spin->GetScreenRect().height > 4; }));
  const wxRect r = spin->GetScreenRect();
  wxUIActionSimulator sim;
  // Well inside one of its two buttons, whichever way the toolkit lays them out.
  sim.MouseMove(r.x + r.width * 3 / 4, r.y + r.height * 3 / 4);
  wx_testing::Pump();
  sim.MouseDown();
  ASSERT_TRUE(wx_testing::PumpUntil([&] { return number() != start; }));
  // The press's own step and any repeat that came before the clock moved
  // on: steps of 1.
  const int first = number();
  EXPECT_LT(std::abs(first - start), 10);
  now += std::chrono::milliseconds(2100);
  const bool repeated = wx_testing::PumpUntil([&] { return number() != first; });
  sim.MouseUp();
  wx_testing::Pump();
  ASSERT_TRUE(repeated);
  // Every repeat since then (a busy machine may serve several at once)
  // stepped by 10, up to the end of the range.
  const int moved = number() - first;
  const int toEnd = moved > 0 ? nx - first : 1 - first;
  EXPECT_TRUE(moved != 0 && (moved % 10 == 0 || moved == toEnd))
      << start << " -> " << first << " -> " << number();
  dialog->Destroy();
  wx_testing::Pump();
}

TEST_F(DisplayDialogsInProgram, SystemSettingsStoreTheFlagsOnOkOnly) {
  CSystemData& settings = frame->Controller().Settings();
  const fs::path file = dir / "SystemData.sxm";
  settings.settingsPath = file;
  settings.noMouseWhileCalculating = 0;
  EndNextModal([](wxDialog& d) {
    d.Show();
    Pump();
    Shot(&d, "system_settings");
    static_cast<wxCheckBox*>(d.FindWindow(1393))->SetValue(true);
    return wxID_CANCEL;
  });
  frame->Controller().ExecuteCommand(cmd::kSystemSettings);
  EXPECT_EQ(settings.noMouseWhileCalculating, 0);
  EXPECT_FALSE(fs::exists(file));
  EndNextModal([](wxDialog& d) {
    static_cast<wxCheckBox*>(d.FindWindow(1393))->SetValue(true);
    static_cast<CDialogSystemCondition&>(d).StoreFlags();  // what OK does
    return wxID_OK;
  });
  frame->Controller().ExecuteCommand(cmd::kSystemSettings);
  EXPECT_EQ(settings.noMouseWhileCalculating, 1);
  ASSERT_TRUE(fs::exists(file));
  CSystemData reread(file);
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.noMouseWhileCalculating, 1);
  EXPECT_EQ(reread.skipTitleScreen, settings.skipTitleScreen);
}

}  // namespace
