/*
 * Checks the text imports of a document whose area is 3 x 2 nodes at 10 m. ParseLine is tested
 * alone; the control-point and mesh tests write small files and compare the fields, the mesh-value
 * arrays and the exact warning texts. The warning texts are captured by ScopedMessageBoxHook.
 * MeshSizeCheckAndImport checks a file's size first and then imports it, the order ImportMeshData
 * needs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

using platform::testing_support::TempDir;

struct Imports : ::testing::Test {
  Imports() {
    doc.m_strWorkFolder = (dir / "work").string();
    CDataCalcArea a;
    // Three columns and two rows are what CheckMeshDataSizeOf demands of a mesh file.
    a.nx = 3;
    a.ny = 2;
    a.dx = a.dy = 10.0;
    a.UpdateMaximum();
    doc.m_Property.calcArea = a;
  }
  fs::path Write(const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  TempDir dir{"imports"};
  COrbeckDoc doc;
};

}  // namespace

TEST(Text3DReader, ParseLine) {
  std::vector<double> v;
  // Commas, runs of spaces and a trailing carriage return separate or end numbers.
  EXPECT_TRUE(CText3DReader::ParseLine("   1.500,   -2.000,    7.250\r", v));
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.0, 7.25}));
  // A trailing comma adds no value.
  EXPECT_TRUE(CText3DReader::ParseLine("    12.3,   -5.0,", v));
  EXPECT_EQ(v, (std::vector<double>{12.3, -5.0}));
  EXPECT_TRUE(CText3DReader::ParseLine("1e3\t2", v));
  EXPECT_EQ(v, (std::vector<double>{1000.0, 2.0}));
  // One word makes the whole line fail.
  EXPECT_FALSE(CText3DReader::ParseLine("1 abc 2", v));
}

TEST_F(Imports, ControlPointsReadTheTextExportLayout) {
  CField& f = doc.GetField(0);
  // The comment line and the blank line are skipped, leaving two points.
  const fs::path file = Write("p.txt", "# survey\n   1.500,   -2.000,    7.250\r\n\n4 5 6\n");
  EXPECT_EQ(doc.ImportControlPointsFrom(f, file), 0);
  ASSERT_EQ(f.GetControlPointCount(), 2);
  EXPECT_EQ(f.GetControlPoint(1).z, 6.0);
  EXPECT_TRUE(doc.IsModified());

  // A broken line: nothing read, the surface as it was, and the message
  // names the file and the line.
  platform::ScopedMessageBoxHook hook;
  const fs::path bad = Write("b.txt", "# x y z\n1 2 3\n\n1 2\r\n4 5 6\n");
  EXPECT_EQ(doc.ImportControlPointsFrom(f, bad), 2);
  EXPECT_EQ(doc.ImportControlPointsFrom(f, dir / "missing.txt"), 2);
  EXPECT_EQ(doc.ImportControlPointsFrom(f, Write("e.txt", "")), 2);
  // None of the three failures touched the two points read before.
  EXPECT_EQ(f.GetControlPointCount(), 2);
  ASSERT_EQ(hook.Shown().size(), 3u);
  EXPECT_EQ(hook.Shown()[0].text, bad.string() +
                                      "\nの 4 行目を読み込めません。\n「1 2」\n(1 行に x y z の 3 つの数値が必要です。)");
  EXPECT_EQ(hook.Shown()[0].icon, platform::MsgIcon::Warning);
  EXPECT_EQ(hook.Shown()[1].text, "ファイルを読み込めません。\n" + (dir / "missing.txt").string());
  EXPECT_NE(hook.Shown()[2].text.find("に点がありません"), std::string::npos);
}

TEST_F(Imports, MeshSizeCheckAndImport) {
  {
    platform::ScopedMessageBoxHook hook;
    // A 2 x 2 file against the 3 x 2 area gives one mismatch warning that names both sizes.
    EXPECT_EQ(doc.CheckMeshDataSizeOf(Write("m2.txt", "1 2\n3 4\n")), 0);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text,
              "テキストデータの行列数 (X,Y)= (2,2) が、\n\n現在の Mesh Data 行列数 (X,Y)= (3,2) "
              "と一致しません。\n\nMesh Data 設定、またはテキストデータを確認してください。\n");
    EXPECT_EQ(hook.Shown()[0].caption, "地すべり・津波統合シミュレーション  Selvora");
  }
  // Values are -100000.5, outside the bound, next to 12.34 and 12.36.
  const fs::path good = Write("m.txt", " 12.34, -100000.5, 12.36,\n 1, 2, 3,\n");
  ASSERT_EQ(doc.CheckMeshDataSizeOf(good), 1);
  ASSERT_EQ(doc.ImportMeshData(doc.GetField(1)), 1);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 12.3);
  // -100000.5 exceeds 99999.999 and becomes 0.
  EXPECT_EQ(doc.GetField(1).GetNodeValue(1, 0), 0.0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(2, 0), 12.4);
  // The mesh-value array gets the same values, as field 1 is one of the first three.
  EXPECT_EQ(doc.m_Property.meshValues[1], (std::vector<double>{12.3, 0.0, 12.4, 1, 2, 3}));

  // Rows of unequal length or a word are not a mesh: the line is named.
  {
    platform::ScopedMessageBoxHook hook;
    // A second row shorter than the first is refused.
    const fs::path r = Write("r.txt", "1 2 3\n4 5\n");
    EXPECT_EQ(doc.CheckMeshDataSizeOf(r), 0);
    const fs::path w = Write("w.txt", "1 2 3\n4 x 6\n");
    EXPECT_EQ(doc.CheckMeshDataSizeOf(w), 0);
    ASSERT_EQ(hook.Shown().size(), 2u);
    EXPECT_EQ(hook.Shown()[0].text,
              r.string() + "\nの 2 行目を読み込めません。\n「4 5」\n(値の数 2 が最初の行の 3 と違います。)");
    EXPECT_EQ(hook.Shown()[1].text, w.string() + "\nの 2 行目を読み込めません。\n「4 x 6」\n"
                                                    "(数値だけを空白またはカンマで区切って並べてください。)");
  }
  // A file that changed size after its check is not taken.
  ASSERT_EQ(doc.CheckMeshDataSizeOf(good), 1);
  // The same file rewritten as 4 x 3 after its check; ImportMeshData rereads it and refuses the
  // new size.
  Write("m.txt", "1 2 3 4\n5 6 7 8\n9 9 9 9\n");
  EXPECT_EQ(doc.ImportMeshData(doc.GetField(1)), 0);
  // The earlier import's values stay.
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 12.3);
}

TEST_F(Imports, MeshFromControlPointsNeedsTen) {
  CField& f = doc.GetField(0);
  std::vector<double> xyz;
  // Nine points, one short of the minimum.
  for (int k = 0; k < 9; ++k) {
    xyz.push_back(k * 2.0);
    xyz.push_back(k % 3 * 5.0);
    xyz.push_back(k);
  }
  f.SetControlPoints(xyz.data(), 9);
  EXPECT_EQ(doc.MakeMeshFromControlPoints(f), 0);
  EXPECT_EQ(f.GetMesh().GetNx(), 0);
  xyz.insert(xyz.end(), {19.0, 9.0, 4.0});
  f.SetControlPoints(xyz.data(), 10);
  // A non-default mode shows whether the draw mode is restored after gridding.
  f.meshLineMode = CField::kMeshLinesBoth;
  EXPECT_EQ(doc.MakeMeshFromControlPoints(f), 1);
  // The mesh takes its 3 columns from the area's nx.
  EXPECT_EQ(f.GetMesh().GetNx(), 3);
  EXPECT_EQ(f.meshLineMode, CField::kMeshLinesBoth);  // display modes restored
}
