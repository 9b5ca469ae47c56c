// The landslide simulation engine: a depth-averaged model of the moving
// soil mass on the calculation mesh.
//
// One object holds a private copy of every input of a run, the whole state
// of the mass, the step and time counters, the pause and stop requests that
// the user interface makes, and the handles of the run's text outputs. The
// document owns two: the interactive run with display and the batch run.
//
// Mesh conventions: nx node columns, ny node rows; every per-mesh array
// holds nx*ny float64 at index column + row*nx, where engine row 0 is the
// SOUTH edge (the document's surfaces and the simulation input count rows
// from the north; every transfer flips the rows). M, U and VatU live on the
// face between columns i-1 and i of row r; N, V and UatV on the face
// between rows r-1 and r of column i. Interior meshes are columns 1..nx-2
// and rows 1..ny-2; the border holds zero flux.
//
// Units: m, s, m/s, m^2/s, kN/m^3, kPa; shear displacements in m in the
// arrays and in mm in the strength-reduction thresholds; angles in radians.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conditions/orbeck_property.h"
#include "core/points.h"
#include "engine/slide_host.h"
#include "engine/slide_rows.h"

class CField;
class ISlidePlaybackHost;

// Result files of a run are numbered by simulated time in tenths of a
// second. Every writer and reader forms the names through these two, so
// that a name made from a time and one made from a number always agree.
double ResultFileNumber(double time);
// prefix + "%07.0f" of the number + ".dat" ("G", 125 -> "G0000125.dat").
std::string ResultFileName(const char* prefix, double number);
// The list of a run's surfaces (G files) in output order, one name a line,
// written into its result folder at the end of a saved run.
inline constexpr const char* kOutputListName = "OutputList.dat";
// A name that a run writes into its result folder: the step files G, M and
// UV with a number of 7 digits or more, and the run's list and table files.
bool IsLandslideResultName(const std::string& name);
// Removes the regular files with those names that lie directly in the
// folder. Nothing is removed through a symbolic link: not in a folder that
// is one, and a link with such a name stays (as do subfolders and other
// files). The number of files removed.
int RemoveLandslideResultFiles(const std::filesystem::path& folder);

// The caption of the engine's own message boxes (the main window title).
extern const char* const kSlideCaption;

// Buffers of this many bytes or more start on a 2 MB boundary and ask for
// huge pages. AllocateLargeBuffer throws std::bad_alloc when memory runs
// out.
inline constexpr std::size_t kLargeBuffer = std::size_t{4} << 20;
void* AllocateLargeBuffer(std::size_t bytes);
void FreeLargeBuffer(void* p) noexcept;

// An allocator whose resize leaves new elements of plain types
// uninitialised: the engine fills its large buffers by blocks on the
// threads of the passes (so the first touch of the memory, which costs more
// than the fill, is shared among them), instead of clearing them first on
// one thread.
template <typename T>
struct UninitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  // Huge pages cut the page faults of a large buffer's first touch by a
  // factor of 512.
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBuffer) return std::allocator<T>::allocate(n);
    return static_cast<T*>(AllocateLargeBuffer(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kLargeBuffer)
      std::allocator<T>::deallocate(p, n);
    else
      FreeLargeBuffer(p);
  }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <typename T>
using RunBuffer = std::vector<T, UninitAllocator<T>>;

class CSlideMovement {
 public:
  static constexpr int kArrayCount = 41;

  CSlideMovement();
  ~CSlideMovement();
  CSlideMovement(const CSlideMovement&) = delete;
  CSlideMovement& operator=(const CSlideMovement&) = delete;

  // --- Binding, reset and accessors ------------------------------------------
  // Back to the defaults. first: also forget the bindings and every array
  // pointer without freeing (construction only); otherwise free the arrays
  // and drop the two display fields. Open text outputs are closed.
  void ResetMovement(bool first);
  // Binds the inputs, the document and the host; empties the document's
  // derived surfaces and takes surfaces 3 and 4 as the display fields.
  // Any of the pointers may be null (tests, tools).
  void AttachDocument(COrbeckProperty* property, ISlideDocument* doc, ISlideHost* view);
  double GetMeshValue(const double* array, std::int32_t column, std::int32_t row) const {
    return array[column + static_cast<std::size_t>(row) * m_nx];
  }
  void SetMeshValue(double* array, std::int32_t column, std::int32_t row, double value) const {
    array[column + static_cast<std::size_t>(row) * m_nx] = value;
  }
  // m_nStep / m_nStepLimit within [0, 1]; 0 without a step limit.
  double GetProgressRatio() const;
  // A new nx*ny grid of monitor item 0..12 (engine row order); empty for an
  // empty mesh.
  std::vector<double> GetMonitorValues(std::int32_t item) const;
  // A per-mesh parameter grid of the bound inputs (row 0 north) at a plan
  // point, by planar interpolation; kNoValue outside the area.
  double GetParamAt(const std::vector<double>& grid, const Point2D& p) const;

