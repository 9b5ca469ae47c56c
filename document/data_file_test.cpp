#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "document/data_file.h"
#include "document/orbeck_doc.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_bytes_read.h"
#include "platform/test_temp_dir.h"
#include "tsunami/landslide_case.h"

namespace fs = std::filesystem;

// The largest single allocation of the program since the last reset. A
// reader keeps what it reads (and what it builds per node) in buffers of
// that size, so what a call costs for a claimed size shows here, whatever
// the speed of the machine. Every form of new and delete that the program
// (or a sanitizer) may provide is replaced, so that each block is given and
// taken back by the same pair.
namespace {
std::atomic<std::size_t> g_largestAllocation{0};

void* CountedAllocation(std::size_t size) noexcept {
  std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
  }
  return std::malloc(size != 0 ? size : 1);
}

void* CountedAllocationOrThrow(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return CountedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The largest allocation made while `run` runs.
template <class Run>
std::size_t LargestAllocation(Run run) {
  g_largestAllocation = 0;
  run();
  return g_largestAllocation.load();
}

// Far below what the claimed sizes below would take, far above what the
// small files themselves need.
constexpr std::size_t kSmallAllocation = std::size_t(1) << 20;
constexpr std::uint64_t kSmallRead = 64 << 10;

fs::path Fixture(std::int32_t version) {
  const char* dir = std::getenv("MORVANE_TEST_DATA");
  return fs::path(dir != nullptr ? dir : MORVANE_DOCUMENT_DIR) / "testdata" /
         ("data_" + std::to_string(version) + ".svt");
}

std::vector<std::uint8_t> ReadFixture(std::int32_t version) {
  return platform::ReadWholeFile(Fixture(version));
}

using platform::testing_support::BytesReadDuring;
using platform::testing_support::TempDir;

// A document whose working files go to a private folder.
struct Doc {
  Doc() { doc.m_strWorkFolder = work.path().string(); }
  TempDir work{"work"};
  COrbeckDoc doc;
};

// A host that answers the dialogs with fixed paths and records the rest.
struct FakeHost : CDocumentHost {
  std::optional<fs::path> saveAnswer;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<std::string> recent;
  std::optional<fs::path> ChooseSaveFile(const FileDialogRequest& r) override {
    saveRequests.push_back(r);
    return saveAnswer;
  }
  void AddPathToRecentList(const std::string& path) override { recent.push_back(path); }
};

std::int32_t ReadInt(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

}  // namespace

// The layouts the program writes read back and store to the same bytes.
TEST(DataFile, LoadThenStoreGivesIdenticalBytes) {
  for (std::int32_t v : {20020161, 20020153, 20020127}) {
    SCOPED_TRACE(v);
    Doc d;
    const auto bytes = ReadFixture(v);
    ASSERT_EQ(d.doc.ReadCase(bytes), v);
    EXPECT_EQ(d.doc.StoreCase(v), bytes);
  }
}

TEST(DataFile, EveryLayoutChangeReads) {
  struct Case {
    std::int32_t version;
    CGridWindow window;
    std::int32_t cpuCores;
    std::int32_t faults;
    std::int32_t meshes;
  } cases[] = {
      {20020106, {}, 2, 0, 0},          {20020127, {}, 2, 0, 0},
      {20020136, {}, 2, 0, 1},          {20020153, {}, 4, 2, 1},
      {20020156, {3, 4, 51, 51}, 4, 2, 1}, {20020161, {3, 4, 51, 51}, 4, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Doc d;
    d.doc.m_GridWindow = {9, 9, 9, 9};
    ASSERT_EQ(d.doc.ReadCase(ReadFixture(c.version)), c.version);
    EXPECT_EQ(d.doc.m_GridWindow, c.window);
    EXPECT_EQ(d.doc.m_Tsunami.settings.cpuCores, c.cpuCores);
    EXPECT_EQ(d.doc.m_Tsunami.faults.GetSize(), c.faults);
    EXPECT_EQ(d.doc.m_Tsunami.GetSize(), c.meshes);
    // The three surfaces of the fixture: a 3 x 2 mesh, three control points.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(d.doc.GetField(k).GetMesh().GetNx(), 3);
      EXPECT_EQ(d.doc.GetField(k).GetControlPointCount(), 3);
    }
    EXPECT_EQ(d.doc.m_Property.version, c.version);
  }
}

TEST(DataFile, TsunamiSettingsOfOldFiles) {
  Doc d;
  d.doc.ReadCase(ReadFixture(20020136));
  const auto& s = d.doc.m_Tsunami.settings;
  EXPECT_EQ(s.chosenResultFolder, "結果/津波");
  EXPECT_EQ(s.openLeft, 1);
  EXPECT_EQ(s.manning, 0.03);

  Doc e;
  e.doc.m_Tsunami.settings.cpuCores = 9;
  e.doc.ReadCase(ReadFixture(20020127));
  EXPECT_EQ(e.doc.m_Tsunami.settings.cpuCores, 2);
  EXPECT_EQ(e.doc.m_Tsunami.settings.landslideCaseFile, "");
}

// Files before 20020161 derive the class thresholds from the largest
// thickness (21 in the fixture's surface 2).
TEST(DataFile, OldFilesDeriveClassThresholds) {
  Doc d;
  d.doc.ReadCase(ReadFixture(20020156));
  const auto& t = d.doc.m_Property.outputSetting.classThresholds;
  const double expected[] = {0.0, 4.2, 8.4, 12.6, 16.8, 21.0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t[i], expected[i]) << i;

  Doc e;
  e.doc.ReadCase(ReadFixture(20020161));
  EXPECT_EQ(e.doc.m_Property.outputSetting.classThresholds[1], 10.0);  // as stored
}

TEST(DataFile, WriteFormatsEndWhereTheirLayoutEnds) {
  Doc d;
  d.doc.ReadCase(ReadFixture(20020161));
  const auto v161 = d.doc.StoreCase(20020161);
  const auto v153 = d.doc.StoreCase(20020153);
  const auto v127 = d.doc.StoreCase(20020127);
  EXPECT_EQ(ReadInt(v161, 0), 20020161);
  EXPECT_EQ(ReadInt(v153, 0), 20020153);
  EXPECT_EQ(ReadInt(v127, 0), 20020127);
  // 20020161 ends with the grid window.
  EXPECT_EQ(ReadInt(v161, v161.size() - 8), 51);
  EXPECT_EQ(ReadInt(v161, v161.size() - 16), 3);
  // Each written file reads back under its own version.
  for (const auto* bytes : {&v161, &v153, &v127}) {
    Doc back;
    EXPECT_NO_THROW(back.doc.ReadCase(*bytes));
  }
  // The property's version member is left as it was.
  EXPECT_EQ(d.doc.m_Property.version, 20020161);
}

// Every truncation of a whole file is a format error that leaves the open
// case exactly as it was.
TEST(DataFile, EveryPrefixIsRejectedAndLeavesTheCase) {
  for (std::int32_t v : {20020106, 20020161}) {
    SCOPED_TRACE(v);
    const auto bytes = ReadFixture(v);
    Doc d;
    d.doc.ReadCase(ReadFixture(20020153));
    d.doc.m_GridWindow = {1, 2, 3, 4};
    const auto before = d.doc.StoreCase(20020161);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + n);
      EXPECT_THROW(d.doc.ReadCase(prefix), platform::ArchiveError) << n;
    }
    EXPECT_EQ(d.doc.StoreCase(20020161), before);
    EXPECT_EQ(d.doc.GetField(0).GetMesh().GetNx(), 3);
  }
}

