// Loading the menu scene and each mission scene headless, from the start of the load to the end
// of the new scene's first frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"

namespace {

void loadToFirstFrame(benchmark::State& state, int index) {
  gp::setLogToStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto store = gp::SettingsStore::memory();
    gp::Settings::use(store.get());
    auto world = std::make_unique<gp::World>();
    state.ResumeTiming();
    world->scenes().loadScene(index);
    world->step(1.0f / 60);
    state.PauseTiming();
    world.reset();
    gp::Settings::use(nullptr);
    state.ResumeTiming();
  }
}

void BM_LoadMenuScene(benchmark::State& s) { loadToFirstFrame(s, 1); }
void BM_LoadMissionScene(benchmark::State& s) { loadToFirstFrame(s, int(s.range(0))); }

}  // namespace

BENCHMARK(BM_LoadMenuScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadMissionScene)
    ->ArgName("scene")
    ->DenseRange(2, 7)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
