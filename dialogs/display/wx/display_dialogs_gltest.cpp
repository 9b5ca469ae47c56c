// The display and result-inspection windows on a real display (run under
// xvfb-run): each opens on a small case and shows what its rules give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "conditions/system_data.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/display/wx/mesh_value_monitor.h"
#include "dialogs/display/wx/output_text_dialog.h"
#include "dialogs/display/wx/title_screen.h"
#include "dialogs/display/wx/trigger_graph_window.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"

namespace fs = std::filesystem;

namespace {

using wx_testing::Pump;
using wx_testing::PumpUntil;
using wx_testing::SaveShot;
using wx_testing::Shot;

// A landslide initiation run with a ramped ru and a type-1 quake on all components. Its ranges
// are: time 0..55 and ru 0..0.6 above; time 0..45 and Kx ±0.3, Ky ±0.2, Kv ±0.1 below.
TriggerGraphData LoadingCase() {
  TriggerGraphData data;
  CDataCalcCondition& c = data.calcCondition;
  c.analysisMode = 0;
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.ruValue = 0.2;
  c.ruRampOn = 1;
  c.ruMax = 0.6;
  c.ruRampTime = 30.0;
  c.ruDuration = 50.0;
  c.ruStartTime = 5.0;
  c.quakeCase = 1;
  c.quakeType = 1;
  c.quakeFrequency = 0.5;
  c.quakeCycles = 20;
  c.quakeStartTime = 5.0;
  c.quakeComponents = 3;
  c.kx = 0.3;
  c.ky = 0.15;
  c.kv = 0.1;
  data.mode = 1;
  return data;
}

// Counts pixels of exactly this colour inside r, including its right and bottom edges, clipped to
// the image.
int CountColour(const wxImage& image, const trigger_graph::Rect& r, unsigned char red,
                unsigned char green, unsigned char blue) {
  int count = 0;
  for (int y = std::max(0, r.top); y < std::min(image.GetHeight(), r.bottom + 1); ++y)
    for (int x = std::max(0, r.left); x < std::min(image.GetWidth(), r.right + 1); ++x)
      if (image.GetRed(x, y) == red && image.GetGreen(x, y) == green && image.GetBlue(x, y) == blue)
        ++count;
  return count;
}

TEST(TriggerGraphWindow, DrawsTheCurvesOfTheCase) {
  COrbeckDoc doc;
  auto* window = new CDialogMonitorOccur(nullptr, LoadingCase(), 1, &doc, nullptr);
  window->SetSize(420, 640);
  window->Show();
  Pump();
  const auto& m = window->Model();
  // Both labels are hidden because the case turns on pore pressure and quake.
  EXPECT_FALSE(window->IsNoWaterLabelShown());
  EXPECT_FALSE(window->IsNoLowerLabelShown());
  EXPECT_EQ(window->TimeLabelText(), "Image");
  // Mode 1 keeps the computed ranges, so the time label stays "Image".
  EXPECT_DOUBLE_EQ(m.m_lowTimeMax, 45.0);  // 20 cycles at 0.5 Hz from 5 s

  // The same painting into a bitmap: blue curves inside every plot.
  const wxSize client = window->GetClientSize();
  // A 24-bit bitmap on white, so the counts below see only what the painting draws.
  wxBitmap bitmap(client.x, client.y, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    PaintTriggerGraph(dc, m);
  }
  const wxImage image = bitmap.ConvertToImage();
  SaveShot(image, "trigger_graph");
  // The seismic curves oscillate at six samples per pixel, so they are expected to cover more
  // pixels than the plot's width; the ru curve, at one sample per pixel, needs only half.
  EXPECT_GT(CountColour(image, m.m_ruPlot, 0, 0, 255), m.m_ruPlot.Width() / 2);
  for (int k = 0; k < 3; ++k)
    EXPECT_GT(CountColour(image, m.m_kPlot[k], 0, 0, 255), m.m_kPlot[k].Width()) << k;
  // The graph backgrounds.
  EXPECT_GT(CountColour(image, m.m_ruOuter, 224, 255, 255), 100);
  EXPECT_GT(CountColour(image, m.m_kOuter[0], 255, 255, 224), 100);

  // Following a run: the window moves with the time, markers appear.
  TriggerGraphData following = LoadingCase();
  // In mode 2 the fresh document's clock stands at 0, so the label is "0.0 sec". The window end is
  // max(period, trunc(0.3 × period)), the period itself, which this case makes 10.
  following.mode = 2;
  window->SetGraphData(following, 2);
  window->UpdateGraphScale(1);
  EXPECT_EQ(window->TimeLabelText(), "0.0 sec");
  EXPECT_DOUBLE_EQ(window->Model().m_lowTimeMax, 10.0);
  // Destroy defers the deletion; the pump lets it run before the test ends.
  window->Destroy();
  Pump();
}

// The rain samples peak at 18 mm, so the top is 20.
TEST(TriggerGraphWindow, HeavyRainTitles) {
  TriggerGraphData data = LoadingCase();
  data.calcCondition.quakeCase = 0;
  data.calcCondition.rainCase = 1;
  data.rain.samples.Add(0.0, 4.0);
  data.rain.samples.Add(600.0, 18.0);
  data.rain.samples.Add(1200.0, 9.0);
  auto* window = new CDialogMonitorOccur(nullptr, data, 1, nullptr, nullptr);
  window->Show();
  Pump();
  EXPECT_EQ(window->LowerGroupTitle(), "10分間雨量");
  EXPECT_DOUBLE_EQ(window->Model().m_rainMax, 20.0);  // 18 mm: 0 .. 20
  window->Destroy();
  Pump();
}

// A 4 × 3 tsunami mesh whose level is 0.5 × row + 0.01 × column, with (0, 0) set below the shown
// threshold. Step 10 at 0.2 s gives 2.0 s.
class MonitorCase : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.m_Property.calcArea.nx = 4;
    doc.m_Property.calcArea.ny = 3;
    doc.m_Property.calcArea.xmax = 30.0;
    doc.m_Property.calcArea.ymax = 20.0;
    doc.m_Property.calcCondition.analysisMode = 1;
    doc.m_bHasResults = 1;
    // SetUp uses ASSERT so that a failed mesh stops the test before GetMesh is used.
    ASSERT_TRUE(doc.m_Tsunami.AddMesh(doc.m_Property.calcArea));
    CTsunamiMesh* mesh = doc.m_Tsunami.GetMesh(0);
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 4; ++i) mesh->SetLevel(i, r, 0.5 * r + 0.01 * i, false);
    mesh->SetLevel(0, 0, 0.0004, false);
    doc.m_Tsunami.currentStep = 10;
    doc.m_Tsunami.settings.timeStep = 0.2;
    doc.m_Property.meshParam.areaCode.assign(12, 0.0);
    doc.m_Property.meshParam.areaCode[1] = 1.0;
  }
  COrbeckDoc doc;
  platform::testing_support::TempDir scratch{"monitor"};
  CSystemData settings{scratch / "SystemData.sxm"};
};

