// Buttons, toggles and sliders driven by touches through the UI system, with their bound
// operations reaching a probe component.
#include <gtest/gtest.h>

#include "tests/ui/ui_scene.h"

namespace gp::test {
namespace {

// Two buttons on a "gamePlay" panel: brake at the left, hold at the right.
json buttonScene() {
  // Anchored at the panel's centre, so x counts from 640: brake at -300 is centred on 340 and hold
  // at 300 on 940. Each is 100 wide and reaches 50 to either side.
  auto button = [](const std::string& name, float x) {
    // Only onClick passes the button's name, so the probe's list tells which button was clicked
    // but not which one was pressed or released.
    json fields = {{"onPress", bindTo("pressed")}, {"onRelease", bindTo("released")}, {"onClick", bindTo("setString", name)}};
    return uiObject(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {100, 100}},
                    {image(), {{"type", "Button"}, {"fields", fields}}});
  };
  // The panel stretches over its whole parent and holds both buttons, so hiding this one object
  // hides them together.
  json panel = uiObject("gamePlay", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, json::array(),
                        {button("brake", -300), button("hold", 300)});
  return uiScene({panel});
}

struct ReleaseCase {
  const char* name;
  Vec2 upAt;           // where the finger lifts (brake centre is 340,360)
  bool hideWhileHeld;  // the panel is hidden before the finger lifts
  std::vector<std::string> calls;
};

class ButtonRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ButtonRelease, PressThenReleaseAsCased) {
  const ReleaseCase& c = GetParam();
  UiFixture f;
  f.load(buttonScene());
  Button* brake = f.obj("brake").get<Button>();
  f.down(0, {340, 360});
  EXPECT_TRUE(brake->pressed());
  EXPECT_EQ(f.probe().calls, std::vector<std::string>{"pressed"});
  if (c.hideWhileHeld) {
    // Hiding must let go of the button at once: pressed() and heldCount() are checked before
    // another frame is stepped.
    f.obj("gamePlay").setActive(false);
    EXPECT_FALSE(brake->pressed());
    EXPECT_EQ(f.ui.heldCount(), 0u);
    f.step();
  }
  // The finger still moves and lifts after the panel was hidden. The expected list has a single
  // "released", so this late lift must not add another.
  f.move(0, c.upAt);
  f.up(0, c.upAt);
  f.step(2);
  EXPECT_FALSE(brake->pressed());
  EXPECT_EQ(f.probe().calls, c.calls);
}

