// The record of one nested grid layer of tidemill and the array of records.
//
// Everything that belongs to one layer lives in its LAYER record: the
// values of the layer's block of the control file, the values the set-up
// derives from them, the gauge, seawall and river tables, the input file
// names and every per-cell array. LayerArray holds eleven records: records
// 1..NLAYER are the layers (layer 1 outermost, record L-1 the parent of
// layer L), record NLAYER+1 only serves as the child of the last layer.
//
// Conventions:
//   * int32 values are std::int32_t, 4-byte reals float, plane coordinates
//     and projection origins double.
//   * Switches are 0/1 unless stated; OUTSEL holds -1 (selected) or 0.
//   * Cell (i, j): i = 1..IMAX west to east, j = 1..JMAX south to north,
//     i varying fastest (FArray). M lives on the x faces i = 0..IMAX, N on
//     the y faces j = 0..JMAX. Two-level arrays: level 1 old, level 2 new.
//   * Depths are positive below the datum (H > 0 is sea).
//   * Text fields hold the bytes as the control and option files give them
//     (code page 932), left-adjusted, without their blank padding and cut to
//     their width (kNameWidth, kFolderWidth) by the reader that fills them,
//     as the texts of RUN_PARAMS. An empty text is a name not given.
//   * Arrays are created by ALLOC_LAYERS once IMAX and JMAX are known and
//     keep their bounds for the run; an array that exists only under a
//     switch (NONLINEAR = 0, DISPERSIVE > 0, CART_IN_SPH = 1, landslide or
//     debris layer) is left unallocated otherwise, and every user tests the
//     same switch.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

#include "solver/state/farray.h"

