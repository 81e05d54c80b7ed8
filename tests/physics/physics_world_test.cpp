// Physics world: events, ray casts, body controls, terrain, determinism.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/heightfield.h"
#include "engine/physics/physics_world.h"

using namespace gp::phys;

namespace {

// Drives PhysicsWorld directly, without components, and checks what it reports and where bodies
// end up. The helpers fill in descriptors: a collider without a body is static, one with a body
// moves with it, and the user ids tell the tests which object an event or ray hit belongs to. A
// typical test adds shapes, calls step() with this fixed time step and reads events(), which holds
// the events of the latest step only and so has to be read after each one. Ray casts need no step
// after a static collider is added.
constexpr float kDt = 0.02f;

// Takes half extents, so boxAt({0, -1, 0}, {10, 1, 10}, ...) is a ground whose top is at y = 0. No
// body is set, which makes the collider static.
ColliderDesc boxAt(glm::vec3 pos, glm::vec3 half, std::uint64_t user, bool trigger = false, int layer = 0) {
  ColliderDesc c;
  c.shape = Shape::box(half);
  c.pose.position = pos;
  c.userId = user;
  c.isTrigger = trigger;
  c.layer = layer;
  return c;
}

// The pose of a collider with a body is relative to that body, so local is an offset from the
// body's origin and not a world position.
ColliderDesc attached(BodyId body, Shape shape, std::uint64_t user, glm::vec3 local = glm::vec3(0), int layer = 0) {
  ColliderDesc c;
  c.shape = std::move(shape);
  c.body = body;
  c.pose.position = local;
  c.userId = user;
  c.layer = layer;
  return c;
}

// The body has no shape until a collider is attached to it. Mass and the other settings stay at
// the BodyDesc defaults.
BodyId bodyAt(PhysicsWorld& w, glm::vec3 pos, std::uint64_t user, bool gravity = true) {
  BodyDesc d;
  d.pose.position = pos;
  d.userId = user;
  d.useGravity = gravity;
  return w.addBody(d);
}

// The pointers refer to the world's own event list, so use them before the next step replaces it.
// Events keep their order.
std::vector<const Event*> ofKinds(const PhysicsWorld& w, std::initializer_list<EventKind> kinds) {
  std::vector<const Event*> out;
  for (const Event& e : w.events())
    for (EventKind k : kinds)
      if (e.kind == k) out.push_back(&e);
  return out;
}

// Steps until a body's events of one family have been seen; returns the sequence of kinds.
std::vector<EventKind> runAndRecord(PhysicsWorld& w, int steps, bool triggers) {
  std::vector<EventKind> seq;
  for (int i = 0; i < steps; ++i) {
    w.step(kDt);
    for (const Event& e : w.events()) {
      // Relies on the order of EventKind: the trigger kinds come first and TriggerExit is the last
      // of them.
      bool isTrig = e.kind <= EventKind::TriggerExit;
      if (isTrig != triggers) continue;
      // Repeats in a row are folded, so Enter, Stay, Stay, Exit is returned as Enter, Stay, Exit.
      if (seq.empty() || seq.back() != e.kind) seq.push_back(e.kind);
    }
  }
  return seq;
}

}  // namespace

TEST(PhysicsEvents, BodyFlyingThroughTriggerEntersStaysAndLeaves) {
  PhysicsWorld w;
  ColliderId trig = w.addCollider(boxAt({0, 0, 10}, {2, 2, 2}, 500, true));
  // Without gravity the path is a straight line along z, so the end position can be checked
  // exactly.
  BodyId b = bodyAt(w, {0, 0, 0}, 42, false);
  ColliderId box = w.addCollider(attached(b, Shape::box({0.5f, 0.5f, 0.5f}), 43));
  w.setLinearVelocity(b, {0, 0, 20});
  int enters = 0, stays = 0, exits = 0;
  // 60 steps at 20 * 0.02 = 0.4 each carry the body to z = 24. It overlaps the trigger (z 8 to 12)
  // while its centre is between 7.5 and 12.5, about 12 steps.
  for (int i = 0; i < 60; ++i) {
    w.step(kDt);
    for (const Event& e : w.events()) {
      ASSERT_LE(e.kind, EventKind::TriggerExit) << "a trigger gives no contacts";
      EXPECT_EQ(e.a.collider, trig);  // lower id first
      EXPECT_EQ(e.a.colliderUserId, 500u);
      EXPECT_EQ(e.b.collider, box);
      EXPECT_EQ(e.b.colliderUserId, 43u);
      EXPECT_EQ(e.b.body, b);
      EXPECT_EQ(e.b.bodyUserId, 42u);
      // The trigger stands alone, so its side of the event has an empty body id, which converts to
      // false.
      EXPECT_FALSE(e.a.body);
      if (e.kind == EventKind::TriggerEnter) {
        // Enter must come before any stay or exit of the pair.
        EXPECT_EQ(stays + exits, 0);
        ++enters;
      } else if (e.kind == EventKind::TriggerStay) {
        EXPECT_EQ(enters, 1);
        ++stays;
      } else {
        ++exits;
      }
    }
  }
  EXPECT_EQ(enters, 1);
  EXPECT_GT(stays, 5);  // 5 units across at 0.4 per step
  EXPECT_EQ(exits, 1);
  EXPECT_NEAR(w.pose(b).position.z, 24.0f, 1e-3f) << "a trigger does not slow a body";
}

