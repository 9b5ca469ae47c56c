/*
 * Decodes BMP and JPEG bytes into top-down RGB images, resizes them by separable area averaging,
 * and encodes the result as a 24-bit bottom-up BMP. LoadPictureFile reads a whole file up to a
 * size cap and picks DecodeBmp or DecodeJpeg by the first two bytes. StretchImage builds per-axis
 * weight spans with AreaWeights and applies them rows first, then columns, through a float buffer.
 * EncodeBmp24 lays out the header and padded rows. ConvertImageToBitmap chains these steps, checks
 * the requested size and the resulting file size before loading anything, and writes the target
 * only as its last step.
 */
#include "core/image.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

#include "core/file_helpers.h"
#include "platform/archive.h"
#include "platform/files.h"

namespace {

// Largest image file read whole into memory.
constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t(512) << 20;
// Largest BMP file written.
constexpr std::uint64_t kMaxBmpBytes = std::uint64_t(1) << 30;

// Little-endian read; the caller must make sure that at + 1 lies inside b.
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened to uint32 before shifting, so the top byte never lands in the sign bit of
// an int.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Put16 and Put32 write little-endian values into a vector that must already be large enough.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Row bits are rounded up to a multiple of 32, so every row pads to 4 bytes. For example, width 5
// at 24 bits is 120 bits, which gives (120 + 31) / 32 = 4 words, or 16 bytes: 15 pixel bytes and
// one byte of padding.
std::uint64_t BmpRowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

// One channel of a bit-field pixel, scaled to 0..255.
struct ChannelMask {
  // The channel's bits within the pixel. Zero means the channel is absent, and Extract then
  // returns 0.
  std::uint32_t mask = 0;
  // Position of the mask's lowest set bit.
  int shift = 0;
  // The mask shifted down, which is the largest raw channel value. For 0x00FF0000, shift is 16 and
  // max is 255.
  std::uint32_t max = 0;

