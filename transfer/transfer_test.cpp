// The File menu's transfer commands without a display: text-export
// layouts, the QUILLA import through QldLoader's fixtures, the older-format
// saves and their selector, the terrain text imports.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "conditions/system_data.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/recent_files.h"
#include "transfer/file_commands.h"
#include "transfer/quilla_import.h"
#include "transfer/text_export.h"

namespace fs = std::filesystem;
using platform::MsgResult;

namespace {

// Keeps the title, the last save request and a count of dialog closes; the open and save dialogs
// return the preset answers, and an empty answer acts as a cancelled dialog.
class FakeWindow : public IMainFrameWindow {
 public:
  void SetStatusText(const std::string&) override {}
  void SetProgressPosition(int, bool) override {}
  void InvalidateView(bool) override {}
  void RefreshPanes() override {}
  void UpdateDrawPane() override {}
  void RebuildMenus() override {}
  void SetTitle(const std::string& t) override { title = t; }
  void UpdateCommandStates() override {}
  void ResetViewPoint() override {}
  void CloseAllDialogs() override {
    ++dialogCloses;
    // Lets a test change a file in the middle of a command, after the controller has checked it.
    if (onCloseDialogs) onCloseDialogs();
  }
  void HideModelessDialogs() override {}
  void OpenMessageWindow() override {}
  void CloseMessageWindow() override {}
  ISlideHost& ViewHost() override { return view; }
  std::optional<fs::path> ChooseOpenFile(const FileDialogRequest&) override { return openAnswer; }
  std::optional<fs::path> ChooseSaveFile(const FileDialogRequest& r) override {
    // Kept so tests can check the default extension the command asked for.
    lastSave = r;
    return saveAnswer;
  }
  bool RunFieldDrawDialog(CFieldDrawDialogData&) override { return false; }
  void DestroyFrame() override {}

  ISlideHost view;
  std::string title;
  int dialogCloses = 0;
  // Runs when the frame closes the view's dialogs (between the size check
  // and the read of a mesh import).
  std::function<void()> onCloseDialogs;
  FileDialogRequest lastSave;
  std::optional<fs::path> openAnswer, saveAnswer;
};

struct Shell {
  // The controller is declared last, so the document, settings, recent list and window it is given
  // are constructed before it.
  Shell() : controller(doc, settings, recent, window) {}
  COrbeckDoc doc;
  CSystemData settings;
  CRecentFileList recent;
  FakeWindow window;
  CMainFrameController controller;
};

std::string ReadText(const fs::path& p) {
  // Binary mode keeps the CR LF line ends the export writes, so they can be compared exactly.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::int32_t LeadingInt(const fs::path& p) {
  // Reads the first 4 bytes as an int32 in host byte order, the version number at the head of a
  // saved file; a missing or short file leaves 0.
  std::ifstream in(p, std::ios::binary);
  std::int32_t v = 0;
  in.read(reinterpret_cast<char*>(&v), 4);
  return v;
}

// A 2 x 2 area with a ground mesh and control points; no sliding surface.
void SmallCase(COrbeckDoc& doc) {
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.xmin = 0;
  a.ymin = 0;
  a.nx = 2;
  a.ny = 2;
  a.dx = 1;
  a.dy = 1;
  a.UpdateMaximum();
  // The fields take the area's 2 x 2 layout before their four node values are set.
  doc.SyncFieldGeometry(false);
  // 1000000.0 / 100.0 is 10000, written as "10000.0" in the ground's mesh rows.
  const double ground[4] = {12.34, -5.0, 1000000.0 / 100.0, 0.0};
  ASSERT_EQ(doc.GetField(0).SetMeshValues(ground), 1);
  const double cp[3] = {1.5, -2.0, 7.25};
  ASSERT_EQ(doc.GetField(0).SetControlPoints(cp, 1), 1);
  // With surface 1 cleared, its mesh slot is written from meshValues[1], including the unset node.
  doc.GetField(1).Clear();
  doc.m_Property.meshValues[1] = {1.0, kUnsetMeshValue, 0.0, 2.5};
  doc.m_Property.meshParam.Allocate(2, 2);
  doc.m_Property.meshParam.lateralPressureRatio = {0.5, 1.0, 1.5, 2.0};
  doc.m_Property.meshParam.manningRoughness = {0.03, 0.03, 0.04, 0.04};
}

}  // namespace