TEST(PhysicsEvents, BodyLandingOnStaticBoxReportsContacts) {
  PhysicsWorld w;
  ColliderId ground = w.addCollider(boxAt({0, -1, 0}, {10, 1, 10}, 7));
  BodyId b = bodyAt(w, {0, 1, 0}, 9);
  ColliderId box = w.addCollider(attached(b, Shape::box({0.5f, 0.5f, 0.5f}), 10));
  bool entered = false;
  // The box bottom starts 0.5 above the ground and lands after about 0.32 s, or 16 steps; the rest
  // of the 100 steps let it settle.
  for (int i = 0; i < 100; ++i) {
    w.step(kDt);
    for (const Event* e : ofKinds(w, {EventKind::ContactEnter})) {
      // Fails on a second enter, so a bounce that broke and remade the contact would be noticed.
      EXPECT_FALSE(entered);
      entered = true;
      EXPECT_EQ(e->a.collider, ground);
      EXPECT_EQ(e->b.collider, box);
      EXPECT_EQ(e->b.bodyUserId, 9u);
      EXPECT_NEAR(e->normal.y, -1.0f, 1e-3f) << "normal points from b (the body) to a (the ground)";
      EXPECT_NEAR(e->point.y, 0.0f, 0.05f);
      // The velocity is that of a minus that of b: 0 - (-3.1), about +3.1 after a fall of 0.5.
      EXPECT_GT(e->relativeVelocity.y, 1.0f) << "ground minus falling body: upward";
    }
    EXPECT_TRUE(ofKinds(w, {EventKind::TriggerEnter, EventKind::TriggerStay}).empty());
  }
  ASSERT_TRUE(entered);
  // Reads the last step of the loop. The flat face touches over an area, yet the pair of colliders
  // gives one event.
  EXPECT_EQ(ofKinds(w, {EventKind::ContactStay}).size(), 1u) << "resting: one stay per step";
  EXPECT_NEAR(w.pose(b).position.y, 0.5f, 0.02f);
  // Lift it away: exit once, then nothing.
  w.setPose(b, {{0, 5, 0}});
  // Gravity off and no speed keep the lifted body where it was put, so nothing but the exit can
  // follow.
  w.setUseGravity(b, false);
  w.setLinearVelocity(b, {0, 0, 0});
  std::vector<EventKind> seq = runAndRecord(w, 5, false);
  EXPECT_EQ(seq, std::vector<EventKind>{EventKind::ContactExit});
}

TEST(PhysicsEvents, ChildColliderContactNamesChildAndBody) {
  PhysicsWorld w;
  w.addCollider(boxAt({0, -1, 0}, {10, 1, 10}, 7));
  BodyId b = bodyAt(w, {0, 2, 0}, 100);
  ColliderId hull = w.addCollider(attached(b, Shape::box({0.5f, 0.5f, 0.5f}), 101));
  // The gear reaches 0.9 + 0.25 = 1.15 below the body's origin and the hull only 0.5, so the gear
  // must touch first.
  ColliderId gear = w.addCollider(attached(b, Shape::sphere(0.25f), 102, {0, -0.9f, 0}));
  std::vector<ColliderId> touched;
  for (int i = 0; i < 40; ++i) {
    w.step(kDt);
    for (const Event* e : ofKinds(w, {EventKind::ContactEnter})) {
      touched.push_back(e->b.collider);
      EXPECT_EQ(e->b.body, b);
      EXPECT_EQ(e->b.bodyUserId, 100u);
      // Each event carries the id of the child that touched, while the body id stays 100 for both
      // children.
      EXPECT_EQ(e->b.colliderUserId, e->b.collider == gear ? 102u : 101u);
    }
  }
  ASSERT_FALSE(touched.empty());
  EXPECT_EQ(touched.front(), gear) << "the gear under the hull touches first";
  (void)hull;
}

