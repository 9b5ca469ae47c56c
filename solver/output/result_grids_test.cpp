// The result grid writers: the text layout byte for byte (also against
// gfortran writing the same values with the same format), the flux forms,
// the dry-cell marking and the netCDF form made from a template.
#include <gtest/gtest.h>
#include <netcdf.h>
#include <omp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <random>
#include <sstream>
#include <vector>

#include "platform/subprocess.h"
#include "solver/output/disk_full_test_support.h"
#include "solver/output/result_grids.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class ResultGridsTest : public testing::SetupTest {
 protected:
  void SetUp() override {
    testing::SetupTest::SetUp();
    RUN_PARAMS.OUT_FMT_REAL = " (10000F12.3)";
  }
  static FArray2<float> Grid(int imax, int jmax, float value = 0.0f) {
    FArray2<float> g;
    g.allocate(1, imax, 1, jmax);
    g.fill(value);
    return g;
  }
  static FArray2<std::int8_t> Mask(int imax, int jmax, std::int8_t value = 1) {
    FArray2<std::int8_t> m;
    m.allocate(1, imax, 1, jmax);
    m.fill(value);
    return m;
  }
};

TEST_F(ResultGridsTest, TextRowsTopFirstWithDryCellsMarked) {
  FArray2<float> g = Grid(3, 2);
  g(1, 2) = 0.5f;
  g(2, 2) = 7.0f;
  g(3, 2) = 1.25f;
  g(1, 1) = 0.0f;
  g(2, 1) = 0.1f;
  g(3, 1) = 0.2f;
  FArray2<std::int8_t> m = Mask(3, 2);
  m(2, 2) = 0;
  WRITE_GRID(3, 2, g, m, scratch.text(), "Z1000120.dat", "", "", true);
  EXPECT_EQ(scratch.Read("Z1000120.dat"),
            "       0.500    -999.000       1.250\r\n"
            "       0.000       0.100       0.200\r\n");
  EXPECT_EQ(g(2, 2), 7.0f);  // the caller's grid is not changed

  // Marking off; -99 and 2 count as dry like 0.
  WRITE_GRID(3, 2, g, m, scratch.text(), "Z1000120.dat", "", "", false);
  EXPECT_EQ(scratch.Read("Z1000120.dat"),
            "       0.500       7.000       1.250\r\n"
            "       0.000       0.100       0.200\r\n");
  m(2, 2) = -99;
  m(1, 1) = 2;
  WRITE_GRID(3, 2, g, m, scratch.text(), "a.dat", "", "", true);
  EXPECT_EQ(scratch.Read("a.dat"),
            "       0.500    -999.000       1.250\r\n"
            "    -999.000       0.100       0.200\r\n");
}

// Rows in an (nFw.d) layout are formatted by a fixed-width writer in
// parallel blocks; the file must hold the bytes of the general F editing
// (TextGridRecords) for every kind of value: ties to even, negatives that
// round to zero, -0, values that overflow the field, the zero before the
// point dropped in a tight field, NaN and Inf, magnitudes beyond 2^53 after
// scaling, rows split into several records, and more rows than one block;
// also with a note after the layout's closing parenthesis.
TEST_F(ResultGridsTest, FixedLayoutRowsEqualTheGeneralEditing) {
  const float specials[] = {0.0625f,  -0.0625f, 0.0005f, -0.0004f, -0.0f,   0.0f,
                            0.5f,     -0.5f,    1.0005f, 2.5f,     3.5f,    -999.0f,
                            1e9f,     -1e8f,    1e20f,   -3.4e38f, 1e-30f,  123456.789f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 9.9995f, -9.9995f};
  const int imax = 37, jmax = 600;
  FArray2<float> g = Grid(imax, jmax);
  std::mt19937 gen(5u);
  std::uniform_real_distribution<float> mant(-1.0f, 1.0f);
  std::uniform_int_distribution<int> expo(-12, 12);
  std::size_t k = 0;
  for (int j = 1; j <= jmax; ++j)
    for (int i = 1; i <= imax; ++i)
      g(i, j) = (i + j) % 5 == 0 ? specials[k++ % std::size(specials)]
                                 : std::ldexp(mant(gen), expo(gen) * 3);
  for (const char* layout : {"(10000F12.3)", "(10F12.3)", "(10000F5.3)", "(7F4.0)", "(F9.6)",
                             "(10000f14.9)", "(3F20.12)", "(10F12.3)|note", "(F9.6)   (m)"}) {
    SCOPED_TRACE(layout);
    RUN_PARAMS.OUT_FMT_REAL = layout;
    WriteCellGrid(imax, jmax, g, scratch.text(), "fixed.dat", "", "");
    EXPECT_EQ(scratch.Read("fixed.dat"), TextGridRecords(imax, jmax, g, layout));
  }
}

