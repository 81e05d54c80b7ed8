// Mission manager: rewards, entry price, fuel gauge, back key, timer, exits and the mended faults.
#include <climits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/mission/plane_activator.h"
#include "game/progress/keys.h"
#include "tests/mission/mission_scene.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

// Shared ground for the tests below: a fixture world, the scene JSON, and settings that keep entry
// free. A test edits settings and JSON first, calls load(), then drives the manager through its
// flags, its methods or the back key, and reads panels, texts and settings back. The build index
// in the JSON and the one passed to load() must agree.
struct MissionTest : ::testing::Test {
  Fixture f;
  nlohmann::json scene = missionScene(3);
  // Written before any load, because entering a mission already reads level_played and may charge
  // health_Index. With 5 played, build index 3 (mission 2) is free.
  void SetUp() override {
    Settings::SetInt(keys::health_Index, 100000);
    Settings::SetInt(keys::level_played, 5);  // nothing charged unless a test says so
    Settings::SetInt(keys::p_Cash, 1000);
  }
  // One frame follows the load, so the checks meet a manager that has already settled the entry
  // price and set its panels.
  void load(int index = 3) {
    f.load(scene, index);
    f.step();
  }
  Game_Manager& gm() { return *Game_Manager::instance(*f.world); }
  GameObject* obj(const std::string& path) { return f.world->find(path); }
  GameObject* any(const std::string& name) { return f.world->findAny(name); }
  // A missing object counts as not shown, so names here must be spelled as in missionScene().
  bool shownAny(const std::string& name) { return any(name) && any(name)->activeSelf(); }
  std::string textOf(const std::string& name) { return any(name)->get<Text>()->text(); }
};

// ---- Completion rewards ----

struct RewardCase {
  int collectibles, cash, stars;
  const char* lifeText;
  int lifeBonus;
};
struct RewardTest : MissionTest, ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, PaysCashStarsAndLifeBonusByCollectibleCount) {
  const RewardCase& c = GetParam();
  load();
  Game_Manager::sprite_obj_count(*f.world) = c.collectibles;
  // Starting at 1 makes the unlock visible: finishing build index 3, which is mission 2, must
  // raise it to 3.
  Settings::SetInt(keys::level_Unlocked, 1);
  Game_Manager::isComplete(*f.world) = true;
  f.step();
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 1000 + c.cash);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 100000 + c.lifeBonus);
  EXPECT_EQ(textOf("lifeCash"), c.lifeText);
  EXPECT_EQ(textOf("cashEarned"), std::to_string(c.cash));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shownAny("star_" + std::to_string(i)), i < c.stars) << "star " << i;
  EXPECT_TRUE(shownAny("completeDialogue"));
  EXPECT_EQ(Settings::GetInt(keys::level_Unlocked), 3);
  EXPECT_EQ(Game_Manager::current_Level_unlocked(*f.world), 3);
  // A second isComplete changes nothing.
  Game_Manager::isFailed(*f.world) = false;
  // The test leaves isComplete true for these five frames, so a reward paid per frame rather than
  // once would show here as a larger balance.
  f.step(5);
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 1000 + c.cash);
  EXPECT_FALSE(shownAny("failedDialogue"));
}

// For build index 3 the cash is 2000 for finishing plus 2000 for each collectible, so 4 give 2000
// + 4 * 2000 = 10000. The life bonus starts with the third collectible and doubles with the
// fourth; the second star comes at 2 and the third at 4.
INSTANTIATE_TEST_SUITE_P(Collectibles, RewardTest,
                         ::testing::Values(RewardCase{0, 2000, 1, "0", 0}, RewardCase{1, 4000, 1, "0", 0},
                                           RewardCase{2, 6000, 2, "0", 0}, RewardCase{3, 8000, 2, "10000", 10000},
                                           RewardCase{4, 10000, 3, "20000", 20000}));