TEST(PhysicsEvents, RemovingOrDisablingColliderInsideTriggerGivesExit) {
  for (bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "remove" : "disable");
    PhysicsWorld w;
    ColliderId trig = w.addCollider(boxAt({0, 0, 0}, {3, 3, 3}, 1, true));
    BodyId b = bodyAt(w, {0, 0, 0}, 2, false);
    ColliderId c = w.addCollider(attached(b, Shape::sphere(0.5f), 3));
    // The sphere starts inside the trigger, so the overlap is reported as an enter on the first
    // step although nothing crossed the border.
    w.step(kDt);
    ASSERT_EQ(ofKinds(w, {EventKind::TriggerEnter}).size(), 1u);
    w.step(kDt);
    ASSERT_EQ(ofKinds(w, {EventKind::TriggerStay}).size(), 1u);
    if (remove) w.removeCollider(c);
    else w.setColliderEnabled(c, false);
    // The exit comes with the step after the change, not from the call itself.
    w.step(kDt);
    ASSERT_EQ(w.events().size(), 1u);
    EXPECT_EQ(w.events()[0].kind, EventKind::TriggerExit);
    EXPECT_EQ(w.events()[0].a.collider, trig);
    // The user id still arrives after the collider has been removed, so a listener can tell who
    // left.
    EXPECT_EQ(w.events()[0].b.colliderUserId, 3u);
    // The exit is sent once; the pair is then forgotten.
    w.step(kDt);
    EXPECT_TRUE(w.events().empty());
    if (!remove) {
      // Only the disabled collider can come back: its id stays valid, and the overlap counts as
      // new.
      w.setColliderEnabled(c, true);
      w.step(kDt);
      EXPECT_EQ(ofKinds(w, {EventKind::TriggerEnter}).size(), 1u) << "enabled again: enters again";
    }
  }
}

// The boxes overlap from the start, but neither has a body, and a pair of statics gives no events.
TEST(PhysicsEvents, StaticTriggerAndStaticSolidNeverReport) {
  PhysicsWorld w;
  w.addCollider(boxAt({0, 0, 0}, {3, 3, 3}, 1, true));
  w.addCollider(boxAt({0, 0, 0}, {1, 1, 1}, 2));
  for (int i = 0; i < 3; ++i) {
    w.step(kDt);
    EXPECT_TRUE(w.events().empty());
  }
}

TEST(PhysicsEvents, KinematicBodyTriggersButDoesNotContactStatics) {
  PhysicsWorld w;
  w.addCollider(boxAt({0, 0, 0}, {1, 1, 1}, 1));        // solid
  w.addCollider(boxAt({0, 0, 0}, {3, 3, 3}, 2, true));  // trigger
  BodyDesc d;
  d.kinematic = true;
  d.userId = 3;
  BodyId b = w.addBody(d);
  w.addCollider(attached(b, Shape::box({0.5f, 0.5f, 0.5f}), 4));
  w.step(kDt);
  // The body overlaps both boxes, so a count of exactly one shows that the solid static gave no
  // contact.
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, EventKind::TriggerEnter);
  EXPECT_EQ(w.events()[0].a.colliderUserId, 2u);
}

// Here the trigger is the moving side and the static is solid, the reverse of the fly-through
// test. The body carries no solid shape.
TEST(PhysicsEvents, TriggerOnBodyReportsWithSolidStatic) {
  PhysicsWorld w;
  ColliderId ground = w.addCollider(boxAt({0, 0, 0}, {1, 1, 1}, 1));
  BodyId b = bodyAt(w, {0, 5, 0}, 3, false);
  ColliderDesc t = attached(b, Shape::sphere(1.0f), 4);
  t.isTrigger = true;
  ColliderId trig = w.addCollider(t);
  w.step(kDt);
  EXPECT_TRUE(w.events().empty());
  // The ground's top is at 1 and the sphere of radius 1 now reaches down to 0.5, an overlap of
  // 0.5. At y = 5 it only reached 4.
  w.setPose(b, {{0, 1.5f, 0}});
  w.step(kDt);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, EventKind::TriggerEnter);
  // The lower collider id comes first here too, so a is the solid ground and b the trigger.
  EXPECT_EQ(w.events()[0].a.collider, ground);
  EXPECT_EQ(w.events()[0].b.collider, trig);
  EXPECT_EQ(w.events()[0].b.bodyUserId, 3u);
  EXPECT_NEAR(w.pose(b).position.y, 1.5f, 1e-5f) << "a trigger pushes nothing";
}

TEST(PhysicsLayers, MatrixStopsCollisionPerChildCollider) {
  PhysicsWorld w;
  w.setLayerCollision(1, 2, false);
  // Set as (1, 2) and read as (2, 1): the matrix is symmetric.
  EXPECT_FALSE(w.layersCollide(2, 1));
  w.addCollider(boxAt({0, -1, 0}, {10, 1, 10}, 7, false, 2));
  BodyId b = bodyAt(w, {0, 1, 0}, 9);
  w.addCollider(attached(b, Shape::box({0.5f, 0.5f, 0.5f}), 10, {0, 0, 0}, 1));
  // The sphere's bottom is at -0.3 - 0.2 = -0.5, level with the box's bottom, but 2 to the side.
  // Its layer 3 still collides with the ground, so layers are judged for each collider and not for
  // the whole body.
  ColliderId low = w.addCollider(attached(b, Shape::sphere(0.2f), 11, {2, -0.3f, 0}, 3));
  std::vector<ColliderId> touched;
  for (int i = 0; i < 80; ++i) {
    w.step(kDt);
    for (const Event* e : ofKinds(w, {EventKind::ContactEnter, EventKind::ContactStay})) touched.push_back(e->b.collider);
  }
  ASSERT_FALSE(touched.empty());
  for (ColliderId c : touched) EXPECT_EQ(c, low) << "the layer-1 box passes through the layer-2 ground";
  // A box held by the ground would rest at 0.5.
  EXPECT_LT(w.pose(b).position.y, 0.3f);  // the box sank into the ground; only the sphere holds
}