TEST_F(ResultGridsTest, FluxFormsWriteTheirRowsAndColumns) {
  FArray2<float> flux;
  flux.allocate(0, 4, 0, 3);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 4; ++i) flux(i, j) = static_cast<float>(10 * j + i);
  RUN_PARAMS.OUT_FMT_REAL = "(10000F4.0)";
  struct Case {
    int form;
    const char* text;
  };
  for (const Case& c : {Case{1, " 30. 31. 32. 33. 34.\r\n 20. 21. 22. 23. 24.\r\n 10. 11. 12. 13. 14.\r\n"},
                        Case{2, " 31. 32. 33. 34.\r\n 21. 22. 23. 24.\r\n 11. 12. 13. 14.\r\n  1.  2.  3.  4.\r\n"},
                        Case{0, " 31. 32. 33. 34.\r\n 21. 22. 23. 24.\r\n 11. 12. 13. 14.\r\n"}}) {
    // The flux writer always writes text, whatever the extension says.
    RUN_PARAMS.OUT_EXT = c.form == 2 ? "nc" : "dat";
    WRITE_FLUX_GRID(4, 3, flux, scratch.text(), "M1000001.nc", c.form);
    EXPECT_EQ(scratch.Read("M1000001.nc"), c.text) << "form " << c.form;
  }
}

TEST_F(ResultGridsTest, FolderWithBlanksIsKeptWhole) {
  std::filesystem::create_directories(scratch.path() / "Results 2");
  FArray2<float> g = Grid(2, 1, 1.0f);
  FArray2<std::int8_t> m = Mask(2, 1);
  WRITE_GRID(2, 1, g, m, scratch.text() + "Results 2/   ", "ZMAX1.dat   ", "", "", false);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "Results 2" / "ZMAX1.dat"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "ResultsZMAX1.dat"));
}

TEST_F(ResultGridsTest, UnwritableFileStopsTheRun) {
  FArray2<float> g = Grid(2, 1, 1.0f);
  FArray2<std::int8_t> m = Mask(2, 1);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(WRITE_GRID(2, 1, g, m, scratch.text() + "missing/", "Z.dat", "", "", false), RunStopped);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("missing/"), std::string::npos);
}

