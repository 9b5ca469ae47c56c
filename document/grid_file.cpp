// Binary grid files (a terrain grid handed over by another program, file
// extension dmd) and their import into the case.
//
// Layout, little-endian, no padding:
//   int32   version (2 current; up to 2 accepted)
//   uint8   texture flag (version 2 only; older versions count as set)
//   float64 (unused), float64 pitch
//   int32   column origin, int32 row origin (in the common index space)
//   int32   columns, int32 rows, float32 x columns x rows (north row first)
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "document/file_path_parts.h"
#include "document/orbeck_doc.h"
#include "ff/array2.h"
#include "ff/file.h"

namespace fs = std::filesystem;

namespace {


double GridValue(float raw) {
  double v = raw;
  if (!(std::fabs(v) <= CField::kMaxMeshValue)) v = 0.0;  // NaN too
  return RoundToDecimals(v, 1);
}

// The area of a grid of c x r nodes with pitch p whose south-west node lies
// at (xmin, ymin); the maxima are the extent from the origin, as a case
// made from a grid file starts at (0, 0).
CDataCalcArea GridArea(const CDataCalcArea& current, std::int32_t c, std::int32_t r, double p) {
  CDataCalcArea a = current;
  a.xmax = (c - 1) * p;
  a.ymax = (r - 1) * p;
  a.nx = c;
  a.ny = r;
  a.dx = a.dy = p;
  return a;
}

}  // namespace

bool COrbeckDoc::ReadGridFile(ff::File& file, ff::geo::Grid<float>& grid, std::int32_t& column,
                              std::int32_t& row, double& pitch, bool& texture) {
  try {
    std::int32_t version = 0;
    file.readBin(version);
    if (version > 2) return false;
    if (version == 2) {
      std::uint8_t flag = 0;
      file.readBin(flag);
      texture = flag != 0;
    } else {
      texture = true;
    }
    file.readBin(pitch);
    file.readBin(pitch);
    file.readBin(column);
    file.readBin(row);
    grid.readBin(file);
  } catch (const ff::Err&) {
    return false;
  }
  return true;
}

namespace {

// Opens and reads a grid file; 1 read, -1 not opened or not read, 0 too
// small or unusable (pitch not a positive number, origins that overflow).
std::int32_t OpenGrid(COrbeckDoc& doc, std::string& path, ff::geo::Grid<float>& grid,
                      std::int32_t& gx, std::int32_t& gy, double& pitch, bool& texture) {
  path = TrimWhiteSpace(path);
  ff::FileRB file(path);
  if (!file.isOpen()) return -1;
  if (!COrbeckDoc::ReadGridFile(file, grid, gx, gy, pitch, texture)) return -1;
  (void)doc;
  if (!(pitch > 0.0) || !std::isfinite(pitch)) return -1;
  if (grid.columns() < 2 || grid.rows() < 3) return 0;
  if (static_cast<std::int64_t>(gx) + grid.columns() > INT32_MAX ||
      static_cast<std::int64_t>(gy) + grid.rows() > INT32_MAX)
    return -1;
  return 1;
}

}  // namespace

void COrbeckDoc::EmptyAllFields() {
  for (auto& f : m_Fields) {
    f->SetDefaultHeightPalette(0);
    f->Clear();
  }
}

std::int32_t COrbeckDoc::CreateFromGridFile(std::string& path, bool& texture) {
  EmptyAllFields();
  ff::geo::Grid<float> grid;
  std::int32_t gx = 0, gy = 0;
  double pitch = 0.0;
  if (OpenGrid(*this, path, grid, gx, gy, pitch, texture) != 1) return 0;
  NewCaseFromGrid(grid, gx, gy, pitch);
  return 1;
}

