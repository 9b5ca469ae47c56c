// Construction, reset, binding, accessors and the initial state of a run.
#include "engine/slide_movement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include "core/numeric.h"
#include "model/field.h"
#include "platform/number_format.h"

const char* const kSlideCaption = "地すべり・津波統合シミュレーション  Selvora";

// Result numbers count tenths of a second of simulated time, so 12.5 s gives 125 and 0.35 s gives
// 3.5.
double ResultFileNumber(double time) { return time * 10.0; }

std::string ResultFileName(const char* prefix, double number) {
  // "%07.0f" rounds to a whole number and pads with zeros to seven digits; a number of eight
  // digits or more keeps all of them. For example, "G" and 123.4 give "G0000123.dat".
  return std::string(prefix) + platform::Format("%07.0f", number) + ".dat";
}

void* AllocateLargeBuffer(std::size_t bytes) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  // aligned_alloc takes only a size that is a multiple of the alignment, so the request is rounded
  // up to whole 2 MiB pages. For example, 5,242,880 bytes become 3 pages, 6,291,456 bytes.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  // If bytes lies within a page of SIZE_MAX, the sum wraps around and the rounded size comes out
  // smaller than the request, so this is treated as out of memory.
  if (rounded < bytes) throw std::bad_alloc();
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only a hint: without huge pages the buffer works the same.
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

// The memory came from std::aligned_alloc, so std::free releases it.
void FreeLargeBuffer(void* p) noexcept { std::free(p); }

// first = true drops the bindings. The text handles are still null from their initialisers, so the
// close inside ResetMovement finds nothing open.
CSlideMovement::CSlideMovement() { ResetMovement(true); }

// The run's text outputs are closed without replacing their targets, and the block of arrays is
// released.
CSlideMovement::~CSlideMovement() { ResetMovement(false); }

std::array<double**, CSlideMovement::kArrayCount> CSlideMovement::ArrayMembers() {
  // AllocateArrays lays the arrays out in this order. It gives the second one, m_pStepTime,
  // stepLimit+1 slots and every other array nx*ny slots.
  return {&m_pSource, &m_pStepTime, &m_pZs,     &m_pH,      &m_pHNew,   &m_pH0,
          &m_pTPA,    &m_pTPA0,     &m_pBSS,    &m_pK,      &m_pTPM,    &m_pTSS,
          &m_pTPI,    &m_pGamma,    &m_pTanX,   &m_pTanY,   &m_pSlopeAngle,
          &m_pM,      &m_pMNew,     &m_pN,      &m_pNNew,   &m_pU,      &m_pV,
          &m_pUatV,   &m_pVatU,     &m_pSigma,  &m_pTau,    &m_pUPrev,  &m_pVPrev,
          &m_pHPrev,  &m_pDispX,    &m_pDispY,  &m_pTPP,    &m_pCP,     &m_pSumDH,
          &m_pKx,     &m_pKy,       &m_pKv,     &m_pZg,     &m_pMaxSpeed, &m_pMaxH};
}

std::array<double* const*, CSlideMovement::kArrayCount> CSlideMovement::ArrayMembers() const {
  // Reuses the non-const list; only the addresses of the members are read. Each double** converts
  // to double* const*.
  auto self = const_cast<CSlideMovement*>(this)->ArrayMembers();
  std::array<double* const*, kArrayCount> out{};
  for (int k = 0; k < kArrayCount; ++k) out[k] = self[k];
  return out;
}

namespace {
// Empties a buffer and gives its memory back (assigning {} would keep it).
template <typename Buffer>
void Release(Buffer& buffer) {
  // Swapping with an empty temporary hands the capacity to the temporary, which frees it when it
  // is destroyed.
  Buffer().swap(buffer);
}
}  // namespace

void CSlideMovement::FreeArrays() {
  // The views are nulled before their storage is released, so CheckCalcArrays reports false from
  // here on.
  for (double** a : ArrayMembers()) *a = nullptr;
  Release(m_ArrayStore);
  for (std::vector<PassRow>& passRows : m_PassRows) Release(passRows);
  Release(m_RowMax);
  Release(m_RowFlag);
  Release(m_RowCount);
  Release(m_VolumeCount);
  Release(m_Moving);
  Release(m_Active);
  Release(m_SumTerms);
  Release(m_VolumeTerms);
  Release(m_EdgeSave);
  // Without the arrays there are no new arrays that could lag behind the current ones.
  m_bNewBehind = false;
  Release(m_AnimGrid);
  Release(m_OutputBase);
  Release(m_TopU);
  Release(m_TopV);
  Release(m_CosSquared);
  Release(m_OutflowFactor);
}

