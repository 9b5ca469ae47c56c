/*
 * Keeps each per-mesh dialog's own polygon list and active-mesh read-out, and writes the dialogs'
 * edited values back into the case. CMeshSelectionArea gathers polygon corners from points picked
 * in the 3D view. CMeshAreaDialogModel routes those picks to the subclass's sheet and keeps the
 * position text in step with the cell cursor. The Manning and soil models edit a copy of the mesh
 * parameters, while the unstable-soil model stores through its page. Each Apply marks the document
 * modified only when the stored values actually changed.
 */
#include "dialogs/terrain/mesh_area_dialogs.h"

#include <cstdio>

#include "conditions/calc_area.h"
#include "document/orbeck_doc.h"

namespace {

std::size_t NodeCount(int nx, int ny) {
  // Non-positive counts give 0 rather than the huge size a negative int would become when cast.
  // The product is formed in size_t.
  return nx < 1 || ny < 1 ? 0 : static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
}

}  // namespace

// --- Selection area --------------------------------------------------------------------------

void CMeshSelectionArea::AddPoint(double x, double y) {
  if (!m_bPolygonMode || !m_area.Contains(x, y)) return;
  // A point goes to the selected polygon. With an empty list it starts polygon 0 and selects it. A
  // non-empty list without a valid selection drops the point.
  if (m_nSelected >= 0 && m_nSelected < m_polygons.GetCount()) {
    m_polygons.GetAt(m_nSelected).outline.Add(x, y);
  } else if (m_polygons.GetCount() == 0) {
    m_polygons.AddNew().outline.Add(x, y);
    m_nSelected = 0;
  }
}

const Point2DArray* CMeshSelectionArea::ActiveOutline() const {
  if (!m_bPolygonMode || m_nSelected < 0 || m_nSelected >= m_polygons.GetCount()) return nullptr;
  return &m_polygons.GetAt(m_nSelected).outline;
}

// --- Common part of the dialogs -------------------------------------------------------------------

CMeshAreaDialogModel::CMeshAreaDialogModel(COrbeckDoc& doc, IMeshEditorHost& host)
    : m_doc(doc), m_host(host), m_area(doc.m_Property.calcArea) {}

std::string CMeshAreaDialogModel::PositionOf(const CDataCalcArea& area, int column, int row) {
  // Sheet columns and rows count from 1, while mesh indices count from 0.
  const Point2D p = area.GetMeshPoint(column - 1, row - 1);
  char text[128];
  std::snprintf(text, sizeof text, "(X, Y) = ( %.3f, %.3f )", p.x, p.y);
  return text;
}

void CMeshAreaDialogModel::SetPolygonMode(bool on) {
  m_area.m_bPolygonMode = on;
  m_host.InvalidateView(false);
}

void CMeshAreaDialogModel::ShowPosition() {
  std::int32_t column = -1, row = -1;
  ActiveCell(column, row);
  // Without an active data cell the read-out is emptied.
  m_position = column >= 1 && row >= 1 ? PositionOf(m_doc.m_Property.calcArea, column, row) : std::string();
}

void CMeshAreaDialogModel::AddClickedPoint(const Point3D& p) {
  // The corner is added first, whether or not the point falls in a grid cell. The sheet, the
  // read-out and the view change only when it does.
  m_area.AddPoint(p.x, p.y);
  const CDataCalcArea& a = m_doc.m_Property.calcArea;
  if (!meshsheet::CellOfPoint(p.x, p.y, a.xmin, a.ymax, a.dx, a.dy, a.nx, a.ny)) return;
  SelectCellAtPoint(p);
  ShowPosition();
  m_host.InvalidateView(false);
}

void CMeshAreaDialogModel::OnSheetLeaveCell(int newColumn, int newRow) {
  // A column or row below 1 keeps the previous read-out.
  if (newColumn < 1 || newRow < 1) return;
  m_position = PositionOf(m_doc.m_Property.calcArea, newColumn, newRow);
  m_host.InvalidateView(false);
}

// --- Manning roughness --------------------------------------------------------------------------------

CManningMeshDialogModel::CManningMeshDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet)
    : CMeshRecordDialogModel(doc, host, doc.m_Property.meshParam, sheet) {
  m_page.LoadValues();
  m_page.UpdateHeaders();
}

void CManningMeshDialogModel::Apply() {
  CDataMeshParam& target = m_doc.m_Property.meshParam;
  const std::size_t n = NodeCount(target.nx, target.ny);
  // A record of other counts (the area changed meanwhile) is not written.
  if (target.nx != m_record.nx || target.ny != m_record.ny || m_record.manningRoughness.size() < n) return;
  // Equal values leave the case untouched and not marked modified.
  if (target.manningRoughness == m_record.manningRoughness) return;
  target.manningRoughness = m_record.manningRoughness;
  m_host.DataModified();
}

void CManningMeshDialogModel::SelectCellAtPoint(const Point3D& p) { m_page.SelectClickedCell(p); }

// --- Soil parameters --------------------------------------------------------------------------------

CSoilParamMeshDialogModel::CSoilParamMeshDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& items,
                                                     ISheet& values)
    : CMeshRecordDialogModel(doc, host, doc.m_Property.meshParam, items, values) {
  m_page.SetupSheets();
  m_page.LoadSheet();
  m_page.UpdateHeaders();
}

void CSoilParamMeshDialogModel::Apply() {
  CDataMeshParam& target = m_doc.m_Property.meshParam;
  if (target.nx != m_record.nx || target.ny != m_record.ny) return;
  bool changed = false;
  // Items run from 1 to kItems. Each array is copied only if it differs, and the document is
  // marked modified at most once.
  for (int item = 1; item <= CMeshSoilParamPage::kItems; ++item) {
    std::vector<double>& to = *CMeshSoilParamPage::ItemArray(target, item);
    const std::vector<double>& from = *CMeshSoilParamPage::ItemArray(m_record, item);
    if (to == from) continue;
    to = from;
    changed = true;
  }
  if (changed) m_host.DataModified();
}

void CSoilParamMeshDialogModel::SelectCellAtPoint(const Point3D& p) { m_page.SelectCellAtPoint(p); }

// --- Unstable soil-mass component ------------------------------------------------------------------------

CUnstableSoilDialogModel::CUnstableSoilDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet)
    : CMeshAreaDialogModel(doc, host), m_page(doc, host, sheet, m_nHeaderMode) {
  m_page.SetupSheet();
  m_page.LoadSheet();
  m_page.UpdateHeaders();
}

void CUnstableSoilDialogModel::MarkSelection(int code, ColorRef colour, bool includeZeroThickness) {
  m_page.MarkArea(code, colour, includeZeroThickness, m_area.ActiveOutline());
}

void CUnstableSoilDialogModel::Apply() {
  // This copy, taken before the page stores the codes, is what tells whether storing changed
  // anything.
  const std::vector<double> before = m_doc.m_Property.meshParam.areaCode;
  m_page.StoreToDocument();
  if (m_doc.m_Property.meshParam.areaCode != before) m_host.DataModified();
}

void CUnstableSoilDialogModel::SelectCellAtPoint(const Point3D& p) { m_page.SelectCellAtPoint(p); }