  // --- Run --------------------------------------------------------------------
  // Copies the inputs from the bound simulation input (nothing without one).
  void SetCalcCondition();
  // True when all 41 per-mesh arrays exist.
  bool CheckCalcArrays() const;
  // Initial state of a run with display (surfaces read node by node) and of
  // a batch run (sampled at the node positions).
  void SetInitialData();
  void SetInitialDataBatch();
  // One whole run; false when it could not start or a result file could
  // not be written (a box says why).
  bool SimulationReadyGo();
  // One time step (the run loop passes m_nStep).
  void SimulationMainRoutine(std::int32_t step);
  void CalcUmaxVmax();

  // --- Per-step physics ---------------------------------------------------------
  void CalcMomentumX();
  void CalcMomentumY();
  double CalcShearResistanceX(std::int32_t i, std::int32_t r) const;
  double CalcShearResistanceY(std::int32_t i, std::int32_t r) const;
  // Shear resistance of the face between cells c and cl, from the slope and
  // velocity across the face (own) and along it (cross).
  double ShearResistance(std::size_t c, std::size_t cl, double sOwn, double sCross, double vOwn,
                         double vCross) const;
  // Energy lost at a face whose previous speed was `speed` (0 when neither
  // trigger fires).
  double EnergyLossTerm(std::size_t c, double speed) const;
  // Pressure, gravity and resistance of a face where the mass crosses a
  // ridge onto a dry or lower neighbour; false (nothing changed) elsewhere.
  bool RidgeCrossing(std::size_t c, double zi, double zl, double hi, double hl, bool wi, bool wl,
                     double spacing, double& P, double& G, double& R) const;
  void CalcSoilMathDepth();
  // Scales the new fluxes leaving each mesh so that no mesh gives more in
  // the step than it holds (called by CalcSoilMathDepth).
  void LimitOutflowToContent();
  void ResetLandSlideValue();
  void CalcBorderOutflow();
  void SetCalcDataToAnimationField(bool final);
  void ShowStepStatus();

  // --- Text outputs and result files --------------------------------------------
  // 1 when every selected text output is open; 0 (all closed) otherwise.
  std::int32_t OpenTextOutputFiles(std::string stem);
  // Closes the open text outputs. keep: each complete file replaces its
  // target; otherwise the targets stay as they were.
  void CloseTextOutputFiles(bool keep = true);
  void WriteResultTables();
  void WriteInputDataList();
  void WriteInputDataListByMesh();
  // Writes the text unchanged; "\n" becomes CR LF. Nothing for a null file.
  void WriteTextLine(std::FILE* fp, std::string text, bool addLineEnd);
  // The result files of a saved run. Each does nothing unless results are
  // saved into a named folder; false when a file could not be written
  // (m_strWriteError then names it).
  bool WriteThickFile();
  bool WriteStepResultFiles();
  bool WriteConfigFile();
  bool WriteOutputList();

  // Threads that run the passes of a step (each pass splits the mesh by
  // rows; default: the processors of the machine). The results do not
  // depend on it.
  static void SetRegionThreads(int threads);
  static int GetRegionThreads();

  // --- Run control ----------------------------------------------------------------
  // The frame's Stop, Pause and Restart commands (and the Stop button of a
  // batch run's message window) act through these while a run pumps
  // messages. A run reads the requests at the start of each step (and each
  // playback frame): a stop ends it, a pause makes it wait, pumping
  // messages, until resumed or stopped. Both requests are cleared when a
  // run ends and by ResetMovement. Safe to call from any thread.
  void RequestStop() { m_bStop = true; }
  void RequestPause() { m_bPause = true; }
  void RequestResume() { m_bPause = false; }
  bool IsStopRequested() const { return m_bStop; }
  bool IsPaused() const { return m_bPause; }
  // True while SimulationReadyGo or the playback of a finished run is in
  // progress on this engine.
  bool IsRunning() const { return m_bRunning; }

