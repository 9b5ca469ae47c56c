// JPEG and AVI files of the view: their layout, decoding by independent
// tools (ffmpeg, ffprobe), atomic replacement and the limits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/test_temp_dir.h"
#include "view/avi_writer.h"
#include "view/image_output.h"
#include "view/test_tools.h"

namespace {

namespace fs = std::filesystem;

using view_testing::RunTool;

// Wraps the path in single quotes so that the shell command run by RunTool keeps a path with
// spaces as one argument.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// A picture whose top half is red and bottom half blue (RGB rows from the
// top), with a green column at the left edge.
RgbImage TestImage(int w, int h) {
  RgbImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * h * 3);
  // The 4-pixel green column overrides both halves; with h = 48, rows 0..23 are red and rows
  // 24..47 blue.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 3;
      if (x < 4) {
        p[0] = 0, p[1] = 255, p[2] = 0;
      } else if (y < h / 2) {
        p[0] = 255, p[1] = 0, p[2] = 0;
      } else {
        p[0] = 0, p[1] = 0, p[2] = 255;
      }
    }
  return image;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Reads a little-endian 32-bit value; the top byte is widened first, so shifting it by 24 does
  // not go through a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::string Cc(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Returns the four-character code at the offset, the form in which AVI chunk ids are stored.
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// Pixel (x, y) of a picture decoded by ffmpeg into raw RGB.
std::array<int, 3> DecodedPixel(const fs::path& file, int w, int x, int y, const fs::path& raw,
                                int frame = 0) {
  // The select filter keeps only frame number `frame` (its comma is escaped for the filter graph),
  // and that frame is written as raw rgb24: 3 bytes per pixel, rows from the top.
  RunTool("ffmpeg -v error -y -i " + Quote(file) + " -vf 'select=eq(n\\," + std::to_string(frame) +
      ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + Quote(raw) + " 2>&1");
  const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(raw);
  const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
  // A missing or short output, as after a failed decode, gives -1 components, so the expectations
  // fail instead of reading past the end.
  if (bytes.size() < at + 3) return {-1, -1, -1};
  return {bytes[at], bytes[at + 1], bytes[at + 2]};
}

void ExpectNear(std::array<int, 3> got, std::array<int, 3> want, int tolerance) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "component " << k;
}

class MovieFiles : public ::testing::Test {
 protected:
  platform::testing_support::TempDir dir;
};

TEST_F(MovieFiles, JpegDecodesWithSizeColoursAndRowOrder) {
  const fs::path file = dir.path() / "case_000120.jpg";
  std::string error;
  ASSERT_TRUE(scene::WriteJpegFile(file, TestImage(64, 48), 95, error)) << error;
  const std::string probe = RunTool("ffprobe -v error -show_entries stream=width,height,codec_name "
                                "-of default=nw=1 " + Quote(file));
  EXPECT_NE(probe.find("codec_name=mjpeg"), std::string::npos) << probe;
  EXPECT_NE(probe.find("width=64"), std::string::npos);
  EXPECT_NE(probe.find("height=48"), std::string::npos);
  const fs::path raw = dir.path() / "jpeg.rgb";
  // The tolerances allow for JPEG loss; the narrow green column at the picture's edge gets a wider
  // one.
  ExpectNear(DecodedPixel(file, 64, 32, 5, raw), {255, 0, 0}, 24);   // top: red, not blue
  ExpectNear(DecodedPixel(file, 64, 32, 42, raw), {0, 0, 255}, 24);  // bottom: blue
  ExpectNear(DecodedPixel(file, 64, 1, 24, raw), {0, 255, 0}, 40);   // left column green
}

