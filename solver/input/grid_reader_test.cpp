#include "solver/input/grid_reader.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/cp932.h"
#include "platform/subprocess.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

using testing::Lines;

class GridReaderTest : public testing::SetupTest {
 protected:
  void SetUp() override {
    testing::SetupTest::SetUp();
    RUN_PARAMS.OUT_EXT = "nc";
    RUN_PARAMS.OUT_NC = 1;
    RUN_PARAMS.OUT_NETCDF = 1;
    RUN_PARAMS.OUT_DAT = 0;
  }

  // Rows of a grid from the top row down, for comparisons.
  static std::vector<std::vector<float>> Rows(const FArray2<float>& g) {
    std::vector<std::vector<float>> rows;
    for (int j = g.ubound(2); j >= g.lbound(2); --j) {
      std::vector<float> row;
      for (int i = g.lbound(1); i <= g.ubound(1); ++i) row.push_back(g(i, j));
      rows.push_back(row);
    }
    return rows;
  }

  // Makes a netCDF file from CDL text with ncgen; false when ncgen is missing.
  bool MakeNetcdf(const std::string& name, const std::string& cdl) {
    scratch.Write(name + ".cdl", cdl);
    platform::ProcessLaunch ncgen;
    ncgen.program = "ncgen";
    ncgen.arguments = {"-o", (scratch.path() / name).string(), (scratch.path() / (name + ".cdl")).string()};
    const platform::ProcessResult r = platform::RunProcess(ncgen);
    return r.started && r.exitCode == 0;
  }

  // Runs the reader expecting it to end the run; returns the console text.
  std::string ExpectStop(int imax, int jmax, int ims, int jms, int nx, int ny,
                         const std::string& name, const std::string& format = "*",
                         const std::string& where = {}) {
    FArray2<float> grid;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_GRID(imax, jmax, ims, jms, nx, ny, 0.0f, 0, grid, name, format, where),
                 RunStopped);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(GridReaderTest, FreeFormRowsStartOnNewLines) {
  scratch.Write("a.dat", "1 2 3\r\n4 5 6\r\n");
  scratch.Write("b.dat", "1,2,3,4,5,6\n7 8 9\n");
  FArray2<float> g;
  READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, g, "a.dat", "*");
  EXPECT_EQ(Rows(g), (std::vector<std::vector<float>>{{1, 2, 3}, {4, 5, 6}}));
  READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, g, "b.dat", "*");
  EXPECT_EQ(Rows(g), (std::vector<std::vector<float>>{{1, 2, 3}, {7, 8, 9}}));
  // Any text grid switches the output to text grids.
  EXPECT_EQ(RUN_PARAMS.OUT_EXT, "dat");
  EXPECT_EQ(RUN_PARAMS.OUT_DAT, 1);
  EXPECT_EQ(RUN_PARAMS.OUT_NC, 0);
  EXPECT_EQ(RUN_PARAMS.OUT_NETCDF, 0);
}

TEST_F(GridReaderTest, FormattedRowsUseImpliedDecimalsBlanksAndReversion) {
  // Two fields per line: each row of three values continues on the next line.
  scratch.Write("f.dat",
                "  125  2.5\n"
                "   -1\n"
                "    7     \n"
                "  1.5\n");
  // A format field may hold a note after the format's closing parenthesis.
  for (const char* format : {"(2F5.1)", "(2F5.1)   (one decimal implied)"}) {
    SCOPED_TRACE(format);
    FArray2<float> g;
    READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, g, "f.dat", format);
    ASSERT_EQ(Rows(g).size(), 2u);
    EXPECT_FLOAT_EQ(g(1, 2), 12.5f);
    EXPECT_FLOAT_EQ(g(2, 2), 2.5f);
    EXPECT_FLOAT_EQ(g(3, 2), -0.1f);
    EXPECT_FLOAT_EQ(g(1, 1), 0.7f);
    EXPECT_FLOAT_EQ(g(2, 1), 0.0f);  // blank field
    EXPECT_FLOAT_EQ(g(3, 1), 1.5f);
  }
}

TEST_F(GridReaderTest, WindowIsCutFromTheFileGridAndNegated) {
  // 6 x 6 file, value 10 * column + row (rows counted from the bottom).
  std::string text;
  for (int j = 6; j >= 1; --j) {
    for (int i = 1; i <= 6; ++i) text += std::to_string(10 * i + j) + " ";
    text += "\n";
  }
  scratch.Write("w.dat", text + "99 99 99\n");  // an extra line is never read
  FArray2<float> g;
  READ_GRID(4, 5, 3, 2, 6, 6, 0.0f, 1, g, "w.dat", "*");
  EXPECT_EQ(g(1, 1), -32.0f);
  EXPECT_EQ(g(4, 1), -62.0f);
  EXPECT_EQ(g(1, 5), -36.0f);
  EXPECT_EQ(g(4, 5), -66.0f);
}

