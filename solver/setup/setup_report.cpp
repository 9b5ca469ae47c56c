/*
 * Console lines go to standard output, flushed each time. Log lines go to the writer last
 * connected by SetLogWriter, held in a file-level pointer shared by every caller. A failure ends
 * the run by throwing RunStopped, and a console read stops the run at end of input.
 */
#include "solver/setup/setup_report.h"

#include <cstdio>
#include <iostream>

#include "solver/fio/fio.h"

namespace tidemill {

namespace {
fio::Writer* g_log = nullptr;
}

fio::Writer* SetLogWriter(fio::Writer* log) {
  fio::Writer* previous = g_log;
  g_log = log;
  return previous;
}

void ConsoleLine(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void LogLine(std::string_view text) {
  // An empty line is passed as a view of "" so that no null pointer reaches
  // the writer.
  if (g_log != nullptr && g_log->IsOpen()) g_log->WriteLine(text.empty() ? std::string_view("") : text);
}

void StopRun(std::string_view reason) { throw RunStopped(std::string(reason)); }

std::string ReadConsoleLine() {
  std::string line;
  if (!std::getline(std::cin, line)) {
    ConsoleLine(" ERROR, end of input while waiting for a value from the console");
    StopRun("end of console input");
  }
  // A trailing carriage return is removed, so a line ended by CR LF gives the same value as one
  // ended by LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace tidemill
