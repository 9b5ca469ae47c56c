// The mesh editor ("メッシュ編集") without its window: the items and tabs,
// the work copy of the mesh parameters, polygon editing with the face
// panel ("多角形領域"), the accessors the 3D view calls and the write-back
// on "閉じる". The window (dialogs/terrain/wx) implements IMeshSetUi and
// hands the core its sheets; tests hand it CSheetModels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/terrain/mesh_pages.h"
#include "dialogs/terrain/mesh_param_pages.h"
#include "model/poly_area.h"
#include "view/view_editors.h"

class COrbeckDoc;

// The face panel's controls as its rules set them.
struct FacePanelState {
  bool markGroupShown = false;   // items 3: mark buttons and check box
  bool assignGroupShown = true;  // value field and assign button
  bool enabled = true;           // add, delete, assign, value
  std::string label;
  int valueDecimals = 1;
  double valueMin = -999.9, valueMax = 9999.9;
  int valueMaxLength = 6;
};

class CMeshSetEditorCore;

// Polygon-face panel ("多角形領域") over its list sheet.
class CPolyFacePanel {
 public:
  CPolyFacePanel(CMeshSetEditorCore& owner, ISheet& list) : m_owner(owner), m_list(list) {}

  static const char* ItemLabel(std::int32_t item);
  CPolyArea* GetFace(std::int32_t index);
  void LoadFaces(const CPolyAreaArray& source);
  void StoreFaces(CPolyAreaArray& target) const { target.Copy(m_faces); }
  // The label and enabling alone (the derived item keeps its label).
  FacePanelState RefreshControls() const;
  // The full update: groups, enabling, value format, label, the list.
  FacePanelState UpdateControls();
  void OnAddFace();
  void OnDeleteFace();
  // `value` is what the value field reads (the no-value when empty).
  void OnAssignInFace(double value);
  void OnMarkSource(bool includeZeroThickness);
  void OnClearMark(bool includeZeroThickness);
  void OnSheetLeaveCell(int newRow);
  // "閉じる": polygon editing ends.
  void OnOK();

  CPolyAreaArray m_faces;
  std::int32_t m_nItem = 0;
  std::int32_t m_nDerivedItem = 0;
  FacePanelState m_state;

 private:
  void FillList();
  CMeshSetEditorCore& m_owner;
  ISheet& m_list;
};

// What the core asks of its window.
class IMeshSetUi {
 public:
  virtual ~IMeshSetUi() = default;
  virtual void ShowWindow(bool show) = 0;
  virtual bool IsWindowVisible() const = 0;
  // The tab index (CMeshSetEditorCore::TabItems order).
  virtual void SelectTab(int index) = 0;
  // Inserts the tab of an item's page at the index.
  virtual void InsertTab(int /*index*/, std::int32_t /*item*/) {}
  // Shows the page of the item, hides the others.
  virtual void ShowPageOf(std::int32_t item) = 0;
  virtual bool IsPageShown(std::int32_t item) const = 0;
  virtual void ShowPanel(bool show) = 0;
  virtual bool IsPanelVisible() const = 0;
  // Label 1503 and the two bitmaps.
  virtual void ShowPolygonToggle(bool label, bool off, bool on) = 0;
  virtual void EnableEditModeRadios(bool enable) = 0;
  // The pages' and the panel's controls follow their rules.
  virtual void RefreshControls() = 0;
  virtual void InvalidateFrame() = 0;
};

class CMeshSetEditorCore : public IMeshSetEditor {
 public:
  static constexpr int kItems = 6;

  CMeshSetEditorCore(COrbeckDoc& doc, IMeshEditorHost& host);
  ~CMeshSetEditorCore() override;

  // Binds the window and its sheets; then the pages are built
  // (CreatePages). The core owns the window part from now on. The soil
  // parameter and soil-mass component pages exist when their sheets are
  // given.
  void Attach(std::unique_ptr<IMeshSetUi> ui, ISheet& groundFirst, ISheet& groundSecond, ISheet& manning,
              ISheet& faceList, ISheet* soilItems = nullptr, ISheet* soilValues = nullptr,
              ISheet* unstable = nullptr);
  // The items of the tabs, in tab order, as a new editor inserts them: the
  // ground always; with a terrain set up (surface selection not 0) the
  // soil-mass component and soil parameters (landslide modes, when the
  // editor has those pages) and the Manning roughness.
  static std::vector<std::int32_t> TabItems(const COrbeckDoc& doc, bool withParamPages);
  const std::vector<std::int32_t>& Tabs() const { return m_tabItems; }
  // Whether the Manning tab exists (surface selection not 0 at creation).
  bool HasManningTab() const { return m_bManningTab; }

