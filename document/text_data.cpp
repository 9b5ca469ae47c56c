// Text data files of the text export: control points, mesh rows, and
// arrays laid out on the calculation area. Every line ends in CR LF.
#include "document/orbeck_doc.h"

#include "core/messages.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/number_format.h"

namespace {

// Returns 1 once the writer has saved to `path`, or 0 after an ArchiveError, which it reports as a
// document warning ending in the path's last 20 bytes. For example, a 35-byte path shows "... "
// and then its bytes from index 15 on. Other exceptions pass through to the caller.
std::int32_t SaveText(const std::string& path, const platform::TextFileWriter& text) {
  try {
    text.Save(path);
  } catch (const platform::ArchiveError&) {
    const std::string tail = path.size() > 20 ? path.substr(path.size() - 20) : path;
    ShowDocumentWarning(LoadMessageText(1002, 0) + "\n\n... " + tail + "\n");
    return 0;
  }
  return 1;
}

}  // namespace

// Kind 1 writes one "x, y, z" line per control point. Any other kind writes the mesh, one line per
// row from r = 0 up to GetNy()-1, with each node in a 7.1 field followed by a comma, so every line
// ends in a comma. A null field still saves an empty file.
std::int32_t COrbeckDoc::WriteTextData(const std::string& path, const CField* field,
                                       std::int32_t kind) {
  platform::TextFileWriter text(platform::TextEncoding::Utf8);
  if (field != nullptr && kind == 1) {
    for (std::int32_t i = 0; i < field->GetControlPointCount(); ++i) {
      const CCoordinate& p = field->GetControlPoint(i);
      text.WriteLine(platform::Format("%8.3f, %8.3f, %8.3f", p.x, p.y, p.z));
    }
  } else if (field != nullptr) {
    const CGridPoints& mesh = field->GetMesh();
    for (std::int32_t r = 0; r < mesh.GetNy(); ++r) {
      std::string line = " ";
      for (std::int32_t c = 0; c < mesh.GetNx(); ++c)
        line += platform::Format("%7.1f,", field->GetNodeValue(c, r));
      text.WriteLine(line);
    }
  }
  return SaveText(path, text);
}

// `kind` is unused. `values` is read row-major with nx values per row, so it must hold at least
// nx*ny doubles. For example, with nx = 3 the value at i = 1, j = 2 is values[7].
std::int32_t COrbeckDoc::WriteTextData(const std::string& path, const double* values,
                                       std::int32_t /*kind*/) {
  platform::TextFileWriter text(platform::TextEncoding::Utf8);
  const CDataCalcArea area = m_Property.GetCalcArea();
  if (values != nullptr) {
    for (std::int32_t j = 0; j < area.ny; ++j) {
      std::string line = " ";
      for (std::int32_t i = 0; i < area.nx; ++i) {
        double v = values[static_cast<std::size_t>(j) * area.nx + i];
        // Unset nodes are written as the fixed number -999999.999. It is wider than the 8.3 field,
        // so that field grows.
        if (v == kUnsetMeshValue) v = -999999.999;
        line += platform::Format("%8.3f,", v);
      }
      text.WriteLine(line);
    }
  }
  return SaveText(path, text);
}
