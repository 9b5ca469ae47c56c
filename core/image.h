// Images: decoding BMP and JPEG files into RGB pixels, stretching them with
// an area-averaging scaler, and writing the 24-bit BMP files of the terrain
// textures and their previews.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// An RGB image: rows from the top, three bytes per pixel (red, green, blue),
// no padding.
struct RgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;

  // The pixel at (x, y), y counted from the top.
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) * 3;
  }
};

// Largest width or height accepted by the decoders and the writer.
inline constexpr std::int32_t kMaxImageSide = 32768;

// Decodes an uncompressed BMP (24 or 32 bits, or 8 bits with a palette;
// bottom-up or top-down). Nothing for anything else or damaged data.
std::optional<RgbImage> DecodeBmp(std::span<const std::uint8_t> bytes);
// Decodes a JPEG (through libjpeg). Nothing on failure.
std::optional<RgbImage> DecodeJpeg(std::span<const std::uint8_t> bytes);
// Reads the whole file and decodes it as BMP or JPEG (by its signature).
// Nothing when the file cannot be read or decoded.
std::optional<RgbImage> LoadPictureFile(const std::filesystem::path& path);

// The image stretched or squeezed to exactly width x height (aspect ratio
// not kept) by area averaging. Both sizes must be positive, and so must the
// source's.
RgbImage StretchImage(const RgbImage& source, std::int32_t width, std::int32_t height);

// The 24-bit BMP file of the image: 54-byte header, bottom-up rows of blue,
// green, red padded to 4 bytes, no colour table.
std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image);

// Makes `target` a 24-bit BMP of width x height pixels holding the source
// image (BMP or JPEG) stretched to fit. The target is replaced atomically.
// Returns true when the target was written, and also when source and target
// are the same file (equal after trimming blanks; nothing to do). Returns
// false, leaving an existing target as it was, when the size is not
// positive or too large, the source cannot be read or decoded, or the
// target cannot be written.
bool ConvertImageToBitmap(const std::filesystem::path& source,
                          const std::filesystem::path& target, std::int32_t width,
                          std::int32_t height);
