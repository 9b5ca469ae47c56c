// Reader of the terrain text files of the File-menu imports: control points
// and meshes come in as plain text, read here.
//
// Control-point files: one point per line, "x y z" - three reals separated
// by blanks, tabs and/or a comma (so the text export's "%8.3f, %8.3f, %8.3f"
// lines read back). Blank lines and lines starting with '#' are skipped.
//
// Mesh data files: one line per mesh row, the northern row first; in each
// row the node values from west to east, separated by blanks, tabs and/or
// commas, a trailing comma allowed (the layout of the text export's mesh
// and array files). Every row must hold the same number of values; blank
// lines and '#' lines are skipped. Columns = values per row, rows = lines.
//
// Any other line makes the whole file unreadable: nothing is read, and
// LastError names the file and the line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CText3DReader {
 public:
  // Number of points read; 0 when the file cannot be read or holds none.
  std::int32_t ReadControlPoints(const std::filesystem::path& path);
  // (x, y, z) of point `index`; zeros outside.
  void GetControlPoint(std::int32_t index, double& x, double& y, double& z) const;

  // Reads a mesh file and remembers its path; columns and rows are 0 when
  // nothing was read.
  void ReadMeshData(const std::filesystem::path& path, std::int32_t& columns, std::int32_t& rows);
  // Reads the file of the last ReadMeshData again.
  void ReadSameMeshData(std::int32_t& columns, std::int32_t& rows);
  // Value at (column, row), row 0 the north edge; 0 outside.
  double GetMeshData(std::int32_t column, std::int32_t row) const;

  // Frees what was read (the remembered mesh path stays).
  void Release();

  // Why the last read gave nothing: the file that could not be read, or
  // the number and text of its first line that is not what the file must
  // hold ("" after a read that succeeded).
  const std::string& LastError() const { return m_error; }

  // Splits one line into reals; false when a field is not a number.
  static bool ParseLine(std::string_view line, std::vector<double>& out);

 private:
  std::vector<double> m_points;
  std::vector<double> m_mesh;
  std::int32_t m_columns = 0;
  std::int32_t m_rows = 0;
  std::filesystem::path m_meshPath;
  std::string m_error;
};
