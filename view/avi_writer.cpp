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
constexpr long kAvihTotalFrames = 48;
constexpr long kAvihMaxBytesPerSec = 36;
constexpr long kAvihSuggestedBuffer = 60;
constexpr long kStrhLength = 140;
constexpr long kStrhSuggestedBuffer = 144;
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME
constexpr std::uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX
constexpr int kMotionJpegQuality = 90;

std::string SystemError(const std::string& what, const std::filesystem::path& p) {
  return what + " " + platform::PathToText(p) + ": " + std::strerror(errno);
}

}  // namespace

CAviMovieWriter::~CAviMovieWriter() { Abort(); }

std::int64_t CAviMovieWriter::FrameSize(int width, int height) {
  return ((static_cast<std::int64_t>(width) * 24 + 31) & ~std::int64_t{31}) / 8 * height;
}

bool CAviMovieWriter::Open(int width, int height, int frameLimit,
                           const std::filesystem::path& path, const std::string& streamName,
                           MovieCodec codec, int framesPerSecond, std::string& error) {
  Abort();
  if (framesPerSecond <= 0 || width <= 0 || height <= 0 || path.empty() ||
      FrameSize(width, height) > static_cast<std::int64_t>(riffLimit_)) {
    error = "Can't make AVI File.";
    return false;
  }
  width_ = width;
  height_ = height;
  frameLimit_ = frameLimit;
  frameCount_ = 0;
  framesPerSecond_ = framesPerSecond;
  codec_ = codec;
  streamName_ = streamName.substr(0, 63);
  target_ = path;
  index_.clear();
  largestChunk_ = 0;
  position_ = 0;

  const std::filesystem::path folder =
      path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::string pattern = platform::PathToText(folder / ("." + path.filename().string() + ".XXXXXX"));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    error = SystemError("Can't make AVI File.", path);
    return false;
  }
  fchmod(fd, 0644);
  temp_ = std::filesystem::path(buffer.data());
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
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

bool CAviMovieWriter::Write(const void* data, std::size_t size) {
  if (file_ == nullptr) return false;
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) return false;
  position_ += size;
  return true;
}

bool CAviMovieWriter::WriteHeaders(std::string& error) {
  const bool mjpeg = codec_ == MovieCodec::MotionJpeg;
  const std::uint32_t frameBytes = static_cast<std::uint32_t>(FrameSize(width_, height_));
  std::vector<std::uint8_t> h;
  PutFourCC(h, "RIFF");
  Put32(h, 0);
  PutFourCC(h, "AVI ");
  PutFourCC(h, "LIST");
  Put32(h, 0);  // hdrl size, set below
  PutFourCC(h, "hdrl");
  PutFourCC(h, "avih");
  Put32(h, 56);
  Put32(h, static_cast<std::uint32_t>(1000000 / framesPerSecond_));
  Put32(h, 0);  // max bytes per second
  Put32(h, 0);
  Put32(h, kHasIndex);
  Put32(h, 0);  // total frames
  Put32(h, 0);
  Put32(h, 1);  // streams
  Put32(h, 0);  // suggested buffer
  Put32(h, static_cast<std::uint32_t>(width_));
  Put32(h, static_cast<std::uint32_t>(height_));
  for (int k = 0; k < 4; ++k) Put32(h, 0);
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
  Put32(h, static_cast<std::uint32_t>(framesPerSecond_));
  Put32(h, 0);  // start
  Put32(h, 0);  // length
  Put32(h, 0);  // suggested buffer
  Put32(h, 0xFFFFFFFFu);  // quality: the codec's default
  Put32(h, 0);            // sample size
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, static_cast<std::uint16_t>(width_));
  Put16(h, static_cast<std::uint16_t>(height_));
  PutFourCC(h, "strf");
  Put32(h, 40);
  Put32(h, 40);
  Put32(h, static_cast<std::uint32_t>(width_));
  Put32(h, static_cast<std::uint32_t>(height_));  // positive: rows bottom-up
  Put16(h, 1);
  Put16(h, 24);
  if (mjpeg)
    PutFourCC(h, "MJPG");
  else
    Put32(h, 0);  // BI_RGB
  Put32(h, frameBytes);
  for (int k = 0; k < 4; ++k) Put32(h, 0);
  PutFourCC(h, "strn");
  std::string name = streamName_;
  name.push_back('\0');
  if (name.size() % 2 != 0) name.push_back('\0');
  Put32(h, static_cast<std::uint32_t>(name.size()));
  h.insert(h.end(), name.begin(), name.end());
  const std::size_t movi = h.size();
  const auto patch = [&h](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) h[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  patch(16, static_cast<std::uint32_t>(movi - 20));
  patch(strl + 4, static_cast<std::uint32_t>(movi - strl - 8));
  PutFourCC(h, "LIST");
  Put32(h, 0);  // movi size, set on closing
  PutFourCC(h, "movi");
  moviStart_ = movi + 8;
  if (!Write(h.data(), h.size())) {
    error = SystemError("Can't make AVI File.", target_);
    return false;
  }
  return true;
}

