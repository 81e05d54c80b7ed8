// Simulating a mission scene headless: mission 1 with every component, physics, input, UI and
// the headless ad layer, no drawing, the aircraft flown by the autopilot. Reported as game
// frames per second on one core (items per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/autopilot.h"
#include "app/run_world.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace {

void BM_MissionFrames(benchmark::State& state) {
  gp::setLogToStderr(false);
  constexpr int kFrames = 3000;  // 50 s of game, the autopilot's flight to its landing
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<gp::RunWorld>(
        gp::RunSetup{.audio = gp::audio::Backend::Headless, .physics = true, .ads = gp::AdOptions{}});
    gp::World* world = run->world.get();
    world->scenes().loadScene(2);
    gp::Autopilot pilot;
    std::vector<gp::ScriptAction> actions;
    bool quit = false;
    std::string err;
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      const float dt = 1.0f / 60;
      actions.clear();
      pilot.plan(*world, actions);
      for (auto& a : actions) gp::applyAction(a, *world, run->input, quit, err);
      run->step(dt);
    }
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_MissionFrames)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
