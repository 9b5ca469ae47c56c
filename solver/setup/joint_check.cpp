/*
 * Builds and writes the joint check table of a nested layer. CHECK_JOINT starts from the parent's
 * linear sea mask, marks parent cells whose child block holds a dry cell, and hands the table to
 * WRITE_CHKJNT. WRITE_CHKJNT adds the -9 marks found in the parent's WORK grid and writes rows
 * with the integer output format. It ends the run on any open, write or close failure.
 */
#include "solver/setup/joint_check.h"

#include <bit>
#include <span>

#include "solver/fio/fio.h"
#include "solver/input/input_files.h"
#include "solver/output/result_grids.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

// The mark is the bit pattern of integer 1, not the float 1.0. IsJointMark compares bits, so only
// that exact pattern counts as a mark.
float JointMarkValue() { return std::bit_cast<float>(std::int32_t{1}); }

bool IsJointMark(float cell) { return std::bit_cast<std::int32_t>(cell) == 1; }

std::string JointCheckName(int parent, int child) {
  return "CHKJNT" + std::to_string(parent) + std::to_string(child) + ".dat";
}

void WRITE_CHKJNT(int imax, int jmax, const FArray2<std::int32_t>& table,
                  const FArray2<float>& marks, const std::string& folder, const std::string& name,
                  bool applyMarks) {
  // The output is a copy, so the caller's table stays unchanged when marks are applied.
  FArray2<std::int32_t> out = table;
  if (applyMarks) {
    for (int j = 1; j <= jmax; ++j) {
      for (int i = 1; i <= imax; ++i) {
        if (IsJointMark(marks(i, j))) out(i, j) = kJointMarked;
      }
    }
  }

  const std::filesystem::path path = ResultPath(folder, name);
  const std::string format(fio::TrimRight(fio::TrimLeft(RUN_PARAMS.OUT_FMT_INT)));
  fio::Writer writer;
  int status = writer.Open(path);
  if (status == 0 && imax >= 1) {
    try {
      const fio::Format layout(format);
      // Rows go from jmax down to 1, and writing stops at the first non-zero status.
      for (int j = jmax; j >= 1 && status == 0; --j) {
        const fio::Out row(std::span<const std::int32_t>(&out(1, j), static_cast<std::size_t>(imax)));
        status = writer.Write(layout, std::span<const fio::Out>(&row, 1));
      }
    } catch (const fio::Error& e) {
      status = e.status();
    }
  }
  const std::size_t starred = writer.StarredFields();
  if (writer.IsOpen()) {
    const int closed = writer.Close();
    // The close status is kept only when writing succeeded, so the first error is the one
    // reported.
    if (status == 0) status = closed;
  }
  if (status != 0) {
    ConsoleLine(" ERROR, ");
    // A non-positive status has no text of its own and is reported as kErrorDuringWrite.
    ConsoleLine(std::string(" ") + std::string(fio::StatusText(status > 0 ? status : fio::kErrorDuringWrite)));
    StopRun("joint check file cannot be written");
  }
  NoteStarredFields(std::string(fio::TrimRight(folder)) + std::string(fio::TrimRight(name)), format,
                    true, starred);
}

void CHECK_JOINT(LayerArray& LAYERS, int L) {
  const LAYER& child = LAYERS(L);
  const LAYER& parent = LAYERS(L - 1);
  // p child cells per parent cell side. For example, with p = 3 each footprint cell checks a 3 x 3
  // child block, and there are child.JMAX / 3 footprint rows.
  const int p = child.NPART_S;
  const float eps = RUN_PARAMS.EPS;

  FArray2<std::int32_t> table;
  table.allocate(1, parent.IMAX, 1, parent.JMAX);
  table.fill(kJointLand);
  for (int j = 1; j <= parent.JMAX; ++j) {
    for (int i = 1; i <= parent.IMAX; ++i) {
      if (parent.MASK_LIN(i, j) == 1) table(i, j) = kJointSea;
    }
  }

  // Footprint cells whose child block holds a dry cell. Parent row 1 and
  // column 1 are never part of the footprint, nor anything beyond the
  // parent grid.
  for (int r = 1; r <= child.JMAX / p; ++r) {
    ForFootprintRow(parent, child, r, [&](int ip, int jp, int ic1, int jc1) {
      for (int jc = jc1; jc < jc1 + p; ++jc) {
        for (int ic = ic1; ic < ic1 + p; ++ic) {
          if (child.H(ic, jc) < eps) table(ip, jp) = kJointMarked;
        }
      }
    });
  }

  // Passing the parent's WORK as the marks grid turns the joint marks stored there into -9 as
  // well.
  WRITE_CHKJNT(parent.IMAX, parent.JMAX, table, parent.WORK, parent.OUT_FOLDER,
               JointCheckName(L - 1, L), true);
}

}  // namespace tidemill
