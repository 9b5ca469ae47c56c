#include "shell/wx/command_modules.h"

#include "controls/wx/form_view.h"
#include "core/ui_helpers.h"
#include "dialogs/display/display_common.h"
#include "dialogs/display/field_color_rules.h"
#include "dialogs/display/wx/field_color_dialog.h"
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/display/wx/mesh_value_monitor.h"
#include "dialogs/display/wx/output_text_dialog.h"
#include "dialogs/display/wx/trigger_graph_window.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/main_frame.h"
#include "view/wx/orbeck_view.h"

void RegisterDisplayCommands(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  const auto hasNodes = [&doc] {
    const CDataCalcArea area = doc.m_Property.GetCalcArea();
    return area.nx > 0 && area.ny > 0;
  };

  // The modeless trigger graph belongs to the 3D view; its windows hang
  // below the left pane.
  RegisterTriggerGraphCreator(frame.View().EditorFactory(), frame.FormView());

  // Per-mesh values of the results.
  controller.RegisterCommand(
      cmd::kMonitorValues,
      [&frame, &controller, &doc] {
        CDialogMonitorValue dialog(&frame, doc, controller.Settings());
        dialog.ShowModal();
      },
      [&doc, hasNodes] { return hasNodes() && doc.m_bHasResults != 0; });

  // Trigger graphs: following the results when there are some.
  controller.RegisterCommand(
      cmd::kTriggerGraph,
      [&frame, &doc] { frame.View().ShowTriggerGraph(doc.m_bHasResults != 0 ? 2 : 1); },
      [&doc, &controller, hasNodes] {
        if (!hasNodes()) return false;
        if (doc.m_bHasResults != 0) return true;
        const int mode = controller.AnalysisMode();
        return (mode == 0 && doc.m_Property.calcCondition.initiationRun != 0) || mode == 1;
      });

  // Terrain display settings: the document runs the dialog and applies it.
  controller.RegisterCommand(cmd::kFieldDrawSetting, [&frame, &doc] {
    doc.EditFieldDrawSetting();
    frame.InvalidateView(true);
  });

  // The terrain colours: the dialog works on copies of the drawing
  // settings and of the ground's height ramp; OK recolours the surfaces.
  controller.RegisterCommand(cmd::kTopographyColor, [&frame, &doc] {
    CDialogSetFieldColor dialog(&frame);
    dialog.m_fieldDraw = doc.m_Property.fieldDraw;
    dialog.m_ramp = field_color::RampFromField(doc.GetField(0));
    dialog.m_autoLight =
        field_color::AutoLightPosition(doc.m_Property.GetCalcArea(), doc.GetField(0).GetMaxZ());
    if (dialog.ShowModal() != wxID_OK) return;
    field_color::ApplyToCase(doc, dialog.m_fieldDraw, dialog.m_ramp);
    frame.InvalidateView(true);
    PumpWaitingMessages();
    frame.SendFrameMessage(FrameMessage::DataModified, 1);
  });

  // One item as text. The File menu wires the writer; until it has,
  // the dialog's choice is not written and the user is told so.
  if (!controller.HasHandler(cmd::kExportSelectedText)) {
    controller.RegisterCommand(cmd::kExportSelectedText, [&frame, &doc] {
      RunSelectedTextExport(doc, &frame, [](const output_text::TextExportChoice& choice) {
        platform::ShowMessageBox("テキスト出力の書き出しはまだ組み込まれていません。\n" +
                                     choice.outputPath,
                                 display_dialogs::kAppTitle, platform::MsgButtons::Ok,
                                 platform::MsgIcon::Warning);
      });
    });
  }

  // The guide to moving the view.
  controller.RegisterCommand(cmd::kHelpGuide, [&frame] { RunHtmlGuide(&frame, 1229); });
}