// Ray casts against a small scene: ground box (layer 0), sphere (layer 1), capsule, mesh.
class PhysicsRay : public ::testing::Test {
 protected:
  // Adds the shapes in a fixed order with user ids 1 to 5, which the tables below refer to. No
  // step follows: the new static colliders can be hit by rays straight away.
  void SetUp() override {
    ground = w.addCollider(boxAt({0, -1, 0}, {50, 1, 50}, 1));
    ColliderDesc s;
    s.shape = Shape::sphere(1.0f);
    s.pose.position = {10, 1, 0};
    s.layer = 1;
    s.userId = 2;
    sphere = w.addCollider(s);
    ColliderDesc c;
    // The height counts the caps, so this capsule stands from y = 0 to 4 with its cap centres at
    // 0.5 and 3.5.
    c.shape = Shape::capsule(0.5f, 4.0f);
    c.pose.position = {-10, 2, 0};
    c.userId = 3;
    capsule = w.addCollider(c);
    // A closed cube mesh of half size 1 at (0, 5, 20), faces wound outward.
    std::vector<glm::vec3> v;
    // The bits of i pick the corner: bit 0 is x, bit 1 is y and bit 2 is z. Index 5 is (1, -1, 1).
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f});
    std::vector<std::uint32_t> idx = {0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5,  0, 1, 5, 0, 5, 4,
                                      2, 6, 7, 2, 7, 3,  0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6};
    // Orient every triangle outward (normal away from the centre).
    for (size_t t = 0; t < idx.size(); t += 3) {
      glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], cc = v[idx[t + 2]];
      // a + b + cc points from the cube's centre towards the triangle, so a negative product means
      // the normal faces inward, and swapping two corners turns it. For 0, 4, 6 the normal is (-4,
      // 0, 0) and the sum (-3, -1, 1), giving 12: kept. Winding matters because a ray from inside
      // a mesh must not hit its back faces.
      if (glm::dot(glm::cross(b - a, cc - a), a + b + cc) < 0) std::swap(idx[t + 1], idx[t + 2]);
    }
    ColliderDesc m;
    m.shape = Shape::mesh(v, idx);
    m.pose.position = {0, 5, 20};
    m.userId = 4;
    mesh = w.addCollider(m);
    ColliderDesc t = boxAt({0, 10, 0}, {1, 1, 1}, 5, true);
    trigger = w.addCollider(t);
  }
  PhysicsWorld w;
  ColliderId ground, sphere, capsule, mesh, trigger;
};

