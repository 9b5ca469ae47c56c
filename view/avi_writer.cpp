/*
 * Writes an AVI file with one video stream, either uncompressed 24-bit bottom-up BGR frames or
 * Motion JPEG frames. Open validates the size, creates a hidden temporary file beside the target
 * and writes the headers with zero placeholders. AddFrame appends one chunk per frame and records
 * its index entry, refusing frames that would push the RIFF size past m_riffLimit. Close appends
 * idx1, patches sizes and counts at fixed offsets, syncs and renames the file onto the target.
 * Abort and the destructor delete an unfinished temporary file, so a target appears only after a
 * successful Close.
 */
#include "view/avi_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/paths.h"
#include "view/image_output.h"

namespace {

// Little-endian, lowest byte first, as RIFF requires.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutFourCC(std::vector<std::uint8_t>& b, const char* cc) { b.insert(b.end(), cc, cc + 4); }

// Header offsets patched when the movie is closed.
constexpr long kRiffSize = 4;
// Offsets from the file start. With RIFF (0), hdrl list (12) and avih at 24, avih data starts at
// 32: rate 32, max bytes 36, flags 44, frames 48, suggested buffer 60. strh data starts at 108:
// length 140, suggested buffer 144.
constexpr long kAvihTotalFrames = 48;
constexpr long kAvihMaxBytesPerSec = 36;
constexpr long kAvihSuggestedBuffer = 60;
constexpr long kStrhLength = 140;
constexpr long kStrhSuggestedBuffer = 144;
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME
constexpr std::uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX
constexpr int kMotionJpegQuality = 90;

// Reads errno when called, so it must follow the failing call before any other call can change
// errno.
std::string SystemError(const std::string& what, const std::filesystem::path& p) {
  return what + " " + platform::PathToText(p) + ": " + std::strerror(errno);
}

}  // namespace

CAviMovieWriter::~CAviMovieWriter() { Abort(); }

// Bytes per frame with each row padded to 4 bytes. Example: width 10 gives 240 bits, 271 after
// adding 31, 256 after masking, so 32 bytes per row instead of 30. The 64-bit product keeps large
// sizes from overflowing.
std::int64_t CAviMovieWriter::FrameSize(int width, int height) {
  return ((static_cast<std::int64_t>(width) * 24 + 31) & ~std::int64_t{31}) / 8 * height;
}

bool CAviMovieWriter::Open(int width, int height, int frameLimit,
                           const std::filesystem::path& path, const std::string& streamName,
                           MovieCodec codec, int framesPerSecond, std::string& error) {
  // Drops any unfinished movie and its temporary file first.
  Abort();
  // A frame limit of zero or less is accepted, but AddFrame then drops every frame.
  if (framesPerSecond <= 0 || width <= 0 || height <= 0 || path.empty() ||
      FrameSize(width, height) > static_cast<std::int64_t>(m_riffLimit)) {
    error = "Can't make AVI File.";
    return false;
  }
  m_width = width;
  m_height = height;
  m_frameLimit = frameLimit;
  m_frameCount = 0;
  m_framesPerSecond = framesPerSecond;
  m_codec = codec;
  // The stream name is cut to 63 bytes.
  m_streamName = streamName.substr(0, 63);
  m_target = path;
  m_index.clear();
  m_largestChunk = 0;
  m_position = 0;

  // The temporary file sits in the target's folder, named with a dot, the target's name and six
  // characters that mkstemp replaces.
  const std::filesystem::path folder =
      path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::string pattern = platform::PathToText(folder / ("." + path.filename().string() + ".XXXXXX"));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemp needs a writable NUL-terminated buffer, hence the copy. It creates the file with mode
  // 0600, which fchmod widens to 0644.
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    error = SystemError("Can't make AVI File.", path);
    return false;
  }
  fchmod(fd, 0644);
  m_temp = std::filesystem::path(buffer.data());
  // On success the stream owns the descriptor; on failure it is closed separately.
  m_file = fdopen(fd, "wb");
  if (m_file == nullptr) {
    ::close(fd);
    error = SystemError("Can't make AVI File.", path);
    Abort();
    return false;
  }
  if (!WriteHeaders(error)) {
    Abort();
    return false;
  }
  return true;
}

// Counts every byte written in m_position, which later gives chunk offsets and sizes. A zero-size
// write succeeds without touching the file.
bool CAviMovieWriter::Write(const void* data, std::size_t size) {
  if (m_file == nullptr) return false;
  if (size > 0 && std::fwrite(data, 1, size, m_file) != size) return false;
  m_position += size;
  return true;
}

