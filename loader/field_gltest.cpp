// Drawing a loaded field: needs an X display (xvfb-run with Mesa) and one
// GLUT window as the GL context.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "loader/slope_model.h"
#include "platform/archive.h"
#include "platform/files.h"

namespace loader {
namespace {

constexpr int kSize = 100;

class LoaderGlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int argc = 1;
    char name[] = "loader_display_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kSize, kSize);
    glutCreateWindow("loader");
    glutDisplayFunc([] {});
    glutMainLoopEvent();
  }

  static std::array<int, 3> Pixel(int x, int y) {
    unsigned char rgb[3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }
};

TEST_F(LoaderGlTest, PlanViewDrawsTheGroundSurfaceOverTheArea) {
  const char* dir = std::getenv("MORVANE_TEST_DATA");
  const std::filesystem::path base =
      dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path();
  platform::Archive ar(platform::ReadWholeFile(base / "testdata/versions/v20040169.qdt"));
  SlopeModel model;
  ASSERT_EQ(LoadSlopeData(ar, model), LoadResult::Loaded);
  CField& geo = model.geoField;
  geo.d5 = 0;  // plan view
  geo.d6 = 0;  // no lighting
  geo.d2 = 0;  // no mesh lines
  geo.scaleX = geo.scaleY = 1.0;
  geo.rotationZ = 0.0;

  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The area (10 m x 7.5 m) is centred on the origin; show 20 m x 20 m.
  glOrtho(-10.0, 10.0, -10.0, 10.0, -1000.0, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glReadBuffer(GL_BACK);
  glDrawBuffer(GL_BACK);
  geo.Draw();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const auto centre = Pixel(kSize / 2, kSize / 2);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 0);
  const auto corner = Pixel(2, 2);
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

}  // namespace
}  // namespace loader
