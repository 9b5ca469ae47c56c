/*
 * Implements the window-free mesh editor, its polygon-face panel and the program host that passes
 * editor requests to the view and main frame. The core builds one page per item in Attach (ground
 * for item 0, soil-mass 3, soil 4, Manning 5) plus a work copy of the mesh parameters that the
 * soil and Manning pages edit; that copy reaches the document when page 4 or 5 is left, or on OK.
 * The panel keeps its own copy of the document's faces: it reloads them on every page show and
 * writes them back before assigning, marking or switching items. Polygon mode is held both in the
 * document flag and in m_bPolygonMode, and ApplyPolygonRule recomputes the toggle and panel state
 * after each change. Attach must run before the window events, since several of them use the panel
 * and pages without a null check.
 */
#include "dialogs/terrain/mesh_editor_core.h"

#include <algorithm>
#include <climits>

#include "document/orbeck_doc.h"
#include "view/view_core.h"

// --- Host in the program ------------------------------------------------------------------

void CViewEditorHost::DataModified() { m_view.GetFrame().SendFrameMessage(FrameMessage::DataModified, 1); }
void CViewEditorHost::SetSurfaceSelection(std::int32_t value) {
  m_view.GetFrame().SendFrameMessage(FrameMessage::SetSurfaceSelection, value);
}
void CViewEditorHost::SetDisplayMode(std::int32_t mode) { m_view.GetFrame().SetDisplayMode(mode); }
void CViewEditorHost::InvalidateView(bool) { m_view.InvalidateView(); }
void CViewEditorHost::RefreshSectionDialog() { m_view.RefreshSectionDialog(); }
void CViewEditorHost::CloseMeshEditor() { m_view.CloseMeshSetDialog(); }
void CViewEditorHost::CloseControlPointEditor() { m_view.CloseControlPointDialog(); }

// --- Face panel ------------------------------------------------------------------------------

const char* CPolyFacePanel::ItemLabel(std::int32_t item) {
  // Items 0 to 2 share one label; any other value gives an empty string.
  switch (item) {
    case 0:
    case 1:
    case 2: return "地表面標高";
    case 3: return "不安定土塊成分";
    case 4: return "土質パラメータ";
    case 5: return "マニング粗度係数";
  }
  return "";
}

// An out-of-range index, such as the INT_MIN the core passes, falls back to the current face, so
// callers check for null.
CPolyArea* CPolyFacePanel::GetFace(std::int32_t index) {
  if (index >= 0 && index < m_faces.GetCount()) return &m_faces.GetAt(index);
  return m_faces.GetCurrent();
}

// Reset before Copy so only the source's faces remain; UpdateControls then rebuilds the list.
void CPolyFacePanel::LoadFaces(const CPolyAreaArray& source) {
  m_faces.Reset();
  m_faces.Copy(source);
  UpdateControls();
}

// Returns a copy that the caller stores in m_state. Unlike UpdateControls, it sets the label even
// for the derived item.
FacePanelState CPolyFacePanel::RefreshControls() const {
  FacePanelState s = m_state;
  s.label = ItemLabel(m_nItem);
  s.enabled = m_nItem != m_nDerivedItem;
  return s;
}

void CPolyFacePanel::FillList() {
  const int n = m_faces.GetCount();
  // Cutting the rows to none before setting n rebuilds the list rather than extending an earlier,
  // longer one.
  m_list.SetMaxRows(0);
  m_list.SetMaxRows(n);
  if (m_list.GetMaxCols() < 1) m_list.SetMaxCols(1);
  // List rows are 1-based: row r shows the number of face r-1.
  for (int r = 1; r <= n; ++r) m_list.SetText(1, r, std::to_string(r));
  const int cur = m_faces.GetCurrentIndex();
  // With no current face (index outside 0..n-1), no cell is made active.
  if (cur >= 0 && cur < n) m_list.SetActiveCell(1, cur + 1);
}

FacePanelState CPolyFacePanel::UpdateControls() {
  // An item outside 0 to 5 leaves the state as it was.
  if (m_nItem < 0 || m_nItem > 5) return m_state;
  FacePanelState& s = m_state;
  s.markGroupShown = m_nItem == 3;
  s.assignGroupShown = m_nItem != 3;
  s.enabled = m_nItem != m_nDerivedItem;
  // The soil and Manning items take three decimals in -999.999..9999.999; the ground and soil-mass
  // items take one decimal in -999.9..9999.9.
  if (m_nItem == 4 || m_nItem == 5) {
    s.valueMaxLength = 8;
    s.valueDecimals = 3;
    s.valueMin = -999.999;
    s.valueMax = 9999.999;
  } else {
    s.valueMaxLength = 6;
    s.valueDecimals = 1;
    s.valueMin = -999.9;
    s.valueMax = 9999.9;
  }
  s.label = m_nItem == m_nDerivedItem ? "" : ItemLabel(m_nItem);
  FillList();
  return s;
}

