// The command groups that plug into the main frame. Each group registers
// its menu commands (CMainFrameController::RegisterCommand: handler plus an
// enabling rule) and, where it owns modeless editors, their creators in the
// 3D view's editor factory. The frame calls every group once, after its
// window, view and panes exist.
#pragma once

class CMainFrame;
class CMainFrameController;

// File menu: imports, exports, older formats (transfer/).
void RegisterTransferCommands(CMainFrame& frame, CMainFrameController& controller);
// Terrain and mesh input dialogs (dialogs/terrain).
void RegisterTerrainCommands(CMainFrame& frame, CMainFrameController& controller);
// Slip-surface, section and cut-and-fill dialogs (dialogs/slip).
void RegisterSlipCommands(CMainFrame& frame, CMainFrameController& controller);
// Calculation-condition dialogs (dialogs/conditions).
void RegisterConditionCommands(CMainFrame& frame, CMainFrameController& controller);
// Display and result-inspection dialogs (dialogs/display).
void RegisterDisplayCommands(CMainFrame& frame, CMainFrameController& controller);
// The tsunami run and playback and their dialogs (tsunami/).
void RegisterTsunamiCommands(CMainFrame& frame, CMainFrameController& controller);
// Placing a landslide case and converting it for the tsunami run (tsunami/).
void RegisterConversionCommands(CMainFrame& frame, CMainFrameController& controller);
