// The run: the input read back by tidemill's own readers, the real solver
// started on a small case and followed to its end, its snapshots read back,
// stopping a run, and clearing a result folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conditions/orbeck_property.h"
#include "core/messages.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "solver/input/control_file.h"
#include "solver/input/fault_params.h"
#include "solver/input/initial_file.h"
#include "solver/input/input_files.h"
#include "solver/input/option_file.h"
#include "solver/input/section_finder.h"
#include "solver/state/run_params.h"
#include "tsunami/landslide_conversion.h"
#include "tsunami/result_file_names.h"
#include "tsunami/result_folder.h"
#include "tsunami/result_reader.h"
#include "tsunami/solver_control_files.h"
#include "tsunami/solver_input_writer.h"
#include "tsunami/solver_process.h"
#include "tsunami/solver_run.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;
using platform::testing_support::TempDir;

namespace {

// A basin of 21 x 15 nodes at 500 m, 50 m deep, with one dry node in the
// north-west corner; one thrust fault in its middle.
struct SmallBasin {
  SmallBasin() {
    property.calcArea.xmin = 1000.0;
    property.calcArea.ymin = 2000.0;
    property.calcArea.nx = 21;
    property.calcArea.ny = 15;
    property.calcArea.dx = property.calcArea.dy = 500.0;
    property.calcArea.UpdateMaximum();
    ground.SetProperty(&property);
    std::vector<double> z(21 * 15, -50.0);
    z[0] = 20.0;  // node (0, 0): north-west
    ground.SetMeshValues(z.data());
    CDataTsunamiSetting& s = tsunami.settings;
    s.cpuCores = 1;
    s.calcTime = 20.0;
    s.timeStep = 0.5;
    s.outputInterval = 10;
    s.lastStep = 40;
    s.horizontalEffect = 1;
    s.openTop = 0;
    s.boundaryMode = 1;
    CTsunamiFault f;
    f.origin.Set(6000.0, 5500.0);
    f.depth = 3000.0;
    f.slip = 4.0;
    f.dip = 30.0;
    f.strike = 0.0;
    f.slipAngle = 90.0;
    f.length = 4000.0;
    f.width = 3000.0;
    f.ruptureTime = 0.0;
    tsunami.faults.Add(f);
  }
  COrbeckProperty property;
  CField ground;
  CTsunamiMovement tsunami;
};

struct Host : ITsunamiRunHost {
  void AddMessage(const std::string& text) override { lines.push_back(text); }
  void ShowRunState(const std::string& text, bool ended) override {
    states.emplace_back(text, ended);
  }
  void Wait(int ms) override {
    ++waits;
    if (onWait) onWait();
    if (stopAfter > 0 && waits >= stopAfter && tsunami != nullptr) tsunami->stop = 1;
    ::usleep(static_cast<useconds_t>(ms) * 1000);
  }
  bool Saw(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, bool>> states;
  std::function<void()> onWait;
  int waits = 0;
  int stopAfter = 0;
  CTsunamiMovement* tsunami = nullptr;
};

TsunamiRunRequest Request(SmallBasin& b, const fs::path& data) {
  TsunamiRunRequest rq;
  rq.analysisMode = 2;
  rq.property = &b.property;
  rq.ground = &b.ground;
  rq.tsunami = &b.tsunami;
  rq.dataPath = data.string();
  rq.solverProgram = MORVANE_TIDEMILL;
  rq.caption = "test";
  rq.pollMilliseconds = 10;
  return rq;
}

}  // namespace

TEST(SolverRoundTrip, TidemillReadsWhatTheWriterWrote) {
  SmallBasin b;
  TempDir dir;
  const TsunamiSolverInput in = MakeTsunamiSolverInput(2, b.property, b.ground, b.tsunami);
  ASSERT_FALSE(WriteTsunamiSolverInput(in, dir.path()).has_value());

  using namespace tidemill;
  ResetRunParams();
  ResetRunFiles();
  SetRunConstants();
  LayerArray layers;
  std::int32_t nlayer = 0;
  std::int32_t nfault = 0;
  FaultParameters f;
  ::testing::internal::CaptureStdout();
  try {
  READ_CNTRL(dir.path());
  READ_OPTION(layers);
  READ_CONTROL(layers, nlayer);
  {
    int line = 0;
    FIND_SECTION(Files().fault, line, "# Fault parameter #", kInitialFileLabel);
    const std::string count = NextInitialLine(line);
    nfault = std::stoi(count.substr(30));
    NextInitialLine(line);
    READ_FAULT(f, 1, line);
  }
  } catch (const std::exception& e) {
    const std::string console = ::testing::internal::GetCapturedStdout();
    FAIL() << e.what() << "\n" << console;
  }
  ::testing::internal::GetCapturedStdout();
  const RunParams& p = RUN_PARAMS;
  EXPECT_EQ(nlayer, 1);
  EXPECT_EQ(p.NTHREADS, 1);
  EXPECT_EQ(p.BND_CODE, 1011);  // bottom open, top wall, left and right open
  EXPECT_EQ(p.BND_OPEN, 1);
  EXPECT_EQ(p.OUT_FMT_REAL, "(10000F12.3)");
  EXPECT_EQ(p.NSTEP, 40);
  const LAYER& l = layers(1);
  EXPECT_FLOAT_EQ(l.DT, 0.5f);
  EXPECT_FLOAT_EQ(l.DS, 500.0f);
  EXPECT_EQ(l.NXTOTAL, 21);
  EXPECT_EQ(l.NYTOTAL, 15);
  EXPECT_EQ(l.SNAP_INT, 10);
  EXPECT_EQ(l.LAND_POSITIVE, 1);
  EXPECT_FLOAT_EQ(l.TIDE, 0.0f);
  EXPECT_FLOAT_EQ(l.MANNING_N, 0.025f);
  EXPECT_EQ(l.OUTSEL(1), -1);  // Elv
  EXPECT_EQ(l.OUTSEL(6), -1);  // Max
  EXPECT_EQ(nfault, 1);
  EXPECT_EQ(f.flag, 0);
  EXPECT_FLOAT_EQ(f.originX, 11.0f);  // (6000 - 1000) / 500 + 1
  EXPECT_FLOAT_EQ(f.originY, 8.0f);   // 15 - (9000 - 5500) / 500
  EXPECT_FLOAT_EQ(f.depth, 3000.0f);
  EXPECT_FLOAT_EQ(f.slip, 4.0f);
  EXPECT_FLOAT_EQ(f.dip, 30.0f);
  EXPECT_FLOAT_EQ(f.rake, 90.0f);
  EXPECT_FLOAT_EQ(f.length, 4000.0f);
  EXPECT_FLOAT_EQ(f.width, 3000.0f);
  ResetRunFiles();
}

// The ground-change series that the writer lists for the landslide mode is
// the data file list that tidemill reads.
TEST(SolverRoundTrip, TidemillReadsTheSeriesThatTheWriterListed) {
  tsunami_files::FaultFileInput in;
  in.analysisMode = 1;
  in.series = {"M0000000.dat", "M0000010.dat", "M0000020.dat"};
  TempDir dir;
  std::ofstream(dir / "faults.int", std::ios::binary) << tsunami_files::FaultFileText(in);

  using namespace tidemill;
  ResetRunParams();
  ResetRunFiles();
  SetRunConstants();
  ResetSources();
  ASSERT_EQ(Files().fault.Open(dir / "faults.int"), 0);
  LayerArray layers;
  std::int32_t index = 0;
  ::testing::internal::CaptureStdout();
  try {
    READ_INITIAL(layers, 1, index);
  } catch (const std::exception& e) {
    const std::string console = ::testing::internal::GetCapturedStdout();
    FAIL() << e.what() << "\n" << console;
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(index, 2);
  ASSERT_EQ(layers(1).NREAD, 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(layers(1).READ_FILES(k), in.series[k - 1]);
  ResetRunFiles();
}

TEST(SolverRun, RunsTidemillToTheEndAndTheSnapshotsComeBackInTheirRows) {
  SmallBasin b;
  TempDir dir;
  const fs::path data = dir / "basin.svt";
  // Leftovers of an earlier run go; the case's other files stay.
  fs::create_directories(dir / "basin_Tsunami/Input");
  std::ofstream(dir / "basin_Tsunami/Z1000990.dat") << "old";
  std::ofstream(dir / "basin_Tsunami/notes.txt") << "mine";
  std::ofstream(dir / "basin_Tsunami/Input/M0000000.dat") << "0";
  Host host;
  platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(Request(b, data), host);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_NE(hook.Shown()[0].text.find("basin_Tsunami"), std::string::npos);
  ASSERT_EQ(r.outcome, TsunamiRunOutcome::Finished) << ::testing::PrintToString(host.lines);
  EXPECT_EQ(r.exitCode, 0);
  const fs::path R = dir / "basin_Tsunami";
  EXPECT_EQ(fs::path(b.tsunami.settings.resultFolder), R);
  EXPECT_EQ(b.tsunami.settings.recordedSnapshotPrefix, "Z1");
  EXPECT_FALSE(fs::exists(R / "Z1000990.dat"));
  EXPECT_TRUE(fs::exists(R / "notes.txt"));
  EXPECT_TRUE(fs::exists(R / "Input/M0000000.dat"));
  EXPECT_FALSE(fs::exists(R / "tidemill"));
  EXPECT_GT(host.lines.size(), 2u);

  // Snapshot of step 40 and the maxima.
  CTsunamiMovement t;
  t.meshNullValue = -999.0;
  ASSERT_TRUE(t.AddMesh(b.property.calcArea));
  CTsunamiMesh& mesh = *t.GetMesh(0);
  ASSERT_TRUE(ReadTsunamiMaxima(R / TsunamiMaximumName(), mesh));
  ASSERT_TRUE(ReadTsunamiLevels(R / TsunamiSnapshotName(40), mesh, false));
  // The dry node is the north-west one: column 0, mesh row ny - 1.
  EXPECT_EQ(mesh.GetLevel(0, 14), -999.0);
  EXPECT_NE(mesh.GetLevel(0, 0), -999.0);
  EXPECT_NE(mesh.GetLevel(1, 14), -999.0);
  Point2D at;
  EXPECT_GT(mesh.FindMaxLevel(at, true), 0.01);
  EXPECT_GT(mesh.GetLevelMax(10, 7), 0.01) << ::testing::PrintToString(host.lines);
  // The solver's own leftovers are cleared by name.
  const ClearResult c = ClearTsunamiResultFiles(R, {});
  EXPECT_FALSE(c.refused);
  EXPECT_FALSE(fs::exists(R / TsunamiSnapshotName(40)));
  EXPECT_FALSE(fs::exists(R / "log.txt"));
  EXPECT_FALSE(fs::exists(R / "Cntrl/case.cnt"));
  EXPECT_TRUE(fs::exists(R / "Input/Geometry.dat"));
  EXPECT_TRUE(fs::exists(R / "notes.txt"));
}

TEST(SolverRun, StopEndsTheChild) {
  SmallBasin b;
  b.tsunami.settings.calcTime = 1e6;  // far longer than the test
  b.tsunami.settings.lastStep = 2000000;
  TempDir dir;
  Host host;
  host.tsunami = &b.tsunami;
  host.stopAfter = 20;
  platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(Request(b, dir / "long.svt"), host);
  EXPECT_EQ(r.outcome, TsunamiRunOutcome::Stopped);
  EXPECT_EQ(b.tsunami.stop, 0);
  ASSERT_FALSE(host.states.empty());
  EXPECT_EQ(host.states.back(), std::make_pair(std::string("津波シミュレーションを中止しました。"), true));
}

// Pause stops the solver's process group and Restart continues it; the
// message window is told each time, and the run still ends as finished.
TEST(SolverRun, PauseAndRestartHoldAndContinueTheSolver) {
  SmallBasin b;
  // Long enough to be caught running however fast the machine is.
  b.tsunami.settings.calcTime = 5000.0;
  b.tsunami.settings.lastStep = 10000;
  b.tsunami.settings.outputInterval = 5000;
  TempDir dir;
  Host host;
  std::size_t linesAtPause = 0;
  std::size_t linesAfterHold = 0;
  host.onWait = [&] {
    if (host.waits == 3) {
      b.tsunami.pause = 1;
    } else if (host.waits == 6) {
      linesAtPause = host.lines.size();
    } else if (host.waits == 30) {
      linesAfterHold = host.lines.size();
      b.tsunami.pause = 0;
    }
  };
  platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(Request(b, dir / "held.svt"), host);
  EXPECT_EQ(r.outcome, TsunamiRunOutcome::Finished) << ::testing::PrintToString(host.lines);
  // Held for 24 polls of 10 ms: not one console line meanwhile.
  EXPECT_GT(linesAtPause, 0u);
  EXPECT_EQ(linesAfterHold, linesAtPause) << ::testing::PrintToString(host.lines);
  EXPECT_TRUE(host.Saw("一時停止しました"));
  EXPECT_TRUE(host.Saw("再開しました"));
  ASSERT_GE(host.states.size(), 4u);
  EXPECT_FALSE(host.states[1].second);
  EXPECT_NE(host.states[1].first.find("一時停止"), std::string::npos);
  EXPECT_EQ(host.states.back(), std::make_pair(std::string("津波シミュレーションが終了しました。"), true));
  EXPECT_EQ(b.tsunami.pause, 0);
}

// A solver that fails: its console lines still reach the message window,
// and its exit status is told rather than reported as a finished run.
TEST(SolverRun, AFailingSolverIsReportedWithItsExitStatus) {
  SmallBasin b;
  TempDir dir;
  TempDir bin;
  const fs::path solver = bin / "failing-solver";
  std::ofstream(solver) << "#!/bin/sh\necho 'cannot read Cntrl/case.cnt'\nexit 3\n";
  fs::permissions(solver, fs::perms::owner_all);
  TsunamiRunRequest rq = Request(b, dir / "case.svt");
  rq.solverProgram = solver;
  Host host;
  platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok, platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(rq, host);
  EXPECT_EQ(r.outcome, TsunamiRunOutcome::Failed);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(std::find(host.lines.begin(), host.lines.end(), "cannot read Cntrl/case.cnt"),
            host.lines.end())
      << ::testing::PrintToString(host.lines);
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[1].icon, platform::MsgIcon::Warning);
  EXPECT_NE(hook.Shown()[1].text.find('3'), std::string::npos) << hook.Shown()[1].text;
  EXPECT_EQ(b.tsunami.stop, 0);
  ASSERT_FALSE(host.states.empty());
  EXPECT_TRUE(host.states.back().second);
  EXPECT_NE(host.states.back().first.find("終了コード 3"), std::string::npos);
}

// A fault of dip 0 is a valid fault here; tidemill refuses it at input,
// before any result, and its report reaches the message window with the
// exit status.
TEST(SolverRun, FaultOfDipZeroIsRefusedByTheSolverAndItsReportShown) {
  SmallBasin b;
  CTsunamiFault& f = *b.tsunami.faults.GetFault(0);
  f.dip = 0.0;
  ASSERT_TRUE(f.IsValid());
  TempDir dir;
  Host host;
  platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok, platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(Request(b, dir / "flat.svt"), host);
  EXPECT_EQ(r.outcome, TsunamiRunOutcome::Failed) << ::testing::PrintToString(host.lines);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(host.Saw("ERROR; the dip of fault 1 is 0.0: a fault whose dip has a sine of 0"))
      << ::testing::PrintToString(host.lines);
  EXPECT_TRUE(host.Saw("ERROR; line  21 of \"--- Fault 01 ---\" in \"*.int\""))
      << ::testing::PrintToString(host.lines);
  // No result: the folder holds the solver's input and its log only.
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir / "flat_Tsunami"))
    written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"Cntrl", "Input", "log.txt"}));
}

