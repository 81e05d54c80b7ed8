// The player's key and gamepad bindings file.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <filesystem>

#include "app/desktop.h"
#include "app/key_hints.h"
#include "tests/app/run_binary.h"

namespace gp {

TEST(Bindings, SavedDefaultsReadBackAndABadFileIsRefused) {
  test::TempDir d;
  Bindings def = Bindings::defaults();
  ASSERT_TRUE(def.save(d.file("cfg/bindings.json")));
  Bindings back;
  std::string err;
  ASSERT_TRUE(Bindings::load(d.file("cfg/bindings.json"), back, err)) << err;
  auto sorted = [](auto v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(back.keys), sorted(def.keys));
  EXPECT_EQ(sorted(back.buttons), sorted(def.buttons));

  test::writeFile(d.file("edited.json"), R"({"keys": {"Q": "press:hold"}, "gamepad": {"a": "press:landing_DownGear"}})");
  ASSERT_TRUE(Bindings::load(d.file("edited.json"), back, err));
  // A file from an earlier version names the hold button by its old name.
  EXPECT_EQ(back.keys[0], (std::pair<std::string, std::string>{"Q", "press:btnHoldPress"}));
  EXPECT_EQ(back.buttons[0], (std::pair<std::string, std::string>{"a", "press:landing_DownGear"}));

  test::writeFile(d.file("bad.json"), R"({"keys": {"Q": 3}})");
  EXPECT_FALSE(Bindings::load(d.file("bad.json"), back, err));
  EXPECT_NE(err.find("bad.json"), std::string::npos);
}

// A file may bind only some actions: the others keep their default keys and buttons; an action
// name the game does not know is left out with a line naming it; stick options are clamped.
TEST(Bindings, APartialFileKeepsTheDefaultsAndUnknownNamesAreNamed) {
  test::TempDir d;
  test::writeFile(d.file("b.json"), R"({"keys": {"Q": "press:hold", "Space": "spcae_brake"},
      "stick": {"invert_y": true, "dead_zone": 0.95, "sensitvity": 2}})");
  Bindings b;
  std::string err;
  std::vector<std::string> problems;
  ASSERT_TRUE(Bindings::load(d.file("b.json"), b, err, &problems)) << err;
  auto boundTo = [](const auto& list, const std::string& key) {
    for (const auto& [k, a] : list)
      if (k == key) return a;
    return std::string();
  };
  EXPECT_EQ(boundTo(b.keys, "Q"), "press:btnHoldPress");
  EXPECT_EQ(boundTo(b.keys, "H"), "") << "hold is bound in the file: its default key is not added";
  EXPECT_EQ(boundTo(b.keys, "W"), "throttle_up") << "not in the file: the default";
  EXPECT_EQ(boundTo(b.keys, "Space"), "press:BreakButton") << "the unknown action dropped: the default again";
  EXPECT_EQ(boundTo(b.buttons, "a"), "press:boostButton") << "no gamepad section: all the defaults";
  EXPECT_TRUE(b.stick.invertY);
  EXPECT_FLOAT_EQ(b.stick.deadZone, 0.9f);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("unknown action \"spcae_brake\" for the key \"Space\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("dead_zone"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("unknown stick option \"sensitvity\""), std::string::npos) << problems[2];
  // Saved and read back: the same bindings and stick.
  ASSERT_TRUE(b.save(d.file("again.json")));
  Bindings back;
  problems.clear();
  ASSERT_TRUE(Bindings::load(d.file("again.json"), back, err, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(back.keys.size(), b.keys.size());
  EXPECT_TRUE(back.stick.invertY);
  EXPECT_FLOAT_EQ(back.stick.deadZone, 0.9f);
}

TEST(StickOptions, DeadZoneSensitivityAndInversion) {
  struct Case {
    StickOptions o;
    Vec2 raw, out;
  } cases[] = {
      {{false, 0.2f, 1}, {0.1f, -0.2f}, {0, 0}},       // both inside the dead zone
      {{false, 0.2f, 1}, {0.6f, -1}, {0.5f, -1}},      // rescaled from its edge
      {{false, 0.2f, 2}, {0.6f, 0.4f}, {1, 0.5f}},     // doubled, capped at full deflection
      {{true, 0.0f, 1}, {0.3f, 0.7f}, {0.3f, -0.7f}},  // inverted Y
  };
  for (const Case& c : cases) {
    const Vec2 v = c.o.apply(c.raw);
    EXPECT_NEAR(v.x, c.out.x, 1e-5f) << c.raw.x;
    EXPECT_NEAR(v.y, c.out.y, 1e-5f) << c.raw.y;
  }
}

// Refused before parsing, with one short line: a file nested 200,000 deep (copying it crashed
// the game), one larger than 1 MB (a 100 MB one took a quarter of an hour), a pipe (reading it
// waited for ever).
TEST(Bindings, DeepHugeOrNotAFileIsRefusedBeforeParsing) {
  test::TempDir d;
  test::writeFile(d.file("deep.json"), "{\"keys\": " + std::string(200000, '[') + std::string(200000, ']') + "}");
  test::writeFile(d.file("huge.json"), "{\"keys\": {\"W\": \"" + std::string(2 << 20, 'x') + "\"}}");
  ASSERT_EQ(mkfifo(d.file("pipe.json").c_str(), 0600), 0);
  struct Case {
    const char* file;
    std::string says;
  } cases[] = {
      {"deep.json", "nested deeper than 16 levels"},
      {"huge.json", "is " + std::to_string(std::filesystem::file_size(d.file("huge.json"))) + " bytes; at most 1048576 are read"},
      {"pipe.json", "is a pipe, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Bindings b;
    std::string err;
    EXPECT_FALSE(Bindings::load(d.file(c.file), b, err));
    EXPECT_EQ(err, d.file(c.file) + ": " + c.says);
  }
}

// A file may bind a great many keys to one control: its hint lists each key once.
TEST(Bindings, ManyKeysOnOneControlMakeAHintOfEachKeyOnce) {
  Bindings b;
  for (int i = 0; i < 100000; ++i) b.keys.emplace_back("K" + std::to_string(i % 50000), "stick_left");
  const std::string hint = KeyHints::forControls(b)["joyStick"];
  EXPECT_EQ(hint.rfind("K0 K1 K2 ", 0), 0u) << hint.substr(0, 80);
  EXPECT_EQ(std::count(hint.begin(), hint.end(), ' '), 49999 + 3) << "50,000 keys once each, then \"  pad stick\"";
}

}  // namespace gp
