#pragma once
// A fresh world, settings store and headless services per test, stepped on a fixed 60 Hz clock.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"

namespace gp::test {

class Fixture {
 public:
  Fixture() {
    Registry::get().resetAllStatics();
    store = SettingsStore::memory();
    Settings::use(store.get());
    world = std::make_unique<World>();
    world->services().input = &input;
    world->services().app = &app;
    world->services().ui = &ui;
    app.setOpensLinks(false);
    traceSink = trace::addSink([this](const nlohmann::json& j) { events.push_back(j); });
  }
  ~Fixture() {
    trace::removeSink(traceSink);
    world.reset();
    Settings::use(nullptr);
    Registry::get().resetAllStatics();
  }
  // Steps `frames` frames of 1/60 s.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      input.beginFrame(1.0f / 60);
      ui.process(*world);
      world->step(1.0f / 60);
    }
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

  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<World> world;
  InputSystem input;
  UiSystem ui;  // touches reach UI controls on every step
  AppServices app;
  std::vector<nlohmann::json> events;
  int traceSink = 0;
};

}  // namespace gp::test