// The room left is smaller than the gain on both balances: 4 collectibles bring 20000 life against
// 5000 of room and 10000 cash against 1000. A plain int sum would overflow, so both must stop at
// INT_MAX.
TEST_F(MissionTest, BalancesSaturateInsteadOfWrapping) {
  Settings::SetInt(keys::health_Index, INT_MAX - 5000);
  Settings::SetInt(keys::p_Cash, INT_MAX - 1000);
  load();
  Game_Manager::sprite_obj_count(*f.world) = 4;
  Game_Manager::isComplete(*f.world) = true;
  f.step();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), INT_MAX);
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), INT_MAX);
  Game_Manager::index(*f.world) = INT_MAX - 1;
  gm().bonus_health_granted();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), INT_MAX);
}

// ---- Entry price ----

struct PriceCase {
  int buildIndex, levelPlayed, balance;
  int wantBalance, wantPlayed;
  bool wantAlert;
};
struct PriceTest : MissionTest, ::testing::WithParamInterface<PriceCase> {};

// A mission's number is its build index minus 1, and entry is charged only while level_played is
// below it. Build index 5 with 3 played is mission 4: 30000 is taken and level_played becomes 4.
// Build index 2 with 3 played costs nothing. A refusal leaves both values as they were and keeps
// play from starting.
TEST_P(PriceTest, ChargesOnceOrRefuses) {
  const PriceCase& c = GetParam();
  Settings::SetInt(keys::level_played, c.levelPlayed);
  Settings::SetInt(keys::health_Index, c.balance);
  scene = missionScene(c.buildIndex);
  load(c.buildIndex);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), c.wantBalance);
  EXPECT_EQ(Settings::GetInt(keys::level_played), c.wantPlayed);
  EXPECT_EQ(shownAny("Alert"), c.wantAlert);
  EXPECT_EQ(gm().isPlaying(), !c.wantAlert);
  EXPECT_EQ(textOf("current_level_text"), std::to_string(c.buildIndex - 1)) << "the mission's number";
  if (!c.wantAlert) {
    EXPECT_EQ(textOf("life_Health"), "CASH: " + std::to_string(c.wantBalance));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceTest,
                         ::testing::Values(PriceCase{2, 0, 30000, 20000, 1, false},   // first entry
                                           PriceCase{2, 3, 30000, 30000, 3, false},   // replay is free
                                           PriceCase{7, 5, 49999, 49999, 5, true},    // cannot pay
                                           PriceCase{5, 3, 30000, 0, 4, false}));     // exactly enough

// At build index 5 the price is 30000. With 10000 the entry is refused, the grant brings the
// balance to 40000, and the reload takes 30000 again, which leaves 10000. The grant alone does not
// count the mission as played; the second entry does.
TEST_F(MissionTest, VideoGrantAddsThePriceAndReloadsToBeChargedAgain) {
  Settings::SetInt(keys::level_played, 3);
  Settings::SetInt(keys::health_Index, 10000);
  scene = missionScene(5);
  load(5);
  ASSERT_TRUE(shownAny("Alert"));
  gm().Bonus_health();
  // This flag tells the two videos apart: it is true after Bonus_health() and false after
  // Bonus_fuel().
  EXPECT_TRUE(Game_Manager::ad_bonus_health(*f.world));
  gm().bonus_health_granted();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 40000);
  EXPECT_FALSE(shownAny("Alert"));
  EXPECT_TRUE(shownAny("loading"));
  EXPECT_TRUE(f.world->scenes().loading());  // the reload asked the loader for this mission
  // The reloaded mission charges again: net balance unchanged, level_played one up.
  f.load(scene, 5);
  f.step();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 10000);
  EXPECT_EQ(Settings::GetInt(keys::level_played), 4);
}

// ---- Fuel gauge ----

struct FuelTest : MissionTest {
  // The gauge drains only with the throttle open, so it is opened here. The scene is already
  // loaded at that point, so a test that needs other JSON has to load again.
  void SetUp() override {
    MissionTest::SetUp();
    load();
    any("throtle_Slider")->get<Slider>()->setValue(1);
  }
  int shownImage() {
    int found = -1;
    for (int i = 0; i < 12; ++i)
      if (shownAny("fuel_" + std::to_string(i))) found = i;
    return found;
  }
};