TEST_F(PhysicsRay, HitsMissesAndFilters) {
  struct Case {
    const char* name;
    glm::vec3 origin, dir;
    float maxDistance;
    std::uint32_t mask;
    bool triggers;
    std::uint64_t user;  // 0: no hit
    float distance;
  };
  const Case cases[] = {
      {"down onto the ground", {0, 5, 0}, {0, -1, 0}, kUnlimited, kAllLayers, false, 1, 5},
      {"too short", {0, 5, 0}, {0, -1, 0}, 4.0f, kAllLayers, false, 0, 0},
      {"up into the open sky", {0, 15, 0}, {0, 1, 0}, kUnlimited, kAllLayers, false, 0, 0},
      {"sideways onto the sphere", {0, 1, 0}, {1, 0, 0}, kUnlimited, kAllLayers, false, 2, 9},
      {"just above the sphere", {0, 2.05f, 0}, {1, 0, 0}, kUnlimited, kAllLayers, false, 0, 0},
      {"sphere behind the origin", {12, 1, 0}, {1, 0, 0}, kUnlimited, kAllLayers, false, 0, 0},
      {"short of the sphere", {0, 1, 0}, {1, 0, 0}, 8.9f, kAllLayers, false, 0, 0},
      {"sphere's layer masked out", {0, 1, 0}, {1, 0, 0}, kUnlimited, ~(1u << 1), false, 0, 0},
      {"only the sphere's layer", {10, 5, 0}, {0, -1, 0}, kUnlimited, 1u << 1, false, 2, 3},
      {"down through the trigger", {0, 12, 0}, {0, -1, 0}, kUnlimited, kAllLayers, false, 1, 12},
      {"trigger hit when asked", {0, 12, 0}, {0, -1, 0}, kUnlimited, kAllLayers, true, 5, 1},
      {"unnormalised direction", {0, 5, 0}, {0, -10, 0}, kUnlimited, kAllLayers, false, 1, 5},
      {"from inside the sphere", {10, 1, 0}, {0, -1, 0}, kUnlimited, kAllLayers, false, 1, 1},
      {"from inside the ground box", {0, -1, 0}, {0, 1, 0}, kUnlimited, kAllLayers, true, 5, 10},
      {"from inside the capsule cap", {-10, 3.8f, 0}, {0, -1, 0}, kUnlimited, kAllLayers, false, 1, 3.8f},
      {"onto the capsule", {-10, 10, 0}, {0, -1, 0}, kUnlimited, kAllLayers, false, 3, 6},
      {"onto the mesh", {0, 5, 10}, {0, 0, 1}, kUnlimited, kAllLayers, false, 4, 9},
      {"from inside the mesh", {0, 5, 20}, {0, 0, 1}, 30.0f, kAllLayers, false, 0, 0},
      {"far away, unlimited", {0, 5000, 0}, {0, -1, 0}, kUnlimited, kAllLayers, false, 1, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = w.raycast(c.origin, c.dir, c.maxDistance, c.mask, c.triggers);
    // 0 can stand for no hit because the fixture's user ids start at 1.
    if (c.user == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, c.user);
    // The tolerance is 1 mm up to a distance of 1 and grows with the distance beyond that, to 5
    // for the ray from 5000 up, in line with float precision losses on long rays.
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f * std::max(1.0f, c.distance));
    // Distances are in world units whatever the length of dir: the row with (0, -10, 0) still
    // expects 5.
    glm::vec3 d = glm::normalize(c.dir);
    // Each hit in the table meets a flat face head-on or a round shape at its nearest point, so
    // the normal is exactly opposite to the ray.
    EXPECT_NEAR(glm::dot(hit->normal, d), -1.0f, 1e-3f) << "normal faces the ray";
    EXPECT_NEAR(glm::length(hit->point - (c.origin + d * hit->distance)), 0.0f, 1e-2f);
  }
}

TEST_F(PhysicsRay, AllHitsNearestFirstBySameRules) {
  auto users = [](const std::vector<RayHit>& hits) {
    std::vector<std::uint64_t> u;
    for (const RayHit& h : hits) u.push_back(h.userId);
    return u;
  };
  // Along x at height 1: the capsule, then the sphere; the ground box lies below.
  auto across = w.raycastAll({-20, 1, 0}, {1, 0, 0});
  EXPECT_EQ(users(across), (std::vector<std::uint64_t>{3, 2}));
  ASSERT_EQ(across.size(), 2u);
  // The capsule's near side is at x = -10.5, 9.5 from the start at -20; the sphere's is at 9, a
  // distance of 29.
  EXPECT_NEAR(across[0].distance, 9.5f, 1e-3f);
  EXPECT_NEAR(across[1].distance, 29.0f, 1e-3f);
  EXPECT_EQ(users(w.raycastAll({-20, 1, 0}, {1, 0, 0}, kUnlimited, ~(1u << 1))), (std::vector<std::uint64_t>{3}));
  // A reach of 20 lies between the two distances, so only the capsule is left.
  EXPECT_EQ(users(w.raycastAll({-20, 1, 0}, {1, 0, 0}, 20.0f)), (std::vector<std::uint64_t>{3}));
  // Down through the trigger: only when asked for.
  EXPECT_EQ(users(w.raycastAll({0, 12, 0}, {0, -1, 0})), (std::vector<std::uint64_t>{1}));
  // The trigger's top at 11 is met before the ground at 0, hence 5 before 1.
  EXPECT_EQ(users(w.raycastAll({0, 12, 0}, {0, -1, 0}, kUnlimited, kAllLayers, true)),
            (std::vector<std::uint64_t>{5, 1}));
  EXPECT_TRUE(w.raycastAll({0, 15, 0}, {0, 1, 0}).empty());
}

