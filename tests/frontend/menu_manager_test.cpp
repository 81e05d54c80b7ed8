// Main menu: mission price lines and the start rule, lock drawing, the back key, continue
// mode, the mission-selection request, sound toggles and links — on the generated menu scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/settings/settings.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/play_sound.h"
#include "game/frontend/splash_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"
#include "game/common/mission_state.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp {
namespace {

// Seeds stored settings or mission state, loads the generated menu scene in a fresh world, acts on
// it, and then reads back which objects are active, their texts, the settings and the recorded
// events. Actions enter at three levels: handlers called on Menu_Manager, button clicks by object
// name, and raw touches or back presses that the next step delivers. Much of the menu's work is
// delayed, so the tests step simulated time just past each delay before looking. Seeding comes
// before loading wherever the starting state is under test; a change made later needs a step or a
// refresh call to show.
class MenuTest : public ::testing::Test, public test::FrontendFixture {
 protected:
  // Dereferences the instance unchecked, so the menu scene must be loaded first. It is looked up
  // on each call, so no reference outlives a scene change.
  Menu_Manager& menu() { return *Menu_Manager::instance(*world); }
  // Runs the one frame that sees the press. What the press starts may be delayed, so callers step
  // further before checking the result.
  void back() {
    input.pressBack();
    step();
  }
};

// One row of the start rule: what is stored before loading, the mission picked, the exact price
// text expected (empty when the mission is free) and whether the start button launches it.
struct StartCase {
  const char* name;
  int levelPlayed;
  int mission;
  int lives;
  const char* priceLine;
  bool starts;
};
// GoogleTest finds this by argument type and prints the case's name in failures; without it the
// struct would be dumped as bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }


// Uses WithParamInterface because MenuTest already derives from testing::Test; TestWithParam would
// bring in a second Test base.
class MenuStartTest : public MenuTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MenuStartTest, PriceLineAndStartRule) {
  const StartCase& c = GetParam();
  Settings::SetInt(keys::level_played, c.levelPlayed);
  // Opens all six missions, so that only the life balance and the missions already played can
  // decide the outcome.
  Settings::SetInt(keys::level_Unlocked, 6);
  Settings::SetInt(keys::health_Index, c.lives);
  loadMenu();
  // Goes through the handler's name, such as "level3_Button", as a scene binding would, so the
  // names are tested too.
  menu().call("level" + std::to_string(c.mission) + "_Button");
  EXPECT_EQ(textOf("missions_Text"), c.priceLine);
  EXPECT_EQ(textOf("level_Number_Text"), std::to_string(c.mission));
  obj("ad_life_dialogue")->setActive(false);  // shown at load by the store when lives are low
  menu().load_level();
  // A start has exactly one of two results: the low-lives dialog when refused, or the loading
  // panel when accepted.
  EXPECT_EQ(obj("ad_life_dialogue")->activeSelf(), !c.starts);
  EXPECT_EQ(obj("loading")->activeSelf(), c.starts);
  stepSeconds(2.5);  // the loading screen's 2 s, then the load
  // Scene 1 is the menu, so mission n is scene n + 1: mission 3 loads scene 4. A refused start
  // leaves both the loader's index and the current scene at 1.
  EXPECT_EQ(sliderMgr::levelIndex(*world), c.starts ? c.mission + 1 : 1);
  EXPECT_EQ(world->scenes().currentIndex(), c.starts ? c.mission + 1 : 1);
}

// Pairs sit on either side of a price: 9999 lives are refused and 10000 accepted, so an exact
// balance is enough. With two missions played, missions 1 and 2 start even with 0 lives. Mission 6
// costs 50000, so the price is not simply 10000 times the mission number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStartTest,
    ::testing::Values(StartCase{"FreshMissionOnePaid", 0, 1, 10000, "Level Price : 10000", true},
                      StartCase{"FreshMissionOneShort", 0, 1, 9999, "Level Price : 10000", false},
                      StartCase{"PlayedTwoMissionThreeShort", 2, 3, 19999, "Level Price : 20000", false},
                      StartCase{"PlayedTwoMissionThreePaid", 2, 3, 20000, "Level Price : 20000", true},
                      StartCase{"PlayedTwoMissionOneFree", 2, 1, 0, "", true},
                      StartCase{"PlayedTwoMissionTwoFree", 2, 2, 0, "", true},
                      StartCase{"PlayedFiveMissionSix", 5, 6, 50000, "Level Price : 50000", true},
                      StartCase{"PlayedFiveMissionSixShort", 5, 6, 49999, "Level Price : 50000", false}),
    [](const auto& info) { return std::string(info.param.name); });

