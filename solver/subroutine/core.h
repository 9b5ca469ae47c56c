// The numerical core of tidemill: the routines that advance one nested grid
// layer by one time step, and the SolverCore that hands them to the step
// drivers.
//
// Every routine takes the layer array and a layer number and works on that
// record (and, for nesting, on its parent's or child's). Grids are 4-byte
// reals on the staggered grid of the layer record: levels Z, H, D at the
// cell centres, M on the x faces (i = 0..IMAX), N on the y faces
// (j = 0..JMAX), two time levels for the fluxes and D (level 2 newest).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/state/core_interface.h"
#include "solver/state/farray.h"
#include "solver/state/layer.h"

namespace tidemill {

// ---- face lists of the nonlinear momentum -------------------------------
//
// Per step, the active x (or y) faces of a layer are numbered 1..count in
// row order. `list` holds per face number the mean total depth over both
// cells and both time levels (column 1) and the flux depth of the new level
// (column 2); `front` 0 for a face between two wet cells, 1 or 2 when the
// lower- or higher-index cell is dry, -99 for number 0; `adv` 1 where the
// higher-order advection stencils may use the face. `map` gives the face
// number of the face at (i, j), 0 for none; it is padded by two or three
// cells beyond the grid so that stencils need no bound tests.
struct FaceLists {
  FArray2<float> list;         // 0:IMAX*JMAX x 1:2
  FArray1<std::int8_t> front;  // 0:IMAX*JMAX
  FArray1<std::int8_t> adv;    // 0:IMAX*JMAX
  FArray2<std::int32_t> map;   // x: -1:IMAX+1 x -2:JMAX+3, y: -2:IMAX+3 x -1:JMAX+1
  FArray1<std::int32_t> rowCount;  // listed faces per row (parallel numbering)
  int count = 0;
  // Region of `map` written by the last build (the next one clears what
  // of it lies outside its own region).
  int i1 = 0, i2 = -1, j1 = 0, j2 = -1;

  // Creates (or keeps) the arrays for a layer of imax x jmax cells;
  // `xFaces` selects the padding of x or y faces.
  void Prepare(int imax, int jmax, bool xFaces);
};

// Face values of rows of a layer for the advection stencils of the water,
// gathered once per row from the face lists: per face i of row k the mean
// depth (list column 1) `d`, the flux depth (column 2) `dn`, the flags `a`
// and `f`, and the quotients of the four stencils (`qo` the own-direction
// quantity, `q1`/`q2` the cross quantities; zero where d < EPS, where no
// stencil reads them). Eight rows are kept in a ring (slot k & 7), so a
// thread walking its rows upwards gathers each row once instead of once
// per face of every stencil that reaches it.
struct FaceRow {
  float *d = nullptr, *dn = nullptr, *qo = nullptr, *q1 = nullptr, *q2 = nullptr;
  std::int8_t* a = nullptr;
  std::int32_t* f = nullptr;  // full width: the vector stencils compare it with the reals
};
class FaceRowCache {
 public:
  // Room for columns lo..hi; forgets every row.
  void Prepare(int lo, int hi);
  // Row k, filled by fill(k, row) unless the ring still holds it.
  template <typename Fill>
  const FaceRow& Row(int k, Fill& fill) {
    const int slot = k & 7;
    if (m_tag[slot] != k) {
      fill(k, m_rows[slot]);
      m_tag[slot] = k;
    }
    return m_rows[slot];
  }
  // Work row s (0..3) of the same columns, for the passes over one face row.
  float* Work(int s) const { return m_work[s]; }

 private:
  std::unique_ptr<float[]> m_reals;
  float* m_work[4] = {};
  std::unique_ptr<std::int8_t[]> m_flags;
  std::unique_ptr<std::int32_t[]> m_fronts;
  std::size_t m_width = 0;
  FaceRow m_rows[8];
  int m_tag[8] = {};
};

// Work grids of the dispersive solver of one layer, kept between calls.
// The coefficients of the preconditioner's sweeps over whole groups of
// rows, stored by column and then by row within the group, so that the
// cells that a sweep forms together lie together: for the forward sweep the
// products of the lower coefficients with the pivots they meet, for the
// backward sweep the upper coefficients and the pivot; with each, the mask.
struct SweepCoefficients {
  struct Forward {
    float wp, sp;
    std::int32_t active;
  };
  struct Backward {
    float e, n, piv;
    std::int32_t active;
  };
  std::vector<Forward> forward;
  std::vector<Backward> backward;
};

// What the coefficients of the dispersive system of a layer are made of:
// all that COEFDISP reads (the dispersion mask, the still-water depths
// HDISP, the row factors SPH6 and SPH7, the grid and the constants). The
// kept factorisation of the system is keyed on the same record.
struct DispersionMatrixInputs {
  const Mask& mask;
  const Grid& depth;
  const FArray1<float>& sph6;
  const FArray1<float>& sph7;
  int imax, jmax;
  float a, eps, dx, zero;