std::int32_t COrbeckDoc::ImportGridFile(std::string& path, bool& texture) {
  ff::geo::Grid<float> grid;
  std::int32_t gx = 0, gy = 0;
  double pitch = 0.0;
  bool flag = texture;
  const std::int32_t opened = OpenGrid(*this, path, grid, gx, gy, pitch, flag);
  if (opened != 1) return opened;
  texture = flag;

  const std::int32_t c = grid.columns(), r = grid.rows();
  const CGridWindow w = m_GridWindow;
  const std::int64_t left = std::max<std::int64_t>(gx, w.column);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{gx} + c,
                                                    std::int64_t{w.column} + w.columns);
  const std::int64_t top = std::max<std::int64_t>(gy, w.row);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{gy} + r,
                                                     std::int64_t{w.row} + w.rows);
  if (right - left <= 0 || bottom - top <= 0) {
    EmptyAllFields();
    NewCaseFromGrid(grid, gx, gy, pitch);
    return 1;
  }

  const CDataCalcArea current = m_Property.GetCalcArea();
  const CDataCalcArea oldArea = GridArea(current, w.columns, w.rows, pitch);
  const CDataCalcArea newArea = GridArea(current, c, r, pitch);
  m_Property.calcArea = newArea;
  ApplyGridToCase(grid, oldArea, newArea, gx, gy);
  UpdateContours();
  m_GridWindow = CGridWindow{gx, gy, c, r};
  return 1;
}

void COrbeckDoc::NewCaseFromGrid(const ff::geo::Grid<float>& grid, std::int32_t gx,
                                 std::int32_t gy, double pitch) {
  const std::int32_t c = grid.columns(), r = grid.rows();
  m_Tsunami.Clear(true);
  m_Property.Reset();
  m_Property.version = kPropertyVersion;
  const CDataCalcArea oldArea = m_Property.GetCalcArea();
  CDataCalcArea area;
  area.xmin = area.ymin = 0.0;
  area.xmax = (c - 1) * pitch;
  area.ymax = (r - 1) * pitch;
  area.nx = c;
  area.ny = r;
  area.dx = area.dy = pitch;
  area.controlPointCapacity = 0;
  m_Property.calcArea = area;
  m_Property.fieldDraw.inputCombination = 1;
  for (auto& f : m_Fields) {
    f->SetProperty(&m_Property);
    f->SetContourInterval(10.0);
  }
  for (int k = 3; k <= 5; ++k) m_Fields[k]->GetHeightPalette() = m_Fields[0]->GetHeightPalette();
  m_nDisplayMode = 0;
  if (m_host != nullptr) m_host->SetDisplayMode(0);
  m_bPolygonEdit = 0;
  UpdateContours();
  RefreshTextures();
  m_Property.fieldDraw.surfaceSelection = 2;
  m_Property.fieldDraw.editedValueKind = 1;
  m_Property.fieldDraw.editedSurface = 0;
  m_Property.RemapMeshValues(oldArea, area);
  ResampleFields(oldArea, area);

  std::vector<double> values(static_cast<std::size_t>(c) * r);
  for (std::int32_t j = 0; j < r; ++j)
    for (std::int32_t i = 0; i < c; ++i) values[j * c + i] = GridValue(grid(i, j));
  for (int s = 0; s < 2; ++s) {
    if (m_Fields[s]->SetMeshValues(values.data()) != 1) m_Fields[s]->Clear();
    m_Property.meshValues[s] = values;
  }
  MakeThicknessFromSlipSurface();
  m_Property.meshParam.Allocate(c, r);
  m_GridWindow = CGridWindow{gx, gy, c, r};
}

std::vector<double> COrbeckDoc::ShiftMeshArray(const std::vector<double>& values,
                                               const CDataCalcArea& oldArea,
                                               const CDataCalcArea& newArea, std::int32_t dI,
                                               std::int32_t dJ) {
  std::vector<double> out(static_cast<std::size_t>(std::max(0, newArea.nx)) *
                              std::max(0, newArea.ny),
                          0.0);
  // An array that does not have the old layout's size is not read.
  if (values.size() != static_cast<std::size_t>(std::max(0, oldArea.nx)) *
                           std::max(0, oldArea.ny))
    return out;
  for (std::int32_t j = 0; j < newArea.ny; ++j) {
    const std::int64_t oj = std::int64_t{j} + dJ;
    if (oj < 0 || oj >= oldArea.ny) continue;
    for (std::int32_t i = 0; i < newArea.nx; ++i) {
      const std::int64_t oi = std::int64_t{i} + dI;
      if (oi < 0 || oi >= oldArea.nx) continue;
      out[static_cast<std::size_t>(j) * newArea.nx + i] =
          values[static_cast<std::size_t>(oj) * oldArea.nx + oi];
    }
  }
  return out;
}

