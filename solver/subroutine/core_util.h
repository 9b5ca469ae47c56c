// Small helpers shared by the routines of the numerical core.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "solver/state/core_interface.h"
#include "solver/state/run_params.h"

// The row kernels of the numerical core are compiled twice, for x86-64-v3
// (AVX2) and for the baseline, and the loader picks the one the processor
// runs, so a baseline machine still runs the program. Without fused
// multiply-adds (-ffp-contract=off) both give the same bits.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define TIDEMILL_ROW_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define TIDEMILL_ROW_KERNEL
#endif

namespace tidemill::core_detail {

// `c ? v : +0.0f` as a bit mask, so that a loop that forms a quotient it
// may not keep still runs as a vector loop (the compiler moves a division
// under a condition into a branch).
inline float KeepIf(bool c, float v) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & (0u - static_cast<std::uint32_t>(c)));
}

// Row pointers into the layer grids. `Row1(g, j)[i]` is g(i, j) for a grid
// whose first index starts at 1 (stored at i - 1); `Row0` for a first index
// starting at 0 (the x fluxes). They keep the hot loops free of the index
// arithmetic of the general accessor.
template <typename T>
inline T* Row0(FArray2<T>& g, int j) { return &g(g.lbound(1), j) - g.lbound(1); }
template <typename T>
inline const T* Row0(const FArray2<T>& g, int j) { return &g(g.lbound(1), j) - g.lbound(1); }
template <typename T>
inline T* Row0(FArray3<T>& g, int j, int k) { return &g(g.lbound(1), j, k) - g.lbound(1); }
template <typename T>
inline const T* Row0(const FArray3<T>& g, int j, int k) {
  return &g(g.lbound(1), j, k) - g.lbound(1);
}

// 1 when a value is NaN or infinite: the state bits of LAYER::NONFINITE.
inline int NotFinite(float v) { return !(std::fabs(v) <= std::numeric_limits<float>::max()); }

inline bool IsLandslide(int L) { return RUN_PARAMS.LS_ON == 1 && L == RUN_PARAMS.LS_LAYER; }
inline bool IsDebris(int L) { return RUN_PARAMS.DS_ON == 1 && L == RUN_PARAMS.DS_LAYER; }

// The four side digits of a boundary code, bottom, top, left, right, taken
// from the thousands down. A digit outside 0..maxDigit is not subtracted,
// which leaves that side and every later side untouched: -1 marks them.
struct SideDigits {
  int d[4] = {-1, -1, -1, -1};
};
inline SideDigits DecodeSides(int code, int maxDigit) {
  SideDigits s;
  int rest = code;
  const int div[4] = {1000, 100, 10, 1};
  for (int k = 0; k < 4; ++k) {
    const int digit = rest / div[k];
    if (digit < 0 || digit > maxDigit) break;
    s.d[k] = digit;
    rest -= digit * div[k];
  }
  return s;
}

// The cells over which running maxima are kept: the active window, where a
// window side at its limit (row or column 2 or the last but one) reaches
// the grid edge.
struct MaximaRange {
  int i1, i2, j1, j2;
};
inline MaximaRange MaximaRangeOf(const LAYER& l) {
  return {l.IS <= 2 ? 1 : l.IS, l.IE >= l.IMAX - 1 ? l.IMAX : l.IE, l.JS <= 2 ? 1 : l.JS,
          l.JE >= l.JMAX - 1 ? l.JMAX : l.JE};
}

// Running maximum of one row over the columns i1..i2: where the mask is 1
// and the value exceeds the maximum, the maximum, its time and the flag are
// set. The row is walked in chunks: a vectorised test tells whether a chunk
// has a new maximum at all (once the maxima are established most have none
// and are only read), and a chunk that has one is updated by a branch-free,
// vectorised select. The restrict-qualified rows (distinct grids) let the
// compiler keep those stores unconditional.
void RunningMaxRow(float* __restrict vmax, float* __restrict tmax, const float* __restrict v,
                   const std::int8_t* __restrict k, std::int8_t* __restrict flag, int i1, int i2,
                   float time);

