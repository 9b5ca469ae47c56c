// The private messages that the panes, the dialogs and the editors send to
// the main frame. Each is a direct, synchronous call on the frame through
// IFrameMessageSink; each keeps one fixed number (its window-message value,
// named by FrameMessageName), so a message logged or tested reads the same
// in every pane, dialog and test.
//
// No wx here: the panes and dialogs hold an IFrameMessageSink& given to them
// through their constructors; the main frame implements it, tests record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace frame_messages {
inline constexpr int kUser = 0x0400;
inline constexpr int kApp = 0x8000;
}  // namespace frame_messages

enum class FrameMessage : int {
  // wParam 1: model data changed (the document-modified flag).
  DataModified = frame_messages::kUser + 99,

  // Work-flow pane: the first of each group is the stage switch (no effect).
  FlowStageGround = frame_messages::kApp + 1100,
  FlowArea = frame_messages::kApp + 1101,
  FlowMeshEdit = frame_messages::kApp + 1102,
  FlowUnstableMass = frame_messages::kApp + 1103,
  FlowAnalysisMethod = frame_messages::kApp + 1104,
  FlowStageCalc = frame_messages::kApp + 1200,
  FlowSoilParam = frame_messages::kApp + 1201,
  FlowManning = frame_messages::kApp + 1202,
  FlowCalcConditions = frame_messages::kApp + 1203,
  FlowTimeStep = frame_messages::kApp + 1204,
  FlowOtherSettings = frame_messages::kApp + 1205,
  FlowLandslideResult = frame_messages::kApp + 1206,
  FlowStageSimulation = frame_messages::kApp + 1300,
  FlowOutputSettings = frame_messages::kApp + 1301,
  FlowStart = frame_messages::kApp + 1302,
  FlowResults = frame_messages::kApp + 1303,

  // Display pane: a check box sends its state, a radio group its index.
  PaneAxes = frame_messages::kApp + 1800,
  PaneGrid = frame_messages::kApp + 1801,
  PaneContours = frame_messages::kApp + 1802,
  Pane2D = frame_messages::kApp + 1803,
  PaneUnstableMass = frame_messages::kApp + 1804,
  PaneResetView = frame_messages::kApp + 1805,
  PanePlane = frame_messages::kApp + 1806,
  PaneStaticMass = frame_messages::kApp + 1807,
  PaneMassStyle = frame_messages::kApp + 1808,
  PaneTerrainLayer = frame_messages::kApp + 1809,

  // Mesh editor (2 or 4) and control-point editor (1 or 3): surface 0..4.
  SetSurfaceSelection = frame_messages::kApp + 1810,
};

// The message's name as logs and tests show it ("WM_FLOW_AREA"), or empty.
std::string_view FrameMessageName(FrameMessage message);
// The message with that value, if it is one of the above.
std::optional<FrameMessage> FrameMessageFromValue(int value);

class IFrameMessageSink {
 public:
  virtual ~IFrameMessageSink() = default;
  // Handles the message at once and answers the handler's result (0 where
  // the handler has none).
  virtual std::intptr_t SendFrameMessage(FrameMessage message, std::intptr_t wParam = 0) = 0;
};
