// Rendering tests: they need an X display (run under xvfb-run with Mesa's
// software renderer) and create one GLUT window as their GL context.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image.h"
#include "model/field.h"
#include "model/test_fixtures.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/test_temp_dir.h"

namespace {

// Window size in pixels; Pixel takes coordinates 0 to 199 from the bottom-left corner.
constexpr int kSize = 200;

class GlTest : public ::testing::Test {
 protected:
  // GLUT may be initialised only once per process, and a static flag keeps later suites from
  // calling it again. glutInit needs argc and argv, so a one-entry argument list is built.
  static void SetUpTestSuite() {
    static bool initialised = false;
    if (!initialised) {
      int argc = 1;
      char name[] = "model_display_tests";
      char* argv[] = {name, nullptr};
      glutInit(&argc, argv);
      glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
      glutInitWindowSize(kSize, kSize);
      glutCreateWindow("model");
      glutDisplayFunc([] {});
      glutMainLoopEvent();
      initialised = true;
    }
  }

  // Each test starts from identity matrices and a cleared back buffer. Drawing into and reading
  // from the same back buffer lets tests check pixels without swapping buffers.
  void SetUp() override {
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
  }

  // Pack alignment 1 keeps the 3-byte read from being padded.
  static std::array<int, 3> Pixel(int x, int y) {
    unsigned char rgb[3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }
};

// A 21 x 21 area of 1 m pitch, shown in plan view in a viewport 40 m wide.
struct PlanField : model_test::BoundField {
  // 21 nodes at 1 m make a 20 m area. A 40 m view over 200 pixels is 5 pixels per metre, so the
  // area covers pixels 50 to 150 on both axes.
  PlanField() : BoundField(21, 21, 1.0, 1.0) {
    property.modelRange.sizeX = property.modelRange.sizeY = 40.0;
    field.projectionMode = CField::kPlanView;
    field.rotationZ = 0.0;
    field.lightingMode = CField::kLightingOff;
    SetPlane([](double, double) { return 5.0; });
  }
};

// With a plain surface and lighting off, the flat colour shows unchanged. Pixel (60, 140) lies
// inside the 50..150 square, and (190, 100) lies outside it.
TEST_F(GlTest, PlanViewDrawsTheSurfaceInTheCentre) {
  PlanField f;
  f.field.surfaceMode = CField::kSurfacePlain;
  f.field.color = CColor(1.0f, 0.0f, 0.0f, 1.0f);
  f.field.SetProjection(kSize, kSize);
  glMatrixMode(GL_MODELVIEW);
  f.field.DrawField();
  EXPECT_EQ(Pixel(100, 100), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Pixel(60, 140), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Pixel(190, 100), (std::array<int, 3>{0, 0, 0}));
}

// The pixel list runs in rows from the top, as the comment on img says.
TEST_F(GlTest, TextureIsDrapedWithItsBottomRowInTheSouth) {
  const platform::testing_support::TempDir dir("model_texture");
  const std::filesystem::path bmp = dir / "texture.bmp";
  RgbImage img;  // rows from the top: red, green over blue, white
  img.width = 2;
  img.height = 2;
  img.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  platform::WriteFileAtomically(bmp, EncodeBmp24(img));

  PlanField f;
  // With sizes of 20 the view is 20 m high, so each texel's quadrant is 100 pixels square.
  f.property.modelRange.sizeX = f.property.modelRange.sizeY = 20.0;  // the area fills the view
  CTextureInformation& t = f.field.GetTexture();
  t.imageFile = "photo.jpg";
  t.bitmapFile = platform::PathToText(bmp);
  // The texture name exists only after the image has loaded.
  ASSERT_NE(t.LoadTextureImage(), nullptr);
  const GLuint name = static_cast<GLuint>(t.GetTextureName());
  ASSERT_NE(t.GetTextureName(), CTextureInformation::kNoTexture);

  f.field.SetProjection(kSize, kSize);
  glMatrixMode(GL_MODELVIEW);
  f.field.DrawField();
  EXPECT_EQ(Pixel(50, 150), (std::array<int, 3>{255, 0, 0}));    // north-west
  EXPECT_EQ(Pixel(150, 150), (std::array<int, 3>{0, 255, 0}));   // north-east
  EXPECT_EQ(Pixel(50, 50), (std::array<int, 3>{0, 0, 255}));     // south-west
  EXPECT_EQ(Pixel(150, 50), (std::array<int, 3>{255, 255, 255})); // south-east

  EXPECT_TRUE(glIsTexture(name));
  t.Reset(0);  // releasing the image deletes the texture name
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(t.GetTextureName(), CTextureInformation::kNoTexture);
}

TEST_F(GlTest, ControlPointsLandWhereTheTransformPutsThem) {
  // 6 x 4 nodes at 10 m from (1000, 2000) give a 50 x 30 area, so DrawField centres it with (-25,
  // -15). The plane z = x - 1000 gives the mesh heights.
  model_test::BoundField f(6, 4, 10.0, 10.0, 1000.0, 2000.0);
  f.SetPlane([](double x, double) { return x - 1000.0; });
  CDataFieldDraw& draw = f.property.fieldDraw;
  draw.referenceHeight = 3.0;
  draw.verticalExaggeration = 2.0;
  f.property.modelRange.sizeX = 50;
  f.property.modelRange.sizeY = 30;
  f.property.modelRange.sizeZ = 20;
  CField& field = f.field;
  // Surface mode none leaves the control points as the only point primitives, so the feedback
  // buffer should hold exactly three point tokens.
  field.surfaceMode = CField::kSurfaceNone;
  field.controlPointDisplay = 1;
  field.origin = CCoordinate(1.0, -2.0, 0.5);
  field.scaleX = 1.5;
  field.rotationX = 30.0;
  field.rotationZ = 20.0;
  const double xyz[] = {1010.0, 2005.0, 7.0, 1040.0, 2030.0, -4.0, 1025.0, 2012.5, 3.0};
  ASSERT_EQ(field.SetControlPoints(xyz, 3), 1);

  field.SetProjection(kSize, kSize);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  std::vector<GLfloat> buffer(4096);
  // In GL_3D feedback mode a point is a token and x, y, z (4 values), and a line is a token and
  // two vertices (7 values). A polygon is a token, a count and 3 values per vertex.
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  field.DrawField();
  const GLint used = glRenderMode(GL_RENDER);
  ASSERT_GT(used, 0);

  // The expected matrices, built step by step from the drawing rules.
  GLdouble projection[16], model[16];
  GLint viewport[4] = {0, 0, kSize, kSize};
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(40.0, 1.0, 25.0, 250.0);  // d = max(50, 30, 20) = 50
  glTranslated(0, 0, -75.0);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The same order as DrawField's 3D branch, with rotationY left at 0 and scale y and z at 1.
  glLoadIdentity();
  glRotated(-90, 1, 0, 0);
  glTranslated(1.0, -2.0, 0.5);
  glScaled(1.5, 1, 1);
  glRotated(30, 1, 0, 0);
  glRotated(0, 0, 1, 0);
  glRotated(20, 0, 0, 1);
  glTranslated(-25.0, -15.0, 0);
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glPopMatrix();

  std::vector<std::array<double, 3>> points;
  for (GLint i = 0; i < used;) {
    const GLint token = static_cast<GLint>(buffer[i]);
    if (token == GL_POINT_TOKEN) {
      points.push_back({buffer[i + 1], buffer[i + 2], buffer[i + 3]});
      i += 4;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      i += 7;
    } else if (token == GL_POLYGON_TOKEN) {
      i += 2 + 3 * static_cast<GLint>(buffer[i + 1]);
    } else {
      ++i;
    }
  }
  ASSERT_EQ(points.size(), 3u);
  // Without a mesh the points are still drawn; with display 0 they are not.
  field.Clear();
  ASSERT_EQ(field.SetControlPoints(xyz, 3), 1);
  for (int display : {1, 0}) {
    field.controlPointDisplay = display;
    glLoadIdentity();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    field.DrawField();
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_EQ(n, display == 1 ? 12 : 0);  // three point tokens of 4 values
  }
  for (int k = 0; k < 3; ++k) {
    GLdouble wx, wy, wz;
    // Expected model coordinates are the offset from the area's minimum corner, with height (z -
    // referenceHeight) * verticalExaggeration. The first point (1010, 2005, 7) becomes (10, 5, 8).
    gluProject(xyz[3 * k] - 1000.0, xyz[3 * k + 1] - 2000.0, (xyz[3 * k + 2] - 3.0) * 2.0, model,
               projection, viewport, &wx, &wy, &wz);
    EXPECT_NEAR(points[k][0], wx, 1e-2) << k;
    EXPECT_NEAR(points[k][1], wy, 1e-2) << k;
    EXPECT_NEAR(points[k][2], wz, 1e-4) << k;
  }
}

// Per-vertex colours of drawn lines, from the feedback buffer.
std::vector<std::array<float, 4>> LineVertexColours(const std::vector<GLfloat>& buffer, GLint used) {
  // In GL_3D_COLOR with RGBA, each vertex is 3 coordinates and 4 colour values. A line token and
  // two vertices take 15 values, and each vertex's colour starts 3 values after its coordinates.
  std::vector<std::array<float, 4>> colours;
  for (GLint i = 0; i < used;) {
    const GLint token = static_cast<GLint>(buffer[i]);
    if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      for (int k = 0; k < 2; ++k) {
        const GLfloat* c = &buffer[i + 1 + 7 * k + 3];
        colours.push_back({c[0], c[1], c[2], c[3]});
      }
      i += 15;
    } else {
      ++i;
    }
  }
  return colours;
}

// Each case draws a single line directly at one level. It expects the major contour colour at 100,
// the ordinary colour at 30, and the reference contour colour at 0.
TEST_F(GlTest, ContourLinesAreColouredByLevel) {
  model_test::BoundField f(3, 3);
  const CDataFieldDraw& draw = f.property.fieldDraw;
  CField& field = f.field;
  field.lightingMode = CField::kLightingOff;
  field.contourDisplay = 1;
  field.GetContourList().RemoveAll();
  glMatrixMode(GL_PROJECTION);
  glOrtho(-50, 50, -50, 50, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  struct Case {
    double level;
    Point3D want;
  };
  const Case cases[] = {{100.0, draw.majorContour.rgb},
                        {30.0, draw.contour.rgb},
                        {0.0, ColorRefToRgb(draw.referenceContourColor)}};
  for (const Case& c : cases) {
    CLineObj line;
    line.AddPoint(1, 1, c.level);
    line.AddPoint(2, 2, c.level);
    std::vector<GLfloat> buffer(256);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    line.DrawLine(field);
    const GLint used = glRenderMode(GL_RENDER);
    const auto colours = LineVertexColours(buffer, used);
    ASSERT_EQ(colours.size(), 2u) << c.level;
    // Red and green are checked on the first vertex and blue on the second; together they cover
    // all three channels of the expected colour.
    EXPECT_NEAR(colours[0][0], c.want.x, 1e-6) << c.level;
    EXPECT_NEAR(colours[0][1], c.want.y, 1e-6) << c.level;
    EXPECT_NEAR(colours[1][2], c.want.z, 1e-6) << c.level;
  }

  // The list draws only when its field shows contours.
  f.SetPlane([](double x, double) { return x; });
  // The plane z = x crosses several levels across the 3 x 3 mesh, so contour lines are built.
  field.BuildContours();
  ASSERT_GT(field.GetContourList().GetCount(), 0);
  std::vector<GLfloat> buffer(4096);
  for (int display : {0, 1}) {
    field.contourDisplay = display;
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    field.GetContourList().Draw(field);
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_EQ(LineVertexColours(buffer, used).empty(), display == 0);
  }
}

TEST_F(GlTest, BlockOutlineCornerHeights) {
  // Nodes are stored row by row from the north: index 0 is the north-west node, 5 the north-east
  // and 18 (row 3, column 0) the south-west. DrawField computes the corner heights as it draws.
  model_test::BoundField f(6, 4, 100.0, 100.0);  // 0..500 x 0..300
  std::vector<double> v(24, 50.0);
  v[0] = -20.0;   // north-west
  v[5] = 0.0;     // north-east
  v[18] = 120.0;  // south-west
  ASSERT_EQ(f.field.SetMeshValues(v.data()), 1);
  f.field.DrawField();
  const CUnderground& u = f.field.GetUnderground();
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kSouthWest), 150.0);
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kNorthWest), -50.0);
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kNorthEast), 30.0);
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kSouthEast), 80.0);

  f.property.fieldDraw.verticalExaggeration = 2.0;
  f.field.DrawField();
  // With exaggeration 2 the south-west corner changes from 150 to 135; the later checks expect
  // this value to stay.
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kSouthWest), 135.0);

  // Plan view and value surfaces leave the heights alone.
  f.property.fieldDraw.verticalExaggeration = 1.0;
  f.field.projectionMode = CField::kPlanView;
  f.field.DrawField();
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kSouthWest), 135.0);
  f.field.projectionMode = CField::kPerspective;
  f.field.valueSurface = true;
  f.field.DrawField();
  EXPECT_DOUBLE_EQ(u.GetCornerHeight(CUnderground::kSouthWest), 135.0);
}

