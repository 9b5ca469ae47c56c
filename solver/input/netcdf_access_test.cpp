// The library's reading and writing of a netCDF variable: in this process
// for the classic formats, in the run's one reader process (the built
// tidemill) for netCDF-4; a reader process that fails or answers what was
// not asked ends the run with the data error that says what failed, and is
// never left behind; time while it is stopped does not count against its
// limit, and left alone it ends by its own limit of processor time.
#include "solver/input/netcdf_access.h"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user_dirs.h"

#include "solver/input/grid_reader.h"
#include "solver/output/result_grids.h"
#include "solver/setup/setup_report.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class NetcdfAccessTest : public testing::SetupTest {
 protected:
  // z(y, x) of 3 x 2 floats 1..6 beside x(x), in the given format.
  std::filesystem::path Make(const std::string& name, int format) {
    const auto path = scratch.path() / name;
    int id = 0, dx = 0, dy = 0, vx = 0, vz = 0;
    EXPECT_EQ(nc_create(path.c_str(), NC_CLOBBER | format, &id), NC_NOERR);
    EXPECT_EQ(nc_def_dim(id, "x", 3, &dx), NC_NOERR);
    EXPECT_EQ(nc_def_dim(id, "y", 2, &dy), NC_NOERR);
    EXPECT_EQ(nc_def_var(id, "x", NC_DOUBLE, 1, &dx, &vx), NC_NOERR);
    const int dims[2] = {dy, dx};
    EXPECT_EQ(nc_def_var(id, "z", NC_FLOAT, 2, dims, &vz), NC_NOERR);
    EXPECT_EQ(nc_enddef(id), NC_NOERR);
    const float z[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(nc_put_var_float(id, vz, z), NC_NOERR);
    EXPECT_EQ(nc_close(id), NC_NOERR);
    return path;
  }
  // A reader program: a shell script with `body`, which may start the
  // built tidemill as $TIDEMILL.
  std::filesystem::path Script(const std::string& name, const std::string& body) {
    const auto path = scratch.path() / name;
    scratch.Write(name, "#!/bin/sh\nTIDEMILL='" +
                            (platform::ExecutableDir() / "tidemill").string() + "'\n" + body +
                            "\n");
    EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
    return path;
  }
  void TearDown() override {
    SetNetcdfReaderClock(nullptr);
    SetupTest::TearDown();
  }
  // No child of this process is left, running or unreaped.
  static void ExpectNoChild() {
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
};

// A netCDF-4 file gives through the reader process what the library gives
// in this process: the lengths, the values as floats or ints, and no
// values for a request of another size; a classic file is read here.
TEST_F(NetcdfAccessTest, ReaderProcessAnswersAsTheLibraryDoesHere) {
  for (int format : {0, NC_NETCDF4}) {
    SCOPED_TRACE(format);
    const auto path = Make("g.nc", format);
    std::vector<float> here(6), there(6);
    NetcdfRequest request;
    request.count = 6;
    request.values = here.data();
    const NetcdfVariableFacts local = QueryNetcdfVariable(path, request);
    request.values = there.data();
    const NetcdfVariableFacts facts = AccessNetcdfVariable(path, request, "g.nc");
    EXPECT_EQ(facts.failedStep, NetcdfVariableFacts::kNone);
    EXPECT_EQ(facts.lengths, (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(facts.lengths, local.lengths);
    EXPECT_EQ(facts.fileDimensions[0], 3u);
    EXPECT_EQ(facts.fileDimensions[1], 2u);
    EXPECT_TRUE(facts.valuesDone);
    EXPECT_EQ(there, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(there, here);

    std::vector<int> ints(6);
    request.type = NetcdfValues::Int;
    request.values = ints.data();
    EXPECT_TRUE(AccessNetcdfVariable(path, request, "g.nc").valuesDone);
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    std::vector<float> other(5, -1.0f);
    request = {};
    request.count = 5;
    request.values = other.data();
    const NetcdfVariableFacts wrong = AccessNetcdfVariable(path, request, "g.nc");
    EXPECT_EQ(wrong.failedStep, NetcdfVariableFacts::kNone);
    EXPECT_FALSE(wrong.valuesDone);
    EXPECT_EQ(other, std::vector<float>(5, -1.0f));

    request.variable = "depth";
    const NetcdfVariableFacts missing = AccessNetcdfVariable(path, request, "g.nc");
    EXPECT_EQ(missing.failedStep, NetcdfVariableFacts::kVariable);
    EXPECT_EQ(missing.status, NC_ENOTVAR);
  }
  EndNetcdfReader();
  ExpectNoChild();
}

// A netCDF-4 template is written in the reader process: each result is
// the template with z replaced, and one reader process serves every read
// and write of the run (a process per file made runs many times slower).
TEST_F(NetcdfAccessTest, Netcdf4TemplateIsWrittenInTheOneReaderProcessOfTheRun) {
  SetNetcdfReaderProgram(Script("counting", "echo started >> \"$0.starts\"\nexec \"$TIDEMILL\" \"$@\""));
  RUN_PARAMS.OUT_EXT = "nc";
  Make("bathy.nc", NC_NETCDF4);
  FArray2<float> g;
  g.allocate(1, 3, 1, 2);
  for (int file = 1; file <= 3; ++file) {
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 3; ++i) g(i, j) = static_cast<float>(100 * file + 10 * j + i);
    WriteCellGrid(3, 2, g, scratch.text(), "Z100000" + std::to_string(file) + ".nc", scratch.text(),
                  "bathy.nc");
  }
  for (int file = 1; file <= 3; ++file) {
    SCOPED_TRACE(file);
    std::vector<float> z(6);
    int id = 0, var = 0, format = 0;
    const auto path = scratch.path() / ("Z100000" + std::to_string(file) + ".nc");
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
    ASSERT_EQ(nc_inq_format(id, &format), NC_NOERR);
    EXPECT_EQ(format, NC_FORMAT_NETCDF4);
    ASSERT_EQ(nc_inq_varid(id, "z", &var), NC_NOERR);
    ASSERT_EQ(nc_get_var_float(id, var, z.data()), NC_NOERR);
    nc_close(id);
    const float f = 100.0f * static_cast<float>(file);
    EXPECT_EQ(z, (std::vector<float>{f + 11, f + 12, f + 13, f + 21, f + 22, f + 23}));
  }
  FArray2<float> read;
  READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, read, "Z1000002.nc", "*");
  EXPECT_EQ(read(3, 2), 223.0f);
  EXPECT_EQ(scratch.Read("counting.starts"), "started\n");
  EndNetcdfReader();
  ExpectNoChild();
}

// Stepped clock of the limit of running time: it stands still but for an
// offset that a test moves on, at once or by a step at every reading; its
// readings are counted.
struct SteppedClock {
  static std::chrono::steady_clock::time_point Now() {
    const auto now =
        std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(offset += stepPerReading);
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++readings;
    }
    read.notify_all();
    return now;
  }
  // Waits until the clock has been read `more` times after this call, or
  // is read no more (Unused); false then.
  static bool AwaitReadings(int more) {
    std::unique_lock<std::mutex> lock(mutex);
    const long target = readings + more;
    read.wait(lock, [&] { return readings >= target || unused; });
    return readings >= target;
  }
  static void Unused() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      unused = true;
    }
    read.notify_all();
  }
  static inline std::atomic<long long> offset{0};          // ms
  static inline std::atomic<long long> stepPerReading{0};  // ms
  static inline std::mutex mutex;
  static inline std::condition_variable read;
  static inline long readings = 0;
  static inline bool unused = false;
};

