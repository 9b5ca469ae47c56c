// The 3D view on a real display (run under xvfb-run with Mesa): known
// scenes checked by their pixels, picking, JPEG and AVI files checked by
// ffprobe and ffmpeg, the text layer, a landslide run drawing the moving
// mass, and the frame rate of a 200 x 200 case.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/files.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/wx_platform.h"
#include "view/wx/message_window.h"
#include "view/wx/orbeck_view.h"

namespace {

namespace fs = std::filesystem;

std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

class Frame : public IViewFrame {
 public:
  std::intptr_t SendFrameMessage(FrameMessage, std::intptr_t) override { return 0; }
  std::string GetAppTitle() const override { return "MORVANE"; }
  void ShowRunProgress(const std::string& text) override { last = text; }
  void SetDisplayMode(std::int32_t) override {}
  std::string last;
};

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

void Pump() {
  for (int k = 0; k < 5; ++k) wxYield();
}

// A case of n x n nodes, pitch d: ground rising to the north with a ridge,
// a 3 m thick mass on a sliding surface in the middle.
void MakeTerrain(COrbeckDoc& doc, int n, double d) {
  COrbeckProperty& p = doc.m_Property;
  CDataCalcArea& a = p.calcArea;
  a.xmin = 1000.0;
  a.ymin = 2000.0;
  a.nx = a.ny = n;
  a.dx = a.dy = d;
  a.UpdateMaximum();
  for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) doc.GetField(k).SetProperty(&p);
  std::vector<double> ground(static_cast<std::size_t>(n) * n), slip(ground.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * n + i;
      const double x = static_cast<double>(i) / (n - 1), y = 1.0 - static_cast<double>(j) / (n - 1);
      ground[k] = 20.0 + 60.0 * y + 15.0 * std::sin(3.0 * x) * y;
      const bool mass = i > n / 3 && i < 2 * n / 3 && j > n / 5 && j < n / 2;
      slip[k] = ground[k] - (mass ? 3.0 : 0.0);
    }
  doc.GetField(0).SetMeshValues(ground.data());
  doc.GetField(1).SetMeshValues(slip.data());
  std::vector<double> thick(ground.size());
  for (std::size_t k = 0; k < thick.size(); ++k) thick[k] = ground[k] - slip[k];
  doc.GetField(2).SetMeshValues(thick.data());
  doc.GetField(2).valueSurface = true;
  p.fieldDraw.surfaceSelection = 2;
  p.fieldDraw.drawPlane = 0;
  p.calcCondition.analysisMode = 0;
}

struct ViewWindow {
  explicit ViewWindow(COrbeckDoc& doc, wxSize size = wxSize(480, 360)) {
    frame = new wxFrame(nullptr, wxID_ANY, "MORVANE 3D view test", wxPoint(0, 0), size);
    view = new COrbeckView(frame, doc, link);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    Pump();
    view->SetMovieCodecChooser([](MovieCodec& c) {
      c = MovieCodec::MotionJpeg;
      return true;
    });
  }
  ~ViewWindow() {
    frame->Destroy();
    Pump();
  }
  RgbImage Image() {
    RgbImage image;
    EXPECT_TRUE(view->ReadViewImage(image));
    return image;
  }
  Frame link;
  wxFrame* frame = nullptr;
  COrbeckView* view = nullptr;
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

// Runs the landslide engine of the document on the view.
void RunLandslide(COrbeckDoc& doc, COrbeckView& view, int steps) {
  COrbeckProperty& p = doc.m_Property;
  const CDataCalcArea& a = p.calcArea;
  p.calcCondition.correctionVolumeRatio = 1e9;
  p.meshParam.Allocate(a.nx, a.ny);
  p.meshParam.motionCohesion = p.meshParam.innerCohesion = 0.0;
  p.meshParam.apparentFrictionMode = 0;
  auto arrays = p.meshParam.Arrays();
  const double soil[10] = {0, 0.1, 0.5, 0.1, 0, 0.1, 0, 0, 0.5, 18.0};
  for (int k = 0; k < 10; ++k) std::fill(arrays[k]->begin(), arrays[k]->end(), soil[k]);
  CDataOutputSetting& o = p.outputSetting;
  o.saveResults = 0;
  o.intervalByTime = 0;
  o.outputInterval = 5;
  o.stepLimit = steps;
  o.minSimulationTime = 1e9;
  p.timeStep.useConstantStep = 1;
  p.timeStep.constantTimeStep = 0.05;
  CSlideMovement* engine = doc.GetMovement();
  ASSERT_NE(engine, nullptr);
  engine->ResetMovement(false);
  engine->AttachDocument(&p, &doc, &view);
  doc.m_bCalculating = 1;
  doc.m_nDisplayMode = 2;
  ASSERT_TRUE(engine->SimulationReadyGo());
  doc.m_bCalculating = 0;
  doc.m_bHasResults = 1;
}

COrbeckDoc* NewDocWithEngine() {
  SlideEngines engines;
  engines.interactive = std::make_unique<CSlideMovement>();
  return new COrbeckDoc(std::move(engines));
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
  RunLandslide(*doc, *w.view, 20);
  const RgbImage image = w.Image();
  const int green = Count(image, [](Rgb c) { return c.r < 30 && c.g > 220 && c.b < 30; });
  EXPECT_GT(green, 200);
  // The run texts in the upper-left corner.
  int text = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) text += IsWhite(At(image, x, y)) ? 0 : 1;
  EXPECT_GT(text, 200);
  wxImage(image.width, image.height, const_cast<unsigned char*>(image.pixels.data()), true)
      .SaveFile("view_moving_mass.png", wxBITMAP_TYPE_PNG);

  // Spheres by class for the picture of the report.
  o.massDisplayMode = 0;
  doc->m_Property.fieldDraw.drawInitialMass = 1;
  const RgbImage spheres = w.Image();
  wxImage(spheres.width, spheres.height, const_cast<unsigned char*>(spheres.pixels.data()), true)
      .SaveFile("view_spheres.png", wxBITMAP_TYPE_PNG);
  if (const char* hold = std::getenv("MORVANE_VIEW_HOLD_SECONDS")) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(hold));
    while (std::chrono::steady_clock::now() < until) {
      w.view->Refresh();
      Pump();
      wxMilliSleep(50);
    }
  }
}

TEST_F(ViewGl, FrameRateOfA200By200Case) {
  std::unique_ptr<COrbeckDoc> doc(NewDocWithEngine());
  MakeTerrain(*doc, 200, 5.0);
  doc->m_Property.outputSetting.massDisplayMode = 0;
  ViewWindow w(*doc, wxSize(800, 600));
  RunLandslide(*doc, *w.view, 2);
  const auto measure = [&](int mode) {
    doc->m_Property.outputSetting.massDisplayMode = mode;
    RgbImage image;
    w.view->ReadViewImage(image);  // warm up (display lists)
    const int frames = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < frames; ++k) w.view->ReadViewImage(image);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return frames / s;
  };
  const double spheres = measure(0), cells = measure(2), terrain = measure(1);
  std::printf("[ fps ] renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("[ fps ] 200 x 200 landslide case, 800 x 600: spheres %.1f, per mesh %.1f, "
              "terrain %.1f frames/s\n", spheres, cells, terrain);
  EXPECT_GT(spheres, 1.0);
  EXPECT_GT(terrain, 1.0);
}

}  // namespace