  // Calls f on every input, grids first.
  template <typename F>
  void ForEach(F&& f) const {
    f(mask);
    f(depth);
    f(sph6);
    f(sph7);
    f(imax);
    f(jmax);
    f(a);
    f(eps);
    f(dx);
    f(zero);
  }
};
DispersionMatrixInputs DispersionMatrixInputsOf(const LAYER& l, const Mask& MASKD);

// A copy of the bits (and the bounds of the grids) of a record of inputs,
// to tell whether a later record has the same.
class DispersionMatrixKey {
 public:
  bool Matches(const DispersionMatrixInputs& in) const;
  void Keep(const DispersionMatrixInputs& in);

 private:
  std::vector<unsigned char> m_bytes;
  bool m_kept = false;
};

struct BcgWork {
  Grid PIV, X, RH, R, P, V, T, Y;  // BiCGSTAB (cleared when the mask changes)
  SweepCoefficients sweeps;        // made from PIV with it
  std::vector<double> rowSums;  // row sums of the dot products
  // PIV holds the factorisation of the last call's matrix (`factored`, set
  // by M1BCGS when the factorisation succeeded). A caller that knows the
  // matrix and mask of the next call to be the same sets `keepFactor`:
  // that call then keeps PIV instead of factorising again.
  // A call with `keepFactor` also keeps the work grids as they are: the
  // same mask leaves them zero outside the active cells.
  bool factored = false;
  bool keepFactor = false;
  // Counts for the solver's statistics: factorisations made, calls, and
  // BiCGSTAB iterations in all calls and at most in one call.
  long factorisations = 0;
  long solves = 0;
  long iterations = 0;
  int mostIterations = 0;
  // What the dispersive correction built the matrix of the kept
  // factorisation from.
  DispersionMatrixKey factorKey;
};

// Work grids of one layer kept between steps so that a step allocates
// nothing (water, landslide and debris face lists).
struct LayerWork {
  FaceLists x, y;        // water
  FaceLists lsx, lsy;    // submarine landslide
  FaceLists dsx, dsy;    // debris
  std::vector<FaceRowCache> xRows, yRows;  // water faces, one per thread
  std::vector<float> velocityRows;         // VELOCITY's rows of each thread
  BcgWork bcg;           // dispersive correction
  // Whether the eddy viscosity grids may hold a value other than 0; the
  // dispersive step's wave breaking tells when they do not, and the next
  // momentum step then leaves out the viscosity terms (which would be 0).
  bool viscosity = true;
};

// ---- EQN: continuity and linear momentum ---------------------------------
void MASS(LayerArray& LAYERS, int L, Grid& Z, const Grid& H, const Mask& MASK, int level);
void MOMENT(LayerArray& LAYERS, int L, const Mask& MASK);
// MOMENT, the running maxima of the level (DZMAX) and VELOCITY in one pass
// over the rows, for a layer whose window covers the grid (see eqn.cpp).
void MOMENT_VELOCITY(LayerArray& LAYERS, int L, const Mask& MASK_LIN, const Mask& MASK_SEA,
                     bool grids, std::vector<float>* rows);

// ---- UPDATE: time levels, rivers, maxima, arrival times ------------------
void CHANGE(LayerArray& LAYERS, int L, Levels& MX, Levels& NY);
// CHANGE of the water fluxes of layer L by exchanging their levels (see
// update.cpp for what the next momentum step must then write).
void EXCHANGE_LEVELS(LayerArray& LAYERS, int L);
void RIVER_FLUX(LayerArray& LAYERS, int L);
void DZMAX(LayerArray& LAYERS, int L, Grid& VMAXG, Grid& TMAXG, const Grid& VALUE,
           const Mask& MASK, Mask& FLAG);
void PROPA(LayerArray& LAYERS, int L);

// ---- VELOCITY ------------------------------------------------------------
// Without `grids` only the running maxima of the speed and the pressure
// are updated; the grids V, VX, VY and HPR keep what they held.
// `rows` holds the rows of the threads where a grid is not kept (a local
// vector when null).
void VELOCITY(LayerArray& LAYERS, int L, const Mask& MASK, bool grids = true,
              std::vector<float>* rows = nullptr);

// ---- side boundaries, layer-1 boundary levels and active window ----------
void BOUNDARY(LayerArray& LAYERS, int L, int n, int code, int open);
void BOUNDARY_LS(LayerArray& LAYERS, int L, int code);
void BOUNDARY_DS(LayerArray& LAYERS, int L, int code);
void BOUNDARY_FILE(LayerArray& LAYERS, int L, const Mask& MASK_LIN, int code, int open);
void ACTIVE_WINDOW(LayerArray& LAYERS, int L, const Mask& MASK);

// ---- NONLINE: nonlinear momentum, advection, seawall overflow ------------
void NLMOMENT(LayerArray& LAYERS, int L, const Mask& K, Mask& W, const Mask& A,
              LayerWork* work = nullptr);
// Honma's weir formula: discharge per unit width over a crest, positive
// from the side of level zA to the side of level zB.
float WEIR_HONMA(float zA, float zB, float crest);

// ---- LANDSLIDE and DEBRIS ------------------------------------------------
void MASS_LS(LayerArray& LAYERS, int L, Grid& Q, const Grid& A, const Mask& K, int level);
void MASS_DS(LayerArray& LAYERS, int L, Grid& X, const Grid& Y, const Mask& K, int level);
void NLMOMENT_LS(LayerArray& LAYERS, int L, const FaceLists& wx, const FaceLists& wy,
                 Mask& K, Mask& W, FaceLists& sx, FaceLists& sy);
void NLMOMENT_DS(LayerArray& LAYERS, int L, const FaceLists& wx, const FaceLists& wy,
                 Mask& K, Mask& W, FaceLists& dx, FaceLists& dy);
// Pore-pressure ratio and seismic ratios of step n of layer 1.
void LS_FORCING(LayerArray& LAYERS, int n);

// ---- nesting ---------------------------------------------------------------
void NEST_BOUNDARY(LayerArray& LAYERS, int L, const Mask& MASK, int s, int code);
void NEST_FEEDBACK(LayerArray& LAYERS, int L, Grid& parent, const Grid& child, Mask& parentMask,
                   const Mask& childMask);
void NEST_EDGE(LayerArray& LAYERS, int L, const Grid& parentWork, Grid& Z, int s, int flag);
float NEST_EDGE_VALUE(LayerArray& LAYERS, int P, const Grid& work, int i, int j, int side,
                      bool raw);

// ---- DISPER: dispersive correction and wave breaking ---------------------
// `work` keeps the solver's grids between calls (none: made per call).
void DISPER(LayerArray& LAYERS, int L, LayerWork* work = nullptr);
void COEFDISP(LayerArray& LAYERS, int L, const Mask& MASKD);
void POISSON_EQ(LayerArray& LAYERS, int L, const Mask& MASKD, LayerWork* work = nullptr);
void ADD_DISPER(LayerArray& LAYERS, int L, const Mask& MASKD);
// Returns false when every VISC_X and VISC_Y value is 0 after the call.
bool BREAK(LayerArray& LAYERS, int L, const Mask& MASKD);

// ---- BCG: preconditioned BiCGSTAB on the five-point system ---------------
//
// Row (i, j) of A x is C x(i,j) + W x(i-1,j) + S x(i,j-1) + E x(i+1,j) +
// N x(i,j+1) over the active cells: interior cells (2..ni-1 x 2..nj-1)
// whose mask is 1. STATUS on return: -1 non-positive pivot, -2 divergence,
// -3 breakdown (a zero denominator of the iteration), 1..MAXIT converged
// in that iteration, MAXIT+1 iteration limit. x is written only for
// STATUS >= 1.
inline constexpr int kBcgPivotFailure = -1;
inline constexpr int kBcgDiverged = -2;
inline constexpr int kBcgBreakdown = -3;

// `rowSums` holds the sums of the rows (a local vector when null).
float MDOT(const Grid& x, const Grid& y, const Mask& mask, int ni, int nj,
           std::vector<double>* rowSums = nullptr);
void MPFACT(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            Grid& PIV, float relax, const Mask& mask, int ni, int nj, int milu, int& ok);
// z = M⁻¹ r, z zero outside the active cells; `sweeps` the coefficients of
// the sweeps gathered from PIV and the same grids (gathered here when null).
void MPSOLVE(const Grid& PIV, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
             Grid& z, const Grid& r, const Mask& mask, int ni, int nj,
             const SweepCoefficients* sweeps = nullptr);
void M1BCGS(const Grid& C, const Grid& W, const Grid& S, const Grid& E, const Grid& N,
            const Grid& b, Grid& x, float relax, float tola, float tolr, float divlim,
            float& bnorm, float& rnorm, const Mask& mask, int ni, int nj, int milu, int maxit,
            int& status, BcgWork* work = nullptr);

// ---- the core behind the step drivers ------------------------------------
class NumericalCore : public SolverCore {
 public:
  NumericalCore();
  ~NumericalCore() override;

