// Ambient motion: the waypoint follower, bobbing, blinking on hidden objects, alternating
// arrows, the self-hiding element and the finger-turned item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "game/scenery/scenery.h"
#include "tests/support/fixture.h"
#include "tests/support/log_capture.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// Runs the ambient components in tiny JSON scenes and checks them after a set number of frames or
// seconds. Time passes only when a test steps the world, so a check can sit just before or just
// after a deadline. Changes made between steps, such as hiding an object or moving a finger, are
// generally followed by a step before their effect is checked. The finger tests share a fixture
// with physics switched on, while the others run on the plain one.
TEST(WayPointFollower, WithoutPointsLogsAndStaysDisabled) {
  Fixture f;
  LogCapture log;
  f.load(json::parse(R"({"name":"W","objects":[{"name":"boat","components":[{"type":"WayPoint"}]}]})"));
  f.step(5);
  GameObject* boat = f.world->find("boat");
  EXPECT_TRUE(log.has("No waypoints on boat"));
  EXPECT_FALSE(boat->get<WayPoint>()->enabled());
  EXPECT_EQ(boat->transform().position(), Vec3(0));
}

TEST(WayPointFollower, LoopsOrStopsAfterTheLastPoint) {
  for (bool loop : {false, true}) {
    Fixture f;
    json scene = json::parse(R"({"name":"W","objects":[
        {"name":"p0","position":[0,0,20]},{"name":"p1","position":[20,0,20]},
        {"name":"boat","components":[{"type":"WayPoint","fields":{"waypoints":["p0","p1"],"speed":2,
          "damping":2,"waypointRadius":3}}]}]})");
    // The boat is the third object in the scene, so index 2 has to follow if objects are added
    // before it.
    scene["objects"][2]["components"][0]["fields"]["loop"] = loop;
    f.load(scene);
    GameObject* boat = f.world->find("boat");
    auto* w = boat->get<WayPoint>();
    bool reachedFirst = false;
    // At most 3600 frames, a minute at 60 Hz, so a boat that never arrives fails the checks below
    // instead of hanging the test. Without loop the run ends when the component disables itself.
    for (int i = 0; i < 60 * 60 && w->enabled(); ++i) {
      f.step();
      if (w->targetwaypoint == 1) reachedFirst = true;
      // The target is also 0 before the first point is reached, so the wrap back to 0 counts only
      // after it has been 1.
      if (loop && reachedFirst && w->targetwaypoint == 0) break;
    }
    EXPECT_TRUE(reachedFirst) << "loop " << loop;
    EXPECT_EQ(w->targetwaypoint, 0);
    EXPECT_EQ(w->enabled(), loop) << "without loop it disables itself at the end";
    // The second point counts as reached within its radius of 3, so the boat ends near it rather
    // than on it. The extra 0.5 is slack.
    EXPECT_LE(glm::length(boat->transform().position() - Vec3(20, 0, 20)), 3.5f);
    if (!loop) {
      Vec3 p = boat->transform().position();
      f.step(30);
      EXPECT_EQ(boat->transform().position(), p) << "stopped";
    }
  }
}

TEST(Bobbing, MovesPerFrameWithinItsRateRange) {
  Fixture f;
  f.load(json::parse(R"({"name":"B","objects":[{"name":"coin","position":[0,5,0],
      "components":[{"type":"FloatScript","fields":{"height":0.5}}]}]})"));
  GameObject* coin = f.world->find("coin");
  f.step();
  auto* b = coin->get<FloatScript>();
  EXPECT_GE(b->randomInterval, 1.0f);
  EXPECT_LE(b->randomInterval, 2.2f);
  // Taken after a first step, so the difference below is the movement of a single frame.
  float y0 = coin->transform().position().y;
  f.step();
  // The cosine is a speed, and its value at mid-frame stands in for the average over the whole
  // frame. Half of a 1/60 s frame is about 0.0083 s.
  float t = float(f.world->time().time) - 0.5f / 60;  // the middle of the frame
  EXPECT_NEAR(coin->transform().position().y - y0, std::cos(t * b->randomInterval) * 0.5f, 1e-3f)
      << "a 60 Hz frame rises by cos(t x rate) x height";
}

