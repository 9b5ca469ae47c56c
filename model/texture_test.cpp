/*
 * Unit tests for the texture record: texture coordinates that are bilinear and clamped, what Copy
 * and Reset keep, loading with no image file, and a stored record read from a fixture and written
 * back byte for byte. No test obtains a texture name, so none needs an OpenGL context.
 */
#include "model/texture.h"

#include <gtest/gtest.h>

#include "model/test_fixtures.h"
#include "platform/archive.h"

namespace {

TEST(CTextureInformationTest, TexCoordIsBilinearAndClamped) {
  CTextureInformation t;
  struct Case {
    double x, y, s, tt;
  };
  // With the default corners and placement, (250, 125) gives (0.5, 0.25) and (500, 500) gives (1,
  // 1), which fits a 0..500 placement on both axes; (-10, 600) is clamped to the (0, 500) corner.
  for (const Case& c : {Case{250, 125, 0.5, 0.25}, Case{-10, 600, 0, 1}, Case{500, 500, 1, 1}}) {
    const Point2D st = t.GetTexCoord(c.x, c.y);
    EXPECT_DOUBLE_EQ(st.x, c.s);
    EXPECT_DOUBLE_EQ(st.y, c.tt);
  }
  t.corners[1] = Point2D(2, 0);
  t.corners[2] = Point2D(2, 1);
  t.SetPlacement(100, 100, 200, 300);
  // u = (175 - 100) / 100 = 0.75 and v = (150 - 100) / 200 = 0.25; with the corners (0,0), (2,0),
  // (2,1), (0,1), bilinear blending gives s = 2u = 1.5 and t = v = 0.25.
  const Point2D st = t.GetTexCoord(175, 150);
  EXPECT_DOUBLE_EQ(st.x, 1.5);
  EXPECT_DOUBLE_EQ(st.y, 0.25);
}

TEST(CTextureInformationTest, CopyAndResetKeepWhatTheyShould) {
  CTextureInformation a;
  a.imageFile = "写真.jpg";
  a.secondFile = "b";
  a.bitmapFile = "c.bmp";
  a.corners[2] = Point2D(3, 4);
  a.SetPlacement(1, 2, 3, 4);
  CTextureInformation b;
  b.Copy(&a);
  // A null source leaves the values already copied in place.
  b.Copy(nullptr);
  EXPECT_EQ(b.imageFile, "写真.jpg");
  EXPECT_EQ(b.bitmapFile, "c.bmp");
  EXPECT_TRUE(b.corners[2] == Point2D(3, 4));
  EXPECT_EQ(b.placement.xmax, 500.0);  // placement is not copied
  EXPECT_FALSE(b.HasImage());
  b.BindTexture();  // nothing without an image

  a.Reset(0);
  EXPECT_EQ(a.imageFile, "写真.jpg");
  a.Reset(1);
  EXPECT_TRUE(a.imageFile.empty() && a.bitmapFile.empty());
  EXPECT_TRUE(a.corners[2] == Point2D(1, 1));
  EXPECT_EQ(a.placement.xmin, 0.0);
  EXPECT_EQ(a.GetTextureName(), CTextureInformation::kNoTexture);
}

TEST(CTextureInformationTest, NoImageFileMeansNoImage) {
  CTextureInformation t;
  // Only bitmapFile is set; with imageFile empty nothing is loaded and no texture name is
  // obtained.
  t.bitmapFile = (model_test::TestDataDir() / "texture.bin").string();
  EXPECT_EQ(t.LoadTextureImage(), nullptr);
  EXPECT_EQ(t.GetTextureName(), CTextureInformation::kNoTexture);
}

TEST(CTextureInformationTest, StoredRecordRoundTrip) {
  const auto bytes = model_test::Fixture("texture.bin");
  platform::Archive in(bytes);
  CTextureInformation t;
  t.bitmapFile = "old.bmp";
  // Read with a later version and written with an earlier one; the layout is the same for both, so
  // the output must equal the fixture.
  t.Serialize(in, 20020161);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(t.imageFile, "航空写真.jpg");
  EXPECT_EQ(t.secondFile, "second.bmp");
  EXPECT_TRUE(t.bitmapFile.empty());  // not stored: emptied by reading
  EXPECT_TRUE(t.corners[1] == Point2D(2, 0));
  platform::Archive out;
  t.Serialize(out, 20020151);
  EXPECT_EQ(out.Bytes(), bytes);
}

}  // namespace