TEST_F(MovieFiles, FailedJpegKeepsTheOldFile) {
  const fs::path file = dir.path() / "a.jpg";
  // The old file holds 3 bytes ("old"), and the size check below shows it untouched.
  platform::WriteFileAtomically(file, std::string("old"));
  std::string error;
  RgbImage empty;
  EXPECT_FALSE(scene::WriteJpegFile(file, empty, 95, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fs::file_size(file), 3u);
  // A folder that does not exist makes the atomic write throw, which WriteJpegFile reports as
  // false.
  EXPECT_FALSE(scene::WriteJpegFile(dir.path() / "missing" / "b.jpg", TestImage(8, 8), 95, error));
}

TEST_F(MovieFiles, OutputStemIsNormalisedInsideTheBaseFolder) {
  const fs::path base = dir.path() / "results";
  fs::create_directories(base);
  // Traced through NormaliseOutputStem: an absolute stem in an existing folder is kept once ".."
  // is resolved. A drive-letter stem, a relative stem, one climbing with "..", or one whose folder
  // does not exist keeps only its last name, placed inside base. ".." alone becomes "output".
  const struct {
    std::string stem;
    fs::path want;
  } cases[] = {
      {"", {}},
      {(dir.path() / "out" / ".." / "caseA").string(), dir.path() / "caseA"},
      {"C:\\work\\data\\caseB", base / "caseB"},
      {"relative/caseC", base / "caseC"},
      {"../../etc/caseD", base / "caseD"},
      {(dir.path() / "nowhere" / "caseE").string(), base / "caseE"},
      {"..", base / "output"},
  };
  for (const auto& c : cases) EXPECT_EQ(scene::NormaliseOutputStem(c.stem, base), c.want) << c.stem;
}

TEST(ImageRows, GlRowsBecomeTopDownPackedRows) {
  // Width 1: rows of 3 bytes padded to 4; the first row read is the bottom.
  const std::uint8_t rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  // Width 1, height 2, alignment 4: each row is 3 bytes plus one pad byte, a stride of 4. Output
  // row 0 comes from read row 1 (bytes 4, 5, 6), so pixels[0] is 4 and pixels[3] is 1.
  const RgbImage image = scene::ImageFromGlRows(rows, 1, 2, 4);
  ASSERT_EQ(image.pixels.size(), 6u);
  EXPECT_EQ(image.pixels[0], 4);
  EXPECT_EQ(image.pixels[3], 1);
  // 801 * 3 = 2403 bytes, padded to 2404. One pixel per row gives 3 bytes, padded to 4, and three
  // rows make 12.
  EXPECT_EQ(CAviMovieWriter::FrameSize(801, 1), 2404);
  EXPECT_EQ(CAviMovieWriter::FrameSize(1, 3), 12);
}

TEST_F(MovieFiles, DibMovieLayoutAndIndex) {
  const fs::path file = dir.path() / "case_movie.avi";
  CAviMovieWriter movie;
  std::string error;
  ASSERT_TRUE(movie.Open(33, 20, 1000000, file, "Simulation Movie", MovieCodec::Dib, 10, error))
      << error;
  EXPECT_FALSE(fs::exists(file));  // written under a temporary name
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(movie.AddFrame(TestImage(33, 20), error), CAviMovieWriter::AddResult::Written);
  ASSERT_TRUE(movie.Close(error)) << error;
  ASSERT_TRUE(fs::exists(file));
  // Only the finished movie remains in the folder; no temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  const std::vector<std::uint8_t> b = platform::ReadWholeFile(file);
  EXPECT_EQ(Cc(b, 0), "RIFF");
  // The RIFF size leaves out its own 8 bytes of id and size.
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(Cc(b, 8), "AVI ");
  EXPECT_EQ(Cc(b, 24), "avih");
  // 1000000 / 10 fps = 100000 microseconds.
  EXPECT_EQ(U32(b, 32), 100000u);  // microseconds per frame at 10 fps
  EXPECT_EQ(U32(b, 48), 3u);       // total frames
  EXPECT_EQ(U32(b, 64), 33u);
  EXPECT_EQ(U32(b, 68), 20u);
  EXPECT_EQ(Cc(b, 108), "vids");
  EXPECT_EQ(Cc(b, 112), "DIB ");
  EXPECT_EQ(U32(b, 128), 1u);   // scale
  EXPECT_EQ(U32(b, 132), 10u);  // rate
  EXPECT_EQ(U32(b, 140), 3u);   // length
  EXPECT_EQ(U32(b, 176), 33u);  // BITMAPINFOHEADER width
  EXPECT_EQ(U32(b, 180), 20u);  // positive height: bottom-up rows
  // The image size field is rows of 99 bytes padded to 100, times 20 rows.
  EXPECT_EQ(U32(b, 192), 100u * 20u);  // 33 * 3 = 99, padded to 100
  EXPECT_EQ(Cc(b, 212), "strn");
  // The index: three key frames whose offsets point at "00db" chunks.
  const std::size_t idx = b.size() - 8 - 3 * 16;
  ASSERT_EQ(Cc(b, idx), "idx1");
  EXPECT_EQ(U32(b, idx + 4), 48u);
  std::size_t movi = 0;
  // The scan starts past the 12-byte RIFF header and stops at the first "movi", the list type.
  for (std::size_t k = 12; k + 4 < b.size(); ++k)
    if (Cc(b, k) == "movi") {
      movi = k;
      break;
    }
  ASSERT_GT(movi, 0u);
  // The movi list (its size counted from the "movi" type) ends where the
  // index begins, so that a reader walking the chunks finds idx1.
  EXPECT_EQ(Cc(b, movi - 8), "LIST");
  EXPECT_EQ(movi + U32(b, movi - 4), idx);
  for (int f = 0; f < 3; ++f) {
    const std::size_t e = idx + 8 + 16 * f;
    EXPECT_EQ(Cc(b, e), "00db");
    // 0x10 is the AVI key-frame flag; every frame is written as a key frame.
    EXPECT_EQ(U32(b, e + 4), 0x10u);
    // Index offsets count from the "movi" fourcc, so adding each one to that position lands on a
    // frame's chunk id.
    EXPECT_EQ(Cc(b, movi + U32(b, e + 8)), "00db");
    // Each DIB frame is 100 * 20 = 2000 bytes.
    EXPECT_EQ(U32(b, e + 12), 2000u);
  }

  const std::string probe =
      RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
          "stream=nb_read_frames,r_frame_rate,width,height -of default=nw=1 " + Quote(file));
  EXPECT_NE(probe.find("nb_read_frames=3"), std::string::npos) << probe;
  EXPECT_NE(probe.find("r_frame_rate=10/1"), std::string::npos) << probe;
  EXPECT_NE(probe.find("width=33"), std::string::npos) << probe;
  EXPECT_EQ(RunTool("ffmpeg -v error -i " + Quote(file) + " -f null - 2>&1"), "");
  const fs::path raw = dir.path() / "frame.rgb";
  // DIB frames decode losslessly, so exact values are checked. Pixel (20, 2) lies in the red top
  // half and (20, 18) in the blue bottom half, both right of the green column, which shows that
  // the rows are not flipped.
  EXPECT_EQ(DecodedPixel(file, 33, 20, 2, raw, 2), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(DecodedPixel(file, 33, 20, 18, raw, 2), (std::array<int, 3>{0, 0, 255}));
  fs::remove(raw);
}

TEST_F(MovieFiles, MotionJpegMoviePlaysToTheEnd) {
  const fs::path file = dir.path() / "mj_movie.avi";
  CAviMovieWriter movie;
  std::string error;
  ASSERT_TRUE(movie.Open(64, 48, 1000000, file, "Simulation Movie", MovieCodec::MotionJpeg, 25,
                         error));
  // A picture larger than the frame is cut, a smaller one padded.
  ASSERT_EQ(movie.AddFrame(TestImage(80, 60), error), CAviMovieWriter::AddResult::Written);
  ASSERT_EQ(movie.AddFrame(TestImage(30, 20), error), CAviMovieWriter::AddResult::Written);
  ASSERT_EQ(movie.AddFrame(TestImage(64, 48), error), CAviMovieWriter::AddResult::Written);
  ASSERT_TRUE(movie.Close(error));
  const std::string probe =
      RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
          "stream=nb_read_frames,r_frame_rate,codec_name -of default=nw=1 " + Quote(file));
  EXPECT_NE(probe.find("codec_name=mjpeg"), std::string::npos) << probe;
  EXPECT_NE(probe.find("nb_read_frames=3"), std::string::npos) << probe;
  EXPECT_NE(probe.find("r_frame_rate=25/1"), std::string::npos) << probe;
  EXPECT_EQ(RunTool("ffmpeg -v error -i " + Quote(file) + " -f null - 2>&1"), "");
}