TEST(SolverRun, RefusalsAndCancel) {
  struct Case {
    const char* what;
    void (*change)(SmallBasin&, TsunamiRunRequest&);
    TsunamiRunOutcome outcome;
    bool folderMade;
  };
  const Case cases[] = {
      {"never saved", [](SmallBasin&, TsunamiRunRequest& rq) { rq.dataPath.clear(); },
       TsunamiRunOutcome::Refused, false},
      {"no ground", [](SmallBasin& b, TsunamiRunRequest&) { b.ground.Clear(); },
       TsunamiRunOutcome::Refused, false},
      {"mode 1 without landslide folder", [](SmallBasin&, TsunamiRunRequest& rq) { rq.analysisMode = 1; },
       TsunamiRunOutcome::Refused, false},
      {"dx != dy", [](SmallBasin& b, TsunamiRunRequest&) { b.property.calcArea.dy = 50.0; },
       TsunamiRunOutcome::Refused, false},
      {"no solver", [](SmallBasin&, TsunamiRunRequest& rq) { rq.solverProgram.clear(); },
       TsunamiRunOutcome::StartFailed, false},
      {"cancel", [](SmallBasin&, TsunamiRunRequest&) {}, TsunamiRunOutcome::Cancelled, false},
  };
  for (const Case& c : cases) {
    SmallBasin b;
    TempDir dir;
    TsunamiRunRequest rq = Request(b, dir / "case.svt");
    c.change(b, rq);
    Host host;
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Cancel});
    EXPECT_EQ(RunTsunamiSolver(rq, host).outcome, c.outcome) << c.what;
    EXPECT_EQ(hook.Shown().size(), 1u) << c.what;
    EXPECT_EQ(fs::exists(dir / "case_Tsunami"), c.folderMade) << c.what;
  }
}

