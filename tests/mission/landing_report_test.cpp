// The landing report on the complete panel: scripted landings with a known touchdown (a steady
// descent onto the ground hold at height 2) give their sink rate, speed, place against the
// zone's centre, grade and stars; every completion has one, a failed mission none; the best
// landing of each mission is kept and shown on its tile.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/mission/game_manager.h"
#include "game/mission/landing_report.h"
#include "game/progress/keys.h"
#include "tests/mission/mission_scene.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

nlohmann::json reportScene(const Vec3& start) {
  using nlohmann::json;
  json texts = json::array();
  for (const char* n : {"sink", "speed", "distance", "grade"}) texts.push_back(text(n));
  for (int i = 0; i < 3; ++i) texts.push_back(text("star_" + std::to_string(i), false));
  json zoneBox = {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {40, 1.3, 480}}}}};
  json fields = {{"aircraft", "plane"},
                 {"zone", "LandingZone"},
                 {"sinkText", "Canvas/sink"},
                 {"speedText", "Canvas/speed"},
                 {"distanceText", "Canvas/distance"},
                 {"gradeText", "Canvas/grade"},
                 {"stars", {"Canvas/star_0", "Canvas/star_1", "Canvas/star_2"}}};
  json objects = json::array();
  objects.push_back({{"name", "plane"}, {"position", {start.x, start.y, start.z}}});
  objects.push_back({{"name", "LandingZone"}, {"tag", "landstay"}, {"position", {0, 0.65, 260}}, {"components", {zoneBox}}});
  objects.push_back({{"name", "Canvas"}, {"children", texts}});
  objects.push_back({{"name", "Report"}, {"components", {{{"type", "Landing_Report"}, {"fields", fields}}}}});
  return {{"name", "Landing"}, {"objects", objects}};
}

std::string textOf(Fixture& f, const std::string& path) { return f.world->find(path)->get<Text>()->text(); }
int starsLit(Fixture& f) {
  int n = 0;
  for (GameObject* s : f.world->find("Report")->get<Landing_Report>()->stars) n += s->activeSelf();
  return n;
}

// A straight descent at `sink` m/s and `speed` m/s along +z from height 10 down to `floor` (the
// ground hold at 2, or a float just above it), the ground roll after it, then the mission
// completes (or fails).
void fly(Fixture& f, GameObject& plane, float sink, float speed, bool complete, float floor = 2) {
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Vec3 p = plane.transform().position();
    p.y = std::max(floor, p.y - sink / 60);
    p.z += (p.y > floor ? speed : speed * 0.3f) / 60;
    plane.transform().setPosition(p);
    f.step();
  }
  (complete ? Game_Manager::isComplete(*f.world) : Game_Manager::isFailed(*f.world)) = true;
  f.step();
}

