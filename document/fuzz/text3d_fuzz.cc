// libFuzzer target over the text readers of the terrain imports: the same
// input as a control-point file (imported, then gridded into a mesh) and as
// a mesh data file (checked against the area, then imported).
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/fuzz_input_file.h"
#include "document/orbeck_doc.h"
#include "document/text3d_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const std::filesystem::path& path = fuzzing::InputFile(data, size, ".txt");
  COrbeckDoc doc;
  // Gridding is not reading: a small area keeps it from taking the time.
  doc.m_Property.calcArea.nx = doc.m_Property.calcArea.ny = 11;
  doc.m_Property.calcArea.UpdateMaximum();
  CField& ground = doc.GetField(0);
  if (doc.ImportControlPointsFrom(ground, path) == 0) doc.MakeMeshFromControlPoints(ground);

  // A mesh file of the area's size is imported; make the area fit it.
  CText3DReader reader;
  std::int32_t columns = 0, rows = 0;
  reader.ReadMeshData(path, columns, rows);
  if (columns >= 2 && rows >= 2 && std::int64_t{columns} * rows <= 4096) {
    doc.m_Property.calcArea.nx = columns;
    doc.m_Property.calcArea.ny = rows;
    doc.m_Property.calcArea.UpdateMaximum();
  }
  if (doc.CheckMeshDataSizeOf(path) == 1) doc.ImportMeshData(doc.GetField(1));
  return 0;
}
