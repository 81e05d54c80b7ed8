// Missions flown end to end by the real binary, headless: a scripted flight of a fixture mission
// (take off, climb, gear up, turn back, descend, gear down, land, brake to a stop in the zone)
// with the cues it is heard by, the autopilot landing the real mission 1, and mission 4's bird
// strike. The flights end on the complete panel with the mission's rewards stored.
#include <algorithm>

#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

// Mission 1 with the landing zone moved to where the scripted turn back comes down: beside
// the start, behind it, off the runway's line (the start stays outside it).
void zoneBesideTheStart(Json& scene) {
  Json start = {0, 2, 0};
  for (Json& o : scene["objects"])
    if (o.value("name", "") == "aircraft_0") start = o["position"];
  for (Json& o : scene["objects"]) {
    if (o.value("name", "") != "LandingZone") continue;
    o["position"] = {start[0].get<double>() + 150, 1.5, start[2].get<double>() + 20};
    for (Json& c : o["components"])
      if (c["type"] == "BoxCollider") c["fields"]["size"] = {80, 3, 120};
  }
}

constexpr const char* kFlight =
    "at 0 set health_Index 30000\n"
    "at 0 set p_Cash 50000\n"
    "at 0.5 click InstructionClose\n"
    "at 1.5 slider throtle_Slider 1\n"    // full throttle; the pitch stick unlocks at readout 180
    "at 6 stick 0 -1\n"                   // rotate and climb
    "at 12 stick 0 0\n"
    "at 13 click landing_DownGear\n"      // gear up
    "at 14 stick 1 0\n"                   // turn right, back towards the start
    "at 36 stick 0 1\n"                   // descend
    "at 38 click landing_DownGear\n"      // gear down (6.5 s after raising it)
    "at 40 stick 0 0.2\n"
    "at 44 slider throtle_Slider 0\n"     // on the ground: throttle closed, brake
    "at 44 press BreakButton\n"
    "at 50 quit\n";

TEST(MissionFlight, ScriptedTurnBackLandsInTheZoneAndStoresTheRewards) {
  FixtureAssets assets(zoneBesideTheStart);
  GameRun run;
  run.go(kFlight, {"--scene", "2"}, {assets.env()});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Trace& t = run.trace;
  ASSERT_TRUE(find(t, sceneLoaded(2)));
  // The gear went up and came down again (its button faces), then the landing completed.
  const Json* up = find(t, active("landingGearUnpressed", true));
  ASSERT_TRUE(up) << "gear raised";
  const Json* complete = find(t, active("completeDialogue", true));
  ASSERT_TRUE(complete) << "the complete panel is shown";
  EXPECT_GT(timeOf(complete), 44.0) << "completion follows the stop, not the start";
  EXPECT_FALSE(find(t, active("failedDialogue", true)));
  EXPECT_TRUE(find(t, [](const Json& j) { return j["event"] == "text" && j["object"] == "cashEarned" && j["value"] == "2000"; }))
      << "no collectibles: 2000 cash";
  // Stored: the entry price of 10000 paid from the life balance, 2000 cash added, mission 1 done.
  EXPECT_EQ(run.settingInt("health_Index"), 20000);
  EXPECT_EQ(run.settingInt("p_Cash"), 52000);
  EXPECT_EQ(run.settingInt("level_Unlocked"), 2);
  EXPECT_EQ(run.settingInt("level_played"), 1);
  EXPECT_EQ(run.settingInt("Failed"), 0);
  // Heard on the way: the instruction panel's close button, the gear going up and down, the
  // landing and the complete panel.
  std::vector<std::string> cues;
  for (const Json& j : t)
    if (j["event"] == "sound") cues.push_back(j["clip"]);
  for (const char* cue : {"buttonClickSound", "landing_in", "landing_out", "LandedSuccessfully", "mission_complete"})
    EXPECT_NE(std::find(cues.begin(), cues.end(), cue), cues.end()) << cue << " is heard";
}

TEST(MissionFlight, AutopilotLandsMissionOne) {
  GameRun run;
  run.go("", {"--scene", "2", "--autopilot", "--seconds", "260"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Json* complete = find(run.trace, active("completeDialogue", true));
  ASSERT_TRUE(complete) << run.result.output;
  EXPECT_FALSE(find(run.trace, active("failedDialogue", true)));
  EXPECT_NE(run.result.output.find("Autopilot: landed"), std::string::npos);
  EXPECT_EQ(run.settingInt("level_Unlocked"), 2);
  EXPECT_EQ(run.settingInt("Failed"), 0);
}

// Mission 4 opens with the bird: it flies into the strike trigger, the strike restores full
// time and shows the controls, whatever the aircraft.
TEST(MissionFlight, BirdStrikeStartsPlayForASlowAndAFastAircraft) {
  for (const char* aircraft : {"0", "4"}) {
    GameRun run;
    run.go("", {"--scene", "5", "--aircraft", aircraft, "--seconds", "20"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    const Trace& t = run.trace;
    const Json* half = find(t, [](const Json& j) { return j["event"] == "timescale" && j["value"] == 0.5; });
    ASSERT_TRUE(half) << "aircraft " << aircraft << ": the intro slows the game";
    const Json* full = find(t, [&](const Json& j) {
      return j["event"] == "timescale" && j["value"] == 1.0 && j["t"].get<double>() > timeOf(half);
    });
    ASSERT_TRUE(full) << "aircraft " << aircraft << ": the strike restores full time";
    const Json* controls = find(t, active("gamePlay", true));
    ASSERT_TRUE(controls) << "aircraft " << aircraft << ": play begins";
    EXPECT_GE(timeOf(controls), timeOf(full));
    EXPECT_LT(timeOf(controls), 15.0);
    EXPECT_TRUE(find(t, active("joyStick", true))) << aircraft;
  }
}

}  // namespace
}  // namespace gp::e2e