// --- Text export -------------------------------------------------------------------

TEST(TextExport, AllItemsWriteEverySlotInItsLayout) {
  platform::testing_support::TempDir dir;
  COrbeckDoc doc;
  SmallCase(doc);
  const std::string prefix = (dir.path() / "case").string();
  platform::ScopedMessageBoxHook hook;
  // All 15 slots are written with no message box.
  EXPECT_EQ(WriteTextExport(doc, true, prefix, -1), kTextExportSlots);
  EXPECT_TRUE(hook.Shown().empty());
  for (const char* suffix : kTextExportSuffixes) EXPECT_TRUE(fs::exists(prefix + suffix)) << suffix;

  // Control points, mesh rows of a surface with a mesh, the mesh-value
  // array of one without, a per-mesh parameter; CR LF after every line.
  EXPECT_EQ(ReadText(prefix + "_geocp.txt"), "   1.500,   -2.000,    7.250\r\n");
  // The ground's mesh rows carry one decimal, so 12.34 comes out as 12.3.
  EXPECT_EQ(ReadText(prefix + "_geomesh.txt"), "    12.3,   -5.0,\r\n 10000.0,    0.0,\r\n");
  // Surface 1 has no control points after Clear, so its file is empty.
  EXPECT_EQ(ReadText(prefix + "_slidecp.txt"), "");
  // The mesh-value array is written with three decimals, and kUnsetMeshValue appears as
  // -999999.999.
  EXPECT_EQ(ReadText(prefix + "_slidemesh.txt"),
            "    1.000,-999999.999,\r\n    0.000,   2.500,\r\n");
  EXPECT_EQ(ReadText(prefix + "_k.txt"), "    0.500,   1.000,\r\n    1.500,   2.000,\r\n");
  EXPECT_EQ(ReadText(prefix + "_manning.txt"), "    0.030,   0.030,\r\n    0.040,   0.040,\r\n");
  // A surface without mesh values of the area's size: every node unset.
  EXPECT_EQ(ReadText(prefix + "_thickmesh.txt"),
            " -999999.999,-999999.999,\r\n -999999.999,-999999.999,\r\n");
}

