// The background image without a display: the record applied to the case,
// the bitmaps kept aside until OK, the corner table, picking and dragging,
// and the preview's overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/sheet_cells.h"
#include "core/image.h"
#include "dialogs/slip/recording_canvas.h"
#include "dialogs/texture/texture_dialog_model.h"
#include "document/orbeck_doc.h"
#include "model/texture.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;
using platform::testing_support::TempDir;

namespace {

// A file that cannot be opened gives an empty vector.
std::vector<char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small picture of one colour, written as a BMP file.
void WriteBmp(const fs::path& path, std::uint8_t r, std::uint8_t g, std::uint8_t b, int w = 4, int h = 2) {
  // Pixels go in as r, g, b triples, w * h of them; the default is 4 by 2, far from either bitmap
  // size.
  RgbImage image;
  image.width = w;
  image.height = h;
  for (int k = 0; k < w * h; ++k) image.pixels.insert(image.pixels.end(), {r, g, b});
  const std::vector<std::uint8_t> bytes = EncodeBmp24(image);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::array<std::uint8_t, 3> FirstPixel(const fs::path& bmp) {
  const std::optional<RgbImage> image = LoadPictureFile(bmp);
  // An unreadable file reads as black, which never equals the red or blue the tests look for.
  if (!image) return {0, 0, 0};
  return {image->pixels[0], image->pixels[1], image->pixels[2]};
}

// The match on ".pending" also counts the ".new" scratch files made beside the pending names.
std::size_t PendingFiles(const fs::path& dir) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".pending") != std::string::npos) ++n;
  return n;
}

struct TextureFixture : ::testing::Test {
  // The work folder is set before EnsureTextureBitmapPaths, so texture.bmp and preview.bmp land in
  // dir/work; the data file sits in dir/images, so the pictures there count as beside it. The
  // program folder is never created.
  TextureFixture() {
    fs::create_directories(dir / "work");
    fs::create_directories(dir / "images");
    doc.m_strWorkFolder = (dir / "work").string();
    EnsureTextureBitmapPaths(doc);
    paths.dataFilePath = (dir / "images" / "case.svt").string();
    paths.programFolder = (dir / "program").string();
    paths.texturePath = doc.m_strTexturePath;
    paths.previewPath = doc.m_strPreviewPath;
    // The capital R keeps "Red.bmp" apart from the reserved bitmap names in any case-sensitive
    // comparison.
    red = dir / "images" / "Red.bmp";
    blue = dir / "images" / "blue.bmp";
    WriteBmp(red, 255, 0, 0);
    WriteBmp(blue, 0, 0, 255);
  }
  // Each call reads the record from the document again, so it sees what earlier applies left
  // there.
  CDataTextureSetting Fresh() { return MakeTextureSetting(doc); }

  TempDir dir;
  COrbeckDoc doc;
  TextureDialogPaths paths;
  fs::path red, blue;
};

}  // namespace

// ---------------------------------------------------------------------------
// The record and the case

TEST_F(TextureFixture, DefaultRecordMapsTheWholeImageOnceWithALowerLeft) {
  // Only the image path is set; the corners keep their defaults.
  CDataTextureSetting r = Fresh();
  r.m_imagePath = red.string();
  ASSERT_TRUE(ApplyTextureSetting(doc, r));
  const CTextureInformation& t = doc.GetField(0).GetTexture();
  t.SetPlacement(100.0, 200.0, 300.0, 600.0);
  // The placement spans x 100 to 300 and y 200 to 600, so the midpoint 200, 400 gives 0.5, 0.5,
  // and 50, 700 is first clamped to the corner 100, 600, giving 0, 1.
  const struct {
    double x, y, s, t;
  } cases[] = {{100, 200, 0, 0}, {300, 200, 1, 0}, {300, 600, 1, 1}, {100, 600, 0, 1}, {200, 400, 0.5, 0.5},
               {50, 700, 0, 1}};  // outside: clamped into the rectangle
  for (const auto& c : cases) {
    const Point2D st = t.GetTexCoord(c.x, c.y);
    EXPECT_DOUBLE_EQ(st.x, c.s) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(st.y, c.t) << c.x << "," << c.y;
  }
}

