// The look at a classic netCDF header before the library opens it: every
// count is held against the bytes of the file, every type against the
// types of the file's format.
#include "solver/input/netcdf_header.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// The bytes of a value of each type (1 for the types no format has).
std::size_t TypeSize(std::uint32_t type) {
  switch (type) {
    case 3: case 8: return 2;
    case 4: case 5: case 9: return 4;
    case 6: case 10: case 11: return 8;
    default: return 1;
  }
}

// A classic file made field by field, so that a test can give any field
// any value: the data of the variables that are not record variables
// follow the header, each begin pointing at its own, then `records`
// records of the record variables (without records, those begin at the end
// of the file and one record on); a float variable "z" holds 1, 2, 3, ...
// (through its records, when it is a record variable).
struct Attribute {
  std::string name = "units";
  std::uint32_t type = 2;  // char
  std::uint64_t count = 1;
  Bytes values = {'m'};
};
struct Variable {
  Variable(std::string n, std::vector<std::uint64_t> ids, std::vector<Attribute> list = {},
           std::uint32_t t = 5, std::optional<std::uint64_t> at = std::nullopt)
      : name(std::move(n)), dimensions(std::move(ids)), attributes(std::move(list)), type(t),
        begin(at) {}
  std::string name;
  std::vector<std::uint64_t> dimensions;  // ids
  std::vector<Attribute> attributes;
  std::uint32_t type;                     // 5: float
  std::optional<std::uint64_t> begin;     // in place of its own (no data then)
  std::optional<std::uint64_t> vsize;     // in place of the true size
};
struct Classic {
  int version = 1;
  std::uint64_t records = 0;
  std::vector<std::pair<std::string, std::uint64_t>> dimensions{{"x", 3}, {"y", 2}};
  std::vector<Attribute> global;
  std::vector<Variable> variables{{"z", {1, 0}, {{}}}};

  Bytes Build() const {
    Bytes b = {'C', 'D', 'F', static_cast<unsigned char>(version)};
    Number(b, records);
    List(b, 0x0A, dimensions.size());
    for (const auto& [name, length] : dimensions) {
      Name(b, name);
      Number(b, length);
    }
    Attributes(b, global);
    List(b, 0x0B, variables.size());
    std::vector<std::size_t> beginAt;
    for (const Variable& v : variables) {
      Name(b, v.name);
      Number(b, v.dimensions.size());
      for (std::uint64_t id : v.dimensions) Number(b, id);
      Attributes(b, v.attributes);
      Put32(b, v.type);
      Number(b, v.vsize.value_or(Padded(Size(v))));
      beginAt.push_back(b.size());
      for (int k = 0; k < (version == 1 ? 4 : 8); ++k) b.push_back(0);
    }
    std::vector<std::uint64_t> begins(variables.size());
    for (std::size_t k = 0; k < variables.size(); ++k) {
      if (Record(variables[k]) || variables[k].begin) continue;
      begins[k] = b.size();
      Data(b, variables[k], Padded(Size(variables[k])));
    }
    // One record holds every record variable, each padded, except a
    // record variable alone.
    std::vector<std::size_t> inRecords;
    for (std::size_t k = 0; k < variables.size(); ++k)
      if (Record(variables[k]) && !variables[k].begin) inRecords.push_back(k);
    const auto stored = [&](const Variable& v) {
      return inRecords.size() == 1 ? Size(v) : Padded(Size(v));
    };
    std::uint64_t inRecord = b.size();
    for (std::size_t k : inRecords) {
      begins[k] = inRecord;
      inRecord += stored(variables[k]);
    }
    for (std::uint64_t r = 0; r < records; ++r)
      for (std::size_t k : inRecords) Data(b, variables[k], stored(variables[k]), r);
    for (std::size_t k = 0; k < variables.size(); ++k) {
      const std::uint64_t begin = variables[k].begin.value_or(begins[k]);
      for (int i = (version == 1 ? 4 : 8) - 1, at = 0; i >= 0; --i, ++at)
        b[beginAt[k] + static_cast<std::size_t>(at)] = static_cast<unsigned char>(begin >> (8 * i));
    }
    return b;
  }