  // The early return keeps the bit scan from running on a mask that has no set bit.
  explicit ChannelMask(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    max = m >> shift;
  }
  // Scales the raw value to 0..255 with rounding. For a 5-bit mask (max 31), raw 16 gives (16*255
  // + 15) / 31 = 132.
  std::uint8_t Extract(std::uint32_t pixel) const {
    if (max == 0) return 0;
    // The value is 64-bit so that v * 255 cannot overflow when the mask spans all 32 bits.
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegErrorManager {
  // pub must come first, because libjpeg keeps a pointer to it and JpegErrorExit casts that
  // pointer back to the whole struct.
  jpeg_error_mgr pub;
  // The setjmp target in DecodeJpegInto that JpegErrorExit jumps back to.
  std::jmp_buf jump;
};

// Installed as error_exit. Instead of returning, it jumps to the setjmp in DecodeJpegInto with
// value 1.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

// Replaces output_message so that libjpeg's warning and error texts are dropped.
void JpegSilence(j_common_ptr) {}

// Decodes into *out. Only plain data lives in this frame across setjmp;
// the image is owned by the caller.
bool DecodeJpegInto(const std::uint8_t* data, unsigned long size, RgbImage* out) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  // Zeroing cinfo gives jpeg_destroy_decompress in the error branch a known state to work on.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.output_message = JpegSilence;
  // Execution comes back here with a nonzero value after any fatal libjpeg error later in the
  // function. cinfo is destroyed and false is returned, and out may be left partly filled.
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  // With require_image TRUE, a stream that holds no image is treated as an error.
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // This check runs before decompression starts, so no buffer is sized for an empty image or for a
  // side above kMaxImageSide.
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > static_cast<JDIMENSION>(kMaxImageSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(kMaxImageSide)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Requests RGB output. The output_components check after jpeg_start_decompress rejects any
  // output that does not have three channels.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out->width = static_cast<std::int32_t>(cinfo.output_width);
  out->height = static_cast<std::int32_t>(cinfo.output_height);
  out->pixels.assign(static_cast<std::size_t>(out->width) * out->height * 3, 0);
  // Each scanline is read straight into its own row of out->pixels, top row first, which matches
  // RgbImage.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->pixels.data() +
                   static_cast<std::size_t>(cinfo.output_scanline) * out->width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Source pixels and weights that make up one target pixel along one axis.
struct Span {
  // Index of the first contributing source pixel; weights[k] applies to source pixel first + k.
  std::int32_t first = 0;
  std::vector<float> weights;
};

// Area averaging: target pixel i covers [i, i + 1) * source / target of the
// source axis; each source pixel contributes the share it overlaps.
std::vector<Span> AreaWeights(std::int32_t sourceSize, std::int32_t targetSize) {
  // The weights of each span sum to 1. Example, source 4 and target 2: scale is 2, so i = 1 covers
  // [2, 4) and gets weights 0.5 and 0.5 on pixels 2 and 3. Source 1 and target 3: i = 1 covers
  // [1/3, 2/3), which touches only pixel 0, so its overlap of 1/3 normalizes to 1.
  std::vector<Span> spans(static_cast<std::size_t>(targetSize));
  const double scale = static_cast<double>(sourceSize) / targetSize;
  for (std::int32_t i = 0; i < targetSize; ++i) {
    const double a = i * scale;
    const double b = (i + 1) * scale;
    std::int32_t first = static_cast<std::int32_t>(std::floor(a));
    std::int32_t last = static_cast<std::int32_t>(std::ceil(b)) - 1;
    // The clamps keep first..last inside the source with last >= first, so every span has at least
    // one weight, even when floating rounding pushes b past sourceSize.
    first = std::clamp(first, 0, sourceSize - 1);
    last = std::clamp(last, first, sourceSize - 1);
    Span& s = spans[static_cast<std::size_t>(i)];
    s.first = first;
    double total = 0.0;
    std::vector<double> w;
    for (std::int32_t k = first; k <= last; ++k) {
      const double overlap = std::min<double>(b, k + 1) - std::max<double>(a, k);
      w.push_back(std::max(overlap, 0.0));
      total += w.back();
    }
    // If no source pixel overlaps the range, all of the weight goes to the first pixel, so the
    // target pixel still gets a value.
    if (total <= 0.0) {
      w.assign(w.size(), 0.0);
      w[0] = 1.0;
      total = 1.0;
    }
    // Dividing by total makes the weights sum to 1, so a constant image stays constant after
    // scaling.
    for (double x : w) s.weights.push_back(static_cast<float>(x / total));
  }
  return spans;
}

}  // namespace

std::optional<RgbImage> DecodeBmp(std::span<const std::uint8_t> b) {
  // 26 bytes cover the 14-byte file header plus the 12-byte core header. The next check makes sure
  // the announced info header fits as well.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t dataOffset = Le32(b, 10);
  const std::uint32_t headerSize = Le32(b, 14);
  if (headerSize < 12 || 14 + std::uint64_t(headerSize) > b.size()) return std::nullopt;

  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::size_t paletteEntryBytes = 4;
  if (headerSize == 12) {  // the old core header
    width = Le16(b, 18);
    // Read as signed 16 bits, so a negative height can mark top-down rows.
    height = static_cast<std::int16_t>(Le16(b, 20));
    bits = Le16(b, 24);
    paletteEntryBytes = 3;
  } else {
    if (headerSize < 40) return std::nullopt;
    // The 32-bit fields are read as signed; a negative height marks top-down rows.
    width = static_cast<std::int32_t>(Le32(b, 18));
    height = static_cast<std::int32_t>(Le32(b, 22));
    bits = Le16(b, 28);
    compression = Le32(b, 30);
    coloursUsed = Le32(b, 46);
  }
  // height is 64-bit, so negating the smallest 32-bit value cannot overflow.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    return std::nullopt;

  // Bit fields: inside the header from version 3 on, else right after it.
  ChannelMask red(0x00FF0000u), green(0x0000FF00u), blue(0x000000FFu);
  // Compression 3 means bit fields, accepted only at 32 bits. The three masks are read at offset
  // 54 for every header size.
  if (compression == 3) {
    if (bits != 32) return std::nullopt;
    const std::size_t at = 14 + 40;
    if (at + 12 > b.size()) return std::nullopt;
    red = ChannelMask(Le32(b, at));
    green = ChannelMask(Le32(b, at + 4));
    blue = ChannelMask(Le32(b, at + 8));
  } else if (compression != 0) {
    // Any other compression is rejected; the test uses 1 (run-length).
    return std::nullopt;
  }
  if (bits != 8 && bits != 24 && bits != 32) return std::nullopt;

  std::vector<std::array<std::uint8_t, 3>> palette;
  if (bits == 8) {
    // The palette count defaults to 256 when coloursUsed is 0 or above 256, and is then limited by
    // the room before dataOffset. Example: header 40 and dataOffset 1078 give at = 54 and room
    // (1078 - 54) / 4 = 256.
    std::uint32_t count = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
    const std::size_t at = 14 + headerSize;
    // Take the entries that the file holds before the pixel data.
    const std::uint64_t room = dataOffset > at ? (dataOffset - at) / paletteEntryBytes : 0;
    count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, room));
    if (at + std::uint64_t(count) * paletteEntryBytes > b.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t e = at + i * paletteEntryBytes;
      // Entries are stored blue, green, red (4-byte entries add a reserved byte) and are turned
      // into RGB here.
      palette.push_back({b[e + 2], b[e + 1], b[e]});
    }
  }