// A case never saved without a chosen folder: the message asks to save it
// and says why (the results go beside the data file).
TEST(SolverRun, NeverSavedCaseIsAskedToBeSavedFirst) {
  SmallBasin b;
  TempDir dir;
  TsunamiRunRequest rq = Request(b, dir / "case.svt");
  rq.dataPath.clear();
  Host host;
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(RunTsunamiSolver(rq, host).outcome, TsunamiRunOutcome::Refused);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, SaveCaseForResultsText());
}

TEST(ResultFolder, ClearsOnlyWhatTheSystemWrites) {
  TempDir dir;
  const fs::path R = dir / "r";
  fs::create_directories(R / "Cntrl");
  fs::create_directories(R / "Input");
  const char* gone[] = {"Z1000000.dat", "ZMAX1.dat", "ZLS1000100.dat", "log.txt", "CHKDEPTH1.dat",
                        "Water_Gauge1.dat", "gnu_ns1.txt", "TZMAX1.dat", "Propa.dat", "DEFORM1.dat"};
  const char* kept[] = {"Z1.txt", "readme.dat", "ZMAX1.dat.bak", "mine.txt", "tidemill"};
  for (const char* n : gone) std::ofstream(R / n) << "x";
  for (const char* n : kept) std::ofstream(R / n) << "x";
  for (const char* n : {"cntrl.fil", "faults.int", "case.cnt", "options.opt"}) std::ofstream(R / "Cntrl" / n) << "x";
  std::ofstream(R / "Cntrl/mine.cnt") << "x";
  std::ofstream(R / "Input/Geometry.dat") << "x";
  // A link named like an output, pointing at a file of the user's.
  std::ofstream(dir / "precious.dat") << "keep";
  fs::create_symlink(dir / "precious.dat", R / "Z1000200.dat");
  const ClearResult c = ClearTsunamiResultFiles(R, {});
  EXPECT_FALSE(c.refused);
  EXPECT_EQ(c.removed, 14);
  for (const char* n : gone) EXPECT_FALSE(fs::exists(R / n)) << n;
  for (const char* n : kept) EXPECT_TRUE(fs::exists(R / n)) << n;
  EXPECT_TRUE(fs::exists(R / "Cntrl/mine.cnt"));
  EXPECT_TRUE(fs::exists(R / "Input/Geometry.dat"));
  EXPECT_TRUE(fs::is_symlink(R / "Z1000200.dat"));
  EXPECT_TRUE(fs::exists(dir / "precious.dat"));

  // Refused folders.
  const char* home = std::getenv("HOME");
  std::vector<fs::path> refused = {"/", dir / "prog", dir.path()};
  if (home != nullptr) refused.push_back(home);
  fs::create_directories(dir / "prog");
  for (const fs::path& p : refused)
    EXPECT_TRUE(ClearTsunamiResultFiles(p, {dir / "prog"}).refused) << p;
  fs::create_directory_symlink(R, dir / "link");
  EXPECT_TRUE(ClearTsunamiResultFiles(dir / "link", {}).refused);
}