 private:
  static std::uint64_t Padded(std::uint64_t n) { return (n + 3) / 4 * 4; }
  bool Record(const Variable& v) const {
    return !v.dimensions.empty() && v.dimensions[0] < dimensions.size() &&
           dimensions[v.dimensions[0]].second == 0;
  }
  // The bytes of the variable (of one record of a record variable).
  std::uint64_t Size(const Variable& v) const {
    std::uint64_t n = TypeSize(v.type);
    for (std::size_t k = Record(v) ? 1 : 0; k < v.dimensions.size(); ++k)
      n *= v.dimensions[k] < dimensions.size() ? dimensions[v.dimensions[k]].second : 1;
    return n;
  }
  // `n` bytes of the variable's data (of its record `record`).
  void Data(Bytes& b, const Variable& v, std::uint64_t n, std::uint64_t record = 0) const {
    const std::uint64_t first = record * (Size(v) / TypeSize(v.type));
    for (std::uint64_t k = 0; k < n; ++k) {
      std::uint32_t u = 0;
      if (v.name == "z" && v.type == 5) {
        const float f = static_cast<float>(first + k / 4 + 1);
        std::memcpy(&u, &f, 4);
      }
      b.push_back(static_cast<unsigned char>(u >> (24 - 8 * (k % 4))));
    }
  }
  void Number(Bytes& b, std::uint64_t v) const {
    if (version == 5) Put32(b, static_cast<std::uint32_t>(v >> 32));
    Put32(b, static_cast<std::uint32_t>(v));
  }
  void Name(Bytes& b, const std::string& name) const {
    Number(b, name.size());
    b.insert(b.end(), name.begin(), name.end());
    while (b.size() % 4 != 0) b.push_back(0);
  }
  void List(Bytes& b, std::uint32_t tag, std::size_t n) const {
    Put32(b, n == 0 ? 0 : tag);
    Number(b, n);
  }
  void Attributes(Bytes& b, const std::vector<Attribute>& list) const {
    List(b, 0x0C, list.size());
    for (const Attribute& a : list) {
      Name(b, a.name);
      Put32(b, a.type);
      Number(b, a.count);
      b.insert(b.end(), a.values.begin(), a.values.end());
      while (b.size() % 4 != 0) b.push_back(0);
    }
  }
};

// An attribute of `count` values of `type`.
Attribute Values(std::uint32_t type, std::uint64_t count) {
  return {"values", type, count, Bytes(static_cast<std::size_t>(count) * TypeSize(type), 0)};
}

std::filesystem::path SourceRoot() {
  if (const char* dir = std::getenv("MORVANE_SOURCE_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

class NetcdfHeaderTest : public testing::SetupTest {
 protected:
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    scratch.Write(name, std::string(bytes.begin(), bytes.end()));
    return scratch.path() / name;
  }
  // Reads z (3 x 2 values) as tidemill does.
  void ExpectRead(const std::string& name) {
    FArray2<float> grid;
    READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, name, "*");
    EXPECT_EQ(grid(1, 1), 1.0f) << name;
    EXPECT_EQ(grid(3, 2), 6.0f) << name;
  }
  // Expects the reader to refuse the file with the report of a damaged
  // header, before the library opens it.
  void ExpectRefused(const std::string& name) {
    FArray2<float> grid;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, name, "*"), RunStopped);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("DATA ERROR : "), std::string::npos) << console;
    EXPECT_NE(console.find("the header of the netCDF file"), std::string::npos) << console;
  }
  // Expects the reader to refuse the file as a short file: the report
  // names the variable whose data end last, where they end and where the
  // file ends.
  void ExpectShort(const std::string& name, const std::string& variable) {
    const NetcdfHeaderCheck check = CheckNetcdfHeader(scratch.path() / name);
    ASSERT_TRUE(check.fits) << name;
    ASSERT_GT(check.dataEnd, check.fileSize) << name;
    EXPECT_EQ(check.lastVariable, variable) << name;
    EXPECT_FALSE(NetcdfHeaderFits(scratch.path() / name)) << name;
    FArray2<float> grid;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(READ_GRID(3, 2, 1, 1, 3, 2, 0.0f, 0, grid, name, "*"), RunStopped);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("DATA ERROR : " + scratch.text() + name + "\n"), std::string::npos)
        << console;
    EXPECT_NE(console.find("\n the data of variable " + variable + " end at byte " +
                           std::to_string(check.dataEnd) + ", the file at byte " +
                           std::to_string(check.fileSize) + " (a short file)\n"),
              std::string::npos)
        << console;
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