  const std::uint64_t rowBytes = BmpRowBytes(static_cast<std::uint64_t>(width), bits);
  // All rows must fit between dataOffset and the end of the data. The comparison is done in 64
  // bits and against b.size() - dataOffset, so an offset near 2^32 cannot wrap around.
  if (dataOffset > b.size() || rowBytes * static_cast<std::uint64_t>(height) > b.size() - dataOffset)
    return std::nullopt;

  RgbImage image;
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::int64_t row = 0; row < height; ++row) {
    // Bottom-up files store the image's last row first; y maps the file row to the image row.
    const std::int64_t y = topDown ? row : height - 1 - row;
    const std::uint8_t* src = b.data() + dataOffset + rowBytes * static_cast<std::uint64_t>(row);
    std::uint8_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * width * 3;
    for (std::int64_t x = 0; x < width; ++x, dst += 3) {
      if (bits == 24) {
        // 24-bit pixels are stored blue, green, red.
        dst[0] = src[x * 3 + 2];
        dst[1] = src[x * 3 + 1];
        dst[2] = src[x * 3];
      } else if (bits == 32) {
        // The 32-bit word is split with the masks. Without bit fields, the default masks ignore
        // the top byte.
        const std::uint32_t p = Le32(std::span<const std::uint8_t>(src + x * 4, 4), 0);
        dst[0] = red.Extract(p);
        dst[1] = green.Extract(p);
        dst[2] = blue.Extract(p);
      } else {
        const std::uint8_t index = src[x];
        if (index < palette.size()) {
          dst[0] = palette[index][0];
          dst[1] = palette[index][1];
          dst[2] = palette[index][2];
        }  // an index outside the palette stays black
      }
    }
  }
  return image;
}

std::optional<RgbImage> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  // Checks the start-of-image marker; DecodeJpegInto does all further validation.
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  RgbImage image;
  if (!DecodeJpegInto(bytes.data(), static_cast<unsigned long>(bytes.size()), &image))
    return std::nullopt;
  return image;
}

std::optional<RgbImage> LoadPictureFile(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  try {
    // Any exception from reading becomes no image. The format is picked by signature, not by file
    // name.
    bytes = platform::ReadWholeFile(path, kMaxImageFileBytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes);
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes);
  return std::nullopt;
}