TEST_F(GlTest, ApplyColorSetsColourAndMaterial) {
  CDrawObj o;
  // Mode 2 sets the current colour and the front diffuse material. The material alpha comes out 1
  // even though the colour's alpha is 0.5.
  o.ApplyColor(2, CColor(0.2f, 0.4f, 0.6f, 0.5f));
  GLfloat c[4], m[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
  EXPECT_NEAR(c[0], 0.2f, 1e-6);
  EXPECT_NEAR(c[2], 0.6f, 1e-6);
  EXPECT_NEAR(m[1], 0.4f, 1e-6);
  EXPECT_EQ(m[3], 1.0f);
  CUnderground u;
  // The block outline's mode 0 sets the back ambient material to 0.7 of the colour: 1.0 becomes
  // 0.7 and 0.5 becomes 0.35.
  u.ApplyColor(0, CColor(1.0f, 0.5f, 0.0f, 1.0f));
  glGetMaterialfv(GL_BACK, GL_AMBIENT, m);
  EXPECT_NEAR(m[0], 0.7f, 1e-6);
  EXPECT_NEAR(m[1], 0.35f, 1e-6);
}

TEST_F(GlTest, ProjectionVolumes) {
  model_test::BoundField f(3, 3);
  f.property.modelRange.sizeX = 100;
  f.property.modelRange.sizeY = 50;
  f.property.modelRange.sizeZ = 10;
  // a = 400 / 200 = 2 and h = max(100, 50) / 2 = 50.
  glViewport(0, 0, 400, 200);
  f.field.projectionMode = CField::kPlanView;
  f.field.SetProjection(400, 200);
  GLdouble p[16];
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  EXPECT_NEAR(p[0], 2.0 / 200.0, 1e-8);  // GL keeps float32  // gluOrtho2D(-100, 100, -50, 50)
  EXPECT_NEAR(p[5], 2.0 / 100.0, 1e-8);

  // sizeZ 300 makes d = 300. The near plane is then 150, the far plane 1500, and the scene is
  // moved 450 along -z.
  f.property.modelRange.sizeZ = 300;
  f.field.projectionMode = CField::kPerspective;
  f.field.SetProjection(200, 200);
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  // Near 150, far 1500, then 450 along -z: depth of the origin.
  const double n = 150, fa = 1500;
  const double c = -(fa + n) / (fa - n), d = -2 * fa * n / (fa - n);
  EXPECT_NEAR(p[10], c, 1e-6);
  // The translate multiplies onto the projection, so the depth row picks up c * -450 + d.
  EXPECT_NEAR(p[14], c * -450 + d, 1e-4);

  // An unknown projection mode leaves the identity matrix.
  f.field.projectionMode = 9;
  f.field.SetProjection(200, 200);
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[14], 0.0);
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(GlTest, LightSetUp) {
  // 51 nodes at 10 m span 0..500, and the plane x / 50 tops out at 10. Automatic placement gives
  // (125, 125, max(15, 50)).
  model_test::BoundField f(51, 51);  // 0..500 x 0..500
  f.SetPlane([](double x, double) { return x / 50.0; });  // tops out at 10
  f.field.SetupLighting();
  GLfloat pos[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, pos);
  EXPECT_FLOAT_EQ(pos[0], 125.0f);
  EXPECT_FLOAT_EQ(pos[1], 125.0f);
  EXPECT_FLOAT_EQ(pos[2], 50.0f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  GLint shade;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_SMOOTH);

  // A plain surface turns lighting off whatever the lighting mode is.
  f.field.surfaceMode = CField::kSurfacePlain;
  f.field.SetupLighting();
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(GlTest, DegenerateMeshesAndColourModesDrawWithoutHarm) {
  // A single-row mesh drawn as wire frame.
  model_test::BoundField oneRow(5, 1);
  oneRow.SetPlane([](double x, double) { return x; });
  oneRow.field.meshLineMode = CField::kMeshLinesWireFrame;
  oneRow.field.DrawField();

  model_test::BoundField odd(4, 4);
  // A colour mode outside 0 to 2.
  odd.field.colorMode = 9;
  odd.SetPlane([](double x, double y) { return x * y; });
  odd.field.meshLineMode = CField::kMeshLinesBoth;
  odd.field.contourDisplay = 1;
  odd.field.BuildContours();
  odd.field.DrawField();
  // An area that grew after the mesh was built.
  odd.property.calcArea.nx = 8;
  odd.property.calcArea.UpdateMaximum();
  odd.field.DrawField();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
