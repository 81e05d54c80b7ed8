// Showroom and look cameras: the orbit's start clamp, swipe rate, pinch limits and its switch;
// the turn-only form; the menu camera's drift and bounce; the free-look speed decay.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "game/cameras/camera_rotate_final.h"
#include "game/cameras/look_cameras.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// Loads the scene in the constructor but does not step it, so a test can still set the orbit
// switch before the camera starts. The camera is placed about 17.8 from the aircraft, not at
// distanceInitial, so a measured 12.5 must come from the rig.
class OrbitFixture : public Fixture {
 public:
  explicit OrbitFixture(float pitch = 10, float distanceInitial = 12.5f, const char* type = "Showroom.CameraRotateFinal") {
    load({{"name", "Showroom"},
          {"objects",
           {{{"name", "aircraft"}, {"position", {5, 1, 5}}},
            {{"name", "cam"},
             {"position", {0, 3, -12}},
             {"rotation", {pitch, 30, 0}},
             {"components", {{{"type", type}, {"fields", {{"target", "aircraft"}, {"distanceInitial", distanceInitial}}}}}}}}}});
    cam = world->find("cam");
  }
  // Borrowed from the world that the base fixture holds; it must not be deleted here.
  GameObject* cam = nullptr;
};

// The two names belong to different classes, the orbiting one and the turn-only one, so their
// registry entries must differ. Scenes choose between them by the exact type string.
TEST(OrbitCamera, RegisteredUnderTwoNames) {
  EXPECT_NE(Registry::get().find("Showroom.CameraRotateFinal"), nullptr);
  EXPECT_NE(Registry::get().find("CameraRotateFinal"), nullptr);
  EXPECT_NE(Registry::get().find("Showroom.CameraRotateFinal"), Registry::get().find("CameraRotateFinal"));
}

// Half a turn is taken off a large angle, not a full one. So 350 becomes 170 and is limited to 80,
// rather than becoming -10; 300 becomes 120 and is limited as well, while 10 and 30 pass
// unchanged.
TEST(OrbitCamera, StartPitchIsClampedWithTheHalfTurnStep) {
  struct Case {
    float pitch, placed;
  } cases[] = {{350, 80}, {10, 10}, {300, 80}, {30, 30}};
  for (const Case& c : cases) {
    OrbitFixture f(c.pitch);
    showroom::CameraRotateFinal::isRotateCamera(*f.world) = true;
    f.step();
    auto* o = f.cam->get<showroom::CameraRotateFinal>();
    EXPECT_NEAR(o->y, c.placed, 1e-3f) << "start pitch " << c.pitch;
    EXPECT_NEAR(o->distanceCurrent, 12.5f, 1e-4f);
    EXPECT_NEAR(glm::length(f.cam->transform().position() - Vec3(5, 1, 5)), 12.5f, 1e-3f);
  }
  EXPECT_FLOAT_EQ(CameraRotateBase::ClampAngle(-200, -40, 80), -20);
  // The wide limits leave only the half-turn step visible: 190 − 180 = 10.
  EXPECT_FLOAT_EQ(CameraRotateBase::ClampAngle(190, -400, 400), 10);
}

// The distance from where the finger went down sets a turn per frame: 90 px give 1 degree, and the
// auto-spin adds 0.35. Because x0 is read after the touch-down frame, two later frames add 2 ×
// 1.35 = 2.7. The second move changes only the height, so the sideways rate stays the same.
TEST(OrbitCamera, HeldFingerTurnsAtARateFromWhereItWentDown) {
  OrbitFixture f;
  showroom::CameraRotateFinal::isRotateCamera(*f.world) = true;
  f.step();
  auto* o = f.cam->get<showroom::CameraRotateFinal>();
  f.input.touchDown(1, {300, 500});
  f.step();
  float x0 = o->x;
  f.input.touchMove(1, {390, 500});
  f.step();
  EXPECT_NEAR(o->x - x0, 1 + 0.35f, 1e-3f) << "90 px right: 1 degree, plus the auto-spin";
  EXPECT_TRUE(o->right);
  f.input.touchMove(1, {390, 590});
  f.step();
  EXPECT_NEAR(o->x - x0, 2 * 1.35f, 1e-3f) << "still 90 px from the start";
  EXPECT_TRUE(o->upperRight) << "an upward swipe";
  EXPECT_FALSE(o->upperLeft);
}