  // --- State (names as the rest of the program uses them) -------------------------
  // The 41 per-mesh arrays below (m_pSource ... m_pZg, m_pMaxSpeed, m_pMaxH)
  // are views into one block that the engine owns (m_ArrayStore); they are
  // null while no run has allocated it, and every one is valid once
  // CheckCalcArrays is true.
  COrbeckProperty* m_pProperty = nullptr;
  ISlideDocument* m_pDoc = nullptr;
  ISlideHost* m_pView = nullptr;
  std::int32_t m_bDisplayRun = 1;
  std::int32_t m_nTpaMode = 1;
  std::int32_t m_nx = 0, m_ny = 0;
  std::int32_t m_nStepLimit = 0;
  std::int32_t m_nOutputInterval = 0;
  std::int32_t m_nStepIncrement = 1;
  std::int32_t m_nEndFlag = 0;
  double m_dx = 0, m_dy = 0;
  double m_CM = 0, m_CI = 0, m_GammaW = 0;
  double m_dt = 0;
  double m_InitialVolume = 0, m_CurrentVolume = 0;
  double m_MaxAbsU = 0, m_MaxAbsV = 0;
  double m_VolumeFactor = 0;
  // Volume the correction has taken off the moving meshes since the start
  // of the run (m3; negative where it added volume).
  double m_CorrectedVolume = 0;
  double m_MaxInitialThickness = 0;
  double m_GravityTermX = 0, m_PressureTermX = 0;
  double m_GravityTermY = 0, m_PressureTermY = 0;
  double m_NextOutputTime = 0;
  double m_Umax = 0, m_Vmax = 0;
  double m_MeanU = 0, m_MeanV = 0;
  double m_MaxHeight = 0;
  CDataTimeStep m_TimeStep;
  CDataCalcCondition m_CalcCondition;
  CDataOutputSetting m_OutputSetting;
  RainHistory m_RainHistory;
  QuakeWaveSet m_QuakeWaves;
  RuHistory m_RuHistory;
  double m_Kx = 0, m_Ky = 0, m_Kv = 0;
  double m_TravelLimit = 0;
  double m_LastDisplayFactor = -1.0;
  // ln DL and ln DU of the strength-reduction range (mm); 0 while unused.
  double m_LogDL = 0, m_LogDU = 0;
  double m_WaterLevel = 0;

  double* m_pSource = nullptr;
  double* m_pStepTime = nullptr;
  double* m_pZs = nullptr;
  double* m_pH = nullptr;
  double* m_pHNew = nullptr;
  double* m_pH0 = nullptr;
  double* m_pTPA = nullptr;
  double* m_pTPA0 = nullptr;
  double* m_pBSS = nullptr;
  double* m_pK = nullptr;
  double* m_pTPM = nullptr;
  double* m_pTSS = nullptr;
  double* m_pTPI = nullptr;
  double* m_pGamma = nullptr;
  double* m_pTanX = nullptr;
  double* m_pTanY = nullptr;
  double* m_pSlopeAngle = nullptr;
  double* m_pM = nullptr;
  double* m_pMNew = nullptr;
  double* m_pN = nullptr;
  double* m_pNNew = nullptr;
  double* m_pU = nullptr;
  double* m_pV = nullptr;
  double* m_pUatV = nullptr;
  double* m_pVatU = nullptr;
  double* m_pSigma = nullptr;
  double* m_pTau = nullptr;
  double* m_pUPrev = nullptr;
  double* m_pVPrev = nullptr;
  double* m_pHPrev = nullptr;
  double* m_pDispX = nullptr;
  double* m_pDispY = nullptr;
  double* m_pTPP = nullptr;
  double* m_pCP = nullptr;
  double* m_pSumDH = nullptr;
  double* m_pKx = nullptr;
  double* m_pKy = nullptr;
  double* m_pKv = nullptr;
  // Ground elevation at the start; the result writer keeps in it the
  // surface of the last saved step (the base of the M files).
  double* m_pZg = nullptr;
  // The surface of the saved step before the last one: the base of an
  // output that takes the name of the last one and replaces it.
  RunBuffer<double> m_OutputBase;

