// Device quality from the API level (and its failure and override), and the FPS counter.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/settings/settings.h"
#include "engine/ui/gui.h"
#include "game/device/device_spec.h"
#include "game/progress/keys.h"
#include "tests/support/fixture.h"
#include "tests/support/log_capture.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// Checks how a device's API level becomes a quality level, and how the frame counter measures,
// colours and shows its rate. Quality tests put the API level, any override and any stored choice
// in place before loading the scene, because the level is settled by the time the load returns;
// they then read it from the world and, in part, from the captured log. Counter tests feed frames
// of fixed length to the input and the world, then look at the component, its object or the
// recorded GUI calls.
void loadSpec(Fixture& f) {
  f.load(json::parse(R"({"name":"D","objects":[{"name":"spec","components":[{"type":"Device_Spec"}]}]})"));
}

TEST(DeviceQuality, ApiLevelPicksTheQuality) {
  // The rows sit on the steps: 20 and 22 share level 1, each API level from 23 to 26 adds one, and
  // 30 stays at 5 like 26.
  struct Case {
    int api, quality;
  } cases[] = {{19, 0}, {20, 1}, {22, 1}, {23, 2}, {24, 3}, {25, 4}, {26, 5}, {30, 5}};
  for (const Case& c : cases) {
    Fixture f;
    LogCapture log;
    // A start of 3 exposes a load that changes nothing, except in the API 24 row, which expects 3
    // anyway; there the log line is the proof.
    QualitySettings::setLevel(*f.world, 3);
    f.app.setApiLevel(c.api);
    loadSpec(f);
    EXPECT_EQ(QualitySettings::level(*f.world), c.quality) << "API " << c.api;
    EXPECT_EQ(f.world->find("spec")->get<Device_Spec>()->SDK_INT, c.api);
    EXPECT_TRUE(log.has("Quality level " + std::to_string(c.quality) + " for API level " + std::to_string(c.api)));
  }
}

TEST(DeviceQuality, FailedReadLeavesTheLevelAndOverrideWins) {
  {
    Fixture f;
    LogCapture log;
    QualitySettings::setLevel(*f.world, 3);
    // An empty optional makes the read fail, so the 3 set just before is what has to remain.
    f.app.setApiLevel(std::nullopt);
    loadSpec(f);
    EXPECT_EQ(QualitySettings::level(*f.world), 3) << "left as it is";
    EXPECT_TRUE(log.has("Device_Spec: the API level could not be read; quality level left at 3"));
  }
  {
    Fixture f;
    LogCapture log;
    // API level 30 alone would give 5, so a result of 1 can only come from the override. It
    // belongs to the world and must be set before the load.
    Device_Spec::qualityOverride(*f.world) = 1;
    f.app.setApiLevel(30);
    loadSpec(f);
    EXPECT_EQ(QualitySettings::level(*f.world), 1);
    EXPECT_TRUE(log.has("Quality level 1 for API level 30"));
  }
}

// The options' stored "Quality": a level of its own wins over the API level's, "device" and
// "auto" start from the API level's, anything else reads as "device"; --quality wins over all.
TEST(DeviceQuality, TheStoredChoiceAndTheCommandLine) {
  // A null stored value means the setting is not written, and an empty commandLine means no
  // override. "9" is not clamped to the top level: it falls back to API 24's level 3. In the last
  // row the API level would give 5 and the stored choice 4, yet the command line's 1 wins.
  struct Case {
    const char* stored;
    std::optional<int> commandLine;
    int api, level;
  } cases[] = {{nullptr, {}, 23, 2}, {"device", {}, 23, 2}, {"auto", {}, 24, 3}, {"4", {}, 19, 4},
               {"0", {}, 30, 0},     {"9", {}, 24, 3},      {"", {}, 25, 4},    {"4", 1, 30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " api " + std::to_string(c.api));
    Fixture f;
    if (c.stored) Settings::SetString(keys::Quality, c.stored);
    Device_Spec::qualityOverride(*f.world) = c.commandLine;
    f.app.setApiLevel(c.api);
    loadSpec(f);
    EXPECT_EQ(QualitySettings::level(*f.world), c.level);
  }
}

// Holds a scene with a single FPS component and records GUI calls, so tests can inspect what was
// drawn.
class FpsFixture : public Fixture {
 public:
  explicit FpsFixture(int decimals = 1) : Fixture(RunSetup{.recordGui = true}) {
    json scene = json::parse(R"({"name":"F","objects":[{"name":"fps","components":[{"type":"FPS"}]}]})");
    // The value goes in as scene data before the load, so the component gets it the way a real
    // scene would set it.
    scene["objects"][0]["components"][0]["fields"] = {{"nbDecimal", decimals}};
    load(scene);
    fps = world->find("fps")->get<FPS>();
  }
  void run(float frameRate, double seconds) {
    // Adding a half rounds to the nearest frame count, so a product just under a whole number does
    // not lose a frame: 1.1 s at 60 gives 66 frames.
    for (int i = 0; i < int(seconds * frameRate + 0.5); ++i) {
      input.beginFrame(1.0f / frameRate);
      world->step(1.0f / frameRate);
    }
  }
  // Earlier calls are cleared so that only this draw is searched. The result points into
  // gui.calls, so use it before the next draw; it is null when no label was drawn.
  const GuiCall* drawnLabel() {
    gui.calls.clear();
    Gui::beginFrame(*world);
    world->drawGUI();
    for (auto& c : gui.calls)
      if (c.kind == "label") return &c;
    return nullptr;
  }
  FPS* fps = nullptr;
};

