// The default key and gamepad bindings press the first mission's own buttons: each binding
// reaches its control and the control's effect shows in the flight.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/key_hints.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/mission/plane_activator.h"
#include "tests/app/desktop_harness.h"

namespace gp {
namespace {
using test::DesktopRun;

struct Input {
  const char* name;
  SDL_Keycode key;                    // SDLK_UNKNOWN: a pad button instead
  SDL_GameControllerButton button;
};

// Sends a key or a pad button through SDL as a player's device would.
class Devices {
 public:
  bool openPad(DesktopRun& run) {
    std::string why;
    return pad_.plugIn(run, why);
  }
  void set(const Input& in, bool down) {
    if (in.key != SDLK_UNKNOWN) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = in.key;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(in.key);
      SDL_PushEvent(&e);
    } else {
      pad_.button(in.button, down);
    }
  }

 private:
  test::VirtualPad pad_;
};

HeliController& flying(DesktopRun& run) {
  auto* heli = Game_Manager::instance(run.world())->player->get<HeliController>();
  EXPECT_NE(heli, nullptr);
  return *heli;
}

// Throttle open on the runway until the aircraft rolls at a good pace.
void rollAlong(DesktopRun& run) {
  UiSystem::scriptSlider(run.world(), "throtle_Slider", 1);
  for (int i = 0; i < 600 && flying(run).speed < 0.3f; ++i) run.frames(1);
}

TEST(DesktopBindings, BrakeBoostAndHoldKeysAndPadButtonsPressTheMissionsButtons) {
  DesktopRun run;
  std::string why;
  if (!run.open(320, 240, false, why)) GTEST_SKIP() << "no offscreen GL: " << why;
  ASSERT_TRUE(run.startMission()) << "the mission shows its flight controls";
  Devices dev;
  ASSERT_TRUE(dev.openPad(run)) << SDL_GetError();

  const Input brakes[] = {{"Space", SDLK_SPACE, SDL_CONTROLLER_BUTTON_INVALID},
                          {"pad B", SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_B}};
  for (const Input& in : brakes) {
    SCOPED_TRACE(in.name);
    rollAlong(run);
    const float before = flying(run).speed;
    ASSERT_GT(before, 0.25f);
    dev.set(in, true);
    run.frames(60);
    EXPECT_TRUE(Game_Manager::isBreakPressed(run.world())) << "BreakButton is held";
    EXPECT_LT(flying(run).speed, before * 0.5f) << "brake slows";
    dev.set(in, false);
    run.frames(2);
    EXPECT_FALSE(Game_Manager::isBreakPressed(run.world())) << "released with the key";
  }

  const Input boosts[] = {{"B", SDLK_b, SDL_CONTROLLER_BUTTON_INVALID},
                          {"pad A", SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_A}};
  for (const Input& in : boosts) {
    SCOPED_TRACE(in.name);
    HeliController& heli = flying(run);
    const bool was = heli.isBoost;
    dev.set(in, true);
    run.frames(2);
    dev.set(in, false);
    run.frames(90);
    EXPECT_NE(heli.isBoost, was) << "one press toggles boost";
    // Boost raises the throttle's multiplier from 1 to 1.35 and shows its x2 face.
    EXPECT_NEAR(heli.speedBoost, heli.isBoost ? 1.35f : 1.0f, 0.08f);
    ASSERT_NE(heli.xxBtn, nullptr);
    EXPECT_EQ(heli.xxBtn->activeSelf(), heli.isBoost);
  }

  const Input holds[] = {{"H", SDLK_h, SDL_CONTROLLER_BUTTON_INVALID},
                         {"pad X", SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_X}};
  for (const Input& in : holds) {
    SCOPED_TRACE(in.name);
    rollAlong(run);
    dev.set(in, true);
    run.frames(30);
    HeliController& heli = flying(run);
    EXPECT_TRUE(plane_activator::instance(run.world())->buttonHold()) << "btnHoldPress is held";
    EXPECT_EQ(heli.speedBoost, 0.0f) << "hold holds: the throttle target is 0";
    ASSERT_NE(heli.btnHold, nullptr);
    EXPECT_TRUE(heli.btnHold->activeSelf());
    dev.set(in, false);
    run.frames(2);
    EXPECT_FALSE(plane_activator::instance(run.world())->buttonHold());
    EXPECT_FALSE(heli.btnHold->activeSelf());
  }
}

// The instructions' line of keys names the letter keys a player reaches for, as the hints
// beside the controls do, for every control the defaults bind.
TEST(KeyHintsSummary, TheDefaultsReadWithTheirLetterKeys) {
  EXPECT_EQ(KeyHints::summary(Bindings::defaults()),
            "Keys: W S throttle, arrows A D stick, Space brake, B boost, H hold, G gear, C camera, Esc pause");
}

}  // namespace
}  // namespace gp