// Brake covers 290 to 390 by 310 to 410, so a lift at 350,370 is inside and clicks. 940,360 is the
// centre of hold, but the press began on brake, so neither button clicks.
INSTANTIATE_TEST_SUITE_P(
    UiButton, ButtonRelease,
    ::testing::Values(ReleaseCase{"inside_clicks", {350, 370}, false, {"pressed", "released", "string:brake"}},
                      ReleaseCase{"outside_only_releases", {900, 100}, false, {"pressed", "released"}},
                      ReleaseCase{"over_the_other_button_only_releases", {940, 360}, false, {"pressed", "released"}},
                      ReleaseCase{"hidden_while_held_releases_once", {340, 360}, true, {"pressed", "released"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiButton, TwoFingersHoldTwoButtons) {
  UiFixture f;
  f.load(buttonScene());
  Button* brake = f.obj("brake").get<Button>();
  Button* hold = f.obj("hold").get<Button>();
  // Touches go straight to the input system here, so that both fingers come down within one step.
  f.input.touchDown(0, {340, 360});
  f.input.touchDown(1, {940, 360});
  f.step();
  EXPECT_TRUE(brake->pressed());
  EXPECT_TRUE(hold->pressed());
  EXPECT_EQ(f.ui.heldCount(), 2u);
  // Each finger keeps its own button: lifting finger 1 ends hold and leaves brake pressed by
  // finger 0.
  f.up(1, {940, 360});
  EXPECT_TRUE(brake->pressed());
  EXPECT_FALSE(hold->pressed());
  f.up(0, {340, 360});
  EXPECT_EQ(f.probe().calls, (std::vector<std::string>{"pressed", "pressed", "released", "string:hold", "released", "string:brake"}));
}

TEST(UiButton, TapWithinOneFrameClicksAndInertButtonIgnoresTouches) {
  UiFixture f;
  f.load(buttonScene());
  // Down and up both arrive before any step. If only the final state of the finger counted, a
  // quick tap would be lost.
  f.input.touchDown(0, {340, 360});
  f.input.touchUp(0, {340, 360});
  f.step(2);
  EXPECT_EQ(f.probe().calls, (std::vector<std::string>{"pressed", "released", "string:brake"}));

  f.obj("hold").get<Button>()->interactable = false;
  f.down(1, {940, 360});
  f.up(1, {940, 360});
  // The three calls are those of the tap above, so the inert button added none.
  EXPECT_EQ(f.probe().calls.size(), 3u);
  // A finger that came down on nothing does not press a button it slides onto.
  f.down(2, {640, 100});
  f.move(2, {340, 360});
  EXPECT_FALSE(f.obj("brake").get<Button>()->pressed());
}

TEST(UiButton, ScriptActionsFindVisibleControlsByName) {
  UiFixture f;
  f.load(buttonScene());
  EXPECT_TRUE(UiSystem::scriptClick(*f.world, "brake"));
  EXPECT_TRUE(UiSystem::scriptPress(*f.world, "hold"));
  EXPECT_TRUE(f.obj("hold").get<Button>()->pressed());
  EXPECT_TRUE(UiSystem::scriptRelease(*f.world, "hold"));
  // A scripted click makes the same three calls as a tap, and a scripted press and release
  // together make them too.
  EXPECT_EQ(f.probe().calls, (std::vector<std::string>{"pressed", "released", "string:brake", "pressed", "released", "string:hold"}));
  EXPECT_FALSE(UiSystem::scriptClick(*f.world, "nothing"));
  f.obj("gamePlay").setActive(false);
  // A hidden control counts as not found. The unchanged count of 6 shows that no operation ran.
  EXPECT_FALSE(UiSystem::scriptClick(*f.world, "brake"));
  EXPECT_EQ(f.probe().calls.size(), 6u);
}

// ---- Toggle --------------------------------------------------------------------------------

json toggleScene() {
  json check = uiObject("check", {}, {image(false)});
  // The graphic is given as a path from Canvas, so renaming sfx or check means changing the path
  // too.
  json toggle = uiObject("sfx", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}},
                         {image(), {{"type", "Toggle"}, {"fields", {{"isOn", true}, {"graphic", "Canvas/sfx/check"}, {"onValueChanged", bindTo("setBool")}}}}},
                         {check});
  return uiScene({toggle});
}

TEST(UiToggle, TapFlipsAndPassesTheNewBool) {
  UiFixture f;
  f.load(toggleScene());
  Toggle* t = f.obj("sfx").get<Toggle>();
  f.step();
  f.down(0, {640, 360});
  EXPECT_TRUE(t->isOn);  // flips on release, not on press
  f.up(0, {640, 360});
  EXPECT_FALSE(t->isOn);
  EXPECT_FALSE(f.obj("check").activeSelf());
  f.down(0, {645, 365});
  f.up(0, {645, 365});
  EXPECT_TRUE(t->isOn);
  // A release outside does not flip.
  f.down(0, {640, 360});
  f.up(0, {100, 100});
  // Two taps give false and then true; the press that was released outside adds nothing.
  EXPECT_EQ(f.probe().bools, (std::vector<bool>{false, true}));
  // Scripts set it as a tap would: an event only when the state changes.
  EXPECT_TRUE(UiSystem::scriptToggle(*f.world, "sfx", false));
  // Returns true although the state is already false: the result tells that the toggle was found,
  // not that it changed.
  EXPECT_TRUE(UiSystem::scriptToggle(*f.world, "sfx", false));
  EXPECT_EQ(f.probe().bools, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(UiSystem::scriptToggle(*f.world, "check", true));
}

// ---- Slider --------------------------------------------------------------------------------

// A 400 x 40 slider across x 440..840, range 0..10, starting at 2.
json sliderScene(bool wholeNumbers) {
  json fill = uiObject("fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                       {{{"type", "Image"}, {"fields", {{"type", 1}, {"raycastTarget", false}}}}});
  json fillArea = uiObject("fillArea", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, json::array(), {fill});
  // Both x anchors start at 0 and are moved by the slider, while the width stays 20 from the size.
  json handle = uiObject("handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}}, {image()});
  json slideArea = uiObject("slideArea", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, json::array(), {handle});
  json fields = {{"minValue", 0}, {"maxValue", 10}, {"value", 2}, {"wholeNumbers", wholeNumbers},
                 {"handle", "Canvas/throttle/slideArea/handle"}, {"fill", "Canvas/throttle/fillArea/fill"},
                 {"onValueChanged", bindTo("setFloat")}};
  json slider = uiObject("throttle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}},
                         {image(), {{"type", "Slider"}, {"fields", fields}}}, {fillArea, slideArea});
  return uiScene({slider});
}

TEST(UiSlider, DraggedByATouch) {
  UiFixture f;
  f.load(sliderScene(false));
  f.step();
  Slider* s = f.obj("throttle").get<Slider>();
  EXPECT_FLOAT_EQ(s->value(), 2);
  EXPECT_TRUE(f.probe().floats.empty());  // the scene's value is no change
  // Value 2 in the range 0 to 10 is a fifth of the way, so the handle is anchored at 0.2.
  EXPECT_NEAR(f.obj("handle").get<RectTransform>()->anchorMin.x, 0.2f, 1e-6f);

  // 540 is 100 of the 400 units from the left edge at 440, which gives 0.25 of the range and so
  // 2.5.
  f.down(0, {540, 360});  // a quarter along
  EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
  // 300 of 400 gives 7.5. The change in y has no effect on the value.
  f.move(0, {740, 370});
  EXPECT_NEAR(s->value(), 7.5f, 1e-4f);
  EXPECT_NEAR(f.centerOf("handle").x, 740, 0.01f);
  EXPECT_NEAR(f.obj("fill").get<Image>()->fillAmount, 0.75f, 1e-5f);
  f.move(0, {1200, 300});  // past the end: clamped, and the drag continues off the slider
  EXPECT_FLOAT_EQ(s->value(), 10);
  f.move(0, {1210, 300});  // no change, no event
  f.up(0, {1210, 300});
  // One event per change: 2.5, 7.5 and 10. Moving from 1200 to 1210 stays clamped at 10 and adds
  // none.
  ASSERT_EQ(f.probe().floats.size(), 3u);
  EXPECT_NEAR(f.probe().floats[0], 2.5f, 1e-4f);
  EXPECT_NEAR(f.probe().floats[1], 7.5f, 1e-4f);
  EXPECT_FLOAT_EQ(f.probe().floats[2], 10);
  EXPECT_FALSE(s->pressed());
}

TEST(UiSlider, WholeNumbersAndScriptedValues) {
  struct Case {
    float x;
    float value;
  };
  // Positions turn into values before rounding: 544 gives 2.6 and becomes 3, 530 gives 2.25 and
  // becomes 2, 838 gives 9.95 and becomes 10. 440 is the left edge itself, and 100 lies off the
  // slider.
  const Case cases[] = {{544, 3}, {530, 2}, {440, 0}, {100, 0}, {838, 10}};
  UiFixture f;
  f.load(sliderScene(true));
  f.step();
  Slider* s = f.obj("throttle").get<Slider>();
  for (const Case& c : cases) {
    f.down(0, {c.x, 360});
    if (c.x < 440) {
      EXPECT_FALSE(s->pressed()) << c.x;  // a touch beside the slider misses it
    } else {
      EXPECT_FLOAT_EQ(s->value(), c.value) << c.x;
    }
    f.up(0, {c.x, 360});
  }
  // Scripted values follow the same rules as a drag: 6.4 is rounded to 6 and 99 is clamped to 10.
  EXPECT_TRUE(UiSystem::scriptSlider(*f.world, "throttle", 6.4f));
  EXPECT_FLOAT_EQ(s->value(), 6);
  EXPECT_FLOAT_EQ(f.probe().floats.back(), 6);
  EXPECT_TRUE(UiSystem::scriptSlider(*f.world, "throttle", 99));
  EXPECT_FLOAT_EQ(s->value(), 10);
  // The handle is part of the slider but has no Slider component of its own, so the call finds
  // nothing to set.
  EXPECT_FALSE(UiSystem::scriptSlider(*f.world, "handle", 1));
}

// The bar shows the value once: a filled image by its fill over the whole track, any other by
// its width; never both, which would draw the square of the value (a rating of 50 as a quarter).
TEST(UiSlider, ItsFillShowsTheValueOnce) {
  for (int type : {int(Image::Simple), int(Image::Filled)}) {
    UiFixture f;
    f.load(sliderScene(false));
    f.step();
    Image* fill = f.obj("fill").get<Image>();
    fill->type = type;
    Slider* s = f.obj("throttle").get<Slider>();
    for (float v : {5.0f, 2.5f, 10.0f, 0.0f}) {
      s->setValue(v);
      f.step();
      const float width = UiSystem::rectOf(f.obj("fill")).w / UiSystem::rectOf(f.obj("fillArea")).w;
      const float drawn = width * (type == Image::Filled ? fill->fillAmount : 1);
      EXPECT_NEAR(drawn, v / 10, 1e-4f) << "image type " << type << ", value " << v;
    }
  }
}

}  // namespace
}  // namespace gp::test
