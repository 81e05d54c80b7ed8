// The game binary end to end: headless runs of every scene, exit codes, the settings command,
// scripts and traces.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_binary.h"
#include "game/progress/mission_table.h"

namespace gp {
namespace {
using test::runGame;
using test::TempDir;

// Reads the whole trace into memory and parses it line by line, one JSON object to a line. Empty
// lines are skipped because parse() throws on empty text. A malformed line throws as well, which
// fails the calling test, so each use of this helper also checks that the trace is well formed.
std::vector<nlohmann::json> traceLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::istringstream in(test::readFile(path));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(Runner, EveryBuildIndexRunsHeadlessAndExitsZero) {
  // The bound is inclusive, so the scene at lastBuildIndex() runs too, and a scene added to the
  // mission table is covered without a change here.
  for (int scene = 0; scene <= MissionTable::get().lastBuildIndex(); ++scene) {
    // A new folder for each scene keeps stored settings and the trace of one run out of the next.
    TempDir d;
    auto r = runGame({"--headless", "--scene", std::to_string(scene), "--seconds", "1", "--data-dir", d.path,
                      "--trace", d.file("t.jsonl")});
    EXPECT_EQ(r.exitCode, 0) << "scene " << scene << "\n" << r.output;
    auto lines = traceLines(d.file("t.jsonl"));
    ASSERT_FALSE(lines.empty()) << "scene " << scene;
    bool sawScene = false;
    for (auto& l : lines) {
      EXPECT_TRUE(l.contains("t") && l.contains("frame") && l.contains("event"));
      // The event is tested first: "index" is then looked up in scene events only, and the
      // non-const operator[] does not add a null "index" to other lines.
      if (l["event"] == "scene" && l["index"] == scene) sawScene = true;
    }
    EXPECT_TRUE(sawScene) << "the first scene has its scene event, scene " << scene;
  }
}

TEST(Runner, BadInputExitsTwoWithOneLineNamingIt) {
  TempDir d;
  // This line is well formed but names no known control, so it can fail only once the name is
  // looked up. In the second file the first line is good and the second is bad, so the expected
  // "malformed.txt:2:" also proves that lines are counted.
  test::writeFile(d.file("bad.txt"), "at 0.5 click nothing_of_that_name\n");
  test::writeFile(d.file("malformed.txt"), "at 0 back\nat soon quit\n");
  // Each case pairs a command line with the text its output must hold: the offending option, or
  // the script's file name and line number.
  struct Case {
    std::vector<std::string> args;
    std::string has;
  } cases[] = {
      {{"--headless", "--frobnicate"}, "--frobnicate"},
      {{"--headless", "--scene", "9"}, "--scene"},
      {{"--headless", "--seconds", "2", "--data-dir", d.path, "--script", d.file("bad.txt")}, "bad.txt:1:"},
      {{"--headless", "--seconds", "2", "--data-dir", d.path, "--script", d.file("malformed.txt")}, "malformed.txt:2:"},
  };
  for (auto& c : cases) {
    auto r = runGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.has), std::string::npos) << r.output;
  }
}

