// The game's command line and the timed-script format.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/script.h"

namespace gp {
namespace {

// One command line and its verdict. errorHas is a part of the message and is compared only when ok
// is false, so accepted lines leave it empty.
struct OptionCase {
  std::vector<std::string> args;
  bool ok;
  std::string errorHas;
};

TEST(CommandLine, OptionsAcceptValidAndNameTheBadOne) {
  // The rows sit on the edges of the ranges. Aircraft 0 and 6 pass, -1 and 7 do not; scene 7
  // passes and 8 does not. An aircraft is taken with scenes 2 and 7 but refused with scene 1 or
  // with no scene. A demo brings its own mission, so it goes with --aircraft but not with a
  // different --scene.
  const OptionCase cases[] = {
      {{"--headless", "--scene", "3", "--seconds", "2.5", "--data-dir", "/tmp/x"}, true, ""},
      {{"--resolution=800x600", "--windowed"}, true, ""},
      {{"--resolution", "800x600"}, true, ""},
      {{"--screenshot", "1.5", "a.png", "--screenshot", "3", "b.png"}, true, ""},
      {{"--ads", "fill=never,rewarded=skipped,delay=0"}, true, ""},
      {{"--quality", "0", "--api-level", "19"}, true, ""},
      {{"--aircraft", "6", "--scene", "2"}, true, ""},
      {{"--scene", "7", "--aircraft=0"}, true, ""},
      {{"--scene", "2", "--aircraft", "7"}, false, "--aircraft"},
      {{"--scene", "2", "--aircraft", "-1"}, false, "--aircraft"},
      {{"--aircraft", "1"}, false, "starts in a mission"},
      {{"--demo", "6", "--aircraft", "4"}, true, ""},
      {{"--demo", "0"}, false, "--demo"},
      {{"--demo", "7"}, false, "--demo"},
      {{"--demo", "2", "--scene", "5"}, false, "--demo 2"},
      {{"--scene", "1", "--aircraft", "1"}, false, "starts in a mission"},
      {{"--scene", "8"}, false, "--scene"},
      {{"--scene", "x"}, false, "--scene"},
      {{"--seconds"}, false, "--seconds needs a value"},
      {{"--seconds", "-1"}, false, "--seconds"},
      {{"--quality", "6"}, false, "--quality"},
      {{"--quality", "automatic"}, false, "0..5 or auto"},
      {{"--resolution", "800"}, false, "--resolution"},
      {{"--screenshot", "1"}, false, "--screenshot"},
      {{"--frobnicate"}, false, "--frobnicate"},
      {{"--data-dir="}, false, "--data-dir"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so no value or message is carried over from the row before.
    Options o;
    std::string err;
    EXPECT_EQ(parseOptions(c.args, o, err), c.ok) << c.args[0];
    if (!c.ok) {
      EXPECT_NE(err.find(c.errorHas), std::string::npos) << err;
    }
  }
  Options o;
  std::string err;
  // ASSERT, since the optionals read below hold nothing if parsing fails. The line mixes "--name
  // value" with "--name=value".
  ASSERT_TRUE(parseOptions({"--headless", "--scene", "3", "--seconds", "2.5", "--resolution=800x600",
                            "--screenshot", "1.5", "a.png"},
                           o, err));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, 3);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  Options autoLevel;
  // The later option wins: auto clears the 2 given before it.
  ASSERT_TRUE(parseOptions({"--quality", "2", "--quality", "auto"}, autoLevel, err));
  EXPECT_TRUE(autoLevel.qualityAuto);
  EXPECT_FALSE(autoLevel.quality) << "auto starts from the API level's choice";
  // Back to o, the first command line, not autoLevel.
  EXPECT_EQ(o.resolution->first, 800);
  // Must hold before element 0 is read.
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].second, "a.png");
  Options demo;
  ASSERT_TRUE(parseOptions({"--demo", "4"}, demo, err));
  // Demo N starts build index N + 1, here 4 and 5, because the missions begin at index 2.
  EXPECT_EQ(demo.scene, 5);
  EXPECT_TRUE(demo.autopilot);
}

// The comment and the blank line yield nothing, so eight lines give six actions. Sorted by time
// they run touch at 0.5, set and back at 1, click at 2, stick at 3, quit at 4. The sort has to be
// stable to keep set ahead of back.
TEST(Script, ParsesActionsInTimeThenFileOrder) {
  Script s;
  std::string err;
  ASSERT_TRUE(s.parse("# a comment\n"
                      "at 2 click play\n"
                      "at 1 set lastTime \"2026-01-01T00:00:00\"  # trailing comment\n"
                      "\n"
                      "at 1 back\n"
                      "at 0.5 touch begin 3 10 20\n"
                      "at 3 stick 0.5 -1\n"
                      "at 4 quit\n",
                      "s.txt", err))
      << err;
  const auto& a = s.actions();
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].verb, "touch");
  EXPECT_EQ(a[1].verb, "set");
  // The parser drops the quotes from the argument and notes them in this flag.
  EXPECT_TRUE(a[1].quoted);
  EXPECT_EQ(a[1].args[1], "2026-01-01T00:00:00");
  EXPECT_EQ(a[2].verb, "back") << "same time: file order";
  EXPECT_EQ(a[3].verb, "click");
}

TEST(Script, MalformedLinesNameFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"click play\n", "s.txt:1: expected \"at T ACTION\""},
      {"\nat x click play\n", "s.txt:2: bad time"},
      {"at 1 fly away\n", "s.txt:1: unknown action \"fly\""},
      {"at 1 click\n", "s.txt:1: \"click\" takes 1 argument"},
      {"at 1 touch hold 1 2 3\n", "s.txt:1: touch begin|move|end"},
      {"at 1 slider throtle_Slider lots\n", "s.txt:1: slider needs a number"},
      {"at 1 key W sideways\n", "s.txt:1: key NAME down|up"},
      {"at 1 toggle sound maybe\n", "s.txt:1: toggle NAME true|false"},
      {"at 1 set p_Cash lots\n", "s.txt:1: set KEY VALUE"},
      {"at 1 set p_Cash \"open\n", "s.txt:1: unterminated quote"},
  };
  for (auto [text, want] : cases) {
    Script s;
    std::string err;
    EXPECT_FALSE(s.parse(text, "s.txt", err)) << text;
    // rfind at position 0 demands that the message begin with the file and line, not just contain
    // them.
    EXPECT_EQ(err.rfind(want, 0), 0u) << err;
  }
}

}  // namespace
}  // namespace gp
