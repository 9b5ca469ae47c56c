// The mesh-value monitor ("Mesh value monitor"): one result quantity for
// every mesh of the calculation area in a sheet, with its step line, its
// extremes, a zero check box, three text sizes and "DataCopy". The
// quantities, cell texts and extremes are CMeshMonitorModel's.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "dialogs/display/mesh_value_monitor_model.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class CSpreadSheet;
class CSystemData;

class CDialogMonitorValue : public wxDialog {
 public:
  // The check box starts from the settings store's show-zero flag.
  CDialogMonitorValue(wxWindow* parent, const COrbeckDoc& doc, const CSystemData& settings);

  // The controls' actions (also for tests).
  void SelectItem(int index);
  void SetShowZero(bool show);
  void SelectTextSize(int index);
  void CopyCells();
  void CopyOutline();
  void CopySurface();

  CSpreadSheet& Sheet() { return *m_sheet; }
  const mesh_monitor::CMeshMonitorModel& Model() const { return *m_model; }
  std::string StepText() const;
  std::string MinMaxText() const;
  std::vector<std::string> ItemTexts() const;
  // Base text size, column width and row height read at start.
  double BaseTextSize() const { return m_baseText; }
  int BaseColumnWidth() const { return m_baseColumn; }
  int BaseRowHeight() const { return m_baseRow; }

 private:
  void Build();
  void InitSheet();
  void FillSheet();
  void OnSize(wxSizeEvent& event);
  void OnCharHook(wxKeyEvent& event);

  std::unique_ptr<mesh_monitor::CMeshMonitorModel> m_model;
  wxChoice* m_items = nullptr;
  wxChoice* m_sizes = nullptr;
  wxStaticText* m_step = nullptr;
  wxStaticText* m_minMax = nullptr;
  wxCheckBox* m_showZero = nullptr;
  wxButton* m_copy = nullptr;
  CSpreadSheet* m_sheet = nullptr;
  double m_baseText = 9.0;
  int m_baseColumn = 60;
  int m_baseRow = 18;
  int m_baseRowLabel = 40;
  wxSize m_initialClient;
  wxRect m_sheetRect, m_copyRect;
};

// Puts text on the clipboard; false when the clipboard could not be opened.
bool PutTextOnClipboard(const std::string& text);