TEST(TextExport, OneItemGoesToThePathItselfAndAFailureIsReported) {
  platform::testing_support::TempDir dir;
  COrbeckDoc doc;
  SmallCase(doc);
  const fs::path path = dir.path() / "chosen.txt";
  // Slot 6 (the "_k" parameter) goes to the chosen path itself, without a suffix.
  EXPECT_EQ(WriteTextExport(doc, false, path.string(), 6), 1);
  EXPECT_EQ(ReadText(path), "    0.500,   1.000,\r\n    1.500,   2.000,\r\n");
  // Exactly one file exists in the directory, so a single-slot export writes nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // 15 and -1 lie outside 0..14 and return 0 without writing.
  EXPECT_EQ(WriteTextExport(doc, false, path.string(), 15), 0);
  EXPECT_EQ(WriteTextExport(doc, false, path.string(), -1), 0);

  platform::ScopedMessageBoxHook hook;
  // A directory that does not exist makes the write fail; a single box containing message 1002 is
  // expected.
  EXPECT_EQ(WriteTextExport(doc, false, (dir.path() / "no" / "such.txt").string(), 0), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_NE(hook.Shown()[0].text.find(LoadMessageText(1002, 0)), std::string::npos);
}

TEST(TextExport, AllItemsCommandUsesThePrefixOfTheChosenFile) {
  platform::testing_support::TempDir dir;
  Shell s;
  SmallCase(s.doc);
  s.doc.SetModified(true);
  // The chosen "out.txt" gives the prefix "out", so the files become "out_geocp.txt" through
  // "out_manning.txt".
  s.window.saveAnswer = dir.path() / "out.txt";
  EXPECT_EQ(ExportAllText(s.controller), kTextExportSlots);
  EXPECT_TRUE(fs::exists(dir.path() / "out_geocp.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "out_manning.txt"));
  EXPECT_TRUE(s.doc.IsModified());  // an export is not a save
  s.window.saveAnswer.reset();
  // A cancelled save dialog writes no files and returns 0.
  EXPECT_EQ(ExportAllText(s.controller), 0);
}

// --- QUILLA import --------------------------------------------------------------------

namespace {

// Fixture names are resolved under the MORVANE_LOADER_TESTDATA directory.
fs::path Fixture(const char* name) { return fs::path(MORVANE_LOADER_TESTDATA) / name; }

// A model given in memory (the loader's behaviour is its own tests').
class FakeQuilla : public IQuillaSource {
 public:
  // Setting loads to false makes the import see a cancelled load.
  bool Load() override { return loads; }
  void GetRange(double& x0, double& x1, double& y0, double& y1) override {
    x0 = xmin;
    // The range follows from origin, node count and pitch: 3 nodes at pitch 1 from 0 give 0..2.
    x1 = xmin + (nx - 1) * dx;
    y0 = ymin;
    y1 = ymin + (ny - 1) * dy;
  }
  void GetMeshLayout(std::int32_t& a, std::int32_t& b, double& c, double& d) override {
    a = nx;
    b = ny;
    c = dx;
    d = dy;
  }
  double GetHeightGeo(std::int32_t i, std::int32_t j) override { return geo(i, j); }
  double GetHeightSlide(std::int32_t i, std::int32_t j) override { return slide(i, j); }
  // Zeros mean no soil layer, so the import fills no per-mesh parameters.
  void GetTisoInfo(std::int32_t, double& c, double& g, double& f) override { c = g = f = 0.0; }
  void GetContourInterval(double& a, double& b) override { a = b = 0.0; }
  // Counts releases, since every import must release the source exactly once.
  void Release() override { ++releases; }

  bool loads = true;
  double xmin = 0, ymin = 0, dx = 1, dy = 1;
  std::int32_t nx = 3, ny = 3;
  // By default the ground is 10 and the slip surface 5 at every node, so the thickness is 5.
  std::function<double(int, int)> geo = [](int, int) { return 10.0; };
  std::function<double(int, int)> slide = [](int, int) { return 5.0; };
  int releases = 0;
};

}  // namespace

TEST(QuillaImport, TheLoadersFixtureLandsAsAPlaneOnTheMesh) {
  COrbeckDoc doc;
  // The parameters start at 51 x 51; after the import they are checked at the model's 3 x 4.
  doc.m_Property.meshParam.Allocate(51, 51);
  CQldLoaderSource source(Fixture("versions/v20040169.qdt"));
  platform::ScopedMessageBoxHook hook;
  ASSERT_EQ(ImportQuillaData(doc, source), 1);
  EXPECT_TRUE(hook.Shown().empty());

  const CDataCalcArea& a = doc.m_Property.calcArea;
  EXPECT_DOUBLE_EQ(a.xmin, 100.0);
  EXPECT_DOUBLE_EQ(a.ymin, 50.0);
  EXPECT_EQ(a.nx, 3);
  EXPECT_EQ(a.ny, 4);
  EXPECT_DOUBLE_EQ(a.dx, 5.0);
  EXPECT_DOUBLE_EQ(a.dy, 2.5);
  // xmax = 100 + (3 - 1) * 5 = 110 and ymax = 50 + (4 - 1) * 2.5 = 57.5.
  EXPECT_DOUBLE_EQ(a.xmax, 110.0);
  EXPECT_DOUBLE_EQ(a.ymax, 57.5);
  // The fixture's ground is 100 + 10 i + j and its slip surface 50 + 10 i + j.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(doc.GetField(0).GetNodeValue(i, j), 100.0 + 10 * i + j);
      EXPECT_DOUBLE_EQ(doc.GetField(1).GetNodeValue(i, j), 50.0 + 10 * i + j);
      // The thickness is (100 + 10 i + j) - (50 + 10 i + j) = 50 at every node.
      EXPECT_DOUBLE_EQ(doc.GetField(2).GetNodeValue(i, j), 50.0);
      // The mesh-value array is row-major: node (i, j) sits at j * nx + i, so i = 2, j = 1 is
      // index 5.
      EXPECT_DOUBLE_EQ(doc.m_Property.meshValues[0][j * 3 + i], 100.0 + 10 * i + j);
    }
  // Between the nodes the ground is the same plane: z = 100 + 2 (x - 100) + (57.5 - y) / 2.5.
  for (const Point2D p : {Point2D(101.0, 56.0), Point2D(107.5, 51.0), Point2D(103.3, 54.4)})
    EXPECT_NEAR(doc.GetField(0).GetHeightAt(p), 100.0 + 2.0 * (p.x - 100.0) + (57.5 - p.y) / 2.5,
                1e-9);
  // Per-mesh parameters on the new mesh, with the first soil layer's
  // cohesion 1.5, unit weight 30 and friction angle 35.5 degrees.
  const CDataMeshParam& param = doc.m_Property.meshParam;
  EXPECT_EQ(param.nx, 3);
  EXPECT_EQ(param.ny, 4);
  ASSERT_EQ(param.unitWeight.size(), 12u);
  EXPECT_DOUBLE_EQ(param.peakCohesion[5], 1.5);
  EXPECT_DOUBLE_EQ(param.unitWeight[11], 30.0);
  // The peak friction holds the tangent of the angle, about 0.713 for 35.5 degrees; the tolerance
  // allows for rounding.
  EXPECT_NEAR(param.peakFriction[0], std::tan(35.5 * M_PI / 180.0), 5e-4);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 2);
}

TEST(QuillaImport, AModelWithoutAMeshIsRefusedAndTheCaseKept) {
  COrbeckDoc doc;
  // The area and ground are captured first, to show that a refused import changes neither.
  const CDataCalcArea before = doc.m_Property.calcArea;
  const std::vector<double> ground = doc.GetField(0).GetMeshValues();
  CQldLoaderSource source(Fixture("special/area_empty.qdt"));
  platform::ScopedMessageBoxHook hook;
  EXPECT_EQ(ImportQuillaData(doc, source), 0);
  ASSERT_EQ(hook.Shown().size(), 1u);
  // The refusal shows message 1001 exactly, with nothing added to it.
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1001, 0));
  EXPECT_TRUE(doc.m_Property.calcArea.Equals(before));
  EXPECT_EQ(doc.GetField(0).GetMeshValues(), ground);
  EXPECT_FALSE(doc.IsModified());
}

