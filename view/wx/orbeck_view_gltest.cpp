// The 3D view on a real display (run under xvfb-run with Mesa): known
// scenes checked by their pixels, picking, JPEG and AVI files checked by
// ffprobe and ffmpeg, the text layer, a landslide run drawing the moving
// mass, and the frame rate of a 200 x 200 case.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "model/poly_area.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/pump.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/wx_platform.h"
#include "tsunami/tsunami_movement.h"
#include "view/scene_math.h"
#include "view/wx/message_window.h"
#include "view/wx/orbeck_view.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/testing/shots.h"
#include "view/test_tools.h"
#include "view/wx/view_test_case.h"

namespace {

namespace fs = std::filesystem;

using view_testing::MakeTerrain;
using view_testing::NewDocWithEngine;
using view_testing::RunLandslide;
using view_testing::RunTool;

struct Rgb {
  int r, g, b;
};

Rgb At(const RgbImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2]};
}

int Count(const RgbImage& image, const std::function<bool(Rgb)>& test) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) n += test(At(image, x, y)) ? 1 : 0;
  return n;
}

bool IsWhite(Rgb c) { return c.r > 250 && c.g > 250 && c.b > 250; }

using wx_testing::Pump;

struct ViewWindow : view_testing::ViewWindow {
  using view_testing::ViewWindow::ViewWindow;
  RgbImage Image() {
    RgbImage image;
    EXPECT_TRUE(view->ReadViewImage(image));
    return image;
  }
};

class ViewGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::InstallWxPlatformServices();
    static char name[] = "view_wx_display_tests";
    static char* argv[] = {name, nullptr};
    InitViewGraphics(1, argv);
  }
  platform::testing_support::TempDir dir;
};

TEST_F(ViewGl, TerrainOnTheBackgroundWithTheAxisTriad) {
  COrbeckDoc doc;
  MakeTerrain(doc, 41, 10.0);
  ViewWindow w(doc);
  ASSERT_TRUE(w.view->HasRenderingContext());
  doc.m_Property.fieldDraw.drawAxes = 0;
  const RgbImage plain = w.Image();
  ASSERT_EQ(plain.width, w.view->GetClientSize().x);
  // Clear colour in the corners, the terrain in the middle.
  EXPECT_TRUE(IsWhite(At(plain, 2, 2)));
  EXPECT_TRUE(IsWhite(At(plain, plain.width - 3, plain.height - 3)));
  EXPECT_FALSE(IsWhite(At(plain, plain.width / 2, plain.height / 2)));
  const int terrain = Count(plain, [](Rgb c) { return !IsWhite(c); });
  EXPECT_GT(terrain, plain.width * plain.height / 5);

  doc.m_Property.fieldDraw.drawAxes = 1;
  const RgbImage axes = w.Image();
  // Dark blue strokes of the x and y arrows appear where there was white.
  int triad = 0;
  for (int y = 0; y < axes.height; ++y)
    for (int x = 0; x < axes.width; ++x) {
      const Rgb a = At(axes, x, y);
      if (IsWhite(At(plain, x, y)) && a.r < 60 && a.g < 60 && a.b > 120) ++triad;
    }
  EXPECT_GT(triad, 40);

  // A black background: the triad turns white.
  doc.m_Property.fieldDraw.backgroundColor = 0x000000;
  const RgbImage dark = w.Image();
  EXPECT_EQ(At(dark, 2, 2).r, 0);
  EXPECT_GT(Count(dark, IsWhite), 40);
}

TEST_F(ViewGl, FlatColouredPlaneWithoutAMesh) {
  COrbeckDoc doc;
  CDataCalcArea& a = doc.m_Property.calcArea;
  a.nx = a.ny = 21;
  a.dx = a.dy = 10.0;
  a.UpdateMaximum();
  for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) doc.GetField(k).SetProperty(&doc.m_Property);
  doc.m_Property.fieldDraw.drawPlane = 1;
  doc.m_Property.fieldDraw.planeColor = 0x0000FF;  // red
  doc.m_Property.fieldDraw.drawAxes = 0;
  ViewWindow w(doc);
  const RgbImage image = w.Image();
  const int red = Count(image, [](Rgb c) { return c.r > 240 && c.g < 20 && c.b < 20; });
  const int grid = Count(image, [](Rgb c) { return c.r > 240 && std::abs(c.g - 128) < 20 && std::abs(c.b - 128) < 20; });
  EXPECT_GT(red, image.width * image.height / 10);
  EXPECT_GT(grid, 100);  // the calculation grid, halfway to white
  EXPECT_TRUE(IsWhite(At(image, 2, 2)));
}