  void CHANGE(LayerArray& LAYERS, int L, Levels& M, Levels& N) override;
  void RIVER_FLUX(LayerArray& LAYERS, int L) override;
  void MASS(LayerArray& LAYERS, int L, Grid& Z, Grid& H, Mask& MASK, int level) override;
  void MASS_LS(LayerArray& LAYERS, int L, Grid& H, Grid& HBS, Mask& LSMASK, int level) override;
  void MASS_DS(LayerArray& LAYERS, int L, Grid& ZDS, Grid& Z, Mask& DSMASK, int level) override;
  void NEST_FEEDBACK(LayerArray& LAYERS, int L, int NACTIVE, Grid& Zparent, Grid& Zchild,
                     Mask& MASKparent, Mask& MASKchild) override;
  void NEST_EDGE(LayerArray& LAYERS, int L, Grid& parentWork, Grid& Z, int k, int flag) override;
  void NEST_BOUNDARY(LayerArray& LAYERS, int L, Mask& MASK, int offset, int sides) override;
  void BOUNDARY_FILE(LayerArray& LAYERS, int L, Mask& MASK_LIN, int code, int open) override;
  void ACTIVE_WINDOW(LayerArray& LAYERS, int L, Mask& MASK_SEA) override;
  void DZMAX(LayerArray& LAYERS, int L, Grid& ZMAX, Grid& TZMAX, Grid& Z, Mask& MASK_SEA,
             Mask& MASK_SEA2) override;
  void PROPA(LayerArray& LAYERS, int L) override;
  void MOMENT(LayerArray& LAYERS, int L, Mask& MASK_LIN) override;
  bool HasMomentVelocity() const override { return true; }
  void MOMENT_VELOCITY(LayerArray& LAYERS, int L, Mask& MASK_LIN, Mask& MASK_SEA) override;
  void NLMOMENT(LayerArray& LAYERS, int L, Mask& MASK_MASS, Mask& MASK_SEA,
                Mask& MASK_DISP2) override;
  void BOUNDARY(LayerArray& LAYERS, int L, int step, int code, int open) override;
  void BOUNDARY_LS(LayerArray& LAYERS, int L, int code) override;
  void BOUNDARY_DS(LayerArray& LAYERS, int L, int code) override;
  void DISPER(LayerArray& LAYERS, int L, int n) override;
  void VELOCITY(LayerArray& LAYERS, int L, Mask& MASK_SEA) override;
  void KeepVelocityGrids(int L, bool keep) override;
  void LS_FORCING(LayerArray& LAYERS, int NACTIVE, int n) override;

  // The dispersive solver's work of layer L (its counts), null before the
  // layer's first dispersive step.
  const BcgWork* DispersiveWork(int L) const;
  // The work grids of layer L kept between its steps.
  LayerWork& Work(int L);

 private:
  std::array<std::unique_ptr<LayerWork>, kLayerRecords + 1> m_work;
  std::array<bool, kLayerRecords + 1> m_velocityGrids = [] {
    std::array<bool, kLayerRecords + 1> all{};
    all.fill(true);
    return all;
  }();
};

}  // namespace tidemill