TEST(QuillaImport, CancelMissingHeightsAndASlipSurfaceAboveTheGround) {
  COrbeckDoc doc;
  platform::ScopedMessageBoxHook hook;
  {
    FakeQuilla cancelled;
    cancelled.loads = false;
    // A cancelled load returns 0 with no box, yet the source is still released once.
    EXPECT_EQ(ImportQuillaData(doc, cancelled), 0);
    EXPECT_EQ(cancelled.releases, 1);
    EXPECT_TRUE(hook.Shown().empty());
  }
  {
    // A ground node without a height: refused, the loader still released.
    FakeQuilla holed;
    // -9e32 marks a missing height; here node (1, 2) of the ground has none.
    holed.geo = [](int i, int j) { return i == 1 && j == 2 ? -9e32 : 10.0; };
    EXPECT_EQ(ImportQuillaData(doc, holed), 0);
    EXPECT_EQ(holed.releases, 1);
    EXPECT_EQ(hook.Shown().size(), 1u);
    // The area still has 51 nodes across, so the refused 3 x 3 layout was not taken.
    EXPECT_EQ(doc.m_Property.calcArea.nx, 51);
  }
  {
    // Slip surface missing at one node and above the ground at another:
    // there it follows the ground and the thickness is 0.
    FakeQuilla model;
    // The ground is 10 everywhere; at (0, 0) the slip height is missing and at (2, 2) it is 12,
    // above the ground. Both nodes take 10 with thickness 0, while other nodes give 10 - 4 = 6.
    model.slide = [](int i, int j) {
      if (i == 0 && j == 0) return -9e32;
      if (i == 2 && j == 2) return 12.0;
      return 4.0;
    };
    ASSERT_EQ(ImportQuillaData(doc, model), 1);
    EXPECT_DOUBLE_EQ(doc.GetField(1).GetNodeValue(0, 0), 10.0);
    EXPECT_DOUBLE_EQ(doc.GetField(2).GetNodeValue(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(doc.GetField(1).GetNodeValue(2, 2), 10.0);
    EXPECT_DOUBLE_EQ(doc.GetField(2).GetNodeValue(2, 2), 0.0);
    EXPECT_DOUBLE_EQ(doc.GetField(2).GetNodeValue(1, 1), 6.0);
  }
}

TEST(QuillaImport, TheCommandRefreshesTheFrameAndMarksTheCase) {
  Shell s;
  FakeQuilla model;
  // A results flag set before the command must be cleared by it.
  s.doc.m_bHasResults = 1;
  ASSERT_TRUE(RunQuillaImport(s.controller, model));
  EXPECT_EQ(s.doc.m_bHasResults, 0);
  // The command closes the view's dialogs at least once.
  EXPECT_GE(s.window.dialogCloses, 1);
  EXPECT_TRUE(s.doc.IsModified());
  // " *" in the title marks the case as unsaved.
  EXPECT_NE(s.window.title.find(" *"), std::string::npos);
}

// --- Older formats ------------------------------------------------------------------------

TEST(OlderFormats, SaveInFormatWritesTheLayoutAndKeepsTheUsersSelector) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.doc.SetModified(true);
  platform::ScopedMessageBoxHook hook;

  // Ctrl+Shift+L: older saves on, with 1228; the Ver2.0 entry then writes
  // its own layout and leaves the selector at the user's 2.
  ToggleSaveFormat(s.doc);
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1228, 0));
  EXPECT_EQ(s.doc.m_nSaveFormat, 2);

  s.window.saveAnswer = dir.path() / "old.mvx";
  // Entry 1 writes the Ver2.0 layout to an .mvx file and clears the modified flag; the selector
  // stays at 2.
  ASSERT_TRUE(SaveInFormat(s.controller, 1));
  EXPECT_EQ(s.window.lastSave.defaultExtension, ".mvx");
  EXPECT_EQ(LeadingInt(dir.path() / "old.mvx"), kVer20DataFileVersion);
  EXPECT_EQ(s.doc.m_nSaveFormat, 2);
  EXPECT_FALSE(s.doc.IsModified());

  // The plain Save As now writes the 20020153 layout.
  s.doc.SetModified(true);
  s.window.saveAnswer = dir.path() / "mid.svt";
  ASSERT_TRUE(s.controller.ExecuteCommand(cmd::kFileSaveAs));
  // With the selector at 2, Save As writes a file headed by kPreGridWindowVersion.
  EXPECT_EQ(LeadingInt(dir.path() / "mid.svt"), kPreGridWindowVersion);

  // The second toggle turns older saves off with message 1227, and the selector falls back to 0,
  // so Save As writes kDataFileVersion.
  ToggleSaveFormat(s.doc);
  EXPECT_EQ(hook.Shown().back().text, LoadMessageText(1227, 0));
  EXPECT_EQ(s.doc.m_nSaveFormat, 0);
  s.window.saveAnswer = dir.path() / "new.svt";
  ASSERT_TRUE(s.controller.ExecuteCommand(cmd::kFileSaveAs));
  EXPECT_EQ(LeadingInt(dir.path() / "new.svt"), kDataFileVersion);
}

