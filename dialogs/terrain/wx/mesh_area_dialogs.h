// Windows of the stand-alone per-mesh dialogs: Manning roughness, soil
// parameters and the unstable soil-mass component, each with a selection
// area of its own. The rules are in dialogs/terrain/mesh_area_dialogs.h.
// The program's commands reach these values through the mesh editor; the
// windows are built for callers that want the values in a dialog of their
// own.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "dialogs/terrain/mesh_area_dialogs.h"

class CSpreadSheet;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxSizer;

class CMeshAreaDialogBase : public wxDialog {
 public:
  // A point picked in the 3D view.
  void AddClickedPoint(const Point3D& p);
  // "FontSize - SS", "FontSize - S" and "FontSize - M" on the value sheet.
  void ApplyFontSize(int command);

  CSpreadSheet* m_values = nullptr;
  wxTextCtrl* m_value = nullptr;  // absent in the soil-mass dialog
  wxButton* m_assign = nullptr;
  wxButton* m_polyOff = nullptr;
  wxButton* m_polyOn = nullptr;
  wxStaticText* m_position = nullptr;

 protected:
  CMeshAreaDialogBase(wxWindow* parent, const char* caption, wxSize sizeInDialogUnits);
  // Label 1503, the OFF / ON pictures 1501 / 1502 and the read-out 1456.
  wxSizer* BuildAreaControls();
  // The OK and cancel buttons; OK applies the model.
  wxSizer* BuildButtons(const char* okText);
  // Binds the model once it exists (after the sheets were made).
  void Attach(CMeshAreaDialogModel* model);
  void RefreshArea();
  // Cell cursor of the value sheet; with `clipboard` also its right-click
  // menu (copy, paste, font sizes) and the clipboard keys.
  void BindValueSheet(bool clipboard);

  virtual void Apply() = 0;
  virtual std::string CopyText() { return {}; }
  virtual void OnSheetChange(int, int) {}

 private:
  CMeshAreaDialogModel* m_model = nullptr;
  double m_baseFont = 0;
  int m_baseWidth = 0;
  int m_baseHeight = 0;
};

// "マニング粗度係数".
class CDialogManningMesh : public CMeshAreaDialogBase {
 public:
  CDialogManningMesh(wxWindow* parent, COrbeckDoc& doc, IMeshEditorHost& host);
  CManningMeshDialogModel& Model() { return *m_model; }

 private:
  void Apply() override { m_model->Apply(); }
  std::string CopyText() override { return m_model->Page().CopyText(); }
  void OnSheetChange(int column, int row) override { m_model->Page().OnSheetChange(column, row); }
  std::unique_ptr<CManningMeshDialogModel> m_model;
};

// "土質パラメータの設定 (メッシュ指定)".
class CDialogSoilParamMesh : public CMeshAreaDialogBase {
 public:
  CDialogSoilParamMesh(wxWindow* parent, COrbeckDoc& doc, IMeshEditorHost& host);
  CSoilParamMeshDialogModel& Model() { return *m_model; }

  CSpreadSheet* m_items = nullptr;
  wxStaticText* m_note = nullptr;

 private:
  void Apply() override { m_model->Apply(); }
  std::string CopyText() override { return m_model->Page().CopyText(); }
  void OnSheetChange(int column, int row) override { m_model->Page().OnSheetChange(column, row); }
  void ShowNote();
  std::unique_ptr<CSoilParamMeshDialogModel> m_model;
};

// "不安定土塊成分の設定".
class CDialogUnstableSoil : public CMeshAreaDialogBase {
 public:
  CDialogUnstableSoil(wxWindow* parent, COrbeckDoc& doc, IMeshEditorHost& host);
  CUnstableSoilDialogModel& Model() { return *m_model; }

  wxCheckBox* m_zero = nullptr;

 private:
  void Apply() override { m_model->Apply(); }
  std::unique_ptr<CUnstableSoilDialogModel> m_model;
};
