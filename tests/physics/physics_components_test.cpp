// Rigidbody and Collider components on the Bullet world: events reach both objects' components,
// poses come back, ray casts return the hit object.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "tests/support/fixture.h"

namespace gp {

// Writes each physics callback into a list of texts, so a test can run the world first and ask
// afterwards what an object heard. Entries keep the order in which the calls arrive, and a
// repeated event adds a repeated entry.
class PhysicsProbe : public Component {
  GP_COMPONENT(PhysicsProbe, Component)
 public:
  std::vector<std::string> log;
  // The name is that of the object owning the other collider, so the log of a probe says whom it
  // met, not who it is.
  void onTriggerEnter(Collider& o) override { log.push_back("trigger enter " + o.gameObject().name()); }
  void onTriggerExit(Collider& o) override { log.push_back("trigger exit " + o.gameObject().name()); }
  // Contact entries carry the tag as well: meeting the ground reads "contact enter Ground
  // Environment", so one text checks both.
  void onCollisionEnter(const Collision& c) override { log.push_back("contact enter " + c.gameObject->name() + " " + c.gameObject->tag()); }
};
GP_REGISTER(PhysicsProbe) {}

namespace {
using nlohmann::json;

// A falling body above a gate above the ground. The ground's box spans y -1 to 0, the gate 2.5 to
// 3.5 and the hull 5.5 to 6.5. The Rigidbody sits on Plane but its only collider on the child
// Hull, so events have to reach both objects. The tests' expected heights follow from these
// numbers.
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

// Compares whole entries, so a right name with a wrong tag does not count as found.
bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
}  // namespace

TEST(PhysicsComponents, BodyFallsThroughTriggerAndLandsWithEventsOnBothSides) {
  test::Fixture f{RunSetup{.physics = true}};
  f.load(sceneJson());
  GameObject* plane = f.world->find("Plane");
  GameObject* hull = f.world->find("Hull");
  // The hull has 5.5 m to fall; at about 9.8 m/s² that takes some 1.1 s, which leaves time to pass
  // the gate and settle.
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
  // The other side is named after the collider's object, so the gate hears of Hull and not of
  // Plane, which has the body.
  EXPECT_TRUE(has(gateLog, "trigger enter Hull"));
  EXPECT_TRUE(has(hullLog, "contact enter Ground Environment"));
  EXPECT_TRUE(has(bodyLog, "contact enter Ground Environment"));
  // Hull has no tag in the scene text, and such an object reports "Untagged".
  EXPECT_TRUE(has(groundLog, "contact enter Hull Untagged"));
  EXPECT_FALSE(has(gateLog, "contact enter Hull Untagged")) << "triggers report trigger events only";
}

// A wreck's box made solid, a trigger grown or moved: the physics follows the fields.
TEST(PhysicsComponents, TriggerFlagSizeAndCentreChangedByCodeTakeEffect) {
  test::Fixture f{RunSetup{.physics = true}};
  f.load(sceneJson());
  GameObject* plane = f.world->find("Plane");
  auto* gate = f.world->find("Gate")->get<BoxCollider>();
  // One step with the gate still a trigger, so that the change below is made to a collider already
  // in use.
  f.step();
  gate->isTrigger = false;
  f.stepSeconds(3);
  EXPECT_NEAR(plane->transform().position().y, 4.0f, 0.05f) << "lands on the solid gate (top 3.5)";
  EXPECT_TRUE(has(plane->get<PhysicsProbe>()->log, "contact enter Gate box_Trig"));

  RaycastHit hit;
  // The hit object is compared as well, because the ground reaches to z 25 and also lies under
  // these rays: a ray that misses the gate still returns true.
  auto hitsGateAt = [&](float x) {
    return Physics(*f.world).raycast({x, 10, 20}, {0, -1, 0}, &hit) && hit.gameObject == &gate->gameObject();
  };
  // Ray casts see a change from the next frame on (or the next step).
  gate->center = Vec3(0, 0, 20);
  f.step();
  // The centre is added to the object's position, so the box now spans x -2 to 2 and z 18 to 22; x
  // 0 is inside and x 5 is not.
  EXPECT_TRUE(hitsGateAt(0)) << "moved with its centre";
  EXPECT_FALSE(hitsGateAt(5));
  // A width of 12 reaches from x -6 to 6, which brings the ray at x 5 inside.
  gate->size = Vec3(12, 1, 4);
  f.step();
  EXPECT_TRUE(hitsGateAt(5)) << "grown";
  gate->isTrigger = true;
  f.step();
  EXPECT_FALSE(hitsGateAt(5)) << "a trigger again";
}

TEST(PhysicsComponents, GravitySwitchAndMovesByCode) {
  test::Fixture f{RunSetup{.physics = true}};
  f.load(sceneJson());
  GameObject* plane = f.world->find("Plane");
  auto* rb = plane->get<Rigidbody>();
  rb->setUseGravity(false);
  f.stepSeconds(1);
  EXPECT_NEAR(plane->transform().position().y, 6.0f, 1e-3f);
  // A pose set by code moves the body before the next step.
  plane->transform().setPosition({10, 20, 0});
  // With gravity off, the body has to stay where it was put; were the old pose written back from
  // the physics, x would return to 0.
  f.step(2);
  EXPECT_NEAR(plane->transform().position().x, 10.0f, 1e-3f);
  EXPECT_NEAR(plane->transform().position().y, 20.0f, 1e-3f);
  // At x 10 the plane is clear of the gate, so nothing stops it: in 1 s it falls about 4.9 m, from
  // 20 to about 15.1, at nearly 10 m/s.
  rb->setUseGravity(true);
  f.stepSeconds(1);
  EXPECT_LT(plane->transform().position().y, 16.0f);
  EXPECT_LT(rb->velocity().y, -5.0f);
}

TEST(PhysicsComponents, RaycastReturnsHitObjectAndIgnoresItsStartCollider) {
  test::Fixture f{RunSetup{.physics = true}};
  f.load(sceneJson());
  f.step();
  RaycastHit hit;
  // The ray starts at the hull's centre and crosses the gate on its way down to the ground's top
  // at y 0, hence the distance of 6.
  ASSERT_TRUE(Physics(*f.world).raycast({0, 6, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Ground") << "starts inside the hull: the hull is not hit; the trigger is not hit";
  EXPECT_NEAR(hit.distance, 6.0f, 0.05f);
  // A length of 2 ends at y 4, far short of the ground. The hit may be null when only the yes or
  // no matters.
  EXPECT_FALSE(Physics(*f.world).raycast({0, 6, 0}, {0, -1, 0}, nullptr, 2.0f));
  EXPECT_FALSE(Physics(*f.world).raycast({0, 6, 0}, {0, 1, 0}, nullptr));
}

TEST(PhysicsComponents, CapsuleLiesAlongItsDirection) {
  test::Fixture f{RunSetup{.physics = true}};
  // Two equal capsules that differ in direction, 2 for z and 0 for x, set 20 apart so that a ray
  // can meet only one of them.
  f.load(json::parse(R"({"name":"caps","objects":[
    {"name":"AlongZ","position":[0,2,0],
     "components":[{"type":"CapsuleCollider","fields":{"radius":0.5,"height":6,"direction":2}}]},
    {"name":"AlongX","position":[20,2,0],
     "components":[{"type":"CapsuleCollider","fields":{"radius":0.5,"height":6,"direction":0}}]}]})"));
  f.step();
  RaycastHit hit;
  // Long along its axis, thin across it: a ray 2.5 along the axis still hits, just above the top.
  ASSERT_TRUE(Physics(*f.world).raycast({0, 10, 2.4f}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "AlongZ");
  EXPECT_NEAR(hit.point.y, 2.5f, 0.1f);
  // At 1.5 across the axis the ray is outside the radius of 0.5, and with no ground in this scene
  // it hits nothing at all.
  EXPECT_FALSE(Physics(*f.world).raycast({1.5f, 10, 0}, {0, -1, 0}, nullptr)) << "not standing up along y";
  // x 22.4 is 2.4 from this capsule's centre at x 20, within half its height of 6.
  ASSERT_TRUE(Physics(*f.world).raycast({22.4f, 10, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject->name(), "AlongX");
  EXPECT_FALSE(Physics(*f.world).raycast({20, 10, 1.5f}, {0, -1, 0}, nullptr));
}

TEST(PhysicsComponents, RayHitsOnAVeryLargeBoxAreExact) {
  // A sea kilometres wide just under a ground slab: the ground is nearer and the sea's surface
  // is where it is, to the millimetre.
  test::Fixture f{RunSetup{.physics = true}};
  // The sea's top is at -2.3 + 2 = -0.3 and the ground's at -0.5 + 0.5 = 0, so only 0.3 separates
  // the two surfaces where they overlap.
  f.load(json::parse(R"({"name":"sea","objects":[
    {"name":"Sea","tag":"Water","position":[0,-2.3,300],"components":[{"type":"BoxCollider","fields":{"size":[14000,4,14000]}}]},
    {"name":"Ground","tag":"Environment","position":[0,-0.5,-400],"components":[{"type":"BoxCollider","fields":{"size":[100,1,100]}}]}]})"));
  f.step();
  // Each case is a ray's start and the surface it must meet. The first two stand over the slab,
  // which covers z -450 to -350; the others are over open sea, far from its centre.
  const struct {
    Vec3 from;
    const char* name;
    float y;
  } cases[] = {{{0, 10, -400}, "Ground", 0.0f}, {{0, 2, -400}, "Ground", 0.0f}, {{3000, 10, 2000}, "Sea", -0.3f},
               {{-6000, 50, 300}, "Sea", -0.3f}};
  for (const auto& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics(*f.world).raycast(c.from, {0, -1, 0}, &hit)) << c.name;
    EXPECT_EQ(hit.gameObject->name(), c.name);
    EXPECT_NEAR(hit.point.y, c.y, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  }
}

TEST(PhysicsComponents, RemovedObjectLeavesTheWorld) {
  test::Fixture f{RunSetup{.physics = true}};
  f.load(sceneJson());
  f.step();
  f.world->find("Ground")->destroy();
  // The step lets the removal take effect before the ray is cast.
  f.step();
  // At z 5 the ray passes beside the gate and the plane, so only the ground could have stopped it.
  EXPECT_FALSE(Physics(*f.world).raycast({0, 1, 5}, {0, -1, 0}, nullptr));
}

}  // namespace gp
