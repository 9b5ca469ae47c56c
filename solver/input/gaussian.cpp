#include "solver/input/gaussian.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "solver/fio/fio.h"
#include "solver/input/initial_file.h"
#include "solver/input/input_files.h"
#include "solver/input/value_lines.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

[[noreturn]] void ParameterError(int status) {
  ConsoleLine();
  ConsoleLine(" ***************");
  ConsoleLine(" " + std::string(IO_STATUS_TEXT(status)));
  ConsoleLine(" error in setting parameters of Gaussian distribution");
  StopRun("Gaussian parameters cannot be read");
}

// The refusal of a parameter line: the message, the line and the parameter
// report's last line.
[[noreturn]] void RefuseHump(const std::string& refusal, int line) {
  ConsoleLine();
  ConsoleLine(" ***************");
  ConsoleLine(refusal);
  ConsoleLine(LineLocator(line, " in " + std::string(kInitialFileLabel)));
  ConsoleLine(" error in setting parameters of Gaussian distribution");
  StopRun(refusal);
}

// A line that does not give its number exactly one value (a decimal comma,
// a null value, a second value).
void RefuseHumpValue(const std::string& field, fio::In item, int line) {
  const std::string refusal = OneValueRefusal(fio::TrimRight(fio::TrimLeft(field)), {item});
  if (!refusal.empty()) RefuseHump(refusal, line);
}

// The next line of the initial-condition file. The status reports of the
// hump's lines carry no line number; `line` counts them for the refusals.
std::string NextLine(int& line) {
  ++line;
  std::string rec;
  const int st = Files().fault.ReadLine(rec);
  if (st != 0) ParameterError(st < 0 ? fio::kEndOfFileDuringRead : st);
  return rec;
}

// An integer field: a line that does not give it exactly one value is
// refused with its line (a null value in its place before anything else,
// as it leaves no value to look at), and so is a value with a decimal
// point or an exponent.
std::int32_t ReadInteger(int& line) {
  const std::string field = fio::Columns(NextLine(line), 31, 60);
  std::string token;
  const int tokenStatus = fio::ReadListInternal(field, {token});
  std::int32_t v = 0;
  if (tokenStatus == 0) RefuseHumpValue(field, v, line);
  if (tokenStatus != 0 || token.empty() || token.find_first_of(".eEdD") != std::string::npos) {
    ParameterError(fio::kInputConversion);
  }
  const int st = fio::ReadListInternal(field, {v});
  if (st != 0) ParameterError(st > 0 ? st : fio::kInputConversion);
  return v;
}

}  // namespace

float GaussLevel(int i, int j, int X0, int Y0, int R, float A) {
  const float s = 3.0f / static_cast<float>(R);
  const float dx = s * (static_cast<float>(i) - 0.5f) - s * static_cast<float>(X0);
  const float dy = s * (static_cast<float>(j) - 0.5f) - s * static_cast<float>(Y0);
  return A * std::exp(-2.0f * (dx * dx + dy * dy));
}

void GAUSS_HUMP(int IMAX, int JMAX, const FArray2<float>& H, FArray2<float>& Z, float speedLimit,
                int sectionLine) {
  LogLine();
  LogLine(" **** Gauss Distribution ****");
  int line = sectionLine;
  const std::int32_t X0 = ReadInteger(line);
  LogLine(fio::WriteWhole(fio::Format("(A30,I8)"), {"Origin on numerical grid-x   :", X0}));
  const std::int32_t Y0 = ReadInteger(line);
  LogLine(fio::WriteWhole(fio::Format("(A30,I8)"), {"Origin on numerical grid-y   :", Y0}));
  const std::int32_t R = ReadInteger(line);
  LogLine(fio::WriteWhole(fio::Format("(A30,I8)"), {"Circle size (Grid number)    :", R}));
  // The width 3 / R is undefined for R = 0.
  if (R == 0) RefuseHump(" ERROR; the circle size must not be 0", line);
  float A = 0.0f;
  {
    const std::string field = fio::Columns(NextLine(line), 31, 60);
    const int st = fio::ReadListInternal(field, {A});
    if (st != 0) ParameterError(st > 0 ? st : fio::kInputConversion);
    RefuseHumpValue(field, A, line);
    // A height that is not a number would be the whole initial level.
    if (!std::isfinite(A)) {
      ConsoleLine();
      ConsoleLine(" ***************");
      ConsoleLine(" ERROR; the maximum value is not a finite number: " +
                  std::string(fio::TrimRight(fio::TrimLeft(field))));
      ConsoleLine(" error in setting parameters of Gaussian distribution");
      StopRun("Gaussian height not finite");
    }
    // A hump that breaks the CFL condition on its own, whatever the depth
    // under it, would only run into levels that are not numbers.
    const float speed = std::sqrt(2.0f * RUN_PARAMS.GRAV * std::fabs(A));
    if (!(speed < speedLimit)) {
      ConsoleLine();
      ConsoleLine(" ***************");
      ConsoleLine(" ERROR; the maximum value is too large for the time step: " +
                  std::string(fio::TrimRight(fio::TrimLeft(field))));
      ConsoleLine(fio::Write(fio::Format("(A,F0.2,A,F0.2,A)"),
                             {" a water column of that height moves at ", speed,
                              " m/s, not below dx/dt = ", speedLimit, " m/s of Region 1"}));
      ConsoleLine(" error in setting parameters of Gaussian distribution");
      StopRun("Gaussian height too large");
    }
  }
  LogLine(fio::WriteWhole(fio::Format("(A30,F8.2)"), {"Maximum value                :", A}));

  for (int j = 1; j <= JMAX; ++j) {
    for (int i = 1; i <= IMAX; ++i) {
      if (H(i, j) >= RUN_PARAMS.EPS) Z(i, j) = GaussLevel(i, j, X0, Y0, R, A);
    }
  }
}

}  // namespace tidemill
