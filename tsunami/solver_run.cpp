#include "tsunami/solver_run.h"

#include <system_error>

#include "conditions/orbeck_property.h"
#include "core/messages.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "tsunami/result_folder.h"
#include "tsunami/solver_input_writer.h"
#include "tsunami/solver_process.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;

void ITsunamiRunHost::Wait(int ms) { platform::WaitForMessages(ms); }

namespace {

bool HasGroundMesh(const CField* ground) {
  return ground != nullptr && ground->GetMesh().GetNx() >= 1;
}

void Warn(const std::string& text, const std::string& caption) {
  platform::ShowMessageBox(text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

TsunamiRunResult Refuse(const std::string& text, const std::string& caption,
                        TsunamiRunOutcome outcome = TsunamiRunOutcome::Refused) {
  Warn(text, caption);
  TsunamiRunResult r;
  r.outcome = outcome;
  return r;
}

}  // namespace

TsunamiRunResult RunTsunamiSolver(const TsunamiRunRequest& rq, ITsunamiRunHost& host) {
  TsunamiRunResult result;
  CTsunamiMovement& tsunami = *rq.tsunami;
  CDataTsunamiSetting& settings = tsunami.settings;
  const std::string& caption = rq.caption;

  // The case.
  if (rq.analysisMode == 1 || rq.analysisMode == 2) {
    if (!HasGroundMesh(rq.ground)) return Refuse(LoadMessageText(1036, 1), caption);
    if (rq.analysisMode == 1 && settings.landslideResultFolder.empty())
      return Refuse(LoadMessageText(1009, 0), caption);
  }
  // The result folder.
  const fs::path folder = TsunamiResultFolder(settings, rq.dataPath);
  if (folder.empty()) return Refuse(SaveCaseForResultsText(), caption);
  settings.resultFolder = folder.string();
  result.folder = folder;
  if (!settings.IsValid()) return Refuse(LoadMessageText(1041, 0), caption);
  // Everything the solver will read, checked before anything is touched.
  const TsunamiSolverInput input =
      MakeTsunamiSolverInput(rq.analysisMode, *rq.property, *rq.ground, tsunami);
  if (auto error = CheckTsunamiSolverInput(input)) return Refuse(*error, caption);
  if (rq.solverProgram.empty())
    return Refuse("津波シミュレーションのプログラム (tidemill) が見つかりません。", caption,
                  TsunamiRunOutcome::StartFailed);

  if (platform::ShowMessageBox(LoadMessageText(1212, 0) + "\n" + folder.string(), caption,
                               platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Information) != platform::MsgResult::Ok) {
    result.outcome = TsunamiRunOutcome::Cancelled;
    return result;
  }

  // The previous run's files, then the new input.
  std::error_code ec;
  fs::create_directories(folder / "Cntrl", ec);
  const ClearResult cleared = ClearTsunamiResultFiles(folder, rq.programFolders);
  if (cleared.refused) return Refuse(cleared.reason, caption, TsunamiRunOutcome::WriteFailed);
  if (auto error = WriteTsunamiSolverInput(input, folder))
    return Refuse(*error, caption, TsunamiRunOutcome::WriteFailed);
  if (!fs::is_regular_file(folder / "Cntrl" / "case.cnt", ec))
    return Refuse(LoadMessageText(1006, 0), caption, TsunamiRunOutcome::WriteFailed);
  RecordSolverOutputNames(settings, folder.string(), input.area);

  // The solver, followed to its end.
  CSolverProcess process;
  std::string why;
  tsunami.stop = 0;
  if (!process.Start(rq.solverProgram, {}, folder, &why)) {
    result.outcome = TsunamiRunOutcome::StartFailed;
    Warn("津波シミュレーションを起動できませんでした。\n" + rq.solverProgram.string() + "\n" + why,
         caption);
    return result;
  }
  host.OpenMessages();
  host.AddMessage("tidemill: " + folder.string());
  host.ShowProgress("Tsunami simulation is running ...");
  bool stopped = false;
  for (;;) {
    for (const std::string& line : process.ReadLines()) host.AddMessage(line);
    if (process.HasEnded()) break;
    if (tsunami.stop != 0 && !stopped) {
      stopped = true;
      process.Kill();
      break;
    }
    host.Wait(rq.pollMilliseconds);
  }
  for (const std::string& line : process.ReadLines()) host.AddMessage(line);
  result.exitCode = process.ExitCode();
  tsunami.stop = 0;
  host.ShowProgress("");
  if (stopped) {
    result.outcome = TsunamiRunOutcome::Stopped;
    host.AddMessage("津波シミュレーションを中止しました。");
  } else if (result.exitCode == 0) {
    result.outcome = TsunamiRunOutcome::Finished;
    host.AddMessage("津波シミュレーションが終了しました。");
    // A failed or stopped run keeps its messages on screen.
    host.CloseMessages();
  } else {
    result.outcome = TsunamiRunOutcome::Failed;
    const std::string text = "津波シミュレーションがエラーで終了しました (終了コード " +
                             std::to_string(result.exitCode) + ")。";
    host.AddMessage(text);
    Warn(text + "\n" + (folder / "log.txt").string(), caption);
  }
  return result;
}

bool ClearTsunamiResults(CTsunamiMovement& tsunami, const std::string& dataPath,
                         const std::vector<fs::path>& programFolders, const std::string& caption) {
  fs::path folder = tsunami.settings.resultFolder.empty()
                        ? TsunamiResultFolder(tsunami.settings, dataPath)
                        : fs::path(tsunami.settings.resultFolder);
  if (folder.empty()) return false;
  if (platform::ShowMessageBox("次のフォルダの計算結果ファイルを削除します。よろしいですか？\n" +
                                   folder.string(),
                               caption, platform::MsgButtons::OkCancel,
                               platform::MsgIcon::Question) != platform::MsgResult::Ok)
    return false;
  const ClearResult r = ClearTsunamiResultFiles(folder, programFolders);
  if (r.refused) {
    Warn(r.reason, caption);
    return false;
  }
  return true;
}
