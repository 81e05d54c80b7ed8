// The game binary and its data folder: one game plays on a folder at a time. A second game
// (headless or in a window) and `settings set` are refused with one clear line while the first
// runs, reading still works and says the values may change, and a killed game lets the next in.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/settings/folder_lock.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {
using test::runGame;
using test::TempDir;

size_t lineCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Waits until a game holds the folder (it takes it before loading its first scene).
bool waitUntilHeld(const std::string& dir) {
  for (int i = 0; i < 400; ++i) {
    if (DataFolderLock::inUse(dir)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

TEST(DataFolder, OneGameAtATimeAndTheSettingsCommandWaitsForIt) {
  TempDir d;
  const std::string data = d.file("data");
  ASSERT_EQ(runGame({"settings", "set", "p_Cash", "40000", "--data-dir", data}).exitCode, 0);
  test::BackgroundGame first({"--headless", "--scene", "1", "--seconds", "100000", "--data-dir", data});
  ASSERT_TRUE(waitUntilHeld(data)) << first.output();
  const std::string holder = "used by another glidepath (process " + std::to_string(first.pid) + ")";

  auto second = runGame({"--headless", "--scene", "1", "--seconds", "1", "--data-dir", data});
  EXPECT_EQ(second.exitCode, 4) << second.output;
  EXPECT_EQ(lineCount(second.output), 1u) << second.output;
  EXPECT_EQ(second.output.rfind("glidepath: The saves in " + data + " are " + holder, 0), 0u) << second.output;

  auto set = runGame({"settings", "set", "p_Cash", "0", "--data-dir", data});
  EXPECT_EQ(set.exitCode, 4) << set.output;
  EXPECT_EQ(lineCount(set.output), 1u) << set.output;
  EXPECT_NE(set.output.find("not changed"), std::string::npos) << set.output;
  auto erase = runGame({"settings", "erase-all", "--data-dir", data});
  EXPECT_EQ(erase.exitCode, 4) << erase.output;

  auto get = runGame({"settings", "get", "p_Cash", "--data-dir", data});
  EXPECT_EQ(get.exitCode, 0) << get.output;
  EXPECT_NE(get.output.find("40000\n"), std::string::npos) << get.output;
  EXPECT_NE(get.output.find(holder + "; these values may change while it plays"), std::string::npos) << get.output;
  auto list = runGame({"settings", "list", "--data-dir", data});
  EXPECT_EQ(list.exitCode, 0) << list.output;
  EXPECT_NE(list.output.find("p_Cash\tint\t40000"), std::string::npos) << list.output;

  // Killed, the game lets go of the folder: the next one plays and the command writes.
  EXPECT_EQ(first.stop(SIGKILL).exitCode, 128 + SIGKILL);
  EXPECT_EQ(runGame({"--headless", "--scene", "1", "--seconds", "0.2", "--data-dir", data}).exitCode, 0);
  EXPECT_EQ(runGame({"settings", "set", "p_Cash", "1", "--data-dir", data}).exitCode, 0);
  auto after = runGame({"settings", "get", "p_Cash", "--data-dir", data});
  EXPECT_EQ(after.output, "1\n");
}

// In a window the second game says it on the screen, then exits.
TEST(DataFolder, ASecondGameInAWindowShowsWhyAndExits) {
  TempDir d;
  const std::string data = d.file("data");
  test::BackgroundGame first({"--headless", "--scene", "1", "--seconds", "100000", "--data-dir", data});
  ASSERT_TRUE(waitUntilHeld(data)) << first.output();
  auto r = runGame({"--windowed", "--resolution", "800x450", "--seconds", "0.5", "--screenshot", "0", d.file("shot.png"),
                    "--data-dir", data},
                   {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "XDG_CONFIG_HOME=" + d.file("config"),
                    "XDG_STATE_HOME=" + d.file("state"), "ASAN_OPTIONS=detect_leaks=0"});
  if (r.exitCode == 1 && r.output.find("glidepath: no OpenGL") != std::string::npos)
    GTEST_SKIP() << "no offscreen GL context can be made here: " << r.output;
  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_NE(r.output.find("The saves in " + data + " are used by another glidepath"), std::string::npos) << r.output;
  render::Image img;
  std::string err;
  ASSERT_TRUE(render::loadImageFile(d.file("shot.png"), img, err)) << err << "\n" << r.output;
  // The message: light text on the dark screen, in the middle band.
  size_t light = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4) light += img.rgba[i] > 200 && img.rgba[i + 1] > 200;
  EXPECT_GT(light, 500u) << "no text on the message screen";
  EXPECT_FALSE(std::filesystem::exists(d.file("state/glidepath/glidepath.log.1")))
      << "the running game's log is left alone";
}

// With neither HOME nor a home in the password database there is no lasting place for the saves:
// the game and the settings command refuse with one line instead of saving under the working
// folder (./.local/share), where the next start from elsewhere would not find them.
TEST(DataFolder, NoHomeAnywhereIsRefusedNotTheWorkingFolder) {
  constexpr uid_t kNobodyKnown = 54321;
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the game as a user the password database does not know";
  if (getpwuid(kNobodyKnown)) GTEST_SKIP() << "user " << kNobodyKnown << " exists here";
  TempDir d;
  chmod(d.path.c_str(), 0777);  // the stranger could write here: nothing must be
  const std::string asStranger = std::to_string(kNobodyKnown);
  const std::vector<std::string> env{"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME="};
  const std::vector<std::string> prefix{"--reuid=" + asStranger, "--regid=" + asStranger, "--clear-groups",
                                        "/usr/bin/env", "-C", d.path, GP_BINARY};
  const std::string why = "no folder for the saves: HOME is not set and user " + asStranger +
                          " has no home in the password database; set HOME or XDG_DATA_HOME, or give --data-dir DIR\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string line;
  };
  const Case cases[] = {
      {{"--headless", "--scene", "1", "--seconds", "1"}, 1, "glidepath: " + why},
      {{"settings", "set", "p_Cash", "5"}, 3, "glidepath settings: " + why},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = prefix;
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = runGame(args, env, "/usr/bin/setpriv");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_EQ(r.output, c.line);
    EXPECT_TRUE(std::filesystem::is_empty(d.path)) << "written under the working folder";
  }
  // A data folder given on the command line is a lasting place.
  std::vector<std::string> args = prefix;
  for (const char* a : {"--headless", "--scene", "1", "--seconds", "0.5", "--data-dir"}) args.emplace_back(a);
  args.push_back(d.file("data"));
  auto r = runGame(args, env, "/usr/bin/setpriv");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(d.file("data/settings.db"))) << r.output;
}

}  // namespace
}  // namespace gp