bool CAviMovieWriter::WriteHeaders(std::string& error) {
  const bool mjpeg = m_codec == MovieCodec::MotionJpeg;
  const std::uint32_t frameBytes = static_cast<std::uint32_t>(FrameSize(m_width, m_height));
  std::vector<std::uint8_t> h;
  PutFourCC(h, "RIFF");
  Put32(h, 0);
  PutFourCC(h, "AVI ");
  PutFourCC(h, "LIST");
  Put32(h, 0);  // hdrl size, set below
  PutFourCC(h, "hdrl");
  PutFourCC(h, "avih");
  Put32(h, 56);
  // Microseconds per frame; at 25 frames per second that is 40000.
  Put32(h, static_cast<std::uint32_t>(1000000 / m_framesPerSecond));
  Put32(h, 0);  // max bytes per second
  Put32(h, 0);
  Put32(h, kHasIndex);
  Put32(h, 0);  // total frames
  Put32(h, 0);
  Put32(h, 1);  // streams
  Put32(h, 0);  // suggested buffer
  Put32(h, static_cast<std::uint32_t>(m_width));
  Put32(h, static_cast<std::uint32_t>(m_height));
  for (int k = 0; k < 4; ++k) Put32(h, 0);
  // The start of the strl list, kept so its size can be patched once its end is known.
  const std::size_t strl = h.size();
  PutFourCC(h, "LIST");
  Put32(h, 0);  // strl size, set below
  PutFourCC(h, "strl");
  PutFourCC(h, "strh");
  Put32(h, 56);
  PutFourCC(h, "vids");
  PutFourCC(h, mjpeg ? "MJPG" : "DIB ");
  Put32(h, 0);  // flags
  Put16(h, 0);  // priority
  Put16(h, 0);  // language
  Put32(h, 0);  // initial frames
  Put32(h, 1);  // scale
  // Scale 1 and this rate give the frames per second.
  Put32(h, static_cast<std::uint32_t>(m_framesPerSecond));
  Put32(h, 0);  // start
  Put32(h, 0);  // length
  Put32(h, 0);  // suggested buffer
  Put32(h, 0xFFFFFFFFu);  // quality: the codec's default
  Put32(h, 0);            // sample size
  // The frame rectangle, from (0, 0) to the width and height.
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, static_cast<std::uint16_t>(m_width));
  Put16(h, static_cast<std::uint16_t>(m_height));
  PutFourCC(h, "strf");
  // A 40-byte bitmap info header, used for both codecs.
  Put32(h, 40);
  Put32(h, 40);
  Put32(h, static_cast<std::uint32_t>(m_width));
  Put32(h, static_cast<std::uint32_t>(m_height));  // positive: rows bottom-up
  Put16(h, 1);
  Put16(h, 24);
  if (mjpeg)
    PutFourCC(h, "MJPG");
  else
    Put32(h, 0);  // BI_RGB
  Put32(h, frameBytes);
  for (int k = 0; k < 4; ++k) Put32(h, 0);
  PutFourCC(h, "strn");
  std::string name = m_streamName;
  name.push_back('\0');
  // NUL-terminated and padded to an even length: "ab" becomes 4 bytes, "abc" also 4.
  if (name.size() % 2 != 0) name.push_back('\0');
  Put32(h, static_cast<std::uint32_t>(name.size()));
  h.insert(h.end(), name.begin(), name.end());
  const std::size_t movi = h.size();
  const auto patch = [&h](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) h[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  // The hdrl size counts from the "hdrl" tag at offset 20 up to the movi list.
  patch(16, static_cast<std::uint32_t>(movi - 20));
  patch(strl + 4, static_cast<std::uint32_t>(movi - strl - 8));
  PutFourCC(h, "LIST");
  Put32(h, 0);  // movi size, set on closing
  PutFourCC(h, "movi");
  // Points at the "movi" tag. Index offsets are taken from here, and the list's size field lies
  // just before it.
  m_moviStart = movi + 8;
  if (!Write(h.data(), h.size())) {
    error = SystemError("Can't make AVI File.", m_target);
    return false;
  }
  return true;
}

std::vector<std::uint8_t> CAviMovieWriter::EncodeFrame(const RgbImage& image) const {
  // The picture is placed at the top-left corner; what lies outside the
  // frame is cut, what it does not cover stays black.
  const int w = std::min(m_width, image.width), h = std::min(m_height, image.height);
  // The JPEG covers the whole frame, so the copied picture is first padded with black.
  if (m_codec == MovieCodec::MotionJpeg) {
    RgbImage fitted;
    fitted.width = m_width;
    fitted.height = m_height;
    fitted.pixels.assign(static_cast<std::size_t>(m_width) * m_height * 3, 0);
    for (int y = 0; y < h; ++y)
      std::memcpy(fitted.pixels.data() + static_cast<std::size_t>(y) * m_width * 3, image.At(0, y),
                  static_cast<std::size_t>(w) * 3);
    return scene::EncodeJpeg(fitted, kMotionJpegQuality);
  }
  // Rows are stored bottom-up, and each pixel's RGB bytes are swapped to BGR.
  const std::size_t stride = static_cast<std::size_t>(FrameSize(m_width, 1));
  std::vector<std::uint8_t> frame(stride * m_height, 0);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = frame.data() + static_cast<std::size_t>(m_height - 1 - y) * stride;
    const std::uint8_t* src = image.At(0, y);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = src[3 * x + 2];
      row[3 * x + 1] = src[3 * x + 1];
      row[3 * x + 2] = src[3 * x];
    }
  }
  return frame;
}