TEST(LandingReport, ScriptedTouchdownsAreGradedShortLongAndOffCentreApart) {
  struct Case {
    float sink, speed, x, touchdownZ;
    const char* sinkText;
    const char* speedText;
    const char* distanceText;
    const char* grade;
    int stars;
  } cases[] = {
      // The zone: 480 m along z centred at 260, 40 m wide; the aircraft lands northward (+z).
      {2, 12, 5, 200, "Sink 2.0 m/s", "Speed 533", "Touched down 60 m short of the zone's centre, 5 m right of its line",
       "Landing: Good", 2},
      {1, 10, 0, 240, "Sink 1.0 m/s", "Speed 444", "Touched down 20 m short of the zone's centre, 0 m right of its line",
       "Landing: Perfect", 3},
      {4, 30, 0, 290, "Sink 4.0 m/s", "Speed 1333", "Touched down 30 m past the zone's centre, 0 m right of its line",
       "Landing: Firm", 1},
      {7.9f, 40, 0, 260, "Sink 7.9 m/s", "Speed 1778", "Touched down 0 m past the zone's centre, 0 m right of its line",
       "Landing: Hard", 1},
      // 300 m short: before the zone, not "long".
      {2, 12, 0, -40, "Sink 2.0 m/s", "Speed 533", "Touched down 300 m short of the zone's centre, 0 m right of its line",
       "Landing: Good - short", 1},
      {2, 12, 0, 560, "Sink 2.0 m/s", "Speed 533", "Touched down 300 m past the zone's centre, 0 m right of its line",
       "Landing: Good - long", 1},
      {1, 10, -15, 260, "Sink 1.0 m/s", "Speed 444", "Touched down 0 m past the zone's centre, 15 m left of its line",
       "Landing: Good - off centre", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grade);
    Fixture f;
    // The gear meets the ground within 0.1 m of the hold: 7.9 m of descent from 10.
    const float z = c.touchdownZ - c.speed * 7.9f / c.sink;
    f.load(reportScene(Vec3(c.x, 10, z)));
    fly(f, *f.world->find("plane"), c.sink, c.speed, true);
    auto* report = f.world->find("Report")->get<Landing_Report>();
    ASSERT_TRUE(report->touchedDown);
    EXPECT_EQ(textOf(f, "Canvas/sink"), c.sinkText);
    EXPECT_EQ(textOf(f, "Canvas/speed"), c.speedText);
    EXPECT_EQ(textOf(f, "Canvas/distance"), c.distanceText);
    EXPECT_EQ(textOf(f, "Canvas/grade"), c.grade);
    EXPECT_EQ(starsLit(f), c.stars);
  }
}

}  // namespace

// Moves its object each frame by `velocity` for the frame's time, down to the ground hold at 2,
// as the flight controller moves the aircraft in its own update.
class ReportTestGlide : public Component {
  GP_COMPONENT(ReportTestGlide, Component)
 public:
  Vec3 velocity{0};
  void update() override {
    Vec3 p = transform().position() + velocity * time().deltaTime;
    p.y = std::max(2.0f, p.y);
    transform().setPosition(p);
  }
};
GP_REGISTER(ReportTestGlide) {}