// A folder named by a link is refused however it is written, and the
// landslide case's own files stay when its folder is the tsunami one.
TEST(ResultFolder, LinksWithATrailingSlashAndTheLandslideCasesFiles) {
  TempDir dir;
  const fs::path R = dir / "r";
  fs::create_directories(R);
  for (const char* n : {"Z1000000.dat", "M0000010.dat", "G0000010.dat", "Thick.dat"})
    std::ofstream(R / n) << "x";
  fs::create_directory_symlink(R, dir / "link_Tsunami");
  for (const std::string& written : {std::string("link_Tsunami"), std::string("link_Tsunami/"),
                                     std::string("link_Tsunami//")}) {
    EXPECT_TRUE(ClearTsunamiResultFiles(dir / written, {}).refused) << written;
    EXPECT_TRUE(ClearLandslideResultFiles(dir / written, {}).refused) << written;
  }
  EXPECT_TRUE(fs::exists(R / "Z1000000.dat"));

  // The same folder for both runs: the tsunami clear leaves the landslide
  // step grid whose name it shares with the solver's flux output.
  const ClearResult shared = ClearTsunamiResultFiles(R, {}, fs::path(R.string() + "/"));
  EXPECT_EQ(shared.removed, 1);
  EXPECT_FALSE(fs::exists(R / "Z1000000.dat"));
  for (const char* n : {"M0000010.dat", "G0000010.dat", "Thick.dat"}) EXPECT_TRUE(fs::exists(R / n)) << n;
  // In a folder of its own the solver's M grid goes.
  EXPECT_EQ(ClearTsunamiResultFiles(R, {}, dir / "elsewhere").removed, 1);
  EXPECT_FALSE(fs::exists(R / "M0000010.dat"));

  // The landslide clear refuses what the tsunami clear refuses.
  fs::create_directories(dir / "prog");
  std::vector<fs::path> refused = {"/", dir / "prog", dir.path()};
  if (const char* home = std::getenv("HOME")) refused.push_back(home);
  for (const fs::path& p : refused) EXPECT_TRUE(ClearLandslideResultFiles(p, {dir / "prog"}).refused) << p;
  EXPECT_EQ(ClearLandslideResultFiles(R, {dir / "prog"}).removed, 2);
}