TEST_F(MovieFiles, AnOldMovieIsReplacedOnlyByACompleteOne) {
  const fs::path file = dir.path() / "keep_movie.avi";
  // "previous movie" is 14 bytes; the size checks below show the target was never overwritten.
  platform::WriteFileAtomically(file, std::string("previous movie"));
  {
    CAviMovieWriter movie;
    std::string error;
    ASSERT_TRUE(movie.Open(16, 16, 10, file, "m", MovieCodec::Dib, 10, error));
    movie.AddFrame(TestImage(16, 16), error);
    movie.Abort();
  }
  {
    // A writer dropped without Close leaves no temporary file either.
    CAviMovieWriter movie;
    std::string error;
    ASSERT_TRUE(movie.Open(16, 16, 10, file, "m", MovieCodec::Dib, 10, error));
  }
  // Both the aborted writer and the one destroyed without Close left the 14-byte original and no
  // other file.
  EXPECT_EQ(fs::file_size(file), 14u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // A rate of 0 or a missing folder: refused before anything is touched.
  CAviMovieWriter movie;
  std::string error;
  EXPECT_FALSE(movie.Open(16, 16, 10, file, "m", MovieCodec::Dib, 0, error));
  EXPECT_EQ(error, "Can't make AVI File.");
  EXPECT_FALSE(movie.Open(16, 16, 10, dir.path() / "no" / "m.avi", "m", MovieCodec::Dib, 10, error));
  EXPECT_EQ(fs::file_size(file), 14u);
}

TEST_F(MovieFiles, FrameAndSizeLimitsEndTheMovieCleanly) {
  const fs::path file = dir.path() / "limit_movie.avi";
  CAviMovieWriter movie;
  std::string error;
  // With a frame limit of 2, the third AddFrame returns Dropped, and Close still completes a
  // two-frame movie.
  ASSERT_TRUE(movie.Open(16, 16, 2, file, "m", MovieCodec::Dib, 10, error));
  EXPECT_EQ(movie.AddFrame(TestImage(16, 16), error), CAviMovieWriter::AddResult::Written);
  EXPECT_EQ(movie.AddFrame(TestImage(16, 16), error), CAviMovieWriter::AddResult::Written);
  EXPECT_EQ(movie.AddFrame(TestImage(16, 16), error), CAviMovieWriter::AddResult::Dropped);
  ASSERT_TRUE(movie.Close(error));

  // A RIFF limit that leaves room for three frames of 768 bytes.
  ASSERT_TRUE(movie.Open(16, 16, 1000, file, "m", MovieCodec::Dib, 10, error));
  // The limit counts three DIB frames of 16 * 16 * 3 = 768 bytes (rows of 48 bytes need no
  // padding), each with an 8-byte chunk header. It adds the idx1 header of 8 and three 16-byte
  // entries on top of a base of 240 bytes, so the fourth AddFrame is not Written.
  movie.SetRiffLimit(240 + 3 * (8 + 768) + 8 + 3 * 16);
  int written = 0;
  while (movie.AddFrame(TestImage(16, 16), error) == CAviMovieWriter::AddResult::Written) ++written;
  EXPECT_EQ(written, 3);
  ASSERT_TRUE(movie.Close(error));
  // The RIFF size, the file size less 8, must stay within the limit set above.
  EXPECT_LE(fs::file_size(file) - 8, 240u + 3 * (8 + 768) + 8 + 3 * 16);
  // The movie cut short by the size limit still carries a complete index, so ffprobe counts all
  // three frames.
  EXPECT_NE(RunTool("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of "
                "default=nw=1 " + Quote(file)).find("nb_read_frames=3"),
            std::string::npos);
}

}  // namespace
