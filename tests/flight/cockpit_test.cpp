// Yoke, tilt calibration, propellers, the speedometer and the direction indicator.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/settings/settings.h"
#include "engine/ui/gui.h"
#include "game/flight/aircraft_handle.h"
#include "game/flight/instruments.h"
#include "game/flight/yoke.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// Loads the scene and returns its first root object. The outer "name" in the JSON is the scene's,
// so for the yoke scene the result is the yoke itself, not an object called Cockpit.
GameObject* one(Fixture& f, const std::string& text) {
  f.load(json::parse(text));
  return f.world->roots().front();
}

TEST(Yoke, FollowsTheStickAndEasesBackToRest) {
  Fixture f;
  GameObject* y = one(f, R"({"name":"Cockpit","objects":[{"name":"yoke","position":[1,2,3],"rotation":[0,10,0],
      "components":[{"type":"Yoke"}]}]})");
  // The stick is state held in the world, so the test writes it directly and needs no joystick
  // object in the scene.
  Aircraft_Handle::position(*f.world) = Vec2(1, 1);
  // The pitch closes a sixtieth of the remaining gap each frame, so 600 frames leave about 0.00004
  // of it. Of a travel of 0.3 that is far below the tolerance.
  f.step(600);
  Vec3 p = y->transform().localPosition();
  EXPECT_NEAR(p.y, 2.3f, 1e-3f) << "full forward stick: 0.3 along the (normalised) pitch axis";
  // The roll is multiplied on the right of the resting rotation, so the yoke turns about its own
  // forward axis and keeps its 10 degree yaw.
  Quat expected = quatFromEuler({0, 10, 0}) * angleAxis(-30, kForward);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::fabs(glm::dot(y->transform().localRotation(), expected)), 0.99999f) << "full right: -30° about roll";
  Aircraft_Handle::position(*f.world) = Vec2(0);
  f.step(900);
  // The yoke comes back to the place and rotation it was loaded with, so its offset is measured
  // from that rest and does not pile up from frame to frame.
  EXPECT_NEAR(glm::length(y->transform().localPosition() - Vec3(1, 2, 3)), 0, 1e-3f);
  EXPECT_GT(std::fabs(glm::dot(y->transform().localRotation(), quatFromEuler({0, 10, 0}))), 0.99999f);
}

TEST(Yoke, EasesByDtAndNormalisesItsAxes) {
  // Each expected slide is the axis scaled to length 1, times 0.3. For {3, 0, 4} the length is 5,
  // so the unit axis is {0.6, 0, 0.8} and the slide {0.18, 0, 0.24}. The axis of length 0.3 is
  // stretched to 1 as well, so it also slides 0.3.
  struct Case {
    Vec3 axis, slideAt30;
  } cases[] = {{{0, 0, 2}, {0, 0, 0.3f}}, {{0, 0.3f, 0}, {0, 0.3f, 0}}, {{3, 0, 4}, {0.18f, 0, 0.24f}}};
  for (const Case& c : cases) {
    Fixture f;
    json scene = json::parse(R"({"name":"Cockpit","objects":[{"name":"yoke","components":[{"type":"Yoke"}]}]})");
    // The axis is put into the parsed JSON before loading, so it reaches the component as a scene
    // field would.
    scene["objects"][0]["components"][0]["fields"] = {{"PitchAxis", {c.axis.x, c.axis.y, c.axis.z}}};
    f.load(scene);
    GameObject* y = f.world->find("yoke");
    Aircraft_Handle::position(*f.world) = Vec2(0, 1);
    f.step();
    auto* yoke = y->get<Yoke>();
    // From 0 toward 0.3 with a factor of 1/60 gives 0.005 after the first frame.
    EXPECT_NEAR(yoke->pitch, 0.3f / 60, 1e-6f) << "one frame: Lerp by dt";
    f.step(900);
    Vec3 p = y->transform().localPosition();
    EXPECT_NEAR(glm::length(p - c.slideAt30), 0, 1e-3f) << c.axis.x << "," << c.axis.y << "," << c.axis.z;
    // The component normalises the field itself, so code that reads PitchAxis after the start sees
    // the unit axis and not the scene's value.
    EXPECT_NEAR(glm::length(yoke->PitchAxis), 1, 1e-6f);
  }
}