// A bobbing star stays on its swing about where it was placed, whatever the frame rate, and
// stands still while the game is paused: what collects it is a box around that place.
TEST(Bobbing, KeepsToItsPlaceAtAnyFrameRateAndThroughPauses) {
  for (float hz : {30.0f, 60.0f, 144.0f, 500.0f}) {
    SCOPED_TRACE("at " + std::to_string(int(hz)) + " Hz");
    Fixture f;
    f.load(json::parse(R"({"name":"B","objects":[{"name":"coin","position":[0,50,0],
        "components":[{"type":"FloatScript","fields":{"height":0.03}}]}]})"));
    GameObject* coin = f.world->find("coin");
    // A height of 0.03 per frame at 60 Hz is a peak speed of 1.8 m/s. Summed over a cosine of rate
    // 1 that swings 1.8 m to either side, and doubled it is 3.6, so the coin must stay between
    // 46.4 and 53.6.
    const float reach = 2 * 0.03f * 60 / 1.0f;  // twice the swing at the slowest rate
    float lo = 50, hi = 50;
    // Steps for the given seconds at this frame rate and widens lo and hi with each frame. The two
    // keep growing across calls, so the limits at the end also cover the time before and during
    // the pause.
    auto run = [&](double seconds) {
      for (int i = 0; i < int(seconds * hz); ++i) {
        f.world->step(1.0f / hz);
        const float y = coin->transform().position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
    };
    run(10);
    // The world is still stepped for 20 s of frames; with a time scale of 0 they must not move the
    // coin.
    f.world->setTimeScale(0);  // a panel pauses the game
    const float paused = coin->transform().position().y;
    run(20);
    EXPECT_FLOAT_EQ(coin->transform().position().y, paused) << "still while paused";
    f.world->setTimeScale(1);
    run(30);
    // Even at the fastest rate, 2.2, the swing is 1.8 / 2.2 = 0.82 m to either side, well over 0.5
    // from top to bottom.
    EXPECT_GT(hi - lo, 0.5f) << "it bobs";
    EXPECT_GT(lo, 50 - reach);
    EXPECT_LT(hi, 50 + reach);
  }
}

TEST(Blink, TogglesOnlyWhileTheObjectIsVisible) {
  Fixture f;
  f.load(json::parse(R"({"name":"B","objects":[
      {"name":"shown","components":[{"type":"SpriteRenderer"},{"type":"blink"}]},
      {"name":"hidden","components":[{"type":"SpriteRenderer"},{"type":"blink"}]}]})"));
  auto* shown = f.world->find("shown")->get<SpriteRenderer>();
  GameObject* hidden = f.world->find("hidden");
  auto* hiddenSprite = hidden->get<SpriteRenderer>();
  // Both objects get one frame while active, so the hidden one is switched off after it has
  // started.
  f.step();
  hidden->setActive(false);
  // With the step before, about 0.267 s have passed, just short of the 0.27 s toggle.
  f.stepSeconds(0.25);
  EXPECT_TRUE(shown->enabled());
  f.stepSeconds(0.05);  // 0.30 s
  EXPECT_FALSE(shown->enabled()) << "first toggle after 0.27 s";
  f.stepSeconds(0.27);
  EXPECT_TRUE(shown->enabled());
  EXPECT_TRUE(hiddenSprite->enabled()) << "an inactive object's renderer is left as it is";
  // Calling the toggle directly on the hidden object changes nothing either.
  hidden->get<blink>()->toggleSprite();
  // The renderer was enabled before the call, so a single toggle that got through would show here.
  EXPECT_TRUE(hiddenSprite->enabled());
}

TEST(Arrows, AlternateEverySevenTenths) {
  Fixture f;
  f.load(json::parse(R"({"name":"A","objects":[
      {"name":"a1","components":[{"type":"MeshRenderer","fields":{"mesh":"arrow"}}]},
      {"name":"a2","components":[{"type":"MeshRenderer","fields":{"mesh":"arrow"}}]},
      {"name":"pair","components":[{"type":"animateArrow","fields":{"Arrow1":"a1","Arrow2":"a2"}}]}]})"));
  auto* a1 = f.world->find("a1")->get<MeshRenderer>();
  auto* a2 = f.world->find("a2")->get<MeshRenderer>();
  struct Step {
    double seconds;
    bool first, second;
  } steps[] = {{0.75, false, true}, {0.7, true, false}, {0.7, false, true}};
  // The seconds add up: the checks fall at 0.75, 1.45 and 2.15 s, each 0.05 s after a change at
  // 0.7, 1.4 and 2.1 s. That margin keeps frame rounding from deciding the result.
  for (const Step& s : steps) {
    f.stepSeconds(s.seconds);
    EXPECT_EQ(a1->enabled(), s.first);
    EXPECT_EQ(a2->enabled(), s.second);
  }
}

TEST(SelfHiding, HidesAfterAFreshFourSecondsOrOnBack) {
  Fixture f;
  f.load(json::parse(R"({"name":"H","objects":[{"name":"hint","components":[{"type":"disable_this"}]}]})"));
  GameObject* hint = f.world->find("hint");
  f.stepSeconds(3.9);
  EXPECT_TRUE(hint->activeSelf());
  // 3.9 s and 0.2 s make 4.1 s, so the two checks lie on either side of the 4 s limit.
  f.stepSeconds(0.2);
  EXPECT_FALSE(hint->activeSelf()) << "hidden 4 s after it was shown";
  hint->setActive(true);
  EXPECT_FALSE(hint->get<disable_this>()->is_active) << "cleared when it was hidden";
  f.stepSeconds(3.9);
  EXPECT_TRUE(hint->activeSelf()) << "a fresh 4 s";
  hint->setActive(false);
  hint->setActive(true);  // shown again before the time ran out: starts over
  // Had the earlier count carried on, 7.8 s would have passed by now and the hint would be gone.
  f.stepSeconds(3.9);
  EXPECT_TRUE(hint->activeSelf());
  f.stepSeconds(0.2);
  EXPECT_FALSE(hint->activeSelf());
  hint->setActive(true);
  // The hint has been shown for a single frame when the key comes, so the timer cannot be what
  // hides it.
  f.step();
  f.input.pressBack();
  f.step();
  EXPECT_FALSE(hint->activeSelf()) << "the back key hides it at once";
}

