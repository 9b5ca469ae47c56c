// The Gaussian initial hump of the water surface (initial condition 3).
#pragma once

#include "solver/state/farray.h"

namespace tidemill {

// Reads the hump's centre X0, Y0 (cells of layer 1), circle size R (cells)
// and height A from the next four lines of the initial-condition file,
// echoes them to the log and sets Z = A exp(-18 ((i-0.5-X0)^2 +
// (j-0.5-Y0)^2) / R^2) on every cell whose depth H reaches the truncation
// depth. R = 0 is refused with the parameter report, and so is a height
// A whose water column alone breaks the CFL condition of layer 1,
// sqrt(2 g |A|) >= speedLimit (its DX / DT): no depth can carry it.
// `sectionLine` is the file line of the section heading; a line that does
// not give its number exactly one value (a decimal comma, a null value, a
// second value) is refused with its line, counted from there (the caller's
// line counter does not advance).
void GAUSS_HUMP(int IMAX, int JMAX, const FArray2<float>& H, FArray2<float>& Z, float speedLimit,
                int sectionLine);

// The hump's level at cell (i, j), as GAUSS_HUMP computes it.
float GaussLevel(int i, int j, int X0, int Y0, int R, float A);

}  // namespace tidemill