TEST(Tilt, CalibratedReadingIsZeroAtStartAndAfterCalibrating) {
  Fixture f;
  // The device is already tilted when the scene loads, so a zero reading can only come from
  // subtracting a baseline.
  f.input.setAcceleration({0.2f, -0.6f, -0.7f});
  GameObject* g = one(f, R"({"name":"T","objects":[{"name":"tilt","components":[{"type":"AccelerometerCalibrator"}]}]})");
  f.step();
  EXPECT_EQ(AccelerometerCalibrator::CalliberatedInput(*f.world), Vec3(0));
  f.input.setAcceleration({0.5f, -0.6f, -0.5f});
  f.step();
  // The reading is the difference from the baseline: 0.5 - 0.2 = 0.3, -0.6 + 0.6 = 0 and -0.5 +
  // 0.7 = 0.2.
  EXPECT_NEAR(glm::length(AccelerometerCalibrator::CalliberatedInput(*f.world) - Vec3(0.3f, 0, 0.2f)), 0, 1e-6f);
  // The method is reached by its name as a string, so this spelling has to match the component's.
  // The acceleration stays as it was, so the zero that follows comes from the new baseline.
  g->sendMessage("Calliberate");
  f.step();
  EXPECT_EQ(AccelerometerCalibrator::CalliberatedInput(*f.world), Vec3(0));
}

TEST(Propellers, TurnPerFrameAndStopInTheFrameFailedIsSet) {
  Fixture f;
  // Set before loading, so that the 0 read after the first step proves the flag was cleared.
  Settings::SetInt("Failed", 1);
  f.load(json::parse(R"({"name":"P","objects":[
      {"name":"a","components":[{"type":"RotateProperller","fields":{"speed":10}}]},
      {"name":"b","components":[{"type":"Rotate_propeller_new","fields":{"speed_Rot":5,"y":true}}]}]})"));
  f.step();
  EXPECT_EQ(Settings::GetInt("Failed"), 0) << "a propeller's start clears the crash flag";
  GameObject* a = f.world->find("a");
  GameObject* b = f.world->find("b");
  f.step(2);
  // The step that ran the start already turned the propellers, so it counts as the first of the
  // three frames.
  EXPECT_NEAR(a->transform().localEulerAngles().z, 30, 1e-3f) << "10 a frame, three frames";
  EXPECT_NEAR(b->transform().localEulerAngles().y, 15, 1e-3f);
  // The same at 120 fps: per frame, not per second.
  f.input.beginFrame(1.0f / 120);
  // Steps the world directly, because this frame has to be half as long as the fixture's.
  f.world->step(1.0f / 120);
  // The half-length frame adds the full 10, from 30 to 40. A turn scaled by time would have
  // stopped at 35.
  EXPECT_NEAR(a->transform().localEulerAngles().z, 40, 1e-3f);
  // The flag is raised between frames, after the starts have run, so nothing clears it again. The
  // next five frames must add nothing: a stays at 40, and b at the 20 it reached in the short
  // frame.
  Settings::SetInt("Failed", 1);
  f.step(5);
  EXPECT_NEAR(a->transform().localEulerAngles().z, 40, 1e-3f);
  EXPECT_NEAR(b->transform().localEulerAngles().y, 20, 1e-3f);
}

TEST(Propellers, FirstAxisSetWins) {
  // x is taken before y, and y before z. With x and z both set only x turns, by 5, and with no
  // axis set the propeller stands still.
  struct Case {
    bool x, y, z;
    Vec3 turned;
  } cases[] = {{true, false, true, {5, 0, 0}}, {false, true, true, {0, 5, 0}}, {false, false, true, {0, 0, 5}},
               {true, true, true, {5, 0, 0}}, {false, false, false, {0, 0, 0}}};
  for (const Case& c : cases) {
    Fixture f;
    json scene = json::parse(R"({"name":"P","objects":[{"name":"p","components":[{"type":"Rotate_propeller_new"}]}]})");
    scene["objects"][0]["components"][0]["fields"] = {{"speed_Rot", 5}, {"x", c.x}, {"y", c.y}, {"z", c.z}};
    f.load(scene);
    f.step();
    Vec3 e = f.world->find("p")->transform().localEulerAngles();
    EXPECT_NEAR(glm::length(e - c.turned), 0, 1e-3f) << c.x << c.y << c.z;
  }
}