// h^(7/3) for h > 0, the power of the depth in Manning's friction: h^2
// times the cube root of h, the cube root as h times the square of the
// inverse cube root, which four Newton steps in double precision refine
// from a first guess taken from the bits of h (within 3.5 %). The result is
// the correctly rounded power but for a few cases that lie within 1e-16 of
// half a unit; it is formed by element-wise IEEE operations only, so that
// a row of them runs as a vector loop.
[[gnu::always_inline]] inline float SevenThirdsPower(float h) {
  const double x = h;
  double y = std::bit_cast<float>(0x54a21d2au - std::bit_cast<std::uint32_t>(h) / 3u);
  for (int k = 0; k < 4; ++k) y = y + y * (1.0 - x * (y * y * y)) * (1.0 / 3.0);
  return static_cast<float>((x * x) * (x * (y * y)));
}

}  // namespace tidemill::core_detail

namespace tidemill::core_detail {

// The rows of VELOCITY, for VELOCITY itself and for passes that form them
// right after the rows they read: the velocities, speeds and pressures of
// row j (2..JMAX-1) and their running maxima (Row, on the scratch rows of
// thread `thread` where a grid is not kept), then the first and last rows
// (Finish, once every row is done). Without `grids` only the maxima are
// formed (see VELOCITY).
class VelocityRows {
 public:
  VelocityRows(LAYER& l, const Mask& MASK, bool grids, std::vector<float>* rows, int threads);
  void Row(int j, int thread);
  void Finish();

 private:
  void Maxima(int j, const float* v, const float* hpr);

  LAYER& m_l;
  const Mask& m_mask;
  int m_mi1 = 0, m_mi2 = 0, m_mj1 = 0, m_mj2 = 0;
  float m_time = 0.0f, m_zero = 0.0f;
  std::size_t m_width = 0;
  bool m_keepV = false, m_keepVx = false, m_keepVy = false, m_keepHpr = false;
  float* m_scratch = nullptr;
  std::vector<float> m_local;
  std::atomic<int> m_nonfinite{0};  // NonfiniteState bits of the rows
};

// Grid loops of small layers run on one thread: below this many cells the
// cost of starting the threads exceeds the work. Every loop writes only its
// own cells, so the choice does not change any result.
// The threshold is a setting so that tests can run small grids threaded.
inline long& ParallelMinCells() {
  static long cells = 16384;
  return cells;
}
inline bool ParallelWorth(long cells) { return cells >= ParallelMinCells(); }

inline bool ParallelWorth(const LAYER& l) {
  return ParallelWorth(static_cast<long>(l.IMAX) * static_cast<long>(l.JMAX));
}

// g.fill(value) on large grids with the elements shared out among the
// threads.
template <typename T>
void ParallelFill(FArray2<T>& g, T value) {
  T* data = g.data();
  const long n = static_cast<long>(g.size());
#pragma omp parallel for schedule(static) if(ParallelWorth(n))
  for (long k = 0; k < n; ++k) data[k] = value;
}

// Start of a momentum step of a slide or debris layer over the window
// (is..ie, js..je): clears the new fluxes M(.,.,2) and N(.,.,2), keeps the
// previous thickness in D(.,.,1), sets the new one to top - bottom, and marks
// a cell wet (W = 1) when it lies in the layer (K) with a thickness of at
// least eps; a dry cell gets thickness 0.
inline void StartLayerMomentum(FArray3<float>& M, FArray3<float>& N, FArray3<float>& D,
                               const Grid& top, const Grid& bottom, const Mask& K, Mask& W,
                               int is, int ie, int js, int je, float eps, float zero) {
  for (int j = js - 1; j <= je + 1; ++j)
    for (int i = is - 1; i <= ie; ++i) M(i, j, 2) = zero;
  for (int j = js - 1; j <= je; ++j)
    for (int i = is - 1; i <= ie + 1; ++i) N(i, j, 2) = zero;
  for (int j = js - 1; j <= je + 1; ++j) {
    for (int i = is - 1; i <= ie + 1; ++i) {
      D(i, j, 1) = D(i, j, 2);
      D(i, j, 2) = top(i, j) - bottom(i, j);
      if (static_cast<float>(K(i, j)) * D(i, j, 2) >= eps) {
        W(i, j) = 1;
      } else {
        D(i, j, 2) = zero;
        W(i, j) = 0;
      }
    }
  }
}

}  // namespace tidemill::core_detail
