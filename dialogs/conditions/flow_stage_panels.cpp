/*
 * Holds the fixed layout of the three work-flow stage panels in static tables, plus a rules object
 * for one panel. Buttons, InitialPlacements and PanelSize pick a panel's table by a switch.
 * CFlowStagePanelRules keeps one enabled flag per button in table order, finds a button by a
 * linear search of its id, and tracks the checked and hovered buttons. The pane sets flags through
 * EnableButtons and EnableRunButtons, and Click gives the message to send.
 */
#include "dialogs/conditions/flow_stage_panels.h"

#include <array>
#include <stdexcept>

namespace flow_stage {
namespace {

using M = FrameMessage;

// Rows follow the panel's member order, which is also the index order of m_enabled and of
// InitialPlacements.
constexpr std::array<Button, 4> kGround{{
    {8110, "計算領域", M::FlowArea, 20, 15, 80, 20, false},
    {8111, "メッシュ編集", M::FlowMeshEdit, 20, 50, 80, 20, false},
    {8112, "不安定土塊成分", M::FlowUnstableMass, 20, 85, 80, 20, false},
    {8113, "解析手法選択", M::FlowAnalysisMethod, 20, 120, 80, 20, false},
}};

// Here 8133 comes before 8132, so member order is not id order.
constexpr std::array<Button, 6> kCalc{{
    {8130, "土質パラメータ", M::FlowSoilParam, 20, 15, 80, 20, false},
    {8131, "マニング粗度係数", M::FlowManning, 20, 50, 80, 20, false},
    {8133, "計算条件", M::FlowCalcConditions, 20, 85, 80, 20, false},
    {8132, "タイムステップ", M::FlowTimeStep, 20, 120, 80, 20, false},
    {8134, "その他の設定", M::FlowOtherSettings, 20, 155, 80, 20, false},
    {8135, "地すべり計算結果", M::FlowLandslideResult, 20, 190, 80, 20, true},
}};

constexpr std::array<Button, 3> kSimulation{{
    {8120, "計算出力設定", M::FlowOutputSettings, 20, 15, 84, 20, false},
    {8121, "シミュレーション", M::FlowStart, 20, 50, 84, 20, false},
    {8122, "シミュレーション結果", M::FlowResults, 20, 85, 84, 20, false},
}};

}  // namespace

// The spans view static arrays and stay valid after the call; a value outside the enum gives an
// empty span.
std::span<const Button> Buttons(Panel panel) {
  switch (panel) {
    case Panel::GroundEdit:
      return kGround;
    case Panel::CalcCond:
      return kCalc;
    case Panel::Simulation:
      return kSimulation;
  }
  return {};
}

std::vector<Placement> InitialPlacements(Panel panel) {
  switch (panel) {
    case Panel::GroundEdit:
      // From the top: analysis method, calculation area, mesh editing.
      return {{8110, true, 1}, {8111, true, 2}, {8112, false, -1}, {8113, true, 0}};
    case Panel::CalcCond:
      // Landslide result first, then the calculation conditions.
      return {{8130, false, -1}, {8131, false, -1}, {8133, true, 1},
              {8132, false, -1}, {8134, false, -1}, {8135, true, 0}};
    case Panel::Simulation:
      return {{8120, true, 0}, {8121, true, 1}, {8122, true, 2}};
  }
  return {};
}

Size PanelSize(Panel panel) {
  switch (panel) {
    case Panel::GroundEdit:
      return {120, 160};
    case Panel::CalcCond:
      return {120, 234};
    case Panel::Simulation:
      return {120, 125};
  }
  return {0, 0};
}

}  // namespace flow_stage

CFlowStagePanelRules::CFlowStagePanelRules(flow_stage::Panel panel)
    : m_panel(panel), m_enabled(flow_stage::Buttons(panel).size(), true) {}

int CFlowStagePanelRules::Index(int id) const {
  const auto buttons = Buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].id == id) return static_cast<int>(i);
  return -1;
}

void CFlowStagePanelRules::Set(int id, bool enabled) {
  const int i = Index(id);
  // Ids not on this panel are ignored.
  if (i >= 0) m_enabled[static_cast<std::size_t>(i)] = enabled;
}

bool CFlowStagePanelRules::IsEnabled(int id) const {
  const int i = Index(id);
  return i >= 0 && m_enabled[static_cast<std::size_t>(i)];
}

void CFlowStagePanelRules::EnableButtons(int flag, int mode) {
  const bool on = flag != 0;
  switch (m_panel) {
    case flow_stage::Panel::GroundEdit:
      // 8110 and 8113 keep their state.
      Set(8111, on);
      Set(8112, on);
      break;
    case flow_stage::Panel::CalcCond:
      // 8134 keeps its state, and 8135 needs analysis mode 1 as well as the flag.
      for (int id : {8130, 8131, 8133, 8132}) Set(id, on);
      Set(8135, on && mode == 1);
      break;
    case flow_stage::Panel::Simulation:
      for (int id : {8120, 8121, 8122}) Set(id, on);
      break;
  }
}

void CFlowStagePanelRules::EnableRunButtons(int flag) {
  if (m_panel != flow_stage::Panel::Simulation) return;
  Set(8121, flag != 0);
  Set(8122, flag != 0);
}

FrameMessage CFlowStagePanelRules::Click(int id) {
  const int i = Index(id);
  // The check comes before m_checkedId changes, so an id from another panel leaves the checked
  // button as it was.
  if (i < 0) throw std::invalid_argument("CFlowStagePanelRules::Click: not a button of this panel");
  m_checkedId = id;
  return Buttons()[static_cast<std::size_t>(i)].message;
}

std::vector<int> CFlowStagePanelRules::SetHoverId(int id) {
  // Any id not on this panel counts as over no button.
  if (Index(id) < 0) id = 0;
  std::vector<int> changed;
  if (id == m_hoverId) return changed;
  // Both the old and the new button need repainting, so moving from 8120 to 8121 returns {8120,
  // 8121}.
  if (m_hoverId) changed.push_back(m_hoverId);
  if (id) changed.push_back(id);
  m_hoverId = id;
  return changed;
}