bool CSlideMovement::CheckCalcArrays() const {
  // A single null view is enough to refuse.
  for (double* const* a : ArrayMembers())
    if (*a == nullptr) return false;
  return true;
}

void CSlideMovement::ResetMovement(bool first) {
  // Text outputs left open by a run that did not finish are closed here, so
  // that no handle outlives the engine's state.
  CloseTextOutputFiles(false);
  m_bDisplayRun = 1;
  m_nTpaMode = 1;
  m_nx = m_ny = 0;
  m_nStepLimit = 0;
  m_nOutputInterval = 0;
  m_nStepIncrement = 1;
  m_nEndFlag = 0;
  m_dx = m_dy = 0;
  m_CM = m_CI = m_GammaW = 0;
  m_dt = 0;
  m_InitialVolume = m_CurrentVolume = 0;
  m_MaxAbsU = m_MaxAbsV = 0;
  m_VolumeFactor = 0;
  m_CorrectedVolume = 0;
  m_MaxInitialThickness = 0;
  m_GravityTermX = m_PressureTermX = m_GravityTermY = m_PressureTermY = 0;
  m_NextOutputTime = 0;
  m_Umax = m_Vmax = m_MeanU = m_MeanV = 0;
  m_MaxHeight = 0;
  m_TimeStep.Reset();
  m_CalcCondition.Reset();
  m_OutputSetting.Reset();
  m_RainHistory.Clear();
  m_QuakeWaves.Reset();
  m_RuHistory.Clear();
  m_Kx = m_Ky = m_Kv = 0;
  m_TravelLimit = 0;
  m_LastDisplayFactor = -1.0;
  m_LogDL = m_LogDU = 0;
  m_WaterLevel = 0;
  m_strSeparator = " ";
  m_OutputFileNames.clear();
  ClearRunRequests();
  m_strStepText.clear();
  m_strUmaxText.clear();
  m_strVmaxText.clear();
  m_strMessage.clear();
  m_strWriteError.clear();
  m_bNotFinite = false;
  m_nNotFiniteStep = 0;
  // Steps count from 1, and the run loop starts here.
  m_nStep = 1;
  m_Time = 0;
  m_LastCross = {0.0, 0.0};
  // Only construction forgets the bindings; a reset after a failed allocation keeps property,
  // document and host.
  if (first) {
    m_pProperty = nullptr;
    m_pDoc = nullptr;
    m_pView = nullptr;
  }
  FreeArrays();
  m_pAnimField = nullptr;
  m_pThickField = nullptr;
}

void CSlideMovement::AttachDocument(COrbeckProperty* property, ISlideDocument* doc,
                                    ISlideHost* view) {
  m_pProperty = property;
  m_pDoc = doc;
  m_pView = view;
  // These are cleared before the null check, so a null document leaves no display field from an
  // earlier binding.
  m_pAnimField = nullptr;
  m_pThickField = nullptr;
  if (doc == nullptr) return;
  // The derived surfaces are emptied before surfaces 3 and 4 are taken, so nothing from an earlier
  // run shows in them.
  doc->ClearDerivedFields();
  m_pAnimField = &doc->GetField(3);
  m_pThickField = &doc->GetField(4);
  m_pAnimField->SetProperty(property);
  m_pThickField->SetProperty(property);
}

double CSlideMovement::GetProgressRatio() const {
  // Without a step limit the ratio would divide by zero.
  if (m_nStepLimit == 0) return 0.0;
  // For example, step 30 of 120 gives 0.25. A step past the limit, or a negative limit, is held
  // inside [0, 1].
  return std::clamp(static_cast<double>(m_nStep) / m_nStepLimit, 0.0, 1.0);
}

void CSlideMovement::SetCalcCondition() {
  // Without bound inputs the copies made earlier stay as they are.
  if (m_pProperty == nullptr) return;
  m_TimeStep = m_pProperty->timeStep;
  m_CalcCondition = m_pProperty->calcCondition;
  m_OutputSetting = m_pProperty->outputSetting;
  m_WaterLevel = m_pProperty->fieldDraw.referenceHeight;
  m_QuakeWaves.Copy(m_pProperty->quakeWaves);
  m_RuHistory.Copy(m_pProperty->ruHistory);
  m_RainHistory.Copy(m_pProperty->rainHistory);
}