// A text result whose values do not fit the output format holds asterisks
// in their place: the writers note the file with its format while its
// latest write lost values (so a maxima file written again with every
// value is taken off), through the fixed-layout path and the general
// editor alike, and the report names each file on the console and in the
// log.
TEST_F(ResultGridsTest, FilesThatLostValuesAreNotedWithTheirFormat) {
  RUN_PARAMS.OUT_FMT_REAL = " (10000F4.1)";
  FArray2<float> deep = Grid(3, 2, 4000.0f);
  deep(2, 1) = 5.0f;
  const FArray2<std::int8_t> m = Mask(3, 2);
  WRITE_GRID(3, 2, deep, m, scratch.text(), "CHKDEPTH1.dat", "", "", false);
  EXPECT_EQ(scratch.Read("CHKDEPTH1.dat"), "************\r\n**** 5.0****\r\n");
  WRITE_GRID(3, 2, Grid(3, 2, 1.5f), m, scratch.text(), "Z1000001.dat", "", "", false);
  WRITE_GRID(3, 2, deep, m, scratch.text(), "ZMAX1.dat", "", "", false);
  const auto noted = [] {
    std::vector<std::string> out;
    for (const StarredFile& f : RUN_PARAMS.STARRED_FILES)
      out.push_back(f.file + " " + f.format + " " + std::to_string(f.fields) + (f.integer ? " I" : ""));
    return out;
  };
  const std::string dir = scratch.text();
  EXPECT_EQ(noted(), (std::vector<std::string>{dir + "CHKDEPTH1.dat (10000F4.1) 5",
                                               dir + "ZMAX1.dat (10000F4.1) 5"}));
  // Written again with every value: off the list.
  WRITE_GRID(3, 2, Grid(3, 2, 2.0f), m, scratch.text(), "ZMAX1.dat", "", "", false);
  // The general editor (a layout that the fixed-width writer does not
  // take) and the flux writer.
  RUN_PARAMS.OUT_FMT_REAL = "(2(F4.1,1X))";
  WRITE_GRID(3, 2, deep, m, scratch.text(), "DMAX1.dat", "", "", false);
  EXPECT_EQ(scratch.Read("DMAX1.dat"), "**** ****\r\n****\r\n****  5.0\r\n****\r\n");
  FArray2<float> flux;
  flux.allocate(0, 2, 0, 1);
  flux.fill(-10.0f);
  WRITE_FLUX_GRID(2, 1, flux, scratch.text(), "M1000001.dat", 1);
  EXPECT_EQ(noted(), (std::vector<std::string>{dir + "CHKDEPTH1.dat (10000F4.1) 5",
                                               dir + "DMAX1.dat (2(F4.1,1X)) 5",
                                               dir + "M1000001.dat (2(F4.1,1X)) 3"}));

  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(ReportStarredFiles());
  const auto console = testing::Lines(::testing::internal::GetCapturedStdout());
  const std::vector<std::string> report = {
      "",
      " ERROR; values that do not fit the output format are written as asterisks in 3 result files:",
      "   " + dir + "CHKDEPTH1.dat: 5 values, format (10000F4.1)",
      "   " + dir + "DMAX1.dat: 5 values, format (2(F4.1,1X))",
      "   " + dir + "M1000001.dat: 3 values, format (2(F4.1,1X))",
      " (a wider format in \"Output  file format (real parameter)\" of \"*.opt\" keeps them)"};
  EXPECT_EQ(console, report);
  EXPECT_EQ(LogLines(), report);

  RUN_PARAMS.STARRED_FILES.clear();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(ReportStarredFiles());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// A row that cannot be allocated reaches the run as std::bad_alloc (its
// memory error report), not as an abort from inside the parallel loop that
// formats the rows. In a child process whose address space ends 1 GB
// above what it uses, rows of 10000 fields of 99999999 characters.
TEST_F(ResultGridsTest, RowThatCannotBeAllocatedIsAMemoryError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RUN_PARAMS.OUT_FMT_REAL = "(10000F99999999.3)";
  const FArray2<float> g = Grid(10000, 8, 1.0f);
  // The child runs the test afresh, with a scratch folder and a log of its
  // own: both go before it leaves.
  const auto leave = [this](int code) {
    TearDown();
    scratch.Remove();
    std::_Exit(code);
  };
  const auto writeWithLittleMemory = [&] {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    rlimit space{};
    space.rlim_cur = space.rlim_max = limit;
    if (::setrlimit(RLIMIT_AS, &space) != 0) leave(2);
    omp_set_num_threads(4);
    try {
      WriteCellGrid(10000, 8, g, scratch.text(), "Z1.dat", "", "");
    } catch (const std::bad_alloc&) {
      leave(41);
    }
    leave(0);
  };
  EXPECT_EXIT(writeWithLittleMemory(), ::testing::ExitedWithCode(41), "");
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "Z1.dat"));
}

// ---- netCDF form -----------------------------------------------------------

void MakeTemplate(const std::filesystem::path& path, int nx, int ny) {
  int ncid = 0, dx = 0, dy = 0, vz = 0;
  ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &ncid), NC_NOERR);
  ASSERT_EQ(nc_def_dim(ncid, "x", static_cast<std::size_t>(nx), &dx), NC_NOERR);
  ASSERT_EQ(nc_def_dim(ncid, "y", static_cast<std::size_t>(ny), &dy), NC_NOERR);
  const int dims[2] = {dy, dx};
  ASSERT_EQ(nc_def_var(ncid, "z", NC_FLOAT, 2, dims, &vz), NC_NOERR);
  ASSERT_EQ(nc_put_att_text(ncid, vz, "units", 1, "m"), NC_NOERR);
  ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
  std::vector<float> v(static_cast<std::size_t>(nx * ny), 42.0f);
  ASSERT_EQ(nc_put_var_float(ncid, vz, v.data()), NC_NOERR);
  ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

std::vector<float> ReadZ(const std::filesystem::path& path, std::size_t count) {
  int ncid = 0, vz = 0;
  std::vector<float> v(count);
  EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
  EXPECT_EQ(nc_inq_varid(ncid, "z", &vz), NC_NOERR);
  EXPECT_EQ(nc_get_var_float(ncid, vz, v.data()), NC_NOERR);
  nc_close(ncid);
  return v;
}

