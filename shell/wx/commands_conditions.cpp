/*
 * Registers the calculation-condition commands and the 3D view's view-point editor creator. Each
 * handler copies document values into a modal dialog and, only on OK, hands the dialog's values to
 * a cond_open Store function, then marks the data modified through a frame message. Refused and
 * TsunamiRefused stop a command with a warning before any dialog opens. AfterConfirmation brings
 * the panes, view and section dialog up to date after conditions change. The calc-conditions
 * command branches on the analysis mode: mode 2 runs the tsunami dialogs and other modes the
 * landslide dialog.
 */
#include "shell/wx/command_modules.h"

#include <memory>

#include "core/messages.h"
#include "dialogs/conditions/condition_openers.h"
#include "dialogs/conditions/wx/landslide_conditions_dlg.h"
#include "dialogs/conditions/wx/output_settings_dlg.h"
#include "dialogs/conditions/wx/small_dialogs_dlg.h"
#include "dialogs/conditions/wx/table_dialogs_dlg.h"
#include "dialogs/conditions/wx/tsunami_conditions_dlg.h"
#include "dialogs/conditions/wx/view_slider_dlg.h"
#include "dialogs/display/wx/html_guide.h"
#include "dialogs/display/wx/trigger_graph_window.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/main_frame.h"
#include "view/wx/orbeck_view.h"

namespace {

// Loads the message text by id and variant and shows it as a warning box under the application
// title.
void Warn(int message, int variant = 0) {
  platform::MessageBoxRequest r;
  r.text = LoadMessageText(message, variant);
  r.caption = CMainFrameController::kAppTitle;
  r.icon = platform::MsgIcon::Warning;
  platform::ShowMessageBox(r);
}

// The two refusals of the condition commands; true when refused.
bool Refused(CMainFrameController& controller) {
  // RefusalMessage returns 0 when the command may go on, otherwise the id of the message to show.
  const int message = cond_open::RefusalMessage(controller.Document(), controller.IsBusy());
  if (message == 0) return false;
  Warn(message);
  return true;
}

// Every confirmed dialog in this file ends here, so the frame learns the case has changed;
// cancelled dialogs never reach it.
void Modified(CMainFrame& frame) { frame.SendFrameMessage(FrameMessage::DataModified, 1); }

// After the output settings, the calculation conditions or the time step
// were confirmed.
void AfterConfirmation(CMainFrame& frame) {
  frame.RefreshPanes();
  frame.InvalidateView(false);
  frame.InvalidateView(false);
  frame.View().RefreshSectionDialog();
  // A shown trigger graph holds copies of the old conditions, so it is hidden; showing it again
  // takes fresh copies.
  if (frame.View().GetTriggerGraphDialog() != nullptr) frame.View().HideTriggerGraph();
}

void RunTsunamiConditions(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  // Mode 2 edits the settings and the fault list and passes the faults on; other modes edit only
  // the settings and pass nullptr for the faults.
  if (controller.AnalysisMode() == 2) {
    CDialogTsunamiFault dlg(&frame);
    dlg.m_settings = doc.m_Tsunami.settings;
    dlg.m_faults.Copy(doc.m_Tsunami.faults);
    // Cancel returns before anything is stored or marked modified.
    if (dlg.ShowModal() != wxID_OK) return;
    cond_open::StoreTsunamiConditions(doc, dlg.m_settings, &dlg.m_faults);
  } else {
    doc.m_Property.AllocateMeshParam();
    CDialogTsunamiParam dlg(&frame, &frame);
    dlg.m_settings = doc.m_Tsunami.settings;
    if (dlg.ShowModal() != wxID_OK) return;
    cond_open::StoreTsunamiConditions(doc, dlg.m_settings, nullptr);
  }
  Modified(frame);
}

// The tsunami conditions need the ground surface's mesh.
bool TsunamiRefused(CMainFrameController& controller) {
  if (Refused(controller)) return true;
  // Field 0 is the ground surface; with no mesh values the warning is message 1036, variant 1.
  if (controller.Document().GetField(0).GetMeshValues().empty()) {
    Warn(1036, 1);
    return true;
  }
  return false;
}

void RunLandslideConditions(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  COrbeckProperty& p = doc.m_Property;
  // The quake waves' coefficient scale is brought in line with the current calculation condition
  // before the waves are copied into the dialog.
  p.quakeWaves.UpdateCoefficientScale(p.calcCondition);
  // The dialog's graph button: a modal trigger graph of the working copies
  // above the dialog; it is gone when its close button ends it.
  auto showGraph = [](wxWindow* dialog, const TriggerGraphData& data) {
    RunTriggerGraphModal(dialog, data);
  };
  {
    // Uses the first section line of the first ellipse, so both must exist when this command runs.
    CDialogFieldcalcCondSetting dlg(&frame, p.ellipses[0].sectionLines[0], showGraph);
    dlg.m_model.m_calc = p.calcCondition;
    dlg.m_model.m_quake.Copy(p.quakeWaves);
    dlg.m_model.m_ru.Copy(p.ruHistory);
    dlg.m_model.m_rain.Copy(p.rainHistory);
    dlg.m_dGammaW = p.meshParam.waterUnitWeight;
    dlg.m_dWaterLevel = p.fieldDraw.referenceHeight;
    // Order on OK: store, mark modified, then refresh views and hide the stale trigger graph.
    if (dlg.ShowModal() == wxID_OK) {
      cond_open::StoreLandslideConditions(doc, dlg.m_model.m_calc, dlg.m_model.m_quake,
                                          dlg.m_model.m_ru, dlg.m_model.m_rain, dlg.m_dGammaW,
                                          dlg.m_dWaterLevel);
      Modified(frame);
      AfterConfirmation(frame);
    }
  }
  // Runs whether the dialog was confirmed or cancelled.
  frame.RefreshPanes();
}

}  // namespace

