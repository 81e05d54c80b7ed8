// The game played with a pad alone on SDL's virtual controller, in the desktop host: from the
// splash through the store (an aircraft bought and selected), mission 1 flown and landed, the
// complete panel and back to the menu, then the options screen changed and found as it was left
// after a restart. In flight the pad's stick, triggers and buttons are set from what the
// autopilot would do each frame; the game itself receives nothing but the pad's events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/script.h"
#include "engine/render/components.h"
#include "engine/services/host_settings.h"
#include "engine/settings/settings.h"
#include "game/progress/keys.h"
#include "tests/app/desktop_harness.h"
#include "tests/settings/temp_dir.h"

namespace gp {
namespace {
using test::DesktopRun;
using test::VirtualPad;

// Small: the flight takes some 13000 frames, each one drawn.
constexpr int kPadRunWidth = 160, kPadRunHeight = 120;

// A player with a pad in front of a running game.
class PadPlayer {
 public:
  explicit PadPlayer(DesktopRun& run) : run_(run) {}
  bool plugIn(std::string& why) { return pad_.plugIn(run_, why); }
  World& world() { return run_.world(); }

  void tap(SDL_GameControllerButton b) {
    pad_.button(b, true);
    run_.frames(2);
    pad_.button(b, false);
    run_.frames(2);
  }
  // A control a finger could press now.
  Selectable* live(const std::string& name) {
    Selectable* c = UiSystem::findControl(world(), name);
    return c && UiSystem::reachable(world(), *c) ? c : nullptr;
  }
  bool waitFor(const std::string& name, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !live(name); ++i) run_.frame();
    if (!live(name)) {
      std::string shown;
      for (Selectable* c : UiSystem::focusable(world())) shown += " " + c->gameObject().name();
      Selectable* c = UiSystem::findControl(world(), name);
      ADD_FAILURE() << name << " is not there to press (" << (c ? UiSystem::unreachable(world(), *c) : "not shown")
                    << "); the pad could reach:" << shown;
    }
    return live(name) != nullptr;
  }
  std::string focusedName() {
    Selectable* f = run_.f->ui.focused(world());
    return f ? f->gameObject().name() : "(nothing)";
  }
  // Moves the focus to `name` with the D-pad, towards it along the longer way first, the other
  // way when that one does not move it.
  bool focusOn(const std::string& name) {
    for (int step = 0; step < 24; ++step) {
      Selectable* target = live(name);
      Selectable* at = run_.f->ui.focused(world());
      if (!target || !at) return false;
      if (at == target) return true;
      const Vec2 d = UiSystem::rectOf(target->gameObject()).center() - UiSystem::rectOf(at->gameObject()).center();
      const SDL_GameControllerButton horizontal = d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT;
      const SDL_GameControllerButton vertical = d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
      // Left and right step a focused slider: off one, up or down first.
      if (dynamic_cast<Slider*>(at)) {
        tap(std::fabs(d.y) > 1 ? vertical : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        continue;
      }
      const bool acrossFirst = std::fabs(d.x) > std::fabs(d.y);
      tap(acrossFirst ? horizontal : vertical);
      if (run_.f->ui.focused(world()) == at && std::fabs(acrossFirst ? d.y : d.x) > 1) tap(acrossFirst ? vertical : horizontal);
    }
    return false;
  }
  // Focuses `name` and presses A.
  void press(const std::string& name) {
    ASSERT_TRUE(focusOn(name)) << "the focus cannot reach " << name << " from " << focusedName();
    tap(SDL_CONTROLLER_BUTTON_A);
  }

  // Flies the running mission as the autopilot would, with the pad: its stick as the left stick
  // (through the default dead zone), its throttle reached with the triggers, its boost, gear and
  // brake on A, Y and B, its dialog buttons reached with the D-pad and pressed with A. Until the
  // mission's result is up or `seconds` of game time have gone.
  void fly(double seconds) {
    Autopilot pilot;
    const StickOptions stick;
    auto raw = [&](float v) {  // the deflection the host turns into `v`
      return v == 0 ? 0.0f : std::copysign(stick.deadZone + std::fabs(v) * (1 - stick.deadZone) / stick.sensitivity, v);
    };
    float throttle = -1;
    std::vector<SDL_GameControllerButton> release;
    for (int i = 0; i < int(seconds * 60) && !pilot.status().finished; ++i) {
      for (SDL_GameControllerButton b : release) pad_.button(b, false);
      release.clear();
      std::vector<ScriptAction> wants;
      pilot.plan(world(), wants);
      for (const ScriptAction& a : wants) {
        const std::string what = a.args.empty() ? "" : a.args[0];
        if (a.verb == "stick") {
          pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, raw(std::stof(a.args[0])));
          pad_.axis(SDL_CONTROLLER_AXIS_LEFTY, -raw(std::stof(a.args[1])));
        } else if (a.verb == "slider" && what == "throtle_Slider") {
          throttle = std::stof(a.args[1]);
        } else if (a.verb == "press" || a.verb == "release" || (a.verb == "click" && live(what) && !menus())) {
          const SDL_GameControllerButton b = what == "boostButton"        ? SDL_CONTROLLER_BUTTON_A
                                             : what == "landing_DownGear" ? SDL_CONTROLLER_BUTTON_Y
                                             : what == "BreakButton"      ? SDL_CONTROLLER_BUTTON_B
                                                                          : SDL_CONTROLLER_BUTTON_INVALID;
          ASSERT_NE(b, SDL_CONTROLLER_BUTTON_INVALID) << "no pad button for " << actionText(a);
          pad_.button(b, a.verb != "release");
          if (a.verb == "click") release.push_back(b);
        } else if (a.verb == "click") {
          // A dialog over the flight: the stick lets go and the D-pad takes over.
          pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
          pad_.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
          setTriggers(0);
          press(what);
          if (::testing::Test::HasFatalFailure()) return;
        } else {
          ADD_FAILURE() << "the autopilot asked for " << actionText(a);
        }
      }
      // The triggers move the throttle at a rate: pressed as far as it takes to reach the wish in
      // one frame, and at least past their own dead zone while it is not there.
      float pull = 0;
      auto* s = dynamic_cast<Slider*>(live("throtle_Slider"));
      if (s && throttle >= 0) {
        const float range = s->maxValue - s->minValue, err = throttle - s->value();
        if (std::fabs(err) > 0.004f * range) {
          pull = std::clamp(err / (range * 0.5f / 60), -1.0f, 1.0f);
          if (std::fabs(pull) < 0.25f) pull = std::copysign(0.25f, pull);
        }
      }
      setTriggers(pull);
      run_.frame();
    }
    status = pilot.status();
  }
  Autopilot::Status status;