// A camera 10 m in front of a 4 m box, and a rig on another object that turns that box. Physics is
// on because a touch has to hit the box's collider. The constructor loads the scene, looks up the
// model and steps once, so a test starts with a running scene and yaw() has its object.
class RigFixture : public Fixture {
 public:
  RigFixture() : Fixture(RunSetup{.physics = true}) {
    load(json::parse(R"({"name":"Show","objects":[
        {"name":"cam","position":[0,0,-10],"components":[{"type":"Camera"}]},
        {"name":"model","components":[{"type":"BoxCollider","fields":{"size":[4,4,4]}}]},
        {"name":"turner","components":[{"type":"rig","fields":{"targetItem":"model","rotationRate":0.5}}]}]})"));
    model = world->find("model");
    step();
  }
  float yaw() const { return model->transform().eulerAngles().y; }
  GameObject* model = nullptr;
};

TEST(FingerRig, OneFingerOnTheItemTurnsIt) {
  RigFixture f;
  // The point (640, 360) falls on the model as the camera sees it; the miss case further down uses
  // (20, 700).
  f.input.touchDown(1, {640, 360});
  f.step();
  EXPECT_NEAR(f.yaw(), 0, 1e-3f) << "a touch that begins turns nothing";
  f.input.touchMove(1, {680, 360});
  // Two frames pass after one movement of 40 px, yet the turn is 20 degrees and not 40: a movement
  // counts once, and a finger resting afterwards adds nothing.
  f.step(2);
  EXPECT_NEAR(f.yaw(), 20, 1e-2f) << "40 px × 0.5";
}

TEST(FingerRig, IgnoresTwoFingersAndMisses) {
  struct Case {
    const char* what;
    Vec2 first;
    bool second;
  } cases[] = {{"two fingers", {640, 360}, true}, {"ray misses", {20, 700}, false}};
  for (const Case& c : cases) {
    RigFixture f;
    f.input.touchDown(1, c.first);
    // The second finger moves by the same 40 px as the first, so the item would turn if either
    // were taken alone.
    if (c.second) f.input.touchDown(2, {300, 300});
    f.step();
    f.input.touchMove(1, c.first + Vec2(40, 0));
    if (c.second) f.input.touchMove(2, {340, 300});
    // Several frames pass so that a turn arriving late would be noticed as well.
    f.step(3);
    EXPECT_NEAR(f.yaw(), 0, 1e-3f) << c.what;
  }
}

// A backdrop shown with its panel only; a cockpit shown only while its camera is on.
TEST(ShownWith, FollowsItsPanelOrItsCamera) {
  Fixture f;
  f.load(json::parse(R"({"name":"S","objects":[
      {"name":"menu"},{"name":"plane"},{"name":"cam","components":[{"type":"Camera","enabled":false}]},
      {"name":"cockpit","active":false},
      {"name":"backdrop","components":[{"type":"shown_with","fields":{"panel":"menu","objects":["plane"]}}]},
      {"name":"seat","components":[{"type":"shown_with","fields":{"camera":"cam","objects":["cockpit"]}}]}]})"));
  GameObject* menu = f.world->find("menu");
  GameObject* plane = f.world->find("plane");
  // The cockpit is inactive from the start, hence findAny here where the other objects use find.
  GameObject* cockpit = f.world->findAny("cockpit");
  Camera* cam = f.world->find("cam")->get<Camera>();
  f.step();
  EXPECT_TRUE(plane->activeSelf());
  EXPECT_FALSE(cockpit->activeSelf());
  // Both conditions flip before a single step: one component has to hide its object and the other
  // to show its own in the same frame.
  menu->setActive(false);
  cam->setEnabled(true);
  f.step();
  EXPECT_FALSE(plane->activeSelf()) << "the panel went: so does its backdrop";
  EXPECT_TRUE(cockpit->activeSelf()) << "seen from its seat";
  // The camera component itself stays enabled and only its object is switched off, so checking the
  // component's own flag would not be enough. The panel comes back in the same step to show that
  // hiding is reversible.
  cam->gameObject().setActive(false);
  menu->setActive(true);
  f.step();
  EXPECT_FALSE(cockpit->activeSelf()) << "a camera on a hidden object sees nothing";
  EXPECT_TRUE(plane->activeSelf());
}

}  // namespace
}  // namespace gp::test