// Every type in the header must be one of the format's own: 1 to 6 in
// CDF-1 and CDF-2, 1 to 11 in CDF-5. The library takes the size of any
// other as zero; a classic file whose attribute had the type 12 (string)
// was left to it, and it read on past the values it did not step over
// and divided by a zero size (the program died with a floating-point
// exception).
TEST_F(NetcdfHeaderTest, EveryTypeOfTheHeaderIsOneOfTheFormatsOwn) {
  struct Case {
    std::string what;
    std::function<void(Classic&)> change;
  };
  std::vector<Case> refused = {
      {"a string attribute of z", [](Classic& c) { c.variables[0].attributes[0].type = 12; }},
      {"a string attribute of z read past by the library",
       [](Classic& c) {
         c.variables[0].attributes[0] = {"units", 12, 1, {0, 0, 0, 12, 0, 0, 0, 24}};
       }},
      {"a global string attribute", [](Classic& c) { c.global = {{"title", 12, 1, {'t'}}}; }},
      {"a string attribute in CDF-5",
       [](Classic& c) {
         c.version = 5;
         c.variables[0].attributes[0].type = 12;
       }},
      {"an attribute of type 0", [](Classic& c) { c.variables[0].attributes[0].type = 0; }},
      {"a global attribute of type 0x7FFFFFFF",
       [](Classic& c) { c.global = {{"title", 0x7FFFFFFF, 1, {'t'}}}; }},
      {"a second global attribute of type 13",
       [](Classic& c) { c.global = {{"title", 2, 1, {'t'}}, {"n", 13, 1, {1}}}; }},
      {"a variable of type 12 in CDF-5",
       [](Classic& c) {
         c.version = 5;
         c.variables.push_back({"s", {0}, {}, 12});
       }},
  };
  for (int version : {1, 2})
    for (std::uint32_t type = 7; type <= 11; ++type) {
      const std::string format = "CDF-" + std::to_string(version) + " type " + std::to_string(type);
      refused.push_back({format + " in a global attribute", [=](Classic& c) {
                           c.version = version;
                           c.global = {Values(type, 1)};
                         }});
      refused.push_back({format + " in an attribute of z", [=](Classic& c) {
                           c.version = version;
                           c.variables[0].attributes.push_back(Values(type, 2));
                         }});
      refused.push_back({format + " in a variable", [=](Classic& c) {
                           c.version = version;
                           c.variables.push_back({"v", {0}, {}, type});
                         }});
    }
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Classic header;
    c.change(header);
    const auto path = Write("bad.nc", header.Build());
    ASSERT_FALSE(NetcdfHeaderFits(path));
    ExpectRefused("bad.nc");
  }

  // CDF-5 has the unsigned and 64-bit types, in attributes and variables.
  Classic wide;
  wide.version = 5;
  wide.variables[0].attributes.push_back({"valid_range", 5, 2, Bytes(8, 0)});
  for (std::uint32_t type = 7; type <= 11; ++type) {
    wide.global.push_back(Values(type, 3));
    wide.variables[0].attributes.push_back(Values(type, 1));
    wide.variables.push_back({"v" + std::to_string(type), {0, 1}, {Values(type, 2)}, type});
  }
  const auto path = Write("wide.nc", wide.Build());
  EXPECT_TRUE(NetcdfHeaderFits(path));
  ExpectRead("wide.nc");
}