TEST(DataFile, FlippedCountsAreRejected) {
  const auto good = ReadFixture(20020161);
  // The tsunami block starts after the version, the property block and the
  // three surfaces; find the mesh count by the known tail layout: grid
  // window (16) + faults (4 + 160) + settings + 72 + 4.
  Doc probe;
  probe.doc.ReadCase(good);
  const std::size_t faultsAt = good.size() - 16 - (4 + 2 * 80);
  ASSERT_EQ(ReadInt(good, faultsAt), 2);

  for (std::int32_t bad : {-1, 3, 0x7fffffff}) {
    auto bytes = good;
    std::memcpy(bytes.data() + faultsAt, &bad, 4);
    Doc d;
    const auto before = d.doc.StoreCase(20020161);
    EXPECT_THROW(d.doc.ReadCase(bytes), platform::ArchiveError) << bad;
    EXPECT_EQ(d.doc.StoreCase(20020161), before);
  }
}

// A damaged calculation area must not make the reader allocate the mesh
// values of an absurd mesh. (The area of the fixture lies at byte 1239:
// nx at 1239 + 32.)
TEST(DataFile, AbsurdCalculationAreaIsRejected) {
  const auto good = ReadFixture(20020161);
  const std::size_t nxAt = 1239 + 32;
  ASSERT_EQ(ReadInt(good, nxAt), 4);
  for (auto [nx, ny] : {std::pair{100000, 100000}, {-1, 5}, {0x7fffffff, 2}}) {
    auto bytes = good;
    std::memcpy(bytes.data() + nxAt, &nx, 4);
    std::memcpy(bytes.data() + nxAt + 4, &ny, 4);
    Doc d;
    EXPECT_THROW(d.doc.ReadCase(bytes), platform::BadFormat) << nx << " " << ny;
  }
}