namespace tidemill {

inline constexpr int kMaxLayers = 10;      // layers in use, NLAYER <= 10
inline constexpr int kLayerRecords = 11;   // records 1..11
inline constexpr int kMaxGauges = 100;
inline constexpr int kMaxSeawalls = 10000;
inline constexpr int kMaxRivers = 1000;
inline constexpr int kMaxReadFiles = 10000;  // READ_FILES has room for one more
inline constexpr int kFaultAreaRows = 1500;
inline constexpr int kNameWidth = 50;     // file names and format texts
inline constexpr int kFolderWidth = 100;  // OUT_FOLDER

// The states that a step computes and that the run watches for values that
// are no longer finite numbers: one bit each in LAYER::NONFINITE.
enum NonfiniteState : std::int32_t {
  kNonfiniteWaterLevel = 1,
  kNonfiniteWaterFlux = 128,           // M and N
  kNonfiniteHydraulicPressure = 256,   // HPR
  kNonfiniteSlideThickness = 2,  // HBS - H of the landslide layer
  kNonfiniteSlideXFlux = 4,      // MLS
  kNonfiniteSlideYFlux = 8,      // NLS
  kNonfiniteDebrisThickness = 16,  // ZDS - Z of the debris layer
  kNonfiniteDebrisXFlux = 32,      // MDS
  kNonfiniteDebrisYFlux = 64,      // NDS
};

// Seawall table: entries 1..NSEAWALL in use. A dropped entry has
// X = Y = DIR = 0 and HEIGHT = -999.0.
struct SeawallTable {
  FFixed<std::int32_t, 1, kMaxSeawalls> X;    // column (x-face index for DIR 1)
  FFixed<std::int32_t, 1, kMaxSeawalls> Y;    // row (y-face index for DIR 2)
  FFixed<std::int32_t, 1, kMaxSeawalls> DIR;  // 1 on an x face, 2 on a y face, 0 dropped
  FFixed<float, 1, kMaxSeawalls> HEIGHT;      // crest height minus TIDE
};

// River table: entries 1..NRIVER in use. A dropped entry has X = Y = -99.
struct RiverTable {
  FFixed<float, 1, kMaxRivers> QX;  // cos(direction) * discharge / DX
  FFixed<float, 1, kMaxRivers> QY;  // sin(direction) * discharge / DX
  FFixed<std::int32_t, 1, kMaxRivers> X;
  FFixed<std::int32_t, 1, kMaxRivers> Y;
};

// The six result selectors of a layer (OUTSEL): levels, depths, fluxes,
// velocities, pressures, maxima.
enum Selector { kElv = 1, kDph = 2, kFlx = 3, kVel = 4, kHpr = 5, kMax = 6 };

struct LAYER {
  // ---- Control values (control file block of the layer) -----------------
  // Output selectors Elv, Dph, Flx, Vel, Hpr, Max: -1 selected, 0 not.
  FFixed<std::int32_t, 1, 6> OUTSEL;
  std::int32_t GAUGE_COORD = 0;   // "Tide gauge (0:Grid number, 1:Lat and long)"
  std::int32_t JOINT_COORD = 0;   // "Joint point (0:Grid number, 1:Lat and long)"
  std::int32_t COORD = 0;         // 0 metres, 1 longitude-latitude (DS in minutes)
  std::int32_t CART_IN_SPH = 0;   // 1: metre layer inside a longitude-latitude parent
  std::int32_t LAND_POSITIVE = 0; // 1: bathymetry file negated when read
  std::int32_t GROUND_CHANGE = 0; // where the fault deformation applies: 0 all, 1 sea, 2 land
  std::int32_t IS = 0, JS = 0, IE = 0, JE = 0;  // active window
  std::int32_t IMAX = 0, JMAX = 0;              // cells after trimming
  std::int32_t IMS = 0, NXTOTAL = 0, IME2 = 0;  // "Start Grid in x-direction", file columns, trimmed
  std::int32_t JMS = 0, NYTOTAL = 0, JME2 = 0;  // the same in y
  std::int32_t GRID_LINE = 0;   // line of "Start Grid in x-direction" in *.cnt, for reports
  std::int32_t DISPERSIVE = 0;  // "Dispersive term (Yes:1, No:0)" (2 stored as 1)
  std::int32_t NPART_S = 0;     // child cells per parent cell along x and y
  std::int32_t NPART_T = 0;     // sub-steps per parent step (1 for layer 1)
  std::int32_t NEST_MODE = 0;   // 0 one-way, 9999 two-way
  std::int32_t SNAP_INT = 0, SNAP_START = 0, SNAP_END = 0;
  std::int32_t GAUGE_INT = 0, GAUGE_START = 0, GAUGE_END = 0;
  std::int32_t NGAUGE = 0;      // 0..100
  std::int32_t NONLINEAR = 0;   // "Nonlinear term  (Yes:1, No:0)"
  std::int32_t LLX = 0, LLY = 0;  // parent cell of the lower-left corner (grid numbers)
  std::int32_t ADVECTION = 0;   // "Advective term (1st:0, cent:1, 2nd:2, 3rd:3)"
  std::int32_t NSEAWALL = 0;    // 0..10000
  std::int32_t NONFINITE = 0;   // NonfiniteState bits: states that got a value that is not finite
  std::int32_t NREAD = 0;       // 0..10000
  FFixed<std::int32_t, 1, kMaxGauges> IG, JG;  // gauge cells (gauge set-up)
  // Kept in the PARENT's record about its child: first parent column, first
  // row, last column, last row covered by the child.
  FFixed<std::int32_t, 1, 4> JOINT;
  float XG = 0.0f, YG = 0.0f;   // longitude, latitude of the corner of cell (1, 1)
  float PROPA_LEVEL = 0.0f;     // arrival-time contour level (layer 1)
  float DS = 0.0f;              // grid size as read: metres, or minutes
  float DX = 0.0f;              // grid size in metres
  float DT = 0.0f;              // time step in seconds
  float MANNING_N = 0.0f;
  float EDDY_X = 0.0f, EDDY_Y = 0.0f;
  float TIDE = 0.0f;
  float TSTART = 0.0f;          // start time of the layer (layers 2..10)
  FFixed<float, 1, kMaxGauges> XP, YP;  // gauge positions as read

