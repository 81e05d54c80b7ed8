// Flight camera rigs: the damped chase and its subject by aircraft number, the orbit per frame,
// the height gate, the far-water follow and its once-a-second visibility, the waypoint route.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/cameras/flight_rigs.h"
#include "game/cameras/follow_cameras.h"
#include "game/common/lerp.h"
#include "game/common/mission_state.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// Lists of pairs that start with a string become JSON objects, while the three numbers of the
// position become an array. Components and children default to empty arrays, not null.
json obj(const std::string& name, Vec3 pos, json components = json::array(), json children = json::array()) {
  return {{"name", name}, {"position", {pos.x, pos.y, pos.z}}, {"components", components}, {"children", children}};
}

// Seven aircraft stand 100 apart along x at height 50, unrotated, so number 4 is at (400, 50, 0).
// The tests take their expected heights and distances from this layout.
json aircraftRoots() {
  json a = json::array();
  for (int i = 0; i < 7; ++i) a.push_back(obj("plane" + std::to_string(i), Vec3(100.0f * i, 50, 0)));
  return a;
}

// The order must match aircraftRoots(), because the rigs use the aircraft number as an index into
// this list.
json planeRefs() {
  json r = json::array();
  for (int i = 0; i < 7; ++i) r.push_back("plane" + std::to_string(i));
  return r;
}

// With seven aircraft the valid numbers are 0 to 6; 7 and -1 are the cases just outside, where the
// rig must end up with no target.
struct ChaseCase {
  int planeNumber;
  bool hasSubject;
};

class ChaseCamera : public ::testing::TestWithParam<ChaseCase> {};

// The aircraft number is stored before the scene is loaded and stepped, and the target is checked
// after the first step. Without a subject the test ends early, once 30 frames have left the camera
// where it was placed.
TEST_P(ChaseCamera, EasesHeightAndHeadingBehindTheChosenAircraft) {
  Fixture f;
  Store_Manager::plane_number(*f.world) = GetParam().planeNumber;
  json objects = aircraftRoots();
  objects.push_back(obj("cam", Vec3(0, 0, -30),
                        {{{"type", "SmoothFollowCSharp"}, {"fields", {{"all_target", planeRefs()}}}}}));
  f.load({{"name", "Chase"}, {"objects", objects}});
  GameObject* cam = f.world->find("cam");
  f.step();
  auto* rig = cam->get<SmoothFollowCSharp>();
  if (!GetParam().hasSubject) {
    EXPECT_EQ(rig->target, nullptr);
    f.step(30);
    EXPECT_EQ(cam->transform().position(), Vec3(0, 0, -30)) << "no subject: the camera stays put";
    return;
  }
  GameObject* plane = f.world->find("plane" + std::to_string(GetParam().planeNumber));
  ASSERT_EQ(rig->target, plane);
  // One frame: the height moves by heightDamping × dt of the way toward target y + 5.
  float y0 = cam->transform().position().y;
  f.step();
  // The height closes 2/60 of the remaining gap each frame: from 0 it would rise by 55/30, about
  // 1.83. The start height is read after the first step, because that step may already have moved
  // the camera.
  float expected = Lerp(y0, 55.0f, 2.0f / 60);
  EXPECT_NEAR(cam->transform().position().y, expected, 1e-3f);
  // Settled: 10 behind the nose line (heading 0 looks along +z), 5 above.
  f.step(600);
  // In 600 frames the height gap shrinks by (29/30)^600, to practically nothing, so the tolerance
  // of 0.01 is ample. For aircraft 4 the camera settles at (400, 55, -10).
  Vec3 p = cam->transform().position(), t = plane->transform().position();
  EXPECT_NEAR(p.y, 55.0f, 1e-2f);
  EXPECT_NEAR(glm::length(Vec2(p.x - t.x, p.z - t.z)), 10.0f, 1e-2f);
  EXPECT_NEAR(p.z, -10.0f, 1e-2f);
  Vec3 toTarget = glm::normalize(t - p);
  // A dot product above 0.999 means the view direction is within about 2.6 degrees of the
  // aircraft.
  EXPECT_GT(glm::dot(cam->transform().forward(), toTarget), 0.999f) << "looks at the aircraft";
}