// MORVANE's pause stops the process group: a pause of more than the limit
// (5 s here) while a reader runs does not end a good run as a damaged file.
// Here the reader stops itself; while it is stopped the clock moves on by
// steps of 0.25 s at every reading, 6 s in all, and then by an hour at
// once, and then the reader goes on: the answer is that of the file. A
// reader left alone (a clock that no longer moves) ends by its own limit of
// processor time on a file on which the library spins.
TEST_F(NetcdfAccessTest, OnlyRunningTimeCountsAndTheReaderLimitsItsOwnProcessorTime) {
  const auto path = Make("g.nc", NC_NETCDF4);
  SetNetcdfReaderProgram(Script("stopping", "kill -STOP $$\nexec \"$TIDEMILL\" \"$@\""));
  SteppedClock::offset = 0;
  SteppedClock::stepPerReading = 0;
  SteppedClock::unused = false;
  SetNetcdfReaderClock(&SteppedClock::Now);
  std::atomic<bool> answered{false};
  std::thread pauser([&answered] {
    siginfo_t info{};
    // The reader, stopped (not reaped: NOWAIT). Until it is started there
    // is no child to wait for.
    int waited;
    while ((waited = ::waitid(P_ALL, 0, &info, WSTOPPED | WNOWAIT)) != 0 && errno == ECHILD &&
           !answered)
      std::this_thread::yield();
    if (waited != 0) return;
    SteppedClock::stepPerReading = 250;
    const bool stepped = SteppedClock::AwaitReadings(24);
    SteppedClock::stepPerReading = 0;
    SteppedClock::offset += 3600 * 1000;
    // A reader ended for its time is reaped already.
    if (stepped && SteppedClock::AwaitReadings(3)) ::kill(info.si_pid, SIGCONT);
  });
  std::vector<float> z(6);
  NetcdfRequest request;
  request.count = 6;
  request.values = z.data();
  ::testing::internal::CaptureStdout();
  NetcdfVariableFacts facts;
  EXPECT_NO_THROW(facts = AccessNetcdfVariable(path, request, "g.nc"));
  answered = true;
  SteppedClock::Unused();
  const std::string console = ::testing::internal::GetCapturedStdout();
  pauser.join();
  EXPECT_EQ(console, "");
  EXPECT_TRUE(facts.valuesDone);
  EXPECT_EQ(z, (std::vector<float>{1, 2, 3, 4, 5, 6}));

  // Left alone: the clock stands still from here.
  struct Frozen {
    static std::chrono::steady_clock::time_point Now() { return {}; }
  };
  SetNetcdfReaderProgram(platform::ExecutableDir() / "tidemill");
  SetNetcdfReaderClock(&Frozen::Now);
  std::filesystem::copy_file(
      std::filesystem::path(__FILE__).parent_path().parent_path() / "testdata/netcdf4_hang.nc",
      scratch.path() / "hang.nc");
  FArray2<float> grid;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(READ_GRID(10, 8, 1, 1, 10, 8, 0.0f, 0, grid, "hang.nc", "*"), RunStopped);
  const std::string spun = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(spun.find("\nDATA ERROR : " + scratch.text() +
                      "hang.nc\n the netCDF library used up the processor time of its reader "
                      "process ("),
            std::string::npos)
      << spun;
  ExpectNoChild();
}

