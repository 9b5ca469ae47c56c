/*
 * Google Test cases for the image module. Test inputs are built by helpers that do not use the
 * code under test: Gradient makes pixels whose colour encodes their position, MakeBmp writes 8-,
 * 24- and 32-bit BMPs in either row order, and MakeJpeg compresses in memory through libjpeg. The
 * ImageFiles fixture provides a scratch directory from TempDir for tests that go through files.
 * The decoder, scaler and encoder are each checked alone with worked values, and then
 * ConvertImageToBitmap is checked end to end, including the cases where it must leave the target
 * untouched.
 */
#include "core/image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>

#include "platform/files.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Read32(const Bytes& b, std::size_t at) {
  // The top byte is cast before shifting, so it never meets the int sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t Read16(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }
// Kept out of line: inlined into copies of vectors it trips a false
// -Wstringop-overflow of GCC 12.
[[gnu::noinline]] void Write32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// A test image whose colour tells where a pixel lies: red grows to the
// right, green downwards, blue marks the lower-left quarter.
RgbImage Gradient(int w, int h) {
  RgbImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.pixels.data() + (std::size_t(y) * w + x) * 3;
      // The first column is 0 and the last is 255; max(1, ...) avoids dividing by zero at width 1.
      // For w = 7, x = 3 gives 765 / 6 = 127.
      p[0] = std::uint8_t(x * 255 / std::max(1, w - 1));
      p[1] = std::uint8_t(y * 255 / std::max(1, h - 1));
      // For 100x50, blue covers x < 50 and y >= 25.
      p[2] = (x < w / 2 && y >= h / 2) ? 255 : 0;
    }
  return img;
}

// A BMP written independently of the code under test: 8 bits with a grey
// palette (pixel value = palette index), 24 or 32 bits; bottom-up or
// top-down.
Bytes MakeBmp(const RgbImage& img, int bits, bool topDown) {
  // The same row-size rule as the encoder, computed on its own here.
  const std::size_t rowBytes = ((std::size_t(img.width) * bits + 31) / 32) * 4;
  // 8-bit files always carry 256 palette entries, which puts the pixel data at offset 1078.
  const std::size_t palette = bits == 8 ? 256 * 4 : 0;
  const std::size_t offset = 54 + palette;
  Bytes b(offset + rowBytes * img.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Write32(b, 2, std::uint32_t(b.size()));
  Write32(b, 10, std::uint32_t(offset));
  Write32(b, 14, 40);
  Write32(b, 18, std::uint32_t(img.width));
  // A negative height marks top-down rows.
  Write32(b, 22, std::uint32_t(topDown ? -img.height : img.height));
  // Planes and bits fit in their low bytes; the high bytes and the compression field stay zero
  // from the initialization.
  b[26] = 1;
  b[28] = std::uint8_t(bits);
  for (int i = 0; bits == 8 && i < 256; ++i) {
    b[54 + i * 4] = std::uint8_t(i);
    b[54 + i * 4 + 1] = std::uint8_t(i);
    b[54 + i * 4 + 2] = std::uint8_t(255 - i);  // red differs from blue: order is checked
  }
  for (int row = 0; row < img.height; ++row) {
    const int y = topDown ? row : img.height - 1 - row;
    std::uint8_t* dst = b.data() + offset + rowBytes * row;
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      if (bits == 8) {
        // An 8-bit pixel stores the green value as its palette index, so index g decodes to (255 -
        // g, g, g).
        dst[x] = p[1];
      } else {
        // 32-bit pixels leave their fourth byte zero, which the decoder's default masks ignore.
        const int n = bits / 8;
        dst[x * n] = p[2];
        dst[x * n + 1] = p[1];
        dst[x * n + 2] = p[0];
      }
    }
  }
  return b;
}

Bytes MakeJpeg(const RgbImage& img) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // Uses libjpeg's default error handler. Quality 98 keeps colours close enough for the tolerance
  // of 4 used below.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = img.width;
  cinfo.image_height = img.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 98, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows; compression only reads them.
    JSAMPROW row = const_cast<std::uint8_t*>(img.At(0, int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer that jpeg_mem_dest filled is copied out and then released with free.
  Bytes out(mem, mem + size);
  free(mem);
  return out;
}

class ImageFiles : public testing::Test {
 protected:
  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path p = m_dir / name;
    platform::WriteFileAtomically(p, std::span<const std::uint8_t>(bytes));
    return p;
  }
  static Bytes Read(const fs::path& p) { return platform::ReadWholeFile(p); }
  platform::testing_support::TempDir m_scratch{"image"};
  // Declared after m_scratch, so it is initialized from the already constructed scratch directory.
  const fs::path m_dir = m_scratch.path();
};