TEST(PhysicsRayBody, RayFromBodyCentreIgnoresItsOwnColliders) {
  PhysicsWorld w;
  w.addCollider(boxAt({0, -1, 0}, {50, 1, 50}, 1));
  BodyId b = bodyAt(w, {0, 10, 0}, 77, false);
  w.addCollider(attached(b, Shape::box({1, 0.5f, 2}), 78));
  w.addCollider(attached(b, Shape::capsule(0.3f, 2.0f), 79, {0, -0.5f, 0}));
  w.step(kDt);
  // The start lies inside both of the body's shapes (the box covers y 9.5 to 10.5, the capsule 8.5
  // to 10.5), so both are passed over and the ray reaches the ground 10 below.
  auto hit = w.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->userId, 1u);
  EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
  auto fromOutside = w.raycast({0, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(fromOutside.has_value());
  EXPECT_EQ(fromOutside->userId, 78u);
  EXPECT_EQ(fromOutside->bodyUserId, 77u);
  // From 20 down to the box's top at 10.5.
  EXPECT_NEAR(fromOutside->distance, 9.5f, 1e-3f);
}

TEST(PhysicsBody, GravitySwitchedOnMidFlight) {
  PhysicsWorld w;
  BodyId b = bodyAt(w, {0, 100, 0}, 1, false);
  w.addCollider(attached(b, Shape::box({0.5f, 0.5f, 0.5f}), 2));
  for (int i = 0; i < 50; ++i) w.step(kDt);
  // Exact comparison: with no speed and no gravity the position must not change by even one bit.
  EXPECT_EQ(w.pose(b).position.y, 100.0f) << "floats while gravity is off";
  // The body has been still for a second by now, and switching gravity on must set it moving
  // again.
  w.setUseGravity(b, true);
  for (int i = 0; i < 50; ++i) w.step(kDt);
  EXPECT_NEAR(w.linearVelocity(b).y, -9.81f, 0.05f);
  // Free fall for 1 s gives 4.905. Stepping with the speed updated first gives 9.81 * 0.02 * 0.02
  // * (50 * 51 / 2), about 5.0, so the margin has to cover that 0.1.
  EXPECT_NEAR(w.pose(b).position.y, 100.0f - 0.5f * 9.81f, 0.15f);
}

TEST(PhysicsBody, ForceModes) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step of 0.02 s, mass 2, push 10 along x
  };
  // Force and Acceleration act over the step and are scaled by its length; Impulse and
  // VelocityChange act at once. Force and Impulse are divided by the mass. For a push of 10 on
  // mass 2 the speeds are 0.1, 0.2, 5 and 10.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * kDt},
      {ForceMode::Acceleration, 10.0f * kDt},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsWorld w;
    BodyDesc d;
    d.mass = 2;
    d.useGravity = false;
    BodyId b = w.addBody(d);
    w.addCollider(attached(b, Shape::sphere(0.5f), 1));
    w.addForce(b, {10, 0, 0}, c.mode);
    w.step(kDt);
    EXPECT_NEAR(w.linearVelocity(b).x, c.expectedSpeed, 1e-4f);
    // No new push before this step, so a force that was not cleared would raise the speed again.
    w.step(kDt);
    EXPECT_NEAR(w.linearVelocity(b).x, c.expectedSpeed, 1e-4f) << "a force lasts one step";
  }
}

TEST(PhysicsBody, FrozenRotationKeepsOrientationOnImpact) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    PhysicsWorld w;
    w.addCollider(boxAt({0, -1, 0}, {10, 1, 10}, 1));
    BodyDesc d;
    d.pose.position = {0, 2, 0};
    d.pose.rotation = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));
    if (frozen) d.freezeRotation = Axes::all();
    BodyId b = w.addBody(d);
    // A bar 2 long and 0.4 thick, tilted by 0.3 rad, so its low end strikes first and the blow
    // turns it unless rotation is frozen.
    w.addCollider(attached(b, Shape::box({1, 0.2f, 0.2f}), 2));
    for (int i = 0; i < 100; ++i) w.step(kDt);
    float angle = glm::angle(w.pose(b).rotation);
    if (frozen) EXPECT_NEAR(angle, 0.3f, 1e-5f);
    else EXPECT_GT(std::abs(angle - 0.3f), 0.1f) << "a tilted bar topples when free";
  }
}

TEST(PhysicsBody, FrozenPositionStopsMotion) {
  PhysicsWorld w;
  BodyId b = bodyAt(w, {0, 5, 0}, 1);
  w.addCollider(attached(b, Shape::sphere(0.5f), 2));
  w.setLinearVelocity(b, {3, 0, 0});
  // Set after the velocity, so freezing also has to stop motion the body already has, as well as
  // gravity.
  w.setFreeze(b, Axes::all(), Axes::all());
  for (int i = 0; i < 20; ++i) w.step(kDt);
  EXPECT_EQ(w.pose(b).position, glm::vec3(0, 5, 0));
}

TEST(PhysicsBody, KinematicBodyFollowsPoseAndPushes) {
  PhysicsWorld w;
  BodyDesc d;
  d.kinematic = true;
  BodyId k = w.addBody(d);
  w.addCollider(attached(k, Shape::box({0.5f, 0.5f, 0.5f}), 1));
  BodyId ball = bodyAt(w, {2, 0, 0}, 2, false);
  w.addCollider(attached(ball, Shape::sphere(0.5f), 3));
  for (int i = 1; i <= 20; ++i) {
    // A kinematic body is moved by giving it a new pose before each step. 0.1 per step of 0.02 s
    // is a speed of 5; the box's front face starts at 0.5 and meets the ball's near side at 1.5
    // after about 10 of the 20 steps.
    w.setPose(k, {{0.1f * i, 0, 0}});
    w.step(kDt);
    EXPECT_NEAR(w.pose(k).position.x, 0.1f * i, 1e-5f);
  }
  EXPECT_GT(w.pose(ball).position.x, 2.05f) << "the moving kinematic box pushed the ball";
}