TEST(Runner, ScriptQuitsEarlyAndSetsStoredValues) {
  TempDir d;
  // Both values are set at 0.1 s, well before the quit at 0.5 s. The time is quoted in the script,
  // and the quotes are not part of what is stored, as the last check shows.
  test::writeFile(d.file("s.txt"),
                  "at 0.1 set p_Cash 1234\n"
                  "at 0.1 set lastTime \"2026-12-23T01:00:00\"\n"
                  "at 0.5 quit\n");
  auto r = runGame({"--headless", "--scene", "0", "--seconds", "30", "--data-dir", d.path, "--script", d.file("s.txt"),
                    "--trace", d.file("t.jsonl")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  auto lines = traceLines(d.file("t.jsonl"));
  ASSERT_FALSE(lines.empty());
  // With --seconds 30 a run that ignored the quit would trace far beyond 1 s; one that obeys it at
  // 0.5 s stays below.
  EXPECT_LT(lines.back()["t"].get<double>(), 1.0) << "quit ends the run";
  // The settings command runs as a new process on the same folder, so it sees the value only if
  // the game wrote it to disk before it ended.
  auto get = runGame({"settings", "get", "p_Cash", "--data-dir", d.path});
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.output, "1234\n");
  // Here --data-dir comes before the word settings, so the command must be recognised when it is
  // not the first argument.
  auto getS = runGame({"--data-dir", d.path, "settings", "get", "lastTime"});
  EXPECT_EQ(getS.output, "2026-12-23T01:00:00\n");
}

// --aircraft stands in for the store's choice: the mission flies that aircraft, and nothing is
// bought or stored for it.
TEST(Runner, AircraftOptionFliesTheChosenAircraftAndStoresNothing) {
  TempDir d;
  auto r = runGame({"--headless", "--scene", "3", "--aircraft", "3", "--seconds", "2", "--data-dir", d.path,
                    "--trace", d.file("t.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Only the presence of a key matters below: an aircraft is in the map once the trace holds an
  // "active" event for it, whatever the value was.
  std::map<std::string, bool> shown;
  for (auto& l : traceLines(d.file("t.jsonl"))) {
    // rfind with position 0 matches at the start only, so this is a prefix test. The same form is
    // used for the "plane_" keys and for the first words of the output in other tests.
    if (l["event"] == "active" && l["object"].get<std::string>().rfind("aircraft_", 0) == 0)
      shown[l["object"]] = l["value"];
    EXPECT_FALSE(l["event"] == "store" && l["key"].get<std::string>().rfind("plane_", 0) == 0) << l.dump();
  }
  // Both sides are booleans. For n = 3 there must be no event, so true == true; for n = 0 there
  // must be one, so false == false. The six aircraft not chosen have to be switched, and the
  // chosen one is left as it was.
  for (int n = 0; n < 7; ++n)
    EXPECT_EQ(shown.count("aircraft_" + std::to_string(n)) == 0, n == 3) << "only aircraft 3 stays shown, " << n;
  // The trace shows no "plane_" key being stored; the listing checks the folder itself after the
  // run, and covers the cash too.
  auto list = runGame({"settings", "list", "--data-dir", d.path});
  EXPECT_EQ(list.output.find("plane_3"), std::string::npos) << list.output;
  EXPECT_EQ(list.output.find("p_Cash"), std::string::npos) << "no cash granted or taken\n" << list.output;
}

// The demo without a display: one line saying so, progress lines, the result; the player's
// saves (the XDG data folder) are not touched.
TEST(Runner, DemoWithoutADisplayFliesHeadlessAndKeepsTheSavesAlone) {
  TempDir home;
  // The empty variables take away any display the test machine has, and the home and XDG folders
  // point into the temporary folder. The last check can then look for a settings file there
  // without reading the real user's data.
  auto r = runGame({"--demo", "1"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "HOME=" + home.path,
                                     "XDG_DATA_HOME=" + home.file("data"), "XDG_STATE_HOME=" + home.file("state")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.rfind("No display found", 0), 0u) << r.output;
  // Counts the lines that hold all four words at once, so a line that mentions only the fuel or
  // the speed is not taken for progress.
  int progress = 0;
  std::istringstream lines(r.output);
  for (std::string l; std::getline(lines, l);)
    if (l.find("height") != std::string::npos && l.find("speed") != std::string::npos &&
        l.find("fuel") != std::string::npos && l.find("collectibles") != std::string::npos)
      ++progress;
  EXPECT_GE(progress, 5) << r.output;
  EXPECT_NE(r.output.find("Mission 1 complete: landed"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(home.file("data/glidepath/settings.db")));
}

TEST(Runner, HelpAndVersion) {
  auto h = runGame({"--help"});
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_NE(h.output.find("--headless"), std::string::npos);
  auto v = runGame({"--version"});
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.output.rfind("glidepath ", 0), 0u);
  // GP_COMMIT is a string literal joined to its neighbours when the test is compiled, so the test
  // and the game binary must be built from the same commit for this to match.
  EXPECT_NE(v.output.find("(commit " GP_COMMIT ")"), std::string::npos) << "names the commit: " << v.output;
}

// A GP_ASSET_DIR without scenes is passed over for the build's own assets: the run goes on.
TEST(Runner, AnAssetFolderWithoutScenesFallsBackToTheBuildsAssets) {
  TempDir d;
  // The asset folder exists but holds no scenes. The check on scene 0's name shows that scenes
  // were really loaded from elsewhere, which the exit code alone would not.
  auto r = runGame({"--headless", "--seconds", "0.1", "--data-dir", d.file("data")}, {"GP_ASSET_DIR=" + d.path});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Scene 0 \"Splash\" loaded"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace gp