  // ---- Sub-step schedule (coordinate set-up), indices 1..NPmax -----------
  FArray1<bool> STEP_PRE, STEP_MID, STEP_POST;

  // ---- Grids and vectors of every layer ---------------------------------
  FArray2<std::int32_t> TPROPA;  // arrival interval per cell, 0 until arrival
  FArray2<float> WORK;           // copy before output; joint marks (integer 1 in its bytes)
  FArray2<std::int8_t> MASK_MASS, MASK_DISP, MASK_SEA, MASK_SEA2, MASK_LIN, MASK_DISP2,
      MASK_VIS1, MASK_VIS2;
  FArray3<float> D;     // 1:IMAX x 1:JMAX x 1:2
  FArray3<float> M;     // 0:IMAX x 1:JMAX x 1:2
  FArray3<float> N;     // 1:IMAX x 0:JMAX x 1:2
  FArray3<float> DEFZ;  // 1:IMAX x 1:JMAX x -2:41
  FArray2<float> Z, H;
  FArray2<float> HM, HN;  // NONLINEAR = 0 only
  FArray2<float> HDISP;   // DISPERSIVE > 0 only
  FArray2<float> ZMAX;
  FArray2<float> NEST_WORK;  // in layer L only when layer L+1 has CART_IN_SPH = 1
  FArray2<float> V, VX, VY, HPR, VMAX, PMAX, MANNING, TZMAX, TPMAX, TVMAX;
  FArray2<float> DCA, DCB, DCC, DCD, DCE, DRHS, DSOL;  // DISPERSIVE > 0 only
  FArray2<float> VISC_X, VISC_Y;
  FArray1<float> OBC_T, OBC_B;  // 1:IMAX
  FArray1<float> SPH1;          // 0:JMAX
  FArray1<float> SPH2, SPH3, SPH4, SPH5;  // 1:JMAX
  FArray1<float> SPH6, SPH7;    // 0:JMAX
  FArray1<float> OBC_L, OBC_R;  // 1:JMAX

  // ---- Edges of a metre layer in a longitude-latitude parent (CART_IN_SPH = 1)
  FArray1<std::int32_t> NSW_IB, NSW_JB, NSW_IT, NSW_JT;  // 1:IMAX
  FArray1<std::int32_t> NSW_IL, NSW_JL, NSW_IR, NSW_JR;  // 1:JMAX
  FArray1<std::int32_t> NSW_QB, NSW_QT;                  // 1:IMAX
  FArray1<std::int32_t> NSW_QL, NSW_QR;                  // 1:JMAX
  FArray2<float> EDGE_B, EDGE_T;  // 1:IMAX x 0:2
  FArray2<float> EDGE_L, EDGE_R;  // 1:JMAX x 0:2
  FArray2<float> NSW_WB, NSW_WT;  // 1:IMAX x 1:4
  FArray2<float> NSW_WL, NSW_WR;  // 1:JMAX x 1:4

  FArray2<float> FAULT_AREA;  // 1:1500 x 1:8, -999.0 marks an empty entry

  // ---- Submarine landslide (landslide layer only unless stated) ----------
  FArray3<float> MLS;  // 0:IMAX x 1:JMAX x 1:2
  FArray3<float> NLS;  // 1:IMAX x 0:JMAX x 1:2
  FArray3<float> DLS;  // 1:IMAX x 1:JMAX x 1:2, slide thickness
  FArray2<float> HBS;  // depth of the sliding surface
  FArray2<float> DIRX_LS, DIRY_LS;
  // Slide material at the x faces (between (i, j) and (i+1, j)) ...
  FArray2<float> TSS_X, RHO_X, K1_X, K2_X, K3_X, PHI_IN_X, TANPP_X, TANPM_X, CP_X, BSS_X,
      RHOR_X;
  // ... and at the y faces (between (i, j) and (i, j+1)).
  FArray2<float> TSS_Y, RHO_Y, K1_Y, K2_Y, K3_Y, PHI_IN_Y, TANPP_Y, TANPM_Y, CP_Y, BSS_Y,
      RHOR_Y;
  FArray2<float> LSA, LSB;               // every layer
  FArray2<float> LSC, LSD;               // landslide layer
  FArray2<std::int8_t> LSMASK1, LSMASK2;  // every layer
  FArray2<std::int8_t> LSMASK3, LSMASK4;  // landslide layer: -1, 0, 1, 2 face states