// The new face is cleared, made current and given one new list row, without refilling the whole
// list.
void CPolyFacePanel::OnAddFace() {
  m_faces.AddNew().Clear();
  const int n = m_faces.GetCount();
  m_faces.SetCurrentIndex(n - 1);
  m_list.SetMaxRows(n);
  if (m_list.GetMaxCols() < 1) m_list.SetMaxCols(1);
  m_list.SetText(1, n, std::to_string(n));
  m_list.SetActiveCell(1, n);
  m_owner.InvalidateFrame();
}

// The count is taken before removal. When it was 1 or 0, the array is reset completely before the
// list is refilled.
void CPolyFacePanel::OnDeleteFace() {
  const int n = m_faces.GetCount();
  m_faces.RemoveCurrent();
  if (n <= 1) m_faces.Reset();
  UpdateControls();
  m_owner.InvalidateFrame();
}

// With no faces there is nothing to fill, so the value is dropped.
void CPolyFacePanel::OnAssignInFace(double value) {
  if (m_faces.GetCount() < 1) return;
  m_owner.AssignValueInFace(value);
}

void CPolyFacePanel::OnMarkSource(bool includeZero) {
  if (m_faces.GetCount() < 1) return;
  // Kind 1 marks the source; OnClearMark uses kind 0 and a different colour.
  m_owner.MarkFaceArea(1, 0xD0D0FF, includeZero);
}

void CPolyFacePanel::OnClearMark(bool includeZero) {
  if (m_faces.GetCount() < 1) return;
  m_owner.MarkFaceArea(0, 0xFFFFFF, includeZero);
}

void CPolyFacePanel::OnSheetLeaveCell(int newRow) {
  // Row 0 (the header) and rows past the last face are ignored; row r selects face r-1.
  if (newRow < 1 || newRow > m_faces.GetCount()) return;
  m_faces.SetCurrentIndex(newRow - 1);
  m_owner.RefreshFaceMarking();
  m_owner.InvalidateFrame();
}

// A non-zero end makes SetPolygonMode turn polygon mode off, hide the panel and enable the
// edit-mode radios again.
void CPolyFacePanel::OnOK() { m_owner.SetPolygonMode(1); }

// --- Editor ------------------------------------------------------------------------------------

CMeshSetEditorCore::CMeshSetEditorCore(COrbeckDoc& doc, IMeshEditorHost& host) : m_doc(doc), m_host(host) {}

CMeshSetEditorCore::~CMeshSetEditorCore() {
  // The pages refer to the window's sheets: they go first.
  m_panel.reset();
  m_unstable.reset();
  m_soil.reset();
  m_manning.reset();
  m_ground.reset();
  m_ui.reset();
}

// Example: edit mode 1 derives item 2, mode 2 derives item 1, mode 3 derives item 0; any other
// mode gives -1.
std::int32_t CMeshSetEditorCore::DerivedItem(std::int32_t mode) {
  switch (mode) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 0;
  }
  return -1;
}

// Example: surface selection 0 gives {0}. A set-up terrain with the parameter pages and analysis
// mode 1 gives {0, 3, 4, 5}; with analysis mode 2 it gives {0, 5}.
std::vector<std::int32_t> CMeshSetEditorCore::TabItems(const COrbeckDoc& doc, bool withParamPages) {
  std::vector<std::int32_t> items{0};
  if (doc.m_Property.fieldDraw.surfaceSelection == 0) return items;
  if (withParamPages && doc.m_Property.calcCondition.analysisMode != 2) {
    items.push_back(3);
    items.push_back(4);
  }
  items.push_back(5);
  return items;
}

