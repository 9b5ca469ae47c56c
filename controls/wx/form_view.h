// The left-hand pane of the main window: the work-flow pane above the
// display pane. Its first update is a step of the program's start-up: it
// measures the screen, sets the document's paths, loads (or writes) the
// settings store, shows the title screen unless the store says to skip
// it, then creates both panes and brings them into line with the case.
#pragma once

#include <functional>
#include <memory>

#include <wx/panel.h>

#include "controls/form_view_rules.h"
#include "controls/wx/pane_flow_dlg.h"

class COrbeckDoc;
class CPaneDrawDlg;
class CSystemData;
class IFrameMessageSink;

class COrbeckFormView : public wxPanel {
 public:
  // The title screen, run modally; true when it was closed with OK (the
  // store is then saved). Empty: no title screen.
  using TitleScreen = std::function<bool(wxWindow* parent)>;

  COrbeckFormView(wxWindow* parent, COrbeckDoc& doc, CSystemData& settings,
                  IFrameMessageSink& frame, CPaneFlowDlg::PanelFactory panels = {},
                  TitleScreen titleScreen = {});
  ~COrbeckFormView() override;

  // The start-up sequence; called once by the frame after the splitter
  // holds the form view.
  void OnInitialUpdate();
  // Both panes from the case's state.
  void RefreshPanes();
  // The display pane's checks and radios from the case's settings.
  void UpdateDrawPane();

  CPaneFlowDlg* FlowPane() { return m_pFlowPane; }
  CPaneDrawDlg* DrawPane() { return m_pDrawPane; }
  const form_view::DpiRecord& Dpi() const { return m_dpi; }

 private:
  void OnSize(wxSizeEvent& event);
  void LayoutPanes();

  COrbeckDoc& m_doc;
  CSystemData& m_settings;
  IFrameMessageSink& m_frame;
  CPaneFlowDlg::PanelFactory m_panels;
  TitleScreen m_titleScreen;
  form_view::DpiRecord m_dpi;
  CPaneFlowDlg* m_pFlowPane = nullptr;
  CPaneDrawDlg* m_pDrawPane = nullptr;
};
