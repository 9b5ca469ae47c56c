/*
 * Checks the grid file reader and the case it builds. GridBytes writes a file field by field in
 * the order ReadGridFile reads it, Write saves it in a temporary folder, and Read passes it
 * straight to ReadGridFile. The document-level tests go through CreateFromGridFile, ImportGridFile
 * and HandOverGridFile instead, so the pitch and size checks of OpenGrid also apply there. Each
 * GridFixture test gets a fresh document whose work folder lies inside the temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "document/orbeck_doc.h"
#include "ff/array2.h"
#include "ff/file.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

using platform::testing_support::TempDir;

// Appends the raw bytes of v in host byte order; as the format is little-endian, these files match
// it only on a little-endian host.
template <typename T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A grid file: value(c, r) with r = 0 the northern row.
std::string GridBytes(std::int32_t version, std::uint8_t flag, double first, double pitch,
                      std::int32_t gx, std::int32_t gy, std::int32_t c, std::int32_t r,
                      float (*value)(int, int)) {
  std::string out;
  Put(out, version);
  // Only a version 2 file carries the texture byte, as ReadGridFile reads one only for that
  // version.
  if (version == 2) Put(out, flag);
  // The unused float64: ReadGridFile reads it into pitch and then overwrites it with the next
  // value, so a wrong pitch here shows a misread layout.
  Put(out, first);
  Put(out, pitch);
  Put(out, gx);
  Put(out, gy);
  Put(out, c);
  Put(out, r);
  // Values follow the sizes row by row, row 0 first, so Ramp(i, j) becomes grid(i, j).
  for (int j = 0; j < r; ++j)
    for (int i = 0; i < c; ++i) Put(out, value(i, j));
  return out;
}

// Binary mode keeps the bytes unchanged; returning the path lets a call be nested inside Read or
// turned into a string.
fs::path Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Each node gets a distinct value; for example (3, 0) gives 103 and (1, 2) gives 99.
float Ramp(int i, int j) { return static_cast<float>(100 + i - j); }

// The -7 starting values show whether a refused read still wrote an output.
struct ReadResult {
  bool ok;
  std::int32_t gx = -7, gy = -7;
  double pitch = -7.0;
  bool texture = false;
  ff::geo::Grid<float> grid;
};

// Calls ReadGridFile directly, so a zero or tiny pitch or a too-small grid still reads as ok here.
ReadResult Read(const fs::path& path) {
  ReadResult r{};
  ff::FileRB file(path);
  r.ok = COrbeckDoc::ReadGridFile(file, r.grid, r.gx, r.gy, r.pitch, r.texture);
  return r;
}

// dir is declared before doc, so doc is destroyed before the temporary folder holding its work
// folder.
struct GridFixture : ::testing::Test {
  GridFixture() {
    doc.m_strWorkFolder = (dir / "work").string();
  }
  TempDir dir{"grid"};
  COrbeckDoc doc;
};

}  // namespace

TEST_F(GridFixture, ReadGridFileVersionsAndFlag) {
  // Version 1 has no flag byte in the file (the 0 passed is not written), and its texture counts
  // as set.
  auto v1 = Read(Write(dir / "a.dmd", GridBytes(1, 0, 99.0, 2.5, 3, 4, 2, 3, Ramp)));
  ASSERT_TRUE(v1.ok);
  EXPECT_TRUE(v1.texture);
  EXPECT_EQ(v1.pitch, 2.5);  // the second float64 is the pitch
  EXPECT_EQ(v1.gx, 3);
  EXPECT_EQ(v1.gy, 4);
  EXPECT_EQ(v1.grid.columns(), 2);
  // Ramp(1, 2) = 100 + 1 - 2 = 99, which confirms column-then-row indexing.
  EXPECT_EQ(v1.grid(1, 2), 99.0f);

  auto v2 = Read(Write(dir / "b.dmd", GridBytes(2, 0, 0.0, 1.0, 0, 0, 2, 3, Ramp)));
  ASSERT_TRUE(v2.ok);
  EXPECT_FALSE(v2.texture);
  // Zero and negative versions pass the `version > 2` check and are read as old files.
  for (std::int32_t version : {0, -5}) {
    auto old = Read(Write(dir / "c.dmd", GridBytes(version, 0, 0.0, 1.0, 0, 0, 2, 3, Ramp)));
    EXPECT_TRUE(old.ok);
    EXPECT_TRUE(old.texture);
  }
  auto v3 = Read(Write(dir / "d.dmd", GridBytes(3, 1, 0.0, 1.0, 0, 0, 2, 3, Ramp)));
  EXPECT_FALSE(v3.ok);
  // Version 3 is refused right after the version is read, so pitch and origin keep their -7.
  EXPECT_EQ(v3.pitch, -7.0);
  EXPECT_EQ(v3.gx, -7);

  // Extra bytes are ignored; zero sizes read.
  auto extra = Read(Write(dir / "e.dmd", GridBytes(2, 1, 0.0, 1.0, 0, 0, 2, 3, Ramp) + "xyz"));
  EXPECT_TRUE(extra.ok);
  // A 0 x 5 grid reads but is empty; OpenGrid would then refuse it as too small.
  auto zero = Read(Write(dir / "f.dmd", GridBytes(2, 1, 0.0, 1.0, 0, 0, 0, 5, Ramp)));
  EXPECT_TRUE(zero.ok);
  EXPECT_TRUE(zero.grid.empty());
}

TEST_F(GridFixture, EveryTruncationAndHugeSizesFail) {
  const std::string good = GridBytes(2, 1, 0.0, 1.0, 0, 0, 3, 4, Ramp);
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Every prefix of a good file, from empty up to one byte short, must be refused.
    EXPECT_FALSE(Read(Write(dir / "t.dmd", good.substr(0, n))).ok) << n;
  }
  // Sizes whose values the file cannot hold are refused before allocating.
  std::string huge = good;
  const std::int32_t big = 0x7fffffff;
  // Offset 29 = 4 (version) + 1 (flag) + 8 + 8 (doubles) + 4 + 4 (origins), so the columns sit at
  // 29 and the rows at 33.
  std::memcpy(huge.data() + 29, &big, 4);
  std::memcpy(huge.data() + 33, &big, 4);
  EXPECT_FALSE(Read(Write(dir / "h.dmd", huge)).ok);
  const std::int32_t negative = -3;
  // A negative column count with a huge row count must also be refused.
  std::memcpy(huge.data() + 29, &negative, 4);
  EXPECT_FALSE(Read(Write(dir / "n.dmd", huge)).ok);
}

TEST_F(GridFixture, CreateFromGridFileMakesAFlatCase) {
  // The leading spaces check that OpenGrid trims the path it receives by reference.
  std::string path = "  " + Write(dir / "g.dmd", GridBytes(2, 0, 0.0, 2.5, 7, 9, 4, 5,
                                                            [](int i, int j) {
                                                              return i == 1 && j == 1 ? 99999.96f
                                                                                      : 12.34f;
                                                            }))
                                .string();
  bool texture = true;
  ASSERT_EQ(doc.CreateFromGridFile(path, texture), 1);
  EXPECT_EQ(path, (dir / "g.dmd").string());  // trimmed in place
  EXPECT_FALSE(texture);
  const CDataCalcArea& a = doc.m_Property.calcArea;
  EXPECT_EQ(a.nx, 4);
  EXPECT_EQ(a.ny, 5);
  // xmax = (4 - 1) x 2.5 = 7.5 and ymax = (5 - 1) x 2.5 = 10.0, measured from the (0, 0) origin of
  // a new case.
  EXPECT_EQ(a.xmax, 7.5);
  EXPECT_EQ(a.ymax, 10.0);
  EXPECT_EQ(doc.m_GridWindow, (CGridWindow{7, 9, 4, 5}));
  // 99999.96 rounds to 100000.0, which no surface holds: ground and sliding
  // surface are cleared while the mesh-value arrays keep the values.
  EXPECT_EQ(doc.GetField(0).GetMesh().GetNx(), 0);
  // Node (1, 1) sits at index j x c + i = 1 x 4 + 1 = 5.
  EXPECT_EQ(doc.m_Property.meshValues[0][1 * 4 + 1], 100000.0);
  EXPECT_EQ(doc.m_Property.meshParam.nx, 4);
  // meshParam is allocated at 4 x 5 = 20 nodes.
  EXPECT_EQ(doc.m_Property.meshParam.areaCode.size(), 20u);
}

TEST_F(GridFixture, CreateGivesZeroThickness) {
  std::string path = Write(dir / "g.dmd", GridBytes(2, 0, 0.0, 2.5, 0, 0, 4, 5, Ramp)).string();
  bool texture = true;
  ASSERT_EQ(doc.CreateFromGridFile(path, texture), 1);
  ASSERT_EQ(doc.GetField(2).GetMesh().GetNx(), 4);
  for (double v : doc.GetField(2).GetMeshValues()) EXPECT_EQ(v, 0.0);
  // Node (3, 0) holds Ramp(3, 0) = 103.
  EXPECT_EQ(doc.GetField(0).GetNodeValue(3, 0), 103.0);
}

TEST_F(GridFixture, SizeLimitsAndFailures) {
  struct Case {
    std::int32_t c, r, import, create;
  } cases[] = {{2, 3, 1, 1}, {3, 2, 0, 0}, {1, 5, 0, 0}};
  for (const Case& k : cases) {
    std::string path = Write(dir / "s.dmd", GridBytes(2, 0, 0.0, 1.0, 0, 0, k.c, k.r, Ramp)).string();
    bool texture = true;
    // Fresh documents keep one case from becoming the earlier grid window of the next.
    COrbeckDoc d;
    d.m_strWorkFolder = doc.m_strWorkFolder;
    EXPECT_EQ(d.ImportGridFile(path, texture), k.import) << k.c << "x" << k.r;
    COrbeckDoc e;
    e.m_strWorkFolder = doc.m_strWorkFolder;
    EXPECT_EQ(e.CreateFromGridFile(path, texture), k.create);
  }
  std::string missing = (dir / "none.dmd").string();
  bool texture = true;
  // A missing file gives -1 from ImportGridFile, which passes OpenGrid's code on, but 0 from
  // CreateFromGridFile, which turns any failure into 0.
  EXPECT_EQ(doc.ImportGridFile(missing, texture), -1);
  EXPECT_EQ(doc.CreateFromGridFile(missing, texture), 0);
  // A pitch that is not a positive number is not a usable grid.
  std::string flat = Write(dir / "p.dmd", GridBytes(2, 0, 0.0, 0.0, 0, 0, 3, 3, Ramp)).string();
  EXPECT_EQ(doc.ImportGridFile(flat, texture), -1);
  // A pitch far below the tolerance of the mesh's containment test: the
  // earlier area's nodes near the origin find no node of the new mesh
  // rather than an index out of any range.
  std::string tiny = Write(dir / "t.dmd", GridBytes(2, 0, 0.0, 4e-316, 0, 0, 3, 3, Ramp)).string();
  COrbeckDoc t;
  t.m_strWorkFolder = doc.m_strWorkFolder;
  EXPECT_EQ(t.CreateFromGridFile(tiny, texture), 1);
  // The case is still made: node (2, 0) holds Ramp(2, 0) = 102.
  EXPECT_EQ(t.GetField(0).GetNodeValue(2, 0), 102.0);
}

TEST_F(GridFixture, ImportOverTheWindowKeepsSlidingSurfaceAndShiftsParameters) {
  std::string first = Write(dir / "a.dmd", GridBytes(2, 0, 0.0, 10.0, 10, 20, 4, 5, Ramp)).string();
  bool texture = true;
  ASSERT_EQ(doc.CreateFromGridFile(first, texture), 1);
  // A thickness of 1 m below the whole ground, parameters by column.
  for (std::int32_t j = 0; j < 5; ++j)
    for (std::int32_t i = 0; i < 4; ++i) {
      doc.m_Property.meshParam.unitWeight[j * 4 + i] = i + 1;
      doc.m_Property.meshParam.areaCode[j * 4 + i] = i == 0 ? 2.0 : 0.0;
    }
  doc.GetField(1).FillMesh(50.0);
  doc.MakeThicknessFromSlipSurface();
  // Allocated so the check below can show that the import clears it.
  doc.m_Property.cutAndFill.Allocate(4, 5);

  // The same size one column further east.
  std::string second =
      Write(dir / "b.dmd", GridBytes(2, 0, 0.0, 10.0, 11, 20, 4, 5,
                                     [](int, int) { return 7.0f; }))
          .string();
  // The new origin 11 against the window's 10 gives dI = 1, so new column i takes old column i +
  // 1.
  ASSERT_EQ(doc.ImportGridFile(second, texture), 1);
  EXPECT_EQ(doc.m_GridWindow, (CGridWindow{11, 20, 4, 5}));
  EXPECT_EQ(doc.GetField(0).GetNodeValue(0, 0), 7.0);
  // Kept surfaces and parameters move one node west.
  EXPECT_EQ(doc.m_Property.meshParam.unitWeight[0], 2.0);
  EXPECT_EQ(doc.m_Property.meshParam.unitWeight[3], 0.0);
  // Old column 0, the only one with area code 2, falls off the west edge.
  EXPECT_EQ(doc.m_Property.meshParam.areaCode[0], 0.0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 50.0);
  EXPECT_EQ(doc.GetField(2).GetNodeValue(3, 0), 0.0);
  EXPECT_EQ(doc.m_Property.cutAndFill.nx, 0);
  // The mesh-value arrays follow the new area.
  EXPECT_EQ(doc.m_Property.meshValues[0].size(), 20u);

  // A grid that only touches the window starts a new case.
  std::string touching =
      Write(dir / "c.dmd", GridBytes(2, 0, 0.0, 10.0, 15, 20, 3, 3, Ramp)).string();
  ASSERT_EQ(doc.ImportGridFile(touching, texture), 1);
  EXPECT_EQ(doc.m_GridWindow, (CGridWindow{15, 20, 3, 3}));
  EXPECT_EQ(doc.m_Property.meshParam.unitWeight[0], 0.0);
}

TEST_F(GridFixture, WiderGridMovesPolygonsByWholeMetres) {
  std::string first = Write(dir / "a.dmd", GridBytes(2, 0, 0.0, 2.5, 5, 0, 4, 5, Ramp)).string();
  bool texture = true;
  ASSERT_EQ(doc.CreateFromGridFile(first, texture), 1);
  CPolyArea& area = doc.m_Property.polyAreas.AddNew();
  area.outline.Add(1.0, 1.0);
  doc.m_Property.polyAreas.SetCurrentIndex(0);
  // Window 5..8 against grid 4..8: xShift = trunc(trunc(2.5) x (5 - 4)) = 2, and yShift = 5 x 2.5
  // - 5 x 2.5 - 0 = 0.
  std::string wider = Write(dir / "b.dmd", GridBytes(2, 0, 0.0, 2.5, 4, 0, 5, 5, Ramp)).string();
  ASSERT_EQ(doc.ImportGridFile(wider, texture), 1);
  const CPolyAreaArray& list = doc.m_Property.polyAreas;
  const CPolyArea& moved = list.GetAt(list.GetCount() - 1);
  EXPECT_EQ(moved.outline[0].x, 3.0);  // 2 m, not 2.5
  EXPECT_EQ(moved.outline[0].y, 1.0);
  EXPECT_EQ(list.GetCurrentIndex(), CPolyAreaArray::kNoCurrent);
}

TEST(ShiftMeshArray, CopiesTheOverlapOnly) {
  CDataCalcArea a;
  a.nx = 3;
  a.ny = 2;
  const std::vector<double> v = {1, 2, 3, 4, 5, 6};
  // Shift (1, 0): each row takes old columns 1 and 2, and the last column has no source.
  EXPECT_EQ(COrbeckDoc::ShiftMeshArray(v, a, a, 1, 0), (std::vector<double>{2, 3, 0, 5, 6, 0}));
  // Shift (0, -1): row 0 would read row -1 and stays zero, while row 1 takes old row 0.
  EXPECT_EQ(COrbeckDoc::ShiftMeshArray(v, a, a, 0, -1), (std::vector<double>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(COrbeckDoc::ShiftMeshArray(v, a, a, 9, 9), std::vector<double>(6, 0.0));
  // An array of another size than the old layout is not read.
  EXPECT_EQ(COrbeckDoc::ShiftMeshArray({1, 2}, a, a, 0, 0), std::vector<double>(6, 0.0));
}

TEST_F(GridFixture, HandOverDeletesTheGridOnlyAfterSuccess) {
  platform::ScopedMessageBoxHook hook;
  // No .svt file lies beside it, so the hand-over creates a new case.
  const fs::path good = Write(dir / "h.dmd", GridBytes(2, 0, 0.0, 1.0, 0, 0, 3, 3, Ramp));
  EXPECT_TRUE(doc.HandOverGridFile(good.string()));
  EXPECT_FALSE(fs::exists(good));

  // Version 3 is refused, so the warning is shown and the file is kept.
  const fs::path bad = Write(dir / "bad.dmd", GridBytes(3, 0, 0.0, 1.0, 0, 0, 3, 3, Ramp));
  EXPECT_FALSE(doc.HandOverGridFile(bad.string()));
  EXPECT_TRUE(fs::exists(bad));
  ASSERT_FALSE(hook.Shown().empty());
  EXPECT_EQ(hook.Shown().back().text, "ファイルの読込みに失敗しました。");

  // A link named as the hand-over is followed for reading but not deleted.
  const fs::path target = Write(dir / "real.bin", GridBytes(2, 0, 0.0, 1.0, 0, 0, 3, 3, Ramp));
  const fs::path link = dir / "link.dmd";
  // symlink_status sees a link rather than a regular file, so neither the link nor its target is
  // removed.
  fs::create_symlink(target, link);
  EXPECT_TRUE(doc.HandOverGridFile(link.string()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(target));
}