  std::FILE* m_fpValue = nullptr;
  std::FILE* m_fpGraph = nullptr;
  std::FILE* m_fpU = nullptr;
  std::FILE* m_fpV = nullptr;
  std::FILE* m_fpUVBar = nullptr;
  std::string m_strSeparator = " ";
  std::vector<std::string> m_OutputFileNames;
  CField* m_pAnimField = nullptr;
  CField* m_pThickField = nullptr;
  std::string m_strStepText, m_strUmaxText, m_strVmaxText;
  std::string m_strMessage;
  std::int32_t m_nStep = 1;
  double m_Time = 0;
  double* m_pMaxSpeed = nullptr;
  double* m_pMaxH = nullptr;

  // The first failed write of the run (empty while every write succeeded).
  std::string m_strWriteError;

 private:
  friend std::int32_t PlayLandslideResults(COrbeckProperty& property, ISlideDocument& doc,
                                           CSlideMovement& engine, ISlidePlaybackHost& host);
  // Marks the engine running for the life of the object (the run and the
  // playback); the requests are cleared when it ends.
  class RunScope {
   public:
    explicit RunScope(CSlideMovement& engine) : m_engine(engine) { m_engine.m_bRunning = true; }
    ~RunScope() { m_engine.m_bRunning = false; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

   private:
    CSlideMovement& m_engine;
  };
  void ClearRunRequests() {
    m_bPause = false;
    m_bStop = false;
  }

  std::size_t Ix(std::int32_t i, std::int32_t r) const {
    return static_cast<std::size_t>(i) + static_cast<std::size_t>(r) * m_nx;
  }
  std::size_t MeshCount() const { return static_cast<std::size_t>(m_nx) * m_ny; }
  // The 41 array members in declaration order.
  std::array<double**, kArrayCount> ArrayMembers();
  std::array<double* const*, kArrayCount> ArrayMembers() const;
  void FreeArrays();
  // Allocates the block of every array (zero-filled), points the array
  // members into it and sizes the run's work buffers; false (everything
  // freed) when memory runs out.
  bool AllocateArrays();
  // The common part of the two initial-state routines; `sample` gives
  // ground, sliding surface and the parameter grids of a mesh.
  template <typename Sample>
  void FillInitialState(Sample sample);
  double SubmergedUnitWeight(std::size_t c) const;
  double CohesionAt(std::size_t c) const;
  void SetFirstDataToAnimationField();
  // Before the initial state is built: every number of the case outside
  // the meshes that the run reads must be finite, and the pitch, the time
  // steps in use, the ru table's calculation pitch in use, the bounds of
  // the strength-reduction range of an initiation run and the report
  // decimals must lie in the range the formulas and the reports take. A box
  // and false when the run cannot start.
  bool CheckCaseInputs();
  // After the initial state is built: the inputs that the equations divide
  // by, and the per-mesh values of the initial state and the initial
  // volume, which must be finite (the initial state marks the rows of
  // m_RowFlag where one is not). A box and false when the run cannot start.
  bool CheckRunInputs();
  // The per-mesh arrays of the initial state that the inputs fill, with the
  // names a refusal gives them, in the order a refusal looks at them: the
  // first kFirstPassArrays are filled by the first pass over the mesh (what
  // the case gives), the others by the second (the slopes and the friction
  // at the start).
  struct NamedArray {
    const double* values;
    const char* name;
  };
  static constexpr std::size_t kFirstPassArrays = 13;
  std::array<NamedArray, 16> InitialStateArrays() const;
  // True when the ru table's calculation pitch scales the time steps of an
  // initiation run.
  bool RuTablePitchInUse() const;
  // True when the values of the step just computed (the new thickness and
  // fluxes, the speeds, the clock, the seismic coefficients and what the
  // step gathered over the mesh for the reports and the status line) are
  // all finite.
  bool StepValuesFinite() const;
  // Ends the run as failed at the step where a value stopped being finite.
  void EndNotFinite(std::int32_t step);
  void RecordWriteError(const std::filesystem::path& path);
  void ReportWriteError();
  void WriteInputReport(bool byMesh);
  bool ResultsSaved() const;
  // The five text outputs in the order value, graph, U, V, UV bar.
  std::array<std::FILE**, 5> TextHandles();
  // Where each open text output goes: it is written into a temporary file
  // beside its target and renamed over the target when closed complete.
  struct TextOutputPaths {
    std::filesystem::path target;
    std::filesystem::path temporary;
  };
  std::array<TextOutputPaths, 5> m_TextPaths;

