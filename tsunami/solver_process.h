// The solver as a child process: started from its installed place with an
// argument vector, its working directory set at spawn, standard input from
// /dev/null (so it never waits for Enter), standard output and error
// collected line by line without blocking, and stopped on request.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The installed tidemill for a program in `programFolder`: beside the
// program, or in the build tree's solver folder next to the program's
// build folder (<build>/shell/wx/morvane and <build>/solver/tidemill).
// Empty when neither holds an executable file.
std::filesystem::path FindInstalledTidemill(const std::filesystem::path& programFolder);

class CSolverProcess {
 public:
  CSolverProcess() = default;
  ~CSolverProcess();  // kills a child still running
  CSolverProcess(const CSolverProcess&) = delete;
  CSolverProcess& operator=(const CSolverProcess&) = delete;

  // Starts the program (absolute path) in `workingFolder`. False, with
  // `error` set, when it could not be started.
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const std::filesystem::path& workingFolder, std::string* error = nullptr);
  // The complete lines written since the last call (line ends removed).
  // After the child ended, the last partial line too.
  std::vector<std::string> ReadLines();
  // True once the child has ended (reaps it).
  bool HasEnded();
  // Ends the child and its process group (SIGKILL) and reaps it.
  void Kill();
  // Stops and continues the child's process group (SIGSTOP, SIGCONT).
  // False when there is no running child.
  bool Pause();
  bool Resume();
  bool IsPaused() const { return m_paused; }
  // Exit status after the end: the code, or 128 + signal number.
  int ExitCode() const { return m_exitCode; }
  bool IsRunning() const { return m_pid > 0 && !m_ended; }

 private:
  void Drain();

  pid_t m_pid = -1;
  int m_out = -1;
  bool m_ended = false;
  bool m_paused = false;
  int m_exitCode = -1;
  std::string m_pending;
  bool m_lastWasCr = false;
  std::vector<std::string> m_lines;
};