void RegisterConditionCommands(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  CMainFrameController* c = &controller;
  CMainFrame* f = &frame;

  // The view-point editor of the 3D view.
  frame.View().EditorFactory().viewSlider = [f](COrbeckDoc&, COrbeckViewCore& view) {
    // The creator's two callbacks apply the slider to the captured view and mark the data
    // modified; the captured view reference must outlive the dialog.
    return std::make_unique<CDialogViewSlider>(
        f, [&view] { view.ApplyViewSlider(); },
        [f] { f->SendFrameMessage(FrameMessage::DataModified, 1); });
  };
  controller.RegisterCommand(cmd::kViewPoint, [f] { f->View().OpenViewSliderDialog(); });

  controller.RegisterCommand(cmd::kAnalysisMethod, [f, c, &doc] {
    CDialogCourse dlg(f);
    dlg.m_nMode = doc.m_Property.calcCondition.analysisMode;
    if (dlg.ShowModal() != wxID_OK) return;
    // If the mode is not stored, nothing else changes. Otherwise the open dialogs are closed and
    // the menus rebuilt, because enabling rules and dialog choices depend on the mode.
    if (!cond_open::StoreAnalysisMode(doc, dlg.m_nMode)) return;
    f->CloseAllDialogs();
    f->RebuildMenus();
    f->RefreshPanes();
    f->InvalidateView(true);
    // The case's mode is part of the data file.
    Modified(*f);
    (void)c;
  });

  controller.RegisterCommand(cmd::kTsunamiConditions, [f, c] {
    if (TsunamiRefused(*c)) return;
    RunTsunamiConditions(*f, *c);
  });

  // In mode 2 this takes the same path as the tsunami-conditions command, refusal checks included.
  controller.RegisterCommand(cmd::kCalcConditions, [f, c] {
    if (c->AnalysisMode() == 2) {
      if (TsunamiRefused(*c)) return;
      RunTsunamiConditions(*f, *c);
      return;
    }
    if (Refused(*c)) return;
    RunLandslideConditions(*f, *c);
  });

  controller.RegisterCommand(cmd::kOutputSettings, [f, c, &doc] {
    if (c->AnalysisMode() == 0) {
      CDialogCalcStepSet dlg(f, doc.m_strDataPath);
      dlg.m_output = doc.m_Property.outputSetting;
      dlg.m_dTriggerPeriod = doc.m_Property.calcCondition.GetGraphPeriod();
      // Example: initiationRun 0 gives m_nHidePeriod 1; any other value gives 0.
      dlg.m_nHidePeriod = doc.m_Property.calcCondition.initiationRun == 0 ? 1 : 0;
      if (dlg.ShowModal() != wxID_OK) return;
      cond_open::StoreLandslideOutput(doc, dlg.m_output, dlg.m_dTriggerPeriod);
    } else {
      CDialogCalcStepTsunami dlg(f, doc.m_strDataPath);
      dlg.m_output = doc.m_Property.outputSetting;
      dlg.m_nDrawContent = doc.m_Tsunami.settings.displayContent;
      if (dlg.ShowModal() != wxID_OK) return;
      cond_open::StoreTsunamiOutput(doc, dlg.m_output, dlg.m_nDrawContent);
    }
    Modified(*f);
    AfterConfirmation(*f);
  }, [c] { return c->Document().m_bCalculating == 0; });

  // Its enabling rule, below, offers this command only outside mode 2.
  controller.RegisterCommand(cmd::kQuakeWave, [f, c, &doc] {
    if (Refused(*c)) return;
    CDialogQuakeWave dlg(f);
    dlg.m_quake.Copy(doc.m_Property.quakeWaves);
    if (dlg.ShowModal() != wxID_OK) return;
    cond_open::StoreQuakeWaves(doc, dlg.m_quake);
    Modified(*f);
  }, [c] { return c->AnalysisMode() != 2; });

  // This command has no refusal check and no view refresh after OK.
  controller.RegisterCommand(cmd::kOtherSettings, [f, &doc] {
    CDialogCalcOtherSetting dlg(f);
    dlg.m_model.m_calc = doc.m_Property.calcCondition;
    dlg.m_model.m_dCi = doc.m_Property.meshParam.innerCohesion;
    dlg.m_model.m_dCm = doc.m_Property.meshParam.motionCohesion;
    if (dlg.ShowModal() != wxID_OK) return;
    cond_open::StoreOtherSettings(doc, dlg.m_model.m_calc, dlg.m_model.m_dCi, dlg.m_model.m_dCm);
    Modified(*f);
  });

  controller.RegisterCommand(cmd::kTimeStep, [f, c, &doc] {
    if (Refused(*c)) return;
    // "解説": the time-step guide page above the dialog.
    CDialogTimeInterval dlg(f, [](wxWindow* dialog) { RunHtmlGuide(dialog, 1204); });
    dlg.m_model.m_step = doc.m_Property.timeStep;
    dlg.m_model.m_nWaterPressure = doc.m_Property.calcCondition.porePressureOn;
    dlg.m_model.m_nRuFromTable = doc.m_Property.calcCondition.ruFromTable;
    dlg.m_model.m_dRuPitch = doc.m_Property.ruHistory.timeStepFactor;
    if (dlg.ShowModal() != wxID_OK) return;
    // Only the step is stored; the pore-pressure, ru-table and ru-pitch fields are loaded into the
    // dialog but not passed to StoreTimeStep.
    cond_open::StoreTimeStep(doc, dlg.m_model.m_step);
    AfterConfirmation(*f);
    Modified(*f);
  });
}
