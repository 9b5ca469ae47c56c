// Console and log lines of the layer set-up, and the way a set-up failure
// ends the run.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace fio {
class Writer;
}

namespace tidemill {

// Connects the log file that LogLine writes to (nullptr: none); returns the
// previous one. The main program connects log.txt while it is open.
fio::Writer* SetLogWriter(fio::Writer* log);

// Writes one console line (standard output) and flushes it.
void ConsoleLine(std::string_view text = {});
// Writes one line to the run's log file (log.txt), when it is open.
void LogLine(std::string_view text = {});

// Thrown to end the run after its report has been written; the main program
// waits for Enter (on a terminal) and exits with a failure status.
class RunStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the run after the report that the caller has written.
[[noreturn]] void StopRun(std::string_view reason);

// Reads one line of standard input for a prompt; a failed read (end of
// input) ends the run with a message instead of leaving a stale value.
std::string ReadConsoleLine();

}  // namespace tidemill
