// Control-point and mesh-data imports of the File menu.
#include <cmath>

#include "core/numeric.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace {

// Alternating description and pattern parts separated by bars, ending in a double bar.
constexpr const char* kTextFilter = "Text File(*.txt;*.dat;*.csv)|*.txt;*.dat;*.csv|All Files(*.*)|*.*||";
// Caption of every warning these imports show; the tests compare it exactly.
constexpr const char* kFrameCaption = "地すべり・津波統合シミュレーション  Selvora";

}  // namespace

// Without a host no dialog can open, so nullopt makes callers act as if the user cancelled; the
// start folder is set only when a data name exists.
std::optional<std::filesystem::path> COrbeckDoc::ChooseTextFile() {
  FileDialogRequest request;
  request.filter = kTextFilter;
  if (!m_strDataName.empty()) request.initialFolder = GetFolderOfPathText(m_strDataPath);
  if (m_host == nullptr) return std::nullopt;
  return m_host->ChooseOpenFile(request);
}

// 2 means nothing was taken, whether the dialog was cancelled or the read failed.
std::int32_t COrbeckDoc::ImportControlPoints(CField& field) {
  const auto path = ChooseTextFile();
  if (!path) return 2;
  return ImportControlPointsFrom(field, *path);
}

std::int32_t COrbeckDoc::ImportControlPointsFrom(CField& field, const std::filesystem::path& path) {
  // A count of 0 covers a bad line, a missing file and a file without points; LastError holds the
  // text for each.
  const std::int32_t n = m_TextReader.ReadControlPoints(path);
  if (n == 0) {
    // Nothing is taken from a file with a bad line; the message names it.
    platform::ShowMessageBox(m_TextReader.LastError(), kFrameCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    m_TextReader.Release();
    return 2;
  }
  std::vector<double> xyz(static_cast<std::size_t>(n) * 3);
  for (std::int32_t k = 0; k < n; ++k)
    m_TextReader.GetControlPoint(k, xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
  // The field is replaced only after the whole file has read, so a failed read leaves it as it
  // was.
  field.SetControlPoints(xyz.data(), n);
  m_TextReader.Release();
  if (m_host != nullptr) m_host->NotifyDataModified();
  m_bModified = true;
  return 0;
}

// A cancelled dialog returns 0, the same as a size mismatch.
std::int32_t COrbeckDoc::CheckMeshDataSize() {
  const auto path = ChooseTextFile();
  if (!path) return 0;
  return CheckMeshDataSizeOf(*path);
}

std::int32_t COrbeckDoc::CheckMeshDataSizeOf(const std::filesystem::path& path) {
  std::int32_t columns = 0, rows = 0;
  m_TextReader.ReadMeshData(path, columns, rows);
  std::int32_t result = 0;
  const CDataCalcArea area = m_Property.GetCalcArea();
  // Non-positive sizes mean the reader failed; its own message explains why.
  if (columns <= 0 || rows <= 0) {
    platform::ShowMessageBox(m_TextReader.LastError(), kFrameCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
  } else {
    if (columns == area.nx && rows == area.ny) {
      result = 1;
    } else {
      platform::ShowMessageBox(
          "テキストデータの行列数 (X,Y)=" + platform::Format(" (%d,%d) ", columns, rows) +
              "が、\n\n現在の Mesh Data 行列数 (X,Y)=" +
              platform::Format(" (%d,%d) ", area.nx, area.ny) + "と一致しません。\n\n" +
              "Mesh Data 設定、またはテキストデータを確認してください。\n",
          kFrameCaption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    }
  }
  // Released in every case; ImportMeshData rereads the file through ReadSameMeshData rather than
  // using this read.
  m_TextReader.Release();
  return result;
}

std::int32_t COrbeckDoc::ImportMeshData(CField& field) {
  std::int32_t columns = 0, rows = 0;
  m_TextReader.ReadSameMeshData(columns, rows);
  const CDataCalcArea area = m_Property.GetCalcArea();
  // The file may have changed since its size was checked: never fill the
  // surface or the mesh-value array with another size than the area's.
  if (columns <= 0 || rows <= 0 || columns != area.nx || rows != area.ny) {
    m_TextReader.Release();
    return 0;
  }
  std::vector<double> values(static_cast<std::size_t>(columns) * rows, 0.0);
  for (std::int32_t j = 0; j < rows; ++j) {
    for (std::int32_t i = 0; i < columns; ++i) {
      double v = m_TextReader.GetMeshData(i, j);
      // Values beyond ±99999.999 or NaN become 0, then are rounded to one decimal: 12.34 gives
      // 12.3 and 12.36 gives 12.4.
      if (!(std::fabs(v) <= 99999.999)) v = 0.0;
      values[static_cast<std::size_t>(j) * columns + i] = RoundToDecimals(v, 1);
    }
  }
  field.SetProperty(&m_Property);
  if (field.SetMeshValues(values.data()) != 1) field.Clear();
  // Only the first three fields own a mesh-value array; any other field updates just its mesh.
  for (int s = 0; s < 3; ++s)
    if (&field == m_Fields[s].get()) m_Property.meshValues[s] = values;
  m_TextReader.Release();
  return 1;
}

std::int32_t COrbeckDoc::MakeMeshFromControlPoints(CField& field) {
  // Fewer than 10 points returns 0 before the mesh is touched.
  if (field.GetControlPointCount() < 10) return 0;
  field.SetProperty(&m_Property);
  // Gridding may change the field's draw modes; saving and restoring keeps those the user chose.
  field.SaveDrawMode();
  const CDataCalcArea area = m_Property.GetCalcArea();
  field.MakeMeshFromControlPoints(area.nx, area.ny);
  field.RestoreDrawMode();
  // A grid that produced no mesh counts as failure.
  return field.GetMesh().GetNx() != 0 ? 1 : 0;
}
