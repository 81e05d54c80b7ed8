#pragma once
// Test-only: the desktop host in process on SDL's offscreen driver (EGL pbuffer, no display),
// with a fresh world and the services the runner gives it (a Fixture on the host's GUI). Frames step at 60 Hz.
#include <SDL.h>

#include <algorithm>
#include <cmath>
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
#include "engine/settings/settings_store.h"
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
    if (!host || !host->init(o, configDir.empty() ? config.path : configDir, why)) return false;
    render::testing::pinGlDriverLibraries();
    RunSetup setup{.audio = audio::Backend::Headless, .physics = true, .gui = host->gui()};
    // The saves in a folder when one is given, so a second run (a restart) finds them.
    if (!savesDir.empty()) setup.store = SettingsStore::open(savesDir);
    f = std::make_unique<Fixture>(std::move(setup));
    f->world->services().host = host->settings();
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
  std::string configDir;  // the window and bindings files' folder instead of `config`
  std::string savesDir;   // the saves' folder (none: in memory)
  std::function<void(const ScriptAction&)> onAction;
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<Fixture> f;  // after the host: its world goes first
};

// SDL's virtual game controller, as a player's pad: buttons pressed and let go, the sticks and
// the triggers set. Its state reaches the host at the next frame's events.
class VirtualPad {
 public:
  ~VirtualPad() {
    if (pad_) SDL_JoystickClose(pad_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  // Plugs it in; the host sees it arrive over the next frames.
  bool plugIn(DesktopRun& run, std::string& why) {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    pad_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    if (!pad_) {
      why = SDL_GetError();
      return false;
    }
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    run.frames(3);
    return true;
  }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0); }
  // -1..1 on a stick's axis.
  void axis(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(pad_, a, Sint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
  }
  // 0..1 on a trigger: the virtual device maps its whole raw range onto the trigger's travel, so
  // a raw 0 would be half pressed.
  void trigger(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(pad_, a, Sint16(std::lround(-32768 + std::clamp(v, 0.0f, 1.0f) * 65535)));
  }

 private:
  int index_ = -1;
  SDL_Joystick* pad_ = nullptr;
};

}  // namespace gp::test