TEST(OlderFormats, ACancelledOrFailedSaveKeepsTheFlagAndTheSelector) {
  platform::testing_support::TempDir dir;
  Shell s;
  s.doc.SetModified(true);
  platform::ScopedMessageBoxHook hook;
  s.window.saveAnswer.reset();
  // A cancelled dialog returns false and leaves the flag, the selector and the " *" in the title
  // as they were.
  EXPECT_FALSE(SaveInFormat(s.controller, 1));
  EXPECT_TRUE(s.doc.IsModified());
  EXPECT_EQ(s.doc.m_nSaveFormat, 0);
  EXPECT_NE(s.window.title.find(" *"), std::string::npos);

  // Saving into a directory that does not exist fails, and the last box contains message 1002.
  s.window.saveAnswer = dir.path() / "missing" / "x.mvx";
  EXPECT_FALSE(SaveInFormat(s.controller, 1));
  EXPECT_TRUE(s.doc.IsModified());
  EXPECT_EQ(s.doc.m_nSaveFormat, 0);
  ASSERT_FALSE(hook.Shown().empty());
  EXPECT_NE(hook.Shown().back().text.find(LoadMessageText(1002, 0)), std::string::npos);
}

// --- Terrain text imports ------------------------------------------------------------------

TEST(TerrainImports, MeshAndControlPointsLandOnTheChosenSurface) {
  platform::testing_support::TempDir dir;
  Shell s;
  SmallCase(s.doc);
  s.doc.SetModified(false);
  const fs::path mesh = dir.path() / "mesh.txt";
  // The stored values are rounded to one decimal, so 1.04 becomes 1.0 and 2.06 becomes 2.1;
  // -100000.5 is expected to be stored as 0.0. Both the field and the property array are expected
  // to hold the result.
  std::ofstream(mesh) << " 1.04, 2.06,\n 3, -100000.5,\n";
  s.window.openAnswer = mesh;
  platform::ScopedMessageBoxHook hook;
  ASSERT_TRUE(ImportTerrainMesh(s.controller, 1));
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_EQ(s.doc.GetField(1).GetMeshValues(), (std::vector<double>{1.0, 2.1, 3.0, 0.0}));
  EXPECT_EQ(s.doc.m_Property.meshValues[1], (std::vector<double>{1.0, 2.1, 3.0, 0.0}));
  EXPECT_TRUE(s.doc.IsModified());

  // Another size: the size message, no read-failure message, nothing changed.
  s.doc.SetModified(false);
  // Three columns by two rows do not fit the 2 x 2 area, and the message names the file's size as
  // "(3,2)".
  std::ofstream(mesh) << "1 2 3\n4 5 6\n";
  EXPECT_FALSE(ImportTerrainMesh(s.controller, 0));
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_NE(hook.Shown()[0].text.find("(3,2)"), std::string::npos);
  EXPECT_DOUBLE_EQ(s.doc.GetField(0).GetNodeValue(0, 0), 12.34);
  EXPECT_FALSE(s.doc.IsModified());

  // The file grows after its size was checked: message 1001, the surface
  // and its mesh-value array keep their size and values.
  std::ofstream(mesh) << "7 8\n9 10\n";
  // The file is 2 x 2 when its size is checked, and the hook rewrites it as 3 x 2 before it is
  // read. The read then fails with message 1001 and leaves the earlier values in place.
  s.window.onCloseDialogs = [&] { std::ofstream(mesh) << "1 2 3\n4 5 6\n"; };
  EXPECT_FALSE(ImportTerrainMesh(s.controller, 1));
  s.window.onCloseDialogs = nullptr;
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[1].text, LoadMessageText(1001, 0));
  EXPECT_EQ(s.doc.GetField(1).GetMeshValues(), (std::vector<double>{1.0, 2.1, 3.0, 0.0}));
  EXPECT_EQ(s.doc.m_Property.meshValues[1], (std::vector<double>{1.0, 2.1, 3.0, 0.0}));
  EXPECT_FALSE(s.doc.IsModified());

  const fs::path points = dir.path() / "points.txt";
  // Lines separated by spaces and by commas are both read, giving 2 points.
  std::ofstream(points) << "1 2 3\n4, 5, 6\n";
  s.window.openAnswer = points;
  ASSERT_TRUE(ImportTerrainControlPoints(s.controller, 2));
  EXPECT_EQ(s.doc.GetField(2).GetControlPointCount(), 2);
  EXPECT_TRUE(s.doc.IsModified());
  // The import says what it read.
  ASSERT_EQ(hook.Shown().size(), 3u);
  // The information box names surface 2 by its label and gives the count read.
  EXPECT_EQ(hook.Shown()[2].text, "不安定土塊厚さ の Control Point を 2 点読み込みました。");
  EXPECT_EQ(hook.Shown()[2].icon, platform::MsgIcon::Information);
  std::ofstream(points) << "1 2 3\n4 5 6\n7 8 9\n";
  ASSERT_TRUE(ImportTerrainControlPoints(s.controller, 0));
  ASSERT_EQ(hook.Shown().size(), 4u);
  EXPECT_EQ(hook.Shown()[3].text, "地表面標高 の Control Point を 3 点読み込みました。");
  s.window.openAnswer.reset();
  // With no file chosen the command returns false and shows no box.
  EXPECT_FALSE(ImportTerrainControlPoints(s.controller, 2));
  EXPECT_EQ(hook.Shown().size(), 4u);  // nothing chosen: no box
}

