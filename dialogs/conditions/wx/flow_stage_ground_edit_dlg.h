// The work-flow terrain-editing panel: 計算領域, メッシュ編集 (and the hidden 不安定土塊成分) and 解析手法選択.
#pragma once

#include "dialogs/conditions/wx/flow_stage_panel_base.h"

class CFlowStageGroundEditDlg : public CFlowStagePanelBase {
 public:
  // A hidden child of `parent` (the work-flow pane's panel host).
  CFlowStageGroundEditDlg(wxWindow* parent, IFrameMessageSink& frame, std::function<void()> notifyParent = {})
      : CFlowStagePanelBase(parent, flow_stage::Panel::GroundEdit, frame, std::move(notifyParent)) {}
};