// A plane with a Rigidbody and a speedometer on the same object. Physics is on so that the
// velocity can be set, and GUI recording is on so that the draw calls can be read from gui.calls.
// Gravity is off, which leaves fly as the only source of speed. The constructor's step lets the
// components start before a test changes their fields.
class SpeedoFixture : public Fixture {
 public:
  SpeedoFixture() : Fixture(RunSetup{.physics = true, .recordGui = true}) {
    load(json::parse(R"({"name":"S","objects":[
        {"name":"readout","components":[{"type":"Text"}]},
        {"name":"plane","components":[{"type":"Rigidbody","fields":{"useGravity":false}},
          {"type":"speedometer","fields":{"dialTex":"dial","needleTex":"needle","needleHeight":100,
            "topSpeed":200,"stopAngle":-120,"topSpeedAngle":120,"speedText":"readout"}}]}]})"));
    plane = world->find("plane");
    meter = plane->get<speedometer>();
    step();
  }
  // Sets the velocity and then runs one frame, so the meter's fields already show the new speed on
  // return.
  void fly(float v) {
    plane->get<Rigidbody>()->setVelocity({0, 0, v});
    step();
  }
  GameObject* plane = nullptr;
  speedometer* meter = nullptr;
};

TEST(Speedometer, ReadsTheSameAtAnyFrameRate) {
  SpeedoFixture f;
  f.fly(50);
  const double at60 = f.meter->kph;
  // The field holds a sixtieth of the plain conversion: 50 units a second would be 180 km/h, and
  // kph reads 3.
  EXPECT_NEAR(at60, 50 * 3.6 / 60, 1e-4);
  EXPECT_NEAR(f.meter->mph, 50 * 2.237 / 60, 1e-4);
  EXPECT_EQ(f.world->find("readout")->get<Text>()->text(), formatFixed(f.meter->displayV, 3));
  f.input.beginFrame(1.0f / 120);
  f.world->step(1.0f / 120);
  // The velocity is unchanged and the frame is half as long, so a reading scaled by the frame time
  // would have halved.
  EXPECT_NEAR(f.meter->kph, at60, 1e-4) << "the frame rate no longer changes the reading";
  // The needle is driven by speedMov, which is twice the displayed value.
  EXPECT_FLOAT_EQ(f.meter->speedMov, f.meter->displayV * 2);
}

TEST(Speedometer, MeasuredMotionReadsAnAircraftMovedByCode) {
  Fixture f;
  // The plane has no Rigidbody and the meter sits on another object, so the speed can only come
  // from how far the body has moved between frames.
  f.load(json::parse(R"({"name":"S","objects":[{"name":"plane"},
      {"name":"meter","components":[{"type":"speedometer","fields":{"body":"plane","measureMotion":true}}]}]})"));
  GameObject* plane = f.world->find("plane");
  auto* m = f.world->find("meter")->get<speedometer>();
  for (int i = 1; i <= 3; ++i) {
    plane->transform().setPosition({0, 0, float(i)});  // 1 unit a frame: 60 units/s
    f.step();
  }
  // 1 unit in a sixtieth of a second is 60 units a second, which reads as 3.6.
  EXPECT_NEAR(m->kph, 60 * 3.6 / 60, 1e-3);
  f.step();
  // One frame without movement brings the reading straight to 0, so the measured speed is not
  // smoothed.
  EXPECT_NEAR(m->kph, 0, 1e-9) << "standing still";
}