TEST(JpegExport, CapturesTheViewAreaAndRestoresTheSetting) {
  Shell s;
  // The setting is 1 before the export, 0 while the image is written, and 1 again afterwards.
  s.doc.m_Property.outputSetting.clipApplicationArea = 1;
  s.window.saveAnswer = fs::path("/tmp/view.jpg");
  std::string written;
  int areaDuring = -1;
  // The callback receives the chosen path and records the setting as it stands during the write.
  ASSERT_TRUE(ExportViewAsJpeg(s.controller, [&](const std::string& p) {
    written = p;
    areaDuring = s.doc.m_Property.outputSetting.clipApplicationArea;
    return true;
  }));
  EXPECT_EQ(written, "/tmp/view.jpg");
  EXPECT_EQ(areaDuring, 0);
  EXPECT_EQ(s.doc.m_Property.outputSetting.clipApplicationArea, 1);
  EXPECT_EQ(s.window.lastSave.defaultExtension, ".jpg");
  s.window.saveAnswer.reset();
  // A cancelled save dialog returns false without calling the callback.
  EXPECT_FALSE(ExportViewAsJpeg(s.controller, [](const std::string&) { return true; }));
}

// --- Start-up file -------------------------------------------------------------------------

namespace {

template <typename T>
void PutBytes(std::string& out, T v) {
  // Appends the raw bytes of v in host byte order.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A grid hand-over file of c x r heights 100 + i - j, pitch 1; the
// texture flag (version 2) says whether a companion bitmap belongs to it.
std::string HandOverGrid(std::int32_t version, int c, int r, std::uint8_t textureFlag = 1) {
  // The layout is a version int32, a flag byte for version 2 only, two doubles, two int32 zeros,
  // the columns, the rows, then c * r floats row by row.
  std::string out;
  PutBytes(out, version);
  if (version == 2) PutBytes(out, textureFlag);
  PutBytes(out, 0.0);
  PutBytes(out, 1.0);
  PutBytes(out, std::int32_t{0});
  PutBytes(out, std::int32_t{0});
  PutBytes(out, std::int32_t{c});
  PutBytes(out, std::int32_t{r});
  for (int j = 0; j < r; ++j)
    for (int i = 0; i < c; ++i) PutBytes(out, static_cast<float>(100 + i - j));
  return out;
}

// A 2 x 2 24-bit bitmap.
std::string SmallBitmap() {
  // The 14-byte file header plus the 40-byte info header put the pixels at offset 54; 2 pixels of
  // 3 bytes make 6 bytes, padded to rows of 8.
  std::string out = "BM";
  const std::int32_t rowBytes = 8, pixels = 2 * rowBytes;
  PutBytes(out, std::int32_t{54 + pixels});
  PutBytes(out, std::int32_t{0});
  PutBytes(out, std::int32_t{54});
  PutBytes(out, std::int32_t{40});
  PutBytes(out, std::int32_t{2});
  PutBytes(out, std::int32_t{2});
  PutBytes(out, std::int16_t{1});
  PutBytes(out, std::int16_t{24});
  // The last six int32 fields of the info header are zero, which makes up its 40 bytes.
  for (int k = 0; k < 6; ++k) PutBytes(out, std::int32_t{0});
  out.append(static_cast<std::size_t>(pixels), '\x80');
  return out;
}

}  // namespace

TEST(StartupFile, GridHandOverTakesTheGridAndItsBitmapAndDeletesTheGridOnlyOnSuccess) {
  platform::testing_support::TempDir dir;
  platform::ScopedMessageBoxHook hook;
  {
    Shell s;
    s.doc.m_strWorkFolder = (dir.path() / "work").string();
    const fs::path grid = dir.path() / "hand.dmd";
    std::ofstream(grid, std::ios::binary) << HandOverGrid(2, 3, 3);
    std::ofstream(dir.path() / "hand.bmp", std::ios::binary) << SmallBitmap();
    ASSERT_TRUE(s.controller.OpenStartupFile(grid.string()));
    // A successful open deletes the hand-over grid.
    EXPECT_FALSE(fs::exists(grid));
    EXPECT_TRUE(hook.Shown().empty());
    const CField& ground = s.doc.GetField(0);
    EXPECT_EQ(s.doc.m_Property.calcArea.nx, 3);
    EXPECT_EQ(s.doc.m_Property.calcArea.ny, 3);
    EXPECT_DOUBLE_EQ(ground.GetNodeValue(0, 0), 100.0);
    EXPECT_DOUBLE_EQ(ground.GetNodeValue(2, 1), 101.0);
    // The companion bitmap becomes the ground's image.
    EXPECT_EQ(fs::path(s.doc.GetField(0).GetTexture().imageFile), dir.path() / "hand.bmp");
    // The grid file is gone: the case exists only here until it is saved.
    EXPECT_TRUE(s.doc.IsModified());
    EXPECT_NE(s.window.title.find(" *"), std::string::npos);
  }
  {
    // Without the texture flag the bitmap beside the grid is not taken.
    Shell s;
    s.doc.m_strWorkFolder = (dir.path() / "work").string();
    const fs::path grid = dir.path() / "plain.dmd";
    std::ofstream(grid, std::ios::binary) << HandOverGrid(2, 3, 3, 0);
    std::ofstream(dir.path() / "plain.bmp", std::ios::binary) << SmallBitmap();
    ASSERT_TRUE(s.controller.OpenStartupFile(grid.string()));
    EXPECT_FALSE(fs::exists(grid));
    // With the flag at 0, the ground has no image file even though a bitmap with a matching name
    // exists.
    EXPECT_TRUE(s.doc.GetField(0).GetTexture().imageFile.empty());
  }
  {
    // A grid that cannot be read stays where it is, with message 1001.
    Shell s;
    s.doc.m_strWorkFolder = (dir.path() / "work").string();
    const fs::path bad = dir.path() / "bad.DMD";
    // Version 3 cannot be read: the upper-case ".DMD" file stays, message 1001 is shown and the
    // case remains unmodified.
    std::ofstream(bad, std::ios::binary) << HandOverGrid(3, 3, 3);
    EXPECT_FALSE(s.controller.OpenStartupFile(bad.string()));
    EXPECT_TRUE(fs::exists(bad));
    ASSERT_FALSE(hook.Shown().empty());
    EXPECT_EQ(hook.Shown().back().text, LoadMessageText(1001, 0));
    EXPECT_FALSE(s.doc.IsModified());
  }
}