RgbImage StretchImage(const RgbImage& source, std::int32_t width, std::int32_t height) {
  RgbImage target;
  // A non-positive size on either side gives an empty image.
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return target;
  const std::vector<Span> across = AreaWeights(source.width, width);
  const std::vector<Span> down = AreaWeights(source.height, height);

  // Rows first: every source row squeezed to the target width.
  std::vector<float> rows(static_cast<std::size_t>(source.height) * width * 3);
  for (std::int32_t y = 0; y < source.height; ++y) {
    float* out = rows.data() + static_cast<std::size_t>(y) * width * 3;
    for (std::int32_t x = 0; x < width; ++x) {
      const Span& s = across[static_cast<std::size_t>(x)];
      float acc[3] = {0, 0, 0};
      for (std::size_t k = 0; k < s.weights.size(); ++k) {
        // Stays in bounds because AreaWeights clamps every span to the source width.
        const std::uint8_t* p = source.At(s.first + static_cast<std::int32_t>(k), y);
        for (int c = 0; c < 3; ++c) acc[c] += s.weights[k] * p[c];
      }
      for (int c = 0; c < 3; ++c) out[x * 3 + c] = acc[c];
    }
  }

  // Then the columns.
  target.width = width;
  target.height = height;
  target.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  std::vector<float> acc(static_cast<std::size_t>(width) * 3);
  for (std::int32_t y = 0; y < height; ++y) {
    const Span& s = down[static_cast<std::size_t>(y)];
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (std::size_t k = 0; k < s.weights.size(); ++k) {
      const float* in = rows.data() +
                        static_cast<std::size_t>(s.first + static_cast<std::int32_t>(k)) * width * 3;
      for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += s.weights[k] * in[i];
    }
    std::uint8_t* out = target.pixels.data() + static_cast<std::size_t>(y) * width * 3;
    for (std::size_t i = 0; i < acc.size(); ++i)
      out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[i]), 0L, 255L));
  }
  return target;
}

std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header. For 5x2: rows of 16 bytes
  // give 32 bytes of pixels and 86 in all. The size fields are 32-bit, so callers limit the total
  // size.
  const std::uint64_t rowBytes = BmpRowBytes(static_cast<std::uint64_t>(image.width), 24);
  const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(image.height);
  // The buffer starts zeroed, so row padding, the reserved bytes, compression 0, resolution and
  // colour counts all stay zero.
  std::vector<std::uint8_t> b(static_cast<std::size_t>(54 + imageBytes), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(54 + imageBytes));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(image.width));
  Put32(b, 22, static_cast<std::uint32_t>(image.height));
  // One colour plane.
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, static_cast<std::uint32_t>(imageBytes));
  for (std::int32_t row = 0; row < image.height; ++row) {
    std::uint8_t* dst = b.data() + 54 + rowBytes * static_cast<std::uint64_t>(row);
    const std::int32_t y = image.height - 1 - row;  // bottom row first
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.At(x, y);
      dst[x * 3] = p[2];
      dst[x * 3 + 1] = p[1];
      dst[x * 3 + 2] = p[0];
    }
  }
  return b;
}

// The paths are compared as text after trimming, and this check runs before the size is validated.
// The file-size limit rejects large valid sizes: 32768x32768 gives 54 + 98304*32768, about 3.2 GB,
// which is over 1 GB.
bool ConvertImageToBitmap(const std::filesystem::path& source,
                          const std::filesystem::path& target, std::int32_t width,
                          std::int32_t height) {
  // The target is the source: there is nothing to do.
  if (TrimWhiteSpace(source.native()) == TrimWhiteSpace(target.native())) return true;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    return false;
  if (54 + BmpRowBytes(static_cast<std::uint64_t>(width), 24) * static_cast<std::uint64_t>(height) >
      kMaxBmpBytes)
    return false;

  const std::optional<RgbImage> image = LoadPictureFile(source);
  if (!image) return false;
  // Exceptions from stretching, encoding or writing become false.
  try {
    const std::vector<std::uint8_t> bytes = EncodeBmp24(StretchImage(*image, width, height));
    platform::WriteFileAtomically(target, std::span<const std::uint8_t>(bytes));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
