#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "document/orbeck_doc.h"
#include "platform/message_box.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() /
                       ("morvane_import_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct Imports : ::testing::Test {
  Imports() : dir(TempDir("i")) {
    doc.m_strWorkFolder = (dir / "work").string();
    CDataCalcArea a;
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
  fs::path dir;
  COrbeckDoc doc;
};

}  // namespace

TEST(Text3DReader, ParseLine) {
  std::vector<double> v;
  EXPECT_TRUE(CText3DReader::ParseLine("   1.500,   -2.000,    7.250\r", v));
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.0, 7.25}));
  EXPECT_TRUE(CText3DReader::ParseLine("    12.3,   -5.0,", v));
  EXPECT_EQ(v, (std::vector<double>{12.3, -5.0}));
  EXPECT_TRUE(CText3DReader::ParseLine("1e3\t2", v));
  EXPECT_EQ(v, (std::vector<double>{1000.0, 2.0}));
  EXPECT_FALSE(CText3DReader::ParseLine("1 abc 2", v));
}

TEST_F(Imports, ControlPointsReadTheTextExportLayout) {
  CField& f = doc.GetField(0);
  const fs::path file = Write("p.txt", "# survey\n   1.500,   -2.000,    7.250\r\n\n4 5 6\n");
  EXPECT_EQ(doc.ImportControlPointsFrom(f, file), 0);
  ASSERT_EQ(f.GetControlPointCount(), 2);
  EXPECT_EQ(f.GetControlPoint(1).z, 6.0);
  EXPECT_TRUE(doc.IsModified());

  // A broken line: nothing read, the surface as it was.
  EXPECT_EQ(doc.ImportControlPointsFrom(f, Write("b.txt", "1 2 3\n1 2\n")), 2);
  EXPECT_EQ(doc.ImportControlPointsFrom(f, dir / "missing.txt"), 2);
  EXPECT_EQ(doc.ImportControlPointsFrom(f, Write("e.txt", "")), 2);
  EXPECT_EQ(f.GetControlPointCount(), 2);
}

TEST_F(Imports, MeshSizeCheckAndImport) {
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(doc.CheckMeshDataSizeOf(Write("m2.txt", "1 2\n3 4\n")), 0);
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text,
              "テキストデータの行列数 (X,Y)= (2,2) が、\n\n現在の Mesh Data 行列数 (X,Y)= (3,2) "
              "と一致しません。\n\nMesh Data 設定、またはテキストデータを確認してください。\n");
    EXPECT_EQ(hook.Shown()[0].caption, "地すべり・津波統合シミュレーション  Selvora");
  }
  const fs::path good = Write("m.txt", " 12.34, -100000.5, 12.36,\n 1, 2, 3,\n");
  ASSERT_EQ(doc.CheckMeshDataSizeOf(good), 1);
  ASSERT_EQ(doc.ImportMeshData(doc.GetField(1)), 1);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 12.3);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(1, 0), 0.0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(2, 0), 12.4);
  EXPECT_EQ(doc.m_Property.meshValues[1], (std::vector<double>{12.3, 0.0, 12.4, 1, 2, 3}));

  // Rows of unequal length are not a mesh.
  {
    platform::ScopedMessageBoxHook hook;
    EXPECT_EQ(doc.CheckMeshDataSizeOf(Write("r.txt", "1 2 3\n4 5\n")), 0);
    EXPECT_TRUE(hook.Shown().empty());
  }
  // A file that changed size after its check is not taken.
  ASSERT_EQ(doc.CheckMeshDataSizeOf(good), 1);
  Write("m.txt", "1 2 3 4\n5 6 7 8\n9 9 9 9\n");
  EXPECT_EQ(doc.ImportMeshData(doc.GetField(1)), 0);
  EXPECT_EQ(doc.GetField(1).GetNodeValue(0, 0), 12.3);
}

TEST_F(Imports, MeshFromControlPointsNeedsTen) {
  CField& f = doc.GetField(0);
  std::vector<double> xyz;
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
  f.meshLineMode = CField::kMeshLinesBoth;
  EXPECT_EQ(doc.MakeMeshFromControlPoints(f), 1);
  EXPECT_EQ(f.GetMesh().GetNx(), 3);
  EXPECT_EQ(f.meshLineMode, CField::kMeshLinesBoth);  // display modes restored
}
