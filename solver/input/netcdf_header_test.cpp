// The look at a classic netCDF header before the library opens it: every
// count is held against the bytes of the file.
#include "solver/input/netcdf_header.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "solver/input/grid_reader.h"
#include "solver/setup/setup_report.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

using Bytes = std::vector<unsigned char>;

void Put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}
void PutName(Bytes& b, const std::string& name) {
  Put32(b, static_cast<std::uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  while (b.size() % 4 != 0) b.push_back(0);
}

// A CDF-1 file with the float variable z(y, x) of 3 x 2 values 1..6. The
// offsets of the counts the cases below damage are returned.
struct Sample {
  Bytes bytes;
  std::size_t ndims, xName, nvars, rank, gattList;
};

Sample MakeSample() {
  Sample s;
  Bytes& b = s.bytes;
  b = {'C', 'D', 'F', 1};
  Put32(b, 0);  // records
  Put32(b, 0x0A);
  s.ndims = b.size();
  Put32(b, 2);
  s.xName = b.size();
  PutName(b, "x");
  Put32(b, 3);
  PutName(b, "y");
  Put32(b, 2);
  s.gattList = b.size();
  Put32(b, 0);  // no global attributes
  Put32(b, 0);
  Put32(b, 0x0B);
  s.nvars = b.size();
  Put32(b, 1);
  PutName(b, "z");
  s.rank = b.size();
  Put32(b, 2);
  Put32(b, 1);  // y
  Put32(b, 0);  // x
  Put32(b, 0);  // no attributes
  Put32(b, 0);
  Put32(b, 5);  // float
  Put32(b, 24);
  const std::size_t begin = b.size();
  Put32(b, 0);
  Set32(b, begin, static_cast<std::uint32_t>(b.size()));
  for (float v = 1.0f; v <= 6.0f; v += 1.0f) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(b, u);
  }
  return s;
}

class NetcdfHeaderTest : public testing::SetupTest {
 protected:
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    scratch.Write(name, std::string(bytes.begin(), bytes.end()));
    return scratch.path() / name;
  }
};

TEST_F(NetcdfHeaderTest, AWholeHeaderFitsAndTheLibraryReadsIt) {
  const auto path = Write("good.nc", MakeSample().bytes);
  EXPECT_TRUE(NetcdfHeaderFits(path));
  int id = -1;
  ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
  nc_close(id);
  FArray2<float> grid;
  READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, "good.nc", "*");
  EXPECT_EQ(grid(1, 1), 1.0f);
  EXPECT_EQ(grid(3, 2), 6.0f);
  // Files the library judges itself.
  EXPECT_TRUE(NetcdfHeaderFits(Write("text.nc", Bytes{'1', ' ', '2', '\n'})));
  EXPECT_TRUE(NetcdfHeaderFits(Write("hdf.nc", Bytes{0x89, 'H', 'D', 'F', '\r', '\n', 0x1A, '\n'})));
  EXPECT_TRUE(NetcdfHeaderFits(scratch.path() / "missing.nc"));
}

TEST_F(NetcdfHeaderTest, CountsBeyondTheFileAreRefusedBeforeTheLibrarySeesThem) {
  const Sample good = MakeSample();
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"dimension count", good.ndims, 0x7FFFFFFFu},
      {"name length", good.xName, 0xAE1A2B3Cu},
      {"variable count", good.nvars, 0x40000000u},
      {"variable rank", good.rank, 0x3FFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good.bytes;
    Set32(b, c.at, c.value);
    const auto path = Write("bad.nc", b);
    EXPECT_FALSE(NetcdfHeaderFits(path));

    FArray2<float> grid;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, "bad.nc", "*"), RunStopped);
    const std::string console = ::testing::internal::GetCapturedStdout();
    // Refused by tidemill's own look at the header, before the library
    // would size its tables from the counts.
    EXPECT_NE(console.find("the header of the netCDF file counts more than the file holds"),
              std::string::npos)
        << console;
  }

  // A global attribute whose values would reach past the end.
  Bytes b(good.bytes.begin(), good.bytes.begin() + static_cast<long>(good.gattList));
  Put32(b, 0x0C);
  Put32(b, 1);
  PutName(b, "title");
  Put32(b, 2);  // char
  Put32(b, 0x7FFFFFF0u);
  EXPECT_FALSE(NetcdfHeaderFits(Write("attribute.nc", b)));
  // A header cut short.
  EXPECT_FALSE(NetcdfHeaderFits(Write("cut.nc", Bytes(good.bytes.begin(), good.bytes.begin() + 30))));
}

// The library divides by the size of a variable's type; a classic file
// (CDF-1) that gives z the CDF-5 type 12 (unsigned short) stopped the
// program with a division by zero inside the library.
TEST_F(NetcdfHeaderTest, AVariableTypeTheFormatHasNotIsRefused) {
  Bytes b = MakeSample().bytes;
  const std::size_t type = b.size() - 6 * 4 - 3 * 4;  // before vsize, begin and the values
  ASSERT_EQ(b[type + 3], 5);                            // float
  Set32(b, type, 12);
  ASSERT_FALSE(NetcdfHeaderFits(Write("ushort.nc", b)));
  FArray2<float> grid;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, "ushort.nc", "*"), RunStopped);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("names a type its format has not"), std::string::npos) << console;
}

}  // namespace
}  // namespace tidemill
