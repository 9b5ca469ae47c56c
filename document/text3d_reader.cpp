#include "document/text3d_reader.h"

#include <climits>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/number_format.h"

namespace {

bool Skipped(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == '#';
}

// The lines of a text file, or nothing when it cannot be read.
bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
  try {
    lines = platform::ReadTextLines(path, platform::TextEncoding::Utf8);
  } catch (const platform::ArchiveError&) {
    return false;
  } catch (const platform::cp932::EncodingError&) {
    return false;
  }
  return true;
}

}  // namespace

bool CText3DReader::ParseLine(std::string_view line, std::vector<double>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r,", pos);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\r,", start);
    if (end == std::string_view::npos) end = line.size();
    const auto value = platform::ParseDouble(line.substr(start, end - start));
    if (!value) return false;
    out.push_back(*value);
    pos = end;
  }
  return true;
}

std::int32_t CText3DReader::ReadControlPoints(const std::filesystem::path& path) {
  m_points.clear();
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return 0;
  std::vector<double> fields;
  std::vector<double> points;
  for (const std::string& line : lines) {
    if (Skipped(line)) continue;
    if (!ParseLine(line, fields) || fields.size() != 3) return 0;
    if (points.size() / 3 >= INT32_MAX) return 0;
    points.insert(points.end(), fields.begin(), fields.end());
  }
  m_points = std::move(points);
  return static_cast<std::int32_t>(m_points.size() / 3);
}

void CText3DReader::GetControlPoint(std::int32_t index, double& x, double& y, double& z) const {
  x = y = z = 0.0;
  if (index < 0 || static_cast<std::size_t>(index) >= m_points.size() / 3) return;
  x = m_points[3 * index];
  y = m_points[3 * index + 1];
  z = m_points[3 * index + 2];
}

void CText3DReader::ReadMeshData(const std::filesystem::path& path, std::int32_t& columns,
                                 std::int32_t& rows) {
  m_meshPath = path;
  ReadSameMeshData(columns, rows);
}

void CText3DReader::ReadSameMeshData(std::int32_t& columns, std::int32_t& rows) {
  m_mesh.clear();
  m_columns = m_rows = 0;
  columns = rows = 0;
  std::vector<std::string> lines;
  if (m_meshPath.empty() || !ReadLines(m_meshPath, lines)) return;
  std::vector<double> fields;
  std::vector<double> values;
  std::size_t width = 0, count = 0;
  for (const std::string& line : lines) {
    if (Skipped(line)) continue;
    if (!ParseLine(line, fields) || fields.empty()) return;
    if (count == 0) width = fields.size();
    if (fields.size() != width || width > INT32_MAX || count >= INT32_MAX) return;
    values.insert(values.end(), fields.begin(), fields.end());
    ++count;
  }
  m_mesh = std::move(values);
  m_columns = columns = static_cast<std::int32_t>(width);
  m_rows = rows = static_cast<std::int32_t>(count);
}

double CText3DReader::GetMeshData(std::int32_t column, std::int32_t row) const {
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return 0.0;
  return m_mesh[static_cast<std::size_t>(row) * m_columns + column];
}

void CText3DReader::Release() {
  m_points.clear();
  m_mesh.clear();
  m_columns = m_rows = 0;
}
