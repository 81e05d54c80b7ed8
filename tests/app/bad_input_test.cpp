// The game binary against bad input and a disk that refuses: refused with the file and line and
// exit 2, nothing of what was set lost, and a save that fails shows in the exit status.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/run_binary.h"

namespace gp {
namespace {
using test::runGame;
using test::TempDir;

// A refused value is quoted to its first 80 characters: a pasted file or a runaway variable
// does not fill the terminal, and the line still says what was wrong.
TEST(BadInput, RefusalsQuoteAtMost80CharactersOfTheInput) {
  TempDir d;
  const std::string longText(5000, 'x');
  test::writeFile(d.file("click.txt"), "at 0.5 click " + longText + "\n");
  test::writeFile(d.file("verb.txt"), "at 0.5 " + longText + "\n");
  test::writeFile(d.file("time.txt"), "at 1" + longText + " back\n");
  test::writeFile(d.file("format.rec"), "glidepath-recording 9" + longText + "\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  const std::vector<std::string> run{"--headless", "--scene", "1", "--seconds", "1", "--data-dir", d.file("data")};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), run.begin(), run.end());
    return more;
  };
  const Case cases[] = {
      {{"--" + longText}, {}},
      {{"--scene", longText}, {}},
      {{"--resolution", "64x" + longText}, {}},
      {{"--screenshot", longText, "f.png"}, {}},
      {with({"--ads", longText}), {}},
      {with({"--ads", longText + "=1"}), {}},
      {with({"--script", d.file("click.txt")}), {}},
      {with({"--script", d.file("verb.txt")}), {}},
      {with({"--script", d.file("time.txt")}), {}},
      {with({"--record", d.file("r.rec")}), {"GP_CLOCK_START=" + longText}},
      {{"--headless", "--replay", d.file("format.rec")}, {}},
      {{"settings", longText}, {}},
      {{"settings", "get", "p_Cash", longText}, {}},
      {{"settings", "--" + longText}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back().substr(0, 40));
    auto r = runGame(c.args, c.env);
    EXPECT_NE(r.exitCode, 0) << r.output.substr(0, 300);
    EXPECT_EQ(r.output.find(std::string(81, 'x')), std::string::npos) << r.output.substr(0, 300);
    EXPECT_NE(r.output.find(std::string(70, 'x') + "..."), std::string::npos) << r.output.substr(0, 300);
  }
}

// Runs the real game binary headless against scripts, directories, a file size limit and an asset
// folder it cannot use, and judges it by exit status and printed text. Each test has its own
// TempDir, and a second run on the same data directory reads back what the first one stored. The
// statuses are kept apart: 2 for a script that is refused, 3 for settings that could not be saved,
// 1 for a scene that does not load or a key that is not stored.
TEST(BadInput, ScriptNumbersOutOfRangeAndBadKeysAreRefusedWithTheLine) {
  TempDir d;
  struct Case {
    const char* script;
    const char* has;
  } cases[] = {
      {"at 0 back\nat 1 stick 1e39 0\n", ":2: stick needs numbers"},
      {"at 1 touch begin 0 10 1e300\n", ":1: touch needs"},
      {"at 1 slider throtle_Slider 1e-50\n", ":1: slider needs a number"},
      {"at 1 stick nan 0\n", ":1: stick needs numbers"},
      {"at 1 set p_Cash 99999999999\n", ":1: set KEY VALUE"},
      {"at 1 set \"\" v\n", ":1: set KEY VALUE: KEY must not be empty"},
      {"at 1 set \"\" \"v\"\n", ":1: set KEY VALUE: KEY must not be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    test::writeFile(d.file("s.txt"), c.script);
    auto r = runGame({"--headless", "--scene", "1", "--seconds", "2", "--data-dir", d.path, "--script", d.file("s.txt")});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    // Each expected text starts with the colon right after the path, so path, line number and
    // message have to appear as one unbroken piece.
    EXPECT_NE(r.output.find(d.file("s.txt") + c.has), std::string::npos) << r.output;
  }
  auto dir = runGame({"--headless", "--seconds", "1", "--data-dir", d.path, "--script", d.path});
  EXPECT_EQ(dir.exitCode, 2) << dir.output;
  EXPECT_NE(dir.output.find(d.path + ": cannot be read"), std::string::npos) << dir.output;
}

TEST(BadInput, AScriptThatFailsMidRunKeepsWhatItSet) {
  TempDir d;
  test::writeFile(d.file("s.txt"), "at 0.1 set p_Cash 777\nat 0.5 click no_such_control\n");
  auto r = runGame({"--headless", "--scene", "0", "--seconds", "5", "--data-dir", d.path, "--script", d.file("s.txt")});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("s.txt:2:"), std::string::npos) << r.output;
  // The set runs at 0.1 and the click fails at 0.5. Reading 777 from a new process shows that the
  // value reached the disk before the failed run ended.
  EXPECT_EQ(runGame({"settings", "get", "p_Cash", "--data-dir", d.path}).output, "777\n");
}

// Under a file size limit, whatever the signal's disposition the game inherits: the first save
// that does not fit ends the run with status 3 (the game is not killed by SIGXFSZ, 153).
TEST(BadInput, ASaveTheDiskRefusesShowsInTheExitStatus) {
  for (auto disposition : {SIG_DFL, SIG_IGN}) {
    SCOPED_TRACE(disposition == SIG_DFL ? "SIGXFSZ default" : "SIGXFSZ ignored");
    TempDir d;
    ASSERT_EQ(runGame({"--headless", "--scene", "0", "--seconds", "0.2", "--data-dir", d.path}).exitCode, 0);
    // A value larger than the files may grow: the limit is inherited by the game.
    test::writeFile(d.file("s.txt"), "at 0.1 set big \"" + std::string(256 * 1024, 'x') + "\"\n");
    signal(SIGXFSZ, SIG_IGN);  // this process writes nothing meanwhile
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small{128 * 1024, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    signal(SIGXFSZ, disposition);
    auto r = runGame({"--headless", "--scene", "0", "--seconds", "0.5", "--data-dir", d.path, "--script", d.file("s.txt")});
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("changes to the stored settings could not be saved to " + d.path), std::string::npos)
        << r.output;
    size_t lines = 0;
    for (size_t at = 0; (at = r.output.find("Cannot save stored settings", at)) != std::string::npos; ++at) ++lines;
    EXPECT_LE(lines, 1u) << r.output;
    EXPECT_EQ(runGame({"settings", "get", "big", "--data-dir", d.path}).exitCode, 1) << "the key never reached the file";
  }
  signal(SIGXFSZ, SIG_DFL);
}

// Saves that cannot be kept at all (the data folder is a file, so no store can be made there):
// the log says so, and a headless run ends at its first save with status 3 instead of playing
// on and throwing everything away at exit with status 0.
TEST(BadInput, ProgressThatCannotBeSavedEndsAHeadlessRunAtItsFirstSave) {
  TempDir d;
  test::writeFile(d.file("not-a-folder"), "x");
  auto r = runGame({"--headless", "--scene", "1", "--seconds", "60", "--data-dir", d.file("not-a-folder"), "--trace",
                    d.file("t.jsonl")});
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("progress will not be saved this run"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("glidepath: changes to the stored settings could not be saved to " + d.file("not-a-folder")),
            std::string::npos)
      << r.output;
  // The first flush is the menu's first save, in its first seconds.
  std::string trace = test::readFile(d.file("t.jsonl"));
  ASSERT_GT(trace.size(), 2u);
  nlohmann::json last = nlohmann::json::parse(trace.substr(trace.rfind('\n', trace.size() - 2) + 1));
  EXPECT_LT(last["t"].get<double>(), 10.0) << last.dump();
}

TEST(BadInput, ASceneThatCannotBeLoadedEndsAHeadlessRunWithStatusOneNamingTheFile) {
  // The built assets, with the menu's file emptied.
  TempDir d;
  namespace fs = std::filesystem;
  fs::path assets = GP_BUILD_ASSET_DIR;
  for (const auto& e : fs::directory_iterator(assets))
    if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), d.file(e.path().filename().string()));
  fs::create_directory(d.file("scenes"));
  for (const auto& e : fs::directory_iterator(assets / "scenes"))
    fs::create_symlink(e.path(), d.file("scenes/" + e.path().filename().string()));
  // The link has to go first: opening it for writing would follow it and empty the menu file of
  // the build itself.
  fs::remove(d.file("scenes/menu.json"));
  test::writeFile(d.file("scenes/menu.json"), "");
  // The run starts in scene 0 and the error names index 1, so the 12 seconds must be long enough
  // for the first scene to hand over to the menu.
  auto r = runGame({"--headless", "--scene", "0", "--seconds", "12", "--data-dir", d.file("data")},
                   {"GP_ASSET_DIR=" + d.path});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("glidepath: cannot load build index 1: " + d.file("scenes/menu.json")), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace gp
