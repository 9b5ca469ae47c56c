// The stand-alone per-mesh dialogs ("マニング粗度係数", "土質パラメータの設定
// (メッシュ指定)" and "不安定土塊成分の設定"), without their windows. Each
// works on a copy of its values and has a selection area of its own:
// polygons whose corners are the points picked in the 3D view while its
// polygon mode is on. The sheets follow the rules of the mesh editor's
// pages, which they reuse.
#pragma once

#include <cstdint>
#include <string>

#include "conditions/mesh_param.h"
#include "controls/sheet_model.h"
#include "core/points.h"
#include "dialogs/terrain/mesh_pages.h"
#include "dialogs/terrain/mesh_param_pages.h"
#include "model/poly_area.h"
#include "platform/number_format.h"

class COrbeckDoc;
class CDataCalcArea;

// The polygons of a dialog's selection area.
class CMeshSelectionArea {
 public:
  // The list starts empty.
  explicit CMeshSelectionArea(const CDataCalcArea& area) : m_area(area) { m_polygons.RemoveAll(); }

  // With the polygon mode on and (x, y) inside the calculation area, the
  // point becomes a corner of the selected polygon; the first point makes
  // polygon 0 and selects it. A list without a valid selection takes
  // nothing.
  void AddPoint(double x, double y);
  // The selected polygon's outline when the polygon mode is on and the
  // selection is valid; otherwise nothing (the selected block is used).
  const Point2DArray* ActiveOutline() const;
  const CPolyAreaArray& Polygons() const { return m_polygons; }

  bool m_bPolygonMode = false;
  std::int32_t m_nSelected = -1;

 private:
  const CDataCalcArea& m_area;
  CPolyAreaArray m_polygons;
};

// The base of the three dialogs: the selection area, the polygon-mode
// pictures and the position read-out of the active mesh.
class CMeshAreaDialogModel {
 public:
  CMeshAreaDialogModel(COrbeckDoc& doc, IMeshEditorHost& host);
  virtual ~CMeshAreaDialogModel() = default;

  // The pictures of the polygon mode ("選択領域編集"): OFF (1501) or ON
  // (1502); with the area hidden neither shows.
  void OnPolygonEditOn() { SetPolygonMode(true); }
  void OnPolygonEditOff() { SetPolygonMode(false); }
  bool ShowsOffPicture() const { return !m_bHideArea && !m_area.m_bPolygonMode; }
  bool ShowsOnPicture() const { return !m_bHideArea && m_area.m_bPolygonMode; }
  bool IsPolygonMode() const { return m_area.m_bPolygonMode; }

  // A point picked in the 3D view: a polygon corner (polygon mode), then
  // the cell of the point becomes active and the read-out shows its mesh.
  void AddClickedPoint(const Point3D& p);
  // The cell cursor moved: the read-out follows a data cell.
  void OnSheetLeaveCell(int newColumn, int newRow);
  // "(X, Y) = ( x, y )" of the active mesh, empty before one is known.
  const std::string& PositionText() const { return m_position; }
  static std::string PositionOf(const CDataCalcArea& area, int column, int row);

  CMeshSelectionArea& Area() { return m_area; }
  bool m_bHideArea = false;

 protected:
  // The cell of a plan point inside the grid made active on the dialog's
  // sheet.
  virtual void SelectCellAtPoint(const Point3D& p) = 0;
  virtual void ActiveCell(std::int32_t& column, std::int32_t& row) const = 0;

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  CMeshSelectionArea m_area;
  std::string m_position;

 private:
  void SetPolygonMode(bool on);
  void ShowPosition();
};

// The dialogs that edit a copy of the case's mesh parameters through one
// page of the mesh editor (PageT) and assign a typed value to a selection.
template <typename PageT>
class CMeshRecordDialogModel : public CMeshAreaDialogModel {
 public:
  // "一括代入 ↓": the selected polygon, or the selected block; text that
  // is not a number is refused with the numeric field's warning.
  void OnAssignInRectangle(const std::string& valueText) {
    if (!meshsheet::TakesAssignedValue(valueText)) return;
    if (const Point2DArray* outline = m_area.ActiveOutline())
      m_page.AssignInOutline(platform::ParseLeadingDouble(valueText), *outline);
    else
      m_page.AssignInRectangle(valueText);
  }

  PageT& Page() { return m_page; }
  const CDataMeshParam& Record() const { return m_record; }

 protected:
  // The record starts as a copy of `original`; the page works on it with
  // the given sheets.
  template <typename... Sheets>
  CMeshRecordDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, const CDataMeshParam& original,
                         Sheets&... sheets)
      : CMeshAreaDialogModel(doc, host), m_record(original),
        m_page(doc, host, sheets..., m_nHeaderMode, m_record) {}

  void ActiveCell(std::int32_t& column, std::int32_t& row) const override { m_page.GetActiveCell(column, row); }

  CDataMeshParam m_record;
  std::int32_t m_nHeaderMode = 0;
  PageT m_page;
};

// "マニング粗度係数": the Manning roughness per mesh.
class CManningMeshDialogModel : public CMeshRecordDialogModel<CMeshManningPage> {
 public:
  // Copies the case's mesh parameters and fills the sheet.
  CManningMeshDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet);

  // "パラメータ確定": the roughness into the case (marked modified).
  void Apply();

 protected:
  void SelectCellAtPoint(const Point3D& p) override;
};

// "土質パラメータの設定 (メッシュ指定)": the nine soil parameters per mesh.
class CSoilParamMeshDialogModel : public CMeshRecordDialogModel<CMeshSoilParamPage> {
 public:
  CSoilParamMeshDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& items, ISheet& values);

  // "パラメータ確定": the nine parameters into the case (marked modified).
  void Apply();

 protected:
  void SelectCellAtPoint(const Point3D& p) override;
};

// "不安定土塊成分の設定": the source-area codes per mesh.
class CUnstableSoilDialogModel : public CMeshAreaDialogModel {
 public:
  CUnstableSoilDialogModel(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet);

  // "発生域指定 [赤]" (code 1) and "指定解除" (code 0): the selected
  // polygon when it is usable, otherwise the selected block.
  void MarkSelection(int code, ColorRef colour, bool includeZeroThickness);
  // "指定完了": the codes into the case (marked modified).
  void Apply();

  CMeshUnstablePage& Page() { return m_page; }

 protected:
  void SelectCellAtPoint(const Point3D& p) override;
  void ActiveCell(std::int32_t& column, std::int32_t& row) const override { m_page.GetActiveCell(column, row); }

 private:
  std::int32_t m_nHeaderMode = 0;
  CMeshUnstablePage m_page;
};
