// The library through its exported functions only, over the byte fixtures
// of testdata/ (written by testdata/make_fixtures.py, whose docstring gives
// their content).
#include "loader/qld_loader.h"
#include "platform/test_bytes_read.h"
#include "platform/test_temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kNo = QLD_NO_VALUE;
constexpr std::int32_t kFirstVersion = 20040118;
constexpr std::int32_t kLastVersion = 20040169;

fs::path DataDir() {
  const char* dir = std::getenv("MORVANE_TEST_DATA");
  return (dir != nullptr ? fs::path(dir) : fs::path(__FILE__).parent_path()) / "testdata";
}

std::string Fixture(const std::string& name) { return (DataDir() / name).string(); }

std::string VersionFixture(std::int32_t v) {
  return Fixture("versions/v" + std::to_string(v) + ".qdt");
}

// Loads the file and returns the result with what the library wrote to
// standard error (its message boxes, without a GUI).
struct LoadOutcome {
  std::int32_t result;
  std::string messages;
};

LoadOutcome Load(const std::string& path) {
  testing::internal::CaptureStderr();
  const std::int32_t r = QLD_LoadFile(path.c_str());
  return {r, testing::internal::GetCapturedStderr()};
}

struct Stop {
  double r, g, b, value;
};

// Palette entries as the library keeps them: colours in single precision.
Stop F(double r, double g, double b, double value) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), value};
}

void ExpectStop(const Double4& d, const Stop& s) {
  EXPECT_EQ(d.red, s.r);
  EXPECT_EQ(d.green, s.g);
  EXPECT_EQ(d.blue, s.b);
  EXPECT_EQ(d.value, s.value);
}

void ExpectZeros(const Double4& d) { ExpectStop(d, {0.0, 0.0, 0.0, 0.0}); }

const std::vector<Stop> kDefaultPalette = {F(0.4, 1.0, 0.0, 0.0), F(0.0, 1.0, 0.0, 0.2),
                                           F(0.0, 0.6, 0.0, 0.4), F(0.8, 0.8, 0.0, 0.7),
                                           F(0.5, 0.0, 0.0, 1.0)};
const std::vector<Stop> kGeoPalette = {F(0.1, 0.2, 0.3, -5.0), F(0.2, 0.4, 0.6, 0.0),
                                       F(0.3, 0.5, 0.7, 0.25), F(0.9, 0.1, 0.0, 0.75),
                                       F(1.0, 1.0, 1.0, 2.0)};

// Everything the exports show of a fixture file of version v.
void ExpectFixtureModel(std::int32_t v) {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  QLD_GetRange(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 100.0);
  EXPECT_EQ(x1, 110.0);  // from the node counts, not the stored 999
  EXPECT_EQ(y0, 50.0);
  EXPECT_EQ(y1, 57.5);
  std::int32_t nx = 0, ny = 0;
  double dx = 0, dy = 0;
  QLD_MeshLayout(&nx, &ny, &dx, &dy);
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 4);
  EXPECT_EQ(dx, 5.0);
  EXPECT_EQ(dy, 2.5);

  for (std::int32_t i = 0; i < 3; ++i) {
    for (std::int32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(QLD_GetHeightGeo(i, j), 100.0 + 10 * i + j) << i << "," << j;
      EXPECT_EQ(QLD_GetHeightSlide(i, j), 50.0 + 10 * i + j) << i << "," << j;
      for (std::int32_t k = 0; k < 2; ++k)
        EXPECT_EQ(QLD_GetHeightTiso(k, i, j), 20.0 * (k + 1) + i + 0.5 * j);
    }
  }
  EXPECT_EQ(QLD_GetHeightWater(1, 1), 9.0);
  EXPECT_EQ(QLD_GetHeightWater(2, 0), kNo);

  ASSERT_EQ(QLD_GetTisoSize(), 2);
  for (std::int32_t k = 0; k < 2; ++k) {
    double a = 0, b = 0, c = 0;
    QLD_GetTisoInfo(k, &a, &b, &c);
    EXPECT_EQ(a, 1.5 + k);
    EXPECT_EQ(b, 30.0 + k);
    EXPECT_EQ(c, 35.5 + k);
  }

  std::uint32_t c1 = 0, c2 = 0;
  double i1 = 0, i2 = 0;
  QLD_ContourColor(&c1, &c2);
  QLD_ContourInterval(&i1, &i2);
  if (v >= 20040134) {
    EXPECT_EQ(c1, 0x00123456u);
    EXPECT_EQ(c2, 0x00ABCDEFu);
    EXPECT_EQ(i1, 2.5);
    EXPECT_EQ(i2, 25.0);
    EXPECT_EQ(QLD_ContourDrawSize(), 3.0);
  } else {
    // Older files give contour line 1 only its interval.
    EXPECT_EQ(c1, 0x00FF6000u);
    EXPECT_EQ(c2, 0x00B00000u);
    EXPECT_EQ(i1, 7.0);
    EXPECT_EQ(i2, 10.0);
    EXPECT_EQ(QLD_ContourDrawSize(), 2.0);
  }

  const std::vector<Stop>& geo = v >= 20040131 ? kGeoPalette : kDefaultPalette;
  for (std::int32_t k = 0; k < 5; ++k) ExpectStop(QLD_GetSurfaceColorGeo(k), geo[k]);
  ExpectZeros(QLD_GetSurfaceColorGeo(5));
  if (v >= 20040131) {
    // Five stops of one value leave one stop, coloured by the last.
    ExpectStop(QLD_GetSurfaceColorSlide(0), F(0.9, 0.8, 0.7, 0.5));
    ExpectZeros(QLD_GetSurfaceColorSlide(1));
    ExpectStop(QLD_GetSurfaceColorWater(1), F(0.0, 0.5, 1.0, 0.3));
    const Stop s = kGeoPalette[2];
    ExpectStop(QLD_GetSurfaceColorTiso(1, 2), {s.r, s.g, s.b, s.value + 1});
  } else {
    ExpectStop(QLD_GetSurfaceColorSlide(1), kDefaultPalette[1]);
    ExpectStop(QLD_GetSurfaceColorTiso(1, 2), kDefaultPalette[2]);
  }
}

