// The real game killed at random moments: a scripted run from the menu through the store (a
// cash video, an aircraft bought), into mission 1 (its entry price) and through the flight to
// the completion reward is killed with SIGKILL over and over, each time on a fresh data folder.
// After every kill the saves open as they are, and their balances and owned aircraft are those
// of one point of the completed run: the start, or the state after one of its saves.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {
using test::TempDir;

// The keys that hold what a player has: both balances, progress and the aircraft.
const char* const kTracked[] = {"p_Cash", "health_Index", "level_Unlocked", "level_played", "plane_1",
                                "plane_2", "plane_3", "plane_4", "plane_5", "plane_6"};
using State = std::map<std::string, int>;  // absent keys are left out

std::string describe(const State& s) {
  std::string out;
  for (auto& [k, v] : s) out += k + "=" + std::to_string(v) + " ";
  return out.empty() ? "(nothing saved)" : out;
}

constexpr const char* kScript =
    "at 1 click play\n"                      // the hangar's cover lifts 3 s later
    "at 4.5 click buy_Coins_From_View_add\n"  // a finished video: 10000 cash
    "at 6 click Next_player\n"
    "at 7 click buy_plane\n"  // aircraft 1 for 40000
    "at 8 click select_level_dialogue\n"
    "at 9 click load_level\n";  // mission 1, its entry price paid from the life balance

std::vector<std::string> runArgs(const TempDir& d) {
  return {"--headless", "--scene", "1", "--autopilot", "--ads", "rewarded=finished", "--data-dir", d.file("data"),
          "--script", d.file("script.txt")};
}

// The states a completed run saves, in order, read from its trace: the start, then the tracked
// keys at every flush.
std::vector<State> savedStates(const std::string& tracePath) {
  std::vector<State> states{State{}};
  State now;
  std::istringstream in(test::readFile(tracePath));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    nlohmann::json j = nlohmann::json::parse(line);
    if (j["event"] == "store" && j["value"].is_number_integer()) {
      std::string key = j["key"];
      if (std::find(std::begin(kTracked), std::end(kTracked), key) != std::end(kTracked)) now[key] = j["value"];
    } else if (j["event"] == "erase") {
      now.clear();
    } else if (j["event"] == "flush" && now != states.back()) {
      states.push_back(now);
    }
  }
  return states;
}

State storedState(const SettingsStore& store) {
  State s;
  for (const char* key : kTracked)
    if (store.hasKey(key)) s[key] = store.getInt(key);
  return s;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

TEST(KillLoop, TheRealGameKilledAtRandomMomentsKeepsACompletedSequenceOfSaves) {
  // The completed run: what its saves are, and how long it takes here.
  TempDir ref;
  test::writeFile(ref.file("script.txt"), kScript);
  std::vector<std::string> args = runArgs(ref);
  args.insert(args.end(), {"--trace", ref.file("trace.jsonl")});
  const auto started = std::chrono::steady_clock::now();
  test::RunResult whole = test::runGame(args);
  const double runSeconds = secondsSince(started);
  ASSERT_EQ(whole.exitCode, 0) << whole.output;
  const std::vector<State> states = savedStates(ref.file("trace.jsonl"));
  ASSERT_FALSE(states.empty());
  // The run does all it is meant to: the video paid, aircraft 1 bought, the entry price paid,
  // the mission completed and paid for.
  const State& last = states.back();
  ASSERT_EQ(last.count("plane_1") ? last.at("plane_1") : 0, 1) << describe(last);
  ASSERT_EQ(last.at("level_played"), 1) << describe(last);
  ASSERT_GE(last.at("level_Unlocked"), 2) << "mission 1 completed: " << describe(last);
  ASSERT_GT(last.at("p_Cash"), 50000 + 10000 - 40000) << "the mission's earnings: " << describe(last);
  bool videoPaid = false;
  std::istringstream lines(test::readFile(ref.file("trace.jsonl")));
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    videoPaid |= j["event"] == "store" && j["key"] == "p_Cash" && j["value"] == 50000 + 10000;
  }
  ASSERT_TRUE(videoPaid) << "the store's cash video pays before the purchase";

  // At least 100 kills, more while the time allows. The sanitizer build runs the game several
  // times slower: it kills fewer times (the normal build's run makes the 100), within ctest's
  // time limit.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kMinKills = 20;
#else
  constexpr int kMinKills = 100;
#endif
  const double budgetSeconds = 30;
  std::mt19937 random(20261224);
  std::uniform_real_distribution<double> moment(0.0, runSeconds);
  std::vector<int> hits(states.size(), 0);
  int kills = 0;
  const auto loopStart = std::chrono::steady_clock::now();
  setLogToStderr(false);
  while (kills < kMinKills || (secondsSince(loopStart) < budgetSeconds && kills < 10 * kMinKills)) {
    const double at = moment(random);
    SCOPED_TRACE("kill " + std::to_string(kills) + " at " + std::to_string(at) + " s of " + std::to_string(runSeconds));
    TempDir d;
    test::writeFile(d.file("script.txt"), kScript);
    test::BackgroundGame game(runArgs(d), {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(game.pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    test::RunResult end = game.stop(SIGKILL);
    if (end.exitCode != 128 + SIGKILL) {
      ASSERT_EQ(end.exitCode, 0) << end.output;  // it finished first: its saves are the last state
    }
    ++kills;
    auto store = SettingsStore::open(d.file("data"));
    ASSERT_TRUE(store->isPersistent());
    ASSERT_EQ(store->readOnlyReason(), "");
    ASSERT_EQ(store->setAsidePath(), "") << "the saves were damaged";
    const State found = storedState(*store);
    auto it = std::find(states.begin(), states.end(), found);
    ASSERT_NE(it, states.end()) << "saved " << describe(found) << "; no point of the completed run holds that";
    ++hits[size_t(it - states.begin())];
  }
  setLogToStderr(true);
  int pointsHit = 0;
  for (int h : hits) pointsHit += h > 0;
  RecordProperty("kills", kills);
  RecordProperty("savedStates", int(states.size()));
  RecordProperty("statesHit", pointsHit);
  // Kills spread over the run land before and after the purchase and the reward.
  EXPECT_GT(pointsHit, 2) << kills << " kills over " << states.size() << " saved states";
}

}  // namespace
}  // namespace gp
