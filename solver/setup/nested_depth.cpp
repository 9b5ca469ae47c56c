/*
 * Prepares the depths of nested layers after they are read. NEST_DEPTH averages each aligned
 * child's depths into its parent's footprint cells, from the last layer down, so a layer already
 * holds its child's averages before it is averaged into its own parent. REVISE_DEPTH then goes
 * through the layers in ascending order. It raises shallow wet cells of linear layers to GX1,
 * copies a dry inner neighbour's depth onto wet edge cells and logs each one, and writes the depth
 * check file. For aligned children it also marks joint cells through REVISE_EDGES and REVISE_SIDE
 * and runs CHECK_JOINT, and the CFL check closes the pass.
 */
#include "solver/setup/nested_depth.h"


#include <filesystem>

#include "solver/fio/fio.h"
#include "solver/input/grid_reader.h"
#include "solver/input/input_files.h"
#include "solver/output/result_grids.h"
#include "solver/setup/bathymetry.h"
#include "solver/setup/joint_check.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Asks for a new value of GX1 or GX2 on the console.
float AskValue(const char* prompt) {
  ConsoleLine(prompt);
  for (;;) {
    const std::string line = ReadConsoleLine();
    float value = 0.0f;
    const int status = fio::ReadListInternal(line, {value});
    // Status 0 returns the value read, and a positive status prints its text and ends the run. Any
    // other status, such as an empty line, reads the next line, so the input "\n0.5" yields 0.5.
    if (status == 0) return value;
    if (status > 0) {
      ConsoleLine(std::string(" ") + std::string(fio::StatusText(status)));
      StopRun("console entry cannot be read");
    }
    // An empty line: the value is on a later line.
  }
}

}  // namespace

std::string DepthCheckName(int L, const std::string& extension) {
  // Only the extension up to its first blank is kept, so layer 10 with "nc" gives CHKDEPTH10.nc.
  return "CHKDEPTH" + std::to_string(L) + "." + std::string(fio::UpToBlank(extension));
}

void WriteLayerCheckGrid(LayerArray& LAYERS, int L, const FArray2<float>& grid,
                         const std::string& name) {
  const LAYER& l = LAYERS(L);
  WriteCellGrid(l.IMAX, l.JMAX, grid, l.OUT_FOLDER, name, RUN_PARAMS.INPUT_FOLDER, l.BATHY_FILE);
}

void NEST_DEPTH(LayerArray& LAYERS, int NLAYER) {
  // Going downwards, layer L's depths are averaged into L-1 before L-1 is averaged into L-2.
  for (int L = NLAYER; L >= 2; --L) {
    const LAYER& child = LAYERS(L);
    // Children with CART_IN_SPH == 1 are skipped here and in REVISE_DEPTH, so their parent keeps
    // its own depths.
    if (child.CART_IN_SPH == 1) continue;
    LAYER& parent = LAYERS(L - 1);
    const int p = child.NPART_S;
    const float cells = static_cast<float>(p * p);
    // r counts rows of child blocks, JMAX / p of them. The callback receives the parent cell (ip,
    // jp) and the lower-left cell (ic1, jc1) of its p x p child block.
    for (int r = 1; r <= child.JMAX / p; ++r) {
      ForFootprintRow(parent, child, r, [&](int ip, int jp, int ic1, int jc1) {
        float sum = 0.0f;
        for (int jc = jc1; jc < jc1 + p; ++jc) {
          for (int ic = ic1; ic < ic1 + p; ++ic) sum += child.H(ic, jc);
        }
        // Dry (negative) child cells are averaged in too: one -1 among eight 30 m cells gives (240
        // - 1) / 9 = 239/9, about 26.56.
        parent.H(ip, jp) = sum / cells;
      });
    }
  }
}

void REVISE_SIDE(LayerArray& LAYERS, int L, int i0, int j0, int c0, int r0, int kind) {
  const LAYER& child = LAYERS(L);
  LAYER& parent = LAYERS(L - 1);
  const int p = child.NPART_S;
  const float eps = RUN_PARAMS.EPS;

  // The parent cell is marked only if it is wet itself and more than half of its child block is
  // wet. With p = 3 that needs at least 5 of 9 cells, so a block left with 3 wet cells stays
  // unmarked.
  const auto visit = [&](int ip, int jp, int c, int r) {
    int wet = 0;
    for (int jc = r; jc <= r + p - 1; ++jc) {
      for (int ic = c; ic <= c + p - 1; ++ic) {
        if (child.H(ic, jc) >= eps) ++wet;
      }
    }
    if (parent.H(ip, jp) >= eps && wet > (p * p) / 2) parent.WORK(ip, jp) = JointMarkValue();
  };

  // Kind 1 walks parent row j0 from column i0, one parent cell per p child columns. It skips
  // parent column 1 and row 1 and stops at the parent's last column or the child's last whole
  // block. Any kind other than 1 or 2 marks nothing.
  if (kind == 1) {
    const int lastBlock = child.IMAX - p + 1;
    if (c0 > lastBlock) return;
    if (j0 <= 1 || j0 > parent.JMAX) return;
    for (int i = i0, c = c0; i <= parent.IMAX && c <= lastBlock; ++i, c += p) {
      if (i <= 1) continue;
      visit(i, j0, c, r0);
    }
  } else if (kind == 2) {
    const int lastBlock = child.JMAX - p + 1;
    if (r0 > lastBlock || i0 <= 1 || i0 > parent.IMAX) return;
    for (int j = j0, r = r0; j <= parent.JMAX && r <= lastBlock; ++j, r += p) {
      if (j <= 1) continue;
      visit(i0, j, c0, r);
    }
  }
}