TEST(PhysicsSpring, PullsBodyBackToRange) {
  PhysicsWorld w;
  BodyId b = bodyAt(w, {0, 0, 5}, 1, false);
  w.addCollider(attached(b, Shape::sphere(0.5f), 2));
  SpringDesc s;
  s.bodyA = b;
  // Only bodyA is set, so this end holds the body to the world's origin. The spring pulls once the
  // body is more than maxDistance away: it starts at 5, stretched by 4.
  s.anchorB = {0, 0, 0};
  s.spring = 50;
  s.damper = 5;
  s.maxDistance = 1;
  SpringId id = w.addSpring(s);
  ASSERT_TRUE(id);
  for (int i = 0; i < 300; ++i) w.step(kDt);
  // Inside the range of 1 the spring leaves the body alone, so it may end anywhere within it and
  // only the distance is checked.
  EXPECT_LT(glm::length(w.pose(b).position), 1.1f);
  w.removeSpring(id);
  // At 1 per second outward for 4 s a free body travels 4, which takes it past 2 from any place in
  // the range; the spring would have turned it back near 1.
  w.setLinearVelocity(b, {0, 0, 1});
  for (int i = 0; i < 200; ++i) w.step(kDt);
  EXPECT_GT(w.pose(b).position.z, 2.0f) << "removed spring holds nothing";
}

TEST(PhysicsTerrain, BodyComesToRestOnHeightfield) {
  PhysicsWorld w;
  // 129 samples 2 apart make 128 cells, 256 across. The height function works in the field's own
  // coordinates from 0 to 256.
  HeightfieldDesc hf = makeHeightfield(129, 129, 2.0f, [](float x, float z) {
    return 3.0f * std::sin(x * 0.02f) + 2.0f * std::cos(z * 0.03f);
  });
  ColliderDesc c;
  c.shape = Shape::terrain(hf);
  // Puts the middle of the field at the world's origin, so field coordinates are world coordinates
  // plus 128.
  c.pose.position = {-128, 0, -128};
  c.userId = 1;
  w.addCollider(c);
  glm::vec3 start{10, 20, 30};
  BodyDesc d;
  d.pose.position = start;
  // With rotation frozen the sphere cannot roll down the slope, and the damping takes away what
  // sliding is left.
  d.freezeRotation = Axes::all();
  d.linearDamping = 1;
  BodyId b = w.addBody(d);
  w.addCollider(attached(b, Shape::sphere(0.5f), 2));
  for (int i = 0; i < 400; ++i) w.step(kDt);
  glm::vec3 p = w.pose(b).position;
  float ground = heightAt(hf, p.x + 128, p.z + 128);
  EXPECT_NEAR(p.y - 0.5f, ground, 0.1f) << "rests on the surface (slopes are gentle)";
  EXPECT_LT(glm::length(w.linearVelocity(b)), 0.2f);
  // Rays: from above it hits at the surface, from below the terrain it does not.
  auto down = w.raycast({p.x, 50, p.z}, {0, -1, 0}, kUnlimited, ~0u);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->userId, 2u);  // the resting sphere is on top
  auto beside = w.raycast({20, 50, 20}, {0, -1, 0});
  ASSERT_TRUE(beside.has_value());
  EXPECT_EQ(beside->userId, 1u);
  // World (20, 20) is (148, 148) in the field.
  EXPECT_NEAR(beside->point.y, heightAt(hf, 148, 148), 1e-3f);
  EXPECT_GT(beside->normal.y, 0.9f);
  // The surface is one-sided: the ray crosses it on its way from -50 to 150 and still reports
  // nothing.
  EXPECT_FALSE(w.raycast({20, -50, 20}, {0, 1, 0}, 200.0f).has_value()) << "under the terrain is inside";
}