bool CSlideMovement::AllocateArrays() {
  const std::size_t n = MeshCount();
  // Step times are kept for steps 0 through the step limit, so one slot more than the limit.
  const std::size_t steps = static_cast<std::size_t>(m_nStepLimit) + 1;
  try {
    // One block for all 41 arrays; each array starts on a 64-byte boundary
    // of the block.
    constexpr std::size_t kLine = 8;
    // Counts are rounded up to whole 64-byte lines of 8 doubles; 30 meshes take 32 slots.
    auto padded = [](std::size_t count) { return (count + kLine - 1) / kLine * kLine; };
    // Each padded count is at most 7 above its count. Bounding n and steps this way keeps total
    // within max_size, so the sum below cannot overflow.
    const std::size_t limit = m_ArrayStore.max_size() / (kArrayCount + 1) - kLine;
    if (n > limit || steps > limit) throw std::bad_alloc();
    // The extra line leaves room for the shift to a 64-byte boundary. For a 6×5 mesh and a step
    // limit of 100: 104 + 40·32 + 8 = 1392 doubles.
    const std::size_t total = padded(steps) + (kArrayCount - 1) * padded(n) + kLine;
    m_ArrayStore.clear();
    m_ArrayStore.resize(total);
    // The allocator leaves new elements uninitialised, so the zeros are written here, on the pass
    // threads.
    FillByBlocks(m_ArrayStore.data(), total, 0.0);
    double* next = m_ArrayStore.data();
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(next) % (kLine * sizeof(double));
    // The data of a vector of double is aligned to 8 bytes, so the shift is at most 7 doubles,
    // which the extra line covers.
    if (misalign != 0) next += (kLine * sizeof(double) - misalign) / sizeof(double);
    for (double** a : ArrayMembers()) {
      *a = next;
      next += padded(a == &m_pStepTime ? steps : n);
    }
    // Only a run with display draws the grid.
    m_AnimGrid.clear();
    if (m_bDisplayRun != 0) {
      m_AnimGrid.resize(n);
      FillByBlocks(m_AnimGrid.data(), n, 0.0);
    }
    // A negative sample count in the output settings gives empty lists.
    const std::size_t samples = static_cast<std::size_t>(std::max(0, m_OutputSetting.umaxSamples));
    m_TopU.assign(samples, 0.0);
    m_TopV.assign(samples, 0.0);
    m_CosSquared.clear();
    m_CosSquared.resize(n);
    // 1 stands for a flat mesh, cos^2 0 = 1. The second pass of the initial state overwrites it.
    FillByBlocks(m_CosSquared.data(), n, 1.0);
    m_OutflowFactor.clear();
    m_OutflowFactor.resize(n);
    // A factor of 1 leaves the outflow of a mesh unscaled.
    FillByBlocks(m_OutflowFactor.data(), n, 1.0);
    // Sizing the work buffers can also run out of memory; the catch below handles that failure
    // too.
    PrepareStepWork();
  } catch (const std::bad_alloc&) {
    // Frees whatever was allocated and resets the rest of the state. The bindings stay.
    ResetMovement(false);
    return false;
  }
  return true;
}

namespace {
// A per-mesh parameter grid of the simulation input at index p; 0 where the
// grid is absent.
double GridValue(const std::vector<double>& grid, std::size_t p) {
  // An absent or short grid reads as 0.
  return p < grid.size() ? grid[p] : 0.0;
}
}  // namespace

