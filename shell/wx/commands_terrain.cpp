/*
 * Registers the terrain commands on the controller: the calculation area, the mesh editor at its
 * items, the control-point editor, the DEM conversion, the named regions and the water-plane
 * range. Each handler first runs its refusals, which are warning boxes that return early, then
 * runs its dialog. After a successful dialog it applies the result to the document, refreshes the
 * panes and view, and sends DataModified. The lambdas capture the frame and the controller by
 * reference, so both must outlive the registered commands.
 */
#include "shell/wx/command_modules.h"

#include "core/messages.h"
#include "dialogs/terrain/terrain_case_ops.h"
#include "dialogs/slip/slip_common.h"
#include "dialogs/terrain/wx/calc_area_dialog.h"
#include "dialogs/terrain/wx/dem_tool_dialog.h"
#include "dialogs/terrain/wx/polygon_dialogs.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/main_frame.h"
#include "view/wx/orbeck_view.h"

namespace {

// Every refusal in this file goes through this: an OK-only warning box under the application
// title.
void Warn(const std::string& text) {
  platform::ShowMessageBox(text, CMainFrameController::kAppTitle, platform::MsgButtons::Ok,
                           platform::MsgIcon::Warning);
}

// Returns true after warning with message 1032 when the document is calculating or the controller
// is busy. False lets the caller go on.
bool RefusedWhileCalculating(CMainFrameController& controller) {
  if (controller.Document().m_bCalculating == 0 && !controller.IsBusy()) return false;
  Warn(LoadMessageText(1032, 0));
  return true;
}

// The refusals of the plan dialogs: no terrain set up (1031), no ground
// mesh (1024).
bool RefusedWithoutGround(COrbeckDoc& doc) {
  if (doc.m_Property.fieldDraw.surfaceSelection == 0) {
    Warn(LoadMessageText(1031, 0));
    return true;
  }
  // Field 0 is the ground. The surface-selection test comes first, so with both missing only
  // message 1031 is shown.
  if (!slip::HasNodeMesh(doc.GetField(0))) {
    Warn(LoadMessageText(1024, 0));
    return true;
  }
  return false;
}

}  // namespace

void RegisterTerrainCommands(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckView& view = frame.View();
  RegisterTerrainEditors(view, &view);

  controller.RegisterCommand(cmd::kAreaSetting, [&frame, &controller] {
    if (RefusedWhileCalculating(controller)) return;
    COrbeckDoc& doc = controller.Document();
    // The dialog edits a copy; on Cancel the document's area is untouched and nothing else runs.
    CDataCalcArea area = doc.m_Property.calcArea;
    if (!RunCalcAreaDialog(&frame, area)) return;
    // The editors hold sheets of the old counts: they go before the case
    // is re-mapped.
    frame.CloseAllDialogs();
    // The display mode goes back to 0 only when re-mapping reports true. The pane refresh, view
    // invalidation and DataModified follow any OK.
    if (ApplyCalcAreaToCase(doc, area)) controller.SetDisplayMode(0);
    controller.RefreshPanes();
    frame.InvalidateView(true);
    controller.SendFrameMessage(FrameMessage::DataModified, 1);
  });

  // The item is passed straight to the mesh editor as its starting page. The calculating check
  // runs before the surface check, which warns with message 1034.
  const auto openMesh = [&frame, &controller](std::int32_t item, bool needsSurface) {
    if (RefusedWhileCalculating(controller)) return;
    if (needsSurface && controller.Document().m_Property.fieldDraw.surfaceSelection == 0) {
      Warn(LoadMessageText(1034, 0));
      return;
    }
    frame.View().OpenMeshSetDialog(item);
  };
  controller.RegisterCommand(cmd::kMeshEdit, [openMesh] { openMesh(0, false); });
  controller.RegisterCommand(cmd::kManning, [openMesh] { openMesh(5, true); });
  // Soil parameters are enabled only outside analysis mode 2.
  controller.RegisterCommand(cmd::kSoilParameters, [openMesh] { openMesh(4, true); },
                             [&controller] { return controller.AnalysisMode() != 2; });
  // The unstable soil-mass entry stays disabled; its flow button opens the
  // mesh editor at that item.
  controller.RegisterCommand(cmd::kUnstableMassSetting, [openMesh] { openMesh(3, true); }, [] { return false; });
  controller.RegisterCommand(cmd::kControlPointEdit, [&frame] { frame.View().OpenControlPointDialog(); });

  controller.RegisterCommand(cmd::kConvertControlPointsDirect, [&frame, &controller] {
    COrbeckDoc& doc = controller.Document();
    const std::int32_t layer = doc.m_Property.fieldDraw.editedSurface;
    // Edited surface 2 is refused with message 1028. Surface 1 is passed on as 1 and every other
    // value as 0.
    if (layer == 2) {
      Warn(LoadMessageText(1028, 0));
      return;
    }
    std::vector<double> nodes;
    CDataCalcArea area;
    bool areaChanged = false;
    // The dialog fills the nodes, the area and the area-changed flag. False leaves the document as
    // it was.
    if (!RunDemToolDialog(&frame, doc, nodes, area, areaChanged)) return;
    frame.CloseAllDialogs();
    // A failed apply only warns with message 1026; the panes, DataModified and the view still
    // follow.
    if (!ApplyDemToCase(doc, layer == 1 ? 1 : 0, area, areaChanged, nodes)) Warn(LoadMessageText(1026, 0));
    controller.RefreshPanes();
    controller.SendFrameMessage(FrameMessage::DataModified, 1);
    frame.InvalidateView(true);
  });

  controller.RegisterCommand(cmd::kPolygonAreaEdit, [&frame, &controller] {
    // The region editor is refused while the modeless mesh editor is open.
    if (frame.View().GetMeshSetDialog() != nullptr) {
      Warn("先にメッシュ編集ダイアログを閉じてください。");
      return;
    }
    if (RunPolyAreaDialog(&frame, controller.Document())) controller.SendFrameMessage(FrameMessage::DataModified, 1);
  });

  controller.RegisterCommand(cmd::kPlaneRange, [&frame, &controller] {
    COrbeckDoc& doc = controller.Document();
    if (RefusedWithoutGround(doc)) return;
    // Only an OK marks the data modified; the view is invalidated either way.
    if (RunPlaneAreaDialog(&frame, doc)) controller.SendFrameMessage(FrameMessage::DataModified, 1);
    frame.InvalidateView(true);
  });
}
