// Key and pad navigation: one focused control, moved to the nearest reachable control in a
// direction and pressed as a tap would; the focus falls back to the panel's main action.
#include <gtest/gtest.h>

#include "tests/ui/ui_scene.h"

namespace gp::test {
namespace {

// Two rows of controls, one button the flight bindings drive (not navigable) and one under a
// cover. Centres (pixels, 1280x720): a 340,510  b 640,510  c 940,510 / d 340,310  s 640,310
// t 940,310 / hud 940,110  under 340,110.
json gridScene() {
  auto at = [](float x, float y, float w = 160, float h = 80) {
    return RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h}};
  };
  auto button = [&](const std::string& name, float x, float y, json extra = json::object()) {
    json fields = {{"onClick", bindTo("setString", name)}};
    fields.update(extra);
    return uiObject(name, at(x, y), {image(), {{"type", "Button"}, {"fields", fields}}});
  };
  json slider = uiObject("s", at(0, -50, 300, 40),
                         {image(), {{"type", "Slider"},
                                    {"fields", {{"minValue", 0}, {"maxValue", 100}, {"wholeNumbers", true},
                                                {"value", 50}, {"onValueChanged", bindTo("setFloat")}}}}});
  json toggle = uiObject("t", at(300, -50),
                         {image(), {{"type", "Toggle"}, {"fields", {{"isOn", true}, {"onValueChanged", bindTo("setBool")}}}}});
  json cover = uiObject("cover", at(-300, -250, 200, 120), {image()});
  return uiScene({button("a", -300, 150), button("b", 0, 150, {{"focusFirst", true}}), button("c", 300, 150),
                  button("d", -300, -50), slider, toggle, button("hud", 300, -250, {{"navigable", false}}),
                  button("under", -300, -250), cover});
}

std::string focusName(UiFixture& f) {
  Selectable* s = f.ui.focused(*f.world);
  return s ? s->gameObject().name() : "(none)";
}

TEST(UiNavigation, FocusStartsOnTheMainActionAndMovesToTheNearestReachableControl) {
  UiFixture f;
  f.load(gridScene());
  f.step();
  EXPECT_EQ(focusName(f), "b") << "the control marked focusFirst";
  struct Step {
    const char* move;  // up, down, left, right or press
    bool moved;
    const char* focus;
    std::vector<std::string> calls;  // the probe's calls so far
  } steps[] = {
      {"right", true, "c", {}},
      {"right", false, "c", {}},  // nothing further right: the focus stays
      {"down", true, "t", {}},
      {"press", true, "t", {"bool:false"}},
      {"left", true, "s", {"bool:false"}},
      {"left", true, "s", {"bool:false", "float"}},  // a slider steps along its axis: 50 -> 45
      {"up", true, "b", {"bool:false", "float"}},
      {"left", true, "a", {"bool:false", "float"}},
      {"down", true, "d", {"bool:false", "float"}},
      {"down", false, "d", {"bool:false", "float"}},  // below: one covered, one for the flight keys
      {"press", true, "d", {"bool:false", "float", "string:d"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.move) + " to " + s.focus);
    const std::string m = s.move;
    bool moved = m == "press" ? f.ui.navPress(*f.world)
                              : f.ui.navigate(*f.world, m == "up"     ? NavDirection::Up
                                                        : m == "down" ? NavDirection::Down
                                                        : m == "left" ? NavDirection::Left
                                                                      : NavDirection::Right);
    f.step();
    EXPECT_EQ(moved, s.moved);
    EXPECT_EQ(focusName(f), s.focus);
    EXPECT_EQ(f.probe().calls, s.calls);
  }
  EXPECT_EQ(f.probe().floats, std::vector<float>{45});
}

TEST(UiNavigation, AFocusThatIsHiddenCoveredOrInertFallsBackAndComesBack) {
  UiFixture f;
  f.load(gridScene());
  f.step();
  f.ui.navigate(*f.world, NavDirection::Right);
  ASSERT_EQ(focusName(f), "c");
  f.obj("c").setActive(false);
  EXPECT_EQ(focusName(f), "b") << "hidden: the main action";
  f.obj("c").setActive(true);
  EXPECT_EQ(focusName(f), "c") << "shown again: back where it was";
  f.obj("c").get<Button>()->interactable = false;
  EXPECT_EQ(focusName(f), "b") << "not interactable";
  f.obj("b").get<Button>()->focusFirst = false;
  EXPECT_EQ(focusName(f), "a") << "no main action: the first in reading order";
  // A finger's press moves the focus where it landed.
  f.down(0, f.centerOf("d"));
  f.up(0, f.centerOf("d"));
  EXPECT_EQ(focusName(f), "d");
  // With every control hidden there is nothing to focus or press.
  for (const char* n : {"a", "b", "c", "d", "s", "t", "hud", "under"}) f.obj(n).setActive(false);
  EXPECT_EQ(f.ui.focused(*f.world), nullptr);
  EXPECT_FALSE(f.ui.navPress(*f.world));
  EXPECT_FALSE(f.ui.navigate(*f.world, NavDirection::Up));
}

}  // namespace
}  // namespace gp::test