// What the exports answer from the construction defaults.
bool DefaultsHold() {
  bool ok = true;
  double x0 = 1, x1 = 1, y0 = 1, y1 = 1;
  QLD_GetRange(&x0, &x1, &y0, &y1);
  ok = ok && x0 == 0.0 && x1 == 200.0 && y0 == 0.0 && y1 == 200.0;
  std::int32_t nx = 0, ny = 0;
  double dx = 0, dy = 0;
  QLD_MeshLayout(&nx, &ny, &dx, &dy);
  ok = ok && nx == 51 && ny == 51 && dx == 4.0 && dy == 4.0;
  ok = ok && QLD_GetTisoSize() == 0;
  for (std::int32_t i : {-1, 0, 5})
    ok = ok && QLD_GetHeightGeo(i, 0) == kNo && QLD_GetHeightSlide(0, i) == kNo &&
         QLD_GetHeightWater(i, i) == kNo;
  double i1 = 0, i2 = 0;
  QLD_ContourInterval(&i1, &i2);
  ok = ok && i1 == 1.0 && i2 == 10.0;
  std::uint32_t c1 = 0, c2 = 0;
  QLD_ContourColor(&c1, &c2);
  ok = ok && c1 == 0x00FF6000u && c2 == 0x00B00000u && QLD_ContourDrawSize() == 2.0;
  for (std::int32_t k = 0; k < 5; ++k) {
    const Double4 d = QLD_GetSurfaceColorGeo(k);
    const Stop& s = kDefaultPalette[static_cast<std::size_t>(k)];
    ok = ok && d.red == s.r && d.green == s.g && d.blue == s.b && d.value == s.value;
  }
  const Double4 z = QLD_GetSurfaceColorGeo(5);
  return ok && z.red == 0.0 && z.green == 0.0 && z.blue == 0.0 && z.value == 0.0;
}

TEST(QldLoaderDefaults, BeforeAnyLoad) {
  // Checked in a child process that starts with a freshly loaded library.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(DefaultsHold() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(QldLoaderVersions, EveryAcceptedVersionLoadsThroughItsGates) {
  for (std::int32_t v = kFirstVersion; v <= kLastVersion; ++v) {
    SCOPED_TRACE(v);
    const LoadOutcome out = Load(VersionFixture(v));
    ASSERT_EQ(out.result, 1) << out.messages;
    EXPECT_EQ(out.messages, "");
    ExpectFixtureModel(v);
  }
}

TEST(QldLoaderVersions, WideStringsAndTheSecondExtensionLoadAlike) {
  for (const auto& [name, v] : std::vector<std::pair<std::string, std::int32_t>>{
           {"wide/v20040118_wide.qdt", 20040118},
           {"wide/v20040169_wide.qdt2", 20040169},
           {"v20040169.qdt2", 20040169},
           {"special/long_name.qdt", 20040169}}) {
    SCOPED_TRACE(name);
    const LoadOutcome out = Load(Fixture(name));
    ASSERT_EQ(out.result, 1) << out.messages;
    ExpectFixtureModel(v);
  }
}

