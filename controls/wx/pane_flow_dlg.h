// CPaneFlowDlg: the upper pane of the left form view. A grey caption, the
// step buttons "1: 地形編集", "2: 計算条件", "3: シミュレーション" and, between
// them, the panel of the current stage in a host that scrolls vertically.
// The pane sends one stage message per switch; the stage panels send the
// other work-flow messages themselves.
//
// The panels come from a factory that the shell passes in (the condition
// dialogs provide it), so the pane does not depend on them.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <wx/panel.h>

#include "controls/flow_stage_panel.h"
#include "controls/frame_messages.h"
#include "controls/pane_flow_rules.h"

class CExpButton;
class CExpStatic;
class wxScrollBar;
class wxScrollEvent;

class CPaneFlowDlg : public wxPanel {
 public:
  // Control ids.
  static constexpr int kIdStep0 = 8101, kIdStep1 = 8102, kIdStep2 = 8103;
  static constexpr int kIdScrollBar = 8104, kIdHost = 8105, kIdCaption = 8150;

  // Makes the panel of stage 0 (terrain editing), 1 (calculation
  // conditions) or 2 (simulation) as a child of `host`. `notifyParent` is
  // what a panel calls before each of its buttons acts. Null: no panel.
  using PanelFactory = std::function<std::unique_ptr<IFlowStagePanel>(
      int stage, wxWindow* host, std::function<void()> notifyParent)>;

  // `notifyParent` (may be empty) is called before a step button acts and
  // is handed to the panels: it tells the form view of the click.
  CPaneFlowDlg(wxWindow* parent, IFrameMessageSink& frame, PanelFactory panels = {},
               std::function<void()> notifyParent = {});
  ~CPaneFlowDlg() override;

  // Enables the panels' buttons that need a selected surface.
  void EnableSteps(int enable, int analysisMode);
  // Enables all three buttons of the simulation panel (1: no run going).
  void SetRunning(int enable);
  // Places caption, step buttons, host and scroll bar for the stage.
  void LayoutSteps();

  int GetStage() const { return m_rules.m_nStage; }
  CExpButton* GetStepButton(int stage) const { return m_btnStep[static_cast<std::size_t>(stage)]; }
  IFlowStagePanel* GetStagePanel(int stage) const { return m_pStagePanel[static_cast<std::size_t>(stage)].get(); }
  wxScrollBar* GetScrollBar() const { return m_sbPanel; }
  wxWindow* GetPanelHost() const { return m_stPanelHost; }
  const CPaneFlowRules& Rules() const { return m_rules; }

  // Switches to a stage as its step button does.
  void OnStep(int target);

 private:
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollEvent& event);
  void ShowCurrentPanel();
  void PlaceCurrentPanel();

  IFrameMessageSink& m_frame;
  std::function<void()> m_notifyParent;
  std::array<CExpButton*, pane_flow::kStages> m_btnStep{};
  wxWindow* m_stPanelHost = nullptr;
  wxScrollBar* m_sbPanel = nullptr;
  CExpStatic* m_stCaption = nullptr;
  CPaneFlowRules m_rules;
  std::array<std::unique_ptr<IFlowStagePanel>, pane_flow::kStages> m_pStagePanel;
};
