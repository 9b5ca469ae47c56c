// The File menu's background image through the program's own frame (run
// under xvfb-run): a BMP or a JPEG chosen in the dialog and accepted lands
// in the ground's texture record and on surfaces 1 and 3 and marks the case
// modified; Cancel leaves the working bitmaps and the case as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include <wx/app.h>

#include "controls/wx/spread_sheet.h"
#include "core/image.h"
#include "dialogs/texture/wx/texture_dialog.h"
#include "model/texture.h"
#include "platform/test_temp_dir.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "view/image_output.h"
#include "view/wx/orbeck_view.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as raw bytes, or an empty vector when it cannot be opened. The Cancel
// test uses it to compare the texture and preview files before and after.
std::vector<char> FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A single-colour 16 by 8 image with pixels stored as r, g, b triples, so its 128 pixels give 384
// bytes.
RgbImage Picture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  RgbImage image;
  image.width = 16;
  image.height = 8;
  for (int k = 0; k < image.width * image.height; ++k) image.pixels.insert(image.pixels.end(), {r, g, b});
  return image;
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// dialog reads it.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Finds the texture dialog only while it runs its modal loop. Returns null when the command opened
// no dialog, so RunDialog can report that.
CDialogTextureSetting* OpenTextureDialog() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<CDialogTextureSetting*>(w); d != nullptr && d->IsModal()) return d;
  return nullptr;
}

class BackgroundImage : public CProgramTest {
 protected:
  std::string StartFile() const override { return MORVANE_SAMPLES_DIR "/landslide/slope.mvx21"; }

  // Runs the command; `act` works on the open dialog from inside its modal
  // loop and must end it.
  bool RunDialog(std::function<void(CDialogTextureSetting&)> act) {
    // Stays false when the queued callback finds no open dialog, which makes RunDialog return
    // false.
    bool seen = false;
    // The queued callback runs on the next turn of an event loop, which here is the dialog's modal
    // loop started by ExecuteCommand below.
    wxTheApp->CallAfter([&] {
      CDialogTextureSetting* dialog = OpenTextureDialog();
      if (dialog == nullptr) return;
      seen = true;
      act(*dialog);
      // A dialog that `act` left open, for example after a refused OK or a failed assertion, is
      // cancelled so that ExecuteCommand returns and the test cannot hang.
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    Controller().ExecuteCommand(cmd::kReadBackgroundImage);
    Pump();
    return seen;
  }
  platform::testing_support::TempDir dir;
};

TEST_F(BackgroundImage, ChosenImageLandsOnTheTerrainSurfaces) {
  ASSERT_TRUE(Controller().IsCommandEnabled(cmd::kReadBackgroundImage));
  // Each entry gives the expected red value of the first texture pixel: 250 for the red BMP and 10
  // for the blue JPEG.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint8_t red;
  } images[] = {{"field.bmp", EncodeBmp24(Picture(250, 10, 10)), 250},
                {"photo.jpg", scene::EncodeJpeg(Picture(10, 10, 250), 95), 10}};
  for (const auto& image : images) {
    const fs::path file = dir / image.name;
    Write(file, image.bytes);
    // Clearing the flag first means IsModified below reflects only this accept.
    Doc().SetModified(false);
    ASSERT_TRUE(RunDialog([&](CDialogTextureSetting& dialog) {
      ASSERT_TRUE(dialog.SelectImageFile(file.string(), image.name));
      dialog.Sheet().SetText(1, 3, "768");  // C at three quarters of the width
      // Reports the edited cell to the dialog's model, as a user's edit would. The expected
      // corners[2].x of 0.75 is 768 over the 1024-pixel texture width checked below.
      dialog.Model().CornerCellChanged(dialog.Sheet(), 1, 3);
      wx_testing::Press(&dialog, wxID_OK);
    })) << image.name;
    EXPECT_TRUE(Doc().IsModified()) << image.name;
    // Surface 0 is checked along with 1 and 3; all three must carry the same texture record.
    for (int surface : {0, 1, 3}) {
      const CTextureInformation& t = Doc().GetField(surface).GetTexture();
      EXPECT_EQ(t.imageFile, file.string()) << image.name << " " << surface;
      EXPECT_EQ(t.secondFile, image.name) << image.name << " " << surface;
      EXPECT_EQ(t.bitmapFile, Doc().m_strTexturePath) << image.name << " " << surface;
      EXPECT_DOUBLE_EQ(t.corners[2].x, 0.75) << image.name << " " << surface;
      ASSERT_TRUE(t.HasImage()) << image.name << " " << surface;
      // The 16-pixel-wide source is expected to come out 1024 pixels wide in the working texture.
      EXPECT_EQ(t.GetImage()->width, 1024);
      // The tolerance of 8 leaves room for JPEG compression and for scaling.
      EXPECT_NEAR(t.GetImage()->pixels[0], image.red, 8) << image.name << " " << surface;
    }
    const auto preview = LoadPictureFile(Doc().m_strPreviewPath);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 288);
  }
}