TEST(DataFile, VersionOutsideTheRangeIsRefusedWithItsOffset) {
  const TempDir dir("version");
  struct Case {
    std::int32_t version;
    const char* line;
  } cases[] = {{20020170, "DATA IN = 65 , MAX VER = 56"},
               {20020104, "DATA IN = -1 , MAX VER = 56"}};
  for (const Case& c : cases) {
    auto bytes = ReadFixture(20020161);
    std::memcpy(bytes.data(), &c.version, 4);
    const fs::path file = dir / "bad.svt";
    platform::WriteFileAtomically(file, bytes);

    Doc d;
    d.doc.ReadCase(ReadFixture(20020153));
    d.doc.m_strDataPath = "/old/case.svt";
    d.doc.SetModified();
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(d.doc.LoadDocumentFile(file.string()), 0);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_NE(hook.Shown()[0].text.find(c.line), std::string::npos) << hook.Shown()[0].text;
    EXPECT_NE(hook.Shown()[0].text.find("データファイルではありません"), std::string::npos);
    // Nothing of the open case changed, its surfaces included.
    EXPECT_EQ(d.doc.GetField(0).GetMesh().GetNx(), 3);
    EXPECT_EQ(d.doc.m_strDataPath, "/old/case.svt");
    EXPECT_TRUE(d.doc.IsModified());
  }
}

TEST(DataFile, LoadTrimsThePathAndSetsTheCaseState) {
  const TempDir dir("load");
  const fs::path file = dir / "case.svt";
  fs::copy_file(Fixture(20020161), file);

  Doc d;
  FakeHost host;
  d.doc.SetHost(&host);
  d.doc.m_nDisplayMode = 3;
  d.doc.m_bPolygonEdit = 1;
  d.doc.SetModified();
  // A file the solver left in the working folder goes; a subfolder stays.
  const fs::path input = fs::path(d.doc.m_strWorkFolder) / "TsunamiSys" / "Input";
  fs::create_directories(input / "keep");
  std::ofstream(input / "M0000010.dat") << "x";
  std::ofstream(input / "keep" / "G.dat") << "x";

  platform::ScopedMessageBoxHook hook;
  ASSERT_EQ(d.doc.LoadDocumentFile("  " + file.string() + " \t"), 1);
  EXPECT_EQ(d.doc.m_strDataPath, file.string());
  EXPECT_EQ(d.doc.m_strDataName, "case.svt");
  EXPECT_EQ(host.recent, std::vector<std::string>{file.string()});
  EXPECT_EQ(d.doc.m_nDisplayMode, 0);
  EXPECT_EQ(d.doc.m_bPolygonEdit, 0);
  EXPECT_FALSE(d.doc.IsModified());
  EXPECT_FALSE(fs::exists(input / "M0000010.dat"));
  EXPECT_TRUE(fs::exists(input / "keep" / "G.dat"));
  // Analysis mode 2 of the fixture shows the tsunami only.
  EXPECT_EQ(d.doc.m_Tsunami.settings.displayContent, 0);
  // Surfaces 3 to 5 take the ground's palette.
  EXPECT_EQ(d.doc.GetField(4).GetHeightPalette().GetCount(),
            d.doc.GetField(0).GetHeightPalette().GetCount());
}

TEST(DataFile, OpenGoesThroughTheHostsDialog) {
  struct OpenHost : FakeHost {
    std::optional<fs::path> answer;
    FileDialogRequest request;
    std::optional<fs::path> ChooseOpenFile(const FileDialogRequest& r) override {
      request = r;
      return answer;
    }
  } host;
  Doc d;
  d.doc.SetHost(&host);
  EXPECT_EQ(d.doc.OpenTsunamiFile(), 0);  // cancelled
  EXPECT_EQ(host.request.defaultExtension, ".svt");
  const TempDir dir("open");
  fs::copy_file(Fixture(20020153), dir / "x.svt");
  host.answer = dir / "x.svt";
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(d.doc.OpenTsunamiFile(), 1);
  EXPECT_EQ(d.doc.m_strDataName, "x.svt");
  // The next dialog starts in the loaded file's folder.
  host.answer.reset();
  d.doc.OpenTsunamiFile();
  EXPECT_EQ(host.request.initialFolder, dir.path());
}

