// The joystick's fingers come from the UI system: a finger belongs to the control or knob it
// landed on until it lifts, so a button over the knob and the knob never share one, two
// joysticks and a button each keep their own finger in any order of landing and lifting, and a
// knob finger that slides off keeps the knob.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game/flight/aircraft_handle.h"
#include "tests/ui/ui_scene.h"

namespace gp::test {
namespace {

json knob(const std::string& name) {
  return {{"name", name},
          {"components", {{{"type", "ScreenImage"}, {"fields", {{"texture", "handle"}}}}, {{"type", "Aircraft_Handle"}}}}};
}
// A touch-pad joystick: no texture, so its touch zone stays as the scene sets it.
json pad(const std::string& name, const Rect& zone) {
  return {{"name", name},
          {"components",
           {{{"type", "ScreenImage"}},
            {{"type", "Aircraft_Handle"}, {"fields", {{"touchPad", true}, {"touchZone", {zone.x, zone.y, zone.w, zone.h}}}}}}}};
}
json button(const std::string& name, std::vector<float> pos, std::vector<float> size) {
  RectSpec r{{0, 0}, {0, 0}, {0, 0}, pos, size};
  return uiObject(name, r, {image(), {{"type", "Button"}, {"fields", {{"onClick", bindTo("hit")}}}}});
}

class Routing : public Fixture {
 public:
  explicit Routing(json children) {
    load(uiScene(children));
    step();
    probe = world->find("Probe")->get<UiProbe>();
  }
  Aircraft_Handle* stick(const std::string& name) { return world->find("Canvas/" + name)->get<Aircraft_Handle>(); }
  Button* buttonNamed(const std::string& name) { return world->find("Canvas/" + name)->get<Button>(); }
  UiProbe* probe = nullptr;
};

TEST(JoystickRouting, AButtonOverTheKnobAndTheKnobNeverShareAFinger) {
  // The button covers the knob (998..1216 x 65..231 at 1280x720) and more.
  Routing f(json::array({button("Under", {900, 40}, {380, 260}), knob("joyStick")}));
  Aircraft_Handle* s = f.stick("joyStick");
  Button* b = f.buttonNamed("Under");
  const Vec2 knobCentre = s->guiCenter;

  f.input.touchDown(1, knobCentre);
  f.step();
  EXPECT_EQ(s->lastFingerId, 1);
  EXPECT_FALSE(b->pressed()) << "the knob is drawn over the button and takes the finger";
  f.input.touchMove(1, knobCentre + Vec2(40, 0));
  f.step();
  f.input.touchUp(1, knobCentre + Vec2(40, 0));
  f.step();
  EXPECT_EQ(f.probe->count("hit"), 0u);

  // A finger on the button beside the knob, slid onto the knob, stays the button's.
  f.input.touchDown(2, {930, 260});
  f.step();
  EXPECT_TRUE(b->pressed());
  f.input.touchMove(2, knobCentre);
  f.step(2);
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(s->lastFingerId, -1) << "no slide-in from a control";
  EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
  f.input.touchUp(2, knobCentre);
  f.step();
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(f.probe->count("hit"), 0u) << "lifted over the knob: not a click";
}

TEST(JoystickRouting, TwoJoysticksAndAButtonKeepTheirFingersInEveryOrder) {
  const Rect zone{40, 40, 300, 300};
  const std::array<Vec2, 3> places = {Vec2(0), Vec2(190, 190), Vec2(640, 360)};  // knob, pad, button
  std::array<int, 3> landing = {0, 1, 2};
  int cases = 0;
  do {
    std::array<int, 3> lifting = {0, 1, 2};
    do {
      SCOPED_TRACE("land " + std::to_string(landing[0]) + std::to_string(landing[1]) + std::to_string(landing[2]) +
                   ", lift " + std::to_string(lifting[0]) + std::to_string(lifting[1]) + std::to_string(lifting[2]));
      ++cases;
      Routing f(json::array({button("Mid", {540, 310}, {200, 100}), pad("padStick", zone), knob("joyStick")}));
      Aircraft_Handle* k = f.stick("joyStick");
      Aircraft_Handle* p = f.stick("padStick");
      Button* b = f.buttonNamed("Mid");
      std::array<Vec2, 3> at = places;
      at[0] = k->guiCenter;
      std::array<bool, 3> down{};
      auto check = [&] {
        EXPECT_EQ(k->lastFingerId, down[0] ? 1 : -1);
        EXPECT_EQ(p->lastFingerId, down[1] ? 2 : -1);
        EXPECT_EQ(b->pressed(), down[2]);
      };
      // Each step lands or lifts one finger while the others held move a little.
      auto wiggle = [&](float dx) {
        for (int i = 0; i < 3; ++i)
          if (down[i]) f.input.touchMove(i + 1, at[i] + Vec2(dx, dx * 0.5f));
      };
      for (int i : landing) {
        wiggle(6);
        f.input.touchDown(i + 1, at[i]);
        down[size_t(i)] = true;
        f.step();
        check();
      }
      for (int i : lifting) {
        wiggle(-6);
        f.input.touchUp(i + 1, at[i]);
        down[size_t(i)] = false;
        f.step();
        check();
      }
      EXPECT_EQ(f.probe->count("hit"), 1u) << "the button clicked once, when its finger lifted";
      EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
    } while (std::next_permutation(lifting.begin(), lifting.end()));
  } while (std::next_permutation(landing.begin(), landing.end()));
  EXPECT_EQ(cases, 36);
}

TEST(JoystickRouting, AKnobFingerThatSlidesOffKeepsTheKnob) {
  Routing f(json::array({button("Mid", {540, 310}, {200, 100}), knob("joyStick")}));
  Aircraft_Handle* s = f.stick("joyStick");
  Button* b = f.buttonNamed("Mid");
  f.input.touchDown(1, s->guiCenter);
  f.step();
  f.input.touchMove(1, {100, 650});  // far up and left, off the knob's square
  f.step();
  EXPECT_EQ(s->lastFingerId, 1);
  EXPECT_FLOAT_EQ(Aircraft_Handle::position(*f.world).x, -1);
  EXPECT_FLOAT_EQ(Aircraft_Handle::position(*f.world).y, 1);
  f.input.touchMove(1, {640, 360});  // over the button now
  f.step();
  EXPECT_EQ(s->lastFingerId, 1);
  EXPECT_FALSE(b->pressed());
  f.input.touchUp(1, {640, 360});
  f.step();
  EXPECT_EQ(s->lastFingerId, -1);
  EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
  EXPECT_EQ(f.probe->count("hit"), 0u);
}

}  // namespace
}  // namespace gp::test
