// The options screen on the generated menu: its stored game settings, the volumes the sound
// service is asked for, the host's window and controls, and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/player_setup.h"
#include "app/script.h"
#include "app/window_prefs.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_backend.h"
#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "engine/settings/settings.h"
#include "game/device/device_spec.h"
#include "game/frontend/options_menu.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "tests/frontend/frontend_fixture.h"
#include "app/demo.h"

namespace gp::test {
namespace {

class OptionsTest : public ::testing::Test, public FrontendFixture {
 public:
  audio::HeadlessBackend& backend() { return static_cast<audio::HeadlessBackend&>(audio->backend()); }
  bool optionsShown() const {
    GameObject* p = world->find("options/panel");
    return p && p->activeInHierarchy();
  }
  void openOptions() {
    loadMenu();
    stepSeconds(0.3);
    click("setting");
    stepSeconds(1.2);
    click("openOptions");
    step();
    ASSERT_TRUE(optionsShown());
  }
  // The volume the device was last told for the source playing `clip`.
  float lastVolumeOf(const std::string& clip) {
    float v = -1;
    for (const audio::AudioCall& c : backend().callsOf("setVolume"))
      if (c.clip == clip) v = c.value;
    return v;
  }
};

TEST_F(OptionsTest, VolumesAreStoredAndScaleWhatTheDeviceIsAskedForAfterARestartToo) {
  openOptions();
  ASSERT_EQ(textOf("music_volume"), "MUSIC 100 %") << "absent means full";
  ASSERT_FLOAT_EQ(lastVolumeOf("music"), 1.0f);
  ASSERT_TRUE(UiSystem::scriptSlider(*world, "music_volume", 40));
  ASSERT_TRUE(UiSystem::scriptSlider(*world, "effects_volume", 25));
  step();
  EXPECT_EQ(Settings::GetInt(keys::MusicVolume), 40);
  EXPECT_EQ(Settings::GetInt(keys::EffectsVolume), 25);
  EXPECT_EQ(textOf("music_volume"), "MUSIC 40 %");
  EXPECT_FLOAT_EQ(lastVolumeOf("music"), 0.4f) << "the playing music is turned down at once";
  const auto shots = backend().callsOf("playOneShot");
  ASSERT_FALSE(shots.empty());
  EXPECT_FLOAT_EQ(shots.back().value, 0.25f) << "the effects' click plays at their volume";
  EXPECT_FALSE(Settings::HasKey(keys::SFX)) << "the switches keep their own keys (none stored yet)";

  // A new run: a fresh sound service, the stored volumes applied when the menu loads.
  audio = audio::AudioSystem::create(audio::Backend::Headless, assetDir());
  world->services().audio = audio.get();
  loadMenu();
  stepSeconds(0.3);
  EXPECT_FLOAT_EQ(audio->groupVolume(audio::Group::Music), 0.4f);
  EXPECT_FLOAT_EQ(audio->groupVolume(audio::Group::Effects), 0.25f);
  EXPECT_FLOAT_EQ(lastVolumeOf("music"), 0.4f);

  // Music switched off stays silent whatever its volume.
  click("setting");
  stepSeconds(1.2);
  obj("MenuMusic_click")->get<Toggle>()->setIsOn(false);
  step();
  EXPECT_FALSE(obj("music")->get<AudioSource>()->isPlaying());
}

TEST_F(OptionsTest, QualityAndTheCounterAreStoredAndTheBackKeyClosesOnlyTheOptions) {
  app.setApiLevel(23);  // the device's own level: 2
  openOptions();
  EXPECT_EQ(textOf("quality"), "QUALITY: DEVICE (" + std::to_string(QualitySettings::level(*world)) + ")");
  const char* expected[] = {"auto", "0", "1", "2", "3", "4", "5", "device"};
  for (const char* want : expected) {
    click("quality");
    step();
    EXPECT_EQ(Settings::GetString(keys::Quality), want);
    if (want[1] == 0) {
      EXPECT_EQ(QualitySettings::level(*world), want[0] - '0') << "applied at once";
    }
  }
  EXPECT_EQ(QualitySettings::level(*world), 2) << "back to the API level's";
  click("show_fps");
  step();
  EXPECT_EQ(Settings::GetInt(keys::ShowFPS), 1);
  EXPECT_EQ(textOf("show_fps"), "FPS COUNTER: ON");
  EXPECT_TRUE(shown("FPS"));

  input.pressBack();
  step();
  EXPECT_FALSE(optionsShown());
  stepSeconds(1.5);
  EXPECT_TRUE(shown("settingDialogue")) << "the settings under it stay";
  EXPECT_FALSE(shown("quitDialogue"));
}

TEST_F(OptionsTest, TheKeyHintsSwitchIsStoredAndTheF1BindingListed) {
  openOptions();
  EXPECT_EQ(textOf("show_hints"), "KEY HINTS: ON") << "shown at first";
  click("show_hints");
  step();
  EXPECT_EQ(Settings::GetInt(keys::HideKeyHints), 1);
  EXPECT_EQ(textOf("show_hints"), "KEY HINTS: OFF");
  // F1 flips the same stored choice; the screen follows it.
  Settings::SetInt(keys::HideKeyHints, 0);
  step();
  EXPECT_EQ(textOf("show_hints"), "KEY HINTS: ON");
  EXPECT_EQ(Options_Menu::bindingCaption("hints", {"F1"}, {}), "KEY HINTS: F1");
  EXPECT_TRUE(world->findAny("bind_hints")) << "its binding can be changed too";
}

// Closed by BACK or the back key, the screen hands the focus back to the OPTIONS button that
// opened it, on the menu's settings and on the mission's pause panel alike.
TEST_F(OptionsTest, ClosingGivesTheFocusBackToTheOptionsButton) {
  auto settingsPanel = [&] {
    loadMenu();
    stepSeconds(0.3);
    click("setting");
    stepSeconds(1.2);
  };
  auto pausePanel = [&] {
    world->scenes().loadScene(2);
    for (int i = 0; i < 600 && !UiSystem::findControl(*world, "InstructionClose"); ++i) step();
    click("InstructionClose");
    stepSeconds(1);
    Game_Manager::instance(*world)->onPauseClick();
    stepSeconds(1);
  };
  for (auto [what, reach] : {std::pair<const char*, std::function<void()>>{"settings", settingsPanel},
                             {"pause", pausePanel}}) {
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(what) + (byKey ? ", closed by the back key" : ", closed by BACK"));
      renewWorld();
      reach();
      Selectable* opener = UiSystem::findControl(*world, "openOptions");
      ASSERT_NE(opener, nullptr);
      ASSERT_TRUE(UiSystem::reachable(*world, *opener));
      ui.setFocus(opener);  // as the arrows took it there
      ASSERT_TRUE(ui.navPress(*world));
      step();
      ASSERT_TRUE(optionsShown());
      ASSERT_NE(ui.focused(*world), nullptr);
      EXPECT_EQ(ui.focused(*world)->gameObject().name(), "music_volume") << "the screen's own first control";
      if (byKey) {
        input.pressBack();
      } else {
        ui.setFocus(UiSystem::findControl(*world, "options_back"));
        ASSERT_TRUE(ui.navPress(*world));
      }
      step();
      ASSERT_FALSE(optionsShown());
      Selectable* now = ui.focused(*world);
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->gameObject().name(), "openOptions");
    }
  }
}

