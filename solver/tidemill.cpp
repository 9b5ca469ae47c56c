#include "solver/tidemill.h"

#include <fcntl.h>
#include <omp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>

#include "solver/input/control_file.h"
#include "solver/input/input_files.h"
#include "solver/input/landslide_maps.h"
#include "solver/input/netcdf_access.h"
#include "solver/input/option_file.h"
#include "solver/output/result_grids.h"
#include "solver/run/step_drivers.h"
#include "solver/setup/active_window.h"
#include "solver/setup/bathymetry.h"
#include "solver/setup/coord_coef.h"
#include "solver/setup/domain_joints.h"
#include "solver/setup/init_arrays.h"
#include "solver/setup/manning_restart.h"
#include "solver/setup/model_checks.h"
#include "solver/setup/nested_depth.h"
#include "solver/setup/seawall_river.h"
#include "solver/setup/setup_report.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

constexpr int kSides = 1111;

// A sub-step flag of a layer; false outside the flags the set-up built.
bool Flag(const FArray1<bool>& flags, int k) {
  return flags.allocated() && flags.in_bounds(1, k) && flags(k);
}

// The output folder of a layer as a path prefix (trailing blanks removed).
std::string OutFolder(const LAYER& l) { return std::string(fio::TrimRight(l.OUT_FOLDER)); }

// The extension of the output grids as the file names use it.
std::string OutExtension() { return std::string(fio::TrimLeft(fio::TrimRight(RUN_PARAMS.OUT_EXT))); }

void WriteStartupGrid(SolverSources& sources, LAYER& l, Grid& grid, const std::string& name) {
  sources.WRITE_GRID(l.IMAX, l.JMAX, grid, l.MASK_SEA, l.TPROPA, l.OUT_FOLDER, name,
                     RUN_PARAMS.INPUT_FOLDER, l.BATHY_FILE, false, false);
}

// Opens one of the forcing logs of the landslide model in the layer's
// output folder (created or emptied).
void OpenForcingLog(fio::Writer& writer, const LAYER& l, const std::string& name) {
  const std::string path = OutFolder(l) + name;
  const int st = writer.Open(SolverFilePath(path));
  if (st > 0) INPUT_ERROR_STOP(st, " " + fio::Pad(path, 50));
}

// The landslide and debris layers must be layers of the run.
void CheckModelLayers(int NLAYER) {
  const RunParams& p = RUN_PARAMS;
  const auto check = [&](std::int32_t on, std::int32_t layer, const char* what) {
    if (on == 1 && (layer < 1 || layer > NLAYER)) {
      ConsoleLine();
      ConsoleLine(fio::Write(fio::Format("(A,A,A,I0,A,I0)"),
                             {" ERROR; Layer ID of the ", what, " simulation is ", layer,
                              ", the number of layers is ", NLAYER}));
      ConsoleLine(" in \"*.opt\"");
      StopRun("model layer out of range");
    }
  };
  check(p.LS_ON, p.LS_LAYER, "landslide");
  check(p.DS_ON, p.DS_LAYER, "debris");
}

void StartupFiles(LayerArray& LAYERS, int NLAYER, SolverSources& sources) {
  RunParams& p = RUN_PARAMS;
  if (p.LS_ON == 1 && p.LS_LAYER >= 1 && p.LS_LAYER <= NLAYER) {
    LAYER& d = LAYERS(p.LS_LAYER);
    // Depth of the sliding surface: still-water depth plus the thickness map.
    for (int j = 1; j <= d.JMAX; ++j)
      for (int i = 1; i <= d.IMAX; ++i) d.HBS(i, j) = d.H(i, j) + d.DLS(i, j, 1);
    p.OUT_EXT = OutExtension();
    WriteStartupGrid(sources, d, d.H, "ZLS1000000." + p.OUT_EXT);
    WriteStartupGrid(sources, d, d.HBS, "HBS." + p.OUT_EXT);
    if (p.SEIS_KIND >= 1 && p.SEIS_KIND <= 3) {
      OpenForcingLog(Files().seismicLog, d, "Seismic_data.dat");
      Files().seismicLog.Write(fio::Format("(4A10)"), {"Time(sec)", "Z", "X", "Y"});
    }
    if (p.RU_KIND == 1 || p.RU_KIND == 2) OpenForcingLog(Files().poreLog, d, "Pore_data.dat");
  }
  if (p.DS_ON == 1 && p.DS_LAYER >= 1 && p.DS_LAYER <= NLAYER) {
    LAYER& d = LAYERS(p.DS_LAYER);
    // Upper surface of the debris: water level plus the thickness map.
    for (int j = 1; j <= d.JMAX; ++j)
      for (int i = 1; i <= d.IMAX; ++i) d.ZDS(i, j) = d.Z(i, j) + d.DDS(i, j, 1);
    p.OUT_EXT = OutExtension();
    WriteStartupGrid(sources, d, d.ZDS, "ZDS1000000." + p.OUT_EXT);
  }
}