// The gauge steps every 5 s: 45.5 s hold nine steps and 50.5 s hold ten. The offer comes at image
// 2; closing it runs a short countdown, and three more steps take the index below 0, which the
// failure panel then reports as the end of the fuel.
TEST_F(FuelTest, OfferOnTheTenthStepThenRunsEmptyWithoutASecondOffer) {
  f.stepSeconds(45.5);
  EXPECT_FALSE(shownAny("alert_fuel"));
  f.stepSeconds(5);
  ASSERT_TRUE(shownAny("alert_fuel"));
  EXPECT_TRUE(Game_Manager::end_fuel_once(*f.world));
  EXPECT_EQ(gm().fuel_index, 2);
  EXPECT_EQ(shownImage(), 2);
  gm().close_fuel_bonus();
  EXPECT_TRUE(shownAny("fuel_Counter_bg"));
  f.stepSeconds(2.5);
  EXPECT_FALSE(shownAny("fuel_Counter_bg"));
  // The flag is down again after the countdown, yet the steps that follow must not bring a second
  // offer.
  EXPECT_FALSE(Game_Manager::end_fuel_once(*f.world));
  f.stepSeconds(15.5);  // 2 -> 1 -> 0 -> below 0
  EXPECT_FALSE(shownAny("alert_fuel"));
  EXPECT_LT(gm().fuel_index, 0);
  Game_Manager::isFailed(*f.world) = true;
  f.step();
  EXPECT_TRUE(shownAny("fuel_end_text"));
}

TEST_F(FuelTest, GrantOfFiveShowsImageFour) {
  f.stepSeconds(50.5);
  ASSERT_TRUE(shownAny("alert_fuel"));
  gm().Bonus_fuel();
  EXPECT_FALSE(Game_Manager::ad_bonus_health(*f.world));
  // The grant sets the index to 5 rather than adding to what was left, and the next step's drop to
  // 4 lights image 4.
  gm().bonus_fuel_granted(5);
  EXPECT_FALSE(shownAny("alert_fuel"));
  EXPECT_EQ(gm().fuel_index, 5);
  f.stepSeconds(5);  // the next step
  EXPECT_EQ(gm().fuel_index, 4);
  EXPECT_EQ(shownImage(), 4);
}

TEST_F(FuelTest, NoDrainWhileTheThrottleStaysClosed) {
  any("throtle_Slider")->get<Slider>()->setValue(0);
  f.stepSeconds(60);
  EXPECT_EQ(gm().fuel_index, 11);
}

// ---- Back key ----

TEST_F(FuelTest, BackKeyOnTheOfferClosesItInsteadOfPausing) {
  f.stepSeconds(50.5);
  ASSERT_TRUE(shownAny("alert_fuel"));
  // The next step takes up the press. It must close the offer as close_fuel_bonus() does,
  // countdown included, and not pass the same press on to the pause.
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_FALSE(shownAny("alert_fuel"));
  EXPECT_TRUE(shownAny("fuel_Counter_bg"));
  EXPECT_FALSE(shownAny("pauseDialogue"));
}

TEST_F(MissionTest, BackKeyPausesResumesAndIsIgnoredOnEndPanels) {
  load();
  f.stepSeconds(1);
  f.input.pressBack();
  f.step();
  // isPause rises in the frame of the press, while timeScale reaches 0 only with the delayed
  // freeze, so the two are checked at different times.
  EXPECT_TRUE(Game_Manager::isPause(*f.world));
  EXPECT_TRUE(shownAny("pauseDialogue"));
  f.step(30);  // 0.5 s: the freeze at 0.4 s has run
  EXPECT_EQ(f.world->time().timeScale(), 0);
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_EQ(f.world->time().timeScale(), 1);
  EXPECT_TRUE(shownAny("gamePlay"));
  // On the complete panel the back key does nothing.
  Game_Manager::isComplete(*f.world) = true;
  f.step();
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
}