TEST_F(ViewGl, PickingAProjectedPointReturnsIt) {
  COrbeckDoc doc;
  MakeTerrain(doc, 41, 10.0);
  ViewWindow w(doc);
  w.Image();  // one frame: the matrices
  const CDataCalcArea& a = doc.m_Property.calcArea;
  const double z = doc.GetField(0).GetNodeValue(25, 12);
  const Point2D node = doc.GetField(0).GetNodePosition(25, 12);
  GLdouble wx = 0, wy = 0, wz = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  int width = 0, height = 0;
  w.view->GetClientSize(&width, &height);
  viewport[2] = width;
  viewport[3] = height;
  ASSERT_TRUE(gluProject(node.x - a.xmin, node.y - a.ymin, z,
                         w.view->GetRenderer().GetModelview().data(),
                         w.view->GetRenderer().GetProjection().data(), viewport, &wx, &wy, &wz));
  const auto picked = w.view->PickAt(static_cast<int>(wx), height - 1 - static_cast<int>(wy));
  ASSERT_TRUE(picked.has_value());
  EXPECT_NEAR(picked->x, node.x, 5.0);
  EXPECT_NEAR(picked->y, node.y, 5.0);
  EXPECT_NEAR(picked->z, z, 5.0);
}

// A mesh editor that keeps the points the view hands it.
class ClickRecorder : public IMeshSetEditor {
 public:
  explicit ClickRecorder(std::vector<Point3D>& clicks) : m_clicks(clicks) {}
  void ShowEditor(bool show) override { m_visible = show; }
  bool IsEditorVisible() const override { return m_visible; }
  void SelectItem(std::int32_t) override {}
  bool IsPolygonMode() const override { return false; }
  void SetPolygonMode(std::int32_t) override {}
  std::int32_t GetFaceCount() const override { return 0; }
  std::int32_t GetSelectedFace() const override { return 0; }
  CPolyArea* GetFace(std::int32_t) override { return nullptr; }
  void StorePolygonFaces() override {}
  void StoreUnstablePage() override {}
  void AddClickedPoint(const Point3D& p) override { m_clicks.push_back(p); }
  void GetActiveCell(std::int32_t&, std::int32_t&) const override {}

 private:
  std::vector<Point3D>& m_clicks;
  bool m_visible = false;
};

// A left click with Ctrl+Shift on the view hands the terrain point under the
// mouse to the open mesh editor; a plain click (the start of a drag) does not.
TEST_F(ViewGl, CtrlShiftClickHandsThePointToTheMeshEditor) {
  COrbeckDoc doc;
  MakeTerrain(doc, 41, 10.0);
  ViewWindow w(doc);
  std::vector<Point3D> clicks;
  w.view->EditorFactory().meshSet = [&clicks](COrbeckDoc&, COrbeckViewCore&) {
    return std::make_unique<ClickRecorder>(clicks);
  };
  w.view->OpenMeshSetDialog(0);
  w.Image();
  const CDataCalcArea& a = doc.m_Property.calcArea;
  const Point2D node = doc.GetField(0).GetNodePosition(20, 20);
  const double z = doc.GetField(0).GetNodeValue(20, 20);
  int width = 0, height = 0;
  w.view->GetClientSize(&width, &height);
  GLint viewport[4] = {0, 0, width, height};
  GLdouble wx = 0, wy = 0, wz = 0;
  ASSERT_TRUE(gluProject(node.x - a.xmin, node.y - a.ymin, z,
                         w.view->GetRenderer().GetModelview().data(),
                         w.view->GetRenderer().GetProjection().data(), viewport, &wx, &wy, &wz));
  const auto click = [&](bool withKeys) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(w.view);
    down.SetPosition(wxPoint(static_cast<int>(wx), height - 1 - static_cast<int>(wy)));
    down.SetControlDown(withKeys);
    down.SetShiftDown(withKeys);
    w.view->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(w.view);
    up.SetPosition(down.GetPosition());
    w.view->GetEventHandler()->ProcessEvent(up);
  };
  click(false);
  EXPECT_TRUE(clicks.empty());
  click(true);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_NEAR(clicks[0].x, node.x, 5.0);
  EXPECT_NEAR(clicks[0].y, node.y, 5.0);
  EXPECT_NEAR(clicks[0].z, z, 5.0);
  w.view->CloseMeshSetDialog();
}