TEST_F(TextureFixture, ApplyLandsOnGroundSlidingSurfaceAndSurfaceThree) {
  // Staged and committed first, so the texture bitmap exists when the surfaces load it.
  CTextureBitmapStage stage(doc.m_strTexturePath, doc.m_strPreviewPath);
  ASSERT_TRUE(stage.Stage(red));
  ASSERT_TRUE(stage.Commit());
  CDataTextureSetting r = Fresh();
  r.m_imagePath = red.string();
  r.m_imageName = "Red.bmp";
  // Only C moves, so one coordinate shows whether each surface got the copy.
  r.m_corners[2] = Point2D(0.75, 0.5);
  ASSERT_TRUE(ApplyTextureSetting(doc, r));
  for (int surface : {0, 1, 3}) {
    const CTextureInformation& t = doc.GetField(surface).GetTexture();
    EXPECT_EQ(t.imageFile, red.string()) << surface;
    EXPECT_EQ(t.secondFile, "Red.bmp") << surface;
    EXPECT_EQ(t.bitmapFile, doc.m_strTexturePath) << surface;
    EXPECT_DOUBLE_EQ(t.corners[2].x, 0.75) << surface;
    ASSERT_TRUE(t.HasImage()) << surface;
    EXPECT_EQ(t.GetImage()->width, kTextureBitmapSize) << surface;
  }
  // Surface 2 is outside the copy and keeps no image.
  EXPECT_TRUE(doc.GetField(2).GetTexture().imageFile.empty());

  // Read back for the next dialog, with the loaded image's size.
  const CDataTextureSetting again = MakeTextureSetting(doc);
  EXPECT_EQ(again.m_imagePath, red.string());
  EXPECT_EQ(again.m_imageName, "Red.bmp");
  // The size read back is the loaded bitmap's, 1024, not the 4 by 2 source picture's.
  EXPECT_EQ(again.m_imageWidth, kTextureBitmapSize);
  EXPECT_EQ(again.m_imageHeight, kTextureBitmapSize);
  EXPECT_DOUBLE_EQ(again.m_corners[2].x, 0.75);

  // Without an image path no surface loads one, whatever the bitmap holds.
  CDataTextureSetting none = again;
  none.m_imagePath.clear();
  none.m_imageName.clear();
  ASSERT_TRUE(ApplyTextureSetting(doc, none));
  // The bitmap is still on disk, yet no surface loads it: loading follows the image path.
  ASSERT_TRUE(fs::exists(doc.m_strTexturePath));
  for (int surface : {0, 1, 3}) EXPECT_FALSE(doc.GetField(surface).GetTexture().HasImage()) << surface;
}

TEST_F(TextureFixture, RecordWithAClearedCornerIsNotApplied) {
  CDataTextureSetting r = Fresh();
  r.m_imagePath = red.string();
  // Only B's y is cleared, which is already enough to refuse the record.
  r.m_corners[1].y = kNoValue;
  EXPECT_FALSE(ApplyTextureSetting(doc, r));
  EXPECT_TRUE(doc.GetField(0).GetTexture().imageFile.empty());
}

TEST_F(TextureFixture, AssignmentCarriesAreaAndImageSize) {
  // Members with no default in the constructor check that the defaulted copy carries every field.
  CDataTextureSetting r;
  r.m_calcArea.xmin = 12.5;
  r.m_imageWidth = 640;
  r.m_imageHeight = 480;
  r.m_previewPath = "p";
  CDataTextureSetting s;
  s = r;
  EXPECT_DOUBLE_EQ(s.m_calcArea.xmin, 12.5);
  EXPECT_EQ(s.m_imageWidth, 640);
  EXPECT_EQ(s.m_imageHeight, 480);
  EXPECT_EQ(s.m_previewPath, "p");
}

// ---------------------------------------------------------------------------
// The bitmaps kept aside