TEST_F(MissionTest, BackKeyIsIgnoredWhileTheCannotPayPanelIsShown) {
  // Mission 2 with 1 played has a price, and a balance of 0 cannot cover it.
  Settings::SetInt(keys::level_played, 1);
  Settings::SetInt(keys::health_Index, 0);
  load();
  ASSERT_TRUE(shownAny("Alert"));
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
}

// The back key's steps run in order: the panel closes, isPause stays false, so the back key's
// resume shows the controls in the same frame; the close button shows them 0.5 s later.
TEST_F(MissionTest, BackKeyOnTheInstructionPanelClosesItAndResumesAtOnce) {
  scene = missionScene(2);
  Settings::SetInt(keys::level_played, 3);
  load(2);
  ASSERT_TRUE(shownAny("instructionBG"));
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(shownAny("instructionBG"));
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_FALSE(shownAny("pauseDialogue"));
  EXPECT_TRUE(shownAny("gamePlay"));
  EXPECT_TRUE(shownAny("joyStick"));
  f.step(40);
  EXPECT_TRUE(shownAny("gamePlay")) << "and stays once play begins";
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
}

TEST_F(MissionTest, InstructionCloseButtonShowsTheControlsHalfASecondLater) {
  scene = missionScene(2);
  Settings::SetInt(keys::level_played, 3);
  load(2);
  gm().InstructionClose();
  // 27 frames are 0.45 s and 5 more make 0.53 s, so the two checks bracket the 0.5 s delay.
  f.step(27);
  EXPECT_FALSE(shownAny("gamePlay"));
  f.step(5);
  EXPECT_TRUE(shownAny("gamePlay"));
}

// ---- Exits ----

using ExitOp = void (Game_Manager::*)();
struct ExitTest : MissionTest, ::testing::WithParamInterface<std::pair<const char*, ExitOp>> {};

// The pause schedules a freeze for 0.4 s later. The exit comes at 0.1 s, and the 40 frames after
// it run to about 0.77 s, so a freeze left pending would set timeScale to 0 in the scene that
// follows.
TEST_P(ExitTest, EveryExitCancelsAPendingFreeze) {
  load();
  gm().onPauseClick();
  f.step(6);  // 0.1 s: the freeze is still pending
  size_t scenesBefore = f.eventsOf("scene").size();
  (gm().*GetParam().second)();
  f.step(40);
  EXPECT_EQ(f.world->time().timeScale(), 1) << GetParam().first;
  EXPECT_GT(f.eventsOf("scene").size(), scenesBefore) << GetParam().first << ": the load did not complete";
}

INSTANTIATE_TEST_SUITE_P(Exits, ExitTest,
                         ::testing::Values(std::pair{"Continue", &Game_Manager::Continue},
                                           std::pair{"menu", &Game_Manager::onMenuClick},
                                           std::pair{"next", &Game_Manager::onNextClick},
                                           std::pair{"restart", &Game_Manager::onRestartClick},
                                           std::pair{"grant", &Game_Manager::bonus_health_granted}),
                         [](const auto& i) { return std::string(i.param.first); });