template <typename Sample>
void CSlideMovement::FillInitialState(Sample sample) {
  const CDataCalcArea area = m_pProperty->GetCalcArea();
  const CDataMeshParam& mp = m_pProperty->meshParam;
  m_dx = area.dx;
  m_dy = area.dy;
  m_CM = mp.motionCohesion;
  m_CI = mp.innerCohesion;
  m_GammaW = mp.waterUnitWeight;
  m_nTpaMode = mp.apparentFrictionMode;
  m_strSeparator = m_OutputSetting.commaSeparator != 0 ? "," : " ";
  m_nStepLimit = m_OutputSetting.stepLimit;
  m_nOutputInterval = m_OutputSetting.outputInterval;
  m_NextOutputTime = m_OutputSetting.outputIntervalTime;
  // m_nx and m_ny must already hold the mesh size. The step limit must be taken from the settings
  // before AllocateArrays sizes the step times.
  if (m_nx <= 0 || m_ny <= 0 || m_nStepLimit < 0 || !AllocateArrays()) {
    ResetMovement(false);
    return;
  }

  // Every mesh depends only on the inputs, so the rows are filled on the
  // threads of the passes; what is gathered over the mesh is kept per row
  // and combined in row order.
  const std::int32_t nx = m_nx, ny = m_ny;
  const double dx = m_dx, dy = m_dy;
  const bool fixedFriction = m_nTpaMode == 0;
  const bool debrisFlow = m_CalcCondition.debrisFlowOn != 0;
  const bool initiation = m_CalcCondition.initiationRun == 1;
  const std::int32_t flags = m_CalcCondition.strengthReduction;
  m_RowMax.assign(static_cast<std::size_t>(ny), 0.0);
  // Each block of rows runs on one thread; body is called once per row, from first to last
  // inclusive.
  auto byRows = [this](std::int32_t first, std::int32_t last, auto body) {
    m_Rows.Run(GetRegionThreads(), first, last, MinimumBlockRows(), [&body](std::int32_t from, std::int32_t to) {
      for (std::int32_t r = from; r <= to; ++r) body(r);
    });
  };
  // Each row is marked in m_RowFlag when a value that the inputs give it
  // is not finite (CheckRunInputs names it). Each pass looks at the values
  // it has just written.
  const auto checked = InitialStateArrays();
  auto finiteAt = [&checked](std::size_t e, std::size_t from, std::size_t to) {
    bool finite = true;
    // ANDs the finiteness of arrays from..to-1 of `checked` at mesh e.
    for (std::size_t k = from; k < to; ++k) finite &= std::isfinite(checked[k].values[e]);
    return finite;
  };
  byRows(0, ny - 1, [&](std::int32_t r) {
    // Engine rows count from the south and the sample rows from the north; with ny = 5, engine row
    // 0 reads sample row 4.
    const std::int32_t j = ny - 1 - r;
    double rowMax = 0.0;
    bool finite = true;
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t e = Ix(i, r);
      // ground, sliding surface, then the parameter grids by their index in
      // the mesh-parameter record.
      const auto s = sample(i, j);
      m_pZg[e] = s.ground;
      m_pZs[e] = RoundToDecimals(s.slip, 3);
      // For example, ground 12.0 and sliding surface 10.0 give 2.0 m. A sliding surface above the
      // ground gives thickness 0, and then rowMax stays at 0 or above.
      const double d = RoundToDecimals(s.ground - s.slip, 3);
      m_pH[e] = std::max(0.0, d);
      rowMax = std::max(rowMax, d);
      const double tpm = s.param(3);
      if (fixedFriction)
        m_pTPA[e] = RoundToDecimals(s.param(1), 3);
      else if (m_pH[e] <= 0.01)
        m_pTPA[e] = tpm;
      else
        m_pTPA[e] = std::min(s.param(4) / m_pH[e], tpm);
      m_pTPM[e] = tpm;
      m_pTSS[e] = s.param(4);
      m_pTPP[e] = s.param(5);
      m_pBSS[e] = s.param(6);
      m_pCP[e] = s.param(7);
      const double k = s.param(2);
      m_pK[e] = k;
      if (debrisFlow)
        m_pTPI[e] = (k == 0.0) ? 100.0 : std::tan(std::asin(1.0 - k));
      else
        m_pTPI[e] = s.param(8);
      m_pGamma[e] = s.param(9);
      m_pSource[e] = s.param(0);
      // These keep the values at the start; the initiation branch below may change m_pTPA
      // afterwards but not these copies.
      m_pTPA0[e] = m_pTPA[e];
      m_pH0[e] = m_pH[e];
      finite &= finiteAt(e, 0, kFirstPassArrays);
    }
    m_RowMax[r] = rowMax;
    m_RowFlag[r] = finite ? 0 : 1;
  });
  m_MaxInitialThickness = 0;
  // Each row wrote only its own slot, so the maximum is combined here on one thread after the
  // pass.
  for (std::int32_t r = 0; r < ny; ++r) m_MaxInitialThickness = std::max(m_MaxInitialThickness, m_RowMax[r]);

  // Slopes read the sliding surface of neighbouring rows, which are filled only once the first
  // pass has ended.
  byRows(0, ny - 1, [&](std::int32_t r) {
    bool finite = true;
    for (std::int32_t i = 0; i < nx; ++i) {
      const std::size_t e = Ix(i, r);
      // The first row and the first column have no western or southern neighbour. Their slope
      // keeps the zero of the fill, so their cos^2 is 1.
      if (r >= 1 && i >= 1) {
        // For example, a western neighbour at 10.5, this mesh at 10.0 and dx 0.5 give tanX = 1.0.
        m_pTanX[e] = (m_pZs[Ix(i - 1, r)] - m_pZs[e]) / dx;
        m_pTanY[e] = (m_pZs[Ix(i, r - 1)] - m_pZs[e]) / dy;
        m_pSlopeAngle[e] = std::atan(std::sqrt(m_pTanX[e] * m_pTanX[e] + m_pTanY[e] * m_pTanY[e]));
      }
      const double cosine = std::cos(m_pSlopeAngle[e]);
      m_CosSquared[e] = cosine * cosine;
      if (initiation) {
        const bool source = std::trunc(m_pSource[e]) == 1.0;
        // Source meshes (integer part 1) take the peak friction under bit 1 of the flags, and
        // other meshes take it under bit 4.
        if ((source && (flags & 1) != 0) || (!source && (flags & 4) != 0)) m_pTPA[e] = m_pTPP[e];
      }
      finite &= finiteAt(e, kFirstPassArrays, checked.size());
    }
    // This only adds a mark; a row that the first pass marked stays marked.
    if (!finite) m_RowFlag[r] = 1;
  });

  m_InitialVolume = 0.0;
  // Only the interior is summed, in a fixed order. On a 6×5 mesh that is columns 1..4 of rows
  // 1..3, 12 meshes.
  for (std::int32_t r = 1; r <= ny - 2; ++r)
    for (std::int32_t i = 1; i <= nx - 2; ++i) m_InitialVolume += m_pH[Ix(i, r)] * dx * dy;
}

