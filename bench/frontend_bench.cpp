// Loading the menu scene and each mission scene headless, from the start of the load to the end
// of the new scene's first frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/run_world.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace {

void loadToFirstFrame(benchmark::State& state, int index) {
  gp::setLogToStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<gp::RunWorld>();
    state.ResumeTiming();
    run->world->scenes().loadScene(index);
    run->world->step(1.0f / 60);
    state.PauseTiming();
    run.reset();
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