// Every count and place in the header is held to the file: a variable's
// dimensions must be defined, and its data must lie within the file.
TEST_F(NetcdfHeaderTest, DimensionsAndDataOfEveryVariableAreHeldToTheFile) {
  struct Case {
    std::string what;
    std::function<void(Classic&)> change;
    std::size_t cut = 0;  // bytes taken off the end of the file
  };
  const Case refused[] = {
      {"a dimension id one past the last", [](Classic& c) { c.variables[0].dimensions = {1, 2}; }},
      {"a dimension id far past the last",
       [](Classic& c) { c.variables[0].dimensions = {0xFFFFFFFFu, 0}; }},
      {"a CDF-5 dimension id past 2^32",
       [](Classic& c) {
         c.version = 5;
         c.variables[0].dimensions = {1, 0x100000000u};
       }},
      {"a dimension id in a file without dimensions",
       [](Classic& c) {
         c.dimensions.clear();
         c.variables = {{"s", {0}, {}, 5}};
       }},
      {"a list tag that is not its list's",
       [](Classic& c) { c.global = {{"title", 2, 1, {'t'}}}; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Classic header;
    c.change(header);
    Bytes b = header.Build();
    if (c.what == "a list tag that is not its list's") {
      // The global attribute list tagged as a dimension list.
      const std::size_t at = 4 + 4 + 8 + 2 * 12;
      ASSERT_EQ(b[at + 3], 0x0C);
      b[at + 3] = 0x0A;
    }
    const auto path = Write("bad.nc", b);
    ASSERT_FALSE(NetcdfHeaderFits(path));
    ExpectRefused("bad.nc");
  }

  // Data that reach past the end of the file make a short file, whichever
  // variable they belong to.
  const Case shortFiles[] = {
      {"data that begin past the end", [](Classic& c) { c.variables[0].begin = 0x7FFFFFF0u; }},
      {"a CDF-2 begin past 2^32",
       [](Classic& c) {
         c.version = 2;
         c.variables[0].begin = 0x100000000u + 60;
       }},
      {"a variable before z whose data reach past the end",
       [](Classic& c) {
         c.dimensions.push_back({"big", 0x40000000u});
         c.variables.insert(c.variables.begin(), {"big", {2}, {}, 6, 100});
       }},
      {"a variable after z cut short",
       [](Classic& c) { c.variables.push_back({"x", {0}, {}, 6}); }, 4},
  };
  const char* lastVariable[] = {"z", "z", "big", "x"};
  for (std::size_t k = 0; k < std::size(shortFiles); ++k) {
    const Case& c = shortFiles[k];
    SCOPED_TRACE(c.what);
    Classic header;
    c.change(header);
    Bytes b = header.Build();
    b.resize(b.size() - c.cut);
    Write("short.nc", b);
    ExpectShort("short.nc", lastVariable[k]);
  }

  // A file of no records: its record variables begin at the end of the
  // file, however large one record of theirs would be.
  for (int version : {1, 2, 5}) {
    SCOPED_TRACE(version);
    Classic header;
    header.version = version;
    header.dimensions.push_back({"time", 0});
    header.dimensions.push_back({"wide", 100000000});
    header.variables.push_back({"x", {0}, {}, 6});
    header.variables.push_back({"t", {2}, {{"units", 2, 1, {'s'}}}, 6});
    header.variables.push_back({"big", {2, 3}, {}, 6});
    header.variables.push_back({"scalar", {}, {}, 4});
    const auto path = Write("records.nc", header.Build());
    EXPECT_TRUE(NetcdfHeaderFits(path));
    ExpectRead("records.nc");
  }
}

// Names may be as long as the file holds: the library reads a dimension
// name of 300 bytes, longer than it lets a writer give (256), and hands it
// back whole; asking for it into a buffer of the library's longest name
// overflowed that buffer.
TEST_F(NetcdfHeaderTest, NamesLongerThanTheLibraryWritesAreRead) {
  Classic header;
  header.dimensions[0].first = std::string(300, 'x');
  header.global = {{std::string(400, 't'), 2, 1, {'t'}}};
  header.variables[0].attributes[0].name = std::string(500, 'u');
  header.variables.push_back({std::string(600, 'v'), {0}, {}, 6});
  const auto path = Write("names.nc", header.Build());
  EXPECT_TRUE(NetcdfHeaderFits(path));
  ExpectRead("names.nc");
}

// Files written by the netCDF library in each classic format are read:
// attributes of every type of the format, record variables with no record
// and with records, values left unwritten (no fill), and the bundled
// samples' bathymetry.
TEST_F(NetcdfHeaderTest, FilesOfTheLibraryAndTheSamplesAreRead) {
  for (int format : {0, NC_64BIT_OFFSET, NC_64BIT_DATA}) {
    for (int records : {0, 2}) {
      const std::string name = "lib" + std::to_string(format) + "_" + std::to_string(records) + ".nc";
      SCOPED_TRACE(name);
      const auto path = scratch.path() / name;
      int id = 0, dx = 0, dy = 0, dt = 0, vx = 0, vz = 0, vt = 0, vr = 0, old = 0;
      ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER | format, &id), NC_NOERR);
      ASSERT_EQ(nc_set_fill(id, NC_NOFILL, &old), NC_NOERR);
      ASSERT_EQ(nc_def_dim(id, "x", 3, &dx), NC_NOERR);
      ASSERT_EQ(nc_def_dim(id, "y", 2, &dy), NC_NOERR);
      ASSERT_EQ(nc_def_dim(id, "time", NC_UNLIMITED, &dt), NC_NOERR);
      ASSERT_EQ(nc_put_att_text(id, NC_GLOBAL, "title", 5, "basin"), NC_NOERR);
      const double range[2] = {-10.0, 4000.0};
      ASSERT_EQ(nc_put_att_double(id, NC_GLOBAL, "range", NC_DOUBLE, 2, range), NC_NOERR);
      const int dims[2] = {dy, dx}, recordDims[2] = {dt, dx};
      ASSERT_EQ(nc_def_var(id, "z", NC_FLOAT, 2, dims, &vz), NC_NOERR);
      ASSERT_EQ(nc_put_att_text(id, vz, "units", 1, "m"), NC_NOERR);
      const float fill = -9999.0f;
      ASSERT_EQ(nc_put_att_float(id, vz, "_FillValue", NC_FLOAT, 1, &fill), NC_NOERR);
      const short flags[3] = {1, 2, 3};
      ASSERT_EQ(nc_put_att_short(id, vz, "flags", NC_SHORT, 3, flags), NC_NOERR);
      ASSERT_EQ(nc_def_var(id, "t", NC_DOUBLE, 1, &dt, &vt), NC_NOERR);
      ASSERT_EQ(nc_def_var(id, "r", NC_BYTE, 2, recordDims, &vr), NC_NOERR);
      ASSERT_EQ(nc_def_var(id, "x", NC_BYTE, 1, &dx, &vx), NC_NOERR);  // last, 3 bytes
      if (format == NC_64BIT_DATA) {
        const unsigned long long big[2] = {1, 0xFFFFFFFFFFFFFFFFull};
        ASSERT_EQ(nc_put_att_ulonglong(id, vz, "big", NC_UINT64, 2, big), NC_NOERR);
        const unsigned char small[3] = {1, 2, 3};
        ASSERT_EQ(nc_put_att_uchar(id, NC_GLOBAL, "small", NC_UBYTE, 3, small), NC_NOERR);
        int vu = 0;
        ASSERT_EQ(nc_def_var(id, "u", NC_USHORT, 2, recordDims, &vu), NC_NOERR);
        ASSERT_EQ(nc_def_var(id, "i", NC_INT64, 1, &dy, &vu), NC_NOERR);
      }
      ASSERT_EQ(nc_enddef(id), NC_NOERR);
      const float z[6] = {1, 2, 3, 4, 5, 6};
      ASSERT_EQ(nc_put_var_float(id, vz, z), NC_NOERR);
      for (int r = 0; r < records; ++r) {
        const std::size_t at[2] = {static_cast<std::size_t>(r), 0}, count[2] = {1, 3};
        const signed char row[3] = {1, 2, 3};
        ASSERT_EQ(nc_put_vara_schar(id, vr, at, count, row), NC_NOERR);
      }
      ASSERT_EQ(nc_close(id), NC_NOERR);
      EXPECT_TRUE(NetcdfHeaderFits(path));
      ExpectRead(name);
    }
  }
  int samples = 0;
  for (const auto& sample : std::filesystem::directory_iterator(SourceRoot() / "samples/tsunami")) {
    const auto geometry = sample.path() / "Input/Geometry.nc";
    if (!std::filesystem::exists(geometry)) continue;
    ++samples;
    EXPECT_TRUE(NetcdfHeaderFits(geometry)) << geometry;
  }
  EXPECT_GT(samples, 0);
}