// The result folder is checked before anything is made in it: the home
// folder chosen as result folder gets no Cntrl.
TEST(SolverRun, ARefusedResultFolderGetsNothing) {
  TempDir dir;
  const fs::path home = dir / "home";
  fs::create_directories(home);
  const char* kept = std::getenv("HOME");
  const std::string before = kept != nullptr ? kept : "";
  ::setenv("HOME", home.c_str(), 1);
  SmallBasin b;
  b.tsunami.settings.chosenResultFolder = home.string();
  TsunamiRunRequest rq = Request(b, dir / "case.svt");
  Host host;
  platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
  const TsunamiRunResult r = RunTsunamiSolver(rq, host);
  if (before.empty()) ::unsetenv("HOME");
  else ::setenv("HOME", before.c_str(), 1);
  EXPECT_EQ(r.outcome, TsunamiRunOutcome::WriteFailed);
  EXPECT_FALSE(fs::exists(home / "Cntrl"));
  EXPECT_FALSE(fs::exists(home / "Input"));
  ASSERT_EQ(hook.Shown().size(), 2u);  // the confirmation, then the refusal
}

// In analysis mode 1 the run starts only on grids that a finished
// conversion made from the case and placement now set.
TEST(SolverRun, GroundChangeGridsMustBelongToThePlacement) {
  TempDir dir;
  SmallBasin b;
  CDataTsunamiSetting& s = b.tsunami.settings;
  const fs::path slide = dir / "slide";
  fs::create_directories(slide);
  // The file at 0.3 s goes into the grid of 0.5 s.
  for (const char* n : {"M0000000.dat", "M0000003.dat", "M0000005.dat"}) std::ofstream(slide / n) << "0";
  s.landslideResultFolder = slide.string();
  s.landslideCaseFile = (dir / "slope.svt").string();
  s.placementX = 1500.0;
  s.placementY = 2500.0;
  const fs::path input = dir / "case_Tsunami" / "Input";
  fs::create_directories(input);
  for (const char* n : {"M0000000.dat", "M0000005.dat"}) std::ofstream(input / n) << "0";
  TsunamiRunRequest rq = Request(b, dir / "case.svt");
  rq.analysisMode = 1;
  const auto run = [&] {
    Host host;
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Cancel});
    const TsunamiRunOutcome outcome = RunTsunamiSolver(rq, host).outcome;
    EXPECT_EQ(hook.Shown().size(), 1u);
    return std::pair{outcome, hook.Shown().empty() ? std::string() : hook.Shown()[0].text};
  };
  // Grids without a record (an earlier, stopped or foreign conversion).
  EXPECT_EQ(run(), std::pair(TsunamiRunOutcome::Refused, std::string(kGroundChangeStaleText)));
  // The record of this placement: the run goes on to its confirmation.
  const auto record = [&] {
    const LandslideStepSeries series = LandslideSeriesOf(s);
    std::vector<StepFileStamp> stamps;
    for (const auto& sources : series.sources)
      for (const std::string& source : sources) stamps.push_back(StampOfStepFile(slide / source));
    std::ofstream(input / kGroundChangeRecordName, std::ios::binary)
        << GroundChangeRecordText(s, b.property.GetCalcArea(), series, stamps);
  };
  record();
  EXPECT_EQ(run().first, TsunamiRunOutcome::Cancelled);
  // Moved, deleted (Del) or missing a grid: refused again.
  const auto refusedAfter = [&](const char* what, auto change, auto undo) {
    change();
    EXPECT_EQ(run(), std::pair(TsunamiRunOutcome::Refused, std::string(kGroundChangeStaleText)))
        << what;
    undo();
    EXPECT_EQ(run().first, TsunamiRunOutcome::Cancelled) << what;
  };
  refusedAfter("moved", [&] { s.placementX = 2000.0; }, [&] { s.placementX = 1500.0; });
  refusedAfter("deleted", [&] { s.landslideCaseFile.clear(); },
               [&] { s.landslideCaseFile = (dir / "slope.svt").string(); });
  refusedAfter("grid missing", [&] { fs::remove(input / "M0000005.dat"); },
               [&] { std::ofstream(input / "M0000005.dat") << "0"; });
  // The landslide run again: the same names with other values, written
  // later. The grids were made from the files as they were: a grid's own
  // file, and one summed into a grid under another name.
  for (const char* name : {"M0000005.dat", "M0000003.dat"}) {
    refusedAfter(name,
                 [&] {
                   const auto before = fs::last_write_time(slide / name);
                   std::ofstream(slide / name) << "1";
                   fs::last_write_time(slide / name, before + std::chrono::seconds(2));
                 },
                 record);
  }
  // A step file deleted from the run: its list still names it.
  std::ofstream(slide / "OutputList.dat", std::ios::binary)
      << "G0000000.dat\r\nG0000003.dat\r\nG0000005.dat\r\n";
  refusedAfter("step file deleted",
               [&] { fs::rename(slide / "M0000003.dat", dir / "M0000003.dat"); },
               [&] { fs::rename(dir / "M0000003.dat", slide / "M0000003.dat"); });
  // A file in Input that no conversion writes, with a name like a grid's.
  std::ofstream(input / "M1.dat") << "0";
  EXPECT_EQ(run().first, TsunamiRunOutcome::Cancelled);
  // A record of the earlier form, which named no step files.
  std::ifstream in(input / kGroundChangeRecordName, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("grid="), std::string::npos);
  refusedAfter("record of the earlier form",
               [&] {
                 std::ofstream(input / kGroundChangeRecordName, std::ios::binary)
                     << text.substr(0, text.find("grid="));
               },
               record);
  EXPECT_FALSE(fs::exists(dir / "case_Tsunami" / "Cntrl"));
}