INSTANTIATE_TEST_SUITE_P(ByAircraftNumber, ChaseCamera,
                         ::testing::Values(ChaseCase{0, true}, ChaseCase{4, true}, ChaseCase{6, true},
                                           ChaseCase{7, false}, ChaseCase{-1, false}));

// Smooth mode counts frames, not seconds: one second turns 60 degrees at 60 fps but 120 at 120
// fps. Time scale still applies, so half speed gives 30. The turn is 1 degree a frame at scale 1,
// although OrbitDegrees is 1.1 here.
TEST(OrbitLook, SmoothModeTurnsAFixedAmountPerFrame) {
  struct Case {
    float fps, timeScale, degreesAfterOneSecond;
  } cases[] = {{60, 1, 60}, {120, 1, 120}, {60, 0.5f, 30}};
  for (const Case& c : cases) {
    Fixture f;
    json objects = json::array();
    objects.push_back(obj("pivot", Vec3(0)));
    objects.push_back(obj("cam", Vec3(10, 0, 0),
                          {{{"type", "Smooth_Look_At"},
                            {"fields", {{"target", "pivot"}, {"smooth", true}, {"OrbitDegrees", 1.1}}}}}));
    f.load({{"name", "Orbit"}, {"objects", objects}});
    f.world->setTimeScale(c.timeScale);
    GameObject* cam = f.world->find("cam");
    int frames = int(c.fps);
    // The world is stepped by hand so that the frame time follows the case's fps, with the input
    // frame begun before each world step.
    for (int i = 0; i < frames; ++i) {
      f.input.beginFrame(1.0f / c.fps);
      f.world->step(1.0f / c.fps);
    }
    Vec3 p = cam->transform().position();
    // After 60 degrees the camera is at about (5, 0, -8.66), and atan2(8.66, 5) gives 60 back. The
    // largest case, 120 degrees, stays below the 180 where atan2 would wrap.
    float turned = glm::degrees(std::atan2(-p.z, p.x));  // about +y, from +x toward -z
    EXPECT_NEAR(turned, c.degreesAfterOneSecond, 0.05f) << c.fps << " fps, scale " << c.timeScale;
    EXPECT_NEAR(glm::length(p), 10.0f, 1e-3f) << "stays on its circle";
  }
}

// The target field is left unset, so the rig must pick entry 2 of target2, which stands at (200,
// 50, 0). The camera starts 20 behind it, and that radius must survive the orbit.
TEST(OrbitLook, WithoutSceneTargetOrbitsAndFacesTheChosenAircraft) {
  Fixture f;
  Store_Manager::plane_number((*f.world)) = 2;
  json objects = aircraftRoots();
  objects.push_back(obj("cam", Vec3(200, 50, -20),
                        {{{"type", "Smooth_Look_At"}, {"fields", {{"target2", planeRefs()}, {"OrbitDegrees", 100}}}}}));
  f.load({{"name", "Orbit"}, {"objects", objects}});
  GameObject* cam = f.world->find("cam");
  f.step(10);
  Vec3 t = f.world->find("plane2")->transform().position();
  Vec3 p = cam->transform().position();
  EXPECT_NEAR(glm::length(p - t), 20.0f, 1e-3f);
  EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(t - p)), 0.999f);
  // Ten degrees on a radius of 20 shifts x by 20 × sin 10°, about 3.5, so a limit of 1 clearly
  // tells turning from standing still.
  EXPECT_GT(std::fabs(p.x - 200), 1.0f) << "10 frames of 1 degree moved it round";
}