namespace {

// At an uneven frame rate (a slow renderer: frames of 1/60 and 1/24 s by turns), with the
// report created before the aircraft that moves itself, the touchdown's sink and speed are the
// aircraft's own: each frame's motion is measured over that same frame's time.
TEST(LandingReport, SinkAndSpeedHoldAtAnUnevenFrameRate) {
  for (int offset = 0; offset < 2; ++offset) {
    SCOPED_TRACE("first frame " + std::to_string(offset));
    Fixture f;
    nlohmann::json scene = reportScene(Vec3(0, 10, 150));
    scene["objects"][0]["components"] = {{{"type", "ReportTestGlide"}}};
    std::rotate(scene["objects"].begin(), scene["objects"].begin() + 1, scene["objects"].end());  // the plane last
    f.load(scene);
    f.world->find("plane")->get<ReportTestGlide>()->velocity = Vec3(0, -2, 12);
    for (int frame = 0; frame < 300; ++frame) f.RunWorld::step((frame + offset) % 2 ? 1.0f / 24 : 1.0f / 60);
    Game_Manager::isComplete(*f.world) = true;
    f.step();
    auto* report = f.world->find("Report")->get<Landing_Report>();
    ASSERT_TRUE(report->touchedDown);
    EXPECT_NEAR(report->sink, 2, 0.01f);
    EXPECT_NEAR(report->groundSpeed, 12, 0.05f);
    EXPECT_EQ(textOf(f, "Canvas/speed"), "Speed 533");
  }
}

TEST(LandingReport, TheGradeReadsTheLandingDirection) {
  // Landing southward over the same zone: 60 m before its centre is z 320, and x +5 is left.
  Fixture f;
  f.load(reportScene(Vec3(5, 10, 320 + 12 * 7.9f / 2)));
  GameObject& plane = *f.world->find("plane");
  for (int frame = 0; frame < 60 * 8; ++frame) {
    Vec3 p = plane.transform().position();
    p.y = std::max(2.0f, p.y - 2.0f / 60);
    p.z -= (p.y > 2 ? 12.0f : 3.6f) / 60;
    plane.transform().setPosition(p);
    f.step();
  }
  Game_Manager::isComplete(*f.world) = true;
  f.step();
  EXPECT_EQ(textOf(f, "Canvas/distance"), "Touched down 60 m short of the zone's centre, 5 m left of its line");
}

// A touchdown that settles a few centimetres above the hold is a touchdown; a completion with
// no descent seen (the aircraft already on the zone) still shows a report.
TEST(LandingReport, EveryCompletionHasAReport) {
  {
    Fixture f;
    f.load(reportScene(Vec3(0, 10, 200)));
    fly(f, *f.world->find("plane"), 1, 10, true, 2.04f);
    EXPECT_TRUE(f.world->find("Report")->get<Landing_Report>()->touchedDown);
    EXPECT_EQ(textOf(f, "Canvas/sink"), "Sink 1.0 m/s");
  }
  {
    Fixture f;
    f.load(reportScene(Vec3(0, 2, 250)));
    f.step(30);
    Game_Manager::isComplete(*f.world) = true;
    f.step();
    EXPECT_EQ(textOf(f, "Canvas/grade"), "Landing: Perfect");
    EXPECT_EQ(textOf(f, "Canvas/distance"), "Touched down 10 m short of the zone's centre, 0 m right of its line");
  }
}

TEST(LandingReport, AFailedMissionShowsNone) {
  Fixture f;
  f.load(reportScene(Vec3(0, 10, 100)));
  fly(f, *f.world->find("plane"), 2, 12, false);
  EXPECT_EQ(textOf(f, "Canvas/grade"), "");
  EXPECT_EQ(textOf(f, "Canvas/sink"), "");
  EXPECT_EQ(Settings::GetInt(keys::bestLandingKey(1)), 0);
}

// The mission's best landing is kept (a worse one later leaves it) and shown on its tile.
TEST(LandingReport, TheBestLandingIsKeptAndShownOnTheMissionTile) {
  auto land = [](Fixture& f, float sink, float touchdownZ) {
    f.load(reportScene(Vec3(0, 10, touchdownZ - 10 * 7.9f / sink)));  // build index 2: mission 1
    fly(f, *f.world->find("plane"), sink, 10, true);
  };
  Fixture f;
  land(f, 2, 200);
  EXPECT_EQ(Settings::GetInt(keys::bestLandingKey(1)), 22) << "good: 2 stars";
  Game_Manager::isComplete(*f.world) = false;
  land(f, 8, 260);
  EXPECT_EQ(Settings::GetInt(keys::bestLandingKey(1)), 22) << "a hard one later keeps the good one";
  Game_Manager::isComplete(*f.world) = false;
  land(f, 1, 250);
  EXPECT_EQ(Settings::GetInt(keys::bestLandingKey(1)), 33) << "perfect: 3 stars";
  EXPECT_EQ(Settings::GetInt(keys::bestLandingKey(2)), 0) << "the other missions keep theirs";

  using nlohmann::json;
  auto tile = [&](int mission) {
    json best = {{"name", "best"}, {"active", false}, {"children", {text("grade"), text("s0", false), text("s1", false), text("s2", false)}}};
    json fields = {{"mission", mission},
                   {"text", "Tile/best/grade"},
                   {"panel", "Tile/best"},
                   {"stars", {"Tile/best/s0", "Tile/best/s1", "Tile/best/s2"}}};
    f.load(json{{"name", "Menu"},
                {"objects", {{{"name", "Tile"}, {"components", {{{"type", "Landing_Best"}, {"fields", fields}}}}, {"children", {best}}}}}},
           1);
    f.step();
    return f.world->find("Tile")->get<Landing_Best>();
  };
  Landing_Best* one = tile(1);
  ASSERT_TRUE(one->panel->activeSelf());
  EXPECT_EQ(one->text->text(), "Best: Perfect");
  for (GameObject* s : one->stars) EXPECT_TRUE(s->activeSelf());
  Landing_Best* two = tile(2);
  EXPECT_FALSE(two->panel->activeSelf()) << "mission 2 not landed yet";
}

}  // namespace
}  // namespace gp::test
