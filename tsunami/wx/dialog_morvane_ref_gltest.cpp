// The placement dialog on the bundled landslide-tsunami sample: it shows the
// stored case at its placement, OK stores it, and the conversion then writes
// the ground-change grids. A picture of the dialog is left for a look.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/modalhook.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "controls/wx/exp_button.h"
#include "dialogs/display/wx/html_guide.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"
#include "tsunami/landslide_case.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/wx/dialog_morvane_ref.h"

namespace fs = std::filesystem;

TEST(DialogMorvaneRef, OkOnTheSampleStoresThePlacementAndTheGridsAppear) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
  platform::testing_support::TempDir dir;
  const char* src = std::getenv("MORVANE_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  fs::copy(fs::path(src) / "samples/landslide", dir.path(), fs::copy_options::recursive);
  platform::ScopedMessageBoxHook boxes;
  COrbeckDoc doc;
  ASSERT_EQ(doc.LoadDocumentFile((dir / "slope-tsunami.svt").string()), 1);
  // What the frame does after a load: the case is relinked beside the file.
  LoadLandslideCaseForTsunami(doc.m_Tsunami.settings, doc.m_Tsunami.settings.landslideCaseFile,
                              true, doc.m_strDataPath);
  ASSERT_EQ(doc.m_Tsunami.settings.landslideCaseFile, (dir / "slope.mvx21").string());

  auto* dialog = new CDialogMorvaneRef(nullptr, doc);
  dialog->Show();
  wx_testing::Pump();
  CMorvaneRefModel& m = dialog->Model();
  EXPECT_TRUE(m.placementEnabled);
  EXPECT_EQ(m.placeX, 700.0);
  EXPECT_EQ(m.placeY, 600.0);
  EXPECT_EQ(m.stepCount, 17);

  // The map: coloured terrain with the framed landslide area.
  const wxBitmap map = dialog->RenderMap();
  ASSERT_TRUE(map.IsOk());
  const wxImage image = map.ConvertToImage();
  int black = 0, coloured = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      black += r == 0 && g == 0 && b == 0;
      coloured += !(r == g && g == b);
    }
  EXPECT_GT(black, 100);
  EXPECT_GT(coloured, image.GetWidth() * image.GetHeight() / 2);
  // Pictures of the whole dialog and of the map for a look.
  wx_testing::Shot(dialog, "morvane_ref_dialog");
  wx_testing::SaveShot(image, "morvane_ref_map");

  // OK, then what the landslide-result command does after it.
  dialog->AcceptPlacement();
  dialog->Destroy();
  auto& s = doc.m_Tsunami.settings;
  EXPECT_EQ(s.placementX, 700.0);
  EXPECT_EQ(s.timeStep, 1.0);
  ASSERT_TRUE(LoadLandslideCaseForTsunami(s, s.landslideCaseFile, false, doc.m_strDataPath));
  TsunamiInputJob job;
  job.settings = &s;
  job.tsunamiArea = doc.m_Property.GetCalcArea();
  job.dataFilePath = doc.m_strDataPath;
  job.stopFlag = &doc.m_Tsunami.stop;
  const TsunamiInputResult r = MakeTsunamiInputFromLandslide(job);
  EXPECT_EQ(r.outcome, TsunamiInputOutcome::Made);
  EXPECT_EQ(r.filesMade, 17);
  EXPECT_TRUE(fs::exists(r.inputFolder / "M0000000.dat"));
  EXPECT_TRUE(fs::exists(r.inputFolder / "M0000160.dat"));
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

// The guide button opens the program's own guide window on the installed
// page; both help buttons carry their pictures.
TEST(DialogMorvaneRef, GuideButtonOpensTheGuideWindowOnTheInstalledPage) {
  COrbeckDoc doc;
  auto* dialog = new CDialogMorvaneRef(nullptr, doc);
  dialog->Show();
  wx_testing::Pump();
  for (int id : {1133, 1135, 1718, 1720}) {
    auto* button = dynamic_cast<CExpButton*>(dialog->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->State().m_nDrawStyle, 8) << id;  // drawn with its two pictures
  }
  struct GuideHook : wxModalDialogHook {
    int Enter(wxDialog* d) override {
      if (auto* guide = dynamic_cast<CDialogHtmlGuide*>(d)) {
        title = guide->GetTitle().utf8_string();
        page = guide->ShownPage();
        return wxID_CANCEL;  // seen; not left waiting for a person
      }
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    std::string title;
    fs::path page;
  } hook;
  hook.Register();
  platform::ScopedMessageBoxHook boxes;
  ASSERT_NE(dialog->FindWindow(1718), nullptr);
  wx_testing::Press(dialog->FindWindow(1718));
  hook.Unregister();
  EXPECT_EQ(hook.title, "地すべり領域の設定");
  EXPECT_EQ(hook.page.filename(), "SetMorvaneJ.htm");
  EXPECT_TRUE(boxes.Shown().empty());
  dialog->Destroy();
}

// The help buttons open only a file that lies beside the program; a missing
// guide or video starts nothing.
TEST(DialogMorvaneRef, HelpFilesThatAreNotInstalledStartNothing) {
  for (const char* stored : {"Systems\\NoSuchGuideJ.htm", "Systems\\NoSuchVideoJ.wmv", ""})
    EXPECT_FALSE(OpenInstalledHelpFile(stored)) << stored;
}

// The stored name of the placement guide is a web archive page; the program
// installs an HTML page of that name, which is what the button opens. A
// video is opened only when it is there, and no name leaves the folder.
TEST(DialogMorvaneRef, HelpNamesFindTheInstalledFiles) {
  const platform::testing_support::TempDir scratch("placement_help");
  const fs::path root = scratch.path();
  fs::create_directories(root / "Systems");
  std::ofstream(root / "Systems" / "SetMorvaneJ.htm") << "<html></html>";
  const struct {
    const char* stored;
    const char* found;  // relative to root; nullptr: nothing
  } cases[] = {
      {"Systems\\SetMorvaneJ.mht", "Systems/SetMorvaneJ.htm"},
      {"Systems\\SetMorvaneJ.wmv", nullptr},
      {"..\\Systems\\SetMorvaneJ.htm", nullptr},
      {"/etc/passwd", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<fs::path> file = InstalledHelpFile(root, c.stored);
    if (c.found == nullptr)
      EXPECT_FALSE(file) << c.stored;
    else
      EXPECT_EQ(file, root / c.found) << c.stored;
  }
  std::ofstream(root / "Systems" / "SetMorvaneJ.wmv") << "video";
  EXPECT_EQ(InstalledHelpFile(root, "Systems\\SetMorvaneJ.wmv"), root / "Systems" / "SetMorvaneJ.wmv");
}