TEST(Speedometer, NeedleFollowsSpeedAndStopsAtTheEnds) {
  // The needle runs from -120 to 120 degrees over 0 to topSpeed: 100 of 200 is halfway, -120 + 0.5
  // * 240 = 0. Values beyond either end stop at that end, and a topSpeed of 0 rests the needle at
  // the stop angle.
  struct Case {
    float speedMov, topSpeed, angle;
  } cases[] = {{0, 200, -120}, {100, 200, 0}, {200, 200, 120}, {500, 200, 120}, {100, 0, -120}, {-5, 200, -120}};
  for (const Case& c : cases) {
    SpeedoFixture f;
    f.input.setScreenSize(800, 600);  // 4:3: the dial at its own place and size
    f.meter->topSpeed = c.topSpeed;
    // Written after the fixture's step and drawn without another one, because a step would work
    // speedMov out again from the velocity.
    f.meter->speedMov = c.speedMov;
    // Drops whatever was recorded before, so the count below covers this one draw.
    f.gui.calls.clear();
    Gui::beginFrame(*f.world);
    f.meter->onGUI();
    ASSERT_EQ(f.gui.calls.size(), 2u) << "dial, needle";
    const GuiCall& dial = f.gui.calls[0];
    const GuiCall& needle = f.gui.calls[1];
    EXPECT_EQ(dial.text, "dial");
    EXPECT_FLOAT_EQ(dial.rect.x, 0.45f * 800);
    EXPECT_FLOAT_EQ(dial.rect.w, 0.15f * 800);
    EXPECT_FLOAT_EQ(dial.rotation, 0);
    EXPECT_EQ(needle.text, "needle");
    EXPECT_NEAR(needle.rotation, c.angle, 1e-4f) << c.speedMov << " of " << c.topSpeed;
    // On 800 by 600 the dial is 120 wide with its corner at (360, 450), which puts its centre at
    // (420, 510).
    Vec2 pivot{0.45f * 800 + 0.075f * 800, 0.75f * 600 + 0.075f * 800};
    EXPECT_NEAR(glm::length(needle.pivot - pivot), 0, 1e-3f);
    // The needle covers half of needleHeight, 50 of 100, and its rectangle ends at the pivot, so
    // unrotated it stands from 460 down to 510.
    EXPECT_FLOAT_EQ(needle.rect.y, pivot.y - 50);
    EXPECT_FLOAT_EQ(needle.rect.h, 50);
  }
}

// The face's scale: a long mark and a number every scaleStep, a short mark between, each number
// where the needle stands when the face reads it.
TEST(Speedometer, TheFaceIsNumberedWhereTheNeedleReadsIt) {
  // This face sweeps 270 degrees, from 135 to 405, and its scale ends at 600 while the fixture's
  // topSpeed stays 200. A needle at topSpeed therefore has to stand at the scale's last number.
  SpeedoFixture f;
  f.input.setScreenSize(800, 600);
  f.meter->stopAngle = 135;
  f.meter->topSpeedAngle = 405;
  f.meter->scaleTop = 600;
  f.meter->speedMov = f.meter->topSpeed;  // full scale
  f.gui.calls.clear();
  Gui::beginFrame(*f.world);
  f.meter->onGUI();
  std::vector<GuiCall> marks, numbers;
  // Scale marks are recorded as textures without a name, which tells them apart from the dial and
  // the needle.
  for (const GuiCall& c : f.gui.calls) {
    if (c.kind == "texture" && c.text.empty()) marks.push_back(c);
    if (c.kind == "label") numbers.push_back(c);
  }
  // A mark every 50 from 0 to 600 makes 600 / 50 + 1 = 13. The numbered ones are every 100, which
  // gives seven numbers, and the unit label is the eighth.
  ASSERT_EQ(marks.size(), 13u) << "0, 50, .. 600";
  ASSERT_EQ(numbers.size(), 8u) << "0 .. 6 and the unit";
  EXPECT_EQ(f.gui.calls.back().text, "needle") << "the needle over the face";
  const Vec2 pivot = f.gui.calls.back().pivot;
  for (int k = 0; k <= 6; ++k) {
    EXPECT_EQ(numbers[size_t(k)].text, std::to_string(k));
    const float a = f.meter->scaleAngle(100.0f * float(k));
    // The marks are drawn in rising order with long and short ones alternating, so the long mark
    // for number k is at index 2k.
    EXPECT_NEAR(marks[size_t(2 * k)].rotation, a, 1e-3f);
    // The number sits on the line from the pivot along the mark's direction.
    const Vec2 c = numbers[size_t(k)].rect.center() - pivot;
    // GUI y grows downward, so an angle of 135 points to the lower left and 405, the same as 45,
    // to the lower right.
    const Vec2 dir(std::cos(glm::radians(a)), std::sin(glm::radians(a)));
    // With dir of length 1 the cross product is the label's distance from the line, here at most 3
    // pixels. That alone would also accept a label on the opposite side of the pivot, which the
    // dot product below rules out.
    EXPECT_NEAR(std::fabs(c.x * dir.y - c.y * dir.x), 0, 3.0f) << k;
    EXPECT_GT(glm::dot(c, dir), 0) << k;
  }
  EXPECT_EQ(numbers.back().text, "x100");
  EXPECT_NEAR(f.gui.calls.back().rotation, f.meter->scaleAngle(600), 1e-3f) << "full scale: at the 6";
}

