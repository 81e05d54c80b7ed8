// The approach path indicator: which of its four units show white and which red to a viewer at a
// given elevation, and that the scene's main camera is the viewer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/scenery/papi.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// Four units facing -z (down an approach from the south), nearest the runway first, on a 3
// degree path with 0.5 degrees between units; a camera `far` metres down the approach.
json papiScene(float cameraY, float cameraZ = -300) {
  json s = json::parse(R"({"name":"P","objects":[
      {"name":"PAPI","position":[0,1,0],"rotation":[0,180,0],
       "components":[{"type":"PAPI_lights","fields":{"lights":["PAPI/u0","PAPI/u1","PAPI/u2","PAPI/u3"],"glidePath":3,"spread":0.5}}],
       "children":[
        {"name":"u0","components":[{"type":"MeshRenderer","fields":{"mesh":"box"}}]},
        {"name":"u1","position":[-7,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"box"}}]},
        {"name":"u2","position":[-14,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"box"}}]},
        {"name":"u3","position":[-21,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"box"}}]}]},
      {"name":"cam","components":[{"type":"Camera"}]}]})");
  s["objects"][1]["position"] = {0, cameraY, cameraZ};
  return s;
}

struct Reading {
  int white = 0, red = 0, dark = 0;
  std::string pattern;  // nearest the runway first: W, R or -
};

Reading read(World& w) {
  Reading r;
  auto* p = w.find("PAPI")->get<PAPI_lights>();
  for (GameObject* u : p->lights) {
    const Color c = u->get<MeshRenderer>()->color;
    if (c == p->white) ++r.white, r.pattern += 'W';
    else if (c == p->red) ++r.red, r.pattern += 'R';
    else ++r.dark, r.pattern += '-';
  }
  return r;
}

TEST(ApproachPathIndicator, ShowsTwoWhiteTwoRedOnThePathMoreWhiteHighMoreRedLow) {
  // Elevation in degrees seen from 300 m out -> white units, nearest the runway first.
  const struct {
    float degrees;
    const char* pattern;
  } cases[] = {
      {8.0f, "WWWW"},  {3.9f, "WWWW"}, {3.5f, "RWWW"}, {3.0f, "RRWW"},
      {2.5f, "RRRW"},  {2.0f, "RRRR"}, {0.5f, "RRRR"}, {-1.0f, "RRRR"},
  };
  for (const auto& c : cases) {
    Fixture f;
    const float y = 1 + 300 * std::tan(glm::radians(c.degrees));
    f.load(papiScene(y));
    f.step();
    Reading r = read(*f.world);
    EXPECT_EQ(r.pattern, c.pattern) << c.degrees << " degrees";
  }
}

TEST(ApproachPathIndicator, ThresholdsStepFromTheNearestUnitOutward) {
  // Four units, 3 degrees, 0.5 apart: 3.75, 3.25, 2.75, 2.25; the count grows with the angle.
  EXPECT_FLOAT_EQ(PAPI_lights::threshold(0, 4, 3, 0.5f), 3.75f);
  EXPECT_FLOAT_EQ(PAPI_lights::threshold(3, 4, 3, 0.5f), 2.25f);
  int last = 0;
  for (float e = -2; e <= 8; e += 0.05f) {
    int n = PAPI_lights::whiteUnits(e, 4, 3, 0.5f);
    EXPECT_GE(n, last) << e;
    last = n;
  }
  EXPECT_EQ(last, 4);
  EXPECT_EQ(PAPI_lights::whiteUnits(3.0f, 4, 3, 0.5f), 2);
  EXPECT_EQ(PAPI_lights::whiteUnits(3.0f, 4, 4, 0.5f), 0) << "a steeper path reads low";
}

TEST(ApproachPathIndicator, FollowsTheCameraEveryFrameAndIsDarkFromBehind) {
  Fixture f;
  f.load(papiScene(1 + 300 * std::tan(glm::radians(3.0f))));
  f.step();
  EXPECT_EQ(read(*f.world).pattern, "RRWW");
  // The same camera climbs: the next frame reads high.
  f.world->find("cam")->transform().setPosition(Vec3(0, 1 + 300 * std::tan(glm::radians(5.0f)), -300));
  f.step();
  EXPECT_EQ(read(*f.world).pattern, "WWWW");
  // Past the lights, looking back from the runway side: no light is aimed there.
  f.world->find("cam")->transform().setPosition(Vec3(0, 20, 300));
  f.step();
  EXPECT_EQ(read(*f.world).dark, 4);
}

// A mission keeps its start camera enabled under the chase camera that follows the aircraft
// (both of depth 0, the chase camera later, drawn over it): the lights read for the chase camera
// on the approach, not for the start camera standing behind them.
TEST(ApproachPathIndicator, ReadsForTheCameraOnTheScreenNotOneDrawnUnderIt) {
  json s = papiScene(1 + 300 * std::tan(glm::radians(3.0f)));
  s["objects"].insert(s["objects"].begin() + 1, json::parse(R"({"name":"start","position":[0,8,300],"components":[{"type":"Camera"}]})"));
  Fixture f;
  f.load(s);
  f.step();
  EXPECT_EQ(read(*f.world).pattern, "RRWW") << "on the path, seen from the chase camera";
  f.world->find("cam")->transform().setPosition(Vec3(0, 1 + 300 * std::tan(glm::radians(5.0f)), -300));
  f.step();
  EXPECT_EQ(read(*f.world).pattern, "WWWW") << "high";
}

}  // namespace
}  // namespace gp::test