TEST_F(MonitorCase, ShowsTheValuesAndFollowsItsControls) {
  auto* dialog = new CDialogMonitorValue(nullptr, doc, settings);
  dialog->Show();
  Pump();
  CSpreadSheet& sheet = dialog->Sheet();
  EXPECT_EQ(sheet.GetMaxCols(), 4);
  EXPECT_EQ(sheet.GetMaxRows(), 3);
  EXPECT_EQ(dialog->StepText(), "Step : 10  Time : 2.0 sec");
  // Row 2 is shown first: 0.5 × 2 + 0 = 1.00 in cell (1, 1).
  EXPECT_EQ(sheet.GetText(1, 1), "    1.00");  // the northern row first
  EXPECT_EQ(sheet.GetText(1, 3), "");          // 0.0004 hidden
  // With (1, 3) hidden, the minimum is 0.01 at column 2 of the bottom row. The maximum is 1.03 at
  // column 4 of the top row, shown as 1.0.
  EXPECT_EQ(dialog->MinMaxText(), "Min = 0.0 (2,3) Max = 1.0 (4,1)");
  EXPECT_EQ(sheet.GetBackColor(2, 1), MakeColorRef(255, 208, 208));
  dialog->SetShowZero(true);
  EXPECT_EQ(sheet.GetText(1, 3), "    0.00");
  // Showing zeros moves the minimum to the 0.0004 cell.
  EXPECT_EQ(dialog->MinMaxText(), "Min = 0.0 (1,3) Max = 1.0 (4,1)");

  Shot(dialog, "monitor");
  // Text sizes return exactly to the opening state.
  const int column = sheet.GetColSize(0), row = sheet.GetRowSize(0);
  // Size 2 sets the base column width and 1.3 times the base row height; size 1 must bring back
  // the opening sizes exactly.
  dialog->SelectTextSize(2);
  EXPECT_EQ(sheet.GetColSize(0), dialog->BaseColumnWidth());
  EXPECT_EQ(sheet.GetRowSize(0), static_cast<int>(dialog->BaseRowHeight() * 1.3));
  dialog->SelectTextSize(1);
  EXPECT_EQ(sheet.GetColSize(0), column);
  EXPECT_EQ(sheet.GetRowSize(0), row);

  // The maximum levels so far (all 0 here), shown as zeros.
  dialog->SelectItem(1);
  EXPECT_EQ(sheet.GetText(4, 1), "    0.00");
  EXPECT_EQ(dialog->MinMaxText(), "Min = 0.0 (1,1) Max = 0.0 (1,1)");
  EXPECT_EQ(dialog->ItemTexts().size(), 2u);

  // It cannot be made smaller than 650 x 250.
  dialog->SetSize(300, 100);
  Pump();
  EXPECT_GE(dialog->GetSize().x, 650);
  dialog->Destroy();
  Pump();
}