void CMeshSetEditorCore::Attach(std::unique_ptr<IMeshSetUi> ui, ISheet& groundFirst, ISheet& groundSecond,
                                ISheet& manning, ISheet& faceList, ISheet* soilItems, ISheet* soilValues,
                                ISheet* unstable) {
  m_ui = std::move(ui);
  // CreatePages.
  const bool paramPages = soilItems != nullptr && soilValues != nullptr && unstable != nullptr;
  m_tabItems = TabItems(m_doc, paramPages);
  // This must read the surface selection before the next lines overwrite it with 2.
  m_bManningTab = m_doc.m_Property.fieldDraw.surfaceSelection != 0;
  m_ground = std::make_unique<CMeshGroundPage>(m_doc, m_host, groundFirst, groundSecond, m_nHeaderMode);
  m_doc.m_Property.fieldDraw.surfaceSelection = 2;
  m_ground->m_nItem = 0;
  m_nItem = 0;
  // The work copy is filled before the Manning and soil pages are built on it.
  m_workParam.Copy(m_doc.m_Property.meshParam);
  m_manning = std::make_unique<CMeshManningPage>(m_doc, m_host, manning, m_nHeaderMode, m_workParam);
  if (paramPages) {
    m_soil = std::make_unique<CMeshSoilParamPage>(m_doc, m_host, *soilItems, *soilValues, m_nHeaderMode,
                                                  m_workParam);
    m_soil->SetupSheets();
    m_unstable = std::make_unique<CMeshUnstablePage>(m_doc, m_host, *unstable, m_nHeaderMode);
    m_unstable->SetupSheet();
  }
  m_panel = std::make_unique<CPolyFacePanel>(*this, faceList);
  m_panel->m_nItem = m_nItem;
  const std::int32_t derived = DerivedItem(m_doc.m_Property.fieldDraw.inputCombination);
  // With no derived item, the panel keeps its previous m_nDerivedItem.
  if (derived >= 0) m_panel->m_nDerivedItem = derived;
  m_panel->LoadFaces(m_doc.m_Property.polyAreas);
  m_ground->Reload(0);
  m_ground->UpdateHeaders();
  ApplyPolygonRule();
  // The editor opens on the ground page with the face panel hidden.
  if (m_ui) {
    m_ui->ShowPanel(false);
    m_ui->ShowPageOf(0);
  }
}

bool CMeshSetEditorCore::PageExists(std::int32_t item) const {
  // Only items 0, 3, 4 and 5 can have a page, each one only when it was built; every other item,
  // including 1 and 2, gives false.
  return (item == 0 && m_ground) || (item == 3 && m_unstable) || (item == 4 && m_soil) ||
         (item == 5 && m_manning);
}

void CMeshSetEditorCore::ShowEditor(bool show) {
  if (m_ui) m_ui->ShowWindow(show);
}

bool CMeshSetEditorCore::IsEditorVisible() const { return m_ui && m_ui->IsWindowVisible(); }

bool CMeshSetEditorCore::PolygonEditingApplies() const {
  // Ground items also need no calculation running and display mode 0 or 1; items 3 to 5 need only
  // the core's polygon mode.
  if (m_nItem >= 0 && m_nItem <= 2)
    return m_doc.m_bCalculating == 0 && (m_doc.m_nDisplayMode == 0 || m_doc.m_nDisplayMode == 1) &&
           m_bPolygonMode == 1;
  if (m_nItem >= 3 && m_nItem <= 5) return m_bPolygonMode == 1;
  return false;
}

std::int32_t CMeshSetEditorCore::GetFaceCount() const {
  // While polygon editing does not apply, the view sees no faces, face 0 as selected and null
  // faces.
  return PolygonEditingApplies() && m_panel ? m_panel->m_faces.GetCount() : 0;
}

std::int32_t CMeshSetEditorCore::GetSelectedFace() const {
  return PolygonEditingApplies() && m_panel ? m_panel->m_faces.GetCurrentIndex() : 0;
}

CPolyArea* CMeshSetEditorCore::GetFace(std::int32_t index) {
  return PolygonEditingApplies() && m_panel ? m_panel->GetFace(index) : nullptr;
}

void CMeshSetEditorCore::StorePolygonFaces() {
  if (m_panel && m_panel->m_nItem >= 0 && m_panel->m_nItem <= 5) m_panel->StoreFaces(m_doc.m_Property.polyAreas);
}

// If the current item is the derived one, the polygon toggle is hidden entirely. Otherwise its
// label shows, and one of the two bitmaps shows depending on the document's edit flag.
void CMeshSetEditorCore::ApplyPolygonRule() {
  if (!m_panel) return;
  const std::int32_t derived = DerivedItem(m_doc.m_Property.fieldDraw.inputCombination);
  if (derived >= 0) m_panel->m_nDerivedItem = derived;
  if (m_ui) {
    if (derived >= 0 && m_nItem == derived)
      m_ui->ShowPolygonToggle(false, false, false);
    else
      m_ui->ShowPolygonToggle(true, m_doc.m_bPolygonEdit == 0, m_doc.m_bPolygonEdit == 1);
  }
  m_panel->m_state = m_panel->RefreshControls();
  if (m_ui) m_ui->RefreshControls();
}

