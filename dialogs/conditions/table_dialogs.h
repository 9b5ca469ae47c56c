// The three table dialogs without their windows: the earthquake waveforms
// (three cases of time and EW, NS, UD accelerations), the rainfall table
// and the pore-pressure-ratio table. Each reads its whole sheet again at
// every OK, checks the rows and lists the faulty ones (two lines each, at
// most 200 lines); the positions of every report let a double click jump
// to the faulty row.
//
// Numbers are read from the cells without the process locale.
#pragma once

#include <string>
#include <vector>

#include "controls/sheet_model.h"
#include "dialogs/conditions/control_states.h"
#include "model/point_arrays.h"
#include "model/quake_wave.h"
#include "model/time_history.h"

namespace table_dlg {

inline constexpr int kMaxListLines = 200;
inline constexpr int kExtraRows = 1000;
inline constexpr int kPasteRoom = 100000;

// The last row (from 1) that holds any text in columns 1 .. cols; 0 for
// an empty sheet.
int DataRowCount(const ISheet& sheet);

// The result of a check: the lines for the list and, per report, x = the
// case number (waveforms) or the row number (tables), y = the row number
// (waveforms) or the row's time in seconds as read (tables).
struct CheckResult {
  std::vector<std::string> lines;
  Point2DArray positions;
  bool Passed() const { return lines.empty(); }
};

// --- Rainfall and pore-pressure ratio ---------------------------------------------

// The column headers and the decimals of the value column.
struct TableLayout {
  const char* timeHeader;
  const char* valueHeader;
  int valueDecimals;
};
TableLayout RainLayout();
TableLayout RuLayout();

// Writes the headers, the row count (points + 1000) and the rows (time in
// minutes with 1 decimal, the value with the layout's decimals). Both
// columns hold numbers (an empty cell keeps its meaning).
void ShowTable(ISheet& sheet, const Point2DArray& points, const TableLayout& layout);
// Reads rows 1 .. DataRowCount: the time in minutes × 60 rounded to
// 0.1 s (empty: -9e32), the value rounded to the layout's decimals
// (empty: 0).
void ReadTable(const ISheet& sheet, const TableLayout& layout, Point2DArray& points);
// The check shared by both tables (times rising strictly; empty cells).
CheckResult CheckTable(const Point2DArray& points);
// The working tables as reading the sheet leaves them: cleared, dated
// 2014-01-01 00:00:00, with the rows read.
void ReadRainTable(const ISheet& sheet, RainHistory& table);
void ReadRuTable(const ISheet& sheet, RuHistory& table);
// The pitch note of the rainfall dialog (message 1236), and whether it is
// shown (a pitch other than 1).
std::string PitchNote(double pitch);
bool ShowPitchNote(double pitch);
// The ru dialog's pitch and speed-limit fields (numbers) on opening.
inline constexpr int kRuPitchField = 1638;
inline constexpr int kRuSpeedField = 1642;
CControlStates RuPitchStates(const RuHistory& table);
// The ru dialog's OK after a passed check: the pitch rounded to a whole
// number and the speed limit to 2 decimals (non-numbers read 0).
void StoreRuPitch(const std::string& pitchText, const std::string& speedText, RuHistory& table);

// --- Earthquake waveforms -----------------------------------------------------------

// Writes the rows of one case (time 3 decimals, accelerations 4); the four
// columns hold numbers.
void ShowQuakeCase(ISheet& sheet, const QuakeWaveCase& wave);
// Rebuilds one case from its sheet (name trimmed) and checks it: reports
// go to `result` with the case number (1 .. 3); the extremes are those of
// the accepted samples.
void ReadQuakeCase(const ISheet& sheet, const std::string& name, int caseNumber,
                   QuakeWaveCase& wave, CheckResult& result);

// The report (0-based) of a list line and the cell it points at: column 1
// of the reported row. False when the line has no report.
bool ReportOfLine(const CheckResult& result, int line, int& report);

}  // namespace table_dlg
