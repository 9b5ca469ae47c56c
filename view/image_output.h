// Still images and movies of the 3D view: JPEG encoding (libjpeg-turbo),
// the atomic writing of a JPEG file and the output path stem of a case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image.h"

namespace scene {

// JPEG bytes of the image (quality 1..100); empty when the image is empty
// or the encoder failed.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality);

// Encodes and writes the file atomically (temporary file, then rename): an
// older file of that name stays untouched unless the new one is complete.
// False with `error` set on failure.
bool WriteJpegFile(const std::filesystem::path& path, const RgbImage& image, int quality,
                   std::string& error);

// The output path stem of the output settings as a native path: backslashes
// of a case written elsewhere become '/', "." and ".." are resolved, and a
// relative stem, or one whose folder does not exist, is placed inside
// `baseFolder` (the folder of the case, or the per-user result folder) with
// only its last component kept, so that a stem read from a case file never
// names a place outside it. An empty stem stays empty.
std::filesystem::path NormaliseOutputStem(const std::string& stem,
                                          const std::filesystem::path& baseFolder);

// Rows of the image as OpenGL reads them (bottom row first, RGB, rows padded
// to `alignment` bytes) turned into an RgbImage (top row first, no padding).
RgbImage ImageFromGlRows(const std::uint8_t* rows, int width, int height, int alignment);

}  // namespace scene