void CMeshSetEditorCore::ShowPage(std::int32_t item) {
  CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
  if (item >= 0 && item <= 2 && PageExists(item)) {
    // For item 0 the selection becomes 2 and the value kind 1, and the display is forced to mode 0
    // first.
    d.surfaceSelection = item == 0 ? 2 : 4;
    d.editedSurface = item;
    if (m_doc.m_nDisplayMode != 0) m_host.SetDisplayMode(0);
    m_host.SetSurfaceSelection(item == 0 ? 2 : 4);
    d.editedValueKind = item == 2 ? 2 : 1;
    m_ground->Reload(0);
    m_ground->LoadSheetValues();
    m_ground->UpdateHeaders();
  } else if (item == 5 && PageExists(5)) {
    m_manning->LoadValues();
    m_manning->UpdateHeaders();
  } else if (item == 4 && PageExists(4)) {
    m_soil->LoadSheet();
    m_soil->UpdateHeaders();
  } else if (item == 3 && PageExists(3)) {
    m_unstable->LoadSheet();
    m_unstable->UpdateHeaders();
  }
  ApplyPolygonRule();
  m_panel->m_nItem = item;
  // Faces are reloaded from the document on each show, so panel edits must be stored first, as
  // SwitchItem does.
  if (item >= 0 && item <= 5) m_panel->LoadFaces(m_doc.m_Property.polyAreas);
  if (PageExists(item) && m_ui && m_ui->IsPanelVisible() && m_panel->GetFace(INT_MIN) != nullptr)
    RefreshFaceMarking();
  if (m_ui) {
    // -1 hides every page when the item has none.
    m_ui->ShowPageOf(PageExists(item) ? item : -1);
    m_ui->RefreshControls();
  }
  m_host.InvalidateView(true);
}

void CMeshSetEditorCore::SwitchItem(std::int32_t old) {
  if (m_panel && m_panel->m_nItem >= 0 && m_panel->m_nItem <= 5) m_panel->StoreFaces(m_doc.m_Property.polyAreas);
  if (old == 3) StoreUnstablePage();
  // The soil and Manning values reach the case as soon as their page is
  // left.
  if (old == 4 || old == 5) m_doc.m_Property.meshParam.Copy(m_workParam);
}

// After the codes are stored, the work copy takes them too, so that a later Copy of the work copy
// (leaving page 4 or 5, or OK) does not overwrite them with older codes.
void CMeshSetEditorCore::StoreUnstablePage() {
  if (!m_unstable) return;
  m_unstable->StoreToDocument();
  m_workParam.areaCode = m_doc.m_Property.meshParam.areaCode;
}

int CMeshSetEditorCore::TabIndexOf(std::int32_t item) const {
  const auto it = std::find(m_tabItems.begin(), m_tabItems.end(), item);
  return it == m_tabItems.end() ? -1 : static_cast<int>(it - m_tabItems.begin());
}

void CMeshSetEditorCore::SelectItem(std::int32_t item) {
  const std::int32_t old = m_nItem;
  m_nItem = item;
  // Example: with tabs {0} and a Manning page, item 5 finds no larger item, goes in at index 1 and
  // gives {0, 5}. Item 3 then goes before 5, giving {0, 3, 5}.
  if (TabIndexOf(item) < 0 && item != 0 && PageExists(item)) {
    // An editor made before a terrain was set up has only the ground tab:
    // an opener of another page adds that page's tab (in item order).
    const auto at = std::find_if(m_tabItems.begin(), m_tabItems.end(), [item](std::int32_t t) { return t > item; });
    const int index = static_cast<int>(at - m_tabItems.begin());
    m_tabItems.insert(at, item);
    if (m_ui) m_ui->InsertTab(index, item);
  }
  if (m_ui && TabIndexOf(item) >= 0) m_ui->SelectTab(TabIndexOf(item));
  // SwitchItem still receives the old item, so its faces and values are stored before the new page
  // shows.
  SwitchItem(old);
  ShowPage(m_nItem);
}