TEST_F(TextureFixture, DiscardedStageLeavesTheBitmapsAsTheyWere) {
  {
    // The scope ends the first stage, leaving real bitmaps made from blue to compare against.
    CTextureBitmapStage first(doc.m_strTexturePath, doc.m_strPreviewPath);
    ASSERT_TRUE(first.Stage(blue));
    ASSERT_TRUE(first.Commit());
  }
  const auto texture = Bytes(doc.m_strTexturePath);
  const auto preview = Bytes(doc.m_strPreviewPath);
  {
    CTextureBitmapStage stage(doc.m_strTexturePath, doc.m_strPreviewPath);
    ASSERT_TRUE(stage.Stage(red));
    EXPECT_EQ(stage.PreviewToShow(), stage.PendingPreview());
    EXPECT_EQ(FirstPixel(stage.PendingPreview()), (std::array<std::uint8_t, 3>{255, 0, 0}));
    // A picture that cannot be read keeps what was staged.
    WriteBmp(dir / "images" / "broken.bmp", 1, 2, 3);
    // Cut to 20 bytes, the file keeps its name and type but is expected to be unreadable.
    fs::resize_file(dir / "images" / "broken.bmp", 20);
    EXPECT_FALSE(stage.Stage(dir / "images" / "broken.bmp"));
    // The failed Stage keeps the red pair from before, and the preview still shows it.
    EXPECT_TRUE(stage.IsStaged());
    EXPECT_EQ(FirstPixel(stage.PendingPreview()), (std::array<std::uint8_t, 3>{255, 0, 0}));
  }  // never committed: a cancelled dialog
  EXPECT_EQ(Bytes(doc.m_strTexturePath), texture);
  EXPECT_EQ(Bytes(doc.m_strPreviewPath), preview);
  // Leaving the scope without Commit runs the destructor's Discard, so neither pending nor scratch
  // files remain.
  EXPECT_EQ(PendingFiles(dir / "work"), 0u);
}

TEST_F(TextureFixture, CommitPutsBothBitmapsInPlaceAtTheirSizes) {
  CTextureBitmapStage stage(doc.m_strTexturePath, doc.m_strPreviewPath);
  // With nothing staged, Commit returns true and creates no file; the fixture only set the paths.
  EXPECT_TRUE(stage.Commit());  // nothing staged: nothing to do
  EXPECT_FALSE(fs::exists(doc.m_strTexturePath));
  // Unstaged, the real preview path is shown even though no file is there yet.
  EXPECT_EQ(stage.PreviewToShow(), fs::path(doc.m_strPreviewPath));
  ASSERT_TRUE(stage.Stage(red));
  ASSERT_TRUE(stage.Commit());
  const auto texture = LoadPictureFile(doc.m_strTexturePath);
  const auto preview = LoadPictureFile(doc.m_strPreviewPath);
  ASSERT_TRUE(texture && preview);
  // The 4 by 2 source comes out 1024 by 1024 and 288 by 288, whatever its own shape.
  EXPECT_EQ(texture->width, 1024);
  EXPECT_EQ(texture->height, 1024);
  EXPECT_EQ(preview->width, 288);
  EXPECT_EQ(preview->height, 288);
  EXPECT_FALSE(stage.IsStaged());
  EXPECT_EQ(PendingFiles(dir / "work"), 0u);
}

// ---------------------------------------------------------------------------
// The dialog's rules

struct DialogFixture : TextureFixture {
  // Load runs in the body, after both members exist, and fills the sheet from the fresh default
  // record.
  DialogFixture() : model(Fresh(), paths) { model.Load(sheet); }
  CTextureDialogModel model;
  CSheetModel sheet;
};