// The Clear results command: the confirmation names the folder; Cancel
// removes nothing; a protected folder is refused with a warning after it.
TEST(ResultFolder, ClearingAsksNamingTheFolderAndCancelKeepsEverything) {
  TempDir dir;
  const fs::path R = dir / "case_Tsunami";
  fs::create_directories(R / "Cntrl");
  std::ofstream(R / "Z1000000.dat") << "x";
  std::ofstream(R / "Cntrl/case.cnt") << "x";
  CTsunamiMovement tsunami;
  tsunami.settings.chosenResultFolder = R.string();

  {
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Cancel});
    EXPECT_FALSE(ClearTsunamiResults(tsunami, "", {}, "caption"));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_NE(hook.Shown()[0].text.find(R.string()), std::string::npos) << hook.Shown()[0].text;
    EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::OkCancel);
    EXPECT_TRUE(fs::exists(R / "Z1000000.dat"));
    EXPECT_TRUE(fs::exists(R / "Cntrl/case.cnt"));
  }
  {
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
    EXPECT_TRUE(ClearTsunamiResults(tsunami, "", {}, "caption"));
    EXPECT_EQ(hook.Shown().size(), 1u);
    EXPECT_FALSE(fs::exists(R / "Z1000000.dat"));
    EXPECT_FALSE(fs::exists(R / "Cntrl/case.cnt"));
  }
  {
    // No folder chosen: the one beside the data file is named and cleared,
    // whatever folder an earlier run recorded.
    std::ofstream(R / "ZMAX1.dat") << "x";
    tsunami.settings.chosenResultFolder.clear();
    tsunami.settings.resultFolder = (dir / "elsewhere").string();
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
    EXPECT_TRUE(ClearTsunamiResults(tsunami, (dir / "case.svt").string(), {}, "caption"));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_NE(hook.Shown()[0].text.find(R.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(R / "ZMAX1.dat"));
  }
  {
    // The program's own folder: confirmed, then refused with a warning.
    std::ofstream(R / "Z1000000.dat") << "x";
    tsunami.settings.chosenResultFolder = R.string();
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok, platform::MsgResult::Ok});
    EXPECT_FALSE(ClearTsunamiResults(tsunami, "", {R}, "caption"));
    ASSERT_EQ(hook.Shown().size(), 2u);
    EXPECT_EQ(hook.Shown()[1].icon, platform::MsgIcon::Warning);
    EXPECT_TRUE(fs::exists(R / "Z1000000.dat"));
  }
  {
    // A case never saved and no folder: nothing is asked or removed.
    tsunami.settings.chosenResultFolder.clear();
    platform::ScopedMessageBoxHook hook;
    EXPECT_FALSE(ClearTsunamiResults(tsunami, "", {}, "caption"));
    EXPECT_TRUE(hook.Shown().empty());
  }
}

