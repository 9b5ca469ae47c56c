// The joint check table of a child layer over its parent grid
// (CHKJNT<parent><child>.dat) and the output path of the check files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "solver/state/layer.h"

namespace tidemill {

// Table values.
inline constexpr std::int32_t kJointLand = 1;     // outside the parent's sea mask
inline constexpr std::int32_t kJointSea = -1;     // inside it
inline constexpr std::int32_t kJointMarked = -9;  // dry child cells, or a joint cell

// The joint mark that REVISE_SIDE stores in a cell of the parent's WORK
// grid: the integer 1 in the cell's four bytes.
float JointMarkValue();
bool IsJointMark(float cell);

// Builds the table of child layer L (2..NLAYER) and writes it to the
// parent's output folder as CHKJNT<parent><child>.dat.
void CHECK_JOINT(LayerArray& LAYERS, int L);

// Writes the table (1..imax x 1..jmax) row by row from the top with the
// integer output format, -9 in the cells that the marks grid marks when
// applyMarks is set. Ends the run when the file cannot be written.
void WRITE_CHKJNT(int imax, int jmax, const FArray2<std::int32_t>& table,
                  const FArray2<float>& marks, const std::string& folder, const std::string& name,
                  bool applyMarks);

// CHKJNT<parent><child>.dat (the two numbers written in full).
std::string JointCheckName(int parent, int child);

}  // namespace tidemill