TEST_F(GridReaderTest, ConstantAboveTheLimitReadsNothing) {
  FArray2<float> g;
  READ_GRID(2, 2, 1, 1, 2, 2, 0.00011f, 1, g, "missing.dat", "*");
  for (float v : g) EXPECT_EQ(v, 0.00011f);  // no file, no sign reversal
  EXPECT_EQ(RUN_PARAMS.OUT_EXT, "nc");
  // 0.0001 itself is not above the limit: the file is read (and missing).
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(READ_GRID(2, 2, 1, 1, 2, 2, 0.0001f, 0, g, "missing.dat", "*"), RunStopped);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("File not found"), std::string::npos);
}

TEST_F(GridReaderTest, ShortTextGridEndsTheRunNamingTheFile) {
  scratch.Write("short.dat", "1 2 3\n");
  const std::string out = ExpectStop(3, 2, 1, 1, 3, 2, "short.dat");
  const auto lines = Lines(out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " ***************");
  EXPECT_EQ(lines[2], " ERROR, ");
  const std::string path = scratch.text() + "short.dat";
  const std::string shown = path.size() >= 30 ? path.substr(0, 30)
                                              : std::string(30 - path.size(), ' ') + path;
  EXPECT_EQ(lines[3], shown);
}

TEST_F(GridReaderTest, ShortPathIsRightAlignedInThirtyColumns) {
  RUN_PARAMS.INPUT_FOLDER = "";
  const std::string out = ExpectStop(1, 1, 1, 1, 1, 1, "nofile.dat");
  const auto lines = Lines(out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], " severe (29): File not found");
  EXPECT_EQ(lines[3], std::string(20, ' ') + "nofile.dat");
}

// A FIFO in the place of a grid (text or netCDF) is refused at once: after
// five seconds a watchdog keeps opening its other end, so that a reader
// that waits on it does not hang the test, and notes that it had to.
TEST_F(GridReaderTest, FifoInPlaceOfAGridIsRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    const char* report;
  };
  for (const auto& [name, report] : {Case{"fifo.dat", " severe (30): Open failure"},
                                     Case{"fifo.nc", " not a regular file"}}) {
    const std::filesystem::path path = scratch.path() / name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::atomic<bool> done{false}, waited{false};
    std::thread watchdog([&] {
      for (int k = 0; !done; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (k < 50 || done) continue;
        waited = true;
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    });
    FArray2<float> grid;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, name, "*"), RunStopped) << name;
    const std::string out = ::testing::internal::GetCapturedStdout();
    done = true;
    watchdog.join();
    EXPECT_FALSE(waited) << name << " was waited on";
    EXPECT_NE(out.find(report), std::string::npos) << out;
  }
}

TEST_F(GridReaderTest, BadNumberIsAnInputError) {
  scratch.Write("bad.dat", "1 x 3\n4 5 6\n");
  const std::string out = ExpectStop(3, 2, 1, 1, 3, 2, "bad.dat");
  EXPECT_EQ(Lines(out)[2].substr(0, 9), " severe (") << out;
}

// NaN and infinities in the cells used are input errors that name the cell
// in the numbering of the file (rows from the bottom); cells outside the
// window are not used and not checked.
TEST_F(GridReaderTest, NonFiniteValuesInTheWindowAreInputErrors) {
  scratch.Write("n.dat", "1 2 3\r\n4 nan 6\r\n7 8 9\r\n");
  std::string console = ExpectStop(3, 3, 1, 1, 3, 3, "n.dat");
  EXPECT_NE(console.find("not a finite number in column 2, row 2"), std::string::npos) << console;
  scratch.Write("i.dat", "1 2 -Inf\r\n4 5 6\r\n");
  console = ExpectStop(3, 2, 1, 1, 3, 2, "i.dat");
  EXPECT_NE(console.find("column 3, row 2"), std::string::npos) << console;
  FArray2<float> g;
  READ_GRID(2, 1, 1, 1, 3, 2, 0.0f, 0, g, "i.dat", "*");  // the window is row 1, columns 1-2
  EXPECT_EQ(Rows(g), (std::vector<std::vector<float>>{{4, 5}}));
}

