// The mesh editor "メッシュ編集" and its face panel "多角形領域" as windows.
// Everything they decide is CMeshSetEditorCore's (dialogs/terrain); these
// classes lay the controls out and pass the events on.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"
#include "dialogs/terrain/mesh_editor_core.h"

class wxNotebook;
class wxPanel;
class wxButton;
class wxTextCtrl;
class wxRadioButton;
class wxStaticText;
class wxCheckBox;
class CSpreadSheet;
class CExpEdit;
class COrbeckViewCore;

class CDialogPolyAreaAry;

class CDialogMeshSetBase : public CExpEditDialog {
 public:
  CDialogMeshSetBase(wxWindow* parent, CMeshSetEditorCore& core);

  // The core is gone (the view deleted the editor): events are ignored.
  void Detach() { m_core = nullptr; }
  CMeshSetEditorCore* Core() { return m_core; }

  CSpreadSheet* m_groundFirst = nullptr;
  CSpreadSheet* m_groundSecond = nullptr;
  CSpreadSheet* m_manning = nullptr;
  CSpreadSheet* m_soilItems = nullptr;
  CSpreadSheet* m_soilValues = nullptr;
  CSpreadSheet* m_unstable = nullptr;
  wxNotebook* m_tabs = nullptr;
  wxPanel* m_groundPage = nullptr;
  wxPanel* m_manningPage = nullptr;
  wxPanel* m_soilPage = nullptr;
  wxPanel* m_unstablePage = nullptr;
  wxStaticText* m_soilNote = nullptr;
  wxTextCtrl* m_soilValue = nullptr;
  wxButton* m_soilAssign = nullptr;
  wxButton* m_soilHelp = nullptr;
  wxCheckBox* m_unstableZero = nullptr;
  // "すべり面設定": the slip-surface making choice.
  wxButton* m_slipSurface = nullptr;
  std::function<void()> m_onSlipSurface;
  wxTextCtrl* m_groundValue = nullptr;
  wxButton* m_groundAssign = nullptr;
  wxTextCtrl* m_manningValue = nullptr;
  wxButton* m_manningAssign = nullptr;
  wxStaticText* m_polyLabel = nullptr;
  wxButton* m_polyOff = nullptr;
  wxButton* m_polyOn = nullptr;
  wxRadioButton* m_headerIndex = nullptr;
  wxRadioButton* m_headerCoord = nullptr;
  CDialogPolyAreaAry* m_panel = nullptr;
  bool m_tabBusy = false;

  void RefreshControls();
  // "FontSize - SS", "FontSize - S", "FontSize - M" on a sheet whose base
  // sizes were recorded.
  void ApplyFontSize(CSpreadSheet* sheet, int command);

 private:
  struct SheetBase {
    double font;
    int width, height;
  };
  void BuildGroundPage();
  void BuildManningPage();
  void BuildSoilPage();
  void BuildUnstablePage();
  // item: 0 ground, 4 soil parameters, 5 Manning.
  void BindSheet(CSpreadSheet* sheet, int item);
  void OnSheetMenu(CSpreadSheet* sheet, int item);
  std::string CopyText(int item);
  void Paste(CSpreadSheet* sheet, int item);
  void RecordSheetBase(CSpreadSheet* sheet);
  CMeshSetEditorCore* m_core;
  std::map<CSpreadSheet*, SheetBase> m_sheetBase;
};

class CDialogPolyAreaAry : public wxDialog {
 public:
  CDialogPolyAreaAry(wxWindow* parent, CDialogMeshSetBase& owner);
  void ApplyState(const FacePanelState& state);

  CSpreadSheet* m_list = nullptr;
  wxStaticText* m_label = nullptr;
  wxButton *m_add = nullptr, *m_delete = nullptr, *m_assign = nullptr;
  wxButton *m_markSource = nullptr, *m_markWide = nullptr, *m_clearMark = nullptr;
  CExpEdit* m_value = nullptr;
  wxCheckBox* m_zero = nullptr;

 private:
  CDialogMeshSetBase& m_owner;
};

// Builds the editor's windows (children of `parent`) and attaches them to
// the core, which owns them from then on.
CDialogMeshSetBase* AttachMeshSetWindow(CMeshSetEditorCore& core, wxWindow* parent);

// Registers the creators of the mesh editor and the control-point editor
// with the view; the editors' windows are children of `parent`.
void RegisterTerrainEditors(COrbeckViewCore& view, wxWindow* parent);
