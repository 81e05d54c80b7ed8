// Collectibles, bird-strike intro, crash and water detection.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/mission/collision_detect.h"
#include "game/mission/game_manager.h"
#include "game/mission/objectives.h"
#include "game/progress/keys.h"
#include "tests/mission/mission_scene.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

struct ObjectivesTest : ::testing::Test {
  Fixture f;
  // The object comes without a collider; callers add one where the handler under test needs it.
  GameObject* tagged(const std::string& name, const std::string& tag) {
    GameObject* g = f.world->create(name);
    g->setTag(tag);
    return g;
  }
};

TEST_F(ObjectivesTest, CollectibleCountsOnceForTwoCollidersAndRevealsTheNextMarker) {
  nlohmann::json scene = {{"name", "t"},
                          {"objects",
                           {{{"name", "cp0"}}, {{"name", "cp1"}}, {{"name", "cp2"}, {"active", false}}, {{"name", "cp3"}, {"active", false}},
                            {{"name", "route"},
                             {"components", {{{"type", "Follow_Checkpoints"}, {"fields", {{"checkpoints", {"cp0", "cp1", "cp2", "cp3"}}}}}}}},
                            {{"name", "coin"},
                             {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}, {{"type", "destroy_this"}, {"fields", {{"this_number", 0}}}}}}}}}};
  f.load(scene);
  f.step();
  GameObject* a = tagged("wing", "Player");
  GameObject* b = tagged("body", "Player");
  auto* ca = a->add<BoxCollider>();
  auto* cb = b->add<BoxCollider>();
  auto* coin = f.world->find("coin")->get<destroy_this>();
  coin->onTriggerEnter(*ca);
  coin->onTriggerEnter(*cb);
  EXPECT_EQ(Game_Manager::sprite_obj_count(*f.world), 1);
  EXPECT_TRUE(f.world->findAny("cp2")->activeSelf());
  EXPECT_FALSE(f.world->findAny("cp3")->activeSelf());
  Follow_Checkpoints::Chk_instance(*f.world)->activate_checkpoint(1);  // [2] shown already: reveals [3]
  EXPECT_TRUE(f.world->findAny("cp3")->activeSelf());
  f.step(10);
  EXPECT_EQ(f.world->findAny("coin"), nullptr);
}

TEST_F(ObjectivesTest, BirdIntroBeginsPlayWhenTheBirdCannotMove) {
  Settings::SetInt(keys::health_Index, 0);
  Settings::SetInt(keys::level_played, 5);
  nlohmann::json scene = missionScene(4);
  auto& fields = managerFields(scene);
  fields["isSegull_level"] = true;
  fields["segull"] = "bird";
  nlohmann::json targets = nlohmann::json::array();
  for (int i = 0; i < 7; ++i) targets.push_back("aircraft_" + std::to_string(i));
  // Appended after the last use of `fields`: growing the array may move its elements and leave
  // that reference dangling. At the end it also keeps the manager at index 8.
  scene["objects"].push_back({{"name", "bird"}, {"active", false}, {"position", {50, 20, 50}},
                              {"components", {{{"type", "segal_mov"}, {"fields", {{"target_obj", targets}}}}}}});
  f.load(scene, 4);
  // The intro is sampled at three moments: the bird is shown by 2.2 s, time runs at half speed
  // after 2.6 s more, and normal speed and the play controls are back after another 1.5 s.
  f.stepSeconds(2.2);
  GameObject* bird = f.world->findAny("bird");
  ASSERT_TRUE(bird->activeSelf());
  f.stepSeconds(2.6);
  EXPECT_EQ(f.world->time().timeScale(), 0.5f);
  f.stepSeconds(1.5);
  EXPECT_EQ(f.world->time().timeScale(), 1);
  EXPECT_TRUE(f.world->findAny("gamePlay")->activeSelf());
  EXPECT_TRUE(f.world->findAny("joyStick")->activeSelf());
  // The bird is still exactly where the scene put it, so play began without its ever reaching an
  // aircraft.
  EXPECT_EQ(bird->transform().position(), Vec3(50, 20, 50));
}

// ---- Crash detection ----

