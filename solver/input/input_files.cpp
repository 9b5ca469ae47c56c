/*
 * Holds the run's one set of open files and the run folder, and reads the input-file list that
 * starts a run. READ_CNTRL sets the run folder, opens the list and log.txt, and points the log
 * writer at log.txt. It then reads four value lines after the list header: the first three name
 * the control, fault and option files, opened into the shared RunFiles, and the fourth sets the
 * input folder. Failures on the list or its named files are reported through INPUT_ERROR_STOP with
 * a locator line and end the run. ResetRunFiles drops this state so another set-up can start.
 */
#include "solver/input/input_files.h"

#include "solver/input/section_finder.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Created on first use by Files() and deleted by ResetRunFiles, so a reference taken from Files()
// must not be kept past a reset.
RunFiles* g_files = nullptr;
// Empty until READ_CNTRL sets it; while it is empty, SolverFilePath leaves relative names as they
// are.
std::filesystem::path g_runFolder;

constexpr std::string_view kListName = "Cntrl/cntrl.fil";
constexpr std::string_view kListHeader = "# Input file name #";

}  // namespace

RunFiles& Files() {
  if (g_files == nullptr) g_files = new RunFiles();
  return *g_files;
}

void ResetRunFiles() {
  delete g_files;
  g_files = nullptr;
  g_runFolder.clear();
  SetLogWriter(nullptr);
}

const std::filesystem::path& RunFolder() { return g_runFolder; }

std::filesystem::path SolverFilePath(std::string_view bytes) {
  std::filesystem::path p = fio::StoredPath(bytes);
  // Absolute names pass through unchanged; with run folder /w, "Cntrl/cntrl.fil" becomes
  // /w/Cntrl/cntrl.fil.
  if (p.is_relative() && !g_runFolder.empty()) return g_runFolder / p;
  return p;
}

std::string_view IO_STATUS_TEXT(int status) { return fio::StatusText(status); }

void INPUT_ERROR_STOP(int status, std::string_view locator) {
  ConsoleLine(std::string(" ") + std::string(IO_STATUS_TEXT(status)));
  ConsoleLine(locator);
  StopRun("input error");
}

std::string LineLocator(int line, std::string_view where) {
  return fio::WriteWhole(fio::Format("(A13,I3,A)"), {"ERROR; line ", line, where});
}

std::string GridLinesLocator(int first, int L) {
  // Covers four lines from `first`: first 14 and L 1 give "lines  14 to  17" and "Layer-01", since
  // I2.2 pads L to two digits.
  return fio::WriteWhole(fio::Format("(A14,I3,A4,I3,A,I2.2)"),
                         {"ERROR; lines ", first, " to ", first + 3,
                          " of *.cnt: the start grids, grid sizes and trimming of Layer-", L});
}

void InputWarning(std::string_view message, int line, std::string_view where) {
  const std::string locator = " WARNING; line " + std::to_string(line) + std::string(where);
  ConsoleLine(message);
  ConsoleLine(locator);
  LogLine(message);
  LogLine(locator);
}

void EchoLine(std::string_view text) { LogLine(text); }

void READ_CNTRL(const std::filesystem::path& workFolder) {
  RunFiles& files = Files();
  g_runFolder = workFolder;

  fio::Reader list;
  int st = list.Open(SolverFilePath(kListName));
  if (st > 0) INPUT_ERROR_STOP(st, " " + fio::Pad(kListName, 50));

  // log.txt is opened before the header is searched so the echoes below reach it; its own failure
  // is reported on the console only.
  st = files.log.Open(SolverFilePath("log.txt"));
  if (st > 0) {
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(st)));
    ConsoleLine(" log.txt cannot be created in the working folder");
    StopRun("log.txt cannot be created");
  }
  SetLogWriter(&files.log);
  EchoLine();
  EchoLine(fio::Pad(kListHeader, 46));

  int line = 0;
  FIND_SECTION(list, line, kListHeader, "\"cntrl.fil\"");

  static constexpr std::string_view kLabels[4] = {
      "Control file name                           : ",
      "Fault parameter file name                   : ",
      "Option file name                            : ",
      "Input file folder                           : ",
  };
  // Only three streams, because the fourth value is a folder and is handled in the else branch
  // below.
  fio::Reader* streams[3] = {&files.control, &files.fault, &files.option};
  for (int k = 0; k < 4; ++k) {
    ++line;
    std::string record;
    st = list.ReadLine(record);
    // A list that ends before its fourth value is an error: the value would
    // otherwise be whatever the previous line held.
    if (st != 0) {
      // A negative status (end of list) is reported as kEndOfFileDuringRead rather than as a code
      // with no status text.
      INPUT_ERROR_STOP(st < 0 ? fio::kEndOfFileDuringRead : st,
                       LineLocator(line, " of # Input file name # in " + fio::Pad(kListName, 39)));
    }
    // The value is read from columns 46 to 75 of the record, with leading blanks removed.
    const std::string value(fio::TrimLeft(fio::Columns(record, 46, 75)));
    EchoLine(std::string(kLabels[k]) + fio::Pad(value, 30));
    if (k < 3) {
      const std::string name(fio::UpToBlank(value));
      // A blank value gives an empty name, which is reported as a file-name error without trying
      // to open anything.
      st = name.empty() ? fio::kFileNameError : streams[k]->Open(SolverFilePath(name));
      if (st > 0) INPUT_ERROR_STOP(st, " " + fio::Pad(value, 50));
    } else {
      // Every input file is reached as the folder up to its first blank
      // followed by its name: what follows a blank is a note.
      RUN_PARAMS.INPUT_FOLDER = std::string(fio::UpToBlank(value));
    }
  }
  // Only the list is closed; the three named streams stay open in RunFiles for the readers that
  // follow.
  list.Close();
}

}  // namespace tidemill
