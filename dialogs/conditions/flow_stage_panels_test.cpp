/*
 * Checks the panel rules without any window: which buttons the enabling calls touch and which they
 * leave alone, the message and checked id of each click, the initial placements, and the ids
 * returned for hover repaints.
 */
#include "dialogs/conditions/flow_stage_panels.h"

#include <gtest/gtest.h>

using flow_stage::Panel;

TEST(FlowStagePanels, EnablingAsThePaneRefreshes) {
  CFlowStagePanelRules ground(Panel::GroundEdit), calc(Panel::CalcCond), sim(Panel::Simulation);
  // No surface selected.
  ground.EnableButtons(0);
  // Mode 1 alone does not enable 8135 while the flag is 0.
  calc.EnableButtons(0, 1);
  sim.EnableRunButtons(0);
  // 8110 and 8113 lie outside EnableButtons on this panel, as 8134 does on the conditions panel,
  // so they keep their initial enabled state.
  EXPECT_TRUE(ground.IsEnabled(8110));
  EXPECT_FALSE(ground.IsEnabled(8111));
  EXPECT_FALSE(ground.IsEnabled(8112));
  EXPECT_TRUE(ground.IsEnabled(8113));
  for (int id : {8130, 8131, 8133, 8132, 8135}) EXPECT_FALSE(calc.IsEnabled(id)) << id;
  EXPECT_TRUE(calc.IsEnabled(8134));
  EXPECT_TRUE(sim.IsEnabled(8120)) << "output settings keep their state";
  EXPECT_FALSE(sim.IsEnabled(8121));
  EXPECT_FALSE(sim.IsEnabled(8122));

  // Surface selected: the landslide result only in analysis mode 1.
  calc.EnableButtons(1, 2);
  EXPECT_FALSE(calc.IsEnabled(8135));
  EXPECT_TRUE(calc.IsEnabled(8133));
  calc.EnableButtons(1, 1);
  EXPECT_TRUE(calc.IsEnabled(8135));

  // A run marked as calculating disables all three simulation buttons.
  sim.EnableRunButtons(1);
  // EnableButtons(0) on the simulation panel also turns off the run buttons just enabled.
  sim.EnableButtons(0);
  for (int id : {8120, 8121, 8122}) EXPECT_FALSE(sim.IsEnabled(id)) << id;
  ground.EnableRunButtons(0);  // no run buttons: nothing changes
  EXPECT_TRUE(ground.IsEnabled(8110));
}

TEST(FlowStagePanels, ClicksSendTheirOwnMessages) {
  // Message values follow member order within a panel: 8133 sends 0x84B3 and 8132 sends 0x84B4,
  // although 8132 has the lower id.
  struct {
    Panel panel;
    int id;
    int value;
  } cases[] = {
      {Panel::GroundEdit, 8110, 0x844D}, {Panel::GroundEdit, 8111, 0x844E},
      {Panel::GroundEdit, 8112, 0x844F}, {Panel::GroundEdit, 8113, 0x8450},
      {Panel::CalcCond, 8130, 0x84B1},   {Panel::CalcCond, 8131, 0x84B2},
      {Panel::CalcCond, 8133, 0x84B3},   {Panel::CalcCond, 8132, 0x84B4},
      {Panel::CalcCond, 8134, 0x84B5},   {Panel::CalcCond, 8135, 0x84B6},
      {Panel::Simulation, 8120, 0x8515}, {Panel::Simulation, 8121, 0x8516},
      {Panel::Simulation, 8122, 0x8517},
  };
  for (const auto& c : cases) {
    CFlowStagePanelRules rules(c.panel);
    EXPECT_EQ(static_cast<int>(rules.Click(c.id)), c.value) << c.id;
    EXPECT_EQ(rules.GetCheckedId(), c.id);
  }
  CFlowStagePanelRules calc(Panel::CalcCond);
  // 8110 belongs to the ground panel, so clicking it on the conditions panel throws.
  EXPECT_THROW(calc.Click(8110), std::invalid_argument);
}

TEST(FlowStagePanels, PlacesAndHover) {
  const auto ground = flow_stage::InitialPlacements(Panel::GroundEdit);
  // Shown from the top: 8113, 8110, 8111.
  EXPECT_EQ(ground[3].place, 0);
  EXPECT_EQ(ground[0].place, 1);
  EXPECT_EQ(ground[1].place, 2);
  EXPECT_FALSE(ground[2].visible);
  const auto calc = flow_stage::InitialPlacements(Panel::CalcCond);
  EXPECT_EQ(calc[5].place, 0);
  EXPECT_EQ(calc[2].place, 1);

  CFlowStagePanelRules rules(Panel::Simulation);
  EXPECT_EQ(rules.SetHoverId(8120), (std::vector<int>{8120}));
  // Moving between buttons repaints the button left and the button entered.
  EXPECT_EQ(rules.SetHoverId(8121), (std::vector<int>{8120, 8121}));
  EXPECT_TRUE(rules.SetHoverId(8121).empty()) << "no change, no repaint";
  EXPECT_EQ(rules.SetHoverId(0), (std::vector<int>{8121}));
  EXPECT_EQ(rules.SetHoverId(9999), (std::vector<int>{})) << "not a button: over none";
}