TEST_F(ViewGl, JpegAndMoviesOfTheView) {
  COrbeckDoc doc;
  MakeTerrain(doc, 41, 10.0);
  doc.m_Property.outputSetting.outputFolder = (dir.path() / "shot").string();
  doc.m_strDataPath = (dir.path() / "case.svt").string();
  {
    ViewWindow w(doc);
    int width = 0, height = 0;
    w.view->GetClientSize(&width, &height);
    ASSERT_TRUE(w.view->SaveJpegFile(""));
    const fs::path jpeg = dir.path() / "shot_000000.jpg";
    ASSERT_TRUE(fs::exists(jpeg));
    const std::string probe = RunTool("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" +
                                      jpeg.string() + "'");
    EXPECT_EQ(probe, std::to_string(width) + "," + std::to_string(height) + "\n");
    // Decoded by an independent decoder: white corner, terrain centre.
    const fs::path raw = dir.path() / "shot.rgb";
    RunTool("ffmpeg -v error -y -i '" + jpeg.string() + "' -f rawvideo -pix_fmt rgb24 '" +
            raw.string() + "'");
    const auto bytes = platform::ReadWholeFile(raw);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(width) * height * 3);
    EXPECT_GT(bytes[0], 240);
    const std::size_t centre = (static_cast<std::size_t>(height / 2) * width + width / 2) * 3;
    EXPECT_LT(bytes[centre] + bytes[centre + 1] + bytes[centre + 2], 700);

    // Capture area 1 (the application) still copies only the view's own
    // picture: the same size, and the same pixels as area 0.
    doc.m_Property.outputSetting.clipApplicationArea = 1;
    const fs::path area1 = dir.path() / "area1.jpg";
    ASSERT_TRUE(w.view->SaveJpegFile(area1.string()));
    EXPECT_EQ(RunTool("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" +
                      area1.string() + "'"),
              std::to_string(width) + "," + std::to_string(height) + "\n");
    doc.m_Property.outputSetting.clipApplicationArea = 0;

    w.view->StartMovie();
    ASSERT_TRUE(w.view->IsRecording());
    w.view->AddMovieFrame();
    w.view->AddMovieFrame();
    w.view->EndMovie();
    const fs::path movie = dir.path() / "shot_movie.avi";
    const std::string info = RunTool(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames,r_frame_rate,width,height -of default=nw=1 '" + movie.string() + "'");
    EXPECT_NE(info.find("nb_read_frames=3"), std::string::npos) << info;
    EXPECT_NE(info.find("r_frame_rate=10/1"), std::string::npos) << info;
    EXPECT_NE(info.find("width=" + std::to_string(width)), std::string::npos) << info;
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + movie.string() + "' -f null - 2>&1"), "");

    // Interrupted by destroying the view: the movie still plays.
    doc.m_Property.outputSetting.outputFolder = (dir.path() / "cut").string();
    w.view->StartMovie();
    w.view->AddMovieFrame();
  }
  const fs::path cut = dir.path() / "cut_movie.avi";
  ASSERT_TRUE(fs::exists(cut));
  EXPECT_EQ(RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                    "stream=nb_read_frames -of csv=p=0 '" + cut.string() + "'"),
            "2\n");
}

TEST_F(ViewGl, TextLayerDrawsJapaneseWithACjkFont) {
  EXPECT_FALSE(CGlTextDrawer::FontFace().empty());
  const auto jp = CGlTextDrawer::Render("日本語", true, Point3D(0, 0, 0.6));
  const auto latin = CGlTextDrawer::Render("abc", true, Point3D(0, 0, 0.6));
  const auto one = CGlTextDrawer::Render("日", true, Point3D(0, 0, 0.6));
  // Three full-width glyphs of the 20-pixel cell, not nine byte glyphs.
  EXPECT_GE(one.height, 18);
  EXPECT_GE(one.width, one.height / 2);
  EXPECT_NEAR(jp.width, 3 * one.width, 3);
  EXPECT_LT(latin.width, jp.width);
  int covered = 0;
  for (std::size_t k = 3; k < jp.rgba.size(); k += 4) covered += jp.rgba[k] > 128 ? 1 : 0;
  EXPECT_GT(covered, 100);
  EXPECT_EQ(jp.rgba[2], 153);  // the line's colour (0, 0, 0.6)
}

// The movie's format is asked in Japanese, as every other question.
TEST_F(ViewGl, MovieFormatChooserSpeaksJapanese) {
  COrbeckDoc doc;
  ViewWindow w(doc);
  w.view->SetMovieCodecChooser(nullptr);
  std::string caption, message;
  std::vector<std::string> choices;
  wxTheApp->CallAfter([&] {
    for (wxWindow* top : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxSingleChoiceDialog*>(top); d != nullptr && d->IsModal()) {
        caption = d->GetTitle().utf8_string();
        for (wxWindow* c : d->GetChildren())
          if (auto* t = dynamic_cast<wxStaticText*>(c)) message += t->GetLabel().utf8_string();
          else if (auto* l = dynamic_cast<wxListBox*>(c))
            for (unsigned k = 0; k < l->GetCount(); ++k) choices.push_back(l->GetString(k).utf8_string());
        d->EndModal(wxID_CANCEL);
      }
  });
  doc.m_Property.outputSetting.aviFrameRate = 5;
  w.view->StartMovie();  // asks for the format; cancelled, no movie
  EXPECT_FALSE(w.view->IsRecording());
  EXPECT_EQ(caption, "動画の出力");
  EXPECT_EQ(message, "動画ファイルの圧縮形式を選んでください:");
  EXPECT_EQ(choices, (std::vector<std::string>{"Motion JPEG 圧縮 (MJPG)", "無圧縮のフレーム (DIB)"}));
}

