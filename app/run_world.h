#pragma once
// RunWorld: one run's world wired to its services and its stored settings, in one place for
// every kind of run: the game (headless or at the desk), the layout checks of `glidepath
// check`, the benchmarks, the fuzz targets and the tests' fixture. What a run has beyond the
// input, the UI and the app services (sound, physics, ads, a GUI backend) it asks for in its
// RunSetup; everything it gets is headless unless the setup hands in a real one.
// Needs: the engine's services; the process-wide settings facade (Settings::use) while it lives.
#include <memory>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/services/ad_layer.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace gp {

struct RunSetup {
  std::unique_ptr<SettingsStore> store{};  // the saves; a fresh store in memory when none is given
  std::optional<audio::Backend> audio{};  // a sound system on this backend
  bool physics = false;                  // a physics system stepping the world
  std::optional<AdOptions> ads{};        // a headless ad layer with these options
  std::unique_ptr<AdLayer> adLayer{};    // or this ad layer (the desk's)
  GuiBackend* gui = nullptr;             // the immediate-mode GUI (the desk's) ...
  bool recordGui = false;                // ... or, without one, the recording GUI
  std::optional<int> apiLevel{};         // the OS API level the game sees (default: the app's)
};

// What a build without ads does not offer: the controls whose reward needs a video (+ CASH,
// + LIVES, a mission's unlock video, the fuel and lives bonuses, skipping a mission) are hidden
// while the ad options say no video is offered. Once a frame, after the world stepped.
void hideVideoOffers(World& world, const AdLayer& ads);

class RunWorld {
 public:
  explicit RunWorld(RunSetup setup = {});
  ~RunWorld();
  RunWorld(const RunWorld&) = delete;
  RunWorld& operator=(const RunWorld&) = delete;

  // One frame of `dt` as every run steps it, after the frame's actions: simulate, then the sound.
  void step(float dt = 1.0f / 60);
  // The frame's game: the ads, the input, the UI's pointer routing, the world (and the video
  // offers a build without ads hides). The runner draws between this and the sound.
  void simulate(float dt);

  std::unique_ptr<SettingsStore> store;
  InputSystem input;
  UiSystem ui;
  AppServices app;
  RecordingGui gui;
  std::unique_ptr<audio::AudioSystem> audio;
  std::unique_ptr<AdLayer> ads;
  std::unique_ptr<World> world;            // after its services: it goes first
  std::unique_ptr<PhysicsSystem> physics;  // and this before it
};

}  // namespace gp