TEST(OrbitCamera, PinchZoomStaysWithinItsLimits) {
  struct Case {
    float initial, apart, expected;
  } cases[] = {{15, 10, 10}, {15, 4, 13}, {12.5f, 10, 10}, {12.5f, -10, 15}, {12.5f, -2, 13.5f}};
  for (const Case& c : cases) {
    OrbitFixture f(10, c.initial);
    showroom::CameraRotateFinal::isRotateCamera(*f.world) = true;
    f.step();
    f.input.touchDown(1, {500, 400});
    f.input.touchDown(2, {600, 400});
    f.step();
    // Each finger moves half the amount, so the gap of 100 px set up in the frame before changes
    // by exactly the case's value.
    f.input.touchMove(1, {500 - c.apart / 2, 400});
    f.input.touchMove(2, {600 + c.apart / 2, 400});
    f.step();
    auto* o = f.cam->get<showroom::CameraRotateFinal>();
    EXPECT_NEAR(o->distanceCurrent, c.expected, 1e-3f) << c.initial << " apart " << c.apart;
  }
}

// The switch is left unset here. The swipe flags must keep following the finger, while position
// and rotation, recorded after the first step, stay exactly equal.
TEST(OrbitCamera, SwitchedOffItTracksTouchesButDoesNotMove) {
  OrbitFixture f;
  f.step();
  Vec3 p = f.cam->transform().position();
  Quat r = f.cam->transform().rotation();
  auto* o = f.cam->get<showroom::CameraRotateFinal>();
  f.input.touchDown(1, {300, 500});
  f.step();
  f.input.touchMove(1, {120, 400});
  f.step(3);
  EXPECT_TRUE(o->left);
  EXPECT_TRUE(o->upperLeft);
  EXPECT_EQ(f.cam->transform().position(), p);
  EXPECT_EQ(f.cam->transform().rotation(), r);
  EXPECT_EQ(o->finalTarget, f.world->find("aircraft")) << "EnterShop unset: the first target";
}

// This form turns 1 degree per 80 px instead of 90 and spins by 1.1 a frame instead of 0.35. Here
// x0 is read before the finger goes down, so that frame's spin of -1.1 counts too, and the sum
// after the swipe is -1.1 + 1 + 1.1 = 1.
TEST(TurnOnlyCamera, TurnsInPlaceWithItsOwnRates) {
  OrbitFixture f(10, 12.5f, "CameraRotateFinal");
  f.step();
  auto* o = f.cam->get<look::CameraRotateFinal>();
  EXPECT_FLOAT_EQ(o->TouchArea.w, 0.75f * 1280);
  Vec3 p = f.cam->transform().position();
  float x0 = o->x;
  f.input.touchDown(1, {300, 500});
  f.step();
  EXPECT_NEAR(o->x - x0, -1.1f, 1e-3f) << "no swipe yet: spins left by 1.1 a frame";
  f.input.touchMove(1, {380, 500});
  f.step();
  EXPECT_NEAR(o->x - x0, -1.1f + 1 + 1.1f, 1e-3f) << "then 80 px right: 1, and the spin turns right";
  EXPECT_EQ(f.cam->transform().position(), p) << "the distance is not applied";
}

