/*
 * Moves the rainfall, ru and earthquake waveform tables between sheets and their model arrays, and
 * checks the rows read back. ShowTable and ShowQuakeCase fill number columns and leave a margin of
 * blank rows; ShowTable writes times in minutes. The readers rebuild the arrays from row 1 down to
 * the last row holding text, rounding every cell, and ReadQuakeCase also checks the rows and
 * collects the extremes. Each faulty row goes through AddReport as two list lines and one
 * position. ReportOfLine maps a clicked list line back to its report.
 */
#include "dialogs/conditions/table_dialogs.h"

#include <algorithm>

#include "controls/sheet_cells.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "platform/number_format.h"

namespace table_dlg {

namespace {

// 2014-01-01 00:00:00 as a day count from 1899-12-30.
constexpr double kTableDate = 41640.0;

// Lines and positions stay paired only up to the cap. Both lines are added only while fewer than
// kMaxListLines exist, so the list stops at 200 lines (100 reports), but every report still adds
// its position: 150 faulty rows give 200 lines and 150 positions.
void AddReport(CheckResult& result, const std::string& line1, const std::string& line2, double x,
               double y) {
  if (static_cast<int>(result.lines.size()) < kMaxListLines) {
    result.lines.push_back(line1);
    result.lines.push_back(line2);
  }
  result.positions.Add(x, y);
}

const std::string kIndent(10, ' ');

}  // namespace

// Scans from the bottom up so trailing blank rows, such as the margin the Show functions add, are
// never read. Row 0 holds headers and is never counted. Blank rows inside the data still count, so
// they reach the readers as rows with missing values.
int DataRowCount(const ISheet& sheet) {
  const int cols = sheet.GetMaxCols();
  for (int r = sheet.GetMaxRows(); r >= 1; --r)
    for (int c = 1; c <= cols; ++c)
      if (!sheet.GetText(c, r).empty()) return r;
  return 0;
}

TableLayout RainLayout() { return {"Time\n(min)", "10分間雨量\n(mm)", 1}; }
TableLayout RuLayout() { return {"Time\n(min)", "ru\n(0.0-1.0)", 2}; }

void ShowTable(ISheet& sheet, const Point2DArray& points, const TableLayout& layout) {
  SheetSetText(sheet, 1, 0, layout.timeHeader);
  SheetSetText(sheet, 2, 0, layout.valueHeader);
  sheet.SetNumberColumn(1, {});
  sheet.SetNumberColumn(2, {});
  sheet.SetMaxRows(points.GetCount() + kExtraRows);
  for (int i = 0; i < points.GetCount(); ++i) {
    const Point2D& p = points[i];
    // Times are kept in seconds and shown in minutes; the empty marker is passed through undivided
    // so it stays recognisable.
    SheetSetDouble(sheet, 1, i + 1, p.x == kNoValue ? kNoValue : p.x / 60.0, 1);
    SheetSetDouble(sheet, 2, i + 1, p.y, layout.valueDecimals);
  }
}

void ReadTable(const ISheet& sheet, const TableLayout& layout, Point2DArray& points) {
  points.RemoveAll();
  // Every row up to the last filled one becomes a point, blank rows included, so point i is always
  // sheet row i + 1 and the row numbers in reports match the sheet.
  const int n = DataRowCount(sheet);
  for (int r = 1; r <= n; ++r) {
    // A missing time reads as kNoValue and is reported by CheckTable, while a missing or
    // non-numeric value reads as 0 and passes; ("2", "x") gives (120, 0).
    double t = SheetGetDouble(sheet, 1, r, kNoValue);
    double v = SheetGetDouble(sheet, 2, r, 0.0);
    // Minutes become seconds rounded to 0.1 s: 1.234 min gives 74.04 s, stored as 74.0.
    if (t != kNoValue) t = RoundToDecimals(t * 60.0, 1);
    if (v != kNoValue) v = RoundToDecimals(v, layout.valueDecimals);
    points.Add(t, v);
  }
}

CheckResult CheckTable(const Point2DArray& points) {
  CheckResult result;
  // The last accepted row, which later times must exceed; rows with a missing time or value never
  // become it.
  const Point2D* reference = nullptr;
  double lastReported = kNoValue;
  for (int i = 0; i < points.GetCount(); ++i) {
    const Point2D& p = points[i];
    const int row = i + 1;
    const bool defined = p.x != kNoValue && p.y != kNoValue;
    if (!defined) {
      const std::string line2 =
          kIndent + (p.x == kNoValue ? std::string("(Input Time is Empty)")
                                     : platform::Format("(Input Time %.1f)", p.x / 60.0));
      AddReport(result, platform::Format(" Row %d -- ", row) + LoadMessageText(1225, 0), line2, row,
                p.x);
      continue;
    }
    // A non-rising time is reported only once per reference time. After a report, lastReported
    // holds that reference time, and the next row that fails against the same reference is
    // accepted as the new reference instead. With 10, 20, 5, 20, 15 minutes, row 3 is reported and
    // rows 4 and 5 are accepted without a report.
    if (reference != nullptr && reference->x >= p.x && reference->x != lastReported) {
      const int variant = reference->x > p.x ? 0 : 1;
      AddReport(result, platform::Format(" Row %d -- ", row) + LoadMessageText(1223, variant),
                kIndent + platform::Format("(Last Time %.1f , Input Time %.1f)",
                                           reference->x / 60.0, p.x / 60.0),
                row, p.x);
      lastReported = reference->x;
      // The reference stays on the earlier row, so the following row is compared with it again.
      continue;
    }
    reference = &p;
  }
  return result;
}

void ReadRainTable(const ISheet& sheet, RainHistory& table) {
  table.Clear();
  table.date = platform::ArchiveDate{0, kTableDate};
  ReadTable(sheet, RainLayout(), table.samples);
}

void ReadRuTable(const ISheet& sheet, RuHistory& table) {
  table.Clear();
  table.date = platform::ArchiveDate{0, kTableDate};
  ReadTable(sheet, RuLayout(), table.samples);
}

std::string PitchNote(double pitch) {
  // The pitch is printed with no decimals (20 gives "20") between the two parts of message 1236.
  return LoadMessageText(1236, 0) + platform::Format("%.0f", pitch) + " " + LoadMessageText(1236, 1);
}

bool ShowPitchNote(double pitch) { return pitch != 1.0; }

CControlStates RuPitchStates(const RuHistory& table) {
  CControlStates st;
  st.DeclareNumber(kRuPitchField, kWholeNumberRule);  // stored as a whole number
  st.DeclareNumber(kRuSpeedField);
  st.SetNumber(kRuPitchField, table.timeStepFactor, 0);
  st.SetNumber(kRuSpeedField, table.speedLimit, 2);
  return st;
}

void StoreRuPitch(const std::string& pitchText, const std::string& speedText, RuHistory& table) {
  // ParseLeadingDouble reads only the leading number, so empty or non-numeric text stores 0; "2.5"
  // becomes 3 and "0.125" becomes 0.13.
  table.timeStepFactor = RoundToDecimals(platform::ParseLeadingDouble(pitchText), 0);
  table.speedLimit = RoundToDecimals(platform::ParseLeadingDouble(speedText), 2);
}

void ShowQuakeCase(ISheet& sheet, const QuakeWaveCase& wave) {
  for (int c = 1; c <= 4; ++c) sheet.SetNumberColumn(c, {});
  sheet.SetMaxRows(wave.samples.GetCount() + kExtraRows);
  for (int i = 0; i < wave.samples.GetCount(); ++i) {
    const Point4D& s = wave.samples[i];
    SheetSetDouble(sheet, 1, i + 1, s.t, 3);
    SheetSetDouble(sheet, 2, i + 1, s.x, 4);
    SheetSetDouble(sheet, 3, i + 1, s.y, 4);
    SheetSetDouble(sheet, 4, i + 1, s.z, 4);
  }
}

void ReadQuakeCase(const ISheet& sheet, const std::string& name, int caseNumber, QuakeWaveCase& wave,
                   CheckResult& result) {
  wave.Clear();
  wave.name = TrimWhiteSpace(name);
  const int n = DataRowCount(sheet);
  for (int r = 1; r <= n; ++r) {
    double v[4];
    for (int c = 0; c < 4; ++c) {
      // Any missing cell reads kNoValue, so the row is reported as empty data. Present cells are
      // rounded before the checks, time to 3 decimals and accelerations to 4, so 0.12345 becomes
      // 0.123 and two times that differ only past the third decimal count as equal.
      v[c] = SheetGetDouble(sheet, c + 1, r, kNoValue);
      if (v[c] != kNoValue) v[c] = RoundToDecimals(v[c], c == 0 ? 3 : 4);
    }
    // Point4D takes the three accelerations first and the time last, matching the s.x, s.y, s.z
    // and s.t reads below.
    wave.samples.Add(v[1], v[2], v[3], v[0]);
  }
  // Maxima start at the empty marker and minima at 9e32, so a case without any accepted row keeps
  // these sentinels.
  double maxima[3] = {kNoValue, kNoValue, kNoValue};
  double minima[3] = {9e32, 9e32, 9e32};
  const Point4D* last = nullptr;
  double marker = kNoValue;
  for (int i = 0; i < wave.samples.GetCount(); ++i) {
    const Point4D& s = wave.samples[i];
    const int row = i + 1;
    if (s.t == kNoValue || s.x == kNoValue || s.y == kNoValue || s.z == kNoValue) {
      AddReport(result, platform::Format(" Case %d  Row %d -- Empty Data.", caseNumber, row),
                kIndent + platform::Format("(Input Time %.3f)", s.t), caseNumber, row);
      continue;
    }
    // last is the latest accepted row, and marker is the time of the row the last report was made
    // against. Because of marker, the next complete row after a report is accepted even if it is
    // earlier. With times 0, 1, 2, 1.5, 1.6, 3, row 4 is reported, 1.6 becomes last, and 3 then
    // follows without a report.
    if (last == nullptr || s.t > last->t || last->t == marker) {
      last = &s;
      const double values[3] = {s.x, s.y, s.z};
      for (int c = 0; c < 3; ++c) {
        // Only accepted rows feed the extremes; reported and empty rows are left out.
        maxima[c] = std::max(maxima[c], values[c]);
        minima[c] = std::min(minima[c], values[c]);
      }
      continue;
    }
    // Equal times use variant 1 of message 1223, and earlier times variant 0.
    const int variant = s.t == last->t ? 1 : 0;
    AddReport(result,
              platform::Format(" Case %d  Row %d -- ", caseNumber, row) + LoadMessageText(1223, variant),
              kIndent + platform::Format("(Last Time %.3f , Input Time %.3f)", last->t, s.t),
              caseNumber, row);
    marker = last->t;
  }
  wave.maxEW = maxima[0];
  wave.maxNS = maxima[1];
  wave.maxUD = maxima[2];
  wave.minEW = minima[0];
  wave.minNS = minima[1];
  wave.minUD = minima[2];
}

bool ReportOfLine(const CheckResult& result, int line, int& report) {
  if (line < 0) return false;
  report = line / 2;
  return report < result.positions.GetCount();
}

}  // namespace table_dlg