TEST(DataFile, LoadOfAMissingFileSaysSo) {
  Doc d;
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(d.doc.LoadDocumentFile("/nonexistent/case.svt"), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "ファイルの読込みに失敗しました。");
}

TEST(DataFile, OnlyRegularFilesWithAKnownVersionAreRead) {
  const TempDir dir("not_regular");
  ASSERT_EQ(::mkfifo((dir / "x.svt").c_str(), 0600), 0);
  // A sparse file far beyond the limit with a good version, and one of the
  // same size that is not a case at all.
  const auto good = ReadFixture(20020161);
  platform::WriteFileAtomically(dir / "huge.svt", good);
  fs::resize_file(dir / "huge.svt", std::uintmax_t(3) << 30);
  platform::WriteFileAtomically(dir / "other.svt", std::string_view("\x7f" "ELF"));
  fs::resize_file(dir / "other.svt", std::uintmax_t(3) << 30);
  for (const fs::path& path :
       {dir / "x.svt", fs::path("/dev/zero"), dir / "huge.svt", dir / "other.svt", dir.path()}) {
    SCOPED_TRACE(path.string());
    Doc d;
    platform::ScopedMessageBoxHook hook;
    // Refused without reading it: at most its head (and the counter's own
    // file) is read.
    EXPECT_LT(BytesReadDuring([&] { EXPECT_EQ(d.doc.LoadDocumentFile(path.string()), 0); }),
              kSmallRead);
    ASSERT_EQ(hook.Shown().size(), 1u);
  }
  {
    // The head decides: a file that is not a case says so by its version.
    Doc d;
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(d.doc.LoadDocumentFile((dir / "other.svt").string()), 0);
    EXPECT_NE(hook.Shown()[0].text.find("データファイルではありません"), std::string::npos);
  }
}

TEST(DataFile, SaveChoosesTheFormatAndClearsModifiedOnlyOnSuccess) {
  const TempDir dir("save");
  Doc d;
  FakeHost host;
  d.doc.SetHost(&host);
  d.doc.ReadCase(ReadFixture(20020161));

  // A case never saved: the dialog proposes "無題", not a bare extension.
  EXPECT_EQ(d.doc.SaveDocumentFile(""), 0);
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].initialName, "無題");
  EXPECT_EQ(host.saveRequests[0].defaultExtension, ".svt");
  host.saveRequests.clear();

  // Capital extension: written directly, no dialog.
  d.doc.SetModified();
  const fs::path upper = dir / "CASE.SVT";
  EXPECT_EQ(d.doc.SaveDocumentFile(upper.string()), 1);
  EXPECT_TRUE(host.saveRequests.empty());
  EXPECT_FALSE(d.doc.IsModified());
  EXPECT_EQ(platform::ReadWholeFile(upper), ReadFixture(20020161));
  EXPECT_TRUE(d.doc.m_strDataPath.empty());  // only the dialog sets the path

  // Wrong extension: the dialog; cancelled leaves the modified flag.
  d.doc.SetModified();
  d.doc.m_strDataPath = (dir / "named.svt").string();
  EXPECT_EQ(d.doc.SaveDocumentFile((dir / "x.mvx21").string()), 0);
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].initialName, "named");
  EXPECT_EQ(host.saveRequests[0].defaultExtension, ".svt");
  EXPECT_TRUE(d.doc.IsModified());

  // The dialog's answer becomes the data path.
  host.saveAnswer = dir / "chosen.svt";
  EXPECT_EQ(d.doc.SaveDocumentFile(""), 1);
  EXPECT_EQ(d.doc.m_strDataPath, (dir / "chosen.svt").string());
  EXPECT_EQ(d.doc.m_strDataName, "chosen.svt");
  EXPECT_EQ(host.recent.size(), 1u);

  // Ver2.0 format: expects .mvx, writes 20020127 without the later blocks.
  d.doc.m_nSaveFormat = 1;
  EXPECT_EQ(d.doc.SaveDocumentFile((dir / "old.mvx").string()), 1);
  EXPECT_EQ(platform::ReadWholeFile(dir / "old.mvx"), d.doc.StoreCase(20020127));
  d.doc.m_nSaveFormat = 2;
  EXPECT_EQ(d.doc.SaveDocumentFile((dir / "mid.svt").string()), 1);
  EXPECT_EQ(ReadInt(platform::ReadWholeFile(dir / "mid.svt"), 0), 20020153);
}

