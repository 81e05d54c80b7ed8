// A mission is one entry of the generator's table and nothing else: a seventh mission, written
// as data, is generated into a copy of the build's assets, and the unchanged game takes it (the
// command line, the scene list, its price, the stored keys' ranges, the menu's buttons) and the
// autopilot wins it. The generator refuses an entry the game could not play.
#include <regex>

#include "game/progress/mission_table.h"
#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

// Mission 1's course flown the other way round the island, in the evening, at a price of its own.
const char* kSeventh = R"({"7": {
  "title": "Harbour loop", "price": 60000, "music": "music_2",
  "shape": "islands", "palette": "coast", "sky": "sunset", "sea": [0.16, 0.32, 0.5, 1],
  "fly": false, "timer": false, "bird": false, "runway": 400, "land": 0, "wide": true,
  "gates": [[0, 28, 330], [200, 38, 560], [-40, 42, 760], [-300, 36, 600], [-360, 30, 260], [-220, 26, -130]],
  "final": [0, 22, -470], "no_fly": [[-640, 60, 60, 160, 90, 160], [620, 60, 150, 140, 90, 200]],
  "traffic": [700, 140, 900], "props": {"trees": [60, 12]}}})";

// Runs a scene generator of tools/scenes on OUT with the entries of `entries`.
test::RunResult generate(const std::string& generator, const std::string& out, const std::string& entries) {
  return test::runGame({std::string(GP_SOURCE_DIR) + "/tools/scenes/" + generator, out, "--with", entries}, {},
                       "python3");
}

// A copy of the build's assets with the entries generated into it.
struct AssetsWith {
  test::TempDir dir;
  test::RunResult missions, menu;
  explicit AssetsWith(const std::string& entries) {
    const std::string src = assetDir();
    EXPECT_FALSE(src.empty()) << "the build's assets are found";
    if (src.empty()) return;
    std::filesystem::copy(src, dir.path, std::filesystem::copy_options::recursive);
    test::writeFile(dir.file("entries.json"), entries);
    missions = generate("missions.py", dir.path, dir.file("entries.json"));
    menu = generate("frontend.py", dir.path, dir.file("entries.json"));
  }
  std::string env() const { return "GP_ASSET_DIR=" + dir.path; }
};

TEST(SeventhMission, AnEntryOfDataIsAMissionTheAutopilotWins) {
  AssetsWith assets(kSeventh);
  ASSERT_EQ(assets.missions.exitCode, 0) << assets.missions.output;
  ASSERT_EQ(assets.menu.exitCode, 0) << assets.menu.output;
  const Json table = Json::parse(test::readFile(assets.dir.file("missions.json")));
  ASSERT_EQ(table["missions"].size(), 7u);
  EXPECT_EQ(table["missions"][6]["scene"], "scenes/mission7.json");
  const Json menu = Json::parse(test::readFile(assets.dir.file("scenes/menu.json")));
  EXPECT_NE(menu.dump().find("\"level7_Button\""), std::string::npos) << "the menu has a button for it";

  // The six missions' files are the build's own: an entry adds, it changes nothing else.
  for (const MissionEntry& m : MissionTable::get().all())
    EXPECT_EQ(test::readFile(assets.dir.file(m.scene)), test::readFile(assetPath(m.scene))) << m.scene;

  // The whole game checks clean on it: the new scene, the menu's seventh button and its bindings.
  test::RunResult check = test::runGame({"check"}, {assets.env()});
  EXPECT_EQ(check.exitCode, 0) << check.output;

  // A save that has paid the six: the seventh costs its own price.
  GameRun run;
  for (auto [key, value] : {std::pair{"health_Index", 100000}, {"level_Unlocked", 7}, {"level_played", 6}})
    ASSERT_EQ(test::runGame({"settings", "set", key, std::to_string(value), "--data-dir", run.data()},
                            {assets.env()}).exitCode, 0);
  run.go("", {"--demo", "7", "--seconds", "360"}, {assets.env()});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  std::smatch won;
  const std::string& out = run.result.output;
  ASSERT_TRUE(std::regex_search(out, won, std::regex("Mission 7 complete: landed after \\d+ s with (\\d) of"))) << out;
  EXPECT_TRUE(find(run.trace, sceneLoaded(8))) << "mission 7 is build index 8";
  EXPECT_TRUE(find(run.trace, active("completeDialogue", true)));
  EXPECT_FALSE(find(run.trace, active("failedDialogue", true)));

  // Read back through the same table: the keys' ranges reach the seventh mission.
  auto stored = [&](const std::string& key, const GameRun* in = nullptr) {
    test::RunResult r =
        test::runGame({"settings", "get", key, "--data-dir", (in ? in : &run)->data()}, {assets.env()});
    return r.exitCode == 0 ? std::atoi(r.output.c_str()) : -1;
  };
  const int collected = std::stoi(won[1]);
  const int lifeBonus[] = {0, 0, 0, 10000, 20000};
  EXPECT_EQ(stored("health_Index"), 100000 - 60000 + lifeBonus[collected]) << collected << " collectibles";
  EXPECT_EQ(stored("level_played"), 7);
  EXPECT_EQ(stored("level_Unlocked"), 8) << "completing the last mission opens them all";
  EXPECT_GE(stored("best_landing_7"), 10) << "its best landing has a key of its own";

  // Flown again, it is paid for: "level_played" 7 reads as 7, not as the 6 a range of six would give.
  const int before = stored("health_Index");
  GameRun again;
  std::filesystem::copy(run.data(), again.data(), std::filesystem::copy_options::recursive);
  again.go("", {"--scene", "8", "--seconds", "3"}, {assets.env()});
  ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
  EXPECT_TRUE(find(again.trace, sceneLoaded(8)));
  EXPECT_EQ(stored("health_Index", &again), before) << "nothing is charged twice";
}

// What a new mission needs and the generator refuses without: a music recipe, a known palette.
TEST(SeventhMission, TheGeneratorRefusesAnEntryTheGameCannotPlay) {
  struct Case {
    const char* what;
    std::string from, to, message;
  };
  const Case cases[] = {
      {"music without a recipe", "\"music_2\"", "\"music_7\"", "mission 7: music \"music_7\" has no recipe"},
      {"unknown palette", "\"coast\"", "\"lava\"", "mission 7: unknown palette \"lava\""},
      {"no price", "\"price\": 60000, ", "", "mission 7: no price"},
      {"a gap in the numbers", "\"7\":", "\"8\":", "expected 1..7"},
  };
  for (const Case& c : cases) {
    std::string entry = kSeventh;
    const size_t at = entry.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    entry.replace(at, c.from.size(), c.to);
    test::TempDir out;
    test::writeFile(out.file("entries.json"), entry);
    test::RunResult r = generate("missions.py", out.path, out.file("entries.json"));
    EXPECT_NE(r.exitCode, 0) << c.what;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
    EXPECT_FALSE(std::filesystem::exists(out.file("missions.json"))) << c.what << ": nothing is written";
  }
}

}  // namespace
}  // namespace gp::e2e