TEST_F(ResultGridsTest, NetcdfFormIsTheTemplateWithItsZReplaced) {
  RUN_PARAMS.OUT_EXT = "nc";
  MakeTemplate(scratch.path() / "bathy.nc", 3, 2);
  FArray2<float> g = Grid(3, 2);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) g(i, j) = static_cast<float>(10 * j + i);
  FArray2<std::int8_t> m = Mask(3, 2);
  m(3, 1) = 0;
  WRITE_GRID(3, 2, g, m, scratch.text(), "Z1000001.nc", scratch.text(), "bathy.nc", true);
  const auto v = ReadZ(scratch.path() / "Z1000001.nc", 6);
  // Row 1 first, i fastest, as the netCDF variable stores it.
  EXPECT_EQ(v, (std::vector<float>{11, 12, -999, 21, 22, 23}));
  // The template keeps its values and the copy its attributes.
  EXPECT_EQ(ReadZ(scratch.path() / "bathy.nc", 6)[0], 42.0f);
  int ncid = 0, vz = 0;
  ASSERT_EQ(nc_open((scratch.path() / "Z1000001.nc").c_str(), NC_NOWRITE, &ncid), NC_NOERR);
  nc_inq_varid(ncid, "z", &vz);
  std::size_t len = 0;
  EXPECT_EQ(nc_inq_attlen(ncid, vz, "units", &len), NC_NOERR);
  nc_close(ncid);
}

TEST_F(ResultGridsTest, NetcdfTemplateOfAnotherSizeOrMissingStopsTheRun) {
  RUN_PARAMS.OUT_EXT = "grd";
  MakeTemplate(scratch.path() / "small.nc", 2, 2);
  FArray2<float> g = Grid(3, 2, 1.0f);
  FArray2<std::int8_t> m = Mask(3, 2);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(WRITE_GRID(3, 2, g, m, scratch.text(), "Z.grd", scratch.text(), "small.nc", false),
               RunStopped);
  EXPECT_THROW(WRITE_GRID(3, 2, g, m, scratch.text(), "Y.grd", scratch.text(), "none.nc", false),
               RunStopped);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("DIMENSION ERROR"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "Y.grd"));
}

// ---- a full disk ---------------------------------------------------------------

// The names in a folder that start with a point: temporary files.
std::vector<std::string> Hidden(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

// A result that does not fit on the disk fails the run, names the file,
// leaves the previous file of that name as it was and no temporary file;
// a result that fits replaces it.
TEST_F(ResultGridsTest, FullDiskKeepsThePreviousResultAndNoPartialFile) {
  FArray2<float> big = Grid(200, 40, 1.5f);  // 40 rows of 2402 bytes
  FArray2<std::int8_t> m = Mask(200, 40);
  scratch.Write("ZMAX1.dat", "old maxima\r\n");
  ::testing::internal::CaptureStdout();
  {
    testing::DiskFullAfter full(8192);
    EXPECT_THROW(WRITE_GRID(200, 40, big, m, scratch.text(), "ZMAX1.dat", "", "", false), RunStopped);
  }
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("ZMAX1.dat"), std::string::npos) << console;
  EXPECT_EQ(scratch.Read("ZMAX1.dat"), "old maxima\r\n");
  EXPECT_TRUE(Hidden(scratch.path()).empty());

  FArray2<float> small = Grid(3, 2, 1.0f);
  WRITE_GRID(3, 2, small, Mask(3, 2), scratch.text(), "ZMAX1.dat", "", "", false);
  EXPECT_EQ(platform::SplitLines(scratch.Read("ZMAX1.dat")).size(), 2u);
  EXPECT_TRUE(Hidden(scratch.path()).empty());
}

TEST_F(ResultGridsTest, FullDiskLeavesNoPartialNetcdfResult) {
  RUN_PARAMS.OUT_EXT = "nc";
  MakeTemplate(scratch.path() / "big.nc", 200, 100);  // 80 KB of values
  FArray2<float> g = Grid(200, 100, 2.0f);
  FArray2<std::int8_t> m = Mask(200, 100);
  ::testing::internal::CaptureStdout();
  {
    testing::DiskFullAfter full(16384);
    EXPECT_THROW(WRITE_GRID(200, 100, g, m, scratch.text(), "Z1000010.nc", scratch.text(), "big.nc",
                            false),
                 RunStopped);
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "Z1000010.nc"));
  EXPECT_TRUE(Hidden(scratch.path()).empty());
}