TEST_F(ViewGl, MessageWindowListsLinesAndStops) {
  COrbeckDoc doc;
  MakeTerrain(doc, 11, 10.0);
  ViewWindow w(doc);
  w.view->OpenMessageWindow("Landslide Simulation running...", "Current", 1, 1);
  w.view->AddMessageText("(1 / 2) Making File 地形.dat");
  auto* editor = static_cast<CMessageWindowEditor*>(w.view->GetMessageWindow());
  ASSERT_NE(editor, nullptr);
  CDialogShowText* dialog = editor->GetDialog();
  EXPECT_EQ(dialog->GetTitle().utf8_string(), "Landslide Simulation running...");
  ASSERT_EQ(dialog->GetLineCount(), 1);
  EXPECT_EQ(dialog->GetLineText(0, 1), "(1 / 2) Making File 地形.dat");
  EXPECT_EQ(dialog->GetLineText(0, 0).substr(0, 5), "0:00:");
  EXPECT_EQ(dialog->GetTimeText(), "Time " + dialog->GetLineText(0, 0));
  doc.m_Property.calcCondition.analysisMode = 1;
  dialog->RequestStop();
  EXPECT_EQ(doc.m_Tsunami.stop, 1);
  doc.m_Tsunami.stop = 0;
  dialog->RequestStop();  // once only in the tsunami modes
  EXPECT_EQ(doc.m_Tsunami.stop, 0);
  w.view->CloseMessageWindow();
  EXPECT_EQ(w.view->GetMessageWindow(), nullptr);
}

// A flood of lines keeps the window's history bounded and costs little;
// the list follows a few times a second; the end state disables Stop;
// Escape, Enter and the close box close the window; a window opened again
// has its Stop back.
TEST_F(ViewGl, MessageWindowTakesAFloodOfLinesAndCloses) {
  COrbeckDoc doc;
  MakeTerrain(doc, 11, 10.0);
  doc.m_Property.calcCondition.analysisMode = 2;
  ViewWindow w(doc);
  const auto dialogOf = [&]() -> CDialogShowText* {
    auto* editor = static_cast<CMessageWindowEditor*>(w.view->GetMessageWindow());
    return editor != nullptr ? editor->GetDialog() : nullptr;
  };
  w.view->OpenMessageWindow("Tsunami Simulation running...", "tidemill", 1, 1);
  CDialogShowText* dialog = dialogOf();
  ASSERT_NE(dialog, nullptr);
  const int lines = 200000;
  for (int k = 0; k < lines; ++k)
    w.view->AddMessageText("     " + std::to_string(k) + "    /  200000  i-size:   77  j-size:   47");
  const int kept = static_cast<int>(CMessageLog::kDefaultCapacity);
  ASSERT_EQ(dialog->GetLineCount(), kept + 1);
  EXPECT_NE(dialog->GetLineText(0, 1).find(std::to_string(lines - kept)), std::string::npos)
      << dialog->GetLineText(0, 1);
  EXPECT_EQ(dialog->GetLineText(kept, 1).substr(0, 11), "     199999");
  dialog->ShowPendingLines();
  EXPECT_EQ(dialog->GetShownLineCount(), kept + 1);

  // Stop acts once per window; the end state turns it off.
  dialog->RequestStop();
  EXPECT_EQ(doc.m_Tsunami.stop, 1);
  doc.m_Tsunami.stop = 0;
  w.view->ShowMessageState("津波シミュレーションが終了しました。", true);
  EXPECT_FALSE(dialog->IsStopEnabled());
  EXPECT_EQ(dialog->GetStateText(), "津波シミュレーションが終了しました。");

  const auto key = [&](int code) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(event);
    Pump();
  };
  key(WXK_ESCAPE);
  EXPECT_EQ(w.view->GetMessageWindow(), nullptr);
  w.view->OpenMessageWindow("again", "tidemill", 1, 1);
  dialog = dialogOf();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetLineCount(), 0);
  dialog->RequestStop();  // a fresh window: Stop acts again
  EXPECT_EQ(doc.m_Tsunami.stop, 1);
  doc.m_Tsunami.stop = 0;
  key(WXK_RETURN);
  EXPECT_EQ(w.view->GetMessageWindow(), nullptr);
  w.view->OpenMessageWindow("close box", "tidemill", 1, 1);
  ASSERT_NE(dialogOf(), nullptr);
  EXPECT_TRUE(dialogOf()->HasFlag(wxCLOSE_BOX));
  dialogOf()->Close();
  Pump();
  EXPECT_EQ(w.view->GetMessageWindow(), nullptr);
}