// On wide screens the dial keeps inside the bottom edge, about the same centre line.
TEST(Speedometer, TheDialStaysOnAWideScreen) {
  // At 1280 by 720 the dial starts at y 540, leaving 180 below it, but 0.15 of the width would be
  // 192. It therefore has to shrink, and it does so about the centre line at 0.525 of the width,
  // 672 here.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2520, 1080}}) {
    SpeedoFixture f;
    f.input.setScreenSize(w, h);
    f.gui.calls.clear();
    Gui::beginFrame(*f.world);
    f.meter->onGUI();
    ASSERT_EQ(f.gui.calls.size(), 2u);
    const Rect d = f.gui.calls[0].rect;
    EXPECT_LE(d.y + d.h, float(h)) << w << "x" << h;
    EXPECT_FLOAT_EQ(d.y, 0.75f * h);
    EXPECT_NEAR(d.x + d.w / 2, 0.525f * w, 1e-3f);
    EXPECT_NEAR(f.gui.calls[1].pivot.x, d.x + d.w / 2, 1e-3f) << "the needle turns about the dial's centre";
  }
}

TEST(Speedometer, DrawnOnlyWhileItsPanelIsShown) {
  SpeedoFixture f;
  GameObject* panel = f.world->create("gamePlay");
  // The other tests leave panel unset and the gauge still draws, so only a panel that is set and
  // inactive hides it.
  f.meter->panel = panel;
  for (bool shown : {true, false}) {
    panel->setActive(shown);
    f.gui.calls.clear();
    Gui::beginFrame(*f.world);
    f.meter->onGUI();
    EXPECT_EQ(f.gui.calls.empty(), !shown) << (shown ? "controls up" : "an end panel instead");
  }
}

// Where the arrow's tip points, seen from behind the aircraft: x right, y up on the screen.
Vec2 tipOnScreen(const GameObject& arrow, const GameObject& plane) {
  // The right-hand direction is built from the heading alone: forward turned a quarter and
  // flattened, so (0, 0, 1) gives (1, 0, 0). Bank does not affect it, but the plane must not point
  // straight up or down, where its length would be 0.
  const Vec3 tip = arrow.transform().rotation() * Vec3(0, -1, 0);  // the mesh points down its -y
  const Vec3 f = plane.transform().forward();
  const Vec3 right = glm::normalize(Vec3(f.z, 0, -f.x));
  return {glm::dot(tip, right), tip.y};
}