TEST(DataFile, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  const TempDir dir("failsave");
  Doc d;
  d.doc.ReadCase(ReadFixture(20020161));
  d.doc.SetModified();
  // The target's folder does not exist.
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(d.doc.SaveDocumentFile((dir / "missing" / "case.svt").string()), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text.rfind("ファイルの書込みに失敗しました。", 0), 0u);
  // The detail says in Japanese which file and why, not the English log text.
  EXPECT_NE(hook.Shown()[0].text.find("ファイルを保存できませんでした: " + (dir / "missing" / "case.svt").string() +
                                      "\nファイルまたはフォルダがありません。"),
            std::string::npos)
      << hook.Shown()[0].text;
  EXPECT_EQ(hook.Shown()[0].text.find("cannot"), std::string::npos);
  EXPECT_TRUE(d.doc.IsModified());

  // Text that code page 932 cannot hold is refused before anything is
  // written; the old file stays.
  const fs::path file = dir / "case.svt";
  std::ofstream(file) << "old";
  d.doc.m_Tsunami.settings.resultFolder = "\xF0\x9F\x98\x80";  // an emoji
  EXPECT_EQ(d.doc.SaveDocumentFile(file.string()), 0);
  EXPECT_EQ(platform::ReadWholeFile(file).size(), 3u);
  EXPECT_TRUE(d.doc.IsModified());
}

// A file of a few kilobytes whose calculation area claims millions of
// nodes (within the node cap) but that holds no mesh for them: opening it
// must not do work or take memory in proportion to the claimed area.
// (Fixture 20020161: the area's nx at byte 1271, the mesh-value block's nx
// and ny at 2411, followed by its 3 x 12 values.)
TEST(DataFile, AHugeAreaWithoutItsMeshOpensAtOnce) {
  Doc source;
  source.doc.ReadCase(ReadFixture(20020161));
  // A plane range, so that the per-node flags have work to do.
  Point2DArray& polygon = source.doc.m_Property.planeRangePolygon;
  for (const auto& [x, y] : {std::pair{90.0, 190.0}, {1e9, 190.0}, {1e9, 230.0}, {90.0, 230.0}})
    polygon.Add(x, y);
  const auto good = source.doc.StoreCase(20020161);
  ASSERT_EQ(ReadInt(good, 1271), 4);
  ASSERT_EQ(ReadInt(good, 2411), 4);
  ASSERT_EQ(ReadInt(good, 2415), 3);

  struct Case {
    std::int32_t nx, ny;
  } cases[] = {{3211264, 3}, {4096, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny);
    for (const bool withoutBlock : {false, true}) {
      SCOPED_TRACE(withoutBlock ? "no mesh values stored" : "the old 4 x 3 mesh values stored");
      auto bytes = good;
      std::memcpy(bytes.data() + 1271, &c.nx, 4);
      std::memcpy(bytes.data() + 1275, &c.ny, 4);
      if (withoutBlock) {
        // A block of 0 x 0 nodes: the values go.
        const std::int32_t zero = 0;
        std::memcpy(bytes.data() + 2411, &zero, 4);
        std::memcpy(bytes.data() + 2415, &zero, 4);
        bytes.erase(bytes.begin() + 2419, bytes.begin() + 2419 + 3 * 12 * 8);
      }
      ASSERT_LT(bytes.size(), 10000u);
      Doc d;
      EXPECT_LT(LargestAllocation([&] { d.doc.ReadCase(bytes); }), kSmallAllocation);
      // Opened as it claims, without node arrays for a mesh it does not hold.
      EXPECT_EQ(d.doc.m_Property.calcArea.nx, c.nx);
      EXPECT_EQ(d.doc.m_Property.planeRangePolygon.GetCount(), polygon.GetCount());
      EXPECT_EQ(d.doc.m_Property.planeRangeFlags.GetCount(), 0);
      EXPECT_FALSE(d.doc.m_Property.HasMeshValues(0));

      // The whole open command, from the file.
      const TempDir folder("huge_area");
      const fs::path file = folder / "huge.svt";
      platform::WriteFileAtomically(file, bytes);
      Doc opened;
      EXPECT_LT(LargestAllocation([&] { EXPECT_EQ(opened.doc.LoadDocumentFile(file.string()), 1); }),
                kSmallAllocation);

      // Saving it writes what it holds, not what its area claims, and
      // what is written opens as the same case.
      const fs::path saved = file.parent_path() / "saved.svt";
      ASSERT_EQ(opened.doc.SaveDocumentFile(saved.string()), 1);
      EXPECT_LT(fs::file_size(saved), 2 * bytes.size());
      Doc again;
      ASSERT_EQ(again.doc.LoadDocumentFile(saved.string()), 1);
      EXPECT_EQ(again.doc.m_Property.calcArea.nx, c.nx);
      EXPECT_EQ(again.doc.m_Property.calcArea.ny, c.ny);
      EXPECT_FALSE(again.doc.m_Property.HasMeshValues(0));
    }
  }
}