  // The two directions of the mesh. The pass along x moves the fluxes
  // across the faces between a mesh and the one before it in its row, the
  // pass along y those between a mesh and the one before it in its column.
  enum class Axis { X, Y };
  static constexpr std::size_t Index(Axis a) { return a == Axis::X ? 0 : 1; }
  static constexpr Axis Across(Axis a) { return a == Axis::X ? Axis::Y : Axis::X; }
  // The distance in memory from a mesh to its neighbour along a direction.
  template <Axis A>
  std::size_t Stride() const {
    return A == Axis::X ? 1 : static_cast<std::size_t>(m_nx);
  }

  // Upper-face product of the previous cross advection of each pass, by
  // Index (decides only whether the runaway trace line is written).
  std::array<double, 2> m_LastCross{};

  // --- The passes of a step, row by row ----------------------------------------
  // What a momentum pass gathers over one row.
  struct PassRow {
    double maxAbs = 0.0;     // largest |velocity| across the faces
    double gravity = 0.0;    // the last gravity and pressure terms
    double pressure = 0.0;
    double lastCross = 0.0;  // upper-face product of the last cross advection
    bool hasGravity = false;
    bool hasPressure = false;
    bool hasCross = false;
    bool runaway = false;    // a product beyond the trace limit
  };
  // What a mesh adds to the ordered sums of the thickness update: the old
  // and new thickness of a marked mesh, the new thickness, |U| and |V|.
  struct SumTerms {
    double activeH, activeHNew, hNew, absU, absV;
  };
  // Sizes the work buffers (allocates only when the mesh grew).
  void PrepareStepWork();
  // Both momentum passes of a step, row by row, with the moving marks.
  void StepMomentum();
  // The velocity across every face (flux over mean depth, 0 where dry),
  // which the momentum passes of the step read.
  void FaceSpeeds();
  void FaceSpeedRow(std::int32_t r);
  // One momentum pass on its own (CalcMomentumX and CalcMomentumY).
  template <Axis A>
  void MomentumPass();
  // The momentum pass along A over the faces of row r.
  template <Axis A>
  void MomentumRow(std::int32_t r, PassRow& row) const;
  // Cross advection of the face of the pass along A at mesh c; `last`
  // receives the upper-face product.
  template <Axis A>
  double CrossAdvection(std::size_t c, double& last) const;
  // Combines the rows of a pass in row order and writes the trace lines of
  // a runaway cross advection, in mesh order.
  template <Axis A>
  void FinishMomentum(double lastCrossBefore);
  template <Axis A>
  void ReplayCrossTrace(double last);
  // The shear resistance of the face of the pass along A at column i, row
  // r, from the velocities of the last pass.
  template <Axis A>
  double FaceShearResistance(std::int32_t i, std::int32_t r) const;
  void MovingRow(std::int32_t r);
  // The mass that the face of the pass along A at mesh c carries with the
  // flux q[c]: its velocity times the current depth on its upwind side.
  template <Axis A>
  double MassFlux(const double* q, std::size_t c) const;
  bool OutflowFactorRow(std::int32_t r);
  void ScaleOutflowRow(std::int32_t r);
  // LimitOutflowToContent; fillSeismic: also fills the seismic arrays.
  void LimitOutflow(bool fillSeismic);
  void ThicknessRow(std::int32_t r);
  void ReplayNegativeDepthTrace();
  // The thickness update after the outflow limit: new thickness, the volume
  // correction, the largest thickness; speeds: also the mean speeds and
  // the representative speeds of the step.
  void UpdateThickness(bool speeds);
  // The update at the end of a step; m_bNotFinite tells whether a value it
  // gave is not finite. exchange: the new arrays become the current ones by
  // exchanging the views (the step); otherwise they are copied.
  void FinishStep(bool exchange);
  // After a run whose last step exchanged the views: the new arrays hold
  // the current values again, as after a copy.
  void SyncNewArrays();

