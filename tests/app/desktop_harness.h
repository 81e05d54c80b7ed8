#pragma once
// Test-only: the desktop host in process on SDL's offscreen driver (EGL pbuffer, no display),
// with a fresh world and the services the runner gives it (a Fixture on the host's GUI). Frames step at 60 Hz.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/desktop.h"
#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "engine/physics/physics_system.h"
#include "engine/render/types.h"
#include "tests/app/run_binary.h"
#include "tests/render/gl_driver_pin.h"
#include "tests/support/fixture.h"

namespace gp::test {

class DesktopRun {
 public:
  // False with the reason when no offscreen GL context can be made.
  bool open(int width, int height, bool gles, std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The offscreen window never has keyboard focus; SDL would drop gamepad input without this.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Options o;
    o.resolution = std::make_pair(width, height);
    o.fullscreen = false;
    o.gles = gles;
    o.quality = 0;
    host = DesktopHost::create(why);
    if (!host || !host->init(o, config.path, why)) return false;
    render::testing::pinGlDriverLibraries();
    f = std::make_unique<Fixture>(RunSetup{.audio = audio::Backend::Headless, .physics = true, .gui = host->gui()});
    std::vector<ScriptAction> actions;
    host->pollEvents(*f->world, f->input, actions);
    return true;
  }
  ~DesktopRun() {
    f.reset();
    host.reset();
  }
  World& world() { return *f->world; }
  InputSystem& input() { return f->input; }
  // One game frame as the runner steps it, drawn: the player's actions from the window run (and
  // go to `onAction`, a recorder) before the frame steps.
  void frame() {
    const float dt = 1.0f / 60;
    std::vector<ScriptAction> actions;
    host->pollEvents(*f->world, f->input, actions);
    host->applyControls(*f->world, dt, actions);
    for (const ScriptAction& a : actions) {
      if (onAction) onAction(a);
      bool quit = false;
      std::string error;
      EXPECT_TRUE(applyAction(a, *f->world, f->input, quit, error)) << actionText(a) << ": " << error;
    }
    f->step();
    host->draw(*f->world);
    host->present();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Steps without drawing until `name` is visible, at most `seconds` of game time.
  bool stepUntilVisible(const std::string& name, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !f->world->find(name); ++i) f->step();
    return f->world->find(name) != nullptr;
  }
  // The first mission up to its flight controls: the instructions closed as a tap would.
  bool startMission() {
    f->world->scenes().loadScene(2);
    if (!stepUntilVisible("InstructionClose", 10)) return false;
    UiSystem::scriptClick(*f->world, "InstructionClose");
    return stepUntilVisible("throtle_Slider", 10);
  }
  // Draws the world as it stands (no step) and reads the frame back, top row first.
  render::Image shot() {
    render::Image img;
    host->draw(*f->world);
    host->readPixels(img);
    host->present();
    return img;
  }

  TempDir config;
  std::function<void(const ScriptAction&)> onAction;
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<Fixture> f;  // after the host: its world goes first
};

}  // namespace gp::test