void REVISE_EDGES(LayerArray& LAYERS, int L) {
  const LAYER& child = LAYERS(L);
  const LAYER& parent = LAYERS(L - 1);
  const int p = child.NPART_S;
  // JOINT(1) and JOINT(3) are the footprint's first and last parent columns, and JOINT(2) and
  // JOINT(4) its first and last rows: 3, 3, 6 and 5 for a child from cell (3, 3) over columns 3..6
  // and rows 3..5.
  const int j1 = parent.JOINT(1), j2 = parent.JOINT(2), j3 = parent.JOINT(3),
            j4 = parent.JOINT(4);
  // The four calls cover the bottom row, the right column (from the child's last block column),
  // the top row (from its last block row) and the left column. Corner cells are visited twice and
  // get the same mark.
  REVISE_SIDE(LAYERS, L, j1, j2, 1, 1, 1);
  REVISE_SIDE(LAYERS, L, j3, j2, child.IMAX - p + 1, 1, 2);
  REVISE_SIDE(LAYERS, L, j1, j4, 1, child.JMAX - p + 1, 1);
  REVISE_SIDE(LAYERS, L, j1, j2, 1, 1, 2);
}

void REVISE_DEPTH(LayerArray& LAYERS, int NLAYER) {
  const fio::Format cellLine("(1X,A,1X,A2,I4,1X,A2,I4)");
  for (int L = 1; L <= NLAYER; ++L) {
    LAYER& l = LAYERS(L);

    if (l.NONLINEAR == 0) {
      // The prompt repeats until GX1 >= GX2. GX1 and GX2 are run-wide, so later linear layers find
      // the rule already met and are not asked.
      while (RUN_PARAMS.GX1 < RUN_PARAMS.GX2) {
        ConsoleLine("  Truncation of water area in Linear-eq : GX1 ");
        ConsoleLine("  Limit depth of dispersion             : GX2 ");
        ConsoleLine("  GX1 must be LARGER than GX2 ");
        RUN_PARAMS.GX1 = AskValue("  GX1=");
        RUN_PARAMS.GX2 = AskValue("  GX2=");
      }
      // Only wet cells shallower than GX1 are raised, and dry cells keep their depth: with GX1 =
      // 0.5, 0.2 becomes 0.5 and 0.0 stays.
      for (float& h : l.H) {
        if (h >= RUN_PARAMS.EPS && h < RUN_PARAMS.GX1) h = RUN_PARAMS.GX1;
      }
    }

    LogLine();
    LogLine(" *** Locations of the revised bathmetry data at boundary ***");
    const float eps = RUN_PARAMS.EPS;
    const auto wet = [&](int i, int j) { return l.H(i, j) >= eps; };
    int revised = 0;
    const auto revise = [&](const char* side, int i, int j, int ii, int jj) {
      // A wet edge cell with a dry inward neighbour takes that neighbour's depth and so turns dry.
      // For example, parent (1, 2) at 20 m beside (2, 2) at -3 m becomes -3 and logs "left i= 1 j=
      // 2".
      if (wet(i, j) && !wet(ii, jj)) {
        l.H(i, j) = l.H(ii, jj);
        LogLine(fio::WriteWhole(cellLine, {side, "i=", i, "j=", j}));
        ++revised;
      }
    };
    // A grid one cell wide has no inner neighbour on that axis.
    if (l.IMAX >= 2) {
      for (int j = 1; j <= l.JMAX; ++j) revise("left", 1, j, 2, j);
      for (int j = 1; j <= l.JMAX; ++j) revise("right", l.IMAX, j, l.IMAX - 1, j);
    }
    if (l.JMAX >= 2) {
      for (int i = 1; i <= l.IMAX; ++i) revise("down", i, 1, i, 2);
      for (int i = 1; i <= l.IMAX; ++i) revise("up", i, l.JMAX, i, l.JMAX - 1);
    }
    // The count covers all four sides of this layer: three revisions in the parent give "L=   3".
    LogLine(fio::WriteWhole(fio::Format("(1X,A3,I4)"), {"L=", revised}));

    WriteLayerCheckGrid(LAYERS, L, l.H, DepthCheckName(L, RUN_PARAMS.OUT_EXT));

    // The child's own edge revision above comes first, so the joint marks count the revised child
    // cells. Its parent was already revised and written in an earlier pass of the loop.
    if (L >= 2 && l.CART_IN_SPH != 1) {
      REVISE_EDGES(LAYERS, L);
      CHECK_JOINT(LAYERS, L);
    }
  }
  // The CFL check runs once, after every layer is revised.
  CHECK_CFL(LAYERS, NLAYER);
}

}  // namespace tidemill