class MenuLockTest : public MenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuLockTest, StoredUnlockIsDrawnClampedAndLeftAlone) {
  int stored = GetParam();
  Settings::SetInt(keys::level_Unlocked, stored);
  loadMenu();
  // Stored -3 and 0 count as 1, and 7 and 99 count as 6, so mission 1 is open whatever is stored.
  int open = std::clamp(stored, 1, 6);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(obj("lock_" + std::to_string(n))->activeSelf(), n > open);
    // The button's first child is its number, shown exactly when the lock is not. With 3 stored,
    // numbers show on 1 to 3 and locks on 4 to 6. The check depends on the child order in the
    // scene.
    EXPECT_EQ(obj("level" + std::to_string(n) + "_Button")->children()[0]->activeSelf(), n <= open);
  }
  EXPECT_EQ(store->getInt(keys::level_Unlocked), stored) << "the stored value is not rewritten";
}

INSTANTIATE_TEST_SUITE_P(Stored, MenuLockTest, ::testing::Values(-3, 0, 1, 3, 6, 7, 99));

TEST_F(MenuTest, LockedMissionOffersOnlyTheDisabledStart) {
  Settings::SetInt(keys::level_Unlocked, 2);
  loadMenu();
  menu().level_Button(3);
  EXPECT_FALSE(obj("load_level")->activeSelf());
  EXPECT_TRUE(obj("start_disable")->activeSelf());
  // Going back to an open mission checks that the two start buttons swap both ways, not just once.
  menu().level_Button(2);
  EXPECT_TRUE(obj("load_level")->activeSelf());
  EXPECT_FALSE(obj("start_disable")->activeSelf());
}

TEST_F(MenuTest, BackTwiceWithinTwoSecondsHandlesOnlyTheFirst) {
  loadMenu();
  back();  // main menu: closes and opens the quit dialog 1 s later
  stepSeconds(0.5);
  back();  // ignored: the 2 s lock
  stepSeconds(0.7);
  EXPECT_TRUE(obj("quitDialogue")->activeSelf());
  EXPECT_FALSE(obj("menu")->activeSelf());
  EXPECT_TRUE(menu().isEscape);
  // About 2.2 s after the first press, so the 2 s lock has run out and the next press counts.
  stepSeconds(1.0);  // past the lock
  back();            // closes the quit dialog
  stepSeconds(1.1);
  EXPECT_FALSE(obj("quitDialogue")->activeSelf());
  EXPECT_TRUE(obj("menu")->activeSelf());
  EXPECT_FALSE(app.quitRequested());
}

TEST_F(MenuTest, BackWhileTheVideoPanelIsShownClosesOnlyIt) {
  loadMenu();
  obj("menu")->setActive(false);
  obj("levelsDialogue")->setActive(true);
  obj("video_panel")->setActive(true);
  Menu_Manager::is_videoForlevel(*world) = true;
  back();
  // Longer than the 1 s delay that back uses elsewhere in the menu, so a late move to another
  // screen would be caught as well.
  stepSeconds(1.5);
  EXPECT_FALSE(obj("video_panel")->activeSelf());
  EXPECT_TRUE(obj("levelsDialogue")->activeSelf());
  EXPECT_FALSE(obj("store_obj")->activeSelf());
  EXPECT_FALSE(Menu_Manager::is_videoForlevel(*world));
}

TEST_F(MenuTest, ContinueModeOpensTheStoreAndThenTheNextMission) {
  // Set before loading because the menu chooses its opening screen as it starts; the checks right
  // after loadMenu already expect the store.
  world->state<MissionState>().isLevel_Continue = true;
  world->state<MissionState>().current_Level_unlocked = 3;
  Settings::SetInt(keys::level_Unlocked, 3);
  loadMenu();
  EXPECT_FALSE(obj("menu")->activeSelf());
  EXPECT_TRUE(obj("store_obj")->activeSelf());
  EXPECT_TRUE(Menu_Manager::isPlay(*world));
  EXPECT_FALSE(obj("container_Slider")->activeSelf());
  EXPECT_TRUE(obj("select_level_dialogue")->activeSelf()) << "owned aircraft offer the way on in the play flow";
  stepSeconds(1.05);
  EXPECT_TRUE(obj("container_Slider")->activeSelf());
  click("select_level_dialogue");
  EXPECT_TRUE(obj("levelsDialogue")->activeSelf());
  EXPECT_EQ(textOf("level_Number_Text"), "3");
  EXPECT_EQ(menu().level_number, 3);
}

