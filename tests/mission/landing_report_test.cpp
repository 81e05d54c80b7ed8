// The landing report on the complete panel: scripted landings with a known touchdown (a steady
// descent onto the ground hold at height 2) give their sink rate, ground speed, distance from
// the zone's centre and grade; nothing is stored, and a failed mission shows no report.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/mission/game_manager.h"
#include "game/mission/landing_report.h"
#include "tests/mission/mission_scene.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

nlohmann::json reportScene(const Vec3& start) {
  using nlohmann::json;
  json texts = json::array();
  for (const char* n : {"sink", "speed", "distance", "grade"}) texts.push_back(text(n));
  json zoneBox = {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {40, 3, 480}}}}};
  json fields = {{"aircraft", "plane"},           {"zone", "LandingZone"},
                 {"sinkText", "Canvas/sink"},     {"speedText", "Canvas/speed"},
                 {"distanceText", "Canvas/distance"}, {"gradeText", "Canvas/grade"}};
  json objects = json::array();
  objects.push_back({{"name", "plane"}, {"position", {start.x, start.y, start.z}}});
  objects.push_back({{"name", "LandingZone"}, {"tag", "landstay"}, {"position", {0, 1.5, 260}}, {"components", {zoneBox}}});
  objects.push_back({{"name", "Canvas"}, {"children", texts}});
  objects.push_back({{"name", "Report"}, {"components", {{{"type", "Landing_Report"}, {"fields", fields}}}}});
  return {{"name", "Landing"}, {"objects", objects}};
}

std::string textOf(Fixture& f, const std::string& path) { return f.world->find(path)->get<Text>()->text(); }

// A straight descent at `sink` m/s and `speed` m/s along +z from height 10, the ground roll
// after it, then the mission completes (or fails).
void fly(Fixture& f, GameObject& plane, float sink, float speed, bool complete) {
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Vec3 p = plane.transform().position();
    p.y = std::max(2.0f, p.y - sink / 60);
    p.z += (p.y > 2 ? speed : speed * 0.3f) / 60;
    plane.transform().setPosition(p);
    f.step();
  }
  (complete ? Game_Manager::isComplete : Game_Manager::isFailed) = true;
  f.step();
}

TEST(LandingReport, ScriptedTouchdownsGiveTheirNumbersAndGrade) {
  struct Case {
    float sink, speed, x;
    const char* sinkText;
    const char* speedText;
    const char* distanceText;
    const char* grade;
  } cases[] = {
      // Touchdown 8 m of descent later: z = start + speed * 8 / sink.
      {2.0f, 12.0f, 5, "Touchdown 2.0 m/s down", "Ground speed 12.0 m/s", "From the zone's centre 60 m", "Landing: Good"},
      {1.0f, 10.0f, 0, "Touchdown 1.0 m/s down", "Ground speed 10.0 m/s", "From the zone's centre 20 m", "Landing: Perfect"},
      {4.0f, 30.0f, 0, "Touchdown 4.0 m/s down", "Ground speed 30.0 m/s", "From the zone's centre 0 m", "Landing: Firm"},
      {8.0f, 40.0f, 0, "Touchdown 8.0 m/s down", "Ground speed 40.0 m/s", "From the zone's centre 0 m", "Landing: Hard"},
      {2.0f, 12.0f, 0, "Touchdown 2.0 m/s down", "Ground speed 12.0 m/s", "From the zone's centre 300 m", "Landing: Long"},
  };
  const float touchdownZ[] = {200, 240, 260, 260, -40};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Fixture f;
    const float z = touchdownZ[i] - c.speed * 8 / c.sink;
    f.load(reportScene(Vec3(c.x, 10, z)));
    const size_t stores = f.eventsOf("store").size();
    fly(f, *f.world->find("plane"), c.sink, c.speed, true);
    auto* report = f.world->find("Report")->get<Landing_Report>();
    ASSERT_TRUE(report->touchedDown) << i;
    EXPECT_EQ(textOf(f, "Canvas/sink"), c.sinkText) << i;
    EXPECT_EQ(textOf(f, "Canvas/speed"), c.speedText) << i;
    EXPECT_EQ(textOf(f, "Canvas/distance"), c.distanceText) << i;
    EXPECT_EQ(textOf(f, "Canvas/grade"), c.grade) << i;
    EXPECT_EQ(f.eventsOf("store").size(), stores) << "the report stores nothing";
  }
}

TEST(LandingReport, AFailedMissionShowsNone) {
  Fixture f;
  f.load(reportScene(Vec3(0, 10, 100)));
  fly(f, *f.world->find("plane"), 2, 12, false);
  EXPECT_EQ(textOf(f, "Canvas/grade"), "");
  EXPECT_EQ(textOf(f, "Canvas/sink"), "");
}

}  // namespace
}  // namespace gp::test
