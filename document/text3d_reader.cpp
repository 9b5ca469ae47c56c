/*
 * Reads two numeric text formats whose values are separated by blanks or commas: control-point
 * files of x y z triples, and rectangular mesh grids. Each read clears earlier results and m_error
 * and reads the file as UTF-8 lines. It skips blank and #-comment lines and parses the rest with
 * ParseLine. It stops at the first bad line with a message giving the file, the 1-based line
 * number and the line's text. Results are stored flat and fetched through index getters that
 * answer 0 out of range. ReadMeshData stores its path so that ReadSameMeshData can reread the same
 * file.
 */
#include "document/text3d_reader.h"

#include <climits>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/number_format.h"

namespace {

// A line holding only blanks, or whose first non-blank character is '#', carries no data.
bool Skipped(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == '#';
}

// The lines of a text file, or nothing when it cannot be read.
bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
  // Only these two exception types become a false result; any others propagate.
  try {
    lines = platform::ReadTextLines(path, platform::TextEncoding::Utf8);
  } catch (const platform::ArchiveError&) {
    return false;
  } catch (const platform::cp932::EncodingError&) {
    return false;
  }
  return true;
}

std::string FileText(const std::filesystem::path& path) { return path.string(); }

std::string CannotReadText(const std::filesystem::path& path) {
  return "ファイルを読み込めません。\n" + FileText(path);
}

// "<file>\nの 12 行目を読み込めません。\n「text」\n(why)"; long lines are cut.
std::string BadLineText(const std::filesystem::path& path, std::size_t number, std::string_view line,
                        const std::string& why) {
  // Trailing CRs are dropped; for an empty or all-CR line, npos + 1 wraps to 0 and the shown text
  // is empty.
  std::string shown(line.substr(0, line.find_last_not_of("\r") + 1));
  if (shown.size() > 80) {
    // Backs off continuation bytes (10xxxxxx) so the cut lands on a lead byte; if byte 80 is the
    // middle of a character starting at 79, cut becomes 79.
    std::size_t cut = 80;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    shown = shown.substr(0, cut) + "…";
  }
  return FileText(path) + "\nの " + std::to_string(number) + " 行目を読み込めません。\n「" + shown + "」\n(" + why + ")";
}

}  // namespace

bool CText3DReader::ParseLine(std::string_view line, std::vector<double>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < line.size()) {
    // A run of separators counts as one, so "1,, 2 ," yields 1 and 2; on failure, out keeps the
    // values parsed so far.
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
  m_error.clear();
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) {
    m_error = CannotReadText(path);
    return 0;
  }
  std::vector<double> fields;
  std::vector<double> points;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (Skipped(line)) continue;
    // Exactly three values are required, so "1 2" and "1 2 3 4" both fail; k + 1 counts skipped
    // lines too.
    if (!ParseLine(line, fields) || fields.size() != 3) {
      m_error = BadLineText(path, k + 1, line, "1 行に x y z の 3 つの数値が必要です。");
      return 0;
    }
    // Returns 0 with m_points cleared and no message.
    if (points.size() / 3 >= INT32_MAX) return 0;
    points.insert(points.end(), fields.begin(), fields.end());
  }
  if (points.empty()) m_error = FileText(path) + "\nに点がありません。";
  m_points = std::move(points);
  return static_cast<std::int32_t>(m_points.size() / 3);
}

void CText3DReader::GetControlPoint(std::int32_t index, double& x, double& y, double& z) const {
  x = y = z = 0.0;
  // Out-of-range indices leave all three outputs at 0.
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
  m_error.clear();
  m_columns = m_rows = 0;
  columns = rows = 0;
  std::vector<std::string> lines;
  // Reached with an empty path when ReadMeshData was never called.
  if (m_meshPath.empty() || !ReadLines(m_meshPath, lines)) {
    m_error = CannotReadText(m_meshPath);
    return;
  }
  std::vector<double> fields;
  std::vector<double> values;
  std::size_t width = 0, count = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (Skipped(line)) continue;
    if (!ParseLine(line, fields) || fields.empty()) {
      m_error = BadLineText(m_meshPath, k + 1, line, "数値だけを空白またはカンマで区切って並べてください。");
      return;
    }
    // The first data line fixes the width: after "1 2 3", the line "4 5" is rejected.
    if (count == 0) width = fields.size();
    if (fields.size() != width) {
      m_error = BadLineText(m_meshPath, k + 1, line,
                            "値の数 " + std::to_string(fields.size()) + " が最初の行の " + std::to_string(width) +
                                " と違います。");
      return;
    }
    // Leaves the mesh empty, 0 × 0, with no message.
    if (width > INT32_MAX || count >= INT32_MAX) return;
    values.insert(values.end(), fields.begin(), fields.end());
    ++count;
  }
  // An empty file still ends with 0 columns and 0 rows.
  if (count == 0) m_error = FileText(m_meshPath) + "\nに値がありません。";
  m_mesh = std::move(values);
  m_columns = columns = static_cast<std::int32_t>(width);
  m_rows = rows = static_cast<std::int32_t>(count);
}

double CText3DReader::GetMeshData(std::int32_t column, std::int32_t row) const {
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return 0.0;
  // Row-major in file order: with 3 columns, (column 1, row 2) is element 7.
  return m_mesh[static_cast<std::size_t>(row) * m_columns + column];
}

// Keeps m_error and m_meshPath, so ReadSameMeshData can still reload.
void CText3DReader::Release() {
  m_points.clear();
  m_mesh.clear();
  m_columns = m_rows = 0;
}