  // Landslide map names (option file; meaningful in the landslide layer).
  std::string LSF_THICK, LSF_DENS, LSF_K1, LSF_K2, LSF_K3, LSF_PHI_IN, LSF_PHI_PEAK,
      LSF_PHI_MOV, LSF_COH, LSF_SSR, LSF_BSS, LSF_SRM;

  SeawallTable SEAWALL;
  std::int32_t NRIVER = 0;  // 0..1000
  RiverTable RIVER;

  // ---- Debris flow (debris layer only unless stated) ---------------------
  FArray3<float> MDS;  // 0:IMAX x 1:JMAX x 1:2
  FArray3<float> NDS;  // 1:IMAX x 0:JMAX x 1:2
  FArray3<float> DDS;  // 1:IMAX x 1:JMAX x 1:2, debris thickness
  FArray2<float> ZDS;  // upper surface of the debris
  FArray2<float> DSA, DSB;                // every layer
  FArray2<std::int8_t> DSMASK1, DSMASK2;  // every layer

  // ---- Files and lists ---------------------------------------------------
  std::string DSF_THICK;         // "File name for thickness of debris"
  // 1..10001, "# Data Read #" entries 1..NREAD; allocated when that
  // section is read.
  FArray1<std::string> READ_FILES;
  double PN_LAST = 0.0, PN_FIRST = 0.0, PE_FIRST = 0.0, PE_LAST = 0.0;
  double CENTRAL_MERIDIAN = 0.0, ORIGIN_LATITUDE = 0.0;  // degrees
  std::string BATHY_FILE, BATHY_FORMAT;
  std::string OUTSEL_TEXT;
  std::string MANNING_FILE, MANNING_FORMAT;
  std::string RST_Z_FILE, RST_M_FILE, RST_N_FILE, RST_G_FILE, RST_H_FILE;
  std::string RST_FORMAT;
  std::string OUT_FOLDER;  // up to its first blank, kFolderWidth at most
};

// The eleven layer records, addressed 1..11 like the layer numbers.
class LayerArray {
 public:
  LayerArray() : m_records(std::make_unique<LAYER[]>(kLayerRecords)) {}

  LAYER& operator()(int layer) {
    assert(layer >= 1 && layer <= kLayerRecords);
    return m_records[layer - 1];
  }
  const LAYER& operator()(int layer) const {
    assert(layer >= 1 && layer <= kLayerRecords);
    return m_records[layer - 1];
  }

 private:
  std::unique_ptr<LAYER[]> m_records;
};

// One row r (1 .. JMAX / NPART_S) of the blocks of NPART_S x NPART_S child
// cells that a nested child lays over its parent: calls
// visit(ip, jp, ic, jc) for every block whose parent cell (ip, jp) lies in
// the parent's footprint, with (ic, jc) the block's first child cell.
// Parent row 1 and column 1 are never part of the footprint, nor anything
// beyond the parent grid.
template <typename Visit>
void ForFootprintRow(const LAYER& parent, const LAYER& child, int r, Visit visit) {
  const int p = child.NPART_S;
  const int jp = parent.JOINT(2) + r - 1;
  if (jp <= 1 || jp > parent.JMAX) return;
  for (int c = 1; c <= child.IMAX / p; ++c) {
    const int ip = parent.JOINT(1) + c - 1;
    if (ip <= 1) continue;
    if (ip > parent.IMAX) break;
    visit(ip, jp, (c - 1) * p + 1, (r - 1) * p + 1);
  }
}

}  // namespace tidemill
