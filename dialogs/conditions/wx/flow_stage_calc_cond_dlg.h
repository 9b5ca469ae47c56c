// The work-flow calculation-condition panel: 地すべり計算結果 and 計算条件 are shown; the soil, roughness, time-step and other-settings buttons are kept hidden.
#pragma once

#include "dialogs/conditions/wx/flow_stage_panel_base.h"

class CFlowStageCalcCondDlg : public CFlowStagePanelBase {
 public:
  // A hidden child of `parent` (the work-flow pane's panel host).
  CFlowStageCalcCondDlg(wxWindow* parent, IFrameMessageSink& frame, std::function<void()> notifyParent = {})
      : CFlowStagePanelBase(parent, flow_stage::Panel::CalcCond, frame, std::move(notifyParent)) {}
};
