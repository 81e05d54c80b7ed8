// A real mission through the desktop host (game step, UI, scene building, GL draw) at 1280x720
// offscreen, uncapped, from its start view: frames per second and CPU time per frame (all
// threads: llvmpipe rasterises on its own) at quality 0, 2 and 5, for each of the six missions
// (build indices 2..7); and the clear-and-swap floor of the same window.
//   SDL_VIDEODRIVER=offscreen GP_ASSET_DIR=build/assets build/glidepath_bench --benchmark_filter=Desktop
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// tools/bench_desktop.sh adds the binary's own figures: first frame, peak memory, idle menu.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/desktop.h"
#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/support/fixture.h"

namespace {
using namespace gp;

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// GP_BENCH_RESOLUTION=WxH sets the window's size (1280x720 by default), e.g. a phone's 2400x1080.
std::pair<int, int> benchResolution() {
  int w = 0, h = 0;
  if (const char* r = std::getenv("GP_BENCH_RESOLUTION"); r && std::sscanf(r, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
    return {w, h};
  return {1280, 720};
}

// One measured frame, out of line so that callgrind can count the measured frames alone
// (instruction counts do not depend on the machine's load; LP_NUM_THREADS=0 rasterises on the
// calling thread, inside the frame):
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrame*'
//     build/glidepath_bench --benchmark_filter=DesktopMissionFrame/quality:0/scene:2
template <class F>
[[gnu::noinline]] void measuredFrame(F& frame) {
  frame();
}

void DesktopMissionFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string config = (std::filesystem::temp_directory_path() / "glidepath_bench_config").string();
  Options o;
  o.resolution = benchResolution();
  o.quality = int(state.range(0));  // the window opens as the game's does at that level
  o.fullscreen = false;
  std::string err;
  std::unique_ptr<DesktopHost> made = DesktopHost::create(err);
  if (!made || !made->init(o, config, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  DesktopHost& host = *made;
  test::Fixture f(RunSetup{.audio = audio::Backend::Headless, .physics = true, .gui = host.gui()});
  QualitySettings::setLevel(*f.world, int(state.range(0)));
  std::vector<gp::ScriptAction> actions;
  host.pollEvents(*f.world, f.input, actions);
  f.world->scenes().loadScene(int(state.range(1)));
  for (int i = 0; i < 600 && !f.world->find("InstructionClose"); ++i) f.step();
  UiSystem::scriptClick(*f.world, "InstructionClose");
  for (int i = 0; i < 600 && !f.world->find("throtle_Slider"); ++i) f.step();
  if (!f.world->find("throtle_Slider")) {
    state.SkipWithError("the mission never showed its flight controls");
    return;
  }
  const float dt = 1.0f / 60;
  auto frame = [&] {
    actions.clear();
    host.pollEvents(*f.world, f.input, actions);
    host.applyControls(*f.world, dt, actions);
    bool quit = false;
    for (const gp::ScriptAction& a : actions) gp::applyAction(a, *f.world, f.input, quit, err);
    f.step();
    host.draw(*f.world);
    host.present();
    glFinish();
  };
  for (int i = 0; i < 10; ++i) frame();  // meshes and textures uploaded
  double cpu0 = processCpuSeconds();
  for (auto _ : state) measuredFrame(frame);
  double cpu = processCpuSeconds() - cpu0;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpu_ms_per_frame"] = cpu * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
  const render::FrameStats& s = host.frameStats();
  state.counters["views"] = s.views;
  state.counters["items_drawn"] = s.itemsDrawn;
  state.counters["particles"] = s.particles;
  state.counters["ui_quads"] = s.uiQuads + s.glyphs;
  state.counters["ui_draws"] = s.uiDraws;
}
BENCHMARK(DesktopMissionFrame)
    ->ArgNames({"quality", "scene"})
    ->ArgsProduct({{0, 2, 5}, {2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The floor under every mission's frame: a 1280x720 window of the same kind that only clears and
// swaps, on the same host and driver (tools/bench_desktop.sh prints each mission's rate beside it).
void DesktopClearAndSwap(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  render::WindowConfig wc;
  wc.vsync = false;
  wc.hidden = true;
  std::string err;
  std::unique_ptr<render::Window> window = render::Window::create(wc, err);
  if (!window) {
    state.SkipWithError(err.c_str());
    return;
  }
  auto frame = [&] {
    glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
    glClearColor(0.4f, 0.6f, 0.9f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->swap();
    glFinish();
  };
  for (int i = 0; i < 10; ++i) frame();
  double cpu0 = processCpuSeconds();
  for (auto _ : state) frame();
  double cpu = processCpuSeconds() - cpu0;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpu_ms_per_frame"] = cpu * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(DesktopClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