// The gate is strict: 20.5 eases, while exactly 20 restores the start angles.
TEST(HeightGate, EasesAboveTwentyAndRestoresAtOrBelow) {
  struct Case {
    float height;
    bool eases;
  } cases[] = {{25, true}, {20.5f, true}, {20, false}, {3, false}};
  for (const Case& c : cases) {
    Fixture f;
    f.load({{"name", "Gate"},
            {"objects", {obj("cam", Vec3(0, c.height, 0), {{{"type", "CamController"}}})}}});
    GameObject* cam = f.world->find("cam");
    cam->transform().setLocalEulerAngles({10, 0, 0});
    f.input.setAxis("Horizontal", 1);
    f.input.setAxis("Vertical", 0.5f);
    f.step();  // start: rot and startPos from the angles
    auto* gate = cam->get<CamController>();
    Vec3 rot0 = gate->rot;
    // Turning the camera away from its start angles makes the two outcomes differ: above the gate
    // the x angle stays 40, at or below it the angle returns to 10.
    cam->transform().setLocalEulerAngles({40, 30, 0});
    f.step();
    EXPECT_EQ(gate->input, Vec3(1, 0.5f, 0));
    if (c.eases) {
      // The axes (1, 0.5) lead to targets of 22.5, 70 and 50 degrees. From a rot.x of 10, one
      // frame would give 10 + 12.5 × 1.75/60, about 10.36.
      EXPECT_NEAR(gate->rot.x, LerpAngle(rot0.x, 22.5f, 1.75f / 60), 1e-3f) << c.height;
      EXPECT_NEAR(gate->rot.y, LerpAngle(rot0.y, 70, 1.5f / 60), 1e-3f);
      EXPECT_NEAR(gate->rot.z, LerpAngle(rot0.z, 50, 1.5f / 60), 1e-3f);
      EXPECT_NEAR(cam->transform().localEulerAngles().x, 40, 1e-3f) << "the eased angles are not applied";
    } else {
      EXPECT_EQ(gate->rot, rot0) << c.height;
      EXPECT_NEAR(cam->transform().localEulerAngles().x, 10, 1e-3f) << "back to the start angles";
      EXPECT_NEAR(cam->transform().localEulerAngles().y, 0, 1e-3f);
    }
  }
}

TEST(FarWater, CriticallyDampedFollowKeepsHeightAndNeverOvershoots) {
  // One step of the smoothing against the closed form.
  float v = 0;
  // The velocity is passed by reference and carries the motion from one call to the next. Starting
  // at rest, this step gives k ≈ 0.111 and e ≈ 0.895, so the value moves to about 0.056 and the
  // velocity to about 6.63.
  float out = smoothDamp(0, 10, v, 0.3f, 1.0f / 60);
  float w = 2 / 0.3f, k = w / 60, e = 1 / (1 + k + 0.48f * k * k + 0.235f * k * k * k);
  float temp = (w * -10) / 60;
  EXPECT_NEAR(out, 10 + (-10 + temp) * e, 1e-5f);
  EXPECT_NEAR(v, (-w * temp) * e, 1e-4f);
  // Moving fast toward the target it would pass it: it stops on it with no velocity left.
  v = 1000;
  // With this velocity the same formula would land near 15, beyond the target of 10. The result is
  // held at 10 and the velocity cleared, so the next call does not carry on past it.
  EXPECT_FLOAT_EQ(smoothDamp(0, 10, v, 0.3f, 1.0f / 60), 10);
  EXPECT_FLOAT_EQ(v, 0);

  Fixture f;
  json objects = json::array();
  objects.push_back(obj("centre", Vec3(0)));
  objects.push_back(obj("plane", Vec3(900, 40, 30)));
  objects.push_back(obj("water", Vec3(0, -2, 0),
                        {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "water"}}}},
                         {{"type", "SmoothFollow2D"}, {"fields", {{"target", "plane"}, {"centerObject", "centre"}}}}}));
  f.load({{"name", "Water"}, {"objects", objects}});
  GameObject* water = f.world->find("water");
  auto* mesh = water->get<MeshRenderer>();
  // Two seconds cover both the settling and the first visibility check. The plane flies at y 40
  // while the water must keep its own y of -2, so only x and z are followed.
  f.step(120);
  Vec3 p = water->transform().position();
  EXPECT_NEAR(p.x, 900, 5);
  EXPECT_NEAR(p.z, 30, 1);
  EXPECT_FLOAT_EQ(p.y, -2) << "height stays";
  EXPECT_LE(p.x, 900) << "no overshoot";
  EXPECT_TRUE(mesh->enabled()) << "900 from the centre: drawn";
}

