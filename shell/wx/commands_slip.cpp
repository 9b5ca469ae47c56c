#include "shell/wx/command_modules.h"

#include "dialogs/slip/wx/slip_dialogs.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/main_frame.h"
#include "view/wx/orbeck_view.h"

void RegisterSlipCommands(CMainFrame& frame, CMainFrameController& controller) {
  RegisterSlipEditors(frame.View(), &frame);
  // The ellipsoid editor and cut and fill are reached from the mesh
  // editor's slip-surface choice; their menu entries stay disabled.
  controller.RegisterCommand(cmd::kEllipsoidSlipSurface, [&frame] { frame.View().OpenEllipseSectionDialog(); },
                             [] { return false; });
  controller.RegisterCommand(cmd::kFillExcavate, [&frame, &controller] {
    RunFillExcavateDialog(&frame, controller.Document(), frame);
  }, [] { return false; });
  controller.RegisterCommand(cmd::kFreeSectionOutput, [&frame, &controller] {
    RunFreeSectionDialog(&frame, controller.Document(), frame);
  });
}