// SkipLevel carries the exchange between the mission and the video: 1 is a request, 3 a video that
// could not be shown, 2 a finished one and 0 idle. The manager answers 3 with a message and 2 with
// the unlock and the exit to the menu, and the key is back at 0 both times.
TEST_F(MissionTest, SkipHandshakeUnlocksAndLeavesInContinueMode) {
  load();
  Settings::SetInt(keys::level_Unlocked, 1);
  gm().skipLevel();
  EXPECT_EQ(Settings::GetInt(keys::SkipLevel), 1);
  Settings::SetInt(keys::SkipLevel, 3);  // the video could not be shown
  f.step();
  EXPECT_EQ(textOf("GO_rewardedfailed"), "Failed to Load Ad. ");
  EXPECT_EQ(Settings::GetInt(keys::SkipLevel), 0);
  Settings::SetInt(keys::SkipLevel, 2);  // a finished video
  f.step(20);
  EXPECT_EQ(Settings::GetInt(keys::level_Unlocked), 3);
  // The mission asks the menu for the selection; the menu's store acts on it and clears it.
  bool asked = false;
  for (auto& e : f.eventsOf("store"))
    if (e["key"] == keys::isLevelSelectionEnable && e["value"] == 1) asked = true;
  EXPECT_TRUE(asked);
  EXPECT_EQ(Settings::GetInt(keys::SkipLevel), 0);
  EXPECT_TRUE(Game_Manager::isLevel_Continue(*f.world));
  EXPECT_EQ(Game_Manager::current_Level_unlocked(*f.world), 1);
  EXPECT_EQ(f.world->scenes().currentIndex(), 1);
}

TEST_F(MissionTest, AStaleSkipRequestIsClearedWhenTheSceneEnds) {
  load();
  gm().skipLevel();
  // This menu has no objects, so the request has to be cleared by the end of the mission scene;
  // left at 1 in the settings, it would outlast the mission.
  f.world->scenes().loadSceneFromJson({{"name", "Menu"}, {"objects", nlohmann::json::array()}}, 1, "menu");
  EXPECT_EQ(Settings::GetInt(keys::SkipLevel), 0);
}

// ---- Mission timer ----

TEST_F(MissionTest, TimerFailsAfterItsTimeUnlessCompletedAndStandsStillInPause) {
  // The fields are set before load(), which builds the timer from them. The 20 s of pause are
  // twice the limit of 10 s and must not count; after the resume, 9 s leave 1 Sec on the display
  // and 1.5 s more pass the limit.
  activatorFields(scene)["isTime_Based"] = true;
  activatorFields(scene)["missionTime"] = 10;
  load();
  EXPECT_EQ(textOf("Score").rfind("Time : ", 0), 0u);
  gm().onPauseClick();
  f.stepSeconds(20);  // paused: game time stands still
  EXPECT_FALSE(Game_Manager::isFailed(*f.world));
  gm().onResumeClick();
  f.stepSeconds(9);
  EXPECT_EQ(textOf("Score"), "Time : 1 Sec");
  f.stepSeconds(1.5);
  EXPECT_TRUE(Game_Manager::isFailed(*f.world));
  EXPECT_TRUE(plane_activator::is_missionTimeOver(*f.world));
  EXPECT_TRUE(shownAny("time_end_text"));
}

// The limit of 2 s runs out within the 3 s stepped, but the completion came first and must win
// over the clock.
TEST_F(MissionTest, TimerPassingZeroAfterCompletionDoesNotFail) {
  activatorFields(scene)["isTime_Based"] = true;
  activatorFields(scene)["missionTime"] = 2;
  load();
  Game_Manager::isComplete(*f.world) = true;
  f.stepSeconds(3);
  EXPECT_FALSE(Game_Manager::isFailed(*f.world));
  EXPECT_FALSE(plane_activator::is_missionTimeOver(*f.world));
}

// ---- Where the pause meets a landing, a completion and the cannot-pay panel ----

// A landed aircraft raises isComplete 1.4 s later; a pause in between would hold the reward back
// and Menu or Restart would leave without it.
TEST_F(MissionTest, OnceLandedNeitherThePauseButtonNorTheBackKeyPauses) {
  load();
  f.stepSeconds(1);
  HeliController::islanded_Success(*f.world) = false;  // touched down in the zone
  gm().onPauseClick();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_FALSE(shownAny("pauseDialogue"));
  // 0.5 s is longer than the 0.4 s before a freeze, so one scheduled by either press would have
  // run by now.
  f.stepSeconds(0.5);
  EXPECT_EQ(f.world->time().timeScale(), 1) << "no freeze was scheduled";
  Game_Manager::isComplete(*f.world) = true;
  f.step();
  EXPECT_TRUE(shownAny("completeDialogue"));
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 1000 + Game_Manager::rewardCash(gm().current_Level, 0));
}

