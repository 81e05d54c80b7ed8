// window.json and bindings.json as the host keeps them: the window's round trip, files written
// only when they change and replaced rather than written through a link, and rebinding.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/demo.h"
#include "app/player_setup.h"
#include "app/window_prefs.h"
#include "engine/core/resources.h"

namespace gp::test {
namespace {
namespace fs = std::filesystem;

// A file has two outcomes: accepted, with an empty problem, or refused, with a problem that quotes
// the bad value and the preferences back at their defaults.
TEST(WindowFile, RoundTripsAndRefusesWhatItCannotHold) {
  // Between them these use the default cap of 60, the three other accepted caps (0, 120 and 30)
  // and both ends of the size range, 64 and 16384.
  for (const WindowPrefs& p : {WindowPrefs{}, WindowPrefs{800, 600, true, false, 0}, WindowPrefs{2560, 1080, false, true, 120},
                               WindowPrefs{64, 16384, true, true, 30}}) {
    std::string problem;
    EXPECT_EQ(parseWindowPrefs(windowPrefsText(p), problem), p) << windowPrefsText(p);
    EXPECT_EQ(problem, "");
  }
  struct Case {
    const char* text;
    WindowPrefs want;
    const char* problem;
  } cases[] = {
      // An older game's file: what it lacks keeps its default.
      {R"({"width": 1600, "height": 900, "fullscreen": true})", {1600, 900, true, true, 60}, ""},
      {R"({"frame_cap": 45})", {}, "frame_cap 45 is not 30, 60, 120 or 0 (none)"},
      {R"({"vsync": "yes"})", {}, "vsync \"yes\" is not true or false"},
      {R"({"width": 100000})", {}, "width 100000 is not a size from 64 to 16384"},
  };
  // A refused value must not leave a half-read result: the last three cases expect plain defaults
  // along with the message.
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(parseWindowPrefs(c.text, problem), c.want) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

TEST(WindowFile, WrittenOnlyWhenItChangesAndNeverThroughALink) {
  ScratchDir dir;
  const std::string file = dir.path + "/window.json", elsewhere = dir.path + "/elsewhere.txt";
  PlayerSetup setup;
  setup.keepIn(file, dir.path + "/bindings.json");
  setup.saveWindow();
  struct stat first {};
  ASSERT_EQ(::stat(file.c_str(), &first), 0) << "a first start writes it";
  // Neither call has anything new to store. Replacing the file would put a new inode in its place,
  // so an equal inode number shows that the first file is still there.
  setup.saveWindow();
  setup.windowChanged(setup.window());
  struct stat again {};
  ASSERT_EQ(::stat(file.c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, first.st_ino) << "the same window is not written again";

  // A link in its place: the link is replaced by a file, what it pointed at stays as it was.
  { std::ofstream(elsewhere) << "someone else's file\n"; }
  // The name has to be free first, since create_symlink fails on an existing path.
  fs::remove(file);
  fs::create_symlink(elsewhere, file);
  WindowPrefs w = setup.window();
  w.fullscreen = true;
  setup.windowChanged(w);
  // is_symlink looks at the link itself and not at its target, so this tells a replaced link from
  // one that was written through.
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(readTextFile(elsewhere).value_or(""), "someone else's file\n");
  std::string problem;
  EXPECT_TRUE(parseWindowPrefs(readTextFile(file).value_or(""), problem).fullscreen) << problem;
  // A link to the very text it would write is replaced too: a write never goes through one.
  fs::remove(file);
  { std::ofstream(elsewhere) << windowPrefsText(w); }
  // Here the target already holds the wanted text, so comparing contents through the link would
  // find nothing to do. The link must go all the same.
  fs::create_symlink(elsewhere, file);
  std::string error;
  ASSERT_TRUE(replaceTextFile(file, windowPrefsText(w), error)) << error;
  EXPECT_FALSE(fs::is_symlink(file));
  for (const auto& e : fs::directory_iterator(dir.path))
    EXPECT_EQ(e.path().string().find(".new-"), std::string::npos) << "no temporary file is left: " << e.path();
}

TEST(Rebinding, AnInputDoesOneActionAndTheFileKeepsIt) {
  ScratchDir dir;
  const std::string file = dir.path + "/bindings.json";
  PlayerSetup setup;
  setup.keepIn("", file);
  // Only this one name is unknown, so the first refusal below comes from the hook and not from the
  // form of the input.
  setup.keyKnown = [](const std::string& k) { return k != "Spcae"; };
  // A refused bind keeps this wait open; it has ended once the accepted binds are done.
  setup.listenFor("stick_left");
  EXPECT_FALSE(setup.bind("stick_left", "key:Spcae")) << "a key the host does not know";
  EXPECT_FALSE(setup.bind("warp", "key:J")) << "an action the options do not list";
  EXPECT_FALSE(setup.bind("stick_left", "J")) << "neither a key nor a pad button";
  EXPECT_EQ(setup.listening(), "stick_left") << "still waiting";
  ASSERT_TRUE(setup.bind("stick_left", "key:d"));  // D was stick_right: it moves over, whatever its case
  ASSERT_TRUE(setup.bind("press:BreakButton", "pad:y"));
  EXPECT_EQ(setup.listening(), "");
  // Gives back a copy, or an empty binding when the action is missing, so the key comparisons
  // below fail instead of crashing.
  auto of = [&](const std::string& action) {
    for (const ControlBinding& c : setup.controls())
      if (c.action == action) return c;
    return ControlBinding{};
  };
  EXPECT_EQ(of("stick_left").keys, std::vector<std::string>{"d"}) << "in place of Left and A";
  // D must be gone from here once stick_left has it, while the action's other key stays.
  EXPECT_EQ(of("stick_right").keys, std::vector<std::string>{"Right"});
  EXPECT_EQ(of("press:BreakButton").buttons, std::vector<std::string>{"y"});
  EXPECT_TRUE(of("press:landing_DownGear").buttons.empty());
  EXPECT_EQ(of("press:BreakButton").keys, std::vector<std::string>{"Space"}) << "a pad button leaves the keys";
  // Nothing above asks for a save, so a file that loads here shows that bind wrote it.
  Bindings reloaded;
  std::string error;
  ASSERT_TRUE(Bindings::load(file, reloaded, error)) << error;
  PlayerSetup again(reloaded);
  for (const ControlBinding& c : setup.controls()) {
    ControlBinding r;
    for (const ControlBinding& x : again.controls())
      if (x.action == c.action) r = x;
    // Key order may differ after a reload, so both sides are sorted before comparing. Buttons are
    // compared by count alone.
    std::sort(r.keys.begin(), r.keys.end());
    std::vector<std::string> keys = c.keys;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(r.keys, keys) << c.action;
    EXPECT_EQ(r.buttons.size(), c.buttons.size()) << c.action;
  }
}

}  // namespace
}  // namespace gp::test