 private:
  // Whether a dialog covers the flight panel (the pad then drives the focus).
  bool menus() { return !live("throtle_Slider") && !live("onPauseClick"); }
  void setTriggers(float pull) {
    pad_.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, std::max(pull, 0.0f));
    pad_.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, std::max(-pull, 0.0f));
  }
  DesktopRun& run_;
  VirtualPad pad_;
};

std::string padCaptionOf(World& world, const char* name) {
  GameObject* g = world.findAny(name);
  Text* t = g ? g->getInChildren<Text>(true) : nullptr;
  return t ? t->text() : "(no " + std::string(name) + ")";
}

TEST(PadPlaythrough, FromTheSplashThroughTheStoreAndMissionOneToTheOptionsKeptAfterARestart) {
  test::TempDir config, saves;
  std::vector<std::string> sent;
  {
    DesktopRun run;
    run.configDir = config.path;
    run.savesDir = saves.path;
    std::string why;
    if (!run.open(kPadRunWidth, kPadRunHeight, false, why)) GTEST_SKIP() << "no offscreen GL: " << why;
    run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
    PadPlayer player(run);
    ASSERT_TRUE(player.plugIn(why)) << why;
    run.world().scenes().loadScene(0);  // the splash, as the game starts

    // The menu after the splash; PLAY opens the store on the first aircraft.
    ASSERT_TRUE(player.waitFor("play", 15));
    player.press("play");
    ASSERT_TRUE(player.waitFor("Next_player", 10));
    player.press("Next_player");
    player.press("buy_plane");
    run.frames(30);
    EXPECT_EQ(Settings::GetInt("plane_1"), 1) << "aircraft 1 bought";
    EXPECT_EQ(Settings::GetInt(keys::p_Cash), 50000 - 40000);
    ASSERT_TRUE(player.waitFor("select_level_dialogue", 5));
    player.press("select_level_dialogue");
    ASSERT_TRUE(player.waitFor("load_level", 5));
    player.press("load_level");

    // Mission 1, flown and landed.
    ASSERT_TRUE(player.waitFor("InstructionClose", 15));
    player.fly(300);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(player.status.finished) << "no result after 300 s, last in " << player.status.phase;
    EXPECT_TRUE(player.status.landed) << "the mission failed";
    EXPECT_EQ(Settings::GetInt(keys::level_Unlocked), 2);

    // The complete panel's CONTINUE goes back to the menu.
    ASSERT_TRUE(player.waitFor("Continue", 10));
    EXPECT_EQ(player.focusedName(), "Continue") << "the panel's main action has the focus";
    player.press("Continue");
    ASSERT_TRUE(player.waitFor("storeToMenu", 20)) << "back in the hangar";
    player.press("storeToMenu");
    ASSERT_TRUE(player.waitFor("setting", 10)) << "back at the menu";

    // SETTINGS -> OPTIONS: music down to 80 %, the key hints off, the frame cap up to 120.
    player.press("setting");
    ASSERT_TRUE(player.waitFor("openOptions", 5));
    player.press("openOptions");
    ASSERT_EQ(player.focusedName(), "music_volume");
    for (int i = 0; i < 4; ++i) player.tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    player.press("show_hints");
    player.press("frame_cap");
    EXPECT_EQ(padCaptionOf(run.world(), "music_volume"), "MUSIC 80 %");
    EXPECT_EQ(padCaptionOf(run.world(), "show_hints"), "KEY HINTS: OFF");
    EXPECT_EQ(padCaptionOf(run.world(), "frame_cap"), "FRAME CAP: 120");
    player.tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(player.live("options_back")) << "B closed the options";
    EXPECT_EQ(player.focusedName(), "openOptions") << "the focus is back where the options opened";
    run.frames(10);
  }
  // Everything came from the pad: focus moves and presses, the stick, the throttle, the buttons.
  for (const char* made : {"nav press", "nav left", "back", "press BreakButton", "release BreakButton"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), made), sent.end()) << "the pad made no " << made;
  for (const char* verb : {"stick ", "slider throtle_Slider ", "press boostButton"})
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const std::string& s) { return s.rfind(verb, 0) == 0; }))
        << "the pad made no " << verb;
  for (const std::string& s : sent)
    EXPECT_TRUE(s.rfind("touch", 0) != 0 && s.rfind("key", 0) != 0) << "not from the pad: " << s;

  // A restart: the options screen shows what was left there.
  DesktopRun again;
  again.configDir = config.path;
  again.savesDir = saves.path;
  std::string why;
  ASSERT_TRUE(again.open(kPadRunWidth, kPadRunHeight, false, why)) << why;
  PadPlayer player(again);
  ASSERT_TRUE(player.plugIn(why)) << why;
  again.world().scenes().loadScene(1);
  ASSERT_TRUE(player.waitFor("setting", 10));
  player.press("setting");
  ASSERT_TRUE(player.waitFor("openOptions", 5));
  player.press("openOptions");
  EXPECT_EQ(Settings::GetInt(keys::MusicVolume), 80);
  EXPECT_EQ(Settings::GetInt(keys::HideKeyHints), 1);
  EXPECT_EQ(again.host->settings()->window().frameCap, 120);
  EXPECT_EQ(padCaptionOf(again.world(), "music_volume"), "MUSIC 80 %");
  EXPECT_EQ(padCaptionOf(again.world(), "show_hints"), "KEY HINTS: OFF");
  EXPECT_EQ(padCaptionOf(again.world(), "frame_cap"), "FRAME CAP: 120");
}

}  // namespace
}  // namespace gp
