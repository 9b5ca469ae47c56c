// The trigger-factor graph window ("Monitor value"): the pore-pressure
// ratio ru and either the three seismic coefficients or the 10-minute
// rainfall over time. Modal from the landslide calculation conditions
// (open mode 0), modeless and owned by the 3D view otherwise (modes 1 and
// 2). The scales, layout and painting are CTriggerGraphModel's; this window
// moves its boxes and labels and paints through a device context.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "dialogs/display/trigger_graph_model.h"
#include "view/view_editors.h"

class wxButton;
class wxDC;
class wxStaticBox;
class wxStaticText;
class COrbeckViewCore;

class CDialogMonitorOccur : public wxDialog {
 public:
  // doc and view are null in open mode 0.
  CDialogMonitorOccur(wxWindow* parent, const TriggerGraphData& data, std::int32_t openMode,
                      COrbeckDoc* doc, COrbeckViewCore* view);

  // New copies of the four records and the open mode (the view's later
  // openings), then RefreshLayout.
  void SetGraphData(const TriggerGraphData& data, std::int32_t openMode);
  // Texts, label visibility, scales and the graph rectangles.
  void RefreshLayout();
  // A run or playback step: the time window follows the current time.
  void UpdateGraphScale(std::int32_t landslide);

  const trigger_graph::CTriggerGraphModel& Model() const { return m_model; }
  std::string TimeLabelText() const;
  bool IsNoWaterLabelShown() const;
  bool IsNoLowerLabelShown() const;
  std::string LowerGroupTitle() const;

 private:
  void Build();
  void ArrangeControls();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnClose(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  trigger_graph::CTriggerGraphModel m_model;
  COrbeckDoc* m_pDoc = nullptr;
  COrbeckViewCore* m_pView = nullptr;
  wxButton* m_button = nullptr;
  wxStaticBox* m_ruGroup = nullptr;
  wxStaticBox* m_lowerGroup = nullptr;
  wxStaticText* m_noWater = nullptr;
  wxStaticText* m_noLower = nullptr;
  wxStaticText* m_timeLabel = nullptr;
  wxPoint m_ruGroupOrigin;
};

// The view's slot object: owns the window and destroys it.
class CTriggerGraphEditor : public ITriggerGraphEditor {
 public:
  explicit CTriggerGraphEditor(CDialogMonitorOccur* dialog) : m_dialog(dialog) {}
  ~CTriggerGraphEditor() override;
  void ShowEditor(bool show) override;
  bool IsEditorVisible() const override;
  void SetGraphData(const TriggerGraphData& data) override;
  void RefreshLayout() override;
  void UpdateGraphScale(std::int32_t flag) override;
  void RefreshEditor() override;
  // Null once the window is gone (its parent pane destroyed it).
  CDialogMonitorOccur* GetDialog() const { return m_dialog.get(); }

 private:
  // The window dies with its parent pane, which may go before the view.
  wxWeakRef<CDialogMonitorOccur> m_dialog;
};

// Paints the graphs of a laid-out model on a device context (the window's
// paint handler; also into a bitmap).
void PaintTriggerGraph(wxDC& dc, const trigger_graph::CTriggerGraphModel& model);

// Registers the creator of the modeless window in the view's factory; the
// windows are built with `parent` (the main window's left pane).
void RegisterTriggerGraphCreator(CViewEditorFactory& factory, wxWindow* parent);

// Open mode 0: runs the window modally on copies of the records (the
// landslide calculation-conditions dialog's "グラフ表示").
void RunTriggerGraphModal(wxWindow* parent, const TriggerGraphData& data);