TEST_F(DialogFixture, TableOpensWithoutDecimalsAndResetsWithFour) {
  // The default corners times 1024, shown without decimals as Load writes them.
  const char* opened[4][2] = {{"0", "0"}, {"1024", "0"}, {"1024", "1024"}, {"0", "1024"}};
  const char* reset[4][2] = {{"0.0000", "0.0000"}, {"1024.0000", "0.0000"}, {"1024.0000", "1024.0000"},
                             {"0.0000", "1024.0000"}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(sheet.GetText(c, r), opened[r - 1][c - 1]) << c << "," << r;
  EXPECT_EQ(sheet.GetText(1, 0), "位置 PX");
  EXPECT_EQ(sheet.GetText(0, 3), "右上 (C)");
  EXPECT_EQ(sheet.GetActiveRow(), 1);
  // B's x is changed to 300 first, so the reset is seen to bring the record back to 1.0, not only
  // the cells.
  sheet.SetText(1, 2, "300");
  model.CornerCellChanged(sheet, 1, 2);
  model.ResetPosition(sheet);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(sheet.GetText(c, r), reset[r - 1][c - 1]) << c << "," << r;
  EXPECT_DOUBLE_EQ(model.Record().m_corners[1].x, 1.0);
}

TEST_F(DialogFixture, EditedCellsOutsideTheImageAreErased) {
  const struct {
    const char* typed;
    const char* kept;
    double fraction;
  } cases[] = {{"1024", "1024", 1.0},     {"0", "0", 0.0},          {"512", "512", 0.5},
               {"1024.5", "", kNoValue}, {"-1", "", kNoValue},      {"abc", "abc", 0.0}};
  for (const auto& c : cases) {
    sheet.SetText(2, 3, c.typed);
    model.CornerCellChanged(sheet, 2, 3);
    EXPECT_EQ(sheet.GetText(2, 3), c.kept) << c.typed;
    EXPECT_DOUBLE_EQ(model.Record().m_corners[2].y, c.fraction) << c.typed;
    EXPECT_DOUBLE_EQ(model.Record().m_corners[2].x, 1.0) << c.typed;
  }
}

TEST_F(DialogFixture, ClearedCornerRefusesOkAndKeepsTheBitmaps) {
  ASSERT_EQ(model.SelectImageFile(red.string(), "Red.bmp"), TextureImageChoice::Accepted);
  // Column 1 of row 4 is D's x; emptying it clears that coordinate.
  sheet.SetText(1, 4, "");
  model.CornerCellChanged(sheet, 1, 4);
  EXPECT_FALSE(model.CanAccept());
  // Refused before the commit, so the red bitmaps stay pending and the real texture is still
  // absent.
  EXPECT_EQ(model.Accept(), TextureAccept::CornerCleared);
  EXPECT_FALSE(fs::exists(doc.m_strTexturePath));
  sheet.SetText(1, 4, "0");
  model.CornerCellChanged(sheet, 1, 4);
  // Retyping 0 restores D, and Accept then commits the red bitmaps kept from the first choice.
  EXPECT_EQ(model.Accept(), TextureAccept::Accepted);
  EXPECT_EQ(FirstPixel(doc.m_strTexturePath), (std::array<std::uint8_t, 3>{255, 0, 0}));
}

TEST_F(DialogFixture, ChoosingAnImage) {
  const struct {
    const char* name;
    TextureImageChoice expected;
  } cases[] = {{"texture.bmp", TextureImageChoice::ReservedName},
               {"preview.bmp", TextureImageChoice::ReservedName},
               {"Texture.bmp", TextureImageChoice::Accepted}};
  // Each case gets its own model, so a refusal cannot be hidden by an earlier choice. Only the
  // exact lower-case bitmap names are reserved; "Texture.bmp" is taken.
  for (const auto& c : cases) {
    const fs::path file = dir / "images" / c.name;
    WriteBmp(file, 0, 255, 0);
    CTextureDialogModel m(Fresh(), paths);
    EXPECT_EQ(m.SelectImageFile(file.string(), c.name), c.expected) << c.name;
    const bool taken = c.expected == TextureImageChoice::Accepted;
    EXPECT_EQ(m.Record().m_imagePath, taken ? file.string() : "") << c.name;
    // An accepted image records the bitmap's size, 1024, not the source's 4 by 2.
    EXPECT_EQ(m.Record().m_imageWidth, taken ? 1024 : 0) << c.name;
    EXPECT_EQ(m.Stage().IsStaged(), taken) << c.name;
  }

  // A file that is not a picture: refused, the earlier choice kept.
  ASSERT_EQ(model.SelectImageFile(red.string(), "Red.bmp"), TextureImageChoice::Accepted);
  // A ".jpg" name with text inside is refused as unreadable.
  std::ofstream(dir / "images" / "notes.jpg") << "not a picture";
  EXPECT_EQ(model.SelectImageFile((dir / "images" / "notes.jpg").string(), "notes.jpg"),
            TextureImageChoice::Unreadable);
  EXPECT_EQ(model.Record().m_imageName, "Red.bmp");

  // A picture whose bitmaps cannot be written (their folder is gone): told
  // apart from an unreadable file, and refused the same way.
  {
    // The record's bitmap paths point into a folder that does not exist, so the picture reads but
    // cannot be written.
    TextureDialogPaths gone = paths;
    CDataTextureSetting r = Fresh();
    r.m_texturePath = (dir / "gone" / "texture.bmp").string();
    r.m_previewPath = (dir / "gone" / "preview.bmp").string();
    CTextureDialogModel m(r, gone);
    EXPECT_EQ(m.SelectImageFile(blue.string(), "blue.bmp"), TextureImageChoice::WriteFailed);
    EXPECT_TRUE(m.Record().m_imagePath.empty());
    EXPECT_FALSE(m.Stage().IsStaged());
  }

  // Removing forgets the image and the staged bitmaps; OK then writes none.
  model.RemoveImageFile(sheet);
  EXPECT_TRUE(model.Record().m_imagePath.empty());
  EXPECT_EQ(model.Record().m_imageWidth, 0);
  // Corners are reset and written with 4 decimals.
  EXPECT_EQ(sheet.GetText(1, 2), "1024.0000");
  EXPECT_EQ(model.Accept(), TextureAccept::Accepted);
  EXPECT_FALSE(fs::exists(doc.m_strTexturePath));
}

TEST_F(TextureFixture, ImageBesideTheDataFileIsShownByName) {
  const struct {
    std::string dataFile;
    std::string image;
    bool byName;
  } cases[] = {{(dir / "images" / "case.svt").string(), (dir / "images" / "a.jpg").string(), true},
               {(dir / "images" / "case.svt").string(), (dir / "other" / "a.jpg").string(), false},
               {(dir / "images" / "case.svt").string(), (dir / "images" / "sub" / "a.jpg").string(), false},
               {"", (dir / "program" / "a.jpg").string(), true},
               {"", (dir / "images" / "a.jpg").string(), false},
               {(dir / "images" / "case.svt").string(), "", false}};
  // Only the image's own folder counts: a subfolder of the data file's folder gives the full path.
  // Without a data file the program folder is the reference, and an empty image path never counts.
  for (const auto& c : cases) {
    TextureDialogPaths p = paths;
    p.dataFilePath = c.dataFile;
    CDataTextureSetting r = Fresh();
    r.m_imagePath = c.image;
    r.m_imageName = "a.jpg";
    const CTextureDialogModel m(r, p);
    EXPECT_EQ(m.IsImageInDataFolder(), c.byName) << c.dataFile << " " << c.image;
    EXPECT_EQ(m.ImageText(), c.byName ? "a.jpg" : c.image) << c.dataFile << " " << c.image;
  }
}

TEST_F(DialogFixture, PickingACornerNeedsLessThanTwentyUnits) {
  const struct {
    Point2D at;
    int row;
  } cases[] = {{{19.9, 19.9}, 1},   {{20.0, 0.0}, 0},     {{0.0, 20.0}, 0},     {{1004.1, 19.9}, 2},
               {{1004.0, 0.0}, 0},  {{1010.0, 1010.0}, 3}, {{10.0, 1010.0}, 4}, {{512.0, 512.0}, 0}};
  // Both distances must be under 20. For B at 1024, 0, x 1004.1 is 19.9 away and picks it, while
  // 1004.0 is exactly 20 away and picks nothing.
  for (const auto& c : cases) EXPECT_EQ(model.PickCorner(c.at), c.row) << c.at.x << "," << c.at.y;

  // Two corners close together: the first in A, B, C, D wins; a cleared
  // corner is never picked.
  model.Record().m_corners[1] = Point2D(0.01, 0.01);
  EXPECT_EQ(model.PickCorner({5.0, 5.0}), 1);
  model.Record().m_corners[0].x = kNoValue;
  EXPECT_EQ(model.PickCorner({5.0, 5.0}), 2);
}

TEST_F(DialogFixture, DraggingACorner) {
  model.SetPreviewSize(2048, 2048);  // two pixels per image unit
  // Press on C (upper right) and release at x 511.5: 511 (0.49 rounds .5 down).
  const CTextureDialogModel::Press press = model.ButtonDown(2047, 0);
  EXPECT_EQ(press.pickedRow, 3);
  EXPECT_EQ(press.readout, "( X , Y ) = ( 1024 , 1024 )");
  EXPECT_TRUE(model.IsDragging());
  // Active row 3 is the picked row, so C is the corner that moves.
  EXPECT_TRUE(model.ButtonUp(1023, 1024, sheet, 1, 3));
  EXPECT_FALSE(model.IsDragging());
  EXPECT_EQ(sheet.GetText(1, 3), "511");
  EXPECT_EQ(sheet.GetText(2, 3), "512");
  EXPECT_DOUBLE_EQ(model.Record().m_corners[2].x, 511.0 / 1024.0);

  // At 511.52 the corner goes to 512.
  model.SetPreviewSize(6400, 6400);
  // At 6.25 pixels per unit, C at 511 sits at pixel 3193.75; 3194 is 511.04, close enough to pick.
  ASSERT_EQ(model.ButtonDown(3194, 3200).pickedRow, 3);  // C, now at (511, 512)
  // 3197 / 6.25 = 511.52, which rounds to 512; y 3200 of 6400 is 512 up.
  EXPECT_TRUE(model.ButtonUp(3197, 3200, sheet, 1, 3));
  EXPECT_EQ(sheet.GetText(1, 3), "512");

  // Released outside the preview: the drag ends, the corner stays.
  model.SetPreviewSize(160, 176);
  // At 160 by 176, pixel 0, 175 is about 0, 5.8 in units, within reach of A.
  ASSERT_EQ(model.ButtonDown(0, 175).pickedRow, 1);
  // x 400 lies outside the preview, so the drag ends with A unchanged.
  EXPECT_TRUE(model.ButtonUp(400, 90, sheet, 1, 1));
  EXPECT_EQ(sheet.GetText(1, 1), "0");
  EXPECT_FALSE(model.ButtonUp(80, 90, sheet, 1, 1));  // no drag: nothing

  // A press away from every corner ends a drag; the mouse readout follows
  // the preview only.
  ASSERT_EQ(model.ButtonDown(159, 175).pickedRow, 2);
  const CTextureDialogModel::Press away = model.ButtonDown(40, 88);  // (256, 512): no corner there
  EXPECT_EQ(away.pickedRow, 0);
  EXPECT_TRUE(away.dragEnded);
  EXPECT_EQ(model.MouseMove(80, 88), "( X , Y ) = ( 512 , 512 )");
  EXPECT_EQ(model.MouseMove(160, 176), "( X , Y ) = ( 1024 , 0 )");  // the extra pixel, clamped
  // x 160 is still taken and clamped, 161 is not: the readout is empty.
  EXPECT_EQ(model.MouseMove(161, 80), "");
  // Outside the preview the mouse point holds the no-value.
  EXPECT_FALSE(model.MousePoint().x != kNoValue);
}

// ---------------------------------------------------------------------------
// The overlay

struct OverlayFixture : DialogFixture {
  OverlayFixture() {
    // The drawer now writes into the recording canvas, which keeps every segment, rectangle and
    // text drawn.
    model.SetPreviewSize(160, 176);
    model.Drawer().m_pDC = &canvas;
  }
  std::vector<RecordedSegment> Segments(ColorRef color) const {
    // Sorting by pen colour tells the outline from the rubber band.
    std::vector<RecordedSegment> out;
    for (const auto& s : canvas.segments)
      if (s.pen.color == color) out.push_back(s);
    return out;
  }
  CRecordingCanvas canvas;
};

TEST_F(OverlayFixture, DefaultCornersOutlineThePreviewAndLabelInside) {
  model.DrawBackground();
  // Without an image, a single grey rectangle is drawn; it is cleared so the later count holds
  // markers only.
  ASSERT_EQ(canvas.rects.size(), 1u);
  EXPECT_EQ(canvas.rects[0].brush.color, texture_dialog::kNoImageColor);
  canvas.rects.clear();
  model.DrawPlacementOverlay(1);
  const auto outline = Segments(texture_dialog::kOutlineColor);
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[0].pen.width, 2);
  // A -> B runs along the bottom, C -> D along the top.
  EXPECT_EQ(outline[0].y1, 176);
  EXPECT_EQ(outline[2].y1, 0);
  ASSERT_EQ(canvas.rects.size(), 4u);
  for (const auto& r : canvas.rects) EXPECT_EQ(r.brush.color, texture_dialog::kMarkerColor);
  ASSERT_EQ(canvas.texts.size(), 4u);
  // The labels at (76.8, 76.8), (947.2, 76.8), (947.2, 947.2), (76.8, 947.2).
  const struct {
    const char* text;
    double x, y;
  } labels[] = {{"[A]", 76.8, 76.8}, {"[B]", 947.2, 76.8}, {"[C]", 947.2, 947.2}, {"[D]", 76.8, 947.2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(canvas.texts[i].text, labels[i].text);
    EXPECT_EQ(canvas.texts[i].x, static_cast<int>(160 * labels[i].x / 1024));
    EXPECT_EQ(canvas.texts[i].y, static_cast<int>(176 * (1024 - labels[i].y) / 1024));
    EXPECT_EQ(canvas.texts[i].color, texture_dialog::kLabelColor);
    EXPECT_TRUE(canvas.texts[i].font.mincho);
  }
  // With no drag there is no rubber band.
  EXPECT_TRUE(Segments(texture_dialog::kRubberBandColor).empty());
}

TEST_F(OverlayFixture, ClearedCornerLosesItsEdgesMarkerAndLabel) {
  model.Record().m_corners[1].x = kNoValue;  // B
  // A clears B's x; D moved onto C makes C to D a zero-length edge.
  model.Record().m_corners[3] = model.Record().m_corners[2];  // D on C: no edge C -> D
  model.DrawPlacementOverlay(1);
  // Of A->B, B->C, C->D, D->A only D->A is left.
  EXPECT_EQ(Segments(texture_dialog::kOutlineColor).size(), 1u);
  // B loses its marker and label, leaving A, C and D.
  EXPECT_EQ(canvas.rects.size(), 3u);
  ASSERT_EQ(canvas.texts.size(), 3u);
  EXPECT_EQ(canvas.texts[0].text, "[A]");
  EXPECT_EQ(canvas.texts[1].text, "[C]");
  // Centroid of A, C, D = (2048/3, 2048/3): A's label at 0.15 of it.
  const double centroid = 2048.0 / 3.0;
  EXPECT_EQ(canvas.texts[0].x, static_cast<int>(160 * (0.15 * centroid) / 1024));
}

TEST_F(OverlayFixture, RubberBandRunsToTheNeighboursOfTheDraggedCorner) {
  // B is picked at about 1017.6, 5.8 units.
  ASSERT_EQ(model.ButtonDown(159, 175).pickedRow, 2);  // B
  // 80, 88 is 512, 512 in units, where the band starts.
  model.MouseMove(80, 88);
  model.DrawPlacementOverlay(2);
  const auto band = Segments(texture_dialog::kRubberBandColor);
  ASSERT_EQ(band.size(), 2u);
  EXPECT_EQ(band[0].x1, 80);
  // To A (lower left) and to C (upper right).
  EXPECT_EQ(band[0].x2, 0);
  EXPECT_EQ(band[0].y2, 176);
  EXPECT_EQ(band[1].x2, 160);
  EXPECT_EQ(band[1].y2, 0);

  canvas.segments.clear();
  // Moving out of the preview leaves the mouse point without a value, so nothing is drawn from it.
  model.MouseMove(300, 88);  // outside: no rubber band
  model.DrawPlacementOverlay(2);
  EXPECT_TRUE(Segments(texture_dialog::kRubberBandColor).empty());
}

// PX and PY hold numbers: typed text that is not one is refused (it would
// place the corner at 0); an empty cell clears the corner as before, and a
// number outside 0 .. 1024 is still erased when the cell changes.
TEST_F(DialogFixture, CornerCellsRefuseTextThatIsNoNumber) {
  const struct {
    int col;
    const char* text;
    bool refused;
  } cases[] = {
      {1, "abc", true}, {2, "1e", true}, {1, "1,5", true}, {2, "", false},
      {1, " 512 ", false}, {2, "1024", false}, {1, "99999", false},
  };
  // A non-empty message from CheckTyped means the text is refused. Surrounding spaces are
  // accepted, and 99999 passes here because the range is checked only when the cell changes. Each
  // text is tried in all four rows.
  for (const auto& c : cases)
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(!sheet.CheckTyped(c.col, row, c.text).empty(), c.refused) << c.col << " \"" << c.text << '"';
}