std::vector<std::uint8_t> CAviMovieWriter::EncodeFrame(const RgbImage& image) const {
  // The picture is placed at the top-left corner; what lies outside the
  // frame is cut, what it does not cover stays black.
  const int w = std::min(width_, image.width), h = std::min(height_, image.height);
  if (codec_ == MovieCodec::MotionJpeg) {
    RgbImage fitted;
    fitted.width = width_;
    fitted.height = height_;
    fitted.pixels.assign(static_cast<std::size_t>(width_) * height_ * 3, 0);
    for (int y = 0; y < h; ++y)
      std::memcpy(fitted.pixels.data() + static_cast<std::size_t>(y) * width_ * 3, image.At(0, y),
                  static_cast<std::size_t>(w) * 3);
    return scene::EncodeJpeg(fitted, kMotionJpegQuality);
  }
  const std::size_t stride = static_cast<std::size_t>(FrameSize(width_, 1));
  std::vector<std::uint8_t> frame(stride * height_, 0);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = frame.data() + static_cast<std::size_t>(height_ - 1 - y) * stride;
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
  if (file_ == nullptr) return AddResult::Dropped;
  if (frameCount_ >= frameLimit_) return AddResult::Dropped;
  const std::vector<std::uint8_t> data = EncodeFrame(image);
  if (data.empty()) {
    error = "A movie frame could not be encoded.";
    return AddResult::Error;
  }
  const std::uint64_t padded = data.size() + (data.size() & 1);
  const std::uint64_t end = position_ + 8 + padded + 8 + 16 * (index_.size() + 1);
  if (end - 8 > riffLimit_) return AddResult::SizeLimit;
  std::vector<std::uint8_t> head;
  PutFourCC(head, codec_ == MovieCodec::MotionJpeg ? "00dc" : "00db");
  Put32(head, static_cast<std::uint32_t>(data.size()));
  const std::uint32_t offset = static_cast<std::uint32_t>(position_ - moviStart_);
  const std::uint8_t pad = 0;
  if (!Write(head.data(), head.size()) || !Write(data.data(), data.size()) ||
      (data.size() % 2 != 0 && !Write(&pad, 1))) {
    error = SystemError("Can't write the AVI File.", target_);
    return AddResult::Error;
  }
  index_.push_back({offset, static_cast<std::uint32_t>(data.size())});
  largestChunk_ = std::max(largestChunk_, static_cast<std::uint32_t>(data.size()));
  ++frameCount_;
  return AddResult::Written;
}

bool CAviMovieWriter::Close(std::string& error) {
  if (file_ == nullptr) return true;
  const std::uint64_t moviEnd = position_;
  std::vector<std::uint8_t> idx;
  PutFourCC(idx, "idx1");
  Put32(idx, static_cast<std::uint32_t>(16 * index_.size()));
  const char* cc = codec_ == MovieCodec::MotionJpeg ? "00dc" : "00db";
  for (const IndexEntry& e : index_) {
    PutFourCC(idx, cc);
    Put32(idx, kKeyFrame);
    Put32(idx, e.offset);
    Put32(idx, e.size);
  }
  bool ok = Write(idx.data(), idx.size());
  const std::uint64_t fileEnd = position_;
  const auto patch = [this, &ok](long at, std::uint32_t v) {
    std::uint8_t b[4];
    for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(v >> (8 * k));
    ok = ok && fseeko(file_, at, SEEK_SET) == 0 && std::fwrite(b, 1, 4, file_) == 4;
  };
  const std::uint32_t frames = static_cast<std::uint32_t>(frameCount_);
  patch(kRiffSize, static_cast<std::uint32_t>(fileEnd - 8));
  patch(kAvihMaxBytesPerSec, largestChunk_ * static_cast<std::uint32_t>(framesPerSecond_));
  patch(kAvihTotalFrames, frames);
  patch(kAvihSuggestedBuffer, largestChunk_ + 8);
  patch(kStrhLength, frames);
  patch(kStrhSuggestedBuffer, largestChunk_ + 8);
  // The movi list holds its type and the frames: it ends where idx1 starts.
  patch(static_cast<long>(moviStart_ - 4), static_cast<std::uint32_t>(moviEnd - moviStart_));
  ok = ok && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  ok = ok && closed == 0;
  if (!ok) {
    error = SystemError("Can't write the AVI File.", target_);
    Abort();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    error = "Can't write the AVI File. " + platform::PathToText(target_) + ": " + ec.message();
    Abort();
    return false;
  }
  temp_.clear();
  return true;
}

void CAviMovieWriter::CloseFile() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void CAviMovieWriter::Abort() {
  CloseFile();
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
}