// What a flood of lines costs does not depend on their number: with the
// clock standing still, 200,000 lines bring the list up to date and let
// waiting messages through once (at the first line); the list shows what
// arrived when a quarter of a second has passed, and messages get through
// again after 40 ms. The history keeps the newest lines.
TEST_F(ViewGl, MessageWindowShowsAFloodOfLinesAFewTimesASecond) {
  COrbeckDoc doc;
  MakeTerrain(doc, 11, 10.0);
  ViewWindow w(doc);
  struct CountingPump : platform::MessagePump {
    void PumpPending() override { ++pumps; }
    int pumps = 0;
  } pump;
  platform::MessagePump* const installed = platform::SetMessagePump(&pump);
  using namespace std::chrono_literals;
  CMessageLog::Clock::time_point now = CMessageLog::Clock::time_point{} + 1h;
  MessageWindowSetup setup{"Tsunami Simulation running...", "tidemill", 1, 1};
  auto* dialog = new CDialogShowText(w.frame, doc, *w.view, setup, [&] { return now; });
  dialog->Show();

  const int lines = 200000;
  for (int k = 0; k < lines; ++k)
    dialog->AddLine("     " + std::to_string(k) + "    /  200000  i-size:   77  j-size:   47");
  const int kept = static_cast<int>(CMessageLog::kDefaultCapacity);
  EXPECT_EQ(dialog->GetLineCount(), kept + 1);  // the note on the dropped lines, then the kept
  EXPECT_EQ(dialog->GetShownLineCount(), 1);    // shown once, at the first line
  EXPECT_EQ(pump.pumps, 1);
  EXPECT_EQ(dialog->GetTimeText(), "Time 0:00:00.0");

  now += 249ms;
  dialog->AddLine("not yet");
  EXPECT_EQ(dialog->GetShownLineCount(), 1);
  EXPECT_EQ(pump.pumps, 2);
  now += 1ms;
  dialog->AddLine("shown");
  EXPECT_EQ(dialog->GetShownLineCount(), kept + 1);
  EXPECT_EQ(dialog->GetLineText(kept, 1), "shown");
  EXPECT_EQ(dialog->GetTimeText(), "Time 0:00:00.2");
  EXPECT_EQ(pump.pumps, 2);  // 1 ms after the last one

  platform::SetMessagePump(installed);
  dialog->Destroy();
  Pump();
}

TEST_F(ViewGl, LandslideRunDrawsTheMovingMassByClass) {
  std::unique_ptr<COrbeckDoc> doc(NewDocWithEngine());
  MakeTerrain(*doc, 41, 10.0);
  CDataOutputSetting& o = doc->m_Property.outputSetting;
  o.massDisplayMode = 2;  // per mesh
  o.classColors[0] = Point3D(0, 1, 0);
  o.classThresholds = {0.01, 20, 40, 60, 80, 100};
  o.staticSpeedLimit = 0.0;
  o.comment = "注釈 Japanese note";
  ViewWindow w(*doc, wxSize(640, 480));
  ASSERT_TRUE(RunLandslide(*doc, *w.view, 20));
  const RgbImage image = w.Image();
  const int green = Count(image, [](Rgb c) { return c.r < 30 && c.g > 220 && c.b < 30; });
  EXPECT_GT(green, 200);
  // The run texts in the upper-left corner.
  int text = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) text += IsWhite(At(image, x, y)) ? 0 : 1;
  EXPECT_GT(text, 200);
  wx_testing::SaveShot(
      wxImage(image.width, image.height, const_cast<unsigned char*>(image.pixels.data()), true),
      "view_moving_mass");

  // Spheres by class for the picture of the report.
  o.massDisplayMode = 0;
  doc->m_Property.fieldDraw.drawInitialMass = 1;
  const RgbImage spheres = w.Image();
  EXPECT_GT(Count(spheres, [](Rgb c) { return c.g > 120 && c.r < c.g / 2 && c.b < c.g / 2; }), 100);
  // The next frames, drawn from the kept lists, are the same picture.
  EXPECT_EQ(w.Image().pixels, spheres.pixels);
  EXPECT_EQ(w.Image().pixels, spheres.pixels);
  wx_testing::SaveShot(
      wxImage(spheres.width, spheres.height, const_cast<unsigned char*>(spheres.pixels.data()), true),
      "view_spheres");
  wx_testing::Shot(w.frame, "view_spheres_window");
}

