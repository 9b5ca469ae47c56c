/*
 * Encodes RGB pictures to JPEG with libjpeg and writes them through the platform's atomic file
 * writer. libjpeg's fatal errors are caught with setjmp/longjmp, so a failure gives an empty
 * result instead of ending the process. EncodeJpeg checks the image and clamps the quality before
 * it passes plain pointers to EncodeInto, which owns the libjpeg state. A case's output stem is
 * kept inside a base folder unless it is an absolute path in an existing folder. OpenGL read-back
 * rows are reordered into the top-first, unpadded layout that the encoders take.
 */
#include "view/image_output.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/archive.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace scene {

namespace {

// pub must stay the first member: JpegErrorExit casts the jpeg_error_mgr pointer that libjpeg
// holds back to the whole struct to reach jump.
struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process; jumping back to the setjmp in EncodeInto turns
// any fatal encoder error into a false return.
void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegSilence(j_common_ptr) {}

// Only plain data lives in this frame across setjmp.
bool EncodeInto(const RgbImage* image, int quality, unsigned char** buffer,
                unsigned long* size) {
  jpeg_compress_struct cinfo;
  JpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  // Warnings and messages are dropped rather than printed.
  err.pub.output_message = JpegSilence;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // jpeg_mem_dest allocates and grows *buffer with malloc; from then on the caller owns it and
  // must free it, even when encoding failed.
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(image->width);
  cinfo.image_height = static_cast<JDIMENSION>(image->height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(image->width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows go in top first, 3 bytes per pixel with no padding. The const_cast is needed only
    // because JSAMPROW is a non-const pointer type.
    JSAMPROW row = const_cast<JSAMPROW>(image->pixels.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3)
    return {};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
  const bool ok = EncodeInto(&image, quality < 1 ? 1 : (quality > 100 ? 100 : quality), &buffer,
                             &size);
  std::vector<std::uint8_t> bytes;
  if (ok && buffer != nullptr) bytes.assign(buffer, buffer + size);
  // The buffer is freed on both paths, because libjpeg may have allocated it before a failure.
  std::free(buffer);
  return bytes;
}

bool WriteJpegFile(const std::filesystem::path& path, const RgbImage& image, int quality,
                   std::string& error) {
  const std::vector<std::uint8_t> bytes = EncodeJpeg(image, quality);
  if (bytes.empty()) {
    error = "The picture could not be encoded: " + platform::PathToText(path);
    return false;
  }
  try {
    platform::WriteFileAtomically(path, bytes);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

std::filesystem::path NormaliseOutputStem(const std::string& stem,
                                          const std::filesystem::path& baseFolder) {
  if (stem.empty()) return {};
  std::filesystem::path p = platform::PathFromStoredText(stem).lexically_normal();
  if (platform::HasDriveLetter(stem)) p = p.filename();
  std::error_code ec;
  // An absolute stem is kept as it is only when its folder exists and it names a file; any other
  // stem keeps only its last component inside baseFolder.
  if (p.is_absolute() && std::filesystem::is_directory(p.parent_path(), ec) &&
      p.has_filename())
    return p;
  std::filesystem::path name = p.filename();
  if (name.empty() || name == "." || name == "..") name = "output";
  return (baseFolder / name).lexically_normal();
}

RgbImage ImageFromGlRows(const std::uint8_t* rows, int width, int height, int alignment) {
  RgbImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  const std::size_t packed = static_cast<std::size_t>(width) * 3;
  const std::size_t a = alignment > 0 ? static_cast<std::size_t>(alignment) : 1;
  // Rows are rounded up to the alignment: width 33 gives 99 packed bytes and, with alignment 4, a
  // stride of 100. An alignment of 0 or less counts as 1.
  const std::size_t stride = (packed + a - 1) / a * a;
  image.pixels.resize(packed * height);
  // Output row y is taken from read row height-1-y, because the first row read is the bottom of
  // the picture.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * packed,
                rows + static_cast<std::size_t>(height - 1 - y) * stride, packed);
  return image;
}

}  // namespace scene