void CMeshSetEditorCore::OnTabSelChange(int tabIndex) {
  const std::int32_t old = m_nItem;
  // An out-of-range tab index leaves the current item unchanged.
  if (tabIndex < 0 || tabIndex >= static_cast<int>(m_tabItems.size())) return;
  m_nItem = m_tabItems[tabIndex];
  SwitchItem(old);
  if (old >= 0 && old <= 2 && PageExists(old)) {
    // The cell being edited is committed before the page goes.
    if (auto t = m_ground->GetTarget())
      m_ground->OnSheetChange(m_ground->m_nActiveCol, m_ground->m_nActiveRow, true);
  }
  ShowPage(m_nItem);
}

void CMeshSetEditorCore::SetPolygonMode(std::int32_t end) {
  // End 0 starts polygon mode and any other value ends it. The edit-mode radios are disabled while
  // the panel is shown.
  const std::int32_t flag = end == 0 ? 1 : 0;
  m_doc.m_bPolygonEdit = flag;
  m_bPolygonMode = flag;
  ApplyPolygonRule();
  if (m_ui) {
    m_ui->ShowPanel(end == 0);
    m_ui->EnableEditModeRadios(end != 0);
  }
  m_host.InvalidateView(false);
}

void CMeshSetEditorCore::OnPolygonEditOn() {
  m_doc.m_bPolygonEdit = 1;
  m_bPolygonMode = 1;
  ApplyPolygonRule();
  if (m_ui) m_ui->ShowPanel(true);
  // If a face is current, it is shown at once on the page just entered.
  if (PageExists(m_nItem) && m_panel->GetFace(INT_MIN) != nullptr) RefreshFaceMarking();
  if (m_ui) m_ui->EnableEditModeRadios(false);
  m_host.InvalidateView(false);
}

void CMeshSetEditorCore::OnPolygonEditOff() {
  m_doc.m_bPolygonEdit = 0;
  m_bPolygonMode = 0;
  ApplyPolygonRule();
  if (m_ui) {
    m_ui->ShowPanel(false);
    m_ui->EnableEditModeRadios(true);
  }
  m_host.InvalidateView(false);
}

void CMeshSetEditorCore::AddClickedPoint(const Point3D& p) {
  if (!PageExists(m_nItem)) return;
  bool add = false;
  if (m_nItem >= 0 && m_nItem <= 2)
    add = m_doc.m_bPolygonEdit == 1 && p.x != kNoValue && p.y != kNoValue && p.z != kNoValue;
  else
    add = m_bPolygonMode == 1;
  if (add && m_doc.m_Property.calcArea.Contains(p.x, p.y)) {
    if (CPolyArea* face = m_panel->GetFace(INT_MIN)) {
      Point2DArray& outline = face->outline;
      // A click less than 1.0 from the last corner adds nothing. Example: last corner (0, 20) and
      // a click at (0.5, 20.5) are about 0.71 apart, so the click is dropped.
      const bool tooClose =
          outline.GetCount() > 0 && outline.GetPoint(outline.GetCount() - 1).DistanceTo(p.x, p.y) < 1.0;
      if (!tooClose) {
        outline.Add(p.x, p.y);
        // The face's cache is marked stale after its outline changes.
        face->cacheStale = true;
      }
    }
  }
  // The clicked cell is selected whether or not a corner was added.
  if (m_nItem >= 0 && m_nItem <= 2)
    m_ground->SelectClickedCell(p);
  else if (m_nItem == 3)
    m_unstable->SelectCellAtPoint(p);
  else if (m_nItem == 4)
    m_soil->SelectCellAtPoint(p);
  else if (m_nItem == 5)
    m_manning->SelectClickedCell(p);
}

void CMeshSetEditorCore::GetActiveCell(std::int32_t& column, std::int32_t& row) const {
  // Without a page the out-parameters are left as the caller set them.
  if (!PageExists(m_nItem)) return;
  if (m_nItem >= 0 && m_nItem <= 2) {
    column = m_ground->m_nActiveCol;
    row = m_ground->m_nActiveRow;
  } else if (m_nItem == 3) {
    m_unstable->GetActiveCell(column, row);
  } else if (m_nItem == 4) {
    m_soil->GetActiveCell(column, row);
  } else if (m_nItem == 5) {
    m_manning->GetActiveCell(column, row);
  }
}

