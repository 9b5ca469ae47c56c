/*
 * Maps each frame message to its logged name, and each raw value back to its message, through one
 * table. Both lookups search the table front to back, so the order of its entries changes no
 * result.
 */
#include "controls/frame_messages.h"

#include <array>
#include <utility>

namespace {
// There is one entry per enumerator, 28 in all. The declared count must match the list, because
// std::array would fill any missing entries with value 0 and an empty name.
constexpr std::array<std::pair<FrameMessage, std::string_view>, 28> kNames{{
    {FrameMessage::DataModified, "WM_DATA_MODIFIED"},
    {FrameMessage::FlowStageGround, "WM_FLOW_STAGE_GROUND"},
    {FrameMessage::FlowArea, "WM_FLOW_AREA"},
    {FrameMessage::FlowMeshEdit, "WM_FLOW_MESH_EDIT"},
    {FrameMessage::FlowUnstableMass, "WM_FLOW_UNSTABLE_MASS"},
    {FrameMessage::FlowAnalysisMethod, "WM_FLOW_ANALYSIS_METHOD"},
    {FrameMessage::FlowStageCalc, "WM_FLOW_STAGE_CALC"},
    {FrameMessage::FlowSoilParam, "WM_FLOW_SOIL_PARAM"},
    {FrameMessage::FlowManning, "WM_FLOW_MANNING"},
    {FrameMessage::FlowCalcConditions, "WM_FLOW_CALC_CONDITIONS"},
    {FrameMessage::FlowTimeStep, "WM_FLOW_TIME_STEP"},
    {FrameMessage::FlowOtherSettings, "WM_FLOW_OTHER_SETTINGS"},
    {FrameMessage::FlowLandslideResult, "WM_FLOW_LANDSLIDE_RESULT"},
    {FrameMessage::FlowStageSimulation, "WM_FLOW_STAGE_SIMULATION"},
    {FrameMessage::FlowOutputSettings, "WM_FLOW_OUTPUT_SETTINGS"},
    {FrameMessage::FlowStart, "WM_FLOW_START"},
    {FrameMessage::FlowResults, "WM_FLOW_RESULTS"},
    {FrameMessage::PaneAxes, "WM_PANE_AXES"},
    {FrameMessage::PaneGrid, "WM_PANE_GRID"},
    {FrameMessage::PaneContours, "WM_PANE_CONTOURS"},
    {FrameMessage::Pane2D, "WM_PANE_2D"},
    {FrameMessage::PaneUnstableMass, "WM_PANE_UNSTABLE_MASS"},
    {FrameMessage::PaneResetView, "WM_PANE_RESET_VIEW"},
    {FrameMessage::PanePlane, "WM_PANE_PLANE"},
    {FrameMessage::PaneStaticMass, "WM_PANE_STATIC_MASS"},
    {FrameMessage::PaneMassStyle, "WM_PANE_MASS_STYLE"},
    {FrameMessage::PaneTerrainLayer, "WM_PANE_TERRAIN_LAYER"},
    {FrameMessage::SetSurfaceSelection, "WM_SET_SURFACE_SELECTION"},
}};
}  // namespace

std::string_view FrameMessageName(FrameMessage message) {
  for (const auto& [m, name] : kNames) {
    if (m == message) return name;
  }
  // Only a value outside the enumerators reaches this line, such as an int cast to FrameMessage,
  // and the caller gets an empty view.
  return {};
}

std::optional<FrameMessage> FrameMessageFromValue(int value) {
  for (const auto& [m, name] : kNames) {
    // Matches on the numeric value, so 0x8000 + 1101 yields FlowArea while 0x0400 + 98 yields
    // nothing.
    if (static_cast<int>(m) == value) return m;
  }
  return std::nullopt;
}
