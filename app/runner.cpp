#include "app/runner.h"

#include <cstdio>
#include <memory>

#include "app/script.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/services/app_services.h"
#include "engine/settings/paths.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace gp {

int runGame(const Options& o) {
  if (!o.trace.empty() && !trace::openFile(o.trace)) {
    std::fprintf(stderr, "glidepath: cannot write the trace file %s\n", o.trace.c_str());
    return 1;
  }
  if (assetDir().empty()) {
    std::fprintf(stderr,
                 "glidepath: the game's assets were not found (looked in $GP_ASSET_DIR, %s, %s); "
                 "build them with ./run.sh or set GP_ASSET_DIR\n",
                 GP_BUILD_ASSET_DIR, GP_INSTALL_ASSET_DIR);
    return 1;
  }
  Script script;
  if (!o.script.empty()) {
    std::string err;
    if (!script.load(o.script, err)) {
      std::fprintf(stderr, "glidepath: %s\n", err.c_str());
      return 2;
    }
  }
  if (!o.headless) {
    std::fprintf(stderr, "glidepath: this build has no desktop window yet; run with --headless\n");
    return 1;
  }

  std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  std::unique_ptr<SettingsStore> store = SettingsStore::open(dataDir);
  Settings::use(store.get());

  World world;
  InputSystem input;
  UiSystem ui;
  AppServices app;
  app.setOpensLinks(false);
  app.setApiLevel(o.apiLevel.value_or(30));
  RecordingGui gui;
  Gui::setBackend(&gui);
  auto audio = audio::AudioSystem::create(audio::Backend::Headless, assetDir());
  world.services().input = &input;
  world.services().app = &app;
  world.services().audio = audio.get();
  world.services().ui = &ui;
  PhysicsSystem physics(world);
  (void)o.quality;

  try {
    world.scenes().loadScene(o.scene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glidepath: %s\n", e.what());
    Settings::use(nullptr);
    return 1;
  }

  const float dt = 1.0f / 60.0f;
  int exitCode = 0;
  bool quit = false;
  float lastScale = world.time().timeScale();
  for (;;) {
    std::string err;
    if (!script.runDue(world.runTime(), world, input, quit, err)) {
      std::fprintf(stderr, "glidepath: %s\n", err.c_str());
      exitCode = 2;
      break;
    }
    if (quit) break;
    input.beginFrame(dt);
    ui.process(world);
    world.step(dt);
    gui.calls.clear();
    world.drawGUI();
    audio->update(dt);
    // Paused: make sure what the player has is on disk.
    float scale = world.time().timeScale();
    if (scale == 0 && lastScale != 0) Settings::Save();
    lastScale = scale;
    if (app.quitRequested()) break;
    if (o.seconds && world.runTime() + 1e-9 >= *o.seconds) break;
  }
  Settings::Save();
  world.clear();
  Gui::setBackend(nullptr);
  Settings::use(nullptr);
  trace::close();
  return exitCode;
}

}  // namespace gp
