/*
 * Marks nodes of the calculation mesh for backfill (1) or stripping (2) and turns each run of
 * equal marks along a mesh row or column into depths. CKirimoriDialogData keeps m_modes and
 * m_depths (index j*nx + i) in step with a sheet whose cell (i + 1, j + 1) is node (i, j). Open
 * must run first, because it sizes every array to the area. After that, PickAt, ClickCell and
 * AssignSelection mark nodes, Recalculate levels them, and BuildResult reads the depths back from
 * the cell text. StoreInCase copies the result into the document and can apply it to the ground.
 */
#include "dialogs/slip/kirimori_rules.h"

#include <algorithm>
#include <cmath>

#include "controls/sheet_cells.h"
#include "core/numeric.h"
#include "dialogs/slip/draw_figure.h"
#include "document/orbeck_doc.h"
#include "model/contour.h"
#include "model/field.h"
#include "model/line_obj.h"

namespace kirimori {

// The mode picks the colour first, then the fallback; if neither is in 0..2, index 0's colour is
// used. Example: mode 5 with fallback 1 gives kModeColors[1].
ColorRef ModeColor(std::int32_t mode, std::int32_t fallback) {
  if (mode >= 0 && mode <= 2) return kModeColors[mode];
  if (fallback >= 0 && fallback <= 2) return kModeColors[fallback];
  return kModeColors[0];
}

namespace {

// A maximal stretch of neighbouring nodes with the same mark. first and last are positions along
// the line, not array indices, and kind is the mark.
struct Run {
  std::int32_t first;
  std::int32_t last;
  std::int32_t kind;
};

// Levels the runs of one line of n nodes; node k of the line is element
// at(k) of the arrays.
template <typename At>
void LevelLine(std::int32_t n, const std::vector<std::int32_t>& modes, const std::vector<double>& ground,
               std::vector<double>& depths, At at) {
  // All runs are found before any depth is written. Each run reads only ground and writes only its
  // own nodes, so the stripping-then-backfill order does not change the result.
  std::vector<Run> runs;
  for (std::int32_t kind : {2, 1}) {
    std::int32_t k = 0;
    while (k < n) {
      // Nodes marked 0, and marks other than 1 and 2, never start a run, so they keep whatever
      // depth the caller left.
      if (modes[at(k)] != kind) {
        ++k;
        continue;
      }
      const std::int32_t s = k;
      while (k + 1 < n && modes[at(k + 1)] == kind) ++k;
      runs.push_back({s, k, kind});
      ++k;
    }
  }
  for (const Run& r : runs) {
    // Each anchor is the node just outside the run, clamped to the line's ends, so a run touching
    // an edge anchors on its own edge node. Example: modes {1,1,1,0,0}, ground {10,4,4,10,10}
    // gives left 0 and right 3, so nodes 1 and 2 get 6 and node 0 gets 0.
    const std::int32_t left = std::max(r.first - 1, 0);
    const std::int32_t right = std::min(r.last + 1, n - 1);
    // Both anchors coincide only on a line of one node.
    if (left == right) {
      for (std::int32_t k = r.first; k <= r.last; ++k) depths[at(k)] = 0.0;
      continue;
    }
    const double zL = ground[at(left)];
    const double zR = ground[at(right)];
    for (std::int32_t k = r.first; k <= r.last; ++k) {
      // This is the straight chord between the anchor heights. Example: ground {0,0,0,9} with run
      // 1..2 gives anchors 0 and 3; at k = 1 the chord is 0 + 1*9/3 = 3, so the depth is 3, and at
      // k = 2 it is 6.
      const double z = zL + (k - left) * (zR - zL) / (right - left);
      const double d = z - ground[at(k)];
      // Stripping keeps only cuts (negative) and backfill keeps only fills (positive). The new
      // ground is therefore min(ground, chord) or max(ground, chord).
      if (r.kind == 2)
        depths[at(k)] = d <= 0.0 ? d : 0.0;
      else
        depths[at(k)] = d >= 0.0 ? d : 0.0;
    }
  }
}

// Snaps rounding residues below 1e-9, and NaN, to 0, so ShowDepths leaves those cells empty.
void CleanUp(std::vector<double>& depths) {
  for (double& d : depths)
    if (std::fabs(d) < 1e-9 || std::isnan(d)) d = 0.0;
}

bool Sized(std::int32_t nx, std::int32_t ny, const std::vector<std::int32_t>& modes,
           const std::vector<double>& ground, std::vector<double>& depths) {
  // Negative sizes count as 0. On false, depths is left untouched.
  const std::size_t n = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
  return n > 0 && modes.size() >= n && ground.size() >= n && depths.size() >= n;
}

}  // namespace

void LevelAlongX(std::int32_t nx, std::int32_t ny, const std::vector<std::int32_t>& modes,
                 const std::vector<double>& ground, std::vector<double>& depths) {
  if (!Sized(nx, ny, modes, ground, depths)) return;
  for (std::int32_t j = 0; j < ny; ++j)
    LevelLine(nx, modes, ground, depths, [&](std::int32_t i) { return static_cast<std::size_t>(j) * nx + i; });
  CleanUp(depths);
}

void LevelAlongY(std::int32_t nx, std::int32_t ny, const std::vector<std::int32_t>& modes,
                 const std::vector<double>& ground, std::vector<double>& depths) {
  if (!Sized(nx, ny, modes, ground, depths)) return;
  for (std::int32_t i = 0; i < nx; ++i)
    LevelLine(ny, modes, ground, depths, [&](std::int32_t j) { return static_cast<std::size_t>(j) * nx + i; });
  CleanUp(depths);
}

void LayoutPlanFigure(CDrawFigureObject& figure, const CDataCalcArea& area, int width, int height,
                      int openWidth, int openHeight) {
  // m is the smaller growth ratio of the view against its opening size; a zero opening size counts
  // as ratio 1.
  const double m = std::min(openWidth > 0 ? double(width) / openWidth : 1.0,
                            openHeight > 0 ? double(height) / openHeight : 1.0);
  // Example: m = 1.6 gives t = 86.
  const double t = m > 1.75 ? 87 : m > 1.5 ? 86 : m > 1.25 ? 83 : 80;
  const double W = std::fabs(area.xmax - area.xmin), H = std::fabs(area.ymax - area.ymin);
  double left = 15, right = t + 15, top = 8, bottom = t + 8;
  // The longer side spans t percent and the shorter side is scaled by the aspect ratio around 48
  // (vertical) or 55 (horizontal). Example: W 200, H 100, t 80 gives D 20, top 28 and bottom 68.
  if (W > H) {
    const double D = (H / W) * t / 2;
    top = 48 - D;
    bottom = 48 + D;
  } else if (H > W) {
    const double D = (W / H) * t / 2;
    left = 55 - D;
    right = 55 + D;
  }
  // A larger t shifts the box left by t - 80 and up by half that; at t = 80 nothing moves.
  left -= t - 80;
  right -= t - 80;
  top -= (t - 80) / 2;
  bottom -= (t - 80) / 2;
  figure.SetWorldRange(area);
  figure.SetPlotAreaPercent(left, right, top, bottom);
  figure.m_bGraphStyle = true;
  figure.m_majorPitchX = figure.m_majorPitchY = CDrawFigureObject::GetTickStep(2 * W);
  figure.m_minorPitchX = figure.m_minorPitchY = figure.m_majorPitchX / 5;
  figure.m_minorGridColor = 0xFFFFFF;
}

void SplitContours(const CContourList& contours, const CField& ground, const CField& slide,
                   Point2DArray& outside, Point2DArray& inside) {
  outside.RemoveAll();
  inside.RemoveAll();
  // A ground-only case, where the slide mesh has no columns, puts every segment outside.
  const bool hasSlide = slide.GetMesh().GetNx() != 0;
  for (std::int32_t l = 0; l < contours.GetCount(); ++l) {
    const CLineObj* line = contours.GetAt(l);
    if (!line || line->GetCount() < 2) continue;
    // Each consecutive point pair becomes its own two-point segment, so one contour line can be
    // split across both arrays.
    for (std::int32_t k = 0; k + 1 < line->GetCount(); ++k) {
      const CCoordinate* a = line->GetAt(k);
      const CCoordinate* b = line->GetAt(k + 1);
      const Point2D p(a->x, a->y), q(b->x, b->y);
      bool out = true;
      if (hasSlide) {
        const double gp = ground.GetHeightAt(p), gq = ground.GetHeightAt(q);
        const double sp = slide.GetHeightAt(p), sq = slide.GetHeightAt(q);
        // A segment is outside only if the slide lies within 0.01 below the ground at both ends.
        // Example: ground 50 with slide 49.995 is outside; slide 49.9 at either end makes it
        // inside.
        out = gp - 0.01 <= sp && gq - 0.01 <= sq;
      }
      Point2DArray& to = out ? outside : inside;
      to.Add(p.x, p.y);
      to.Add(q.x, q.y);
    }
  }
}

void CKirimoriDialogData::Open(const CDataCalcArea& area, std::vector<double> ground,
                               const CKirimoriSystem& work, ISheet& sheet) {
  m_area = area;
  m_ground = std::move(ground);
  // The ground is padded or cut to nx*ny, and the marks and depths are reset, so nothing from an
  // earlier Open survives.
  const std::size_t n = static_cast<std::size_t>(std::max(area.nx, 0)) * std::max(area.ny, 0);
  m_ground.resize(n, 0.0);
  m_modes.assign(n, 0);
  m_depths.assign(n, 0.0);
  // Out-of-range stored radio values are clamped.
  m_nMode = std::clamp(work.tool, 0, 2);
  m_nDirection = std::clamp(work.direction, 0, 1);
  m_nCurrentCol = m_nCurrentRow = 1;
  SheetSetText(sheet, 0, 0, "Mesh[X]\r[Y]");
  sheet.SetMaxCols(area.nx);
  sheet.SetMaxRows(area.ny);
  // Every cell is a node's depth, a number (an empty cell: 0).
  sheet.SetNumberColumn(sheet::kAll, {});
  // The columns are headed with their mesh numbers, as the rows are.
  for (std::int32_t c = 1; c <= area.nx; ++c) SheetSetInt(sheet, c, 0, c);
  // A stored grid of another size (an old file) is not shown: its indices
  // would not be this area's nodes.
  if (work.nx < 1 || work.ny < 1 || work.nx != area.nx || work.ny != area.ny || !work.HasArrays()) return;
  for (std::int32_t j = 0; j < area.ny; ++j)
    for (std::int32_t i = 0; i < area.nx; ++i) {
      // The stored grid has this area's size, so the same index addresses both.
      const std::size_t k = static_cast<std::size_t>(Index(i, j));
      m_modes[k] = work.modes[k];
      m_depths[k] = work.depths[k];
      SheetSetBackColor(sheet, i + 1, j + 1, ModeColor(m_modes[k], m_nMode));
      if (m_depths[k] != 0.0) SheetSetDouble(sheet, i + 1, j + 1, m_depths[k], 1);
    }
}

void CKirimoriDialogData::MarkNode(std::int32_t i, std::int32_t j, ISheet& sheet) {
  // Out-of-range nodes are ignored; i and j are 0-based.
  if (i < 0 || j < 0 || i >= m_area.nx || j >= m_area.ny) return;
  m_modes[static_cast<std::size_t>(Index(i, j))] = m_nMode;
  SheetSetBackColor(sheet, i + 1, j + 1, ModeColor(m_nMode, 0));
}

bool CKirimoriDialogData::PickAt(const Point2D& world, bool shift, ISheet& sheet) {
  std::int32_t i = -1, j = -1;
  if (!m_area.GetMeshIndex(world, i, j) || i < 0 || j < 0 || i >= m_area.nx || j >= m_area.ny)
    return false;
  m_nCurrentCol = i + 1;
  m_nCurrentRow = j + 1;
  sheet.SetActiveCell(i + 1, j + 1);
  // Without shift the click only moves the marker and the active cell.
  if (shift) MarkNode(i, j, sheet);
  return true;
}

void CKirimoriDialogData::ClickCell(std::int32_t col, std::int32_t row, ISheet& sheet) {
  // Clicks on the header row or column (0) never mark.
  if (col < 1 || row < 1 || !m_bMouseInput) return;
  MarkNode(col - 1, row - 1, sheet);
}

bool CKirimoriDialogData::AssignSelection(ISheet& sheet) {
  const sheet::Block b = SheetGetSelection(sheet, false);
  sheet.SelectBlock(b.col1, b.row1, b.col2, b.row2);
  if (b.col1 < 1 || b.row1 < 1 || b.col2 < 1 || b.row2 < 1) return false;
  // Bounds past the area are clipped to nx and ny.
  for (std::int32_t row = b.row1; row <= std::min(b.row2, m_area.ny); ++row)
    for (std::int32_t col = b.col1; col <= std::min(b.col2, m_area.nx); ++col) MarkNode(col - 1, row - 1, sheet);
  return true;
}

void CKirimoriDialogData::Recalculate(ISheet& sheet) {
  // The depths are cleared first because levelling writes only inside runs; nodes unmarked since
  // the last calculation would otherwise keep old depths.
  std::fill(m_depths.begin(), m_depths.end(), 0.0);
  if (m_nDirection == 1)
    LevelAlongY(m_area.nx, m_area.ny, m_modes, m_ground, m_depths);
  else
    LevelAlongX(m_area.nx, m_area.ny, m_modes, m_ground, m_depths);
  ShowDepths(sheet);
}

void CKirimoriDialogData::ShowDepths(ISheet& sheet) const {
  SheetSetText(sheet, -1, -1, "");
  for (std::int32_t j = 0; j < m_area.ny; ++j)
    for (std::int32_t i = 0; i < m_area.nx; ++i) {
      const std::size_t k = static_cast<std::size_t>(Index(i, j));
      // Depths appear only on marked nodes.
      if (m_depths[k] != 0.0 && m_modes[k] != 0) SheetSetDouble(sheet, i + 1, j + 1, m_depths[k], 1);
    }
}

CKirimoriSystem CKirimoriDialogData::BuildResult(const ISheet& sheet) const {
  CKirimoriSystem out;
  out.Init();
  out.tool = m_nMode;
  out.direction = m_nDirection;
  out.Allocate(m_area.nx, m_area.ny);
  // Without arrays the result carries only the tool and direction.
  if (!out.HasArrays()) return out;
  for (std::int32_t j = 0; j < m_area.ny; ++j)
    for (std::int32_t i = 0; i < m_area.nx; ++i) {
      const std::size_t k = static_cast<std::size_t>(Index(i, j));
      out.modes[k] = m_modes[k];
      // Depths come from the cell text, so a rounded value is stored as shown: -4.04 shown as
      // "-4.0" stores -4.0. An empty cell gives 0, and a non-finite value becomes 0.
      const double d = SheetGetDouble(sheet, i + 1, j + 1, 0.0);
      out.depths[k] = std::isfinite(d) ? d : 0.0;
    }
  out.ApplyModes();
  return out;
}

StoreOutcome StoreInCase(COrbeckDoc& doc, const CKirimoriSystem& work, bool apply, bool clearAreas) {
  StoreOutcome out;
  CKirimoriSystem& cut = doc.m_Property.cutAndFill;
  // This is computed before the copy, so an identical work grid reports no change unless the
  // application succeeds.
  out.changed = !(cut == work);
  cut.Copy(work);
  if (!apply) return out;
  // On refusal the case keeps the new marks and depths, but no surface or drawing setting changes
  // here.
  if (doc.ApplyCutAndFill(&out.refusal) == 0) return out;
  out.applied = out.changed = true;
  CDataFieldDraw& d = doc.m_Property.fieldDraw;
  d.surfaceSelection = 4;
  d.editedValueKind = 1;
  d.editedSurface = 1;
  doc.UpdateContours();
  // Only after a successful application are the stored depths cleared, and the marks too when
  // clearAreas.
  cut.ClearDepths();
  if (clearAreas) cut.ClearModes();
  return out;
}

}  // namespace kirimori
