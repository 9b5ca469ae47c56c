// The work-flow simulation panel: 計算出力設定, シミュレーション, シミュレーション結果.
#pragma once

#include "dialogs/conditions/wx/flow_stage_panel_base.h"

class CFlowStageSimulationDlg : public CFlowStagePanelBase {
 public:
  // A hidden child of `parent` (the work-flow pane's panel host).
  CFlowStageSimulationDlg(wxWindow* parent, IFrameMessageSink& frame, std::function<void()> notifyParent = {})
      : CFlowStagePanelBase(parent, flow_stage::Panel::Simulation, frame, std::move(notifyParent)) {}
};
