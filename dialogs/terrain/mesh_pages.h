// The pages of the mesh editor ("メッシュ編集") without their windows: the
// ground-elevation page (the terrain surfaces, written into the document
// at every change) and the Manning-roughness page (the editor's work copy
// of the mesh parameters). Each works on sheets (ISheet: CSheetModel in
// tests, the wx grid adapter in the program) and reports through
// IMeshEditorHost. A paste or an assignment stores the whole sheet once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/sheet_model.h"
#include "core/points.h"
#include "model/point_arrays.h"

class COrbeckDoc;
class CDataMeshParam;

// What the pages and the editor need around them.
class IMeshEditorHost {
 public:
  virtual ~IMeshEditorHost() = default;
  // FrameMessage::DataModified (1) to the main window.
  virtual void DataModified() = 0;
  // FrameMessage::SetSurfaceSelection to the main window.
  virtual void SetSurfaceSelection(std::int32_t value) = 0;
  virtual void SetDisplayMode(std::int32_t mode) = 0;
  virtual void InvalidateView(bool erase) = 0;
  // The view's section-setting window, when open, is repainted.
  virtual void RefreshSectionDialog() {}
  // The view ends the editor (COrbeckViewCore::CloseMeshSetDialog or
  // CloseControlPointDialog); the caller must not touch the editor after.
  virtual void CloseMeshEditor() {}
  virtual void CloseControlPointEditor() {}
};

namespace meshsheet {
inline constexpr double kEmpty = 1e300;
inline constexpr ColorRef kSourceColour = 0xD0D0FF;  // RGB(255, 208, 208)
inline constexpr ColorRef kLockedText = 0xA0A0A0;
inline constexpr const char* kLockedMessage = "This sheet is locked.";

// The cell of a plan point: the nearest node (half-way goes east and
// south); nothing outside the nodes' half-pitch surroundings or for an
// undefined point.
std::optional<std::pair<int, int>> CellOfPoint(double x, double y, double xmin, double ymax, double dx,
                                               double dy, int nx, int ny);
// The number rule of the value sheets: each cell holds one number or
// nothing. Typed and pasted text is held to CheckTypedCell besides.
void DeclareValueCells(ISheet& sheet);
// The check of a value typed or pasted into a cell of the editor's sheets:
// a number within +-99999.999. "" when accepted, else the warning to show
// (the cell then keeps its value).
std::string CheckTypedCell(std::string_view text);
// Column headers x, row headers y of the nodes, as integers truncated
// toward zero (mode 1), or the sheet's own numbering (mode 0).
void WriteHeaders(ISheet& sheet, std::int32_t headerMode, double xmin, double ymax, double dx, double dy);
// "This sheet is locked." with the warning icon.
void ShowLockedMessage();
// The value field of "選択矩形内代入" holds one number: false, with the
// numeric field's warning shown, for any other text (an empty one too),
// which would otherwise be assigned as 0.
bool TakesAssignedValue(std::string_view valueText);
}  // namespace meshsheet

// Ground-elevation page: item 0 ground, 1 sliding surface, 2 thickness.
class CMeshGroundPage {
 public:
  CMeshGroundPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& first, ISheet& second,
                  const std::int32_t& headerMode);

  struct Target {
    ISheet* sheet;
    int surface;
  };
  // The target of typing, pasting and assigning: the sheet the item shows
  // and the surface it holds (item 0 the first sheet and the ground, items
  // 1 and 2 the second sheet and the sliding surface or the thickness),
  // whatever surface the case shows in the view; none for another item.
  std::optional<Target> GetTarget() const;
  // The sheet the item shows.
  ISheet& ShownSheet() { return m_nItem == 0 ? m_first : m_second; }
  bool IsShownSheetLocked() const;
  // Edit 1284 and button 1285: shown when the shown sheet is not locked,
  // enabled when the document is editable (not calculating, input shown).
  bool AssignControlsShown() const { return !IsShownSheetLocked(); }
  bool IsEditable() const;

  void SetupSheets();
  void Reload(std::int32_t flags);
  // The sheet the item shows, from the case's surface of the item.
  std::int32_t LoadSheetValues();
  void UpdateHeaders();
  void ApplyLocks();
  void SelectClickedCell(const Point3D& p);
  void SelectFaceLastPoint(const Point2DArray* outline);
  // From the polygon panel; an empty value (the no-value) is refused.
  void AssignValueInFace(double value, std::int32_t polygonMode);
  // Button "選択矩形内代入" with the text of the value field.
  void AssignInRectangle(const std::string& valueText);
  // Whether the sheet of the values edited takes a paste: not without one,
  // and not when it is locked (the locked message is shown).
  bool TakesPaste() const;
  // A block was pasted into the sheet: the sheet is stored once, whole.
  void OnSheetBlockChange();
  std::string CopyText() const;
  void StoreSheetToSurface(ISheet& sheet, int surface);
  void StoreCellValue(ISheet& sheet, int column, int row, int surface);
  // Cell changed (and the tab's commit of the cell being left).
  void OnSheetChange(int column, int row, bool pageVisibleOrEditing);
  void OnSheetEditMode(int column, int row, int mode);
  void OnSheetLeaveCell(int newColumn, int newRow);

  std::int32_t m_nItem = 0;
  std::int32_t m_nActiveCol = -1;
  std::int32_t m_nActiveRow = -1;

 private:
  void FillSheet(ISheet& sheet, int surface);
  // The surface of the case's edited-value kind (1 sliding surface, 2
  // thickness), if it names one.
  std::optional<int> EditedKindSurface() const;
  void AfterStore(int surface, bool rebuildContours);
  void ApplyDerivedSurfaces();

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  ISheet& m_first;
  ISheet& m_second;
  const std::int32_t& m_headerMode;
};

// Manning-roughness page over the editor's work copy.
class CMeshManningPage {
 public:
  static constexpr double kMax = 999.999;

  CMeshManningPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& sheet, const std::int32_t& headerMode,
                   CDataMeshParam& work);

  void SetupSheet();
  void LoadValues();
  void UpdateHeaders();
  void GetActiveCell(std::int32_t& column, std::int32_t& row) const;
  void SelectClickedCell(const Point3D& p);
  void SelectFaceLastPoint(const Point2DArray* outline);
  void AssignValueInFace(double value, std::int32_t polygonMode);
  // The value (rounded and clamped as assigned) into every mesh whose point
  // lies inside the outline.
  void AssignInOutline(double value, const Point2DArray& outline);
  void AssignInRectangle(const std::string& valueText);
  std::string CopyText() const;
  // A typed or pasted value is rounded to 3 decimals, and one beyond
  // +-99999.999 becomes 0 (cell and array).
  void OnSheetChange(int column, int row);
  void OnSheetLeaveCell(int newColumn, int newRow);

  ISheet& Sheet() { return m_sheet; }

 private:
  void SetCell(int i, int j, double v);
  void SelectCell(int column, int row);

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  ISheet& m_sheet;
  const std::int32_t& m_headerMode;
  CDataMeshParam& m_work;
  std::int32_t m_nActiveCol = -1;
  std::int32_t m_nActiveRow = -1;
};
