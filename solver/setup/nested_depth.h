// Depths of nested layers made consistent with their children, the depth
// revision at the grid edges, and the depth and joint check files.
#pragma once

#include <string>

#include "solver/state/layer.h"

namespace tidemill {

// From the innermost child outwards, replaces the parent's depth over every
// aligned child by the mean of the child's depths in each parent cell.
void NEST_DEPTH(LayerArray& LAYERS, int NLAYER);

// Per layer: the minimum depth GX1 of the wet cells of linear layers (asking
// on the console for GX1 and GX2 while GX1 < GX2), the edge revision with
// its log report, the depth check file CHKDEPTH<L>.<ext>, and for aligned
// children the joint marks and the joint check file; then the CFL check.
void REVISE_DEPTH(LayerArray& LAYERS, int NLAYER);

// Marks the joint cells of child layer L in its parent's WORK grid.
void REVISE_EDGES(LayerArray& LAYERS, int L);
// Marks the parent cells along one side of the child's footprint: kind 1
// along parent row j0, kind 2 along parent column i0.
void REVISE_SIDE(LayerArray& LAYERS, int L, int i0, int j0, int c0, int r0, int kind);

// CHKDEPTH<L>.<ext>.
std::string DepthCheckName(int L, const std::string& extension);

// Writes a real grid of layer L as a check file in its output folder: a
// text grid with the real output format, or for "nc"/"grd" a copy of the
// layer's bathymetry file with its variable "z" replaced.
void WriteLayerCheckGrid(LayerArray& LAYERS, int L, const FArray2<float>& grid,
                         const std::string& name);

}  // namespace tidemill
