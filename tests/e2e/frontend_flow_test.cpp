// The front end end to end: a new player's first minute (splash, menu, store, buying and
// choosing aircraft 1, the mission selection, mission 1 started with it and flown off the
// runway); the store's rewarded videos; two UI panels clicked through; and a recorded run
// replayed to the same trace.
#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

// The menu is up at about 7 s (the splash's wait); Play opens the store one second later, under
// "Opening the hangar..." until 3 s after the tap.
constexpr const char* kToStore =
    "at 7.5 click play\n";

TEST(FrontEnd, FirstMinuteFromTheSplashToTakeOffWithABoughtAircraft) {
  GameRun run;
  run.go(std::string(kToStore) +
         "at 11 click Next_player\n"
         "at 12 click buy_plane\n"
         "at 13 click select_level_dialogue\n"
         "at 14 click load_level\n"
         "at 19 click InstructionClose\n"
         "at 20 slider throtle_Slider 1\n"
         "at 26 stick 0 -1\n"  // rotate once the take-off roll is fast enough
         "at 31 stick 0 0\n"
         "at 45 quit\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Trace& t = run.trace;
  double splash = timeOf(find(t, sceneLoaded(0))), menu = timeOf(find(t, sceneLoaded(1))),
         mission = timeOf(find(t, sceneLoaded(2)));
  ASSERT_GE(splash, 0);
  ASSERT_GT(menu, splash);
  ASSERT_GT(mission, 14.0) << "mission 1 loads after START";
  EXPECT_GT(timeOf(find(t, active("store_obj", true))), menu);
  EXPECT_GT(timeOf(find(t, active("levelsDialogue", true))), 13.0);
  // Mission 1 keeps aircraft 1 and hides aircraft 0 (the scene places all seven).
  bool hidden1 = false, hidden0 = false;
  for (const Json& j : t) {
    if (j["event"] != "active" || j["t"].get<double>() < mission) continue;
    if (j["object"] == "aircraft_1" && j["value"] == false) hidden1 = true;
    if (j["object"] == "aircraft_0" && j["value"] == false) hidden0 = true;
  }
  EXPECT_TRUE(hidden0);
  EXPECT_FALSE(hidden1);
  EXPECT_EQ(run.settingInt("plane_1"), 1);
  EXPECT_EQ(run.settingInt("p_Cash"), 50000 - 40000) << "first-run cash less aircraft 1's price";
  // Off the runway: the brake button goes above 2.1 m, the gear button is offered above 4 m and
  // the speed streaks show higher up, in that order, and the flight is still on at the end.
  double closed = timeOf(find(t, active("instructionBG", false)));
  double brakeGone = timeOf(find(t, active("BreakButton", false)));
  double gearOffered = timeOf(find(t, active("landing_DownGear", true)));
  double streaks = timeOf(find(t, active("Speed_particles", true)));
  EXPECT_GT(closed, mission) << "the instructions are closed";
  EXPECT_GT(brakeGone, 20.0) << "the wheels leave the ground after the throttle opens";
  EXPECT_GT(gearOffered, brakeGone) << "climbing past 4 m";
  EXPECT_GT(streaks, gearOffered) << "climbing on";
  EXPECT_FALSE(find(t, active("failedDialogue", true)));
  EXPECT_FALSE(find(t, active("completeDialogue", true)));
}

TEST(FrontEnd, StoreVideosGrantCashAndLifeOnlyWhenFinished) {
  struct Case {
    const char* name;
    const char* clicks;
    const char* ads;
    const char* key;
    int expected;
  } cases[] = {
      {"cash", "at 11 click buy_Coins_From_View_add\n", "rewarded=finished", "p_Cash", 50000 + 10000},
      {"life", "at 11 click Show_ad_life_dialogue\nat 12 click buy_life_From_View_add\n", "rewarded=finished",
       "health_Index", 30000 + 10000},
      {"skipped cash", "at 11 click buy_Coins_From_View_add\n", "rewarded=skipped", "p_Cash", 50000},
      {"skipped life", "at 11 click Show_ad_life_dialogue\nat 12 click buy_life_From_View_add\n", "rewarded=skipped",
       "health_Index", 30000},
  };
  for (const Case& c : cases) {
    GameRun run;
    run.go(std::string(kToStore) + c.clicks + "at 18 quit\n", {"--ads", c.ads});
    ASSERT_EQ(run.result.exitCode, 0) << c.name << "\n" << run.result.output;
    EXPECT_TRUE(find(run.trace, [](const Json& j) { return j["event"] == "ad" && j["format"] == "rewarded" && j["action"] == "show"; }))
        << c.name << ": a rewarded video was shown";
    EXPECT_EQ(run.settingInt(c.key), c.expected) << c.name;
  }
}

TEST(FrontEnd, ScriptClicksThroughTwoPanels) {
  GameRun run;
  run.go("at 9 click setting\nat 11 click backToMenu\nat 13 click store_View\nat 15 quit\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Trace& t = run.trace;
  double settingsOpen = timeOf(find(t, active("settingDialogue", true)));
  double settingsShut = timeOf(find(t, active("settingDialogue", false)));
  double store = timeOf(find(t, active("store_obj", true)));
  EXPECT_GE(settingsOpen, 9.0);
  EXPECT_GT(settingsShut, settingsOpen);
  EXPECT_GE(store, 13.0);
}

// A recorded menu session replays to the same trace on a data folder holding other saves,
// without --scene, and leaves those saves as they were.
TEST(Recording, ReplayOnAnotherDataFolderGivesTheSameTraceAndKeepsItsSaves) {
  GameRun first;
  ASSERT_EQ(test::runGame({"settings", "set", "p_Cash", "123456", "--data-dir", first.data()}).exitCode, 0);
  test::TempDir rec;
  first.go(std::string(kToStore) + "at 11 click Next_player\nat 12 click buy_plane\nat 13 click select_level_dialogue\n"
           "at 14 click load_level\nat 16 quit\n",
           {"--record", rec.file("input.rec")});
  ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
  GameRun again;
  ASSERT_EQ(test::runGame({"settings", "set", "p_Cash", "7", "--data-dir", again.data()}).exitCode, 0);
  ASSERT_EQ(test::runGame({"settings", "set", "plane_1", "1", "--data-dir", again.data()}).exitCode, 0);
  auto r = test::runGame({"--headless", "--data-dir", again.data(), "--replay", rec.file("input.rec"), "--trace",
                          again.dir.file("trace.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string a = test::readFile(first.dir.file("trace.jsonl")), b = test::readFile(again.dir.file("trace.jsonl"));
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(first.settingInt("p_Cash"), 123456 - 40000) << "the recorded run bought aircraft 1";
  EXPECT_EQ(again.settingInt("p_Cash"), 7) << "a replay never changes the player's saves";
  EXPECT_EQ(again.settingInt("plane_1"), 1);
}

TEST(Recording, AutopilotFlightReplaysIdentically) {
  GameRun first;
  test::TempDir rec;
  first.go("", {"--scene", "2", "--autopilot", "--seconds", "260", "--record", rec.file("f.rec")});
  ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
  ASSERT_TRUE(find(first.trace, active("completeDialogue", true)));
  GameRun again;
  auto r = test::runGame({"--headless", "--scene", "2", "--data-dir", again.data(), "--replay", rec.file("f.rec"),
                          "--trace", again.dir.file("trace.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(test::readFile(first.dir.file("trace.jsonl")), test::readFile(again.dir.file("trace.jsonl")));
  // Another start scene than the recording's is refused.
  auto other = test::runGame({"--headless", "--scene", "3", "--replay", rec.file("f.rec")});
  EXPECT_EQ(other.exitCode, 2) << other.output;
}

}  // namespace
}  // namespace gp::e2e
