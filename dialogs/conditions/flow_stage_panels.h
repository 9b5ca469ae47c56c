// The three stage panels of the work-flow pane without any window: their
// buttons (ids, captions, messages, places), what the pane may enable, the
// pressed mark, the hover look and the message of each click.
//
// The windows are in wx/ (CFlowStageGroundEditDlg, CFlowStageCalcCondDlg,
// CFlowStageSimulationDlg).
#pragma once

#include <span>
#include <vector>

#include "controls/frame_messages.h"

namespace flow_stage {

enum class Panel { GroundEdit, CalcCond, Simulation };

// One button of a panel, in the panel's member order.
struct Button {
  int id;
  const char* text;
  FrameMessage message;
  // Template rectangle in dialog units.
  int x, y, width, height;
  bool multiLine;
};

// A button as the panel shows it after initialisation: hidden, or in one
// of the three places (the template rectangles of the first three buttons).
struct Placement {
  int id;
  bool visible;
  int place;  // 0, 1, 2; -1 when hidden
};

std::span<const Button> Buttons(Panel panel);
std::vector<Placement> InitialPlacements(Panel panel);
// Panel size in dialog units.
struct Size {
  int width, height;
};
Size PanelSize(Panel panel);

// The face colours that every panel button gets (RGB).
struct FaceColors {
  int active1[3], active2[3], face1[3], face2[3], text[3], edgeBase[3];
};
inline constexpr FaceColors kFace{{255, 252, 240}, {255, 252, 240}, {254, 245, 218},
                                  {54, 47, 37},    {0, 0, 0},       {210, 210, 210}};

}  // namespace flow_stage

class CFlowStagePanelRules {
 public:
  explicit CFlowStagePanelRules(flow_stage::Panel panel);

  flow_stage::Panel GetPanel() const { return m_panel; }
  std::span<const flow_stage::Button> Buttons() const { return flow_stage::Buttons(m_panel); }

  // Terrain panel: 8111, 8112. Conditions panel: 8130, 8131, 8133, 8132
  // with the flag, 8135 only with the flag and analysis mode 1.
  // Simulation panel: all three buttons.
  void EnableButtons(int flag, int mode = 0);
  // Simulation panel: 8121 and 8122 (the other panels have no run buttons).
  void EnableRunButtons(int flag);
  bool IsEnabled(int id) const;

  // A click: the clicked button becomes the checked one; its message.
  FrameMessage Click(int id);
  int GetCheckedId() const { return m_checkedId; }

  // The mouse over button `id` (0: over no button); the ids whose hover
  // look changes.
  std::vector<int> SetHoverId(int id);
  int GetHoverId() const { return m_hoverId; }

 private:
  int Index(int id) const;
  void Set(int id, bool enabled);

  flow_stage::Panel m_panel;
  std::vector<bool> m_enabled;
  int m_checkedId = 0;
  int m_hoverId = 0;
};