TEST(OutputTextDialog, MarksOneItemAndRefusesAnIncompleteChoice) {
  auto* dialog = new CDialogOutputText(nullptr);
  dialog->Show();
  Pump();
  // The hook records the message boxes instead of showing them, so the refused Confirm calls do
  // not block.
  platform::ScopedMessageBoxHook hook;
  const auto& shown = hook.Shown();
  dialog->SetShownPath("/tmp/out.txt");
  EXPECT_FALSE(dialog->Confirm());
  dialog->ClickCell(2, 5);
  dialog->ClickCell(2, 9);
  dialog->ClickCell(1, 3);
  dialog->SetShownPath("");
  EXPECT_FALSE(dialog->Confirm());
  // Exactly two refusals are expected: one with a path but no item, and one with an item but no
  // path.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Please Select File.");
  EXPECT_EQ(shown[0].icon, platform::MsgIcon::Information);
  dialog->SetShownPath("/tmp/second.txt");
  Shot(dialog, "output_text");
  ASSERT_TRUE(dialog->Confirm());
  // After the three clicks, one item is marked, and Confirm stores its index with the shown path.
  EXPECT_EQ(dialog->m_choice.itemIndex, 8);
  EXPECT_EQ(dialog->m_choice.outputPath, "/tmp/second.txt");
  dialog->Destroy();
  Pump();
}