namespace {
struct MeshSample {
  double ground;
  double slip;
  CDataMeshParam* mp;
  std::size_t p;
  const CSlideMovement* engine;
  Point2D point;
  bool sampled;
  // A batch run interpolates grid k at the plan point; a run with display reads the grid at index
  // p.
  double param(int k) const {
    const std::vector<double>& grid = *mp->Arrays()[k];
    return sampled ? engine->GetParamAt(grid, point) : GridValue(grid, p);
  }
};

}  // namespace

void CSlideMovement::SetInitialData() {
  if (m_pProperty == nullptr || m_pDoc == nullptr) {
    ResetMovement(false);
    return;
  }
  CField& ground = m_pDoc->GetField(0);
  CField& slip = m_pDoc->GetField(1);
  const bool slipMesh = slip.HasMesh();
  const std::int32_t nx = m_nx;
  FillInitialState([&](std::int32_t i, std::int32_t j) {
    const double g = ground.GetNodeValue(i, j);
    // Without a sliding-surface mesh the sliding surface equals the ground, so every thickness is
    // 0.
    const double s = slipMesh ? slip.GetNodeValue(i, j) : g;
    return MeshSample{g, s, &m_pProperty->meshParam,
                      static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx,
                      this, Point2D(), false};
  });
}

void CSlideMovement::SetInitialDataBatch() {
  if (m_pProperty == nullptr || m_pDoc == nullptr) {
    ResetMovement(false);
    return;
  }
  CField& ground = m_pDoc->GetField(0);
  CField& slip = m_pDoc->GetField(1);
  const bool slipMesh = slip.HasMesh();
  const CDataCalcArea area = m_pProperty->GetCalcArea();
  FillInitialState([&](std::int32_t i, std::int32_t j) {
    const Point2D p = area.GetMeshPoint(i, j);
    const double g = ground.GetHeightAt(p);
    const double s = slipMesh ? slip.GetHeightAt(p) : g;
    // Sampling goes by the plan point only, so the index p is not used.
    return MeshSample{g, s, &m_pProperty->meshParam, 0, this, p, true};
  });
}