// A netCDF grid cut short would read its missing values as zeros (the
// library does not notice): refused, in each classic format.
TEST_F(GridReaderTest, NetcdfFileCutShortIsRefused) {
  for (int format : {0, NC_64BIT_OFFSET, NC_64BIT_DATA}) {
    const std::string name = "cut" + std::to_string(format) + ".nc";
    const auto path = scratch.path() / name;
    int ncid = 0, dx = 0, dy = 0, vx = 0, vz = 0;
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER | format, &ncid), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "x", 40, &dx), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "y", 30, &dy), NC_NOERR);
    ASSERT_EQ(nc_def_var(ncid, "x", NC_DOUBLE, 1, &dx, &vx), NC_NOERR);
    const int dims[2] = {dy, dx};
    ASSERT_EQ(nc_def_var(ncid, "z", NC_FLOAT, 2, dims, &vz), NC_NOERR);
    ASSERT_EQ(nc_put_att_text(ncid, vz, "units", 1, "m"), NC_NOERR);
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
    std::vector<float> v(40 * 30, 25.0f);
    ASSERT_EQ(nc_put_var_float(ncid, vz, v.data()), NC_NOERR);
    ASSERT_EQ(nc_close(ncid), NC_NOERR);

    FArray2<float> g;
    READ_GRID(40, 30, 1, 1, 40, 30, 0.0f, 0, g, name, "*");  // whole: read
    EXPECT_EQ(g(40, 30), 25.0f);
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 4);  // the last value missing
    const std::string console = ExpectStop(40, 30, 1, 1, 40, 30, name);
    EXPECT_NE(console.find("DATA ERROR : "), std::string::npos) << format << console;
    EXPECT_NE(console.find(name), std::string::npos) << format << console;
    std::filesystem::resize_file(path, size / 2);
    EXPECT_NE(ExpectStop(40, 30, 1, 1, 40, 30, name).find("DATA ERROR"), std::string::npos);
  }
}

TEST_F(GridReaderTest, WindowOutsideTheFileGridIsRefused) {
  scratch.Write("w.dat", "1 2\n3 4\n");
  const std::string out = ExpectStop(2, 2, 2, 1, 2, 2, "w.dat");
  EXPECT_NE(out.find("WINDOW ERROR"), std::string::npos);
}

// The reports of a grid whose sizes do not fit the file end with the line
// that says where the sizes were given; those of a file that cannot be
// found or read do not.
TEST_F(GridReaderTest, SizeReportsEndWithWhereTheSizesWereGiven) {
  const std::string where = " ERROR; lines  14 to  17 of *.cnt: the grid lines";
  scratch.Write("two.dat", "1 2 3\n4 5 6\n");
  scratch.Write("bad.dat", "1 2 x\n4 5 6\n");
  const bool netcdf = MakeNetcdf("two.nc", "netcdf t {\n dimensions:\n  x = 3 ;\n  y = 2 ;\n"
                                           " variables:\n  float z(y, x) ;\n data:\n"
                                           "  z = 1, 2, 3, 4, 5, 6 ;\n}\n");
  struct Case {
    const char* what;
    int ny;  // the grid size in y given for a file of 3 x 2 values
    const char* name;
    int jms;
    bool named;
  } cases[] = {
      {"text grid shorter than its size", 3, "two.dat", 1, true},
      {"window beyond the grid", 2, "two.dat", 2, true},
      {"netCDF grid of another size", 3, "two.nc", 1, true},
      {"file not found", 2, "none.dat", 1, false},
      {"value that is no number", 2, "bad.dat", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!netcdf && std::string(c.name) == "two.nc") continue;
    const std::string out = ExpectStop(3, 2, 1, c.jms, 3, c.ny, c.name, "*", where);
    EXPECT_EQ(out.ends_with(where + "\n"), c.named) << out;
  }
}

TEST_F(GridReaderTest, StoredFolderWithBackslashesAndCodePage932Names) {
  // Control files may give the folder as a Windows path: code page 932
  // bytes (here with trail bytes 0x5C) and a backslash as the separator.
  std::filesystem::create_directories(scratch.path() / "表ソ");
  scratch.Write("表ソ/水深.dat", "7 8\n");
  RUN_PARAMS.INPUT_FOLDER = platform::cp932::FromUtf8(scratch.text() + "表ソ\\");
  FArray2<float> g;
  READ_GRID(2, 1, 1, 1, 2, 1, 0.0f, 0, g, platform::cp932::FromUtf8("水深.dat"), "*");
  EXPECT_EQ(g(1, 1), 7.0f);
  EXPECT_EQ(g(2, 1), 8.0f);
}

TEST_F(GridReaderTest, NetcdfTypeFollowsTheExtensionExactly) {
  struct Case {
    const char* name;
    bool netcdf;
  } cases[] = {{"depth.nc", true},     {"depth.grd", true},   {"depth.NC", false},
               {"depth.nc.bak", false}, {"depth.dat", false}, {"nc", true},
               {"grd", true},           {"depth", false},     {"depth.nc extra", true}};
  for (const Case& c : cases) EXPECT_EQ(IsNetcdfGridName(c.name), c.netcdf) << c.name;
}

