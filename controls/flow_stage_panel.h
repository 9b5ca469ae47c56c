// A stage panel of the work-flow pane as the pane sees it. The real panels
// (the terrain-editing, calculation-condition and simulation panels) live
// with the condition dialogs and are handed to the pane by the shell, so
// that the controls do not depend on the dialogs.
#pragma once

class wxWindow;

class IFlowStagePanel {
 public:
  virtual ~IFlowStagePanel() = default;
  // Enables the panel's buttons that need a selected surface; `mode` is
  // the analysis mode (read by the calculation-condition panel only).
  virtual void EnableButtons(int flag, int mode = 0) = 0;
  // Enables the run buttons (the simulation panel's start and result
  // buttons; the other panels have none).
  virtual void EnableRunButtons(int flag) = 0;
  // The panel's window, a child of the host window it was created in.
  virtual wxWindow* GetWindow() = 0;
};