// A format that cannot write the grid's values ends the run without
// leaving a file under the result's name: an older file of that name stays
// as it was, and no temporary file is left.
TEST_F(ResultGridsTest, RowsThatCannotBeFormattedLeaveNoFile) {
  const FArray2<float> g = Grid(3, 2, 1.0f);
  const FArray2<std::int8_t> m = Mask(3, 2);
  scratch.Write("ZMAX1.dat", "old maxima\r\n");
  for (const char* format : {"(10000A12)", "(F8.2,I5)"}) {
    SCOPED_TRACE(format);
    RUN_PARAMS.OUT_FMT_REAL = format;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(WRITE_GRID(3, 2, g, m, scratch.text(), "CHKDEPTH1.dat", "", "", false), RunStopped);
    EXPECT_THROW(WRITE_GRID(3, 2, g, m, scratch.text(), "ZMAX1.dat", "", "", false), RunStopped);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("CHKDEPTH1.dat"), std::string::npos) << console;
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "CHKDEPTH1.dat"));
    EXPECT_EQ(scratch.Read("ZMAX1.dat"), "old maxima\r\n");
    EXPECT_TRUE(Hidden(scratch.path()).empty());
  }
}

// ---- against gfortran --------------------------------------------------------

std::filesystem::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (!dir.empty() && std::filesystem::exists(p)) return p;
  }
  return {};
}

TEST_F(ResultGridsTest, TextRowsEqualWhatGfortranWrites) {
  const std::filesystem::path gfortran = FindOnPath("gfortran");
  if (gfortran.empty()) GTEST_SKIP() << "gfortran is not installed";

  // Row 2: special values; row 1: 10001 values so that the format reverts
  // to a new record after 10000 of them.
  const int imax = 10001, jmax = 3;
  FArray2<float> g = Grid(imax, jmax);
  const float specials[] = {0.5f, -999.0f, 1.0e9f, -0.0f, -0.0004f, 0.0004f, 12345678.9f,
                            -1234567.89f, -12345678.9f, 99999999.9f, 0.0005f, -0.0005f,
                            1.2345e-8f, 3.14159265f, -2.5f, 7.0f};
  for (int j = 1; j <= jmax; ++j)
    for (int i = 1; i <= imax; ++i)
      g(i, j) = j == 2 ? specials[(i - 1) % std::size(specials)]
                       : static_cast<float>(std::sin(0.37 * i + j) * std::pow(10.0, (i % 9) - 3));

  {
    std::ofstream values(scratch.path() / "values.txt");
    for (int j = jmax; j >= 1; --j)
      for (int i = 1; i <= imax; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g\n", static_cast<double>(g(i, j)));
        values << buf;
      }
  }
  scratch.Write("w.f90",
                "program w\n"
                "  implicit none\n"
                "  integer, parameter :: ni = 10001, nj = 3\n"
                "  real :: a(ni)\n"
                "  integer :: i, j\n"
                "  open(11, file='values.txt', status='old')\n"
                "  open(10, file='fortran.txt', status='replace')\n"
                "  do j = nj, 1, -1\n"
                "    read(11, *) (a(i), i = 1, ni)\n"
                "    write(10, '(10000F12.3)') (a(i), i = 1, ni)\n"
                "  end do\n"
                "  close(10)\n"
                "end program w\n");
  platform::ProcessLaunch compile;
  compile.program = gfortran;
  compile.arguments = {"-o", (scratch.path() / "w").string(), (scratch.path() / "w.f90").string()};
  compile.workingDirectory = scratch.path();
  compile.standardInput = "/dev/null";
  const auto built = platform::RunProcess(compile);
  if (!built.started || built.exitCode != 0) GTEST_SKIP() << "gfortran cannot build the reference";
  platform::ProcessLaunch run;
  run.program = scratch.path() / "w";
  run.workingDirectory = scratch.path();
  run.standardInput = "/dev/null";
  const auto ran = platform::RunProcess(run);
  ASSERT_TRUE(ran.started && ran.exitCode == 0);

  FArray2<std::int8_t> m = Mask(imax, jmax);
  WRITE_GRID(imax, jmax, g, m, scratch.text(), "ours.dat", "", "", false);
  std::string ours = scratch.Read("ours.dat");
  std::string expected;
  for (char c : scratch.Read("fortran.txt")) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  ASSERT_EQ(ours.size(), expected.size());
  // Compare record by record so that a failure names the place.
  std::size_t at = 0;
  int record = 0;
  while (at < ours.size()) {
    const std::size_t end = ours.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(ours.substr(at, end - at), expected.substr(at, end - at)) << "record " << record;
    at = end + 2;
    ++record;
  }
  EXPECT_EQ(record, 6);  // three rows of two records each
}

}  // namespace
}  // namespace tidemill