// The accepted image is draped over the terrain in the 3D view: its colour
// (drawn as a decal, so unshaded) covers much of the view, where none was
// before.
TEST_F(BackgroundImage, AcceptedImageShowsOnTheTerrainInTheView) {
  // Counts near-magenta pixels (red and blue above 235, green below 30) in the view and returns
  // that count together with the total pixel count.
  const auto magentaPixels = [this] {
    RgbImage image;
    EXPECT_TRUE(frame->View().ReadViewImage(image));
    std::size_t n = 0;
    // `k + 2 < size` stops before a trailing partial triple.
    for (std::size_t k = 0; k + 2 < image.pixels.size(); k += 3)
      if (image.pixels[k] > 235 && image.pixels[k + 1] < 30 && image.pixels[k + 2] > 235) ++n;
    return std::pair<std::size_t, std::size_t>(n, image.pixels.size() / 3);
  };
  const auto before = magentaPixels();
  ASSERT_GT(before.second, 0u);
  // Before the image is applied, under one pixel in a thousand may match.
  EXPECT_LT(before.first, before.second / 1000);

  const fs::path file = dir / "magenta.bmp";
  // 250, 5, 250 falls inside the thresholds that magentaPixels counts.
  Write(file, EncodeBmp24(Picture(250, 5, 250)));
  ASSERT_TRUE(RunDialog([&](CDialogTextureSetting& dialog) {
    ASSERT_TRUE(dialog.SelectImageFile(file.string(), "magenta.bmp"));
    wx_testing::Press(&dialog, wxID_OK);
  }));
  // Lets the view redraw with the new texture before it is read back.
  Pump();
  const auto after = magentaPixels();
  // More than one pixel in twenty must now match. A 640 by 480 view, for example, needs over
  // 15360.
  EXPECT_GT(after.first, after.second / 20) << after.first << " of " << after.second;
}

TEST_F(BackgroundImage, CancelLeavesBitmapsAndCaseAsTheyWere) {
  const fs::path first = dir / "first.bmp";
  Write(first, EncodeBmp24(Picture(0, 200, 0)));
  ASSERT_TRUE(RunDialog([&](CDialogTextureSetting& dialog) {
    ASSERT_TRUE(dialog.SelectImageFile(first.string(), "first.bmp"));
    wx_testing::Press(&dialog, wxID_OK);
  }));
  // The first accept marked the case modified. The flag is cleared so the checks below measure
  // only the cancelled dialog.
  Doc().SetModified(false);
  const auto texture = FileBytes(Doc().m_strTexturePath);
  const auto preview = FileBytes(Doc().m_strPreviewPath);
  ASSERT_FALSE(texture.empty());

  const fs::path second = dir / "second.jpg";
  Write(second, scene::EncodeJpeg(Picture(200, 0, 200), 90));
  ASSERT_TRUE(RunDialog([&](CDialogTextureSetting& dialog) {
    ASSERT_TRUE(dialog.SelectImageFile(second.string(), "second.jpg"));
    // The corners are also changed before Cancel, so position edits must be discarded as well as
    // the file choice.
    dialog.Model().ResetPosition(dialog.Sheet());
    dialog.EndModal(wxID_CANCEL);
  }));
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(FileBytes(Doc().m_strTexturePath), texture);
  EXPECT_EQ(FileBytes(Doc().m_strPreviewPath), preview);
  EXPECT_EQ(Doc().GetField(0).GetTexture().imageFile, first.string());
  EXPECT_EQ(Doc().GetField(3).GetTexture().secondFile, "first.bmp");
  // After Cancel, no file whose name contains ".pending" may remain beside the working texture.
  for (const auto& e : fs::directory_iterator(fs::path(Doc().m_strTexturePath).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".pending"), std::string::npos) << e.path();

  // A cleared corner: OK is refused and the dialog stays open.
  ASSERT_TRUE(RunDialog([&](CDialogTextureSetting& dialog) {
    // Clearing row 2, column 2 leaves a corner empty. The dialog must then refuse OK, and
    // RunDialog cancels it afterwards.
    dialog.Sheet().SetText(2, 2, "");
    dialog.Model().CornerCellChanged(dialog.Sheet(), 2, 2);
    wx_testing::Press(&dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
  }));
  EXPECT_FALSE(Doc().IsModified());
  // After the refused OK, the corner still holds its earlier value of 0.0.
  EXPECT_DOUBLE_EQ(Doc().GetField(0).GetTexture().corners[1].y, 0.0);
}

}  // namespace
