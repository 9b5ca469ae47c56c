// The movie writer of the 3D view: an AVI file (RIFF) with one video
// stream, every frame a key frame, either uncompressed 24-bit DIB frames
// ("DIB ") or Motion-JPEG ("MJPG").
//
// The movie is written into a temporary file in the target's folder; Close
// completes the headers (real frame count, index) and only then renames it
// over the target, so an older movie of that name is replaced only by a
// complete new one. Abort (and the destructor of a writer that was never
// closed) removes the temporary file. A movie stops cleanly before its
// RIFF chunk would pass 1 GiB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image.h"

enum class MovieCodec { Dib, MotionJpeg };

class CAviMovieWriter {
 public:
  static constexpr std::uint64_t kRiffLimit = std::uint64_t{1} << 30;
  static constexpr int kDefaultFrameLimit = 1000000;
  enum class AddResult { Written, Dropped, SizeLimit, Error };

  CAviMovieWriter() = default;
  ~CAviMovieWriter();
  CAviMovieWriter(const CAviMovieWriter&) = delete;
  CAviMovieWriter& operator=(const CAviMovieWriter&) = delete;

  // Bytes of one DIB frame: rows of 3 * width bytes padded to 4.
  static std::int64_t FrameSize(int width, int height);

  // Starts a movie of width x height frames. False (nothing created, an old
  // file untouched) with `error` set when the size or rate is not positive
  // or the temporary file cannot be made.
  bool Open(int width, int height, int frameLimit, const std::filesystem::path& path,
            const std::string& streamName, MovieCodec codec, int framesPerSecond,
            std::string& error);
  // Appends the picture as the next frame, cut or padded (black) to the
  // movie's frame size. Dropped beyond the frame limit; SizeLimit when the
  // frame would take the file past kRiffLimit (the frame is not written);
  // Error with `error` set when writing failed.
  AddResult AddFrame(const RgbImage& image, std::string& error);
  // Completes the file and renames it over the target. False with `error`
  // when that failed (the temporary file is removed; an older target stays).
  bool Close(std::string& error);
  // Drops the movie: the temporary file is removed.
  void Abort();

  bool IsOpen() const { return m_file != nullptr; }
  int GetFrameCount() const { return m_frameCount; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetFramesPerSecond() const { return m_framesPerSecond; }
  void SetFramesPerSecond(int fps) { m_framesPerSecond = fps; }
  MovieCodec GetCodec() const { return m_codec; }
  const std::filesystem::path& GetPath() const { return m_target; }
  // The size a movie may reach (kRiffLimit); lower values serve tests.
  void SetRiffLimit(std::uint64_t bytes) { m_riffLimit = bytes; }

 private:
  struct IndexEntry {
    std::uint32_t offset;
    std::uint32_t size;
  };
  bool WriteHeaders(std::string& error);
  bool Write(const void* data, std::size_t size);
  std::vector<std::uint8_t> EncodeFrame(const RgbImage& image) const;
  void CloseFile();

  int m_width = 0;
  int m_height = 0;
  int m_frameLimit = kDefaultFrameLimit;
  int m_frameCount = 0;
  int m_framesPerSecond = 10;
  MovieCodec m_codec = MovieCodec::Dib;
  std::string m_streamName;
  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  std::FILE* m_file = nullptr;
  std::uint64_t m_moviStart = 0;  // file offset of the "movi" fourcc
  std::uint64_t m_position = 0;   // bytes written so far
  std::uint32_t m_largestChunk = 0;
  std::vector<IndexEntry> m_index;
  std::uint64_t m_riffLimit = kRiffLimit;
};