TEST(DecodeBmp, EveryLayoutGivesTheSamePixels) {
  // At 24 bits, a 7-pixel row is 21 bytes padded to 24, so the padding is exercised.
  const RgbImage src = Gradient(7, 5);  // odd width: rows need padding
  for (int bits : {24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
      const auto img = DecodeBmp(MakeBmp(src, bits, topDown));
      ASSERT_TRUE(img);
      EXPECT_EQ(7, img->width);
      EXPECT_EQ(5, img->height);
      EXPECT_EQ(src.pixels, img->pixels);
    }
  }
  for (bool topDown : {false, true}) {
    // Checks the palette mapping, including that red and blue are not swapped.
    const auto img = DecodeBmp(MakeBmp(src, 8, topDown));
    ASSERT_TRUE(img);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const std::uint8_t g = src.At(x, y)[1];
        EXPECT_EQ(255 - g, img->At(x, y)[0]);
        EXPECT_EQ(g, img->At(x, y)[1]);
        EXPECT_EQ(g, img->At(x, y)[2]);
      }
  }
}

TEST(DecodeBmp, RefusesDamagedOrUnsupportedFiles) {
  // Each copy breaks one check: one byte short fails the row-size check, compression 1 is
  // run-length, the width exceeds kMaxImageSide, the height is zero, the data offset lies past the
  // end, 16 bits is unsupported, and the last two are shorter than 26 bytes.
  const Bytes good = MakeBmp(Gradient(4, 4), 24, false);
  Bytes truncated(good.begin(), good.end() - 1);
  Bytes rle = good;
  Write32(rle, 30, 1);
  Bytes huge = good;
  Write32(huge, 18, 0x7FFFFFFF);
  Bytes zero = good;
  Write32(zero, 22, 0);
  Bytes badOffset = good;
  Write32(badOffset, 10, 0xFFFFFFF0u);
  Bytes bits16 = good;
  bits16[28] = 16;
  for (const Bytes& b : {truncated, rle, huge, zero, badOffset, bits16, Bytes{'B', 'M'}, Bytes{}})
    EXPECT_FALSE(DecodeBmp(b));
}

TEST(StretchImage, AveragesAreasAndFillsTheTarget) {
  RgbImage two;
  two.width = 2;
  two.height = 1;
  two.pixels = {0, 0, 0, 255, 255, 255};
  const RgbImage one = StretchImage(two, 1, 1);
  EXPECT_EQ(128, one.At(0, 0)[0]);  // 127.5 rounded

  RgbImage dot;
  dot.width = dot.height = 1;
  dot.pixels = {10, 20, 30};
  // A 1x1 image stretched to 3x4 puts the whole weight on the one source pixel. 36 = 3 * 4 * 3
  // bytes.
  const RgbImage big = StretchImage(dot, 3, 4);
  ASSERT_EQ(36u, big.pixels.size());
  for (std::size_t i = 0; i < big.pixels.size(); i += 3) EXPECT_EQ(20, big.pixels[i + 1]);

  // 4 x 2 squeezed to 2 x 1: each target pixel is the mean of a 2 x 2 block.
  RgbImage block;
  block.width = 4;
  block.height = 2;
  block.pixels = {0, 0, 0, 100, 0, 0, 200, 0, 0, 200, 0, 0,
                  0, 0, 0, 100, 0, 0, 100, 0, 0, 100, 0, 0};
  // Column 0 averages 0, 100, 0, 100 to 50; column 1 averages 200, 200, 100, 100 to 150.
  const RgbImage half = StretchImage(block, 2, 1);
  EXPECT_EQ(50, half.At(0, 0)[0]);
  EXPECT_EQ(150, half.At(1, 0)[0]);
}

TEST(EncodeBmp24, HeaderAndSizes) {
  const struct {
    int w, h;
    std::size_t size;
  } sizes[] = {{5, 2, 86}, {288, 288, 248886}, {1024, 1024, 3145782}};
  for (const auto& s : sizes) {
    RgbImage img;
    img.width = s.w;
    img.height = s.h;
    img.pixels.assign(std::size_t(s.w) * s.h * 3, 7);
    const Bytes b = EncodeBmp24(img);
    ASSERT_EQ(s.size, b.size());
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(s.size, Read32(b, 2));
    // The reserved bytes are zero.
    EXPECT_EQ(0u, Read32(b, 6));
    EXPECT_EQ(54u, Read32(b, 10));
    EXPECT_EQ(40u, Read32(b, 14));
    EXPECT_EQ(std::uint32_t(s.w), Read32(b, 18));
    EXPECT_EQ(std::uint32_t(s.h), Read32(b, 22));
    EXPECT_EQ(1, Read16(b, 26));
    EXPECT_EQ(24, Read16(b, 28));
    EXPECT_EQ(0u, Read32(b, 30));
    EXPECT_EQ(s.size - 54, Read32(b, 34));
    // Resolution and colour counts are zero.
    for (std::size_t at : {38, 42, 46, 50}) EXPECT_EQ(0u, Read32(b, at));
  }
  // Width 5: 15 pixel bytes and one zero byte of padding per row.
  RgbImage img;
  img.width = 5;
  img.height = 2;
  img.pixels.assign(30, 9);
  const Bytes b = EncodeBmp24(img);
  // The first file row takes bytes 54..69: 15 pixel bytes, then padding at 69. Byte 54 + 31 is the
  // padding of the second row.
  EXPECT_EQ(9, b[54 + 14]);
  EXPECT_EQ(0, b[54 + 15]);
  EXPECT_EQ(0, b[54 + 31]);
}