void COrbeckDoc::ApplyGridToCase(const ff::geo::Grid<float>& grid, CDataCalcArea oldArea,
                                 CDataCalcArea newArea, std::int32_t gx, std::int32_t gy) {
  const CGridWindow w = m_GridWindow;
  const double xShift = std::trunc(std::trunc(newArea.dx) * (static_cast<double>(w.column) - gx));
  const double yShift = std::trunc(newArea.ny * newArea.dy - oldArea.ny * oldArea.dy -
                                   (static_cast<double>(w.row) - gy) * newArea.dy);
  if (!(oldArea == CDataCalcArea()) && !newArea.Equals(oldArea)) {
    CPolyAreaArray moved;
    moved.Copy(m_Property.polyAreas);
    for (std::int32_t k = 0; k < moved.GetCount(); ++k) {
      for (Point2D& p : moved.GetAt(k).outline) {
        p.x += xShift;
        p.y += yShift;
      }
      moved.GetAt(k).cacheStale = true;
    }
    m_Property.polyAreas.Copy(moved);
    m_Property.polyAreas.SetCurrentIndex(CPolyAreaArray::kNoCurrent);
  }

  const std::int32_t dI = static_cast<std::int32_t>(std::int64_t{gx} - w.column);
  const std::int32_t dJ = static_cast<std::int32_t>(std::int64_t{gy} - w.row);
  const Point2D origin(oldArea.xmin, oldArea.ymin);
  for (int s = 0; s < 3; ++s) {
    CField& f = *m_Fields[s];
    if (f.GetMesh().GetNx() != 0) {
      f.SetProperty(&m_Property);
      f.ResampleFromGrid(grid, s, origin, newArea, dI, dJ);
    }
    // Keep the mesh-value arrays on the new area's layout.
    if (f.GetMesh().GetNx() != 0)
      m_Property.meshValues[s] = f.GetMeshValues();
    else
      m_Property.meshValues[s] = ShiftMeshArray(m_Property.meshValues[s], oldArea, newArea, dI, dJ);
  }
  m_Property.cutAndFill.Clear();

  // The per-mesh arrays are shifted with their own layout, which may differ
  // from the grid window's when the area was changed after the last grid.
  CDataMeshParam& param = m_Property.meshParam;
  CDataCalcArea paramArea = oldArea;
  paramArea.nx = param.nx;
  paramArea.ny = param.ny;
  const bool had = param.HasArrays();
  param.nx = newArea.nx;
  param.ny = newArea.ny;
  if (!had) {
    param.Allocate(newArea.nx, newArea.ny);
  } else {
    for (std::vector<double>* a : param.Arrays())
      *a = ShiftMeshArray(*a, paramArea, newArea, dI, dJ);
  }
  param.RoundValues();
  for (double& v : param.areaCode) v = (v < 0.0 || v > 2.0) ? 0.0 : std::floor(v + 0.5);
}

bool COrbeckDoc::HandOverGridFile(const std::string& dmdPath) {
  std::string path = TrimWhiteSpace(dmdPath);
  const FilePathParts parts(path);
  const fs::path base = fs::path(path).replace_extension();
  const fs::path svt = fs::path(base).concat(".svt");
  const fs::path bmp = fs::path(base).concat(".bmp");
  bool texture = true;
  bool ok = false;
  std::error_code ec;
  if (fs::is_regular_file(svt, ec)) {
    if (LoadDocumentFile(svt.string()) == 1) {
      ok = ImportGridFile(path, texture) == 1;
      if (!ok) ShowDocumentWarning(LoadMessageText(1001, 0));
    } else {
      ok = CreateFromGridFile(path, texture) == 1;
      if (!ok) ShowDocumentWarning(LoadMessageText(1001, 0));
    }
  } else {
    ok = CreateFromGridFile(path, texture) == 1;
    if (!ok) ShowDocumentWarning(LoadMessageText(1001, 0));
  }
  if (ok && texture && fs::is_regular_file(bmp, ec)) {
    CTextureInformation& t = m_Fields[0]->GetTexture();
    t.imageFile = bmp.string();
    t.secondFile = parts.fname;
    RefreshTextures();
  }
  // The hand-over file is ours to delete only once it has been taken in,
  // and only when it is a plain file.
  if (ok && fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
  return ok;
}