// The bearing is the compass direction to the target less the plane's heading. In the fifth case
// the target lies due south, 180, and the heading is 90, which leaves 90, to the right. Height
// differences play no part.
TEST(DirectionIndicator, PointsFromTheAircraftToItsTargetOnTheScreen) {
  struct Case {
    Vec3 plane;
    float heading;  // the aircraft's yaw, degrees
    Vec3 target;
    float bearing;  // 0 ahead, + right
  } cases[] = {
      {{0, 50, 0}, 0, {0, 0, 500}, 0},            // ahead and below: up, not down
      {{0, 50, 0}, 0, {300, 50, 300}, 45},        // ahead and to the right
      {{0, 50, 0}, 0, {-400, 80, 0}, -90},        // straight to the left
      {{0, 50, 0}, 0, {0, 50, -300}, 180},        // behind: down
      {{500, 20, 500}, 90, {500, 2, 0}, 90},      // heading east, the target south: right
      {{500, 20, 500}, -135, {0, 2, 0}, 0},       // heading south-west toward the origin
      {{-200, 40, 100}, 30, {-200, 2, 900}, -30}, // the zone due north, the nose 30 right of it
  };
  for (const Case& c : cases) {
    Fixture f;
    f.load(json::parse(R"({"name":"D","objects":[{"name":"plane"},{"name":"zone"},
        {"name":"arrow","components":[{"type":"indictorDir","fields":{"player_obj":"plane","targets":["zone"]}}]}]})"));
    GameObject* plane = f.world->find("plane");
    plane->transform().setPosition(c.plane);
    plane->transform().setEulerAngles({5, c.heading, 20});  // pitch and bank do not matter
    f.world->find("zone")->transform().setPosition(c.target);
    f.step();
    GameObject* arrow = f.world->find("arrow");
    auto* d = arrow->get<indictorDir>();
    // The remainder brings the difference into -180 to 180, so a target straight behind passes
    // whether angleVal is 180 or -180.
    const float off = std::remainder(d->angleVal - c.bearing, 360.0f);
    EXPECT_NEAR(off, 0, 0.05f) << c.bearing;
    const Vec2 tip = tipOnScreen(*arrow, *plane);
    const float rad = glm::radians(c.bearing);
    // Bearing 0 has to put the tip at (0, 1), straight up, and 90 at (1, 0), which is the sine and
    // cosine of the bearing.
    EXPECT_NEAR(tip.x, std::sin(rad), 1e-3f) << "bearing " << c.bearing << ": right on the screen";
    EXPECT_NEAR(tip.y, std::cos(rad), 1e-3f) << "bearing " << c.bearing << ": up on the screen";
  }
}

TEST(DirectionIndicator, LeadsThroughTheRouteThenToTheZone) {
  Fixture f;
  // g0 is turned 45 degrees, so its line runs diagonally. From (0, 380) to (10, 410) in x and z
  // the plane goes from about 14 short of that line to about 14 beyond it.
  f.load(json::parse(R"({"name":"D","objects":[{"name":"plane"},
      {"name":"g0","position":[0,50,400],"rotation":[0,45,0]},{"name":"g1","position":[400,50,800]},
      {"name":"g2","position":[0,50,1200]},{"name":"zone","position":[0,2,-300]},
      {"name":"arrow","components":[{"type":"indictorDir","fields":{"player_obj":"plane","targets":["g0","g1","g2","zone"]}}]}]})"));
  GameObject* plane = f.world->find("plane");
  auto* d = f.world->find("arrow")->get<indictorDir>();
  // Moves the plane in one jump and runs one frame, so each call counts as a straight flight from
  // the previous place. The order of the calls below therefore matters.
  auto at = [&](Vec3 p) {
    plane->transform().setPosition(p);
    f.step();
    return d->current;
  };
  EXPECT_EQ(at({0, 2, 0}), 0) << "on the runway: the first gate";
  EXPECT_EQ(at({0, 50, 380}), 0) << "short of it";
  EXPECT_EQ(at({10, 50, 410}), 1) << "through it: the next";
  EXPECT_EQ(at({0, 50, 300}), 1) << "never back";
  EXPECT_EQ(at({-380, 50, 800}), 1) << "beside the gate's plane far from it passes nothing";
  // The jump crosses g2's line about half a metre from its centre while g1 is still the target, so
  // current goes from 1 to 3.
  EXPECT_EQ(at({10, 50, 1210}), 3) << "through a later gate: the one missed is passed too";
  // From (10, 1210) the zone lies 10 aside over 1510, about 0.4 degrees off straight behind, hence
  // the tolerance of 1.
  EXPECT_NEAR(std::abs(d->angleVal), 180, 1) << "the zone is behind";
  EXPECT_EQ(at({0, 2, -600}), 3) << "the zone is never passed";
  // Hiding a target that is already passed must not move the index again.
  f.world->find("g1")->setActive(false);
  EXPECT_EQ(at({0, 2, -600}), 3);

  // A target hidden (a collectible taken) is passed at once.
  Fixture g;
  g.load(json::parse(R"({"name":"D","objects":[{"name":"plane"},{"name":"c0","position":[0,50,400]},
      {"name":"zone","position":[0,2,-300]},
      {"name":"arrow","components":[{"type":"indictorDir","fields":{"player_obj":"plane","targets":["c0","zone"]}}]}]})"));
  // Hidden before the first frame, so the arrow never leads to it and the first step already moves
  // on to the zone.
  g.world->find("c0")->setActive(false);
  g.step();
  EXPECT_EQ(g.world->find("arrow")->get<indictorDir>()->current, 1);
}