TEST_F(ImageFiles, ConvertsABmpStretchedWithTheLowerLeftPixelFirst) {
  // 100x50 stretched to 200x200 gives bottom-up rows of 600 bytes.
  const fs::path source = Write("src.bmp", MakeBmp(Gradient(100, 50), 24, false));
  const fs::path target = m_dir / "out.bmp";
  ASSERT_TRUE(ConvertImageToBitmap(source, target, 200, 200));
  const Bytes b = Read(target);
  ASSERT_EQ(54u + 600u * 200u, b.size());
  // First pixel: lower left of the image (blue quarter, full green, no red).
  EXPECT_EQ(255, b[54]);      // blue
  EXPECT_GE(b[55], 250);      // green
  EXPECT_LE(b[56], 5);        // red
  // Last row's first pixel: upper left (black); the upper-right corner is red.
  const std::size_t top = 54 + 600u * 199;
  EXPECT_EQ(0, b[top]);
  EXPECT_LE(b[top + 1], 5);
  EXPECT_GE(b[top + 599], 250);  // red of the last pixel: stretched all the way
  EXPECT_EQ(0, b[top + 597]);    // no blue up there
}

TEST_F(ImageFiles, ConvertsAJpeg) {
  RgbImage solid;
  solid.width = 24;
  solid.height = 16;
  solid.pixels.resize(24 * 16 * 3);
  for (std::size_t i = 0; i < solid.pixels.size(); i += 3) {
    solid.pixels[i] = 200;
    solid.pixels[i + 1] = 100;
    solid.pixels[i + 2] = 50;
  }
  const fs::path source = Write("photo.jpg", MakeJpeg(solid));
  const fs::path target = m_dir / "tex.bmp";
  // 24x16 squeezed to 5x2 gives an 86-byte file. The first pixel reads back as blue, green, red,
  // close to 50, 100, 200.
  ASSERT_TRUE(ConvertImageToBitmap(source, target, 5, 2));
  const Bytes b = Read(target);
  ASSERT_EQ(86u, b.size());
  EXPECT_NEAR(50, b[54], 4);
  EXPECT_NEAR(100, b[55], 4);
  EXPECT_NEAR(200, b[56], 4);
}

TEST_F(ImageFiles, FailuresLeaveTheTargetAlone) {
  const Bytes old = {'o', 'l', 'd'};
  const fs::path target = Write("keep.bmp", old);
  // It has a valid start marker but is cut short, so libjpeg itself must fail. The text file fails
  // the signature check, and the sizes 0 and -1 are rejected before anything is read.
  const fs::path garbage = Write("garbage.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
  const fs::path text = Write("notes.txt", Bytes{'h', 'i'});
  const fs::path good = Write("good.bmp", MakeBmp(Gradient(3, 3), 24, true));

  EXPECT_FALSE(ConvertImageToBitmap(m_dir / "missing.bmp", target, 4, 4));
  EXPECT_FALSE(ConvertImageToBitmap(garbage, target, 4, 4));
  EXPECT_FALSE(ConvertImageToBitmap(text, target, 4, 4));
  EXPECT_FALSE(ConvertImageToBitmap(good, target, 0, 4));
  EXPECT_FALSE(ConvertImageToBitmap(good, target, 4, -1));
  EXPECT_EQ(old, Read(target));
  // The write fails, and the missing folder is not created.
  EXPECT_FALSE(ConvertImageToBitmap(good, m_dir / "no-such-folder" / "x.bmp", 4, 4));
  EXPECT_FALSE(fs::exists(m_dir / "no-such-folder"));
}

TEST_F(ImageFiles, SameFileIsLeftUnchanged) {
  const Bytes original = MakeBmp(Gradient(3, 3), 24, false);
  const fs::path file = Write("same.bmp", original);
  // The space and tab are trimmed, so the paths match and true comes back without touching the
  // file, even though the size differs.
  EXPECT_TRUE(ConvertImageToBitmap(file, " " + file.string() + "\t", 10, 10));
  EXPECT_EQ(original, Read(file));
}

TEST_F(ImageFiles, LoadPictureFileBySignature) {
  // The .bin name shows that the format comes from the signature. A directory path gives no image.
  const fs::path bmp = Write("a.bin", MakeBmp(Gradient(4, 3), 32, false));
  const auto img = LoadPictureFile(bmp);
  ASSERT_TRUE(img);
  EXPECT_EQ(4, img->width);
  EXPECT_FALSE(LoadPictureFile(m_dir / "missing"));
  EXPECT_FALSE(LoadPictureFile(m_dir));
}

}  // namespace
