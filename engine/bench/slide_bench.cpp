// Throughput of the landslide engine on a synthetic slope: an N x N mesh
// with a mound of soil on a tilted plane, run for a fixed number of steps
// without a view, once per thread count of the step's parallel region.
//
//   engine_bench [N=200] [steps=200] [threads... (1 2)]
//
// Prints the mesh updates per second (interior meshes x steps / seconds) of
// the whole run and of the steps alone (less the time of a run without
// steps), and a digest of the final state (thickness, fluxes, velocities, maxima),
// so that a change meant to keep the results can be checked bit for bit.
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <algorithm>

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

namespace {
struct RunResult {
  bool ok = false;
  double seconds = 0.0;
  int steps = 0;
  double time = 0.0, volume = 0.0, maxSpeed = 0.0;
  std::uint64_t digest = 0;
};

RunResult Run(int n, int steps, int threads) {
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
  RunResult out;
  out.ok = engine.SimulationReadyGo();
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out.steps = steps == 0 ? 0 : engine.m_nStep;
  out.time = engine.m_Time;
  out.volume = engine.m_CurrentVolume;
  out.maxSpeed = std::hypot(engine.m_MaxAbsU, engine.m_MaxAbsV);
  out.digest = StateDigest(engine);
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 200;
  if (n < 5 || steps < 1) {
    std::fprintf(stderr, "usage: engine_bench [N>=5] [steps>=1] [threads...]\n");
    return 2;
  }
  std::vector<int> threadCounts;
  for (int k = 3; k < argc; ++k) threadCounts.push_back(std::max(1, std::atoi(argv[k])));
  if (threadCounts.empty()) threadCounts = {1, 2};
  std::printf("mesh %d x %d, %d steps, OpenMP processors %d\n", n, n, steps, omp_get_num_procs());
  for (int threads : threadCounts) {
    // The same run without steps gives the time of the preparation, so
    // that the steps can be timed on their own.
    const RunResult setup = Run(n, 0, threads);
    const RunResult run = Run(n, steps, threads);
    const double updates = static_cast<double>(n - 2) * (n - 2) * run.steps;
    const double stepSeconds = std::max(1e-9, run.seconds - setup.seconds);
    std::printf("threads %d: %s, %d steps in %.3f s (preparation %.3f s), %.3g mesh updates/s, "
                "steps alone %.3g mesh updates/s (max speed %.2f m/s)\n",
                threads, run.ok && setup.ok ? "ok" : "FAILED", run.steps, run.seconds, setup.seconds,
                updates / run.seconds, updates / stepSeconds, run.maxSpeed);
    std::printf("result threads %d: time %.17g volume %.17g state %016llx\n", threads, run.time, run.volume,
                static_cast<unsigned long long>(run.digest));
  }
  return 0;
}