// The frame counts run two past each full second, 62 and then 124 in all, so the check has
// certainly happened by then. The plane is moved between two checks to show that the old decision
// holds until the next one.
TEST(FarWater, VisibilityIsReevaluatedOnceASecond) {
  Fixture f;
  json objects = json::array();
  objects.push_back(obj("centre", Vec3(0)));
  objects.push_back(obj("plane", Vec3(100, 0, 0)));
  objects.push_back(obj("water", Vec3(0),
                        {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "water"}}}},
                         {{"type", "SmoothFollow2D"}, {"fields", {{"target", "plane"}, {"centerObject", "centre"}}}}}));
  f.load({{"name", "Water"}, {"objects", objects}});
  auto* mesh = f.world->find("water")->get<MeshRenderer>();
  GameObject* plane = f.world->find("plane");
  f.step(30);
  EXPECT_TRUE(mesh->enabled()) << "nothing decided before the first second";
  f.step(32);  // past 1 s
  EXPECT_FALSE(mesh->enabled()) << "within 800 of the centre: hidden";
  plane->transform().setPosition({1000, 0, 0});
  f.step(30);  // 1.5 s
  EXPECT_FALSE(mesh->enabled()) << "not before the next check";
  f.step(32);  // past 2 s
  EXPECT_TRUE(mesh->enabled());
}

// The list holds the route's own object and then its children, which makes three points. The
// camera starts 5 units from the first, so the very first step already moves on to index 1.
TEST(FlyThrough, AdvancesNearEachWaypointAndWrapsAfterTheLast) {
  Fixture f;
  json route = obj("route", Vec3(0, 0, 5), {{{"type", "WaypointCam"}}},
                   {obj("w1", Vec3(0, 0, 100)), obj("w2", Vec3(0, 0, 200))});
  f.load({{"name", "Fly"},
          {"objects", {route, obj("cam", Vec3(0), {{{"type", "FlyCam"}}})}}});
  ASSERT_EQ(WaypointCam::waypoints(*f.world).size(), 3u);
  EXPECT_EQ(WaypointCam::waypoints(*f.world)[0]->name(), "route") << "its own object first";
  EXPECT_EQ(WaypointCam::waypoints(*f.world)[2]->name(), "w2");
  auto* fly = f.world->find("cam")->get<FlyCam>();
  f.step();
  EXPECT_EQ(fly->currentWaypoint, 1) << "5 units from the first point: next";
  GameObject* cam = f.world->find("cam");
  EXPECT_NEAR(cam->transform().position().z, 10.0f / 60, 1e-3f) << "moves moveSpeed × dt along its nose";
  // Fly on: it reaches w1, then w2, then wraps to the route's own object.
  int seen2 = -1;
  // The index is already 1 here, so seeing 0 can only mean it wrapped. The limit of 1800 frames is
  // 30 s, in which 10 units a second cover 300, enough to pass the last point; if it never wraps,
  // seen2 stays -1.
  for (int i = 0; i < 60 * 30 && seen2 < 0; ++i) {
    f.step();
    if (fly->currentWaypoint == 0) seen2 = i;
  }
  EXPECT_GE(seen2, 0) << "wrapped back to waypoint 0";
  // The loop ends on the frame of the wrap, so the camera is still close to w2 and has not yet
  // flown back.
  EXPECT_GT(cam->transform().position().z, 190) << "after passing w2";
}

}  // namespace
}  // namespace gp::test
