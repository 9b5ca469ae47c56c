// The library's reading and writing of a netCDF variable: in this process
// for the classic formats, in the reader process (the built tidemill) for
// netCDF-4; a reader process that fails or answers what was not asked ends
// the run with the data error, and is never left behind.
#include "solver/input/netcdf_access.h"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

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
  ExpectNoChild();
}

// A netCDF-4 template is written in the reader process: the result is the
// template with z replaced.
TEST_F(NetcdfAccessTest, Netcdf4TemplateIsWrittenInTheReaderProcess) {
  RUN_PARAMS.OUT_EXT = "nc";
  Make("bathy.nc", NC_NETCDF4);
  FArray2<float> g;
  g.allocate(1, 3, 1, 2);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) g(i, j) = static_cast<float>(10 * j + i);
  WriteCellGrid(3, 2, g, scratch.text(), "Z1000001.nc", scratch.text(), "bathy.nc");
  std::vector<float> z(6);
  int id = 0, var = 0, format = 0;
  ASSERT_EQ(nc_open((scratch.path() / "Z1000001.nc").c_str(), NC_NOWRITE, &id), NC_NOERR);
  ASSERT_EQ(nc_inq_format(id, &format), NC_NOERR);
  EXPECT_EQ(format, NC_FORMAT_NETCDF4);
  ASSERT_EQ(nc_inq_varid(id, "z", &var), NC_NOERR);
  ASSERT_EQ(nc_get_var_float(id, var, z.data()), NC_NOERR);
  nc_close(id);
  EXPECT_EQ(z, (std::vector<float>{11, 12, 13, 21, 22, 23}));
  ExpectNoChild();
}

// A reader process that cannot be started, ends with a failure, or answers
// what was not asked (here programs that are no reader) ends the run with
// the data error naming the file; for a template, the result file is not
// left behind.
TEST_F(NetcdfAccessTest, FailedReaderProcessIsADataErrorNamingTheFile) {
  Make("g.nc", NC_NETCDF4);
  struct Case {
    std::string program;
    std::string reason;
  } cases[] = {
      {"", "this program has no reader process for the netCDF library"},
      {"/nonexistent/tidemill", "the reader process of the netCDF library cannot be started"},
      {"/bin/false", "the netCDF library failed on the file in its reader process (status 1;"},
      {"/bin/echo", "the reader process of the netCDF library answered what was not asked"},
  };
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
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path()))
      ++files;
    EXPECT_EQ(files, 2);  // g.nc and log.txt
  }
  ExpectNoChild();
}

}  // namespace
}  // namespace tidemill