TEST(ResultFolder, ChosenOrBesideTheDataFile) {
  TempDir dir;
  CDataTsunamiSetting s;
  EXPECT_EQ(TsunamiResultFolder(s, (dir / "a/case.svt").string()), dir / "a/case_Tsunami");
  s.chosenResultFolder = (dir / "missing").string();
  EXPECT_EQ(TsunamiResultFolder(s, (dir / "case.svt").string()), dir / "case_Tsunami");
  s.chosenResultFolder = dir.path().string();
  EXPECT_EQ(TsunamiResultFolder(s, ""), dir.path());
  s.chosenResultFolder.clear();
  EXPECT_TRUE(TsunamiResultFolder(s, "").empty());
  // Stored with blanks around it, or with backslashes by another system.
  std::string backslashed = dir.path().string();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& stored : {" " + dir.path().string() + " ", dir.path().string() + "\t", backslashed}) {
    s.chosenResultFolder = stored;
    EXPECT_EQ(TsunamiResultFolder(s, (dir / "case.svt").string()), dir.path()) << stored;
  }
  // A folder whose name really ends with a blank or holds a backslash is
  // taken as it is stored, beside the folder that the other reading names.
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "a " / "b");
  fs::create_directories(dir / "a\\b");
  for (const fs::path& asStored : {dir / "a ", dir / "a\\b"}) {
    s.chosenResultFolder = asStored.string();
    EXPECT_EQ(TsunamiResultFolder(s, (dir / "case.svt").string()), asStored);
    EXPECT_EQ(StoredFolder(asStored.string()), asStored);
  }
  EXPECT_EQ(StoredFolder((dir / "a\\b").string() + "\\c"), fs::path());
  EXPECT_EQ(StoredFolder((dir / "a ").string() + "\\b"), dir / "a " / "b");
  EXPECT_EQ(StoredFolder(""), fs::path());
}

