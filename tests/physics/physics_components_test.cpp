// Rigidbody and Collider components on the Bullet world: events reach both objects' components,
// poses come back, ray casts return the hit object.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "tests/support/fixture.h"

namespace gp {

class PhysicsProbe : public Component {
  GP_COMPONENT(PhysicsProbe, Component)
 public:
  std::vector<std::string> log;
  void onTriggerEnter(Collider& o) override { log.push_back("trigger enter " + o.gameObject().name()); }
  void onTriggerExit(Collider& o) override { log.push_back("trigger exit " + o.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override { log.push_back("contact enter " + c.gameObject->name() + " " + c.gameObject->tag()); }
};
GP_REGISTER(PhysicsProbe) {}

namespace {
using nlohmann::json;

json sceneJson() {
  return json::parse(R"({"name":"phys","objects":[
    {"name":"Ground","tag":"Environment","position":[0,-0.5,0],
     "components":[{"type":"BoxCollider","fields":{"size":[50,1,50]}},{"type":"PhysicsProbe"}]},
    {"name":"Gate","tag":"box_Trig","position":[0,3,0],
     "components":[{"type":"BoxCollider","fields":{"size":[4,1,4],"isTrigger":true}},{"type":"PhysicsProbe"}]},
    {"name":"Plane","position":[0,6,0],
     "components":[{"type":"Rigidbody","fields":{"mass":1}},{"type":"PhysicsProbe"}],
     "children":[{"name":"Hull","components":[{"type":"BoxCollider","fields":{"size":[1,1,1]}},{"type":"PhysicsProbe"}]}]}
  ]})");
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
}  // namespace

TEST(PhysicsComponents, BodyFallsThroughTriggerAndLandsWithEventsOnBothSides) {
  test::Fixture f;
  PhysicsSystem physics(*f.world);
  f.load(sceneJson());
  GameObject* plane = f.world->find("Plane");
  GameObject* hull = f.world->find("Hull");
  f.stepSeconds(3);
  // Came to rest on the ground (its box is 1 high).
  EXPECT_NEAR(plane->transform().position().y, 0.5f, 0.05f);
  auto& bodyLog = plane->get<PhysicsProbe>()->log;
  auto& hullLog = hull->get<PhysicsProbe>()->log;
  auto& gateLog = f.world->find("Gate")->get<PhysicsProbe>()->log;
  auto& groundLog = f.world->find("Ground")->get<PhysicsProbe>()->log;
  EXPECT_TRUE(has(hullLog, "trigger enter Gate"));
  EXPECT_TRUE(has(hullLog, "trigger exit Gate"));
  EXPECT_TRUE(has(bodyLog, "trigger enter Gate")) << "the body's object hears its child's events";
  EXPECT_TRUE(has(gateLog, "trigger enter Hull"));
  EXPECT_TRUE(has(hullLog, "contact enter Ground Environment"));
  EXPECT_TRUE(has(bodyLog, "contact enter Ground Environment"));
  EXPECT_TRUE(has(groundLog, "contact enter Hull Untagged"));
  EXPECT_FALSE(has(gateLog, "contact enter Hull Untagged")) << "triggers report trigger events only";
}

TEST(PhysicsComponents, GravitySwitchAndMovesByCode) {
  test::Fixture f;
  PhysicsSystem physics(*f.world);
  f.load(sceneJson());
  GameObject* plane = f.world->find("Plane");
  auto* rb = plane->get<Rigidbody>();
  rb->setUseGravity(false);
  f.stepSeconds(1);
  EXPECT_NEAR(plane->transform().position().y, 6.0f, 1e-3f);
  // A pose set by code moves the body before the next step.
  plane->transform().setPosition({10, 20, 0});
  f.step(2);
  EXPECT_NEAR(plane->transform().position().x, 10.0f, 1e-3f);
  EXPECT_NEAR(plane->transform().position().y, 20.0f, 1e-3f);
  rb->setUseGravity(true);
  f.stepSeconds(1);
  EXPECT_LT(plane->transform().position().y, 16.0f);
  EXPECT_LT(rb->velocity().y, -5.0f);
}

TEST(PhysicsComponents, RaycastReturnsHitObjectAndIgnoresItsStartCollider) {
  test::Fixture f;
  PhysicsSystem physics(*f.world);
  f.load(sceneJson());
  f.step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 6, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Ground") << "starts inside the hull: the hull is not hit; the trigger is not hit";
  EXPECT_NEAR(hit.distance, 6.0f, 0.05f);
  EXPECT_FALSE(Physics::raycast({0, 6, 0}, {0, -1, 0}, nullptr, 2.0f));
  EXPECT_FALSE(Physics::raycast({0, 6, 0}, {0, 1, 0}, nullptr));
}

TEST(PhysicsComponents, RemovedObjectLeavesTheWorld) {
  test::Fixture f;
  PhysicsSystem physics(*f.world);
  f.load(sceneJson());
  f.step();
  f.world->find("Ground")->destroy();
  f.step();
  EXPECT_FALSE(Physics::raycast({0, 1, 5}, {0, -1, 0}, nullptr));
}

}  // namespace gp