// The same walk says where the data of the file end: past the last
// variable that is not a record variable, or past the last record, and a
// file cut within its records still fits its header but no longer holds
// that end. Without a record, nothing of the record variables is held to.
TEST_F(NetcdfHeaderTest, TheDataOfTheFileEndWhereItsHeaderPutsThem) {
  for (int format : {0, NC_64BIT_OFFSET, NC_64BIT_DATA}) {
    for (int records : {0, 3}) {
      const std::string name = "end" + std::to_string(format) + "_" + std::to_string(records) + ".nc";
      SCOPED_TRACE(name);
      const auto path = scratch.path() / name;
      int id = 0, dx = 0, dt = 0, vz = 0, vr = 0;
      ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER | format, &id), NC_NOERR);
      ASSERT_EQ(nc_def_dim(id, "x", 5, &dx), NC_NOERR);
      ASSERT_EQ(nc_def_dim(id, "time", NC_UNLIMITED, &dt), NC_NOERR);
      const int recordDims[2] = {dt, dx};
      ASSERT_EQ(nc_def_var(id, "z", NC_FLOAT, 1, &dx, &vz), NC_NOERR);
      ASSERT_EQ(nc_def_var(id, "r", NC_DOUBLE, 2, recordDims, &vr), NC_NOERR);
      ASSERT_EQ(nc_enddef(id), NC_NOERR);
      for (int r = 0; r < records; ++r) {
        const std::size_t at[2] = {static_cast<std::size_t>(r), 0}, count[2] = {1, 5};
        const double row[5] = {1, 2, 3, 4, 5};
        ASSERT_EQ(nc_put_vara_double(id, vr, at, count, row), NC_NOERR);
      }
      ASSERT_EQ(nc_close(id), NC_NOERR);
      const std::uint64_t size = std::filesystem::file_size(path);
      const NetcdfHeaderCheck whole = CheckNetcdfHeader(path);
      ASSERT_TRUE(whole.fits);
      EXPECT_EQ(whole.fileSize, size);
      // z's 20 bytes come right before the records, of 40 bytes each.
      EXPECT_EQ(whole.dataEnd, size);
      EXPECT_EQ(whole.lastVariable, records == 0 ? "z" : "r");
      std::filesystem::resize_file(path, size - 8);  // the last value missing
      const NetcdfHeaderCheck cut = CheckNetcdfHeader(path);
      EXPECT_TRUE(cut.fits);
      EXPECT_EQ(cut.dataEnd, size);
      EXPECT_EQ(cut.fileSize, size - 8);
      EXPECT_FALSE(NetcdfHeaderFits(path));
    }
  }
}

