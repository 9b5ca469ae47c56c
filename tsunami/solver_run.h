// The tsunami run of analysis modes 1 and 2: checks the case, settles and
// clears the result folder, writes the solver input, starts the installed
// tidemill in the result folder and follows it to its end while the
// program stays responsive. No window code: the frame reaches it through
// ITsunamiRunHost, message boxes go through platform::ShowMessageBox.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class COrbeckProperty;
class CField;
class CTsunamiMovement;

class ITsunamiRunHost {
 public:
  virtual ~ITsunamiRunHost() = default;
  // The message window that lists the solver's console lines: a fresh
  // one for every run.
  virtual void OpenMessages() {}
  virtual void AddMessage(const std::string& text) { (void)text; }
  // The run's state in the message window: running, paused, or (ended)
  // how it ended.
  virtual void ShowRunState(const std::string& text, bool ended) {
    (void)text;
    (void)ended;
  }
  // Status bar text (empty: clear).
  virtual void ShowProgress(const std::string& text) { (void)text; }
  // Lets waiting window events through, waiting at most `ms` for one.
  virtual void Wait(int ms);
};

struct TsunamiRunRequest {
  std::int32_t analysisMode = 2;
  COrbeckProperty* property = nullptr;
  const CField* ground = nullptr;
  CTsunamiMovement* tsunami = nullptr;
  // The case's data file (empty: never saved).
  std::string dataPath;
  // The installed solver (empty: not found).
  std::filesystem::path solverProgram;
  // Folders that clearing results must never touch.
  std::vector<std::filesystem::path> programFolders;
  // Caption of the message boxes.
  std::string caption;
  // Seconds between the two stops of a run that is asked to stop (tests).
  int pollMilliseconds = 50;
};

enum class TsunamiRunOutcome {
  Refused,      // a check failed (a box said why)
  Cancelled,    // the user did not confirm
  WriteFailed,  // the input could not be written
  StartFailed,  // tidemill could not be started
  Finished,     // tidemill ended with status 0
  Failed,       // tidemill ended with another status
  Stopped       // stopped by the user
};

struct TsunamiRunResult {
  TsunamiRunOutcome outcome = TsunamiRunOutcome::Refused;
  int exitCode = -1;
  std::filesystem::path folder;
};

// The whole run. The movement's stop flag (set by the Stop command or the
// message window) ends the child; its pause flag (Pause and Restart)
// stops and continues the child's process group. Both are cleared when
// the run starts and when it ends.
TsunamiRunResult RunTsunamiSolver(const TsunamiRunRequest& request, ITsunamiRunHost& host);

// The result folder of the Clear results command (TsunamiResultsShown),
// cleared after a confirmation that names it. False when nothing was cleared.
bool ClearTsunamiResults(CTsunamiMovement& tsunami, const std::string& dataPath,
                         const std::vector<std::filesystem::path>& programFolders,
                         const std::string& caption);
