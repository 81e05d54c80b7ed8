// The loader: the splash waits and loads the menu through a surviving loading screen; the
// generated scenes load; enableSlider's guards. Ends with the front end walked end to end.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/resources.h"
#include "engine/settings/settings.h"
#include "game/frontend/menu_manager.h"
#include "game/common/mission_state.h"
#include "game/frontend/splash_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"
#include "tests/app/run_binary.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp {
namespace {

class LoaderTest : public ::testing::Test, public test::FrontendFixture {
 protected:
  int scene() const { return world->scenes().currentIndex(); }
  int loadsOf(int index) const {
    int n = 0;
    for (auto& e : events)
      if (e["event"] == "scene" && e["index"] == index) ++n;
    return n;
  }
};

TEST_F(LoaderTest, GeneratedScenesLoad) {
  world->scenes().loadScene(0);
  step();
  EXPECT_EQ(world->scenes().currentName(), "Splash");
  EXPECT_NE(world->find("SplashScreen"), nullptr);
  world->scenes().loadScene(1);
  step();
  EXPECT_EQ(world->scenes().currentName(), "Menu");
  ASSERT_NE(Menu_Manager::instance(*world), nullptr);
  EXPECT_NE(Store_Manager::instance(*world), nullptr);
  EXPECT_EQ(Menu_Manager::instance(*world)->gameObject().name(), "Main_Menu");
  for (const char* name : {"play", "store_View", "Next_player", "Previous_player", "buy_plane", "select_level_dialogue",
                           "level1_Button", "level3_Button", "load_level", "yesButton", "noButton", "SliderMgr",
                           "AdsManager", "Main Camera", "aircraft_0", "aircraft_6"})
    EXPECT_NE(world->findAny(name), nullptr) << name;
}

TEST_F(LoaderTest, SplashWaitsItsDelayThenTheLoadingScreenCarriesTheMenuIn) {
  world->scenes().loadScene(0);
  EXPECT_EQ(Settings::GetString(keys::AdStatus), "true");
  stepSeconds(6.9);
  EXPECT_EQ(scene(), 0);
  stepSeconds(0.3);
  EXPECT_EQ(scene(), 1);
  EXPECT_EQ(loadsOf(1), 1);
  step(3);
  EXPECT_EQ(world->findAny("SplashScreen"), nullptr) << "the loading screen removes itself";
  EXPECT_EQ(world->time().timeScale(), 1);
}

// The splash's bar fills as the wait goes by (most of it), then with the load (the rest).
TEST_F(LoaderTest, SplashBarFillsOverTheWaitAndTheLoad) {
  world->scenes().loadScene(0);
  Slider* bar = world->find("SplashScreen")->get<Slider>();
  float last = bar->value(), seen = 0;
  for (int i = 0; i < 60 * 9 && world->findAny("SplashScreen"); ++i) {
    step();
    if (!world->findAny("SplashScreen")) break;
    EXPECT_GE(bar->value(), last) << "never goes back, frame " << i;
    last = bar->value();
    if (i == 60 * 7 / 2) seen = last;
  }
  EXPECT_NEAR(seen, 0.45f, 0.05f) << "half way through the wait, half full";
  EXPECT_GT(last, 0.95f) << "all but full in the last frames of the load";
  EXPECT_EQ(scene(), 1);
}

TEST_F(LoaderTest, ZeroDelaySplashLoadsAtOnce) {
  load({{"name", "Splash"},
        {"objects", {{{"name", "S"},
                      {"components", {{{"type", "SplashManager"}, {"fields", {{"splash_scene", true}, {"delay_time", 0}}}}}}}}}},
       0);
  step(5);
  EXPECT_EQ(scene(), 1);
}

TEST_F(LoaderTest, EnableSliderGuardsItsInput) {
  world->scenes().loadScene(1);
  step();
  auto* loader = world->find("SliderMgr")->get<sliderMgr>();
  loader->enableSlider(8);
  loader->enableSlider(-1);
  EXPECT_EQ(sliderMgr::levelIndex(*world), 1);
  EXPECT_FALSE(world->findAny("LoadingScreen")->activeSelf());
  // A second call while the first load runs only changes the index: one load.
  loader->enableSlider(2);
  loader->enableSlider(1);
  stepSeconds(2.5);  // the menu's loading screen is up 2 s before its load starts
  EXPECT_EQ(loadsOf(1) + loadsOf(2), 2) << "the first menu load plus exactly one more";
}

TEST_F(LoaderTest, TemplateLoaderCarriesAnySceneToTheMenu) {
  load({{"name", "Mission1"}, {"objects", {{{"template", "SliderMgr"}}}}}, 2);
  step();
  sliderMgr::load(*world, 1);
  step();
  GameObject* screen = world->findAny("LoadingScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->activeInHierarchy());
  EXPECT_EQ(screen->parent(), nullptr) << "the running loading screen is a root that survives the change";
  stepSeconds(0.5);
  EXPECT_EQ(scene(), 1);
  EXPECT_EQ(loadsOf(1), 1);
  // The menu's own loader is hidden again; the one that ran is gone.
  GameObject* menuScreen = world->findAny("LoadingScreen");
  ASSERT_NE(menuScreen, nullptr);
  EXPECT_FALSE(menuScreen->activeSelf());
}

TEST_F(LoaderTest, SceneWithoutALoadingScreenStillChangesScene) {
  load({{"name", "Bare"}, {"objects", {{{"name", "SliderMgr"}, {"components", {{{"type", "sliderMgr"}}}}}}}}, 3);
  step();
  sliderMgr::load(*world, 1);
  stepSeconds(0.3);
  EXPECT_EQ(scene(), 1);
}

// The start button: the loading screen holds the menu for 2 s, so the launch's ad moment and
// the loader's reset of the continue flag happen before the mission replaces it.
TEST_F(LoaderTest, MissionLaunchRunsItsTimedCallsBeforeTheMenuGoes) {
  Settings::SetString(keys::AdStatus, "true");
  world->scenes().loadScene(1);
  step();
  Menu_Manager::instance(*world)->level_Button(1);
  world->state<MissionState>().isLevel_Continue = true;  // back from a mission with Continue
  events.clear();
  Menu_Manager::instance(*world)->load_level();  // the start button
  auto firstIndex = [&](auto pred) {
    for (size_t i = 0; i < events.size(); ++i)
      if (pred(events[i])) return int(i);
    return -1;
  };
  auto stored = [&](const char* key) {
    return firstIndex([&](const nlohmann::json& e) { return e["event"] == "store" && e["key"] == key && e["value"] == 1; });
  };
  stepSeconds(1.0);
  EXPECT_EQ(scene(), 1) << "the loading screen is still up over the menu";
  EXPECT_TRUE(shown("LoadingScreen"));
  EXPECT_FALSE(world->state<MissionState>().isLevel_Continue) << "set_false ran at 0.9 s";
  stepSeconds(1.5);
  ASSERT_EQ(scene(), 2);
  const int loaded = firstIndex([](const nlohmann::json& e) { return e["event"] == "scene" && e["index"] == 2; });
  EXPECT_GE(stored(keys::FB_Inter), 0) << "the interstitial 0.1 s after the loading panel";
  EXPECT_LT(stored(keys::FB_Inter), loaded);
  EXPECT_GE(stored(keys::FB_InterDestroye), 0) << "hidden at 1.9 s";
  EXPECT_LT(stored(keys::FB_InterDestroye), loaded);
}

// A mission whose file is empty: the loading screen says so, nothing touches what went away,
// and the player is back in the menu.
TEST_F(LoaderTest, AMissionThatCannotBeLoadedSaysSoAndGoesBackToTheMenu) {
  test::TempDir dir;
  test::writeFile(dir.file("mission2.json"), "");
  world->scenes().setSceneFileResolver([&](int i) {
    return i == 3 ? dir.file("mission2.json") : assetPath(SceneManager::sceneFile(i));
  });
  world->scenes().loadScene(1);
  step();
  sliderMgr::load(*world, 3);
  for (int frame = 0; frame < 5 * 60 && !world->scenes().loadFailure(); ++frame) step();
  ASSERT_TRUE(world->scenes().loadFailure());
  step();  // the loading screen's routine sees it on its next turn
  EXPECT_NE(world->scenes().loadFailure()->message.find(dir.file("mission2.json")), std::string::npos);
  EXPECT_EQ(scene(), 1) << "the menu stays";
  GameObject* screen = world->findAny("LoadingScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->activeInHierarchy()) << "the loading screen stays up with the message";
  EXPECT_TRUE(world->findAny("loading_image")->activeSelf());
  EXPECT_EQ(textOf("loading_image"), "Mission 2 could not be loaded: back to the menu");
  stepSeconds(1.0);  // the blink stays stopped
  EXPECT_TRUE(world->findAny("loading_image")->activeSelf());
  stepSeconds(2.5);
  EXPECT_EQ(loadsOf(1), 2) << "the menu loads again";
  EXPECT_FALSE(world->scenes().loadFailure());
  ASSERT_NE(world->find("SliderMgr"), nullptr);
  EXPECT_FALSE(world->findAny("LoadingScreen")->activeSelf()) << "only the new menu's hidden loader is left";
  stepSeconds(1.0);  // the old scene's timed calls are gone with it
}

// Splash, menu, Play, store, buy aircraft 1, select it, mission selection, mission 1.
TEST_F(LoaderTest, EndToEndFromSplashToMissionOneWithAircraftOne) {
  world->scenes().loadScene(0);
  stepSeconds(7.5);
  ASSERT_EQ(scene(), 1);
  click("play");
  stepSeconds(3.5);
  ASSERT_TRUE(shown("store_obj"));
  click("Next_player");
  EXPECT_EQ(Store_Manager::plane_number(*world), 1);
  click("buy_plane");
  EXPECT_EQ(Settings::GetInt(keys::plane_1), 1);
  int price = Store_Manager::instance(*world)->prices_Val[1];
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 50000 - price);
  click("select_level_dialogue");
  ASSERT_TRUE(shown("levelsDialogue"));
  EXPECT_EQ(textOf("missions_Text"), "Level Price : 10000");
  click("load_level");
  stepSeconds(2.5);
  EXPECT_EQ(scene(), 2);
  EXPECT_EQ(loadsOf(2), 1);
  EXPECT_EQ(Store_Manager::plane_number(*world), 1) << "the mission flies the aircraft chosen in the store";
  EXPECT_EQ(world->find("LoadingScreen"), nullptr);
  // The mission took its entry price from the life balance.
  stepSeconds(1.0);
  EXPECT_EQ(Settings::GetInt(keys::level_played), 1);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 30000 - 10000);
}

}  // namespace
}  // namespace gp