// The size of a record is worked out from the dimensions and types of the
// record variables, as the library lays the records out, whatever sizes
// the header gives (vsize); every record the header counts must be in the
// file, and two variables of one name are refused. Each of these files cut
// short is refused, not read with its missing depths as zeros: vsize 0
// (the records taken as empty), a vsize of z above its size and of t below
// (the records taken as shorter than they are), and a fixed z followed by
// a record z (the first judged, the last read). A vsize above the truth
// does not refuse a whole file. The crafted files are also seeds of the
// netCDF fuzz target.
TEST_F(NetcdfHeaderTest, RecordsAreHeldToTheFileAtTheSizesTheLibraryLaysThemOut) {
  // x = 3, y the record dimension of 2 records: z(y, x) a row a record,
  // t(y) a double a record; 20 bytes a record.
  const auto twoRecordVariables = [](int version, std::optional<std::uint64_t> zSize,
                                     std::optional<std::uint64_t> tSize) {
    Classic c;
    c.version = version;
    c.records = 2;
    c.dimensions = {{"x", 3}, {"y", 0}};
    c.variables = {{"z", {1, 0}, {{}}}, {"t", {1}, {}, 6}};
    c.variables[0].vsize = zSize;
    c.variables[1].vsize = tSize;
    return c;
  };
  for (int version : {1, 2, 5}) {
    SCOPED_TRACE(version);
    struct Case {
      std::string what;
      std::optional<std::uint64_t> zSize, tSize;
    } cases[] = {
        {"the sizes the library writes", std::nullopt, std::nullopt},
        {"vsize 0", 0, 0},
        {"vsize of z above the truth, of t 0", 16, 0},
        {"vsize above the truth", 1000, 1000},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const Bytes b = twoRecordVariables(version, c.zSize, c.tSize).Build();
      const auto path = Write("records.nc", b);
      EXPECT_TRUE(NetcdfHeaderFits(path));
      EXPECT_EQ(CheckNetcdfHeader(path).dataEnd, b.size());
      ExpectRead("records.nc");
      // The last depth and t of the last record missing.
      Write("records.nc", Bytes(b.begin(), b.end() - 12));
      ExpectShort("records.nc", "t");
    }

    // One record variable alone is stored without padding: z of 3 bytes a
    // record.
    Classic bytes;
    bytes.version = version;
    bytes.records = 2;
    bytes.dimensions = {{"x", 3}, {"y", 0}};
    bytes.variables = {{"x", {0}, {}, 6}, {"z", {1, 0}, {}, 1}};
    const Bytes packed = bytes.Build();
    EXPECT_TRUE(NetcdfHeaderFits(Write("packed.nc", packed)));
    EXPECT_EQ(CheckNetcdfHeader(scratch.path() / "packed.nc").dataEnd, packed.size());
    Write("packed.nc", Bytes(packed.begin(), packed.end() - 1));
    ExpectShort("packed.nc", "z");

    // A fixed z and a record z: refused whole or cut.
    Classic twice;
    twice.version = version;
    twice.records = 2;
    twice.dimensions = {{"x", 3}, {"y", 2}, {"time", 0}};
    twice.variables = {{"z", {1, 0}, {{}}}, {"z", {2, 0}, {}, 5}};
    const Bytes both = twice.Build();
    ASSERT_FALSE(NetcdfHeaderFits(Write("twice.nc", both)));
    ExpectRefused("twice.nc");
    ASSERT_FALSE(NetcdfHeaderFits(Write("twice.nc", Bytes(both.begin(), both.end() - 4))));
    ExpectRefused("twice.nc");
    // Names alike in length but not in bytes are two variables.
    twice.variables[1].name = "w";
    EXPECT_TRUE(NetcdfHeaderFits(Write("two.nc", twice.Build())));
  }

  // The crafted files that are the fuzz target's seeds are refused.
  const std::filesystem::path seeds = SourceRoot() / "solver/fuzz/seeds";
  for (const char* seed : {"netcdf_records_vsize_zero_cut.nc", "netcdf_records_vsize_above_cut.nc"}) {
    SCOPED_TRACE(seed);
    std::filesystem::copy_file(seeds / seed, scratch.path() / "seed.nc",
                               std::filesystem::copy_options::overwrite_existing);
    ExpectShort("seed.nc", "t");
  }
  std::filesystem::copy_file(seeds / "netcdf_z_fixed_and_record.nc", scratch.path() / "seed.nc",
                             std::filesystem::copy_options::overwrite_existing);
  ExpectRefused("seed.nc");
}

// A header larger than any part of the file read at once is walked to its
// end: a bad type after 17 MB of attribute values is found, and a good
// header of that size is read.
TEST_F(NetcdfHeaderTest, AHeaderOfAnySizeIsWalkedWhole) {
  Classic header;
  header.global = {{"history", 2, 17u << 20, Bytes(17u << 20, 'h')}};
  const auto path = Write("large.nc", header.Build());
  EXPECT_TRUE(NetcdfHeaderFits(path));
  ExpectRead("large.nc");
  header.variables[0].attributes[0].type = 12;
  ASSERT_FALSE(NetcdfHeaderFits(Write("large.nc", header.Build())));
  ExpectRefused("large.nc");
}

}  // namespace
}  // namespace tidemill