// A landing blocks a new pause only. Were the resume blocked as well, the game would stay frozen
// and the mission could not complete.
TEST_F(MissionTest, APauseBeforeTheLandingStillResumes) {
  load();
  f.stepSeconds(1);
  gm().onPauseClick();
  ASSERT_TRUE(Game_Manager::isPause(*f.world));
  HeliController::islanded_Success(*f.world) = false;  // it touched down in the 0.4 s before the freeze
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_TRUE(shownAny("gamePlay"));
}

// The reward and the entry charge reach the disk in the frame they are made: a kill on the
// complete panel, or in flight, keeps them.
TEST_F(MissionTest, TheEntryChargeAndTheRewardAreFlushedWhenMade) {
  // Walks the event log in order and wants a flush after the first store of the key; a flush
  // before it does not count.
  auto flushedAfterStoreOf = [&](const std::string& key) {
    bool stored = false;
    for (auto& e : f.events) {
      if (e["event"] == "store" && e["key"] == key) stored = true;
      if (e["event"] == "flush" && stored) return true;
    }
    return false;
  };
  Settings::SetInt(keys::level_played, 1);
  load();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 90000);
  EXPECT_TRUE(flushedAfterStoreOf(keys::health_Index)) << "the entry charge";
  // SetUp also stores p_Cash, so with the old log kept, the flush of the entry charge could pass
  // for the flush of the reward.
  f.events.clear();
  Game_Manager::isComplete(*f.world) = true;
  f.step();
  EXPECT_TRUE(flushedAfterStoreOf(keys::p_Cash)) << "the reward";
  EXPECT_EQ(f.store->pendingChanges(), 0u);
}

// Entry is refused, so play never starts. The 8 s would pass the 5 s limit, and the throttle is
// opened so that a closed one is not what keeps the gauge at 11.
TEST_F(MissionTest, TheCannotPayPanelHoldsTheTimerAndTheFuelGauge) {
  Settings::SetInt(keys::level_played, 1);
  Settings::SetInt(keys::health_Index, 0);
  activatorFields(scene)["isTime_Based"] = true;
  activatorFields(scene)["missionTime"] = 5;
  managerFields(scene)["fuel_decrease_rate"] = 1;
  load();
  ASSERT_TRUE(shownAny("Alert"));
  any("throtle_Slider")->get<Slider>()->setValue(1);
  f.stepSeconds(8);
  EXPECT_FALSE(Game_Manager::isFailed(*f.world));
  EXPECT_FALSE(plane_activator::is_missionTimeOver(*f.world));
  EXPECT_EQ(gm().fuel_index, 11);
  EXPECT_TRUE(shownAny("Alert"));
}

// ---- Scene checks ----

TEST_F(MissionTest, ShortArraysRefuseTheSceneNamingTheField) {
  // keep is one less than the manager needs: 6 of 7 aircraft, 2 of 3 stars.
  struct Case {
    const char* field;
    int keep;
  };
  for (Case c : {Case{"Player_Collection", 6}, Case{"stars_on_Complete", 2}}) {
    nlohmann::json s = missionScene(3);
    auto& arr = managerFields(s)[c.field];
    arr.erase(arr.begin() + c.keep, arr.end());
    try {
      f.world->scenes().loadSceneFromJson(s, 3, "short");
      ADD_FAILURE() << c.field << " accepted";
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  // 5 fuel images of 12 are refused too; here only the exception is checked, not its text.
  nlohmann::json s = missionScene(3);
  managerFields(s)["fuel"].erase(managerFields(s)["fuel"].begin() + 5, managerFields(s)["fuel"].end());
  EXPECT_THROW(f.world->scenes().loadSceneFromJson(s, 3, "short"), SceneError);
}

}  // namespace
}  // namespace gp::test
