/*
 * Validates the model switches of each layer and then prints the numerical model of each. Bad 0/1
 * switches and even temporal partition numbers are collected over all layers before stopping the
 * run. Each child's coordinate system and equations are then checked against its parent. The
 * report prints the equation and wave model, followed by the coordinate system line, for each
 * layer.
 */
#include "solver/setup/model_checks.h"

#include <string>

#include "solver/fio/fio.h"
#include "solver/setup/setup_report.h"

namespace tidemill {

namespace {

// The line that names the offending layer after each message.
std::string LayerLine(int L) { return fio::Write(fio::Format("(A6,I3)"), {"Layer", L}); }

}  // namespace

void CHECK_MODEL(LayerArray& LAYERS, int NLAYER) {
  // Errors are collected, so every bad switch of every layer is printed before the run stops.
  bool failed = false;
  for (int L = 1; L <= NLAYER; ++L) {
    const LAYER& l = LAYERS(L);
    if (l.DISPERSIVE != 0 && l.DISPERSIVE != 1) {
      ConsoleLine(fio::Write(fio::Format("(A40)"), {"Fail to read the dispersive term in"}));
      ConsoleLine(LayerLine(L));
      failed = true;
    }
    // The steps take a layer as nonlinear at 1 and make the arrays of the
    // linear step at 0 only: any other value would run the linear step on
    // arrays never made.
    if (l.NONLINEAR != 0 && l.NONLINEAR != 1) {
      ConsoleLine(fio::Write(fio::Format("(A39)"), {"Fail to read the nonlinear term in"}));
      ConsoleLine(LayerLine(L));
      failed = true;
    }
    if (l.COORD != 0 && l.COORD != 1) {
      ConsoleLine(fio::Write(fio::Format("(A42)"), {"Fail to read the coordinate system in"}));
      ConsoleLine(LayerLine(L));
      failed = true;
    }
  }
  if (failed) {
    ConsoleLine(" ERROR: These parameters are defined as a (1 or 0)");
    StopRun("model switches must be 0 or 1");
  }

  for (int L = 1; L <= NLAYER; ++L) {
    // With C++ remainder, a negative odd value gives -1 and fails, just as an even one does. For
    // example, 3 passes while 2 and -3 fail.
    if (LAYERS(L).NPART_T % 2 != 1) {
      ConsoleLine(fio::Write(fio::Format("(A14,I3)"), {"Error in Layer", L}));
      failed = true;
    }
  }
  if (failed) {
    ConsoleLine(" Partition number of the temporal grid must be odd");
    StopRun("temporal partition number must be odd");
  }

  // A spherical child needs a spherical parent, and a nonlinear parent needs a nonlinear child.
  // The first pair that breaks a rule stops the run.
  for (int L = 2; L <= NLAYER; ++L) {
    const LAYER& child = LAYERS(L);
    const LAYER& parent = LAYERS(L - 1);
    if (child.COORD == 1 && parent.COORD != 1) {
      ConsoleLine(" ERROR : You can not change Cartesian to Spherical coordinate systems");
      ConsoleLine(LayerLine(L));
      StopRun("spherical layer inside a Cartesian parent");
    }
    if (parent.NONLINEAR == 1 && child.NONLINEAR != 1) {
      ConsoleLine(" ERROR : You can not change Non-linear to linear equations");
      ConsoleLine(LayerLine(L));
      StopRun("linear layer inside a nonlinear parent");
    }
  }

  ConsoleLine();
  ConsoleLine(" [Numerical model]");
  for (int L = 1; L <= NLAYER; ++L) {
    const LAYER& l = LAYERS(L);
    // The equation word keeps one trailing blank before the wave model.
    std::string equation = l.NONLINEAR == 1 ? "NONLINEAR " : "LINEAR ";
    equation += l.DISPERSIVE == 1 ? "DISPERSIVE-WAVE MODEL" : "LONG-WAVE MODEL";
    // The equation is padded to 50 characters to fill its A50 field.
    ConsoleLine(fio::Write(fio::Format("(A7,I3,A2,A50)"),
                           {"REGION", L, ": ", fio::Pad(equation, 50)}));
    ConsoleLine(fio::Write(fio::Format("(12X,A50)"),
                           {fio::Pad(l.COORD == 1 ? "WITH SPHERICAL COORDINATE SYSTEM"
                                                  : "WITH CARTESIAN COORDINATE SYSTEM",
                                     50)}));
    ConsoleLine();
  }
}

}  // namespace tidemill
