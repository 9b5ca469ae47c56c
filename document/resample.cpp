// Carrying the surfaces and the per-mesh parameters of a case from one
// calculation area to another.
#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "document/orbeck_doc.h"

namespace {

constexpr double kTolerance = 1e-9;

// Nearest old node for each new node (0 where the new node lies outside):
// for arrays of class codes, which must not be blended.
std::vector<double> RemapNearest(const std::vector<double>& values, const CDataCalcArea& oldArea,
                                 const CDataCalcArea& newArea) {
  std::vector<double> out(static_cast<std::size_t>(std::max(0, newArea.nx)) *
                              std::max(0, newArea.ny),
                          0.0);
  if (values.size() != static_cast<std::size_t>(oldArea.nx) * oldArea.ny) return out;
  for (std::int32_t j = 0; j < newArea.ny; ++j) {
    for (std::int32_t i = 0; i < newArea.nx; ++i) {
      const CMeshIndex k = oldArea.GetMeshIndex(newArea.GetMeshPoint(i, j));
      if (k.i < 0 || k.j < 0 || k.i >= oldArea.nx || k.j >= oldArea.ny) continue;
      out[static_cast<std::size_t>(j) * newArea.nx + i] =
          values[static_cast<std::size_t>(k.j) * oldArea.nx + k.i];
    }
  }
  return out;
}

}  // namespace

std::vector<double> COrbeckDoc::RemapMeshArray(const std::vector<double>& values,
                                               const CDataCalcArea& oldArea,
                                               const CDataCalcArea& newArea) {
  std::vector<double> out(static_cast<std::size_t>(std::max(0, newArea.nx)) *
                              std::max(0, newArea.ny),
                          0.0);
  // An absent array (or one that does not fit the old area) gives zeros.
  if (values.empty() || oldArea.nx <= 0 || oldArea.ny <= 0 ||
      values.size() != static_cast<std::size_t>(oldArea.nx) * oldArea.ny)
    return out;
  auto at = [&](std::int32_t c, std::int32_t r) {
    return values[static_cast<std::size_t>(r) * oldArea.nx + c];
  };
  for (std::int32_t j = 0; j < newArea.ny; ++j) {
    const double y = newArea.ymax - j * newArea.dy;
    if (!IsBetween(oldArea.ymin, oldArea.ymax, y)) continue;
    for (std::int32_t i = 0; i < newArea.nx; ++i) {
      const double x = newArea.xmin + i * newArea.dx;
      const CMeshIndex k = oldArea.GetMeshIndex(Point2D(x, y));
      if (k.i < 0 || k.j < 0) continue;
      const double fx = (x - oldArea.xmin) / oldArea.dx;
      const double fy = (oldArea.ymax - y) / oldArea.dy;
      // The point may lie up to 1e-9 outside: keep the cell inside the mesh.
      const std::int32_t ix = std::clamp(static_cast<std::int32_t>(fx), 0, oldArea.nx - 1);
      const std::int32_t iy = std::clamp(static_cast<std::int32_t>(fy), 0, oldArea.ny - 1);
      const std::int32_t ix1 = ix + 1 < oldArea.nx ? ix + 1 : ix;
      const std::int32_t iy1 = iy + 1 < oldArea.ny ? iy + 1 : iy;
      const double a = at(ix, iy), b = at(ix1, iy), c = at(ix, iy1), d = at(ix1, iy1);
      // Barycentric weights in index space; the cell is split along the
      // diagonal from (ix+1, iy) to (ix, iy+1).
      const double u = fx - ix, v = fy - iy;
      double value = 0.0;
      // Triangle A(0,0) B(1,0) C(0,1): wB = u, wC = v, wA = 1 - u - v.
      double wA = 1.0 - u - v, wB = u, wC = v;
      if (wA >= 0.0 && wB >= 0.0 && wC >= 0.0) {
        value = wA * a + wB * b + wC * c;
      } else {
        // Triangle B(1,0) C(0,1) D(1,1): wD = u + v - 1, wB = 1 - v, wC = 1 - u.
        const double wD = u + v - 1.0;
        wB = 1.0 - v;
        wC = 1.0 - u;
        if (wB >= 0.0 && wC >= 0.0 && wD >= 0.0) value = wB * b + wC * c + wD * d;
      }
      out[static_cast<std::size_t>(j) * newArea.nx + i] = value;
    }
  }
  return out;
}

void COrbeckDoc::ResampleFields(CDataCalcArea oldArea, CDataCalcArea newArea) {
  if (newArea.Equals(oldArea)) return;
  for (int s = 0; s < 3; ++s) {
    CField& f = *m_Fields[s];
    if (f.GetMesh().GetNx() == 0) continue;
    std::vector<double> remapped = RemapMeshArray(f.GetMeshValues(), oldArea, newArea);
    f.SetProperty(&m_Property);
    f.SetMeshValues(remapped.data());
    m_Property.meshValues[s] = std::move(remapped);
  }
  m_Property.cutAndFill.Clear();

  CDataMeshParam& param = m_Property.meshParam;
  const CDataCalcArea paramArea = oldArea;
  if (!param.HasArrays()) {
    // Absent arrays re-map to zeros.
    param.Allocate(newArea.nx, newArea.ny);
  } else {
    param.nx = newArea.nx;
    param.ny = newArea.ny;
    auto arrays = param.Arrays();
    // The source-area flag holds class codes 0, 1 and 2: nearest node, so
    // that no blended class appears at a boundary.
    *arrays[0] = RemapNearest(*arrays[0], paramArea, newArea);
    for (std::size_t k = 1; k < arrays.size(); ++k)
      *arrays[k] = RemapMeshArray(*arrays[k], paramArea, newArea);
  }
  param.RoundValues();
}

void COrbeckDoc::FitDataToCalcArea() {
  const CDataCalcArea current = m_Property.GetCalcArea();
  const CDataCalcArea defaults;
  m_Property.RemapMeshValues(current, defaults);
  ResampleFields(current, defaults);
  m_Fields[0]->SetProperty(&m_Property);
  m_Fields[0]->FillMesh(0.0);
}