// A level, thickness or flux that is not a finite number spreads over the
// grids within a few steps and fills every result that follows: the run
// ends after the step in which a layer got one, before its output.
void StopIfNotFinite(const LayerArray& LAYERS, int NLAYER, int n) {
  static constexpr struct {
    NonfiniteState state;
    const char* name;
  } kStates[] = {
      {kNonfiniteWaterLevel, "water level"},
      {kNonfiniteWaterFlux, "water flux"},
      {kNonfiniteHydraulicPressure, "hydraulic pressure"},
      {kNonfiniteSlideThickness, "landslide thickness"},
      {kNonfiniteSlideXFlux, "landslide x flux"},
      {kNonfiniteSlideYFlux, "landslide y flux"},
      {kNonfiniteDebrisThickness, "debris thickness"},
      {kNonfiniteDebrisXFlux, "debris x flux"},
      {kNonfiniteDebrisYFlux, "debris y flux"},
  };
  for (int L = 1; L <= NLAYER; ++L) {
    const std::int32_t bits = LAYERS(L).NONFINITE;
    if (bits == 0) continue;
    ConsoleLine();
    for (const auto& s : kStates) {
      if ((bits & s.state) == 0) continue;
      ConsoleLine(fio::Write(fio::Format("(A,A,A,I2.2,A,I0,A)"),
                             {" ERROR; the ", s.name, " of Layer-", L,
                              " is no longer a finite number in step ", n,
                              ": the computation is unstable"}));
    }
    ConsoleLine(" (check the time step, the depths, the initial condition and the coefficients)");
    StopRun("state not finite");
  }
}