namespace {

// A case with every per-node array the file holds: three surfaces with
// meshes, the mesh parameters and the mesh values.
std::vector<std::uint8_t> FullCaseBytes(std::int32_t nx, std::int32_t ny) {
  Doc d;
  CDataCalcArea& area = d.doc.m_Property.calcArea;
  area.nx = nx;
  area.ny = ny;
  area.dx = area.dy = 2.0;
  area.UpdateMaximum();
  d.doc.m_Property.ResetMeshValues(true);
  d.doc.m_Property.AllocateMeshParam();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.doc.GetField(k).FillMesh(1.5 * k), 1);
  return d.doc.StoreCase(kDataFileVersion);
}

}  // namespace

// The reader takes the largest case that the calculation area allows: its
// size comes from what the writer writes per node (three areas of real
// writes give it, and what the rest of the file takes), scaled to the
// largest area. A file of that size (a case whose tail the reader does not
// look at) opens in the program, read as it goes rather than held whole,
// and the hand-off reads it too; a file past the limit is refused unread.
TEST(DataFile, TheLargestCaseTheAreaAllowsOpensAgain) {
  const std::uint64_t small = FullCaseBytes(3, 2).size();
  const std::uint64_t middle = FullCaseBytes(7, 5).size();
  const std::uint64_t large = FullCaseBytes(20, 11).size();
  ASSERT_EQ((middle - small) % (35 - 6), 0u);
  const std::uint64_t perNode = (middle - small) / (35 - 6);
  const std::uint64_t rest = small - 6 * perNode;
  ASSERT_EQ(large, rest + 220 * perNode) << "the size is not linear in the nodes";
  const std::uint64_t largest = rest + perNode * static_cast<std::uint64_t>(kMaxCalcAreaNodes);
  EXPECT_GE(kMaxDataFileBytes, largest);
  EXPECT_EQ(kMaxLandslideCaseBytes, kMaxDataFileBytes);

  const TempDir dir("largest");
  const fs::path file = dir / "largest.svt";
  platform::WriteFileAtomically(file, FullCaseBytes(4, 3));
  fs::resize_file(file, largest);
  {
    Doc d;
    platform::ScopedMessageBoxHook hook;
    std::uint64_t read = 0;
    EXPECT_LT(LargestAllocation([&] {
                read = BytesReadDuring([&] { EXPECT_EQ(d.doc.LoadDocumentFile(file.string()), 1); });
              }),
              kSmallAllocation);
    EXPECT_LT(read, kSmallRead);
    EXPECT_TRUE(hook.Shown().empty());
    EXPECT_EQ(d.doc.m_Property.calcArea.nx, 4);
    EXPECT_EQ(d.doc.GetField(2).GetNodeValue(3, 2), 3.0);
  }
  COrbeckProperty property;
  CField ground;
  EXPECT_TRUE(ReadLandslideCaseFile(file.string(), property, &ground, false));
  EXPECT_EQ(ground.GetNodeValue(3, 2), 0.0);

  fs::resize_file(file, kMaxDataFileBytes + 1);
  Doc d;
  platform::ScopedMessageBoxHook hook;
  EXPECT_LT(BytesReadDuring([&] { EXPECT_EQ(d.doc.LoadDocumentFile(file.string()), 0); }), kSmallRead);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "ファイルの読込みに失敗しました。");
  EXPECT_FALSE(ReadLandslideCaseFile(file.string(), property, nullptr, false));
}