TEST(DirectionIndicator, AGateMissedWideIsPassedOnceTheAircraftIsBeyondIt) {
  // g0 faces north at z 400, g1 beyond it; the zone faces north too, south of the start.
  auto flown = [](std::vector<Vec3> path) {
    Fixture f;
    f.load(json::parse(R"({"name":"D","objects":[{"name":"plane"},
        {"name":"g0","position":[0,50,400]},{"name":"g1","position":[0,50,1200]},
        {"name":"zone","position":[0,2,-300]},
        {"name":"arrow","components":[{"type":"indictorDir","fields":{"player_obj":"plane","targets":["g0","g1","zone"]}}]}]})"));
    GameObject* plane = f.world->find("plane");
    auto* d = f.world->find("arrow")->get<indictorDir>();
    std::vector<int> seen;
    // Writing k + 1 on the left keeps an empty path from wrapping the unsigned size.
    for (size_t k = 0; k + 1 < path.size(); ++k)
      for (int i = 0; i < 20; ++i) {  // in steps of a few metres, as a flight goes
        // i stops at 19, so a leg's end point is reached only as the start of the next leg and the
        // path's last point is not flown to. A path has to run on past the line it is meant to
        // cross.
        plane->transform().setPosition(glm::mix(path[k], path[k + 1], float(i) / 20));
        f.step();
        if (seen.empty() || seen.back() != d->current) seen.push_back(d->current);
      }
    return seen;
  };
  using V = std::vector<int>;
  EXPECT_EQ(flown({{600, 50, 0}, {600, 50, 800}, {600, 50, 900}}), (V{0, 1}))
      << "600 m beside g0, north past its line: on to g1";
  EXPECT_EQ(flown({{-1500, 50, 0}, {-1500, 50, 1400}}), (V{0, 1, 2})) << "far beside both: on to the zone";
  // The southward leg crosses g0's line against the way the gate faces and does not count. The leg
  // back north does.
  EXPECT_EQ(flown({{600, 50, 500}, {600, 50, 300}, {600, 50, 600}}), (V{0, 1}))
      << "starting beyond g0's line passes nothing until it is crossed the route's way";
  EXPECT_EQ(flown({{600, 50, 500}, {600, 50, 700}}), (V{0})) << "beyond it from the start: not crossed";
  EXPECT_EQ(flown({{0, 50, 0}, {0, 50, 300}, {0, 50, 0}}), (V{0})) << "short of it, turned back";
  // The last leg crosses the zone's line at z -300 northward, which would pass a gate, yet the
  // index stays at 2.
  EXPECT_EQ(flown({{600, 50, 0}, {600, 50, 1400}, {600, 50, -400}, {600, 50, -200}}), (V{0, 1, 2}))
      << "the zone is last: crossing its line passes nothing";
}

TEST(DirectionIndicator, NoTargetsLeaveItAlone) {
  Fixture f;
  // The plane is present and off to one side, so the empty target list is the only reason for the
  // arrow to keep its rotation.
  f.load(json::parse(R"({"name":"D","objects":[{"name":"plane","position":[10,0,0]},
      {"name":"arrow","rotation":[0,0,33],"components":[{"type":"indictorDir","fields":{"player_obj":"plane","targets":[]}}]}]})"));
  Quat before = f.world->find("arrow")->transform().rotation();
  f.step(3);
  EXPECT_EQ(f.world->find("arrow")->transform().rotation(), before);
}

}  // namespace
}  // namespace gp::test