// A plateau in one corner (high x, low z) of a flat field: a body lands on each part, which a
// heightfield that misplaces the ground under a box (x and z swapped, the grid off-centre)
// would let fall through.
TEST(PhysicsTerrain, BodiesLandOnAPlateauAndBesideIt) {
  PhysicsWorld w;
  // 65 samples 4 apart again span 256. In world coordinates the plateau is x above 32 and z below
  // -32.
  HeightfieldDesc hf = makeHeightfield(65, 65, 4.0f, [](float x, float z) { return x > 160 && z < 96 ? 10.0f : 0.0f; });
  ColliderDesc c;
  c.shape = Shape::terrain(hf);
  c.pose.position = {-128, 0, -128};
  w.addCollider(c);
  struct Drop {
    glm::vec3 start;
    float ground;
  };
  // One drop in each quarter. (80, -80) is (208, 48) in the field, on the plateau. With x and z
  // swapped the plateau would lie under (-80, 80) instead, so the first two drops would both fail.
  const Drop drops[] = {{{80, 30, -80}, 10}, {{-80, 30, 80}, 0}, {{-80, 30, -80}, 0}, {{80, 30, 80}, 0}};
  std::vector<BodyId> bodies;
  for (const Drop& d : drops) {
    BodyDesc b;
    b.pose.position = d.start;
    b.freezeRotation = Axes::all();
    bodies.push_back(w.addBody(b));
    // The id is 10 plus the number of bodies so far, 11 to 14, so each collider has its own.
    w.addCollider(attached(bodies.back(), Shape::box({1, 1, 1}), 10 + bodies.size()));
  }
  for (int i = 0; i < 300; ++i) w.step(kDt);
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(w.pose(bodies[i]).position.y - 1, drops[i].ground, 0.1f) << "drop " << i;
}

TEST(PhysicsInput, BadDescriptionsAreRefusedWithAMessage) {
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it must be removed before the test returns. Log sinks
  // and the stderr switch outlive this test, which is why both are put back at the end.
  int sink = gp::addLogSink([&](std::string_view l) { lines.emplace_back(l); });
  gp::setLogToStderr(false);
  PhysicsWorld w;
  BodyDesc bad;
  bad.mass = 0;
  // A refused add returns an empty id, which converts to false.
  EXPECT_FALSE(w.addBody(bad));
  BodyId b = w.addBody(BodyDesc{});
  EXPECT_FALSE(w.addCollider(boxAt({0, 0, 0}, {0, 1, 1}, 1)));
  ColliderDesc badLayer = boxAt({0, 0, 0}, {1, 1, 1}, 1);
  // Layers run from 0 to 31, one for each bit of the 32-bit ray mask, so 32 is the first bad
  // value.
  badLayer.layer = 32;
  EXPECT_FALSE(w.addCollider(badLayer));
  // The triangle itself is valid; it is refused because a mesh may not be attached to this moving
  // body.
  ColliderDesc meshOnBody = attached(b, Shape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}), 1);
  EXPECT_FALSE(w.addCollider(meshOnBody));
  // Indices 1 and 2 point past the single vertex.
  EXPECT_FALSE(w.addCollider(attached(b, Shape::mesh({{0, 0, 0}}, {0, 1, 2}), 1)));
  ColliderDesc hf;
  // A 3 by 3 grid needs 9 heights and gets 3.
  hf.shape = Shape::terrain(HeightfieldDesc{3, 3, 1.0f, {0, 0, 0}});
  EXPECT_FALSE(w.addCollider(hf));
  // An unknown id, a zero time step and a zero direction must each be turned down without harm to
  // the world.
  w.removeCollider(ColliderId{999});
  w.step(0.0f);
  EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0}).has_value());
  gp::removeLogSink(sink);
  gp::setLogToStderr(true);
  // Nine calls above are refused, and each owes at least one line.
  EXPECT_GE(lines.size(), 9u);
  // rfind with position 0 only looks at the start of the string, so this tests for the prefix.
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("physics: ", 0), 0u) << l;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsMatchBitForBit) {
  // Builds a new world on each call, so the runs share nothing. The result holds 200 event counts,
  // then 7 floats for each of the 12 bodies, 284 in all.
  auto run = [] {
    PhysicsWorld w;
    w.addCollider(boxAt({0, -1, 0}, {20, 1, 20}, 1));
    std::vector<BodyId> bodies;
    for (int i = 0; i < 12; ++i) {
      BodyDesc d;
      d.pose.position = {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 4)};
      // The tilts and sideways offsets make the bodies hit each other off-centre, so many contacts
      // are solved and a change in their order would show in the poses.
      d.pose.rotation = glm::angleAxis(0.1f * i, glm::normalize(glm::vec3(1, 2, 3)));
      BodyId b = w.addBody(d);
      w.addCollider(attached(b, i % 2 ? Shape::sphere(0.5f) : Shape::box({0.5f, 0.4f, 0.3f}), 10 + i));
      bodies.push_back(b);
    }
    std::vector<float> out;
    for (int s = 0; s < 200; ++s) {
      w.step(kDt);
      out.push_back(static_cast<float>(w.events().size()));
    }
    for (BodyId b : bodies) {
      Pose p = w.pose(b);
      out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z});
    }
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, which is stricter than ==: 0 and -0 count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  float spread = 0;
  // Starts behind the 200 event counts and takes every seventh value, which is each body's x.
  for (size_t i = 200; i + 7 <= a.size(); i += 7) spread = std::max(spread, std::abs(a[i]));
  EXPECT_GT(spread, 0.1f) << "the stack actually moved sideways";
}