void CMeshSetEditorCore::ReloadFromCase() {
  // The ground page shows items 0 to 2 and the soil-mass page the
  // thickness; the soil and Manning pages show the editor's work copy,
  // which such a command leaves alone.
  if (m_nItem >= 0 && m_nItem <= 2 && m_ground) {
    m_ground->Reload(0);
    m_ground->LoadSheetValues();
    m_ground->UpdateHeaders();
  } else if (m_nItem == 3 && m_unstable) {
    m_unstable->LoadSheet();
    m_unstable->UpdateHeaders();
  }
  ApplyPolygonRule();
  m_host.InvalidateView(true);
}

void CMeshSetEditorCore::OnHeaderMode(std::int32_t mode) {
  // The clicked radio decides (clicking the checked one changes nothing).
  if (mode != 0 && mode != 1) return;
  m_nHeaderMode = mode;
  if (m_ground) m_ground->UpdateHeaders();
  if (m_manning) m_manning->UpdateHeaders();
  if (m_soil) m_soil->UpdateHeaders();
  if (m_unstable) m_unstable->UpdateHeaders();
}

void CMeshSetEditorCore::OnTerrainEditMode(std::int32_t k) {
  std::int32_t& mode = m_doc.m_Property.fieldDraw.inputCombination;
  // A non-positive mode or the current one changes nothing. Otherwise locks and the polygon rule
  // follow, because the derived item changes with the mode.
  if (k <= 0 || k == mode) return;
  mode = k;
  if (m_ground) m_ground->ApplyLocks();
  if (m_ui) m_ui->RefreshControls();
  ApplyPolygonRule();
}

void CMeshSetEditorCore::OnOK(std::int32_t checkedMode) {
  // A checked mode of 0 or less is stored as 1. The work copy is also written when the soil page
  // is current.
  m_doc.m_Property.fieldDraw.inputCombination = checkedMode > 0 ? checkedMode : 1;
  m_bAccepted = true;
  // The Manning page's last values, also when its tab is still shown.
  if (m_nItem == 4 || m_nItem == 5) m_doc.m_Property.meshParam.Copy(m_workParam);
  m_host.CloseMeshEditor();  // deletes this editor
}

void CMeshSetEditorCore::OnCancel() {
  m_host.CloseMeshEditor();  // deletes this editor
}

void CMeshSetEditorCore::AssignValueInFace(double value) {
  // Assigning needs polygon mode. The panel's faces go to the document before the current page
  // fills them, and item 3 has no assign.
  if (m_bPolygonMode != 1 || !m_panel || m_panel->m_nItem < 0 || m_panel->m_nItem > 5) return;
  m_panel->StoreFaces(m_doc.m_Property.polyAreas);
  if (m_nItem >= 0 && m_nItem <= 2 && PageExists(m_nItem))
    m_ground->AssignValueInFace(value, m_bPolygonMode);
  else if (m_nItem == 4 && PageExists(4))
    m_soil->AssignValueInFace(value, m_bPolygonMode);
  else if (m_nItem == 5 && PageExists(5))
    m_manning->AssignValueInFace(value, m_bPolygonMode);
}

void CMeshSetEditorCore::MarkFaceArea(int kind, ColorRef colour, bool includeZeroThickness) {
  // Only the soil-mass page (item 3) marks; the faces are stored first, as for assigning.
  if (m_bPolygonMode != 1 || !m_panel || m_panel->m_nItem < 0 || m_panel->m_nItem > 5) return;
  m_panel->StoreFaces(m_doc.m_Property.polyAreas);
  if (m_nItem == 3 && PageExists(3)) m_unstable->MarkFaceArea(kind, colour, includeZeroThickness, m_bPolygonMode);
}

void CMeshSetEditorCore::RefreshFaceMarking() {
  // Nothing happens while the panel is hidden or no face is current. The ground and Manning pages
  // select the face's last corner, and the soil-mass and soil pages show the face.
  if (!PageExists(m_nItem) || !m_ui || !m_ui->IsPanelVisible()) return;
  CPolyArea* face = m_panel->GetFace(INT_MIN);
  if (face == nullptr) return;
  if (m_nItem >= 0 && m_nItem <= 2)
    m_ground->SelectFaceLastPoint(&face->outline);
  else if (m_nItem == 3)
    m_unstable->ShowFace(&face->outline);
  else if (m_nItem == 4)
    m_soil->ShowFace(&face->outline);
  else if (m_nItem == 5)
    m_manning->SelectFaceLastPoint(&face->outline);
}

// The editor's frame and the 3D view are both repainted, the view with erase.
void CMeshSetEditorCore::InvalidateFrame() {
  if (m_ui) m_ui->InvalidateFrame();
  m_host.InvalidateView(true);
}
