// The common window of the three work-flow stage panels: a column of
// large flat buttons on a light grey panel. A click tells the form view
// (the notify callback), marks the button as the last one pressed and sends
// the button's work-flow message to the main frame. The mouse over a
// button gives it the hover look.
#pragma once

#include <functional>
#include <vector>

#include <wx/panel.h>

#include "controls/flow_stage_panel.h"
#include "controls/frame_messages.h"
#include "controls/wx/pane_flow_dlg.h"
#include "dialogs/conditions/flow_stage_panels.h"

class CExpButton;

class CFlowStagePanelBase : public wxPanel, public IFlowStagePanel {
 public:
  void EnableButtons(int flag, int mode = 0) override;
  void EnableRunButtons(int flag) override;
  wxWindow* GetWindow() override { return this; }

  CExpButton* GetButton(int id) const;
  const CFlowStagePanelRules& Rules() const { return m_rules; }

  // Acts as a click on the button (the click handler).
  void OnButton(int id);

 protected:
  CFlowStagePanelBase(wxWindow* parent, flow_stage::Panel panel, IFrameMessageSink& frame,
                      std::function<void()> notifyParent);

 private:
  void ApplyEnabled();
  void OnHover(int id);

  CFlowStagePanelRules m_rules;
  IFrameMessageSink& m_frame;
  std::function<void()> m_notifyParent;
  std::vector<CExpButton*> m_buttons;  // member order
};

// The factory that the shell hands to CPaneFlowDlg: stage 0 the terrain
// panel, 1 the calculation-condition panel, 2 the simulation panel.
CPaneFlowDlg::PanelFactory MakeFlowStagePanelFactory(IFrameMessageSink& frame);