// After a run into folder A the user chooses folder B for the next run,
// or saves the case under another name: Show results and Clear results
// still work on A, where the results are, while the next run, its check
// and the conversion take B. Only when A is gone do they take the folder a
// run would take, and the playback then records that one.
TEST(ResultFolder, ShowAndClearTakeTheFolderTheSolverRanIn) {
  TempDir dir;
  const fs::path A = dir / "case_Tsunami", B = dir / "next";
  fs::create_directories(A);
  fs::create_directories(B);
  std::ofstream(A / "Z1000000.dat") << "x";
  CTsunamiMovement tsunami;
  CDataTsunamiSetting& s = tsunami.settings;
  s.resultFolder = A.string();
  s.chosenResultFolder = B.string();
  for (const std::string& data : {(dir / "case.svt").string(), (dir / "renamed.svt").string()}) {
    SCOPED_TRACE(data);
    EXPECT_EQ(TsunamiResultFolder(s, data), B);
    EXPECT_EQ(TsunamiResultsShown(s, data), A);
    EXPECT_EQ(SettleShownResultFolder(s, data), A);
    EXPECT_EQ(s.resultFolder, A.string());
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Cancel});
    EXPECT_FALSE(ClearTsunamiResults(tsunami, data, {}, "caption"));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text, kClearResultsQuestion + A.string());
  }
  {
    platform::ScopedMessageBoxHook hook({platform::MsgResult::Ok});
    EXPECT_TRUE(ClearTsunamiResults(tsunami, (dir / "case.svt").string(), {}, "caption"));
    EXPECT_FALSE(fs::exists(A / "Z1000000.dat"));
  }
  // A gone: the chosen folder, recorded by the playback; without a choice,
  // the one beside the data file.
  fs::remove_all(A);
  EXPECT_EQ(TsunamiResultsShown(s, (dir / "case.svt").string()), B);
  EXPECT_EQ(SettleShownResultFolder(s, (dir / "case.svt").string()), B);
  EXPECT_EQ(s.resultFolder, B.string());
  s.resultFolder.clear();
  s.chosenResultFolder.clear();
  EXPECT_EQ(SettleShownResultFolder(s, (dir / "case.svt").string()), A);
  EXPECT_EQ(s.resultFolder, A.string());
  s.resultFolder.clear();
  EXPECT_TRUE(SettleShownResultFolder(s, "").empty());
  EXPECT_TRUE(s.resultFolder.empty());
}

TEST(SolverProcess, FindsTheInstalledSolver) {
  TempDir dir;
  fs::create_directories(dir / "build/shell/wx");
  fs::create_directories(dir / "build/solver");
  EXPECT_TRUE(FindInstalledTidemill(dir / "build/shell/wx").empty());
  std::ofstream(dir / "build/solver/tidemill") << "#!/bin/sh\n";
  EXPECT_TRUE(FindInstalledTidemill(dir / "build/shell/wx").empty());  // not executable
  ::chmod((dir / "build/solver/tidemill").c_str(), 0755);
  EXPECT_EQ(FindInstalledTidemill(dir / "build/shell/wx"), fs::canonical(dir / "build/solver/tidemill"));
  std::ofstream(dir / "build/shell/wx/tidemill") << "#!/bin/sh\n";
  ::chmod((dir / "build/shell/wx/tidemill").c_str(), 0755);
  EXPECT_EQ(FindInstalledTidemill(dir / "build/shell/wx"), fs::canonical(dir / "build/shell/wx/tidemill"));
  EXPECT_TRUE(FindInstalledTidemill(fs::path()).empty());
}

TEST(SolverProcess, LinesWorkingFolderAndNoTerminal) {
  TempDir dir;
  CSolverProcess p;
  std::string error;
  ASSERT_TRUE(p.Start("/bin/sh", {"-c", "pwd; printf 'a\\r\\nb\\rc\\n\\nlast'; test -t 0 || echo notty; exit 3"},
                      dir.path(), &error))
      << error;
  std::vector<std::string> lines;
  while (!p.HasEnded()) {
    for (auto& l : p.ReadLines()) lines.push_back(l);
    ::usleep(5000);
  }
  for (auto& l : p.ReadLines()) lines.push_back(l);
  EXPECT_EQ(p.ExitCode(), 3);
  const std::vector<std::string> expected = {fs::canonical(dir.path()).string(), "a", "b", "c", "",
                                             "lastnotty"};
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(p.Start("relative/prog", {}, dir.path(), &error));
  CSolverProcess q;
  EXPECT_FALSE(q.Start("/bin/true", {}, dir / "missing", &error));
}