  // IViewEditor / IMeshSetEditor
  void ShowEditor(bool show) override;
  bool IsEditorVisible() const override;
  void SelectItem(std::int32_t item) override;
  bool IsPolygonMode() const override { return m_bPolygonMode != 0; }
  void SetPolygonMode(std::int32_t end) override;
  std::int32_t GetFaceCount() const override;
  std::int32_t GetSelectedFace() const override;
  CPolyArea* GetFace(std::int32_t index) override;
  void StorePolygonFaces() override;
  void StoreUnstablePage() override;
  void AddClickedPoint(const Point3D& p) override;
  void GetActiveCell(std::int32_t& column, std::int32_t& row) const override;
  void ReloadFromCase() override;

  // Window events.
  void OnTabSelChange(int tabIndex);
  void OnPolygonEditOn();
  void OnPolygonEditOff();
  // Radios "インデックス" (0) and "座標" (1): the mode of the clicked one.
  void OnHeaderMode(std::int32_t mode);
  void OnTerrainEditMode(std::int32_t checkedMode);
  // "閉じる" (apply) and Esc / the close box (no write-back).
  void OnOK(std::int32_t checkedMode);
  void OnCancel();
  void ShowPage(std::int32_t item);

  // For the panel.
  void AssignValueInFace(double value);
  void MarkFaceArea(int kind, ColorRef colour, bool includeZeroThickness);
  void RefreshFaceMarking();
  void InvalidateFrame();

  // The derived item of the terrain edit mode, -1 for none.
  static std::int32_t DerivedItem(std::int32_t editMode);
  bool PolygonEditingApplies() const;

  CMeshGroundPage* GroundPage() { return m_ground.get(); }
  CMeshManningPage* ManningPage() { return m_manning.get(); }
  CMeshSoilParamPage* SoilPage() { return m_soil.get(); }
  CMeshUnstablePage* UnstablePage() { return m_unstable.get(); }
  CPolyFacePanel* Panel() { return m_panel.get(); }
  COrbeckDoc& Document() { return m_doc; }
  IMeshEditorHost& Host() { return m_host; }

  std::int32_t m_nItem = 0;
  std::int32_t m_bPolygonMode = 0;
  std::int32_t m_nHeaderMode = 0;

 private:
  void ApplyPolygonRule();
  bool PageExists(std::int32_t item) const;
  // The tab of the item, -1 when it has none.
  int TabIndexOf(std::int32_t item) const;
  void SwitchItem(std::int32_t old);

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  std::unique_ptr<IMeshSetUi> m_ui;
  std::unique_ptr<CMeshGroundPage> m_ground;
  std::unique_ptr<CMeshManningPage> m_manning;
  std::unique_ptr<CMeshSoilParamPage> m_soil;
  std::unique_ptr<CMeshUnstablePage> m_unstable;
  std::vector<std::int32_t> m_tabItems;
  std::unique_ptr<CPolyFacePanel> m_panel;
  bool m_bManningTab = false;
  bool m_closing = false;
};

// The host of the editors in the program: FrameMessage::DataModified and
// FrameMessage::SetSurfaceSelection to the main frame, the view repainted.
class COrbeckViewCore;
class CViewEditorHost : public IMeshEditorHost {
 public:
  explicit CViewEditorHost(COrbeckViewCore& view) : m_view(view) {}
  void DataModified() override;
  void SetSurfaceSelection(std::int32_t value) override;
  void SetDisplayMode(std::int32_t mode) override;
  void InvalidateView(bool erase) override;
  void RefreshSectionDialog() override;
  void CloseMeshEditor() override;
  void CloseControlPointEditor() override;

 private:
  COrbeckViewCore& m_view;
};
