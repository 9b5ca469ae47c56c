// Placing a landslide case in the tsunami domain and converting its steps
// into tidemill's ground-change grids (the work-flow pane's landslide-result
// button and its menu entry).
#include "document/orbeck_doc.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/command_modules.h"
#include "shell/wx/main_frame.h"
#include "tsunami/landslide_case.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/wx/dialog_morvane_ref.h"
#include "view/wx/orbeck_view.h"

namespace {

// The 3D view's message window as the conversion's progress.
class ViewProgress : public ITsunamiInputProgress {
 public:
  explicit ViewProgress(COrbeckView& view) : m_view(view) {}
  void OpenMessageWindow(const std::string& caption, const std::string& heading) override {
    m_view.OpenMessageWindow(caption, heading, 1, 1);
  }
  void AddMessageText(const std::string& text) override { m_view.AddMessageText(text); }
  void CloseMessageWindow() override { m_view.CloseMessageWindow(); }

 private:
  COrbeckView& m_view;
};

}  // namespace

void MakeTsunamiInputFromLandslide(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  ViewProgress progress(frame.View());
  TsunamiInputJob job;
  job.settings = &doc.m_Tsunami.settings;
  job.tsunamiArea = doc.m_Property.GetCalcArea();
  job.dataFilePath = doc.m_strDataPath;
  job.stopFlag = &doc.m_Tsunami.stop;
  job.progress = &progress;
  MakeTsunamiInputFromLandslide(job);
  doc.m_Tsunami.stop = 0;
}

void RegisterConversionCommands(CMainFrame& frame, CMainFrameController& controller) {
  controller.RegisterCommand(
      cmd::kLandslideResult,
      [&frame, &controller] {
        COrbeckDoc& doc = controller.Document();
        {
          CDialogMorvaneRef dialog(&frame, doc);
          if (dialog.ShowModal() != wxID_OK) return;
        }
        // The case is read again for the run; a case that cannot be read
        // (or none, after Del) is not converted.
        const std::string casePath = doc.m_Tsunami.settings.landslideCaseFile;
        const bool loaded =
            LoadLandslideCaseForTsunami(doc.m_Tsunami.settings, casePath, false, doc.m_strDataPath);
        if (loaded || casePath.empty()) {
          CMainFrameController::BusyScope busy(controller, BusyKind::Conversion);
          MakeTsunamiInputFromLandslide(frame, controller);
        }
        controller.SendFrameMessage(FrameMessage::DataModified, 1);
      },
      [&controller] { return controller.AnalysisMode() == 1 && !controller.IsBusy(); });
}