// Names the result files that lost values to asterisks, on the console and
// at the end of log.txt (opened again when the set-up has closed it);
// false when every value was written.
bool ReportLostValues() {
  if (RUN_PARAMS.STARRED_FILES.empty()) return false;
  fio::Writer& log = Files().log;
  const bool reopened = !log.IsOpen() && log.OpenAppend(SolverFilePath("log.txt")) == fio::kOk;
  if (log.IsOpen()) SetLogWriter(&log);
  ReportStarredFiles();
  if (reopened) {
    log.Close();
    SetLogWriter(nullptr);
  }
  return true;
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int32_t StartStep(const LayerArray& LAYERS, int L) {
  return NINT(LAYERS(L).TSTART / LAYERS(1).DT);
}

std::string ProgressLine(int n, int NSTEP, int iSize, int jSize, int NACTIVE, int NLAYER) {
  return fio::WriteWhole(fio::Format("(I6,A5,I6,A9,I5,A9,I5,A9,I3,A3,I3)"),
                         {n, "/", NSTEP, "i-size:", iSize, "j-size:", jSize, "layer:", NACTIVE, "/",
                          NLAYER});
}

void SUBSTEP(LayerArray& LAYERS, int M, int k, int n, int NACTIVE,
             std::array<int, kLayerRecords + 1>& counters, SolverCore& core) {
  counters[static_cast<std::size_t>(M)] = k;
  LAYER& m = LAYERS(M);
  const bool started = NACTIVE >= M;

  // 1. The layer's own step, inside the sub-steps of its child.
  if (started) {
    if (M < kMaxLayers) {
      const int parts = LAYERS(M + 1).NPART_T;
      for (int kk = 1; kk <= parts; ++kk) SUBSTEP(LAYERS, M + 1, kk, n, NACTIVE, counters, core);
    } else {
      STEP_CHILD(LAYERS, M, NACTIVE, k, core);
      if (Flag(m.STEP_PRE, k)) core.NEST_BOUNDARY(LAYERS, M, m.MASK_SEA, k, kSides);
    }
  }

  // 2. The parent's step, in the middle sub-step.
  if (Flag(m.STEP_MID, k)) {
    const int P = M - 1;
    LAYER& p = LAYERS(P);
    if (P == 1) {
      TopLayerStep(LAYERS, NACTIVE, n, core);
    } else {
      const int kp = counters[static_cast<std::size_t>(P)];
      STEP_CHILD(LAYERS, P, NACTIVE, kp, core);
      if (Flag(p.STEP_PRE, kp)) core.NEST_BOUNDARY(LAYERS, P, p.MASK_SEA, kp, kSides);
    }
  }

  // 3. The rest of the layer's sub-step.
  if (started) {
    if (Flag(m.STEP_POST, k)) core.NEST_BOUNDARY(LAYERS, M, m.MASK_SEA, k - m.NPART_T, kSides);
    if (m.DISPERSIVE > 0) core.DISPER(LAYERS, M, n);
    if (M < kMaxLayers && LAYERS(M + 1).CART_IN_SPH == 1)
      core.MASS(LAYERS, M, m.NEST_WORK, m.H, m.MASK_MASS, 2);
    core.VELOCITY(LAYERS, M, m.MASK_SEA);
  }
}

void START_NEST_WORK(LayerArray& LAYERS, int NLAYER, SolverCore& core) {
  for (int L = 1; L < NLAYER && L < kMaxLayers; ++L) {
    if (LAYERS(L + 1).CART_IN_SPH != 1) continue;
    LAYER& l = LAYERS(L);
    l.NEST_WORK = l.Z;
    core.MASS(LAYERS, L, l.NEST_WORK, l.H, l.MASK_MASS, 2);
  }
}

void TIME_LOOP(LayerArray& LAYERS, int NLAYER, std::int32_t& NACTIVE, int INIT_INDEX,
               SolverCore& core, SolverSources& sources) {
  RunParams& p = RUN_PARAMS;
  const int nstep = p.NSTEP;
  std::array<int, kLayerRecords + 1> counters{};
  // The predicted levels start from the initial condition (and a restart's
  // fluxes), which the sources set after the initial values.
  if (nstep >= 1) START_NEST_WORK(LAYERS, NLAYER, core);
  for (int n = 1; n <= nstep; ++n) {
    while (NACTIVE < NLAYER && n >= StartStep(LAYERS, NACTIVE + 1)) ++NACTIVE;
    const LAYER& top = LAYERS(1);
    ConsoleLine(ProgressLine(n, nstep, top.IE - top.IS + 1, top.JE - top.JS + 1, NACTIVE, NLAYER));
    core.LS_FORCING(LAYERS, NACTIVE, n);
    if (INIT_INDEX == 1)
      sources.APPLY_RUPTURE(LAYERS, NACTIVE, n);
    else if (INIT_INDEX == 2)
      sources.GROUND_READ(LAYERS, NACTIVE, n);
    if (INIT_INDEX == 1 || INIT_INDEX == 2) START_NEST_WORK(LAYERS, NLAYER, core);
    // The velocity and pressure grids are formed only in the steps whose
    // output reads them; their maxima are kept every step.
    for (int L = 1; L <= NLAYER; ++L) core.KeepVelocityGrids(L, sources.VelocityGridsRead(LAYERS, L, n));
    const int parts = LAYERS(2).NPART_T;
    for (int k2 = 1; k2 <= parts; ++k2) SUBSTEP(LAYERS, 2, k2, n, NACTIVE, counters, core);
    StopIfNotFinite(LAYERS, NLAYER, n);
    p.TIME = static_cast<float>(n) * LAYERS(1).DT;
    sources.OUTPUT(LAYERS, NACTIVE, NLAYER, n);
  }
}

void ReadRunSettings(LayerArray& LAYERS, std::int32_t& NLAYER) {
  READ_OPTION(LAYERS);
  READ_CONTROL(LAYERS, NLAYER);
  CheckModelLayers(NLAYER);
  CHECK_MODEL(LAYERS, NLAYER);
  ADJUST_DOMAIN(LAYERS, NLAYER);
  JOINT_POINTS(LAYERS, NLAYER);
}

void ReadRunGrids(LayerArray& LAYERS, int NLAYER, std::int32_t& INIT_INDEX, SolverSources& sources) {
  ALLOC_LAYERS(LAYERS, NLAYER);
  INIT_VALUES(LAYERS, NLAYER);
  READ_BATHY(LAYERS, NLAYER);
  READ_MANNING(LAYERS, NLAYER);
  READ_RESTART(LAYERS, NLAYER);
  READ_LS_MAPS(LAYERS);
  READ_DS_THICK(LAYERS);
  sources.READ_INITIAL(LAYERS, NLAYER, INIT_INDEX);
}

void PreferPassiveOpenMpWait(char** argv, const char* program) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  if (argv == nullptr || argv[0] == nullptr) return;
  if (::setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
  ::execv(program, argv);
  // Not restarted: the run goes on with the runtime's default policy.
}

void KeepProgramName(char** argv) {
  if (argv == nullptr || argv[0] == nullptr) return;
  const char* slash = std::strrchr(argv[0], '/');
  const char* name = slash != nullptr ? slash + 1 : argv[0];
  if (*name != '\0') ::prctl(PR_SET_NAME, name);
}

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void WaitForEnterOnTerminal() {
  // The reader process has served its last file.
  EndNetcdfReader();
  if (::isatty(STDIN_FILENO) != 1) return;
  // A run in the background of its terminal (`tidemill &` at a prompt)
  // would stop at the read until it is brought to the foreground: it ends.
  if (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return;
  std::string line;
  std::getline(std::cin, line);
}

int RunTidemill(const std::filesystem::path& workFolder, SolverCore& core, SolverSources& sources) {
  LayerArray LAYERS;
  std::int32_t NLAYER = 0;
  std::int32_t NACTIVE = 1;
  std::int32_t INIT_INDEX = 0;
  // The reader process of netCDF-4 files serves one run.
  struct ReaderOfTheRun {
    ~ReaderOfTheRun() { EndNetcdfReader(); }
  } reader;
  try {
    // The run starts from zero-filled parameters and no open files.
    ResetRunParams();
    ResetRunFiles();
    omp_set_dynamic(0);
    omp_set_num_threads(1);
    SetRunConstants();

    READ_CNTRL(workFolder);
    ReadRunSettings(LAYERS, NLAYER);

    ConsoleLine();
    ConsoleLine(" [Initialization]");

    ReadRunGrids(LAYERS, NLAYER, INIT_INDEX, sources);
    NEST_DEPTH(LAYERS, NLAYER);
    REVISE_DEPTH(LAYERS, NLAYER);
    SEAWALL_SETUP(LAYERS, NLAYER, INIT_INDEX);
    LOOP_RANGES(LAYERS, NLAYER, INIT_INDEX);
    sources.OUTPUT_INIT(LAYERS, NLAYER);
    SET_COORDS(LAYERS, NLAYER, NACTIVE);
    sources.GAUGES(LAYERS, NLAYER);
    RIVER_SETUP(LAYERS, NLAYER);
    sources.GNUPLOT_FILES(LAYERS, NLAYER);

    StartupFiles(LAYERS, NLAYER, sources);

    Files().log.Close();
    SetLogWriter(nullptr);

    for (int L = 1; L <= NLAYER; ++L) {
      LAYER& l = LAYERS(L);
      if (l.DISPERSIVE > 0) WriteStartupGrid(sources, l, l.HDISP, "HDD." + OutExtension());
    }

    ConsoleLine();
    ConsoleLine(" [Main calculation]");
    const double start = WallSeconds();

    TIME_LOOP(LAYERS, NLAYER, NACTIVE, INIT_INDEX, core, sources);

    sources.CLOSE_GAUGES(LAYERS, NLAYER);
    const float runtime = static_cast<float>(WallSeconds() - start);
    ConsoleLine();
    ConsoleLine(fio::WriteWhole(fio::Format("(A,F10.2,A)"), {"  Runtime = ", runtime, " sec"}));
    // Results that lost values fail the run once it has written all it
    // could.
    if (ReportLostValues()) {
      WaitForEnterOnTerminal();
      return 1;
    }
    ConsoleLine(" *** Computation Terminated ***");
    WaitForEnterOnTerminal();
    return 0;
  } catch (const RunStopped&) {
    // The report has been written by whoever stopped the run.
  } catch (const std::bad_alloc&) {
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(41)));
  } catch (const fio::Error& e) {
    ConsoleLine(" " + std::string(IO_STATUS_TEXT(e.status())));
    ConsoleLine(std::string(" ") + e.what());
  } catch (const std::exception& e) {
    ConsoleLine(" ERROR, ");
    ConsoleLine(std::string(" ") + e.what());
  }
  // The results written before the stop may have lost values as well.
  try {
    ReportLostValues();
  } catch (const std::exception&) {
    // No memory left for that report: the stop's own report stands.
  }
  std::fflush(stdout);
  Files().log.Close();
  SetLogWriter(nullptr);
  WaitForEnterOnTerminal();
  return 1;
}

}  // namespace tidemill