// PLAY pressed in the menu's first frame, before its scene has started (a key or pad button
// held through the splash): the store still opens in the play flow, with SELECT on an owned
// aircraft.
TEST_F(MenuTest, PlayPressedBeforeTheSceneStartsStillOpensTheStoreToPlay) {
  // Not loadMenu(), which would also run the first frame; the click has to land before any step.
  world->scenes().loadScene(1);
  click("play");
  stepSeconds(4);
  EXPECT_TRUE(Menu_Manager::isPlay(*world));
  EXPECT_TRUE(shown("store_obj"));
  EXPECT_TRUE(shown("select_level_dialogue")) << "the owned first aircraft offers the way on";
}

TEST_F(MenuTest, LevelSelectionRequestHidesTheMenuAndOpensTheSelection) {
  loadMenu();
  EXPECT_TRUE(obj("menu")->activeSelf());
  // Written while the menu is already running: the request is noticed on the next frame, without a
  // reload.
  Settings::SetInt(keys::isLevelSelectionEnable, 1);
  step();
  EXPECT_FALSE(obj("menu")->activeSelf());
  EXPECT_TRUE(obj("levelsDialogue")->activeSelf());
  EXPECT_EQ(Settings::GetInt(keys::isLevelSelectionEnable), 0) << "the store acts on it and clears it";
  EXPECT_EQ(menu().level_number, 1);
}

TEST_F(MenuTest, PlayOpensTheStoreWithItsTimedSteps) {
  loadMenu();
  click("play");
  EXPECT_TRUE(Menu_Manager::isPlay(*world));
  EXPECT_FALSE(obj("static_plane")->activeSelf());
  // The checks fall at about 0.6, 1.1 and 3.1 s after the click: the temporary loading panel
  // appears, the store replaces the menu behind it, then the panel goes.
  stepSeconds(0.6);
  EXPECT_TRUE(obj("temploading")->activeSelf());
  stepSeconds(0.5);
  EXPECT_FALSE(obj("menu")->activeSelf());
  EXPECT_TRUE(obj("store_obj")->activeSelf());
  EXPECT_TRUE(obj("container_Slider")->activeSelf());
  stepSeconds(2.0);
  EXPECT_FALSE(obj("temploading")->activeSelf());
  EXPECT_EQ(adCalls("Show_AdmobInterstitial"), 1);
  EXPECT_GE(soundsOf("buttonClickSound"), 1);
}

TEST_F(MenuTest, SoundTogglesStoreTheSwitchesAndFollowThem) {
  loadMenu();
  stepSeconds(0.2);  // the player's loops start 0.1 s after its first frame
  AudioSource* musicSource = obj("music")->get<AudioSource>();
  ASSERT_NE(musicSource, nullptr);
  EXPECT_TRUE(musicSource->isPlaying());

  menu().MenuSound_click(false);
  EXPECT_EQ(Settings::GetInt(keys::SFX), 0);
  EXPECT_EQ(MyAudioSettings::soundEffects(*world), 0);
  EXPECT_TRUE(obj("soundOff")->activeSelf());
  EXPECT_FALSE(obj("soundOn")->activeSelf());
  // Counted after the switch went off, so a click sounded by earlier steps does not matter; only a
  // new one would raise the count.
  int clicks = soundsOf("buttonClickSound");
  PlaySound::instance(*world)->PlayButtonSound();
  EXPECT_EQ(soundsOf("buttonClickSound"), clicks) << "effects off silences every cue";

  menu().MenuMusic_click(false);
  EXPECT_EQ(Settings::GetInt(keys::BackgroundSound), 0);
  EXPECT_FALSE(musicSource->isPlaying());
  menu().MenuMusic_click(true);
  EXPECT_EQ(Settings::GetInt(keys::BackgroundSound), 1);
  EXPECT_TRUE(musicSource->isPlaying());

  menu().MenuSound_click(true);
  EXPECT_EQ(Settings::GetInt(keys::SFX), 1);
  PlaySound::instance(*world)->PlayBrakeSound();
  // Holds the result for the last brake cue and stays false if none was played. The comparison is
  // exact, so the event must carry the double 0.7; a float 0.7 widened to double would not match.
  bool brakeAt07 = false;
  for (auto& e : events)
    if (e["event"] == "sound" && e["clip"] == "brake") brakeAt07 = e["volume"].get<double>() == 0.7;
  EXPECT_TRUE(brakeAt07);
}

