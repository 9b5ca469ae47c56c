// Throughput of the landslide engine on a synthetic slope: an N x N mesh
// with a mound of soil on a tilted plane, run for a fixed number of steps
// without a view, once per thread count of the step's parallel region.
//
//   engine_bench [N=200] [steps=200]
//
// Prints the mesh updates per second (interior meshes x steps / seconds)
// and a digest of the final state (thickness, fluxes, velocities, maxima),
// so that a change meant to keep the results can be checked bit for bit.
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/test_support.h"

namespace {
// FNV-1a over the bytes of the final state arrays.
std::uint64_t StateDigest(const CSlideMovement& e) {
  std::uint64_t hash = 1469598103934665603ull;
  const std::size_t n = static_cast<std::size_t>(e.m_nx) * e.m_ny;
  for (const double* a : {e.m_pH, e.m_pM, e.m_pN, e.m_pU, e.m_pV, e.m_pTPA, e.m_pMaxSpeed, e.m_pMaxH}) {
    if (a == nullptr) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(a);
    for (std::size_t k = 0; k < n * sizeof(double); ++k) {
      hash ^= bytes[k];
      hash *= 1099511628211ull;
    }
  }
  return hash;
}
}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 200;
  if (n < 5 || steps < 1) {
    std::fprintf(stderr, "usage: engine_bench [N>=5] [steps>=1]\n");
    return 2;
  }
  std::printf("mesh %d x %d, %d steps, OpenMP processors %d\n", n, n, steps, omp_get_num_procs());
  for (int threads : {1, 2}) {
    engine_test::Case c(n, n, 5.0);
    const double cx = 0.3 * n, cy = 0.5 * n, radius = 0.15 * n;
    auto mass = [=](int i, int r) {
      const double d = std::hypot(i - cx, r - cy);
      return d < radius ? 8.0 * (1.0 - d / radius) : 0.0;
    };
    c.SetSurfaces([=](int i, int r) { return 500.0 - 1.5 * i - 0.5 * r + mass(i, r); },
                  [](int i, int r) { return 500.0 - 1.5 * i - 0.5 * r; });
    engine_test::Soil soil;
    soil.tpa = soil.tpm = 0.2;
    soil.k = 0.5;
    c.SetSoil(soil);
    c.property.outputSetting.stepLimit = steps;
    c.property.calcCondition.correctionVolumeRatio = 0.1;
    CSlideMovement engine;
    c.Attach(engine);
    engine.m_bDisplayRun = 0;
    CSlideMovement::SetRegionThreads(threads);
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = engine.SimulationReadyGo();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double updates = static_cast<double>(n - 2) * (n - 2) * engine.m_nStep;
    std::printf("threads %d: %s, %d steps in %.3f s, %.3g mesh updates/s (max speed %.2f m/s)\n", threads,
                ok ? "ok" : "FAILED", engine.m_nStep, seconds, updates / seconds,
                std::hypot(engine.m_MaxAbsU, engine.m_MaxAbsV));
    std::printf("result threads %d: time %.17g volume %.17g state %016llx\n", threads, engine.m_Time,
                engine.m_CurrentVolume, static_cast<unsigned long long>(StateDigest(engine)));
  }
  return 0;
}