TEST(QldLoaderRefusal, VersionsOutsideTheWindowAreNotQuillaData) {
  for (const std::string name :
       {"bad/v20040117_only.qdt", "bad/v20040170_only.qdt", "bad/v20040117.qdt"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
    const LoadOutcome out = Load(Fixture(name));
    EXPECT_EQ(out.result, 0);
    EXPECT_THAT(out.messages, testing::HasSubstr("This is not QUILLA data."));
    EXPECT_THAT(out.messages, testing::Not(testing::HasSubstr("Can't Read File.")));
    // The surfaces of the earlier load stay; its soil layers are released.
    EXPECT_EQ(QLD_GetHeightGeo(2, 3), 123.0);
    EXPECT_EQ(QLD_GetTisoSize(), 0);
  }
}

TEST(QldLoaderRefusal, DamagedFilesLeaveTheEarlierModel) {
  for (const std::string name : {"bad/version_only.qdt", "bad/table_11.qdt",
                                 "bad/sections_11.qdt", "bad/layers_huge.qdt",
                                 "bad/layer_grid_overflow.qdt", "bad/area_overflow.qdt",
                                 "bad/version_then_zeros.qdt", "does/not/exist.qdt"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
    const LoadOutcome out = Load(Fixture(name));
    EXPECT_EQ(out.result, 0);
    EXPECT_THAT(out.messages, testing::HasSubstr("Can't Read File."));
    // The earlier surfaces and settings stay; its soil layers are released.
    EXPECT_EQ(QLD_GetHeightGeo(2, 3), 123.0);
    EXPECT_EQ(QLD_GetHeightSlide(0, 1), 51.0);
    ExpectStop(QLD_GetSurfaceColorGeo(4), kGeoPalette[4]);
    std::uint32_t c1 = 0, c2 = 0;
    QLD_ContourColor(&c1, &c2);
    EXPECT_EQ(c2, 0x00ABCDEFu);
    EXPECT_EQ(QLD_GetTisoSize(), 0);
  }
}

TEST(QldLoaderRefusal, TruncatedFilesAreRefusedAtEveryCut) {
  const std::string full = VersionFixture(20040169);
  std::ifstream in(full, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  const platform::testing_support::TempDir dir("qld_loader");
  const fs::path cut = dir / "cut.qdt";
  for (std::size_t keep = 4; keep < bytes.size(); keep += 97) {
    SCOPED_TRACE(keep);
    {
      std::ofstream out(cut, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(keep));
    }
    ASSERT_EQ(Load(VersionFixture(20040131)).result, 1);
    const LoadOutcome out = Load(cut.string());
    EXPECT_EQ(out.result, 0);
    EXPECT_THAT(out.messages, testing::HasSubstr("Can't Read File."));
    EXPECT_EQ(QLD_GetHeightSlide(1, 1), 61.0);
    ExpectStop(QLD_GetSurfaceColorSlide(0), F(0.9, 0.8, 0.7, 0.5));
    std::uint32_t c1 = 0, c2 = 0;
    QLD_ContourColor(&c1, &c2);
    EXPECT_EQ(c1, 0x00FF6000u);
  }
}

// Only regular files are read, and only up to a size no real model comes
// near: a device that never ends, a FIFO with no writer, a folder and a
// huge file are refused at once and leave the earlier model.
TEST(QldLoaderRefusal, OnlyRegularFilesOfASaneSizeAreRead) {
  const platform::testing_support::TempDir dir("qld_loader_special");
  const fs::path fifo = dir / "fifo.qdt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A real model followed by a gigabyte of (sparse) zeros: it would load.
  const fs::path huge = dir / "huge.qdt";
  fs::copy_file(VersionFixture(20040169), huge);
  fs::resize_file(huge, (std::uintmax_t(1) << 30) + 1);

  for (const std::string& path : {std::string("/dev/zero"), fifo.string(), DataDir().string(),
                                 huge.string()}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
    const std::uint64_t before = platform::testing_support::BytesReadSoFar();
    // The wait is only a safety net: a reader stuck on the FIFO is told as
    // a failure instead of holding the tests up.
    auto pending = std::async(std::launch::async, [&] { return Load(path); });
    if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // A reader stuck on the FIFO: give it a writer that closes at once.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << "the load did not return";
    }
    const LoadOutcome out = pending.get();
    // Refused without reading it (the counter's own file is a few hundred bytes).
    EXPECT_LT(platform::testing_support::BytesReadSoFar() - before, 64u << 10);
    EXPECT_EQ(out.result, 0);
    EXPECT_THAT(out.messages, testing::HasSubstr("Can't Read File."));
    EXPECT_EQ(QLD_GetHeightGeo(2, 3), 123.0);
  }
}

// A large file that is not QUILLA data (zeros, as a broken copy or a disk
// image leaves) is refused from its first bytes: the rest is never read.
TEST(QldLoaderRefusal, ALargeFileOfZerosIsRefusedFromItsFirstBytes) {
  const platform::testing_support::TempDir dir("qld_loader_zeros");
  const fs::path zeros = dir / "zeros.qdt";
  std::ofstream(zeros, std::ios::binary).close();
  fs::resize_file(zeros, std::uintmax_t(400) << 20);  // sparse: nothing is written
  ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
  LoadOutcome out{};
  const std::uint64_t read =
      platform::testing_support::BytesReadDuring([&] { out = Load(zeros.string()); });
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.messages, testing::HasSubstr("This is not QUILLA data."));
  EXPECT_THAT(out.messages, testing::Not(testing::HasSubstr("Can't Read File.")));
  // The file's first bytes and the captured messages, nothing like 400 MB.
  EXPECT_LT(read, 64u << 10);
  EXPECT_EQ(QLD_GetHeightGeo(2, 3), 123.0);
}

// Only the blocks a file declares are read: what follows them (400 MB of
// zeros after a whole model, or after a bare version, whose blocks then
// read as empty and hold no model) is never read and costs no memory.
TEST(QldLoaderRefusal, NothingAfterTheDeclaredBlocksIsRead) {
  const platform::testing_support::TempDir dir("qld_loader_tail");
  constexpr std::uintmax_t kSize = std::uintmax_t(400) << 20;
  const struct {
    const char* head;
    bool loads;
  } cases[] = {{"versions/v20040169.qdt", true}, {"bad/version_then_zeros.qdt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const fs::path file = dir / "tail.qdt";
    fs::copy_file(Fixture(c.head), file, fs::copy_options::overwrite_existing);
    fs::resize_file(file, kSize);  // sparse: quick to make and to read
    ASSERT_EQ(Load(VersionFixture(20040131)).result, 1);
    LoadOutcome out{};
    const std::uint64_t read =
        platform::testing_support::BytesReadDuring([&] { out = Load(file.string()); });
    // The blocks (a model is some 24 KB) and the captured messages.
    EXPECT_LT(read, 64u << 10);
    if (c.loads) {
      EXPECT_EQ(out.result, 1);
      EXPECT_EQ(out.messages, "");
      ExpectFixtureModel(20040169);
    } else {
      EXPECT_EQ(out.result, 0);
      EXPECT_THAT(out.messages, testing::HasSubstr("Can't Read File."));
      EXPECT_EQ(QLD_GetHeightSlide(1, 1), 61.0);  // the earlier model stays
      ExpectStop(QLD_GetSurfaceColorSlide(0), F(0.9, 0.8, 0.7, 0.5));
    }
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer reserves address space of its own
    // In a child process whose address space ends 64 MB above what it
    // uses, far below the file's size, the load ends as above.
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto loadWithLittleMemory = [&] {
      long pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      rlimit space{};
      space.rlim_cur = space.rlim_max =
          static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64u << 20);
      if (::setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(2);
      std::_Exit(QLD_LoadFile(file.string().c_str()) == (c.loads ? 1 : 0) ? 0 : 1);
    };
    EXPECT_EXIT(loadWithLittleMemory(), testing::ExitedWithCode(0), "");
#endif
  }
}

TEST(QldLoaderIndexes, OutOfRangeRequestsGetFixedAnswers) {
  ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
  for (const auto& [i, j] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {3, 0}, {0, 4}, {-1, 0}, {0, -1}, {-2147483647 - 1, 0}, {2147483647, 2147483647}}) {
    SCOPED_TRACE(testing::Message() << i << "," << j);
    EXPECT_EQ(QLD_GetHeightGeo(i, j), kNo);
    EXPECT_EQ(QLD_GetHeightSlide(i, j), kNo);
    EXPECT_EQ(QLD_GetHeightWater(i, j), kNo);
    EXPECT_EQ(QLD_GetHeightTiso(0, i, j), kNo);
  }
  for (std::int32_t layer : {2, -1}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(QLD_GetHeightTiso(layer, 0, 0), 0.0);
    double a = 1, b = 1, c = 1;
    QLD_GetTisoInfo(layer, &a, &b, &c);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
    ExpectZeros(QLD_GetSurfaceColorTiso(layer, 0));
  }
  for (std::int32_t index : {-1, 5}) {
    ExpectZeros(QLD_GetSurfaceColorGeo(index));
    ExpectZeros(QLD_GetSurfaceColorWater(index));
    ExpectZeros(QLD_GetSurfaceColorTiso(0, index));
  }
  // Null out-arguments are skipped.
  QLD_GetRange(nullptr, nullptr, nullptr, nullptr);
  QLD_GetTisoInfo(0, nullptr, nullptr, nullptr);
  QLD_ContourColor(nullptr, nullptr);
  EXPECT_EQ(QLD_LoadFile(nullptr), 0);
}

TEST(QldLoaderLifecycle, ReleaseEmptiesOnlyTheSoilLayers) {
  ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
  QLD_Release();
  EXPECT_EQ(QLD_GetTisoSize(), 0);
  EXPECT_EQ(QLD_GetHeightTiso(0, 0, 0), 0.0);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  QLD_GetRange(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x1, 110.0);
  EXPECT_EQ(QLD_GetHeightGeo(0, 0), 100.0);
  QLD_Release();
  EXPECT_EQ(QLD_GetTisoSize(), 0);
}

TEST(QldLoaderLifecycle, ADialogLoadThatIsCancelledReleasesOnlyTheSoilLayers) {
  // Without a running GUI program the dialog cannot open: the load counts
  // as cancelled, silently.
  ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(QLD_LoadData(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(QLD_GetTisoSize(), 0);
  EXPECT_EQ(QLD_GetHeightGeo(2, 3), 123.0);
  ExpectStop(QLD_GetSurfaceColorGeo(0), kGeoPalette[0]);
}

TEST(QldLoaderLifecycle, AnOlderFileDoesNotInheritTheEarlierPaletteOrContours) {
  ASSERT_EQ(Load(VersionFixture(20040169)).result, 1);
  ExpectStop(QLD_GetSurfaceColorGeo(0), kGeoPalette[0]);
  ASSERT_EQ(Load(VersionFixture(20040130)).result, 1);
  for (std::int32_t k = 0; k < 5; ++k) ExpectStop(QLD_GetSurfaceColorGeo(k), kDefaultPalette[k]);
  ExpectStop(QLD_GetSurfaceColorSlide(0), kDefaultPalette[0]);
  ExpectFixtureModel(20040130);
}

TEST(QldLoaderContent, SoilLayerCountsAndEmptyArea) {
  for (const std::string name : {"special/layers_zero.qdt", "special/layers_negative.qdt"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(Fixture(name)).result, 1);
    EXPECT_EQ(QLD_GetTisoSize(), 0);
    EXPECT_EQ(QLD_GetHeightGeo(1, 1), 111.0);
  }
  // An area without columns: no node values are read, the range comes from
  // the node count, and the meshes (stored with their own sizes) still answer.
  ASSERT_EQ(Load(Fixture("special/area_empty.qdt")).result, 1);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  QLD_GetRange(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 100.0);
  EXPECT_EQ(x1, 95.0);
  EXPECT_EQ(QLD_GetHeightGeo(2, 3), 123.0);
  EXPECT_EQ(QLD_GetTisoSize(), 2);
}

TEST(QldLoaderContent, AMeshWithColumnsButNoRowsHasNoNodes) {
  // Stored with 2^31 - 1 columns and no rows: loads at once, and every
  // node answers the no-value.
  ASSERT_EQ(Load(Fixture("special/mesh_without_rows.qdt")).result, 1);
  EXPECT_EQ(QLD_GetHeightGeo(0, 0), kNo);
  EXPECT_EQ(QLD_GetHeightGeo(2147483646, 0), kNo);
  EXPECT_EQ(QLD_GetHeightSlide(1, 1), 61.0);
}

TEST(QldLoaderContent, OtherAcceptedShapes) {
  for (const std::string name : {"special/no_layer_grid.qdt", "special/empty_layer_grid.qdt",
                                 "special/no_supports.qdt", "special/zero_sections.qdt",
                                 "special/table_10.qdt"}) {
    SCOPED_TRACE(name);
    const LoadOutcome out = Load(Fixture(name));
    ASSERT_EQ(out.result, 1) << out.messages;
    ExpectFixtureModel(20040169);
  }
}

}  // namespace