double CSlideMovement::GetParamAt(const std::vector<double>& grid, const Point2D& p) const {
  if (m_pProperty == nullptr) return kNoValue;
  const CDataCalcArea& a = m_pProperty->calcArea;
  // The area's bounds decide first; a point outside them gives kNoValue even with a full grid.
  if (p.x == kNoValue || p.y == kNoValue || !a.Contains(p.x, p.y)) return kNoValue;
  const std::size_t need = static_cast<std::size_t>(a.nx) * a.ny;
  // A grid shorter than the area gives 0 rather than a read past its end.
  if (a.nx <= 0 || a.ny <= 0 || grid.size() < need) return 0.0;
  // u counts columns from the west edge and v counts rows from the north edge.
  const double u = (p.x - a.xmin) / a.dx, v = (a.ymax - p.y) / a.dy;
  std::int32_t col = static_cast<std::int32_t>(u), row = static_cast<std::int32_t>(v);
  double fx = u - col, fy = v - row;
  if (std::fabs(fx) < kTolerance) fx = 0;
  if (std::fabs(fy) < kTolerance) fy = 0;
  // A fraction within kTolerance of 1 snaps to the next node, so points on a node read it exactly.
  if (std::fabs(1 - fx) < kTolerance) {
    fx = 0;
    ++col;
  }
  if (std::fabs(1 - fy) < kTolerance) {
    fy = 0;
    ++row;
  }
  col = std::clamp(col, 0, a.nx - 1);
  row = std::clamp(row, 0, a.ny - 1);
  auto at = [&](std::int32_t c, std::int32_t r) {
    return grid[static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * a.nx];
  };
  if (fx == 0 && fy == 0) return at(col, row);
  // On the last column or row the neighbour is the node itself.
  const std::int32_t c1 = std::min(col + 1, a.nx - 1), r1 = std::min(row + 1, a.ny - 1);
  const double va = at(col, row), e = at(c1, row), s = at(col, r1), d = at(c1, r1);
  // This uses the triangle at the node. For example, fx = 0.25 and fy = 0.5 give 0.25·va + 0.25·e
  // + 0.5·s.
  if (fx + fy <= 1) return va * (1 - fx - fy) + e * fx + s * fy;
  // This uses the triangle at the far corner. For example, fx = 0.75 and fy = 0.5 give 0.25·d +
  // 0.25·s + 0.5·e.
  return d * (fx + fy - 1) + s * (1 - fx) + e * (1 - fy);
}

double CSlideMovement::CohesionAt(std::size_t c) const {
  if (m_CalcCondition.initiationRun != 1) return m_CM;
  // Shear displacement in mm, since the thresholds are in mm.
  const double D = 1000.0 * std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]);
  const std::int32_t flags = m_CalcCondition.strengthReduction;
  const double cp = m_pCP[c];
  if (std::trunc(m_pSource[c]) != 1.0) {
    // Outside the source, the reduced value holds only under bit 4 and only while the height drop
    // has not passed the critical one.
    if ((flags & 4) == 0 || m_pSumDH[c] > m_CalcCondition.criticalHeightDrop) return m_CM;
    return cp;
  }
  if ((flags & 1) == 0) return m_CM;
  if (D >= m_CalcCondition.reductionEnd) return m_CM;
  if (D < m_CalcCondition.reductionStart) return cp;
  const double lnD = D == 0.0 ? 0.0 : std::log(D);
  // For example, with ln DL = ln 1 and ln DU = ln 100, D = 10 mm gives λ = 0.5; cp 10 and m_CM 2
  // then give 6. Equal bounds give λ = 1, which is m_CM.
  const double lambda = (m_LogDU == m_LogDL) ? 1.0 : (lnD - m_LogDL) / (m_LogDU - m_LogDL);
  return cp - (cp - m_CM) * lambda;
}

std::vector<double> CSlideMovement::GetMonitorValues(std::int32_t item) const {
  const std::size_t n = MeshCount();
  // A mesh without arrays gives an empty grid rather than reads through null views.
  if (n == 0 || !CheckCalcArrays()) return {};
  std::vector<double> out(n, 0.0);
  const double* source = nullptr;
  switch (item) {
    case 0: source = m_pTPA; break;
    case 2: source = m_pH; break;
    case 3: source = m_pU; break;
    case 4: source = m_pV; break;
    case 5: source = m_pM; break;
    case 6: source = m_pN; break;
    case 7: source = m_pMaxH; break;
    case 9: source = m_pMaxSpeed; break;
    case 10: source = m_pKx; break;
    case 11: source = m_pKy; break;
    case 12: source = m_pKv; break;
    case 1:
      // Cohesion and the total displacement have no array of their own and are computed mesh by
      // mesh.
      for (std::size_t c = 0; c < n; ++c) out[c] = CohesionAt(c);
      return out;
    case 8:
      for (std::size_t c = 0; c < n; ++c)
        out[c] = std::sqrt(m_pDispX[c] * m_pDispX[c] + m_pDispY[c] * m_pDispY[c]);
      return out;
    // An unknown item gives a grid of zeros of full size.
    default: return out;
  }
  std::copy(source, source + n, out.begin());
  return out;
}
