// Every mission won with every aircraft the store sells, on the generated scenes, as a player
// gets there: the menu, the store (buy and select), the mission selection and START, then the
// autopilot flies the mission to a stop in the zone. Each case checks the complete panel, its
// stars and cash, and the rewards stored; the run checks its ledger, ads, sound and progress
// every frame. One ctest case per run, so `ctest -j` spreads them.
#include <array>

#include "game/progress/mission_table.h"
#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

constexpr int kStartCash = 300000, kStartLife = 100000;
// The completion reward by collectibles picked up (the entry prices are the mission table's).
struct Reward {
  int cash, stars, life;
};
constexpr std::array<Reward, 5> kReward{{{2000, 1, 0}, {4000, 1, 0}, {6000, 2, 0}, {8000, 2, 10000}, {10000, 3, 20000}}};

struct SweepCase {
  int mission;  // 1..N, the missions of the mission table
  int aircraft;  // 0..4
};

std::vector<SweepCase> allCases() {
  std::vector<SweepCase> out;
  for (const MissionEntry& m : MissionTable::get().all())
    for (int a = 0; a <= 4; ++a) out.push_back({m.number, a});
  return out;
}

// Menu → store → aircraft `a` bought and selected → mission `m` chosen → START.
std::string throughTheMenu(const SweepCase& c) {
  std::string s = "at 1 click play\n";
  double t = 4.5;  // the store is up at 2 s; its "Opening the hangar" cover lifts at 4 s
  for (int i = 0; i < c.aircraft; ++i, t += 0.5) s += "at " + std::to_string(t) + " click Next_player\n";
  if (c.aircraft > 0) s += "at " + std::to_string(t) + " click buy_plane\n";
  s += "at " + std::to_string(t + 1) + " click select_level_dialogue\n";
  s += "at " + std::to_string(t + 2) + " click level" + std::to_string(c.mission) + "_Button\n";
  s += "at " + std::to_string(t + 3) + " click load_level\n";
  return s;
}

class MissionSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(MissionSweep, AutopilotWinsThroughTheMenu) {
  const SweepCase c = GetParam();
  const int index = c.mission + 1;
  GameRun run;
  // A save that has reached this mission: it is unlocked and its entry price not yet paid.
  for (auto [key, value] : {std::pair{"p_Cash", kStartCash}, {"health_Index", kStartLife},
                            {"level_Unlocked", c.mission}, {"level_played", c.mission - 1}})
    ASSERT_EQ(test::runGame({"settings", "set", key, std::to_string(value), "--data-dir", run.data()}).exitCode, 0);
  run.go(throughTheMenu(c), {"--scene", "1", "--autopilot", "--seconds", "360"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  EXPECT_NE(run.result.output.find("no violation"), std::string::npos) << "the run-time checks ran and held";
  const Trace& t = run.trace;

  // The store sold and selected the aircraft, and the mission flies it.
  int cashAfterStore = kStartCash;
  const Json* mission = find(t, sceneLoaded(index));
  ASSERT_TRUE(mission) << "mission " << c.mission << " is started from the selection";
  for (const Json& j : t)
    if (j["event"] == "store" && j["key"] == "p_Cash" && j["t"].get<double>() < timeOf(mission))
      cashAfterStore = j["value"].get<int>();
  if (c.aircraft > 0) {
    EXPECT_LT(cashAfterStore, kStartCash) << "the aircraft is bought";
  }
  for (const Json& j : t) {
    if (j["event"] == "active" && j["object"] == "aircraft_" + std::to_string(c.aircraft) &&
        j["t"].get<double>() >= timeOf(mission)) {
      EXPECT_TRUE(j["value"].get<bool>()) << "the chosen aircraft stays shown";
    }
  }

  // Won: the complete panel, never the failed one.
  const Json* complete = find(t, active("completeDialogue", true));
  ASSERT_TRUE(complete) << run.result.output;
  EXPECT_FALSE(find(t, active("failedDialogue", true)));
  EXPECT_NE(run.result.output.find("Autopilot: landed"), std::string::npos);

  // Its reward follows from the collectibles heard picked up on the way.
  int collected = 0;
  for (const Json& j : t)
    if (j["event"] == "sound" && j["clip"] == "collectSound") ++collected;
  ASSERT_LE(collected, 4);
  const Reward r = kReward[size_t(collected)];
  for (int s = 0; s < 3; ++s)
    EXPECT_EQ(find(t, active("star_" + std::to_string(s), true)) != nullptr, s < r.stars) << "star " << s;
  EXPECT_TRUE(find(t, [&](const Json& j) {
    return j["event"] == "text" && j["object"] == "cashEarned" && j["value"] == std::to_string(r.cash);
  })) << collected << " collectibles";
  if (r.life > 0) {
    EXPECT_TRUE(find(t, [&](const Json& j) {
      return j["event"] == "text" && j["object"] == "lifeCash" && j["value"] == std::to_string(r.life);
    }));
  }

  EXPECT_EQ(run.settingInt("p_Cash"), cashAfterStore + r.cash);
  EXPECT_EQ(run.settingInt("health_Index"), kStartLife - MissionTable::get().mission(c.mission)->price + r.life);
  EXPECT_EQ(run.settingInt("level_Unlocked"), index);
  EXPECT_EQ(run.settingInt("level_played"), c.mission);
  EXPECT_EQ(run.settingInt("Failed"), 0);
  if (c.aircraft > 0) {
    EXPECT_EQ(run.settingInt("plane_" + std::to_string(c.aircraft)), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sweep, MissionSweep, ::testing::ValuesIn(allCases()), [](const auto& info) {
  return "mission" + std::to_string(info.param.mission) + "_aircraft" + std::to_string(info.param.aircraft);
});

}  // namespace
}  // namespace gp::e2e
