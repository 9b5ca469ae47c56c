/*
 * Tests COrbeckDoc::RefreshTextures inside a temporary folder. The fixture points the document's
 * work folder at dir/work and writes a 2x2 24-bit BMP named photo.bmp in dir, so a source image
 * lies beside any data file placed there. The cases cover three situations: no source image, an
 * image from another machine found by its base name, and a missing image that warns once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/image.h"
#include "document/orbeck_doc.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Textures : ::testing::Test {
  Textures() {
    fs::create_directories(dir / "work");
    doc.m_strWorkFolder = (dir / "work").string();
    RgbImage image;
    image.width = image.height = 2;
    // 12 bytes are 2 x 2 pixels x 3 channels, all set to 90.
    image.pixels.assign(12, 90);
    platform::WriteFileAtomically(dir / "photo.bmp", EncodeBmp24(image));
  }
  platform::testing_support::TempDir dir{"textures"};
  COrbeckDoc doc;
};

}  // namespace

TEST_F(Textures, NoSourceImageDeletesTheWorkingBitmaps) {
  // The test expects these two names in the work folder to be the working bitmap and the preview
  // that RefreshTextures deletes.
  std::ofstream(dir / "work" / "texture.bmp") << "x";
  std::ofstream(dir / "work" / "preview.bmp") << "x";
  doc.RefreshTextures();
  EXPECT_FALSE(fs::exists(dir / "work" / "texture.bmp"));
  EXPECT_FALSE(fs::exists(dir / "work" / "preview.bmp"));
}

TEST_F(Textures, ImageBesideTheDataFileIsFoundByItsBaseName) {
  CTextureInformation& t = doc.GetField(0).GetTexture();
  // Stored on another machine: a drive letter and backslashes.
  t.imageFile = "D:\\photos\\photo.bmp";
  // secondFile is taken before imageFile for the base name, and the test expects only "photo.bmp"
  // beside case.svt to be looked up, not a folder two levels up.
  t.secondFile = "..\\..\\photo.bmp";
  doc.m_strDataPath = (dir / "case.svt").string();
  platform::ScopedMessageBoxHook hook;
  doc.RefreshTextures();
  // Finding the image must show no warning, and both fields must end up naming the found file.
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_EQ(t.imageFile, (dir / "photo.bmp").string());
  EXPECT_EQ(doc.GetField(3).GetTexture().imageFile, t.imageFile);
  EXPECT_TRUE(fs::exists(dir / "work" / "texture.bmp"));
}

TEST_F(Textures, MissingImageWarnsOnceAndDropsTheTexture) {
  CTextureInformation& t = doc.GetField(0).GetTexture();
  t.imageFile = "/nowhere/gone.jpg";
  t.secondFile = "gone.jpg";
  doc.m_strDataPath = (dir / "case.svt").string();
  platform::ScopedMessageBoxHook hook;
  doc.RefreshTextures();
  // Neither stored path names a file, so exactly one warning is expected, led by the base name of
  // secondFile.
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text,
            "gone.jpg 画像ファイルがありません。\n通常の地形描画となります。");
  EXPECT_TRUE(t.imageFile.empty());
}
