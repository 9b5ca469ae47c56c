/*
 * Drives COrbeckDoc's exchange-file (.mvr) import and export against a fixture and against files
 * it writes into a per-test temporary folder. The Exchange fixture gives each test that folder and
 * a document whose work folder lies inside it. The tests cover five things: the values a fixture
 * import yields, a byte-identical re-export, the byte offsets of the surfaces and mesh-parameter
 * block, the refusal of wrong, truncated or oversized files with the open case left as it was, and
 * the companion bitmap that carries a texture both ways.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/image.h"
#include "document/file_morvane_convert.h"
#include "document/orbeck_doc.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

// MORVANE_TEST_DATA, when set, replaces the compiled-in MORVANE_DOCUMENT_DIR as the root; the
// result is <root>/testdata/<name>.
fs::path Fixture(const char* name) {
  const char* dir = std::getenv("MORVANE_TEST_DATA");
  return fs::path(dir != nullptr ? dir : MORVANE_DOCUMENT_DIR) / "testdata" / name;
}

using platform::testing_support::TempDir;

// Copies eight bytes at byte offset `at` in host byte order; memcpy avoids an unaligned read. The
// offset plus 8 must lie within b.
double ReadDouble(const std::vector<std::uint8_t>& b, std::size_t at) {
  double v = 0.0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

struct Exchange : ::testing::Test {
  // The members are built first, dir before doc, so the temporary folder exists by the time its
  // path is given to the document.
  Exchange() { doc.m_strWorkFolder = (dir / "work").string(); }
  TempDir dir{"exchange"};
  COrbeckDoc doc;
};

}  // namespace

TEST_F(Exchange, ImportReadsTheIndependentFixture) {
  doc.m_strDataPath = "/old/case.svt";
  doc.m_strDataName = "case.svt";
  doc.m_Tsunami.settings.cpuCores = 9;
  // The path is padded with spaces and still imports. The path, name and core count set above must
  // all be replaced by the import.
  ASSERT_EQ(doc.ImportExchangeFileFrom("  " + Fixture("exchange_3x2.mvr").string() + " "), 1);
  const COrbeckProperty& p = doc.m_Property;
  EXPECT_EQ(p.calcArea.nx, 3);
  EXPECT_EQ(p.calcArea.xmin, 100.0);
  EXPECT_EQ(doc.GetField(0).GetNodeValue(2, 1), 55.0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 40.0);
  // The third surface of the fixture holds only no-values, and ReadData leaves such a field
  // cleared, with no mesh.
  EXPECT_EQ(doc.GetField(2).GetMesh().GetNx(), 0);  // a block of no-values
  EXPECT_EQ(p.meshParam.motionCohesion, 0.2);
  EXPECT_EQ(p.meshParam.innerCohesion, 0.1);
  EXPECT_EQ(p.meshParam.lateralPressureRatio[1], 0.125);
  EXPECT_EQ(p.meshParam.areaCode[0], 8.0);
  // apparentFriction is not among the nine arrays in the file, so Allocate leaves it at 3 x 2 = 6
  // zeros.
  EXPECT_EQ(p.meshParam.apparentFriction, std::vector<double>(6, 0.0));
  EXPECT_EQ(p.outputSetting.aviFrameRate, 15);
  EXPECT_EQ(p.outputSetting.umaxSamples, 7);
  EXPECT_EQ(p.outputSetting.classThresholds[5], 90.0);
  EXPECT_EQ(p.fieldDraw.referenceHeight, 12.5);
  EXPECT_EQ(p.quakeWaves.currentCase, 0);
  EXPECT_EQ(p.quakeWaves.cases[0].minEW, -250.0);
  EXPECT_EQ(p.quakeWaves.cases[0].samples.GetCount(), 2);
  EXPECT_EQ(p.ruHistory.samples.GetCount(), 2);
  EXPECT_EQ(p.rainHistory.start, 3.0);
  ASSERT_EQ(p.polyAreas.GetCount(), 2);
  EXPECT_EQ(p.polyAreas.GetCurrentIndex(), 1);
  EXPECT_EQ(p.polyAreas.GetAt(0).outline.GetCount(), 3);
  EXPECT_TRUE(p.polyAreas.GetAt(0).name.empty());
  // Analysis mode 2 of the conditions: the tsunami shows alone.
  EXPECT_EQ(doc.m_Tsunami.settings.displayContent, 0);
  // The 9 set before the import does not survive it.
  EXPECT_EQ(doc.m_Tsunami.settings.cpuCores, 2);
  // The imported case is untitled: Save cannot overwrite the old file.
  EXPECT_TRUE(doc.m_strDataPath.empty());
  EXPECT_TRUE(doc.m_strDataName.empty());
}

// Every value in the fixture survives a read and a write unchanged, so the export must reproduce
// the fixture byte for byte.
TEST_F(Exchange, ExportOfAnImportedFileGivesTheSameBytes) {
  ASSERT_EQ(doc.ImportExchangeFileFrom(Fixture("exchange_3x2.mvr").string()), 1);
  doc.SetModified();
  const fs::path out = dir / "again.mvr";
  ASSERT_EQ(doc.ExportExchangeFileTo(out.string()), 1);
  EXPECT_EQ(platform::ReadWholeFile(out), platform::ReadWholeFile(Fixture("exchange_3x2.mvr")));
  EXPECT_TRUE(doc.IsModified());  // an export is not a save
  // The fixture has no texture, so no companion bitmap is written.
  EXPECT_FALSE(fs::exists(dir / "again.bmp"));
}

// Worked layout for the default 51 x 51 case: 4 bytes of format, 60 of area and 4 of has-texture
// put the first surface at 68. Each surface is 2601 x 8 = 20808 bytes, so the surfaces start at
// 68, 20876 and 41684, and the mesh parameters at 62492.
TEST_F(Exchange, SurfaceOffsetsOfADefaultCase) {
  doc.ResetDocument();
  doc.GetField(0).FillMesh(1.0);
  doc.GetField(1).FillMesh(2.0);
  doc.GetField(2).FillMesh(3.0);
  // Filling lateralPressureRatio to the full 51 x 51 size keeps it from being written as zeros,
  // which gives the 4.0 checked below.
  doc.m_Property.meshParam.Allocate(51, 51);
  doc.m_Property.meshParam.lateralPressureRatio.assign(51 * 51, 4.0);
  const fs::path out = dir / "d.mvr";
  ASSERT_EQ(doc.ExportExchangeFileTo(out.string()), 1);
  const auto b = platform::ReadWholeFile(out);
  EXPECT_EQ(ReadDouble(b, 68), 1.0);
  EXPECT_EQ(ReadDouble(b, 20876), 2.0);
  EXPECT_EQ(ReadDouble(b, 41684), 3.0);
  std::int32_t marker = 0, nx = 0;
  std::memcpy(&marker, b.data() + 62492, 4);
  std::memcpy(&nx, b.data() + 62496, 4);
  EXPECT_EQ(marker, 1);
  EXPECT_EQ(nx, 51);
  // The 40 bytes are the marker, nx and ny (4 each), two cohesions (8 each), the friction mode (4)
  // and the water unit weight (8).
  EXPECT_EQ(ReadDouble(b, 62492 + 40), 4.0);  // k, the first array
}

TEST_F(Exchange, RejectedAndDamagedFilesLeaveTheCase) {
  ASSERT_EQ(doc.ImportExchangeFileFrom(Fixture("exchange_3x2.mvr").string()), 1);
  doc.m_strDataPath = "/keep/me.svt";
  // Snapshot of the whole case; each refusal below must leave it byte for byte the same.
  const auto before = doc.StoreCase(20020161);
  const auto good = platform::ReadWholeFile(Fixture("exchange_3x2.mvr"));

  struct Case {
    std::int32_t format;
    const char* line;
  } formats[] = {{2, "DATA IN = 1 , MAX VER = 0"}, {0, "DATA IN = -1 , MAX VER = 0"}};
  for (const Case& c : formats) {
    auto bytes = good;
    std::memcpy(bytes.data(), &c.format, 4);
    platform::WriteFileAtomically(dir / "f.mvr", bytes);
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(doc.ImportExchangeFileFrom((dir / "f.mvr").string()), 0);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_NE(hook.Shown()[0].text.find(c.line), std::string::npos);
  }
  // Every seventh prefix, starting with the empty file, must be refused. The hook keeps the boxes
  // from showing.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    platform::WriteFileAtomically(dir / "t.mvr",
                                  std::span<const std::uint8_t>(good.data(), n));
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(doc.ImportExchangeFileFrom((dir / "t.mvr").string()), 0) << n;
  }
  // Node counts far beyond the file.
  auto huge = good;
  // Offset 36 falls inside the 60-byte area record. INT32_MAX there makes the surfaces far larger
  // than the bytes that remain.
  const std::int32_t big = 0x7fffffff;
  std::memcpy(huge.data() + 36, &big, 4);
  platform::WriteFileAtomically(dir / "h.mvr", huge);
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(doc.ImportExchangeFileFrom((dir / "h.mvr").string()), 0);
  }
  // Each refused import left the stored case and the data path as they were.
  EXPECT_EQ(doc.StoreCase(20020161), before);
  EXPECT_EQ(doc.m_strDataPath, "/keep/me.svt");
}

// A 4 x 4 grey image is the texture. The export must turn it into the 1024 x 1024 companion
// bitmap.
TEST_F(Exchange, TextureTravelsAsCompanionBitmap) {
  RgbImage image;
  image.width = 4;
  image.height = 4;
  image.pixels.assign(4 * 4 * 3, 200);
  const auto bmp = EncodeBmp24(image);
  platform::WriteFileAtomically(dir / "photo.bmp", bmp);

  doc.ResetDocument();
  doc.GetField(0).GetTexture().imageFile = (dir / "photo.bmp").string();
  ASSERT_EQ(doc.ExportExchangeFileTo((dir / "slope.mvr").string()), 1);
  ASSERT_TRUE(fs::exists(dir / "slope.bmp"));
  // 1024 x 1024 x 3 = 3145728 bytes of pixel rows, with no padding because 3072 is a multiple of
  // 4, plus the 54-byte header.
  EXPECT_EQ(fs::file_size(dir / "slope.bmp"), 3145782u);

  COrbeckDoc other;
  other.m_strWorkFolder = (dir / "work2").string();
  // A second document with its own work folder imports the pair.
  ASSERT_EQ(other.ImportExchangeFileFrom((dir / "slope.mvr").string()), 1);
  const CTextureInformation& t = other.GetField(0).GetTexture();
  EXPECT_EQ(t.imageFile, (dir / "slope.bmp").string());
  // secondFile is the exchange file's stem.
  EXPECT_EQ(t.secondFile, "slope");
  // Field 3 shares field 0's texture file.
  EXPECT_EQ(other.GetField(3).GetTexture().imageFile, t.imageFile);
  EXPECT_TRUE(fs::exists(other.m_strTexturePath));

  // Without a texture the working bitmaps go.
  ASSERT_EQ(other.ImportExchangeFileFrom(Fixture("exchange_3x2.mvr").string()), 1);
  EXPECT_FALSE(fs::exists(other.m_strTexturePath));
  EXPECT_TRUE(other.GetField(0).GetTexture().imageFile.empty());
}

// Only a dot in the file name counts; "/a.b/slope" gains ".bmp", and "x.tar.mvr" loses only its
// last extension.
TEST(CompanionBitmapPath, ReplacesTheExtension) {
  EXPECT_EQ(CompanionBitmapPath("/a/slope.mvr"), "/a/slope.bmp");
  EXPECT_EQ(CompanionBitmapPath("/a.b/slope"), "/a.b/slope.bmp");
  EXPECT_EQ(CompanionBitmapPath("x.tar.mvr"), "x.tar.bmp");
}
