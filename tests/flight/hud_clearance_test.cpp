// The HUD's top readouts make way for the gate the arrow points at: faded while it is drawn
// behind them, back once it is clear.
#include <gtest/gtest.h>

#include "game/flight/hud_clearance.h"
#include "tests/flight/flight_scene.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// The flight scene, tagged "Player", with an arrow toward "Gate", an eye looking north from
// (0, 2, -10) over it, and a SPEED box at the top middle of a 1280x720 screen: x 540..740,
// y 558..658 from the bottom.
json clearanceScene() {
  json scene = flightScene({});
  scene["objects"][0]["tag"] = "Player";
  scene["objects"][0]["children"].push_back(
      {{"name", "arrow"},
       {"components", {{{"type", "indictorDir"}, {"fields", {{"player_obj", "Aircraft"}, {"targets", {"Gate"}}}}}}}});
  scene["objects"].push_back({{"name", "Gate"}});
  scene["objects"].push_back({{"name", "Eye"},
                              {"position", {0, 2, -10}},
                              {"components", {{{"type", "Camera"}, {"fields", {{"depth", 100}, {"fieldOfView", 60}}}}}}});
  json box = {{"name", "speed_bg"},
              {"components",
               {{{"type", "RectTransform"},
                 {"fields", {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"anchoredPosition", {0, -112}}, {"sizeDelta", {200, 100}}}}},
                {{"type", "Image"}, {"fields", {{"color", {0, 0, 0, 0.6}}}}}}},
              {"children", {{{"name", "value"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}};
  scene["objects"].push_back(
      {{"name", "Top"},
       {"components",
        {{{"type", "Canvas"}},
         {{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
         {{"type", "Hud_Clearance"}, {"fields", {{"panels", {"Top/speed_bg"}}}}}}},
       {"children", {box}}});
  return scene;
}

TEST(HudClearance, TheTopReadoutsFadeWhileTheGatePointedAtIsBehindThem) {
  Fixture f;
  f.physics = std::make_unique<PhysicsSystem>(*f.world);
  f.load(clearanceScene());
  f.world->find("Aircraft")->get<HeliController>()->setEnabled(true);
  f.world->state<MissionState>().isPlaying = false;  // the aircraft stays put
  GameObject* gate = f.world->find("Gate");
  const Image* back = f.world->find("Top/speed_bg")->get<Image>();
  const Text* value = f.world->find("Top/speed_bg/value")->get<Text>();
  const float outline = value->outline.a;
  // 500 m ahead of the eye, 199 m up: drawn at (640, 608), in the box; at eye height: the middle;
  // 88 m right: at x 750, 10 px right of the box.
  const Vec3 inBox{0, 201, 490}, clear{0, 2, 490}, justBeside{88, 201, 490};
  struct Case {
    const char* what;
    Vec3 at;
    bool active;
    bool faded;
  } cases[] = {
      {"far ahead, in the box", inBox, true, true},
      {"on the horizon in the middle", clear, true, false},
      {"in the box again", inBox, true, true},
      {"behind the eye, on its line through the box", Vec3(0, 2, -10) - (inBox - Vec3(0, 2, -10)), true, false},
      {"taken (hidden)", inBox, false, false},
      {"just beside the box, within its margin", justBeside, true, true},
  };
  for (const Case& c : cases) {
    gate->transform().setPosition(c.at);
    gate->setActive(c.active);
    f.stepSeconds(0.5);  // longer than the fade
    const float share = c.faded ? 0.2f : 1.0f;
    EXPECT_NEAR(back->color.a, 0.6f * share, 1e-4f) << c.what;
    EXPECT_NEAR(value->color.a, share, 1e-4f) << c.what;
    EXPECT_NEAR(value->outline.a, outline * share, 1e-4f) << c.what;
  }
  f.world->clear();
}

TEST(HudClearance, TheFadeTakesAQuarterSecondEachWay) {
  Fixture f;
  f.physics = std::make_unique<PhysicsSystem>(*f.world);
  f.load(clearanceScene());
  f.world->find("Aircraft")->get<HeliController>()->setEnabled(true);
  f.world->state<MissionState>().isPlaying = false;
  GameObject* gate = f.world->find("Gate");
  const auto* c = f.world->find("Top")->get<Hud_Clearance>();
  gate->transform().setPosition({0, 201, 490});
  f.step(8);  // 0.133 s: about half way down
  EXPECT_GT(c->shownShare(), 0.4f);
  EXPECT_LT(c->shownShare(), 0.7f);
  f.step(10);
  EXPECT_FLOAT_EQ(c->shownShare(), 0.2f);
  gate->transform().setPosition({0, 2, 490});
  f.step(8);
  EXPECT_GT(c->shownShare(), 0.5f);
  EXPECT_LT(c->shownShare(), 0.8f);
  f.step(10);
  EXPECT_FLOAT_EQ(c->shownShare(), 1.0f);
  f.world->clear();
}

}  // namespace
}  // namespace gp::test
