// Simulating a mission scene headless: mission 1 with every component, physics, input, UI and
// the headless ad layer, no drawing, the aircraft flown by the autopilot. Reported as game
// frames per second on one core (items per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/autopilot.h"
#include "app/script.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/services/ad_layer.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"

namespace {

void BM_MissionFrames(benchmark::State& state) {
  gp::setLogToStderr(false);
  constexpr int kFrames = 3000;  // 50 s of game, the autopilot's flight to its landing
  for (auto _ : state) {
    state.PauseTiming();
    gp::Registry::get().resetAllStatics();
    auto store = gp::SettingsStore::memory();
    gp::Settings::use(store.get());
    auto world = std::make_unique<gp::World>();
    gp::InputSystem input;
    gp::UiSystem ui;
    gp::AppServices app;
    app.setOpensLinks(false);
    auto audio = gp::audio::AudioSystem::create(gp::audio::Backend::Headless, gp::assetDir());
    gp::HeadlessAdLayer ads{gp::AdOptions{}};
    world->services().input = &input;
    world->services().app = &app;
    world->services().audio = audio.get();
    world->services().ui = &ui;
    world->services().ads = &ads;
    auto physics = std::make_unique<gp::PhysicsSystem>(*world);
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
      for (auto& a : actions) gp::applyAction(a, *world, input, quit, err);
      ads.update(dt);
      input.beginFrame(dt);
      ui.process(*world);
      world->step(dt);
      audio->update(dt);
    }
    state.PauseTiming();
    physics.reset();
    world->clear();
    world.reset();
    gp::Settings::use(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_MissionFrames)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