CAviMovieWriter::AddResult CAviMovieWriter::AddFrame(const RgbImage& image, std::string& error) {
  if (m_file == nullptr) return AddResult::Dropped;
  if (m_frameCount >= m_frameLimit) return AddResult::Dropped;
  const std::vector<std::uint8_t> data = EncodeFrame(image);
  if (data.empty()) {
    error = "A movie frame could not be encoded.";
    return AddResult::Error;
  }
  // The estimate covers the chunk header, padded data, the idx1 header and 16 bytes per index
  // entry including this one. Example: position 1000, 101 data bytes padded to 102, and an empty
  // index give 1134, so a RIFF size of 1126.
  const std::uint64_t padded = data.size() + (data.size() & 1);
  const std::uint64_t end = m_position + 8 + padded + 8 + 16 * (m_index.size() + 1);
  if (end - 8 > m_riffLimit) return AddResult::SizeLimit;
  std::vector<std::uint8_t> head;
  PutFourCC(head, m_codec == MovieCodec::MotionJpeg ? "00dc" : "00db");
  Put32(head, static_cast<std::uint32_t>(data.size()));
  // Relative to the "movi" tag, taken before the chunk is written.
  const std::uint32_t offset = static_cast<std::uint32_t>(m_position - m_moviStart);
  const std::uint8_t pad = 0;
  if (!Write(head.data(), head.size()) || !Write(data.data(), data.size()) ||
      (data.size() % 2 != 0 && !Write(&pad, 1))) {
    error = SystemError("Can't write the AVI File.", m_target);
    return AddResult::Error;
  }
  m_index.push_back({offset, static_cast<std::uint32_t>(data.size())});
  m_largestChunk = std::max(m_largestChunk, static_cast<std::uint32_t>(data.size()));
  ++m_frameCount;
  return AddResult::Written;
}

bool CAviMovieWriter::Close(std::string& error) {
  if (m_file == nullptr) return true;
  const std::uint64_t moviEnd = m_position;
  std::vector<std::uint8_t> idx;
  PutFourCC(idx, "idx1");
  Put32(idx, static_cast<std::uint32_t>(16 * m_index.size()));
  const char* cc = m_codec == MovieCodec::MotionJpeg ? "00dc" : "00db";
  for (const IndexEntry& e : m_index) {
    PutFourCC(idx, cc);
    Put32(idx, kKeyFrame);
    Put32(idx, e.offset);
    Put32(idx, e.size);
  }
  bool ok = Write(idx.data(), idx.size());
  const std::uint64_t fileEnd = m_position;
  // Once ok is false, the remaining patches skip both the seek and the write.
  const auto patch = [this, &ok](long at, std::uint32_t v) {
    std::uint8_t b[4];
    for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(v >> (8 * k));
    ok = ok && fseeko(m_file, at, SEEK_SET) == 0 && std::fwrite(b, 1, 4, m_file) == 4;
  };
  const std::uint32_t frames = static_cast<std::uint32_t>(m_frameCount);
  patch(kRiffSize, static_cast<std::uint32_t>(fileEnd - 8));
  // Max bytes per second is estimated from the largest chunk times the frame rate.
  patch(kAvihMaxBytesPerSec, m_largestChunk * static_cast<std::uint32_t>(m_framesPerSecond));
  patch(kAvihTotalFrames, frames);
  // The suggested buffer holds the largest chunk plus its 8-byte header.
  patch(kAvihSuggestedBuffer, m_largestChunk + 8);
  patch(kStrhLength, frames);
  patch(kStrhSuggestedBuffer, m_largestChunk + 8);
  // The movi list holds its type and the frames: it ends where idx1 starts.
  patch(static_cast<long>(m_moviStart - 4), static_cast<std::uint32_t>(moviEnd - m_moviStart));
  // Data reaches the disk before the rename makes the file visible under the target's name.
  ok = ok && std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
  const int closed = std::fclose(m_file);
  m_file = nullptr;
  ok = ok && closed == 0;
  if (!ok) {
    error = SystemError("Can't write the AVI File.", m_target);
    Abort();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(m_temp, m_target, ec);
  if (ec) {
    error = "Can't write the AVI File. " + platform::PathToText(m_target) + ": " + ec.message();
    Abort();
    return false;
  }
  // Cleared so a later Abort or the destructor does not remove anything.
  m_temp.clear();
  return true;
}

// Closes without deleting the temporary file.
void CAviMovieWriter::CloseFile() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

// Also used on every failure path, so a failed Open or Close leaves no temporary file behind.
void CAviMovieWriter::Abort() {
  CloseFile();
  if (!m_temp.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_temp, ec);
    m_temp.clear();
  }
}