TEST(FrameCounter, ShowsTheRateColouredByHowGoodItIs) {
  const Color green(0, 1, 0, 1), red(1, 0, 0, 1), yellow(1, 0.92f, 0.016f, 1);
  struct Case {
    float rate;
    const char* text;
    Color color;
  } cases[] = {{25, "25.0 FPS", red}, {60, "60.0 FPS", green}, {8, "8.0 FPS", yellow}};
  for (const Case& c : cases) {
    FpsFixture f;
    f.run(c.rate, 2.1);
    const GuiCall* label = f.drawnLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, c.text);
    EXPECT_EQ(label->color, c.color) << c.text << ": the GUI colour tints the label";
  }
  // The boundaries.
  EXPECT_EQ(FPS::colorFor(30), green);
  // Red is the middle band, above 10 and below 30. Exactly 30 is already green, and 10 and lower
  // are yellow.
  EXPECT_EQ(FPS::colorFor(29.9f), red);
  EXPECT_EQ(FPS::colorFor(10.1f), red);
  EXPECT_EQ(FPS::colorFor(10), yellow);
  EXPECT_EQ(FPS::colorFor(0), yellow);
}

TEST(FrameCounter, PausedShowsZeroAndDecimalsAreClamped) {
  {
    FpsFixture f;
    f.run(60, 1.1);
    // The first run leaves a real reading in place. With the time scale at 0 frames still arrive
    // but game time stands still, and the text must change to zero, not keep the old rate.
    f.world->setTimeScale(0);
    f.run(60, 1.2);
    EXPECT_EQ(f.fps->sFPS, "0.0") << "no game time: nothing added, no division by zero";
  }
  // The count is held to 0..10, so 12 shows 10 decimals and -4 shows none.
  struct Case {
    int decimals, shown;
  } cases[] = {{12, 10}, {10, 10}, {3, 3}, {1, 1}, {0, 0}, {-4, 0}};
  for (const Case& c : cases) {
    FpsFixture f(c.decimals);
    f.run(60, 1.1);
    const std::string& s = f.fps->sFPS;
    size_t dot = s.find('.');
    // Text without a point has no decimals; "60.000" has 6 characters with the point at 2, which
    // gives 3.
    size_t shown = dot == std::string::npos ? 0 : s.size() - dot - 1;
    EXPECT_EQ(shown, size_t(c.shown)) << c.decimals << ": " << s;
    EXPECT_NEAR(std::stod(s), 60, 0.01) << s;
  }
}

TEST(FrameCounter, WindowIsDraggedOnlyWhenAllowed) {
  for (bool allow : {true, false}) {
    FpsFixture f;
    f.fps->allowDrag = allow;
    f.run(60, 0.6);
    // The drag is set before the draw because drawing the window is what applies it. From its
    // corner at (10, 10) it moves to (110, 50), or stays when dragging is off.
    f.gui.drag = Vec2(100, 40);
    f.drawnLabel();
    Rect r = f.fps->startRect;
    EXPECT_FLOAT_EQ(r.x, allow ? 110 : 10);
    EXPECT_FLOAT_EQ(r.y, allow ? 50 : 10);
  }
}

// The counter follows the stored "ShowFPS", whoever sets it: the options screen (toggle), the key
// bound to "fps" (a recorded `set ShowFPS`), and a scene loaded later shows it from the start.
TEST(FrameCounter, FollowsTheStoredChoiceWhoeverMakesIt) {
  Fixture f;
  const json scene = json::parse(R"({"name":"F","objects":[{"name":"fps","components":[{"type":"FPS"}]},
      {"name":"switch","components":[{"type":"FPS_switch","fields":{"fps":"fps"}}]}]})");
  f.load(scene);
  GameObject* fps = f.world->findAny("fps");
  f.step();
  EXPECT_FALSE(fps->activeSelf()) << "hidden until asked";
  f.input.key("F3", true);
  f.step();
  EXPECT_FALSE(fps->activeSelf()) << "the key reaches it through its binding, not by its name";
  // The stored value does not reach the object by itself; the next step picks it up.
  Settings::SetInt(keys::ShowFPS, 1);  // what the bound key's action does
  f.step();
  EXPECT_TRUE(fps->activeSelf());
  // The store holds 1 at this point, so the toggle writes 0 and the counter is hidden after the
  // following step.
  f.world->findAny("switch")->get<FPS_switch>()->toggle();
  f.step();
  EXPECT_FALSE(fps->activeSelf());
  EXPECT_EQ(Settings::GetInt(keys::ShowFPS), 0) << "the toggle is stored";
  // The same scene came up hidden the first time, so being visible after this load can only come
  // from the stored 1. The object is looked up again because the earlier pointer belongs to the
  // previous load.
  Settings::SetInt(keys::ShowFPS, 1);
  f.load(scene);
  f.step();
  EXPECT_TRUE(f.world->findAny("fps")->activeSelf()) << "the next scene starts with it shown";
}

}  // namespace
}  // namespace gp::test