TEST(HtmlGuide, ShowsThePageOrSaysItIsMissing) {
  const platform::testing_support::TempDir scratch("guide_window");
  const fs::path root = scratch.path();
  fs::create_directories(root / "Systems");
  // A page written as UTF-8 where request 1229 looks for it, under Systems in the scratch root.
  std::ofstream(root / "Systems" / "MouseMoveJ.htm")
      << "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
         "</head><body><h2>ガイド</h2><p>左ボタンで回します。</p></body></html>";

  guide_page::GuideRequest request = guide_page::RequestFor(1229);
  auto* guide = new CDialogHtmlGuide(nullptr, request, root);
  guide->Show();
  Pump();
  EXPECT_EQ(guide->GetTitle().utf8_string(), "画面の動かし方のガイド");
  EXPECT_EQ(guide->CloseButton()->GetLabel().utf8_string(), "閉じる");
  EXPECT_EQ(guide->ShownPage(), root / "Systems" / "MouseMoveJ.htm");
  EXPECT_NE(guide->Html()->ToText().utf8_string().find("左ボタンで回します"), std::string::npos)
      << guide->Html()->ToText().utf8_string();
  // Dragging bigger: the page grows and the button follows the corner.
  const wxRect html = guide->Html()->GetRect(), button = guide->CloseButton()->GetRect();
  // Growing the client area must widen and heighten the page by the same amounts and move the
  // button with the corner; PumpUntil waits for the layout to catch up.
  guide->SetClientSize(guide->GetClientSize() + wxSize(100, 50));
  ASSERT_TRUE(PumpUntil([&] { return guide->Html()->GetRect().width == html.width + 100; }));
  EXPECT_EQ(guide->Html()->GetRect().width, html.width + 100);
  EXPECT_EQ(guide->Html()->GetRect().height, html.height + 50);
  EXPECT_EQ(guide->CloseButton()->GetPosition(), button.GetPosition() + wxPoint(100, 50));
  guide->Destroy();

  // The page installed with the program.
  auto* installed = new CDialogHtmlGuide(nullptr, request, MORVANE_DISPLAY_DIR);
  installed->Show();
  Pump();
  EXPECT_FALSE(installed->ShownPage().empty());
  Shot(installed, "guide");
  installed->Destroy();
  // Every page the program asks for opens from the installed pages.
  for (int id : guide_page::GuideMessageIds()) {
    auto* page = new CDialogHtmlGuide(nullptr, guide_page::RequestFor(id), MORVANE_DISPLAY_DIR);
    page->Show();
    Pump();
    EXPECT_FALSE(page->ShownPage().empty()) << id;
    if (id == 1241) Shot(page, "guide_soil");
    page->Destroy();
  }

  // The landslide-area page is not there: the window says so.
  auto* missing = new CDialogHtmlGuide(nullptr, guide_page::RequestFor(1243), root);
  missing->Show();
  Pump();
  EXPECT_TRUE(missing->ShownPage().empty());
  EXPECT_NE(missing->Html()->ToText().utf8_string().find("見つかりません"), std::string::npos);
  EXPECT_EQ(missing->GetSize(), wxSize(580, 600));
  missing->Destroy();
  Pump();
}

TEST(TitleScreen, StartStoresTheCheckBoxAndEscapeNothing) {
  const platform::testing_support::TempDir scratch("title");
  CSystemData settings(scratch / "SystemData.sxm");
  // The screen function runs the dialog modally and returns whether it was closed with Start.
  const auto screen = MakeTitleScreen(settings);
  // Start with the box ticked, from inside the modal run.
  wxTheApp->CallAfter([] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* title = dynamic_cast<CDialogOpeningSelvora*>(w)) {
        title->SkipCheckBox()->SetValue(true);
        SaveShot(title->MakePictures()[2].ConvertToImage(), "title_diagram");
        Shot(title, "title");
        title->Start();
      }
  });
  // Start with the box ticked stores 1 and returns true.
  EXPECT_TRUE(screen(nullptr));
  EXPECT_EQ(settings.skipTitleScreen, 1);

  // Escape: nothing stored, whatever the box shows.
  settings.skipTitleScreen = 0;
  // Escape goes through the char hook; the ticked box is then ignored, the flag stays 0, and the
  // call returns false.
  wxTheApp->CallAfter([] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* title = dynamic_cast<CDialogOpeningSelvora*>(w)) {
        title->SkipCheckBox()->SetValue(true);
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        title->GetEventHandler()->ProcessEvent(escape);
      }
  });
  EXPECT_FALSE(screen(nullptr));
  EXPECT_EQ(settings.skipTitleScreen, 0);

  // MakePictures is static, so the three pictures can be built and measured without a dialog.
  const auto pictures = CDialogOpeningSelvora::MakePictures();
  EXPECT_EQ(pictures[0].GetSize(), wxSize(720, 60));
  EXPECT_EQ(pictures[1].GetSize(), wxSize(1036, 123));
  EXPECT_EQ(pictures[2].GetSize(), wxSize(1042, 427));
}

}  // namespace