// A reader process that cannot be started, ends before its answer is
// whole, or answers what was not asked (here programs that are no reader)
// ends the run with the data error naming the file and saying what failed:
// only a crash or a failure of the library is called a damaged file. For a
// template, the result file is not left behind.
TEST_F(NetcdfAccessTest, FailedReaderProcessIsADataErrorNamingTheFileAndWhatFailed) {
  Make("g.nc", NC_NETCDF4);
  struct Case {
    std::string program;
    std::string reason;
  } cases[] = {
      {"", "this program has no reader process for the netCDF library"},
      {"/nonexistent/tidemill", "the reader process of the netCDF library cannot be started"},
      {Script("garbage", "exec yes no-reader-answers-this"),
       "the reader process of the netCDF library answered what was not asked"},
      {Script("exit0", "exit 0"),
       "the reader process of the netCDF library ended before its answer was whole (a short answer)"},
      {Script("exit1", "exit 1"),
       "the netCDF library failed on the file in its reader process (status 1; a damaged file)"},
      {Script("exit2", "exit 2"),
       "the reader process of the netCDF library refused its arguments or request (bad arguments)"},
      {Script("exit3", "exit 3"),
       "the reader process of the netCDF library ran out of memory asking for 24 bytes for the values"},
      {Script("exit4", "exit 4"),
       "the reader process of the netCDF library was handed fewer values to write than asked"},
      {Script("segv", "kill -SEGV $$"),
       "the netCDF library crashed on the file in its reader process (signal 11"},
      {Script("killed", "kill -KILL $$"),
       "the reader process of the netCDF library was killed (signal 9"},
      {Script("interrupted", "kill -INT $$"),
       "the reader process of the netCDF library was killed (signal 2"},
      {Script("terminated", "kill -TERM $$"),
       "the reader process of the netCDF library was killed (signal 15"},
      {Script("hung-up", "kill -HUP $$"),
       "the reader process of the netCDF library was killed (signal 1"},
      // Only the signals of a crash blame the file; any other came from
      // outside.
      {Script("aborted", "kill -ABRT $$"),
       "the netCDF library crashed on the file in its reader process (signal 6"},
      {Script("bus-error", "kill -BUS $$"),
       "the netCDF library crashed on the file in its reader process (signal 7"},
      {Script("user-signal", "kill -USR1 $$"),
       "the reader process of the netCDF library was killed (signal 10"},
      {Script("alarm", "kill -ALRM $$"),
       "the reader process of the netCDF library was killed (signal 14"},
      {Script("broken-pipe", "kill -PIPE $$"),
       "the reader process of the netCDF library was killed (signal 13"},
  };
  // The interrupts as a terminal gives them, whatever this test was given.
  struct DefaultInterrupts {
    DefaultInterrupts() {
      for (int k = 0; k < 3; ++k) m_before[k] = ::signal(kSignals[k], SIG_DFL);
    }
    ~DefaultInterrupts() {
      for (int k = 0; k < 3; ++k) ::signal(kSignals[k], m_before[k]);
    }
    const int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    sighandler_t m_before[3];
  } defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    SetNetcdfReaderProgram(c.program);
    FArray2<float> grid;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, "g.nc", "*"), RunStopped);
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("\nDATA ERROR : " + scratch.text() + "g.nc\n " + c.reason),
              std::string::npos)
        << console;

    RUN_PARAMS.OUT_EXT = "nc";
    grid.allocate(1, 3, 1, 2);
    grid.fill(1.0f);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(WriteCellGrid(3, 2, grid, scratch.text(), "Z1000001.nc", scratch.text(), "g.nc"),
                 RunStopped);
    console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("\nDATA ERROR : " + scratch.text() + "g.nc\n copied as the template of " +
                           scratch.text() + "Z1000001.nc\n " + c.reason),
              std::string::npos)
        << console;
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "Z1000001.nc"));
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
      EXPECT_EQ(entry.path().filename().string().find("Z1000001"), std::string::npos) << entry.path();
  }
  ExpectNoChild();
}

}  // namespace
}  // namespace tidemill
