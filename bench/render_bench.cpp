// Frames per second of the mission-like sample scene (terrain 129x129, 200 props, 7 aircraft,
// water, particles, HUD) at 1280x720, offscreen on whatever GL the machine has (llvmpipe in CI).
//   SDL_VIDEODRIVER=offscreen build/glidepath_bench --benchmark_filter=Render
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true    (one command line)
// msaa_cap 0 shows level 5 without multisampling, which software GL pays for per sample.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include <sys/resource.h>

#include <epoxy/gl.h>

#include "engine/render/renderer.h"
#include "engine/render/sample_scene.h"
#include "engine/render/window.h"

namespace {

using namespace gp::render;

double processCpuSeconds() {  // every thread: llvmpipe rasterises on its own threads
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void RenderMissionFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int w = 1280, h = 720;
  const bool gles = state.range(1) != 0;
  WindowConfig wc;
  wc.width = w;
  wc.height = h;
  wc.vsync = false;
  wc.hidden = true;
  wc.gles = gles;
  std::string err;
  auto window = Window::create(wc, err);
  if (!window) {
    state.SkipWithError(err.c_str());
    return;
  }
  RendererConfig rc;
  rc.gles = gles;
  rc.quality = int(state.range(0));
  rc.maxMsaaSamples = int(state.range(2));
  auto renderer = createGlRenderer(rc, err);
  if (!renderer) {
    state.SkipWithError(err.c_str());
    return;
  }
  SampleScene scene = buildSampleScene(*renderer, SampleSceneOptions{}, w, h);
  float t = 0.f;
  double cpu0 = processCpuSeconds();
  for (auto _ : state) {
    t += 1.f / 60.f;
    animateSampleScene(scene, t);
    renderer->beginFrame(w, h);
    renderer->drawView(scene.view);
    renderer->drawUi(scene.ui);
    renderer->endFrame();
    window->swap();
    glFinish();
  }
  double cpu = processCpuSeconds() - cpu0;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpu_ms_per_frame_all_threads"] = cpu * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["items_drawn"] = renderer->lastFrame().itemsDrawn;
  if (const char* shot = std::getenv("GP_BENCH_SCREENSHOT")) {
    renderer->beginFrame(w, h);
    renderer->drawView(scene.view);
    renderer->drawUi(scene.ui);
    renderer->endFrame();
    renderer->saveScreenshot(std::string(shot) + "_q" + std::to_string(state.range(0)) + ".png");
  }
}
BENCHMARK(RenderMissionFrame)
    ->ArgNames({"quality", "gles", "msaa_cap"})
    ->Args({0, 0, -1})
    ->Args({5, 0, -1})
    ->Args({5, 0, 0})
    ->Args({0, 1, -1})
    ->Args({5, 1, -1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