// The frame counts an AVI file states: the main header's total, the video
// stream header's length, the video entries of the index.
struct AviCounts {
  long totalFrames = -1, streamLength = -1, indexFrames = -1;
};

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void WalkRiff(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end, AviCounts& c) {
  while (at + 8 <= end) {
    const std::string id(reinterpret_cast<const char*>(&b[at]), 4);
    const std::size_t size = Le32(b, at + 4), data = at + 8;
    if (data + size > end) return;
    if (id == "RIFF" || id == "LIST") {
      WalkRiff(b, data + 4, data + size, c);
    } else if (id == "avih" && size >= 20) {
      c.totalFrames = Le32(b, data + 16);
    } else if (id == "strh" && size >= 36 && std::string(reinterpret_cast<const char*>(&b[data]), 4) == "vids") {
      c.streamLength = Le32(b, data + 32);
    } else if (id == "idx1") {
      c.indexFrames = 0;
      for (std::size_t e = data; e + 16 <= data + size; e += 16)
        if (b[e] == '0' && b[e + 1] == '0' && b[e + 2] == 'd' && (b[e + 3] == 'c' || b[e + 3] == 'b'))
          ++c.indexFrames;
    }
    at = data + size + (size & 1);
  }
}

AviCounts ReadAviCounts(const fs::path& file) {
  const std::vector<std::uint8_t> b = platform::ReadWholeFile(file);
  AviCounts c;
  WalkRiff(b, 0, b.size(), c);
  return c;
}

// The bundled landslide sample, run in landslide mode with JPEG and AVI
// output on: one image and one movie frame for the start and for every
// output step, and the movie's headers and index tell that number. As
// stored the sample writes a result set every second of its 16 s run; with
// every step an output step the image of step 1 must not replace the image
// of the start.
TEST_F(ViewGl, SampleRunWritesAnImageAndAFramePerOutputStep) {
  const char* source = std::getenv("MORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  struct Case {
    const char* name;
    bool everyStep;
    std::vector<int> imageSteps;
  };
  // 225 steps of 0.04 s sum to a hair under 9 s, which reaches 9 s within
  // the roundings of the sum: every output falls on the step of its time.
  std::vector<int> everySecond = {0};
  for (int step = 25; step <= 400; step += 25) everySecond.push_back(step);
  std::vector<int> everyStep;
  for (int step = 0; step <= 20; ++step) everyStep.push_back(step);
  const Case cases[] = {{"every-second", false, everySecond}, {"every-step", true, everyStep}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir.path() / c.name;
    fs::create_directories(root);
    const fs::path casePath = root / "slope.mvx21";
    fs::copy_file(fs::path(source) / "samples/landslide/slope.mvx21", casePath);
    std::unique_ptr<COrbeckDoc> doc(NewDocWithEngine());
    platform::ScopedMessageBoxHook boxes;
    ASSERT_EQ(doc->LoadDocumentFile(casePath.string()), 1);
    COrbeckProperty& p = doc->m_Property;
    p.calcCondition.analysisMode = 0;
    CDataOutputSetting& o = p.outputSetting;
    ASSERT_EQ(o.saveResults, 1);
    const fs::path results = root / "slope";
    fs::create_directories(results);
    o.resultFolder = results.string();
    o.itemJpeg = 1;
    o.itemAvi = 1;
    o.outputFolder = "frames";
    if (c.everyStep) {
      o.intervalByTime = 0;
      o.outputInterval = 1;
      o.stepLimit = 20;
    }
    {
      ViewWindow w(*doc, wxSize(320, 240));
      CSlideMovement* engine = doc->GetMovement();
      ASSERT_NE(engine, nullptr);
      engine->ResetMovement(false);
      engine->AttachDocument(&p, doc.get(), w.view);
      doc->m_bCalculating = 1;
      doc->m_nDisplayMode = 2;
      ASSERT_TRUE(engine->SimulationReadyGo());
      doc->m_bCalculating = 0;
      EXPECT_FALSE(w.view->IsRecording());
    }
    for (const auto& box : boxes.Shown()) ADD_FAILURE() << box.text;
    std::set<std::string> images, want;
    for (const auto& e : fs::directory_iterator(root))
      if (e.path().filename().string().rfind("frames_", 0) == 0 && e.path().extension() == ".jpg")
        images.insert(e.path().filename().string());
    for (int step : c.imageSteps) want.insert(platform::Format("frames_%06d.jpg", step));
    EXPECT_EQ(images, want);
    if (!c.everyStep) {
      int sets = 0;
      for (const auto& e : fs::directory_iterator(results))
        if (e.path().filename().string().rfind("G", 0) == 0 && e.path().extension() == ".dat") ++sets;
      EXPECT_EQ(sets, static_cast<int>(want.size()));
    }
    const int frames = static_cast<int>(want.size());
    const fs::path movie = root / "frames_movie.avi";
    ASSERT_TRUE(fs::exists(movie));
    const AviCounts counts = ReadAviCounts(movie);
    EXPECT_EQ(counts.totalFrames, frames);
    EXPECT_EQ(counts.streamLength, frames);
    EXPECT_EQ(counts.indexFrames, frames);
    EXPECT_EQ(RunTool("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                      "stream=nb_read_frames -of csv=p=0 '" + movie.string() + "'"),
              std::to_string(frames) + "\n");
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + movie.string() + "' -f null - 2>&1"), "");
  }
}

