// The data-exchange file (.mvr): the inputs of a case as one flat binary
// file, with a companion 1024 x 1024 bitmap (<name>.bmp) carrying the
// terrain texture.
//
//   int32 format number (1)
//   calculation area (60 bytes), int32 has-texture
//   ground, sliding surface, thickness: nx*ny float64 each (row 0 north;
//     -9e32 for a surface without values)
//   mesh-parameter block, conditions block, waveform, pore-pressure,
//     rainfall and region blocks (see the Serialize functions)
//
// Writing and reading share one body per block (the archive's direction
// decides), so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <string>

class COrbeckDoc;
namespace platform {
class Archive;
}

class CFileMorvaneConvert {
 public:
  static constexpr std::int32_t kFormatNumber = 1;
  // Version under which the shared record serialisers write.
  static constexpr std::int32_t kRecordVersion = 20020161;

  // The body from the document; m_bHasTexture must be set before.
  void WriteData(COrbeckDoc& doc, platform::Archive& ar);
  // The body into the document. 1 read; 0 wrong format number (a box says
  // so). A truncated or inconsistent body raises platform::ArchiveError
  // with the document partly read: callers read into a scratch document
  // first.
  std::int32_t ReadData(COrbeckDoc& doc, platform::Archive& ar);

  static void SerializeMeshParam(COrbeckDoc& doc, platform::Archive& ar);
  static void SerializeConditions(COrbeckDoc& doc, platform::Archive& ar, std::int32_t version);

  std::int32_t m_bHasTexture = 0;
};

// The companion bitmap of an exchange file: the path up to its last "."
// (of the file name) followed by ".bmp".
std::string CompanionBitmapPath(const std::string& path);
