/*
 * Runs the tsunami solver for one request. It checks the case, the result folder, the settings and
 * the solver input, asks the user to confirm, clears old results and writes new input. It then
 * starts tidemill through CSolverProcess and polls it until it ends, forwarding its output and the
 * stop and pause flags. The host receives messages, run state and progress, and its Wait is where
 * the interface keeps working between polls. Each refusal shows a warning and returns an outcome
 * that names the stage that stopped the run. ClearTsunamiResults offers the same clearing for the
 * folder of an earlier run.
 */
#include "tsunami/solver_run.h"

#include <system_error>

#include "conditions/orbeck_property.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "tsunami/landslide_case.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/result_folder.h"
#include "tsunami/solver_input_writer.h"
#include "tsunami/solver_process.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;

void ITsunamiRunHost::Wait(int ms) { platform::WaitForMessages(ms); }

namespace {

// A ground whose mesh has an Nx of zero counts as no ground.
bool HasGroundMesh(const CField* ground) {
  return ground != nullptr && ground->GetMesh().GetNx() >= 1;
}

constexpr const char* kTsunamiRunning = "津波シミュレーションを実行中です。";
constexpr const char* kTsunamiPaused = "津波シミュレーションを一時停止しました。";
constexpr const char* kTsunamiResumed = "津波シミュレーションを再開しました。";
constexpr const char* kTsunamiRunningStatus = "Tsunami simulation is running ...";
constexpr const char* kTsunamiPausedStatus = "Tsunami simulation is paused";

void Warn(const std::string& text, const std::string& caption) {
  platform::ShowMessageBox(text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

// Refused is the default; later stages pass StartFailed or WriteFailed so the caller can tell
// where the run stopped.
TsunamiRunResult Refuse(const std::string& text, const std::string& caption,
                        TsunamiRunOutcome outcome = TsunamiRunOutcome::Refused) {
  Warn(text, caption);
  TsunamiRunResult r;
  r.outcome = outcome;
  return r;
}

// The landslide case's result folder, whose files a clear must leave.
fs::path LandslideFolderOf(const CDataTsunamiSetting& settings) {
  return fs::path(NativeCasePath(TrimWhiteSpace(settings.landslideResultFolder)));
}

}  // namespace

TsunamiRunResult RunTsunamiSolver(const TsunamiRunRequest& rq, ITsunamiRunHost& host) {
  TsunamiRunResult result;
  CTsunamiMovement& tsunami = *rq.tsunami;
  CDataTsunamiSetting& settings = tsunami.settings;
  const std::string& caption = rq.caption;

  // The case.
  if (rq.analysisMode == 1 || rq.analysisMode == 2) {
    // Analysis modes 1 and 2 need a ground mesh, and mode 1 also needs a landslide result folder;
    // other modes skip both checks.
    if (!HasGroundMesh(rq.ground)) return Refuse(LoadMessageText(1036, 1), caption);
    if (rq.analysisMode == 1 && settings.landslideResultFolder.empty())
      return Refuse(LoadMessageText(1009, 0), caption);
  }
  // The result folder.
  const fs::path folder = TsunamiResultFolder(settings, rq.dataPath);
  if (folder.empty()) return Refuse(SaveCaseForResultsText(), caption);
  // settings keep this folder even when a later check refuses the run.
  settings.resultFolder = folder.string();
  result.folder = folder;
  if (!settings.IsValid()) return Refuse(LoadMessageText(1041, 0), caption);
  // Everything the solver will read, checked before anything is touched.
  const TsunamiSolverInput input =
      MakeTsunamiSolverInput(rq.analysisMode, *rq.property, *rq.ground, tsunami);
  // All input is checked before any file is changed, so a refusal up to here leaves the previous
  // results in place.
  if (auto error = CheckTsunamiSolverInput(input)) return Refuse(*error, caption);
  // The ground-change grids must be those of the case and placement now set.
  if (rq.analysisMode == 1 &&
      !GroundChangeBelongsToPlacement(folder / "Input", settings, input.area,
                                      input.landslideSeries))
    return Refuse(kGroundChangeStaleText, caption);
  // A missing program is reported as StartFailed, not Refused.
  if (rq.solverProgram.empty())
    return Refuse("津波シミュレーションのプログラム (tidemill) が見つかりません。", caption,
                  TsunamiRunOutcome::StartFailed);

  // Only Ok goes on; any other answer returns Cancelled with no file touched.
  if (platform::ShowMessageBox(LoadMessageText(1212, 0) + "\n" + folder.string(), caption,
                               platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Information) != platform::MsgResult::Ok) {
    result.outcome = TsunamiRunOutcome::Cancelled;
    return result;
  }

  // The previous run's files (the folder is checked before anything is
  // made in it), then the new input, which makes Cntrl and Input.
  const ClearResult cleared =
      ClearTsunamiResultFiles(folder, rq.programFolders, LandslideFolderOf(settings));
  if (cleared.refused) return Refuse(cleared.reason, caption, TsunamiRunOutcome::WriteFailed);
  std::error_code ec;
  if (auto error = WriteTsunamiSolverInput(input, folder))
    return Refuse(*error, caption, TsunamiRunOutcome::WriteFailed);
  // case.cnt must exist after writing; without it the run counts as a write failure even when the
  // writer reported no error.
  if (!fs::is_regular_file(folder / "Cntrl" / "case.cnt", ec))
    return Refuse(LoadMessageText(1006, 0), caption, TsunamiRunOutcome::WriteFailed);
  RecordSolverOutputNames(settings, folder.string(), input.area);

  // The solver, followed to its end.
  CSolverProcess process;
  std::string why;
  // Flags left over from an earlier run must not stop or pause this one.
  tsunami.stop = 0;
  tsunami.pause = 0;
  if (!process.Start(rq.solverProgram, {}, folder, &why)) {
    result.outcome = TsunamiRunOutcome::StartFailed;
    Warn("津波シミュレーションを起動できませんでした。\n" + rq.solverProgram.string() + "\n" + why,
         caption);
    return result;
  }
  host.OpenMessages();
  host.AddMessage("tidemill: " + folder.string());
  host.ShowRunState(kTsunamiRunning, false);
  host.ShowProgress(kTsunamiRunningStatus);
  bool stopped = false;
  // Each pass forwards output, then checks for the end, then stop, then pause. A child that ended
  // on its own is therefore Finished or Failed even if stop was set at the same moment. Only code
  // run inside the host calls, such as Wait, can change the flags during the loop.
  for (;;) {
    for (const std::string& line : process.ReadLines()) host.AddMessage(line);
    if (process.HasEnded()) break;
    if (tsunami.stop != 0) {
      stopped = true;
      process.Kill();
      break;
    }
    // Signals go only when the flag and the process state differ. If Pause or Resume fails because
    // the child is gone, nothing is shown, and the next pass ends the loop.
    if ((tsunami.pause != 0) != process.IsPaused()) {
      const bool pause = tsunami.pause != 0;
      if (pause ? process.Pause() : process.Resume()) {
        host.AddMessage(pause ? kTsunamiPaused : kTsunamiResumed);
        host.ShowRunState(pause ? kTsunamiPaused : kTsunamiRunning, false);
        host.ShowProgress(pause ? kTsunamiPausedStatus : kTsunamiRunningStatus);
      }
    }
    host.Wait(rq.pollMilliseconds);
  }
  // Picks up output written since the last poll, and the unterminated last line once the pipe is
  // at end of file.
  for (const std::string& line : process.ReadLines()) host.AddMessage(line);
  result.exitCode = process.ExitCode();
  // Cleared again so that a request made during this run does not carry over.
  tsunami.stop = 0;
  tsunami.pause = 0;
  host.ShowProgress("");
  std::string end;
  // Stopped wins over the exit code, which after Kill is normally 137. Example: exit code 1 gives
  // Failed and a message naming code 1.
  if (stopped) {
    result.outcome = TsunamiRunOutcome::Stopped;
    end = "津波シミュレーションを中止しました。";
  } else if (result.exitCode == 0) {
    result.outcome = TsunamiRunOutcome::Finished;
    end = "津波シミュレーションが終了しました。";
  } else {
    result.outcome = TsunamiRunOutcome::Failed;
    end = "津波シミュレーションがエラーで終了しました (終了コード " +
          std::to_string(result.exitCode) + ")。";
  }
  host.AddMessage(end);
  host.ShowRunState(end, true);
  // Only a failure gets a message box, and it points to log.txt in the result folder.
  if (result.outcome == TsunamiRunOutcome::Failed)
    Warn(end + "\n" + (folder / "log.txt").string(), caption);
  return result;
}

// True only when a result folder is shown, the user confirms and the clear is not refused; an
// empty folder returns false without asking.
bool ClearTsunamiResults(CTsunamiMovement& tsunami, const std::string& dataPath,
                         const std::vector<fs::path>& programFolders, const std::string& caption) {
  // The folder the solver last ran in, while it is there.
  const fs::path folder = TsunamiResultsShown(tsunami.settings, dataPath);
  if (folder.empty()) return false;
  if (platform::ShowMessageBox(kClearResultsQuestion + folder.string(),
                               caption, platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return false;
  const ClearResult r =
      ClearTsunamiResultFiles(folder, programFolders, LandslideFolderOf(tsunami.settings));
  if (r.refused) {
    Warn(r.reason, caption);
    return false;
  }
  return true;
}