// The window and the controls go to the host; a headless run's host keeps them in memory, the
// desk's in window.json and bindings.json.
TEST_F(OptionsTest, WindowAndBindingsGoToTheHostAndItsFiles) {
  ScratchDir dir;
  PlayerSetup setup;
  const std::string windowFile = dir.path + "/window.json", bindingsFile = dir.path + "/bindings.json";
  setup.keepIn(windowFile, bindingsFile);
  WindowPrefs applied;
  setup.applyWindow = [&](const WindowPrefs& p) { applied = p; };
  world->services().host = &setup;
  openOptions();
  EXPECT_EQ(textOf("window_size"), "WINDOW: 1280 x 720");
  click("fullscreen_option");
  click("window_size");
  click("vsync");
  click("frame_cap");
  click("frame_cap");
  step();
  const WindowPrefs want{1366, 768, true, false, 0};
  EXPECT_EQ(setup.window(), want);
  EXPECT_EQ(applied, want) << "the desk's window is told";
  std::string problem;
  EXPECT_EQ(parseWindowPrefs(readTextFile(windowFile).value_or(""), problem), want) << problem;
  EXPECT_EQ(textOf("frame_cap"), "FRAME CAP: NONE");

  click("options_controls");
  step();
  EXPECT_EQ(textOf("bind_boostButton"), "BOOST: B / pad A");
  click("bind_boostButton");
  step();
  EXPECT_EQ(setup.listening(), "press:boostButton");
  EXPECT_TRUE(shown("listen_panel"));
  // What the desk sends for the next key: a recorded action, as a replay sends it too.
  ScriptAction bind;
  std::string error;
  ASSERT_TRUE(parseAction("bind press:boostButton key:J", bind, error)) << error;
  bool quit = false;
  ASSERT_TRUE(applyAction(bind, *world, input, quit, error)) << error;
  step();
  EXPECT_FALSE(shown("listen_panel"));
  EXPECT_EQ(textOf("bind_boostButton"), "BOOST: J / pad A");
  Bindings reloaded;
  ASSERT_TRUE(Bindings::load(bindingsFile, reloaded, error)) << error;
  auto actionOf = [&](const std::string& key) {
    for (auto& [k, a] : reloaded.keys)
      if (k == key) return a;
    return std::string();
  };
  EXPECT_EQ(actionOf("J"), "press:boostButton");
  EXPECT_EQ(actionOf("B"), "") << "the old key does nothing now, after a reload too";

  // A key taken from another action leaves it; back while waiting keeps the old binding.
  click("bind_btnHoldPress");
  step();
  input.pressBack();
  step();
  EXPECT_EQ(setup.listening(), "");
  EXPECT_TRUE(optionsShown()) << "the first back only stops the wait";
  EXPECT_EQ(textOf("bind_btnHoldPress"), "HOLD: H / pad X");
  ASSERT_TRUE(parseAction("bind press:btnHoldPress key:J", bind, error));
  ASSERT_TRUE(applyAction(bind, *world, input, quit, error));
  step();
  EXPECT_EQ(textOf("bind_boostButton"), "BOOST: pad A");
  EXPECT_EQ(textOf("bind_btnHoldPress"), "HOLD: J / pad X");
  world->services().host = nullptr;
}

}  // namespace
}  // namespace gp::test