// The unstable-mass spheres of a case before a run: they sit on their
// nodes, and a changed thickness field moves them in the next frame (the
// kept batch of spheres is not drawn for a different set of nodes).
TEST_F(ViewGl, UnstableMassSpheresFollowTheThicknessField) {
  COrbeckDoc doc;
  MakeTerrain(doc, 41, 10.0);
  COrbeckProperty& p = doc.m_Property;
  p.fieldDraw.drawAxes = 0;
  p.fieldDraw.drawUnstableMass = 1;
  p.fieldDraw.backgroundColor = 0x000000;
  // Every node in the enlargement area: the spheres take its colour.
  p.meshParam.areaCode.assign(41 * 41, 2.0);
  p.outputSetting.extensionAreaColor = Point3D(0, 0, 1);
  ViewWindow w(doc, wxSize(640, 480));
  const auto blue = [](Rgb c) { return c.b > 100 && c.r < c.b / 3 && c.g < c.b / 3; };
  // Blue pixels and the mean column of them.
  const auto spheres = [&](const RgbImage& image) {
    long n = 0, sum = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (blue(At(image, x, y))) ++n, sum += x;
    return std::make_pair(n, n > 0 ? static_cast<double>(sum) / n : -1.0);
  };
  p.fieldDraw.drawUnstableMass = 0;
  EXPECT_EQ(spheres(w.Image()).first, 0);
  p.fieldDraw.drawUnstableMass = 1;
  const RgbImage first = w.Image();
  const auto [count, column] = spheres(first);
  EXPECT_GT(count, 500);
  // Drawn again unchanged (from the kept lists): the very same picture.
  EXPECT_EQ(w.Image().pixels, first.pixels);
  EXPECT_EQ(w.Image().pixels, first.pixels);
  // Lit: a sphere shows a range of shades, not one flat colour.
  int bright = 0, dark = 0;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x) {
      const Rgb c = At(first, x, y);
      if (!blue(c)) continue;
      bright += c.b > 200 ? 1 : 0;
      dark += c.b < 160 ? 1 : 0;
    }
  EXPECT_GT(bright, 20);
  EXPECT_GT(dark, 20);

  // The same number of thick nodes, moved to the west edge.
  const auto setMass = [&](int from, int to) {
    std::vector<double> thick(41 * 41, 0.0);
    for (int j = 9; j < 20; ++j)
      for (int i = from; i <= to; ++i) thick[static_cast<std::size_t>(j) * 41 + i] = 3.0;
    doc.GetField(2).SetMeshValues(thick.data());
  };
  setMass(14, 26);
  const RgbImage same = w.Image();
  const auto [sameCount, sameColumn] = spheres(same);
  setMass(1, 13);
  const auto [movedCount, movedColumn] = spheres(w.Image());
  EXPECT_GT(movedCount, 500);
  EXPECT_LT(movedColumn, sameColumn - 50.0);
  // Back again: the very same picture.
  setMass(14, 26);
  EXPECT_EQ(w.Image().pixels, same.pixels);
  EXPECT_NEAR(static_cast<double>(sameCount), static_cast<double>(count), count * 0.2);
  EXPECT_NEAR(sameColumn, column, 40.0);

  // Zoomed in until the spheres run off every side of the window: those
  // cut by the edges still show, so no run of spheres partly in the view
  // is skipped.
  for (int k = 0; k < 2; ++k) {
    CField& f = doc.GetField(k);
    f.scaleX = f.scaleY = f.scaleZ = 2.0;
  }
  std::vector<double> thick(41 * 41, 3.0);
  doc.GetField(2).SetMeshValues(thick.data());
  for (int pass = 0; pass < 2; ++pass) {  // from the arrays, then from the lists
    const RgbImage zoomed = w.Image();
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < zoomed.height; ++y) {
      left += blue(At(zoomed, 0, y)) ? 1 : 0;
      right += blue(At(zoomed, zoomed.width - 1, y)) ? 1 : 0;
    }
    for (int x = 0; x < zoomed.width; ++x) {
      top += blue(At(zoomed, x, 0)) ? 1 : 0;
      bottom += blue(At(zoomed, x, zoomed.height - 1)) ? 1 : 0;
    }
    EXPECT_GT(left, 10) << pass;
    EXPECT_GT(right, 10) << pass;
    EXPECT_GT(top, 10) << pass;
    EXPECT_GT(bottom, 10) << pass;
  }
}

