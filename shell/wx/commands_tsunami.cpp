// The tsunami run and its playback in analysis modes 1 and 2 (Start, Show
// results, Clear results, Stop, Pause and Restart through the frame's
// tsunami runner), and the display dialogs that go with them: the section
// position dialog, the terrain colours, the system environment and the
// background image.
//
// tidemill runs as a child process while the window stays alive: its
// console lines go to the message window, the frame is marked busy
// (BusyKind::TsunamiRun) so that commands which free state are refused, and
// Stop ends the child.
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/clntdata.h>

#include "controls/wx/form_view.h"
#include "core/file_helpers.h"
#include "dialogs/display/wx/section_dialogs.h"
#include "dialogs/display/wx/system_condition_dialog.h"
#include "document/orbeck_doc.h"
#include "platform/pump.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/command_modules.h"
#include "shell/wx/main_frame.h"
#include "tsunami/result_folder.h"
#include "tsunami/result_playback.h"
#include "tsunami/solver_process.h"
#include "tsunami/solver_run.h"
#include "view/wx/orbeck_view.h"

namespace {

class CTsunamiRunner : public ITsunamiRunner {
 public:
  CTsunamiRunner(CMainFrame& frame, CMainFrameController& controller)
      : m_frame(frame), m_controller(controller) {}

  void RunTsunamiSolver() override {
    COrbeckDoc& doc = m_controller.Document();
    RunHost host(m_frame);
    TsunamiRunRequest rq;
    rq.analysisMode = m_controller.AnalysisMode();
    rq.property = &doc.m_Property;
    rq.ground = &doc.GetField(0);
    rq.tsunami = &doc.m_Tsunami;
    rq.dataPath = doc.m_strDataPath;
    rq.solverProgram = FindInstalledTidemill(GetModuleFolder());
    rq.programFolders = ProgramFolders();
    rq.caption = CMainFrameController::kAppTitle;
    CMainFrameController::BusyScope busy(m_controller, BusyKind::TsunamiRun);
    m_controller.SetRunToolbarState(1, rq.analysisMode);
    ::RunTsunamiSolver(rq, host);
    m_controller.SetRunToolbarState(0, rq.analysisMode);
    m_controller.NotifyDataModified();
  }

  void PlayTsunamiResults() override {
    COrbeckDoc& doc = m_controller.Document();
    PlaybackHost host(m_controller);
    TsunamiPlaybackRequest rq;
    rq.analysisMode = m_controller.AnalysisMode();
    rq.property = &doc.m_Property;
    rq.document = &doc;
    rq.tsunami = &doc.m_Tsunami;
    rq.caption = CMainFrameController::kAppTitle;
    // The results of the folder the solver ran in; the folder a run would
    // take only when that one is gone.
    SettleShownResultFolder(doc.m_Tsunami.settings, doc.m_strDataPath);
    CMainFrameController::BusyScope busy(m_controller, BusyKind::Playback);
    ::PlayTsunamiResults(rq, host);
    m_controller.RefreshPanes();
    m_controller.InvalidateView();
  }

  void ClearResults() override {
    COrbeckDoc& doc = m_controller.Document();
    if (!ClearTsunamiResults(doc.m_Tsunami, doc.m_strDataPath, ProgramFolders(),
                             CMainFrameController::kAppTitle))
      return;
    doc.m_Tsunami.Clear(false);
    doc.m_bHasResults = 0;
    m_controller.SetDisplayMode(0);
  }

  void RequestStop() override { m_controller.Document().m_Tsunami.stop = 1; }
  void RequestPause() override { m_controller.Document().m_Tsunami.pause = 1; }
  void RequestResume() override { m_controller.Document().m_Tsunami.pause = 0; }
  bool IsPaused() const override { return m_controller.Document().m_Tsunami.pause != 0; }
  double GetProgress() const override { return m_controller.Document().m_Tsunami.GetProgress(); }

 private:
  std::vector<std::filesystem::path> ProgramFolders() const { return m_controller.ProgramFolders(); }

  // The message window lists the solver's console.
  class RunHost : public ITsunamiRunHost {
   public:
    explicit RunHost(CMainFrame& frame) : m_frame(frame) {}
    void OpenMessages() override {
      // A window left from an earlier run goes: each run has its own lines and Stop.
      m_frame.View().CloseMessageWindow();
      m_frame.View().OpenMessageWindow("Tsunami Simulation running...", "tidemill", 1, 1);
    }
    void AddMessage(const std::string& text) override { m_frame.View().AddMessageText(text); }
    void ShowRunState(const std::string& text, bool ended) override {
      m_frame.View().ShowMessageState(text, ended);
    }
    void ShowProgress(const std::string& text) override {
      m_frame.Controller().ShowRunProgress(text);
    }

   private:
    CMainFrame& m_frame;
  };

  // The frame's run services, as the landslide playback uses them.
  class PlaybackHost : public ITsunamiPlaybackHost {
   public:
    explicit PlaybackHost(CMainFrameController& c) : m_c(c) {}
    void InvalidateView() override { m_c.InvalidateView(); }
    void RefreshInCalculation(bool capture) override { m_c.RefreshInCalculation(capture); }
    void SaveJpegFrame() override { m_c.SaveJpegFrame(); }
    void StartMovie() override { m_c.StartMovie(); }
    void EndMovie() override { m_c.EndMovie(); }
    void ShowRunProgress(const std::string& text) override { m_c.ShowRunProgress(text); }
    void ShowTriggerGraph(std::int32_t mode) override { m_c.ShowTriggerGraph(mode); }
    void UpdateTriggerGraph() override { m_c.UpdateTriggerGraph(); }
    void SetCalculating(bool calculating) override { m_c.SetCalculating(calculating); }
    void SetDisplayMode(std::int32_t mode) override { m_c.SetDisplayMode(mode); }
    void SetRunToolbarState(std::int32_t running, std::int32_t kind) override {
      m_c.SetRunToolbarState(running, kind);
    }
    void SetHasResults() override { m_c.SetHasResults(); }
    void ApplyFieldDrawSetting(std::int32_t mode) override { m_c.ApplyFieldDrawSetting(mode); }
    void RefreshPanes() override { m_c.RefreshPanes(); }

   private:
    CMainFrameController& m_c;
  };

  CMainFrame& m_frame;
  CMainFrameController& m_controller;
};

}  // namespace

void RegisterTsunamiCommands(CMainFrame& frame, CMainFrameController& controller) {
  // The frame owns the runner as its client object; it is deleted after the
  // frame's own members, the controller among them.
  struct Holder : wxClientData {
    explicit Holder(std::unique_ptr<CTsunamiRunner> r) : runner(std::move(r)) {}
    std::unique_ptr<CTsunamiRunner> runner;
  };
  auto* holder = new Holder(std::make_unique<CTsunamiRunner>(frame, controller));
  frame.SetClientObject(holder);
  controller.SetTsunamiRunner(holder->runner.get());

  // The section position dialog belongs to the 3D view; it hangs below the
  // left pane. Command 32782 opens it through the view.
  RegisterSectionEditorCreator(frame.View().EditorFactory(), frame.FormView());

  // System environment: the flags of the settings store, saved on OK.
  controller.RegisterCommand(cmd::kSystemSettings, [&frame, &controller] {
    RunSystemConditionDialog(&frame, controller.Settings());
  });
}
