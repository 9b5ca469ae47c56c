// The mesh editor's pages for the per-mesh soil parameters ("土質パラメータ")
// and the unstable soil-mass component ("不安定土塊成分"), without their
// windows. The soil page works on the editor's work copy of the mesh
// parameters; the component page on an array of its own that it stores
// into the case. Both work on sheets (ISheet) and report through
// IMeshEditorHost, as the other pages do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/sheet_model.h"
#include "core/points.h"
#include "dialogs/terrain/mesh_pages.h"
#include "model/point_arrays.h"

class COrbeckDoc;
class CDataMeshParam;

namespace meshsheet {
// The sheet sizes of the three font-size commands of the popup menus.
struct FontScale {
  double font, width, height;
};
inline constexpr int kCmdFontSizeSS = 32862;
inline constexpr int kCmdFontSizeS = 32863;
inline constexpr int kCmdFontSizeM = 32864;
// Factors of the recorded font size, column width and row height; nothing
// for another command.
std::optional<FontScale> FontScaleFor(int command);
}  // namespace meshsheet

// Soil-parameter page: an item list (nine parameters, marker column 1 and
// name column 2) and one value cell per mesh for the selected item.
class CMeshSoilParamPage {
 public:
  static constexpr int kItems = 9;
  static constexpr ColorRef kGrey = 0xA0A0A0;
  static constexpr ColorRef kWhite = 0xFFFFFF;

  CMeshSoilParamPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& items, ISheet& values,
                     const std::int32_t& headerMode, CDataMeshParam& work);

  // The symbol of item 1 .. 9, empty for another.
  static const char* ItemSymbol(int item);
  // The largest value an assignment gives the item (0 for another).
  static double ItemMax(int item);
  // The item's array in a mesh-parameter record; null for another item.
  static std::vector<double>* ItemArray(CDataMeshParam& record, int item);

  // Sizes both sheets and writes the item names; the tanφa choice starts
  // from the record's mode.
  void SetupSheets();
  void OnItemClick(int column, int row);
  // The note of the current item (label 1271).
  const std::string& Note() const { return m_note; }
  void ShowItemNote();
  // Radios 1259 (true: tanφa entered per mesh) and 1260.
  void UpdateRequiredRows(bool directTanPhiA);
  void LoadSheet();
  void AssignValueInFace(double value, std::int32_t polygonMode);
  // The value (rounded and clamped for the item) into every mesh whose
  // point lies inside the outline.
  void AssignInOutline(double value, const Point2DArray& outline);
  // Button "選択矩形内代入" with the text of the value field.
  void AssignInRectangle(const std::string& valueText);
  std::string CopyText() const;
  // A typed or pasted value is rounded to 3 decimals; one beyond
  // +-99999.999, or not a number, becomes 0 (cell and array).
  void OnSheetChange(int column, int row);
  void OnSheetLeaveCell(int newColumn, int newRow);
  void SelectCellAtPoint(const Point3D& p);
  void ShowFace(const Point2DArray* outline);
  void UpdateHeaders();
  void GetActiveCell(std::int32_t& column, std::int32_t& row) const;

  ISheet& Items() { return m_items; }
  ISheet& Values() { return m_values; }

  std::int32_t m_nItem = 1;
  bool m_bHideNote = false;
  bool m_bDirectTanPhiA = false;

 private:
  void WriteArray();
  void SetCell(int i, int j, double v);
  void SelectCell(int column, int row);

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  ISheet& m_items;
  ISheet& m_values;
  const std::int32_t& m_headerMode;
  CDataMeshParam& m_work;
  std::string m_note;
  std::int32_t m_nActiveCol = -1;
  std::int32_t m_nActiveRow = -1;
};

// Unstable soil-mass component page: one cell per mesh showing the mass
// thickness; the background shows the mesh's code (1 source area).
class CMeshUnstablePage {
 public:
  static constexpr ColorRef kSourceColour = 0xD0D0FF;  // RGB(255, 208, 208)
  static constexpr ColorRef kClearColour = 0xFFFFFF;
  static constexpr const char* kSelectionError = "Area Selection Error.";

  // The work codes start as a copy of the case's.
  CMeshUnstablePage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet, const std::int32_t& headerMode);

  void SetupSheet();
  void LoadSheet();
  // Buttons "発生域指定 [赤]" (code 1) and "指定解除" (code 0) on the
  // selected block; check box 1281 gives includeZeroThickness.
  void MarkSelection(int code, ColorRef colour, bool includeZeroThickness);
  // From the face panel: the block (polygonMode 0) or the case's current
  // face.
  void MarkFaceArea(int code, ColorRef colour, bool includeZeroThickness, std::int32_t polygonMode);
  // Marks the meshes inside the outline, or the selected block when there
  // is no outline; either way a selected block must exist.
  void MarkArea(int code, ColorRef colour, bool includeZeroThickness, const Point2DArray* outline);
  // The work codes into the case's first mesh-parameter array.
  void StoreToDocument();
  void SelectCellAtPoint(const Point3D& p);
  void ShowFace(const Point2DArray* outline);
  void UpdateHeaders();
  void GetActiveCell(std::int32_t& column, std::int32_t& row) const;
  void OnSheetLeaveCell(int newColumn, int newRow);

  const std::vector<double>& Codes() const { return m_work; }
  ISheet& Sheet() { return m_sheet; }

 private:
  // The selected block, or nothing after "Area Selection Error.".
  std::optional<sheet::Block> CheckedSelection();
  void Mark(int i, int j, int code, ColorRef colour);

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  ISheet& m_sheet;
  const std::int32_t& m_headerMode;
  std::vector<double> m_work;
  std::int32_t m_nActiveCol = -1;
  std::int32_t m_nActiveRow = -1;
};