TEST_F(GridReaderTest, NetcdfGridIsReadInStoredOrder) {
  if (!MakeNetcdf("g.nc", "netcdf g {\n dimensions:\n  x = 3 ;\n  y = 2 ;\n variables:\n"
                          "  float z(y, x) ;\n data:\n  z = 1, 2, 3, 4, 5, 6 ;\n}\n")) {
    GTEST_SKIP() << "ncgen (netcdf-bin) is not available";
  }
  FArray2<float> g;
  READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, g, "g.nc", "*");
  // The first stored row is row 1 (no reversal).
  EXPECT_EQ(Rows(g), (std::vector<std::vector<float>>{{4, 5, 6}, {1, 2, 3}}));
  EXPECT_EQ(RUN_PARAMS.OUT_EXT, "nc");  // whole grid from netCDF: output unchanged

  // A trimmed window switches the output to text grids.
  READ_GRID(2, 2, 2, 1, 3, 2, 0.0f, 1, g, "g.nc", "*");
  EXPECT_EQ(Rows(g), (std::vector<std::vector<float>>{{-5, -6}, {-2, -3}}));
  EXPECT_EQ(RUN_PARAMS.OUT_EXT, "dat");
}

TEST_F(GridReaderTest, NetcdfWithRowsFirstIsAcceptedOnlyForSquareGrids) {
  if (!MakeNetcdf("rows.nc", "netcdf r {\n dimensions:\n  y = 2 ;\n  x = 3 ;\n variables:\n"
                             "  float z(y, x) ;\n data:\n  z = 1, 2, 3, 4, 5, 6 ;\n}\n") ||
      !MakeNetcdf("sq.grd", "netcdf s {\n dimensions:\n  y = 2 ;\n  x = 2 ;\n variables:\n"
                            "  double z(y, x) ;\n data:\n  z = 1, 2, 3, 4 ;\n}\n")) {
    GTEST_SKIP() << "ncgen (netcdf-bin) is not available";
  }
  const auto lines = Lines(ExpectStop(3, 2, 1, 1, 3, 2, "rows.nc"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "DIMENSION ERROR : " + scratch.text() + "rows.nc");
  EXPECT_EQ(lines[2], "nx =    2, ny =    3");

  FArray2<float> g;
  READ_GRID(2, 2, 1, 1, 2, 2, 0.0f, 0, g, "sq.grd", "*");
  EXPECT_EQ(Rows(g), (std::vector<std::vector<float>>{{3, 4}, {1, 2}}));
}

TEST_F(GridReaderTest, NetcdfVariableOfTheWrongShapeIsRefusedBeforeReading) {
  const char* shapes[] = {
      // z transposed: the file's first two dimensions fit, the variable does not.
      "netcdf t {\n dimensions:\n  x = 3 ;\n  y = 2 ;\n variables:\n  float z(x, y) ;\n"
      " data:\n  z = 1, 2, 3, 4, 5, 6 ;\n}\n",
      // an extra time dimension
      "netcdf t {\n dimensions:\n  x = 3 ;\n  y = 2 ;\n  t = 2 ;\n variables:\n"
      "  float z(t, y, x) ;\n data:\n  z = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 ;\n}\n",
      // a flat variable
      "netcdf t {\n dimensions:\n  x = 3 ;\n  y = 2 ;\n  n = 6 ;\n variables:\n"
      "  float z(n) ;\n data:\n  z = 1, 2, 3, 4, 5, 6 ;\n}\n",
  };
  int k = 0;
  for (const char* cdl : shapes) {
    const std::string name = "shape" + std::to_string(++k) + ".nc";
    if (!MakeNetcdf(name, cdl)) GTEST_SKIP() << "ncgen (netcdf-bin) is not available";
    const std::string out = ExpectStop(3, 2, 1, 1, 3, 2, name);
    EXPECT_NE(out.find("DIMENSION ERROR : " + scratch.text() + name), std::string::npos) << out;
    EXPECT_NE(out.find("variable z"), std::string::npos) << out;
  }
}

TEST_F(GridReaderTest, NetcdfFailureReportsThePathAndTheLibraryText) {
  scratch.Write("broken.nc", "this is not a netCDF file");
  const auto lines = Lines(ExpectStop(1, 1, 1, 1, 1, 1, "broken.nc"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], scratch.text() + "broken.nc");
  EXPECT_FALSE(lines[2].empty());
}

}  // namespace
}  // namespace tidemill