// The outline of a named region lies on the terrain while regions are
// edited: it shows over the ground in the region's colour (a line under the
// ground would be hidden), and not while editing is off.
TEST_F(ViewGl, RegionOutlineIsDrapedOverTheTerrain) {
  COrbeckDoc doc;
  MakeTerrain(doc, 41, 10.0);
  doc.m_Property.fieldDraw.drawAxes = 0;
  doc.m_Property.fieldDraw.selectedAreaColor = 0xFF00FF;  // magenta
  CPolyArea& region = doc.m_Property.polyAreas.GetAt(0);
  region.outline.Add(1100.0, 2100.0);
  region.outline.Add(1300.0, 2100.0);
  region.outline.Add(1300.0, 2300.0);
  region.outline.Add(1100.0, 2300.0);
  region.cacheStale = true;
  ViewWindow w(doc);
  // Half-transparent magenta over the land tones: red and blue well above
  // green (the land tones have little blue).
  const auto magenta = [](Rgb c) { return c.r - c.g > 30 && c.b - c.g > 30; };
  doc.m_bPolygonEdit = 0;
  const int off = Count(w.Image(), magenta);
  doc.m_bPolygonEdit = 1;
  const RgbImage on = w.Image();
  EXPECT_LT(off, 10);
  EXPECT_GT(Count(on, magenta), 200);
}

// The coloured wave surface of the tsunami modes is laid out on the tsunami
// mesh's own grid: a mesh of half the node count at twice the pitch covers
// the calculation area as a mesh on the calculation grid does, and a mesh
// of half the width covers about half of it.
TEST_F(ViewGl, WaveSurfaceUsesTheTsunamiMeshesOwnGrid) {
  const auto greenPixels = [](int meshNx, int meshNy, double pitch) {
    COrbeckDoc doc;
    CDataCalcArea& a = doc.m_Property.calcArea;
    a.xmin = 1000.0;
    a.ymin = 2000.0;
    a.nx = a.ny = 41;
    a.dx = a.dy = 10.0;
    a.UpdateMaximum();
    for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) doc.GetField(k).SetProperty(&doc.m_Property);
    // A flat sea floor well below the water.
    std::vector<double> ground(41 * 41, -30.0);
    doc.GetField(0).SetMeshValues(ground.data());
    CDataFieldDraw& draw = doc.m_Property.fieldDraw;
    draw.drawAxes = 0;
    draw.unlitColoredSurface = 1;
    draw.planeTransparency = 0.0;
    for (Point4D& stop : draw.waveColorStops) {
      stop.x = 0.0;
      stop.y = 1.0;
      stop.z = 0.0;
    }
    for (int k = 0; k < 5; ++k) draw.waveColorStops[static_cast<std::size_t>(k)].t = 2.0 - k;
    doc.m_Property.calcCondition.analysisMode = 1;
    CDataCalcArea m = a;
    m.nx = meshNx;
    m.ny = meshNy;
    m.dx = m.dy = pitch;
    m.UpdateMaximum();
    EXPECT_TRUE(doc.m_Tsunami.AddMesh(m));
    CTsunamiMesh* mesh = doc.m_Tsunami.GetMesh(0);
    EXPECT_NE(mesh, nullptr);
    if (mesh == nullptr) return -1;
    for (int r = 0; r < meshNy; ++r)
      for (int i = 0; i < meshNx; ++i) mesh->SetLevel(i, r, 0.5, false);
    doc.m_bHasResults = 1;
    doc.m_nDisplayMode = 4;
    ViewWindow w(doc);
    for (int f = 0; f < 5; ++f) scene::ResetFieldPlacement(doc.GetField(f), 1);
    const RgbImage image = w.Image();
    return Count(image, [](Rgb c) { return c.g > 240 && c.r < 20 && c.b < 20; });
  };
  const int calcGrid = greenPixels(41, 41, 10.0);
  const int coarse = greenPixels(21, 21, 20.0);
  const int halfWidth = greenPixels(21, 41, 10.0);
  ASSERT_GT(calcGrid, 2000);
  EXPECT_NEAR(coarse, calcGrid, calcGrid / 10);
  EXPECT_GT(halfWidth, calcGrid * 3 / 10);
  EXPECT_LT(halfWidth, calcGrid * 7 / 10);
}

}  // namespace