struct CrashTest : ObjectivesTest {
  GameObject* plane = nullptr;
  collisionDetect* detect = nullptr;
  Rigidbody* body = nullptr;
  std::vector<std::string> log;
  // Declared after `log`, because members are initialised in order and the sink may write as soon
  // as it is registered. The text is copied into a string, since a string_view does not own it.
  // The destructor removes the sink before `log` dies; the fixture in the base class is torn down
  // later still.
  int sink = addLogSink([this](std::string_view l) { log.emplace_back(l); });
  ~CrashTest() override { removeLogSink(sink); }
  void SetUp() override {
    // Gravity starts off, so a later useGravity of true can be put down to the crash handling.
    nlohmann::json scene = {{"name", "t"},
                            {"objects",
                             {{{"name", "plane"},
                               {"tag", "Player"},
                               {"components",
                                {{{"type", "BoxCollider"}},
                                 {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                                 {{"type", "collisionDetect"}, {"fields", {{"planeObj", "plane"}}}}}}}}}};
    f.load(scene);
    plane = f.world->find("plane");
    detect = plane->get<collisionDetect>();
    body = plane->get<Rigidbody>();
  }
  // Calls the handler with a hand-made Collision, so no physics step is involved; only the
  // collider and the object are filled in.
  void touch(const std::string& tag) {
    GameObject* g = tagged("thing", tag);
    Collision c;
    c.collider = g->add<BoxCollider>();
    c.gameObject = g;
    detect->onCollisionEnter(c);
  }
};

TEST_F(CrashTest, EnvironmentThenWaterHandlesOnlyTheFirst) {
  f.stepSeconds(1.2);
  ASSERT_EQ(detect->planeRgb, body);
  touch("Environment");
  touch("Water");
  EXPECT_TRUE(Game_Manager::isFailed(*f.world));
  EXPECT_TRUE(collisionDetect::environment_collision(*f.world));
  EXPECT_FALSE(collisionDetect::isWaterDetected(*f.world));
  EXPECT_EQ(Settings::GetInt(keys::Failed), 1);
  EXPECT_TRUE(body->useGravity);
  EXPECT_FALSE(detect->forceAp);  // the push was spent once
}

TEST_F(CrashTest, WaterSetsItsFlagAndTheNextStartClearsBoth) {
  f.stepSeconds(1.2);
  touch("Untagged");
  EXPECT_FALSE(Game_Manager::isFailed(*f.world));
  touch("Water");
  EXPECT_TRUE(collisionDetect::isWaterDetected(*f.world));
  EXPECT_FALSE(collisionDetect::environment_collision(*f.world));
  // A later mission's detector starts with both flags clear.
  GameObject* next = f.world->create("next");
  next->add<collisionDetect>();
  f.step();
  EXPECT_FALSE(collisionDetect::isWaterDetected(*f.world));
  EXPECT_FALSE(collisionDetect::environment_collision(*f.world));
}

TEST_F(CrashTest, ContactBeforeTheBodyIsKnownStillFailsTheMission) {
  f.step();
  ASSERT_EQ(detect->planeRgb, nullptr);
  touch("Environment");
  EXPECT_TRUE(Game_Manager::isFailed(*f.world));
  EXPECT_TRUE(collisionDetect::environment_collision(*f.world));
  EXPECT_FALSE(body->useGravity);  // the unknown body was not touched
  f.stepSeconds(1.5);               // the freeze and the late body lookup run without harm
}

TEST_F(CrashTest, FailedScreenLogsTheFlagsAsTrueAndFalse) {
  Settings::SetInt(keys::level_played, 5);
  f.load(missionScene(3), 3);
  f.step();
  collisionDetect::isWaterDetected(*f.world) = true;
  collisionDetect::environment_collision(*f.world) = false;
  Game_Manager::isFailed(*f.world) = true;
  f.step();
  EXPECT_NE(std::find(log.begin(), log.end(), "WaterDetected:  True"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "environment_collision:  False"), log.end());
  EXPECT_TRUE(f.world->findAny("Wrong_Landing")->activeSelf());
}

// The banner says what happened: down in the water (a ditch, the sea), or into something solid.
TEST(CrashBanner, SaysWaterOrCrash) {
  for (bool water : {true, false}) {
    Fixture f;
    Settings::SetInt(keys::level_played, 5);
    f.load(missionScene(3), 3);
    f.step();
    collisionDetect::isWaterDetected(*f.world) = water;
    collisionDetect::environment_collision(*f.world) = !water;
    Game_Manager::isFailed(*f.world) = true;
    f.step();
    GameObject* banner = f.world->findAny("Wrong_Landing");
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->get<Text>()->text(), water ? "Landed in water" : "Crashed");
  }
}

}  // namespace
}  // namespace gp::test
