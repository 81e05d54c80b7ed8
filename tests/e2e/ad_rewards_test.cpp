// Rewarded videos end to end: the entry price, the fuel refill and the mission skip in a mission,
// the mission unlock in the selection; each paid only when the video finishes, with the stored
// settings asserted.
#include <cstdio>

#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

bool adResult(const Json& j, const char* result) {
  return j["event"] == "ad" && j["format"] == "rewarded" && j["action"] == "result" && j["result"] == result;
}

TEST(AdRewards, EntryPriceVideoGrantsLivesAndTheMissionChargesAgain) {
  struct Case {
    const char* ads;
    int levelPlayed;
    bool alertClosed;
  } cases[] = {{"rewarded=finished", 1, true}, {"rewarded=skipped", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    GameRun run;
    run.go("at 0 set health_Index 0\nat 1 click Bonus_health\nat 6 quit\n", {"--scene", "2", "--ads", c.ads});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_TRUE(find(run.trace, active("Alert", true))) << "a balance of 0 cannot pay the entry price";
    EXPECT_EQ(find(run.trace, active("Alert", false)) != nullptr, c.alertClosed);
    // Finished: 10000 granted, the mission reloads and takes its 10000 entry price from it.
    EXPECT_EQ(run.settingInt("level_played"), c.levelPlayed);
    EXPECT_EQ(run.settingInt("health_Index"), 0);
    bool granted = false;
    for (const Json& j : run.trace)
      if (j["event"] == "store" && j["key"] == "health_Index" && j["value"] == 10000) granted = true;
    EXPECT_EQ(granted, c.alertClosed);
  }
}

// The period of a mission scene's fuel gauge, as the scene sets it.
double fuelPeriod(const std::string& scene) {
  Json s = Json::parse(test::readFile(assetDir() + "/scenes/" + scene));
  for (const Json& o : s["objects"])
    for (const Json& c : o.value("components", Json::array()))
      if (c["type"] == "Game_Manager") return c["fields"]["fuel_decrease_rate"].get<double>();
  ADD_FAILURE() << scene << " has no Game_Manager";
  return 0;
}

TEST(AdRewards, FuelVideoRefillsTheTankAndPlayGoesOn) {
  GameRun run;
  // Mission 2 starts in the air: climb to the ceiling and cruise until the gauge offers fuel,
  // on its tenth step.
  const double offerAt = 10 * fuelPeriod("mission2.json");
  char script[160];
  std::snprintf(script, sizeof script, "at 0.5 stick 0 -1\nat 12 stick 0 0\nat %.1f click Bonus_fuel\nat %.1f quit\n",
                offerAt + 1, offerAt + 8);
  run.go(script, {"--scene", "3"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Json* offer = find(run.trace, active("alert_fuel", true));
  ASSERT_TRUE(offer) << "the tank runs down to its offer";
  EXPECT_GT(timeOf(offer), offerAt - 10);
  const Json* paid = find(run.trace, [](const Json& j) { return adResult(j, "finished"); });
  ASSERT_TRUE(paid);
  const Json* closed = find(run.trace, active("alert_fuel", false));
  ASSERT_TRUE(closed) << "the refill closes the offer";
  EXPECT_GE(timeOf(closed), timeOf(paid));
  EXPECT_FALSE(find(run.trace, active("failedDialogue", true)));
  EXPECT_EQ(run.settingInt("Failed"), 0);
}

TEST(AdRewards, SkipVideoUnlocksTheNextMissionAndOpensTheSelection) {
  GameRun run;
  // Dive mission 2 into the ground, then skip it with a video from the failed screen.
  run.go("at 0.5 stick 0 1\nat 66 click skipLevel\nat 74 quit\n", {"--scene", "3"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  ASSERT_TRUE(find(run.trace, active("failedDialogue", true)));
  std::vector<int> skip;
  for (const Json& j : run.trace)
    if (j["event"] == "store" && j["key"] == "SkipLevel") skip.push_back(j["value"].get<int>());
  // 0 at the start, 1 on the button, 2 when the video finished, 0 once the mission acted on it.
  ASSERT_GE(skip.size(), 4u);
  EXPECT_EQ(std::vector<int>(skip.begin(), skip.begin() + 4), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_TRUE(find(run.trace, sceneLoaded(1))) << "back to the menu, at the mission selection";
  EXPECT_EQ(run.settingInt("level_Unlocked"), 3);
  EXPECT_EQ(run.settingInt("SkipLevel"), 0);
}

// A build without ads offers no reward that needs a video (its ad options say videos=hidden):
// the hangar's + CASH and the selection's unlock video are not there to press.
TEST(AdRewards, WithoutVideosNoRewardThatNeedsOneIsOffered) {
  const struct {
    const char* name;
    const char* script;
  } offers[] = {
      {"buy_Coins_From_View_add", "at 7.5 click play\nat 10.5 click buy_Coins_From_View_add\nat 12 quit\n"},
      {"unlock_video", "at 7.5 click play\nat 11 click select_level_dialogue\nat 13 click unlock_video\nat 14 quit\n"},
  };
  for (const auto& offer : offers) {
    for (const char* ads : {"fill=never", "fill=never,videos=hidden"}) {
      SCOPED_TRACE(std::string(offer.name) + " with " + ads);
      GameRun run;
      run.go(offer.script, {"--ads", ads});
      const bool hidden = std::string(ads).find("hidden") != std::string::npos;
      EXPECT_EQ(run.result.exitCode, hidden ? 2 : 0) << run.result.output;
      EXPECT_EQ(run.result.output.find("no visible UI control named \"" + std::string(offer.name) + "\"") !=
                    std::string::npos,
                hidden)
          << run.result.output;
    }
  }
}

TEST(AdRewards, UnlockVideoInTheSelectionOpensTheNextMission) {
  const struct {
    const char* ads;
    int unlocked;
  } cases[] = {{"rewarded=finished", 2}, {"rewarded=skipped", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ads);
    GameRun run;
    run.go("at 7.5 click play\nat 11 click select_level_dialogue\nat 13 click unlock_video\nat 14 click watch_video\n"
           "at 18 quit\n",
           {"--ads", c.ads});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_TRUE(find(run.trace, active("video_panel", true))) << "the offer opens";
    EXPECT_EQ(run.settingInt("level_Unlocked"), c.unlocked);
    EXPECT_EQ(find(run.trace, active("video_panel", false)) != nullptr, c.unlocked == 2)
        << "a paid unlock closes the offer";
  }
}

// "+ CASH" pressed while ads were off leaves its cash flag set; the unlock video watched later
// opens the next mission all the same and pays no cash.
TEST(AdRewards, UnlockVideoAfterAnUnpaidCashButtonStillUnlocks) {
  GameRun run;
  run.go("at 8 set AdStatus \"false\"\nat 7.5 click play\nat 10.5 click buy_Coins_From_View_add\n"
         "at 10.8 set AdStatus \"true\"\nat 11 click select_level_dialogue\nat 13 click unlock_video\n"
         "at 14 click watch_video\nat 18 quit\n",
         {"--ads", "rewarded=finished"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  EXPECT_EQ(run.settingInt("level_Unlocked"), 2);
  EXPECT_EQ(run.settingInt("p_Cash"), 50000);
}

}  // namespace
}  // namespace gp::e2e