  // Work buffers sized once per run, so that a step allocates nothing.
  std::array<std::vector<PassRow>, 2> m_PassRows;
  std::vector<double> m_RowMax;
  std::vector<std::uint8_t> m_RowFlag;
  std::vector<std::int32_t> m_RowCount, m_VolumeCount;
  RunBuffer<std::uint8_t> m_Moving, m_Active;
  // Terms of the ordered sums, kept per row at the row's own offset.
  RunBuffer<SumTerms> m_SumTerms;
  RunBuffer<double> m_VolumeTerms;
  // The thickness of the meshes that the border outflow may change.
  std::vector<double> m_EdgeSave;
  // True while the new arrays hold the values before the last step.
  bool m_bNewBehind = false;
  // The last pass that gives the state a value met one that is not finite:
  // the thickness update (ThicknessRow marks its row with bit value 2 of
  // m_RowFlag), then the update at the end of the step (FinishStep marks
  // its rows the same way, or the volume is not finite).
  bool m_bNotFinite = false;
  // The step at which a value that is not finite appeared; 0 while none did.
  std::int32_t m_nNotFiniteStep = 0;
  // The threads that run the rows of a pass, and the smallest block of rows
  // worth handing to one (a few thousand meshes unless the thread count
  // was set).
  CRowRunner m_Rows;
  std::int32_t MinimumBlockRows() const;
  // The display grid (runs with display only).
  RunBuffer<double> m_AnimGrid;
  // The largest speeds of a step, in descending order, for Umax and Vmax
  // (as many as the output settings ask for).
  std::vector<double> m_TopU, m_TopV;
  // Offers value to the `count` largest values kept in descending order at
  // the front of list (at most list.size() of them; list is not empty). It
  // goes in after the values it does not exceed; once the list is full, a
  // value above the smallest kept one drops that one. A value that is not
  // positive is passed over.
  static void OfferTopValue(std::vector<double>& list, std::size_t& count, double value);
  // The mean of the first `count` values of list (0 when there are none).
  static double MeanOfTopValues(const std::vector<double>& list, std::size_t count);
  // cos^2 of the slope angle of each mesh (the sliding surface does not
  // change during a run).
  RunBuffer<double> m_CosSquared;
  // Outflow factor of each mesh in the current step (LimitOutflowToContent).
  RunBuffer<double> m_OutflowFactor;
  // The velocities across the x and y faces at the start of the step.
  RunBuffer<double> m_FaceU, m_FaceV;
  // The storage of the 41 per-mesh arrays, one after the other.
  RunBuffer<double> m_ArrayStore;
  // Sets count elements from `first` to value, by blocks on the threads of
  // the passes (the first touch of new memory then happens on them too).
  template <typename T>
  void FillByBlocks(T* first, std::size_t count, const T& value);

  // Run control (see RequestStop).
  std::atomic<bool> m_bPause{false};
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bRunning{false};
};

// Inline: the sums offer every mesh of every step.
inline void CSlideMovement::OfferTopValue(std::vector<double>& list, std::size_t& count, double value) {
  if (!(value > 0.0)) return;
  const std::size_t n = list.size();
  if (count == n) {
    if (!(value > list[n - 1])) return;
    --count;
  }
  std::size_t pos = 0;
  while (pos < count && !(value > list[pos])) ++pos;
  for (std::size_t k = count; k > pos; --k) list[k] = list[k - 1];
  list[pos] = value;
  ++count;
}

inline double CSlideMovement::MeanOfTopValues(const std::vector<double>& list, std::size_t count) {
  if (count == 0) return 0.0;
  double s = 0;
  for (std::size_t k = 0; k < count; ++k) s += list[k];
  return s / static_cast<double>(count);
}

template <typename T>
void CSlideMovement::FillByBlocks(T* first, std::size_t count, const T& value) {
  constexpr std::size_t kBlock = std::size_t{1} << 15;
  if (count == 0) return;
  const std::size_t blocks = (count + kBlock - 1) / kBlock;
  m_Rows.Run(GetRegionThreads(), 0, static_cast<std::int32_t>(blocks - 1), 1,
             [=](std::int32_t from, std::int32_t to) {
               const std::size_t begin = static_cast<std::size_t>(from) * kBlock;
               const std::size_t end = std::min(count, (static_cast<std::size_t>(to) + 1) * kBlock);
               std::fill(first + begin, first + end, value);
             });
}
