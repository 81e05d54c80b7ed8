#pragma once
// A fresh world, settings store and headless services per test (a RunWorld with the input, the
// UI and the app services, and what else its RunSetup asks for), stepped on a fixed 60 Hz clock.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_world.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/settings/settings.h"

namespace gp::test {

class Fixture : public RunWorld {
 public:
  explicit Fixture(RunSetup setup = {}) : RunWorld(std::move(setup)) {
    Registry::get().resetAllStatics();
    traceSink = trace::addSink([this](const nlohmann::json& j) { events.push_back(j); });
  }
  ~Fixture() {
    trace::removeSink(traceSink);
    physics.reset();
    world.reset();
    Settings::use(nullptr);
    Registry::get().resetAllStatics();
  }
  // A new world in place of this one, on the same services: its class-wide state starts afresh,
  // as a new run's does.
  void renewWorld() {
    const Services kept = world->services();
    world.reset();
    world = std::make_unique<World>();
    world->services() = kept;
  }
  // Steps `frames` frames of 1/60 s.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) RunWorld::step(1.0f / 60);
  }
  void stepSeconds(double s) { step(int(s * 60 + 0.5)); }
  // Loads a scene from JSON text ({"name":..., "objects":[...]}) as build index `index`.
  void load(const nlohmann::json& scene, int index = 2) {
    world->scenes().loadSceneFromJson(scene, index, "test-scene");
  }
  // Trace events of one kind.
  std::vector<nlohmann::json> eventsOf(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
      if (e["event"] == kind) out.push_back(e);
    return out;
  }

  std::vector<nlohmann::json> events;
  int traceSink = 0;
};

}  // namespace gp::test
