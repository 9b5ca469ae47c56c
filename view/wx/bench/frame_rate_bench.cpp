// Frames per second of the 3D view on a 200 x 200 landslide case in an
// 800 x 600 window (a program, not a test; it needs a display: xvfb-run -a
// or a real one): the moving mass as spheres, per mesh, the terrain, the
// unstable mass before the run, while turning and zoomed in. Each figure is
// the median of 15 frames after 3 that let the driver build what it keeps,
// with the processor time of the process per frame beside it (it does not
// grow when other programs take the processors).
//
//   view_frame_bench
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <wx/app.h>

#include "document/orbeck_doc.h"
#include "platform/wx/testing/wx_start.h"
#include "platform/wx/wx_platform.h"
#include "view/wx/orbeck_view.h"
#include "view/wx/view_test_case.h"

namespace {

using view_testing::MakeTerrain;
using view_testing::NewDocWithEngine;
using view_testing::RunLandslide;
using view_testing::ViewWindow;

int Measure() {
  std::unique_ptr<COrbeckDoc> doc(NewDocWithEngine());
  MakeTerrain(*doc, 200, 5.0);
  doc->m_Property.outputSetting.massDisplayMode = 0;
  ViewWindow w(*doc, wxSize(800, 600));
  if (!RunLandslide(*doc, *w.view, 2)) {
    std::fprintf(stderr, "the landslide run did not end\n");
    return 1;
  }
  // Frames per second from the median frame time, after a few frames that
  // let the driver build its shader variants and lists. The machine may be
  // shared, so the median is steadier than the mean, and the processor time
  // of the process (all its threads) per frame is given as well: it does
  // not grow when other programs take the processors.
  struct Rate {
    double fps, cpuMs;
  };
  const auto cpuSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
  };
  // `turn`: the view is turned by a degree before each frame, as while the
  // user drags it.
  const auto measure = [&](int mode, bool turn = false) {
    doc->m_Property.outputSetting.massDisplayMode = mode;
    w.view->Refresh();
    RgbImage image;
    for (int k = 0; k < 3; ++k) w.view->ReadViewImage(image);
    std::vector<double> seconds, cpu;
    for (int k = 0; k < 15; ++k) {
      if (turn)
        for (int f = 0; f < 5; ++f) doc->GetField(f).rotationZ += 1.0;
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = cpuSeconds();
      w.view->ReadViewImage(image);
      cpu.push_back(cpuSeconds() - cpuStart);
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpu.begin(), cpu.end());
    return Rate{1.0 / seconds[seconds.size() / 2], 1000.0 * cpu[cpu.size() / 2]};
  };
  const Rate spheres = measure(0), cells = measure(2), terrain = measure(1);
  // The case before the run: the sliding surface with a sphere on every
  // node of the unstable mass.
  doc->m_nDisplayMode = 0;
  doc->m_Property.fieldDraw.drawUnstableMass = 1;
  const Rate unstable = measure(1);
  const Rate turning = measure(1, true);
  // Zoomed in on the mass: most of the spheres lie out of the view.
  for (int f = 0; f < 5; ++f) {
    CField& field = doc->GetField(f);
    field.scaleX = field.scaleY = field.scaleZ = 6.0 * field.scaleX;
  }
  const Rate zoomed = measure(1);
  std::printf("[ fps ] renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("[ fps ] 200 x 200 landslide case, 800 x 600, frames/s (processor ms per frame): "
              "moving mass as spheres %.1f (%.0f), per mesh %.1f (%.0f), terrain %.1f (%.0f), "
              "unstable mass spheres %.1f (%.0f), turning %.1f (%.0f), zoomed in %.1f (%.0f)\n",
              spheres.fps, spheres.cpuMs, cells.fps, cells.cpuMs, terrain.fps, terrain.cpuMs,
              unstable.fps, unstable.cpuMs, turning.fps, turning.cpuMs, zoomed.fps, zoomed.cpuMs);
  return 0;
}

}  // namespace

int main(int, char** argv) {
  return wx_testing::RunWithWx(1, argv, [&] {
    platform::InstallWxPlatformServices();
    InitViewGraphics(1, argv);
    return Measure();
  });
}
