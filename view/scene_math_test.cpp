// The scene arithmetic without a display: camera and picking, navigation,
// view points, the model range, the frame plan, colours, spheres, marker,
// triad, outline edges and the texts.
#include "view/scene_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "conditions/orbeck_property.h"
#include "model/field.h"

namespace {

using scene::Matrix4;

// A perspective camera (gluPerspective 40 deg) looking at a field turned
// like the view's default, as column-major matrices.
Matrix4 Perspective(double fovy, double aspect, double zNear, double zFar) {
  const double f = 1.0 / std::tan(fovy * M_PI / 360.0);
  Matrix4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1.0;
  m[14] = 2.0 * zFar * zNear / (zNear - zFar);
  return m;
}

Matrix4 Translate(double x, double y, double z) {
  Matrix4 m = scene::IdentityMatrix();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

Matrix4 RotateX(double degrees) {
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  Matrix4 m = scene::IdentityMatrix();
  m[5] = c;
  m[6] = s;
  m[9] = -s;
  m[10] = c;
  return m;
}

TEST(Picking, ProjectionAndUnprojectionRoundTrip) {
  const Matrix4 projection = scene::Multiply(Perspective(40, 4.0 / 3.0, 250, 2500), Translate(0, 0, -750));
  const Matrix4 modelview = scene::Multiply(RotateX(-45), Translate(-250, -250, 0));
  const scene::Viewport vp{0, 0, 400, 300};
  for (const Point3D p : {Point3D(250, 250, 0), Point3D(10, 480, 35), Point3D(400, 20, -12)}) {
    Point3D window, back;
    ASSERT_TRUE(scene::Project(p, modelview, projection, vp, window));
    EXPECT_GT(window.z, 0.0);
    EXPECT_LT(window.z, 1.0);
    ASSERT_TRUE(scene::UnProject(window, modelview, projection, vp, back));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
    EXPECT_NEAR(back.z, p.z, 1e-6);
  }
  // The centre of the model lies in the middle of the viewport.
  Point3D centre;
  scene::Project(Point3D(250, 250, 0), modelview, projection, vp, centre);
  EXPECT_NEAR(centre.x, 200.0, 1e-9);
  EXPECT_NEAR(centre.y, 150.0, 1e-9);
}

TEST(Picking, PickedPixelGivesTheWorldPointAndSingularMatricesGiveNothing) {
  const Matrix4 projection = scene::Multiply(Perspective(40, 1.0, 250, 2500), Translate(0, 0, -750));
  const Matrix4 modelview = scene::Multiply(RotateX(-30), Translate(-250, -250, 0));
  const scene::Viewport vp{0, 0, 300, 300};
  const Point3D world(310, 180, 25);  // scene origin (xmin, ymin) = (1000, 2000)
  Point3D window;
  ASSERT_TRUE(scene::Project(world, modelview, projection, vp, window));
  // The mouse reports rows from the top; the depth is the one at that pixel.
  const int x = static_cast<int>(window.x);
  const int y = 300 - 1 - static_cast<int>(window.y);
  EXPECT_EQ(scene::FramebufferRow(300, y), static_cast<int>(window.y));
  const auto picked = scene::PickWorldPoint(x, y, static_cast<float>(window.z), 300, modelview,
                                            projection, vp, 1000.0, 2000.0);
  ASSERT_TRUE(picked.has_value());
  // Within a pixel's footprint (about 2 m at this distance).
  EXPECT_NEAR(picked->x, 1310.0, 2.5);
  EXPECT_NEAR(picked->y, 2180.0, 2.5);
  EXPECT_NEAR(picked->z, 25.0, 2.5);

  Matrix4 singular{};
  EXPECT_FALSE(scene::PickWorldPoint(x, y, 0.5f, 300, singular, projection, vp, 0, 0).has_value());
}

TEST(Picking, BoxesOutOfTheViewVolumeAreTold) {
  // The eye at z = 750 looking down -z, near 250, far 2500, 40 degrees.
  const Matrix4 clip = scene::Multiply(Perspective(40, 4.0 / 3.0, 250, 2500), Translate(0, 0, -750));
  struct Case {
    const char* what;
    Point3D lo, hi;
    bool outside;
  };
  const Case cases[] = {
      {"small, in the middle", {-5, -5, -5}, {5, 5, 5}, false},
      {"far to the right", {900, -5, -5}, {1000, 5, 5}, true},
      {"far above", {-5, 600, -5}, {5, 700, 5}, true},
      {"across the right edge", {0, -5, -5}, {900, 5, 5}, false},
      {"between the eye and the near plane", {-5, -5, 600}, {5, 5, 700}, true},
      {"behind the eye", {-5, -5, 800}, {5, 5, 900}, true},
      {"beyond the far plane", {-5, -5, -2000}, {5, 5, -1900}, true},
      {"from behind the eye into the view", {-5, -5, 0}, {5, 5, 1000}, false},
      {"around the eye and the whole volume", {-3000, -3000, -3000}, {3000, 3000, 3000}, false},
      {"beside the eye, reaching behind it", {-3000, -5, 700}, {-2900, 5, 800}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(scene::BoxOutsideView(c.lo, c.hi, clip), c.outside) << c.what;
  // Turned: the same box on either side of the turned view.
  const Matrix4 turned = scene::Multiply(clip, RotateX(-45));
  EXPECT_FALSE(scene::BoxOutsideView({-5, -5, -5}, {5, 5, 5}, turned));
  EXPECT_TRUE(scene::BoxOutsideView({-5, 700, 700}, {5, 710, 710}, turned));
}

TEST(Navigation, PanStepAndWheel) {
  CDataCalcArea a;
  a.xmin = 0, a.xmax = 200, a.ymin = 0, a.ymax = 100;
  EXPECT_EQ(scene::PanStep(a), 1.0);
  a.xmax = 4000;
  EXPECT_EQ(scene::PanStep(a), 10.0);

  CField f;
  scene::ApplyWheel(f, 120);
  EXPECT_DOUBLE_EQ(f.scaleX, 1.1);
  EXPECT_DOUBLE_EQ(f.scaleZ, 1.1);
  f.scaleX = 0.05;
  f.scaleY = 3.0;
  scene::ApplyWheel(f, -120);
  EXPECT_EQ(f.scaleX, 0.001);
  EXPECT_EQ(f.scaleY, 0.001);
}

TEST(Navigation, DragPansOrTurnsByKeys) {
  struct Case {
    scene::DragKeys keys;
    bool plan;
    int dx, dy;
    double tx, ty, tz, rx, ry, rz;
  };
  const Case cases[] = {
      // Shift-drag upwards in plan view raises ty, in 3-D tz.
      {{true, false, false}, true, 3, -4, 6.0, 8.0, 0.0, 45.0, 0.0, 0.0},
      {{true, false, false}, false, 3, -4, 6.0, 0.0, 8.0, 45.0, 0.0, 0.0},
      // A middle drag pans without Shift.
      {{false, false, true}, false, -2, 0, -4.0, 0.0, 0.0, 45.0, 0.0, 0.0},
      // Ctrl turns about y, a plain drag about z; rows turn about x.
      {{false, true, false}, false, 10, 4, 0.0, 0.0, 0.0, 47.0, 5.0, 0.0},
      {{false, false, false}, false, 10, 4, 0.0, 0.0, 0.0, 47.0, 0.0, 5.0},
  };
  for (const Case& c : cases) {
    CField f;
    scene::ApplyDrag(f, c.dx, c.dy, c.keys, c.plan, 2.0);
    EXPECT_EQ(f.origin.x, c.tx);
    EXPECT_EQ(f.origin.y, c.ty);
    EXPECT_EQ(f.origin.z, c.tz);
    EXPECT_EQ(f.rotationX, c.rx);
    EXPECT_EQ(f.rotationY, c.ry);
    EXPECT_EQ(f.rotationZ, c.rz);
  }
}

TEST(ViewPoints, EditorValuesFromAndToTheSurfaces) {
  CField f;
  f.origin.x = 12.6;
  f.origin.y = 3.4;
  f.origin.z = -7.5;
  f.scaleX = 2.0;
  f.scaleY = 1.0;
  f.rotationX = 725.0;
  f.rotationY = -400.0;
  f.rotationZ = 10.4;
  const CDataViewPoint v = scene::ViewPointFromField(f);
  EXPECT_EQ(v.offsetX, -13.0);
  EXPECT_EQ(v.offsetY, 3.0);
  EXPECT_EQ(v.offsetZ, 8.0);
  EXPECT_EQ(v.zoom, 2.0);
  EXPECT_EQ(v.rotationX, 5.0);
  EXPECT_EQ(v.rotationY, -40.0);
  EXPECT_EQ(v.rotationZ, 10.0);
  scene::ApplyViewPoint(f, v);
  EXPECT_EQ(f.origin.x, 13.0);
  EXPECT_EQ(f.origin.z, -8.0);
  EXPECT_EQ(f.scaleY, 2.0);
  EXPECT_EQ(f.scaleZ, 2.0);

  scene::ResetFieldPlacement(f, 0);
  EXPECT_EQ(f.rotationX, 45.0);
  EXPECT_EQ(f.scaleX, 1.0);
  EXPECT_EQ(f.origin.x, 0.0);
  scene::ResetFieldPlacement(f, 2);
  EXPECT_EQ(f.rotationX, 80.0);
}

struct Surfaces : ::testing::Test {
  Surfaces() {
    property.calcArea.nx = property.calcArea.ny = 3;
    property.calcArea.dx = property.calcArea.dy = 10.0;
    property.calcArea.UpdateMaximum();
    ground.SetProperty(&property);
    slip.SetProperty(&property);
  }
  COrbeckProperty property;
  CField ground, slip;
};

TEST_F(Surfaces, ModelRangeFollowsTheMeshes) {
  property.fieldDraw.referenceHeight = 50.0;
  // No mesh, or a flat one: a box of +-0.75 x the larger extent around 0.
  CDataModelRange r = scene::ComputeModelRange(property.calcArea, property.fieldDraw, ground, slip);
  EXPECT_EQ(r.minZ, -15.0);
  EXPECT_EQ(r.maxZ, 15.0);
  EXPECT_EQ(r.sizeX, 20.0);
  // Only the sliding surface has a mesh: its extent.
  const double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  slip.SetMeshValues(values);
  r = scene::ComputeModelRange(property.calcArea, property.fieldDraw, ground, slip);
  EXPECT_EQ(r.minZ, slip.GetMinZ());
  EXPECT_EQ(r.maxZ, 9.0);
  EXPECT_EQ(r.sizeZ, slip.GetMaxZ() - slip.GetMinZ());
  // Both: the union.
  ground.FillMesh(20.0);
  r = scene::ComputeModelRange(property.calcArea, property.fieldDraw, ground, slip);
  EXPECT_EQ(r.minZ, std::min(ground.GetMinZ(), slip.GetMinZ()));
  EXPECT_EQ(r.maxZ, 20.0);
  EXPECT_EQ(r.sizeZ, r.maxZ - r.minZ);
}

std::vector<scene::Layer> Layers(std::initializer_list<scene::Layer> l) { return l; }

TEST(FramePlan, BaseSceneAndLayerOrder) {
  using scene::Layer;
  scene::FrameInputs in;
  in.hasMesh = {true, true, true, true, true, true, false};
  // Display mode 2 before any run falls back to mode 0 on the ground.
  in.displayMode = 2;
  scene::FramePlan p = scene::PlanFrame(in);
  EXPECT_EQ(p.field, 0);
  EXPECT_TRUE(p.resetDisplayMode);
  EXPECT_EQ(p.layers, Layers({Layer::EditMarker, Layer::AxisTriad, Layer::PolygonAreas,
                              Layer::BasePlane}));

  // During a run: the result field, moving-mass scene in sphere mode, the
  // texts last.
  in.calculating = true;
  in.massDisplayMode = 0;
  in.drawMovementRange = true;
  in.showUnstableMass = true;
  p = scene::PlanFrame(in);
  EXPECT_EQ(p.field, 3);
  EXPECT_EQ(p.scene, scene::BaseScene::MovingMass);
  EXPECT_TRUE(p.movementRangeOutline);
  EXPECT_FALSE(p.resetDisplayMode);
  EXPECT_EQ(p.layers.back(), Layer::StatusTexts);
  EXPECT_EQ(p.layers.front(), Layer::EditMarker);  // no spheres while calculating

  // Normal terrain mode draws field 3 as terrain.
  in.massDisplayMode = 1;
  EXPECT_EQ(scene::PlanFrame(in).scene, scene::BaseScene::Terrain);

  // Results, mode 4, a tsunami case: water replaces the base plane, then the
  // maximum contours and the section planes, every layer in order.
  in = scene::FrameInputs();
  in.hasMesh = {true, true, true, true, true, true, false};
  in.hasResults = true;
  in.displayMode = 4;
  in.analysisMode = 1;
  in.maximumHasContours = true;
  in.ellipseEditorOpen = true;
  in.sectionEditorVisible = true;
  in.showUnstableMass = true;
  p = scene::PlanFrame(in);
  EXPECT_EQ(p.field, 0);
  EXPECT_EQ(p.layers,
            Layers({Layer::UnstableSpheres, Layer::EditMarker, Layer::AxisTriad,
                    Layer::SectionLines, Layer::PolygonAreas, Layer::WaterSurface,
                    Layer::MaximumContours, Layer::SectionPlanes}));
  // Without a mesh the base plane comes back.
  in.hasMesh[0] = false;
  EXPECT_EQ(scene::PlanFrame(in).layers[5], Layer::BasePlane);

  // Unstable-mass display shows the sliding surface; axes off drop the triad.
  in = scene::FrameInputs();
  in.surfaceSelection = 2;
  in.showUnstableMass = true;
  in.drawAxes = false;
  p = scene::PlanFrame(in);
  EXPECT_EQ(p.field, 1);
  EXPECT_EQ(std::count(p.layers.begin(), p.layers.end(), Layer::AxisTriad), 0);
  in.displayMode = 1;
  EXPECT_EQ(scene::PlanFrame(in).field, 2);
}

TEST(Colours, WaveRampAndMassClasses) {
  const CDataFieldDraw draw;
  const Point4DArray ramp = scene::MakeWaveRamp(draw);
  ASSERT_EQ(ramp.GetCount(), 7);
  const struct {
    double level;
    Point3D colour;
  } cases[] = {{1.0, {0, 0, 1}},          {0.0, {0, 1, 1}},        {-0.3, {0.75, 0.75, 0.75}},
               {500.0, {0, 0, 1}},        {-5000, {0.45, 0.45, 0.45}}, {0.15, {0, 0.75, 1}},
               {10000.0, {0, 0, 0}},      {-10000.0, {0, 0, 0}}};
  for (const auto& c : cases) {
    const Point3D got = ramp.InterpolateAt(c.level);
    EXPECT_NEAR(got.x, c.colour.x, 1e-9) << c.level;
    EXPECT_NEAR(got.y, c.colour.y, 1e-9) << c.level;
    EXPECT_NEAR(got.z, c.colour.z, 1e-9) << c.level;
  }

  CDataOutputSetting out;
  out.classThresholds = {0.5, 1, 2, 3, 4, 5};
  EXPECT_FALSE(scene::MassColor(out, 0.2, true).has_value());
  EXPECT_EQ(scene::MassColor(out, 0.7, true)->y, 0.75);       // class 0
  EXPECT_EQ(scene::MassColor(out, 3.5, true)->x, 1.0);        // class 3
  EXPECT_EQ(scene::MassColor(out, 3.5, true)->y, 0.0);
  EXPECT_EQ(scene::MassColor(out, 9.0, true)->x, 0.6);        // class 5
  EXPECT_EQ(scene::MassColor(out, 3.5, false)->z, 1.0);       // static colour
  out.hideStaticMass = 1;
  EXPECT_FALSE(scene::MassColor(out, 3.5, false).has_value());
}

TEST(Geometry, SpheresMarkerAndReadout) {
  CDataCalcArea a;  // 500 m x 500 m, pitch 10
  CDataFieldDraw d;
  EXPECT_NEAR(scene::PlaceSphere(a, d, 5).radius, 500.0 / 75.0, 1e-12);
  EXPECT_NEAR(scene::PlaceSphere(a, d, 0).radius, 500.0 / 75.0 * 0.25, 1e-12);
  EXPECT_EQ(scene::PlaceSphere(a, d, 0).lift, 2.0);
  d.autoSpherePosition = 0;
  d.sphereRadius = 0.1;
  d.sphereElevationOffset = 3.0;
  EXPECT_NEAR(scene::PlaceSphere(a, d, 0).radius, 0.025, 1e-12);
  EXPECT_NEAR(scene::PlaceSphere(a, d, 5).radius, 0.1, 1e-12);
  EXPECT_EQ(scene::PlaceSphere(a, d, 5).lift, 3.0);

  a.ymax = 300;
  EXPECT_EQ(scene::MarkerRadius(a), 2.0);
  EXPECT_EQ(scene::FormatNodeReadout(3, 1, 20, 500, 123.4),
            " No.(3,1)   ( X, Y, Z ) = ( 20.000 , 500.000 , 123.4 )");
  EXPECT_EQ(scene::FormatNodeReadout(3, 1, 20, 500, -9e32),
            " No.(3,1)   ( X, Y, Z ) = ( 20.000 , 500.000 , --- )");
}

TEST(Geometry, AxisTriadOfA500By300Area) {
  CDataCalcArea a;
  a.xmax = 500;
  a.ymax = 300;
  auto t = scene::MakeAxisTriad(a, false);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->xy[0].first.x, -25.0);
  EXPECT_EQ(t->xy[0].second.x, 10.0);
  EXPECT_EQ(t->xy[1].second.x, 5.0);   // head 5 m long
  EXPECT_EQ(t->xy[1].second.y, -22.5);  // +-2.5 m wide
  EXPECT_EQ(t->labels[0].position.x, 40.0);
  EXPECT_EQ(t->labels[0].position.y, -32.0);
  EXPECT_EQ(t->labels[0].angleZ, 90.0);
  EXPECT_EQ(t->labels[1].position.x, -32.0);
  EXPECT_EQ(t->labels[1].position.y, 30.0);
  EXPECT_EQ(t->z[0].second.z, 35.0);
  EXPECT_EQ(t->labels[2].position.z, 55.0);
  EXPECT_EQ(t->labels[2].angleX, 90.0);
  EXPECT_NEAR(t->strokeScale, 25.0 / 300.0, 1e-12);
  // Plan view: no z arrow; no width: nothing.
  EXPECT_TRUE(scene::MakeAxisTriad(a, true)->z.empty());
  EXPECT_EQ(scene::MakeAxisTriad(a, true)->labels.size(), 2u);
  a.xmax = 0;
  EXPECT_FALSE(scene::MakeAxisTriad(a, false).has_value());
}

TEST(Geometry, OutlineEdgesAroundTheMarkedCells) {
  const int nx = 5, ny = 4;
  std::vector<double> v(nx * ny, 0.0);
  v[2 + 1 * nx] = 1.0;  // one node in the middle
  auto edges = scene::OutlineEdges(v, nx, ny);
  // The two cells below the node's row, east and west of it: a rectangle
  // two cells wide and one high has six unit edges.
  ASSERT_EQ(edges.size(), 6u);
  int vertical = 0;
  for (const auto& e : edges) {
    if (e.i0 == e.i1) {
      ++vertical;
      EXPECT_TRUE(e.i0 == 1 || e.i0 == 3);
      EXPECT_EQ(e.j0, 1);
    } else {
      EXPECT_TRUE(e.j0 == 1 || e.j0 == 2);
    }
  }
  EXPECT_EQ(vertical, 2);
  // Nodes of the southern row mark no cell.
  std::fill(v.begin(), v.end(), 0.0);
  for (int i = 0; i < nx; ++i) v[i + (ny - 1) * nx] = 1.0;
  EXPECT_TRUE(scene::OutlineEdges(v, nx, ny).empty());
}

TEST(Texts, StatusLines) {
  scene::StatusTextInputs in;
  // Landslide with empty engine texts: only the line of three blanks.
  auto lines = scene::MakeStatusLines(in);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "   ");
  EXPECT_EQ(lines[0].y, 0.87);
  EXPECT_EQ(lines[0].color.y, 0.4);

  in.stepText = "Step : 12  Time : 0.1 sec";
  in.umaxText = "Umax : 1.0 m/sec";
  in.vmaxText = "Vmax : 2.0 m/sec";
  in.engineNote = "注釈";
  lines = scene::MakeStatusLines(in);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].text, "Umax : 1.0 m/sec   Vmax : 2.0 m/sec");
  EXPECT_EQ(lines[2].text, "Notes : 注釈");
  EXPECT_FALSE(lines[2].large);
  EXPECT_EQ(lines[2].y, 0.81);