// The toggles start as the stored switches are: with a switch off, the first tap turns it on.
TEST_F(MenuTest, TheFirstTapOnAnOffSwitchTurnsItOn) {
  Settings::SetInt(keys::SFX, 0);
  Settings::SetInt(keys::BackgroundSound, 0);
  loadMenu();
  for (const char* name : {"MenuSound_click", "MenuMusic_click"}) {
    Toggle* t = obj(name)->get<Toggle>();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isOn) << name;
  }
  EXPECT_EQ(Settings::GetInt(keys::SFX), 0) << "setting the toggles calls no handler";
  obj("menu")->setActive(false);
  obj("settingDialogue")->setActive(true);
  for (const char* name : {"MenuSound_click", "MenuMusic_click"}) {
    // Taps through the UI's own hit testing instead of calling the handler, so the toggle's
    // starting state matters: from off, the tap must pass on and store 1. A toggle wrongly
    // starting on would store 0 again.
    Vec2 at = UiSystem::rectOf(*obj(name)).center();
    input.touchDown(0, at);
    step();
    input.touchUp(0, at);
    step();
  }
  EXPECT_EQ(Settings::GetInt(keys::SFX), 1);
  EXPECT_EQ(Settings::GetInt(keys::BackgroundSound), 1);
  EXPECT_TRUE(obj("soundOn")->activeSelf());
  EXPECT_TRUE(obj("musicOn")->activeSelf());
}

// A mission opened while the menu runs (the unlock video's refresh) shows its number again.
TEST_F(MenuTest, AMissionOpenedByTheRefreshShowsItsNumber) {
  Settings::SetInt(keys::level_Unlocked, 2);
  loadMenu();
  // Kept across the refresh, so the same object must be switched on again, not replaced.
  GameObject* number = obj("level3_Button")->children()[0];
  ASSERT_FALSE(number->activeSelf());
  Settings::SetInt(keys::level_Unlocked, 3);
  menu().level_unlocked_refresh();
  EXPECT_TRUE(number->activeSelf());
  EXPECT_FALSE(obj("lock_3")->activeSelf());
  EXPECT_FALSE(obj("level4_Button")->children()[0]->activeSelf());
}

// The open video panel lies over the mission buttons: a tap on it never reaches one.
TEST_F(MenuTest, TheVideoPanelTakesTheTapsOverTheMissionButtons) {
  Settings::SetInt(keys::level_Unlocked, 2);
  loadMenu();
  obj("menu")->setActive(false);
  obj("levelsDialogue")->setActive(true);
  obj("video_panel")->setActive(true);
  Rect panel = UiSystem::rectOf(*obj("video_panel"));
  int covered = 0;
  for (int n = 1; n <= 6; ++n) {
    Vec2 at = UiSystem::rectOf(*obj("level" + std::to_string(n) + "_Button")).center();
    // Only buttons whose centre lies under the panel are tapped; the count at the end keeps the
    // test from passing with none covered.
    if (!panel.contains(at)) continue;
    ++covered;
    Selectable* hit = UiSystem::controlAt(*world, at);
    EXPECT_FALSE(hit && hit->gameObject().name() == "level" + std::to_string(n) + "_Button") << "mission " << n;
    input.touchDown(0, at);
    step();
    input.touchUp(0, at);
    step();
    // Mission 1 is selected from the start, so for its button the controlAt check above is the one
    // that can tell; for the others, a tap getting through would change this number.
    EXPECT_EQ(menu().level_number, 1) << "mission " << n << " selected through the panel";
  }
  EXPECT_GT(covered, 0) << "the panel lies over some mission buttons";
}

TEST_F(MenuTest, LinksGoThroughTheAppServices) {
  loadMenu();
  click("more");
  click("share");
  // click() insists on a visible button, so the dialog holding yesButton is opened first.
  obj("quitDialogue")->setActive(true);
  click("yesButton");
  ASSERT_GE(app.calls.size(), 3u);
  // Searches all recorded calls for a fragment, so neither their order nor the rest of the address
  // matters.
  auto has = [&](const std::string& s) {
    return std::any_of(app.calls.begin(), app.calls.end(), [&](const std::string& c) { return c.find(s) != std::string::npos; });
  };
  EXPECT_TRUE(has("/store/apps/developer?id="));
  EXPECT_TRUE(has("share " + app.productName() + "\n"));
  EXPECT_TRUE(has("/store/apps/details?id=" + app.identifier()));
  EXPECT_TRUE(app.quitRequested());
  click("RateUs");
  click("Privacy");
  // These two go to the ads service and are counted from the event log, not from app.calls.
  EXPECT_EQ(adCalls("RateUS"), 1);
  EXPECT_EQ(adCalls("PrivicyPolicy"), 1);
}

TEST_F(MenuTest, DeletePrefsSwitchErasesEveryKey) {
  loadMenu();
  menu().deletePrefs = true;
  step();
  // HasKey tells an erased key from a stored value, which reading the number could not do if a
  // default came back.
  EXPECT_FALSE(Settings::HasKey(keys::p_Cash));
  EXPECT_FALSE(Settings::HasKey(keys::level_Unlocked));
}

}  // namespace
}  // namespace gp