// The camera's x is 295 minus the drift, so it moves left as the drift grows. At 2.25 units a
// second the limit of 13 is reached after 5.8 s, and the 61 frames plus 5 s stepped here add up to
// just over 6 s, shortly after the bounce.
TEST(MenuCamera, DriftsInsideItsWindowAndBounces) {
  Fixture f;
  f.load({{"name", "Menu"},
          {"objects",
           {{{"name", "look"}, {"position", {290, 20, -40}}},
            {{"name", "menuCam"}, {"position", {295, 20, 0}},
             {"components", {{{"type", "SmoothMouseLook"}, {"fields", {{"Look_At", "look"}}}}}}}}}});
  GameObject* cam = f.world->find("menuCam");
  auto* m = cam->get<SmoothMouseLook>();
  EXPECT_EQ(SmoothMouseLook::instance(*f.world), m);
  f.step(61);  // start frame plus one second of drift
  EXPECT_NEAR(m->moveX, 2.25f * 61 / 60, 1e-3f) << "0.1 × 1.5 × 15 units per second";
  EXPECT_NEAR(cam->transform().position().x, 295 - m->MoveX_new, 1e-4f);
  EXPECT_GT(glm::dot(cam->transform().forward(),
                     glm::normalize(Vec3(290, 20, -40) - cam->transform().position())), 0.9999f);
  f.stepSeconds(5);  // 295 + moveX reaches 308 after ~5.8 s
  EXPECT_LT(m->scroleFactor, 0) << "bounced at the upper edge";
  float peak = m->MoveX_new;
  EXPECT_LT(peak, 13.0f);
  f.stepSeconds(1);
  EXPECT_LT(m->MoveX_new, peak) << "drifting back";
  // With time scale 0 the frames still run but no scaled time passes, so the drift is compared for
  // exact equality.
  f.world->setTimeScale(0);
  float held = m->moveX;
  f.step(10);
  EXPECT_EQ(m->moveX, held) << "paused: no drift";
}

// The speed moves toward zero in whole steps of 1, which may cross it: 0.05 goes to -0.95 and
// rests there. From -2.5 it climbs to -0.5 and rests, so the final value need not be zero.
TEST(FreeLook, SpeedDecaysWhileTheButtonIsUp) {
  struct Case {
    float start;
    std::vector<float> after;  // SpeedX after each frame
  } cases[] = {
      {0.05f, {-0.95f, -0.95f, -0.95f}},
      {3, {2, 1, 0, 0}},
      {-2.5f, {-1.5f, -0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.load(json::parse(R"({"name": "Look", "objects": [{"name": "cam", "components": [{"type": "MouseLookPlus2"}]}]})"));
    auto* m = f.world->find("cam")->get<MouseLookPlus2>();
    m->SpeedX = c.start;
    for (size_t i = 0; i < c.after.size(); ++i) {
      f.step();
      EXPECT_NEAR(m->SpeedX, c.after[i], 1e-5f) << "start " << c.start << " frame " << i;
    }
    EXPECT_FALSE(m->wasClicked);
  }
}

// The turn is divided by SpeedX, so a speed of 0 needs its own path. The button goes down one
// frame earlier, and both fields are set after that frame so that it cannot change them. The mouse
// then really moves, so the result of 7 is not due to missing input.
TEST(FreeLook, ZeroSpeedAddsNoTurn) {
  Fixture f;
  f.load(json::parse(R"({"name": "Look", "objects": [{"name": "cam", "position": [0, 50, 0],
      "components": [{"type": "MouseLookPlus2", "fields": {"Axis": 1}}]}]})"));
  auto* m = f.world->find("cam")->get<MouseLookPlus2>();
  f.input.mouseMove({100, 100});
  f.input.mouseButton(0, true);
  f.step();
  m->SpeedX = 0;
  m->rotationX = 7;
  f.input.mouseMove({140, 100});
  f.step();
  EXPECT_TRUE(m->wasClicked);
  EXPECT_FLOAT_EQ(m->rotationX, 7) << "speed 0: nothing added, no division by zero";
  m->SpeedX = 1;
  f.input.mouseMove({180, 100});
  f.step();
  EXPECT_FLOAT_EQ(m->rotationX, 7 + 4 * 5) << "40 px → Mouse X 4, × 5 / speed 1";
  // A NaN from a division by zero would spread into the quaternion, so one component is enough to
  // reveal it.
  EXPECT_TRUE(std::isfinite(f.world->find("cam")->transform().rotation().w));
}

}  // namespace
}  // namespace gp::test