  // Tsunami: the note no longer covers the wave-height line.
  in.analysisMode = 1;
  in.tsunamiStepText = "Step : 5  Time : 3 sec";
  in.tsunamiMaxText = "Max Wave Height : 1.2 m  (x,y) = (10, 20)";
  in.settingsNote = "case A";
  in.darkBackground = true;
  lines = scene::MakeStatusLines(in);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].y, 0.87);
  EXPECT_EQ(lines[2].y, 0.81);
  EXPECT_EQ(lines[2].text, "Notes : case A");
  for (const auto& l : lines) EXPECT_EQ(l.color.x + l.color.y + l.color.z, 3.0);
}

TEST(Texts, LongTextIsClippedAtACharacterBoundary) {
  std::string note;
  for (int k = 0; k < 200; ++k) note += "あ";  // 3 bytes each
  const std::string clipped = scene::ClipText(note);
  EXPECT_LE(clipped.size(), scene::kMaxTextBytes);
  EXPECT_EQ(clipped.substr(clipped.size() - 3), "...");
  EXPECT_EQ((clipped.size() - 3) % 3, 0u);
  EXPECT_EQ(scene::ClipText("short"), "short");
  EXPECT_EQ(scene::FormatMessageTime(3723.25), "1:02:03.2");
  EXPECT_EQ(scene::FormatMessageTime(5.0), "0:00:05.0");
  // Tenths are cut off, never carried into the next minute.
  EXPECT_EQ(scene::FormatMessageTime(59.96), "0:00:59.9");
  EXPECT_EQ(scene::FormatMessageTime(3723.456), "1:02:03.4");
  EXPECT_EQ(scene::FormatMessageTime(36000.0), "10:00:00.0");
}

}  // namespace
