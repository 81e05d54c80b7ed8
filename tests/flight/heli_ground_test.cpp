// HeliController near the ground and at the edges: the gear button offered and withdrawn by
// height, the brake button by height and water, the 6.5 s gear lock, route boxes, the landing
// zone completing the mission once, and the boundary time adding up across spells.
#include <gtest/gtest.h>

#include "tests/flight/flight_scene.h"

namespace gp::test {
namespace {

// One fixture runs through all the heights, so each step starts from the button state the last one
// left. The list offers and withdraws it from both sides and tests the upper edge closely: 29
// still shows it, 30 does not.
TEST(HeliGear, ButtonOfferedBetween4AndGearHideHeight) {
  FlightFixture f;  // gear_hide_height 30
  struct Step {
    float y;
    bool shown;
  };
  // Each height is held 1.5 s: time for the check and the 1 s hide animation.
  const Step steps[] = {{10, true}, {40, false}, {12, true}, {3, false}, {29, true}, {30, false}};
  for (const Step& s : steps) {
    f.freezeAt(s.y);
    f.stepSeconds(1.5);
    EXPECT_EQ(f.shown("landingGear"), s.shown) << "at height " << s.y;
  }
}

TEST(HeliGear, GroundStartShowsTheGearDownFaceFirst) {
  FlightFixture f;
  f.freezeAt(10);
  // Long enough for the button to be offered but too short for the blink; with the further second
  // below, at least 1 s has passed since the offer.
  f.stepSeconds(0.3);
  ASSERT_TRUE(f.shown("landingGear"));
  EXPECT_TRUE(f.shown("pressed"));
  EXPECT_FALSE(f.shown("unpressed"));
  auto* anim = f.world->findAny("landingGear")->get<Animation>();
  f.stepSeconds(1.0);
  EXPECT_TRUE(anim->isPlaying("landing_gear_btn_blink")) << "blinks 1 s after it is offered";
}

// Height 10 would normally offer the button, so the gravity flag, set by hand here, is the only
// thing keeping it away.
TEST(HeliGear, NotOfferedWhileFalling) {
  FlightFixture f;
  HeliController::isGravity(*f.world) = true;
  f.freezeAt(10);
  f.stepSeconds(1);
  EXPECT_FALSE(f.shown("landingGear"));
}

// The presses come at 0, 6.4 and 6.6 s. That the third one works also shows that the ignored press
// did not restart the lock, which would otherwise have run to 12.9 s.
TEST(HeliGear, ToggleLocksFor6point5Seconds) {
  FlightFixture f;
  f.freezeAt(10);
  auto* gear = f.world->findAny("gear")->get<Animation>();
  f.aircraft->broadcastMessage("landingDownGear");
  EXPECT_FALSE(f.heli->isLandingGear) << "first press raises the gear";
  EXPECT_TRUE(gear->isPlaying("aircraft_landing_Gear"));
  EXPECT_TRUE(f.shown("unpressed"));
  EXPECT_TRUE(f.shown("unpressed_txt"));
  EXPECT_FALSE(f.shown("pressed"));
  f.stepSeconds(6.4);
  f.aircraft->broadcastMessage("landingDownGear");
  EXPECT_FALSE(f.heli->isLandingGear) << "a press within 6.5 s is ignored";
  f.stepSeconds(0.2);
  f.aircraft->broadcastMessage("landingDownGear");
  EXPECT_TRUE(f.heli->isLandingGear) << "after the lock the gear comes down";
  EXPECT_LT(gear->state("aircraft_landing_Gear")->speed, 0) << "lowered by playing backwards";
  EXPECT_TRUE(f.shown("pressed"));
  EXPECT_FALSE(f.shown("unpressed"));
}

// One situation and whether the brake button is visible in it.
struct BrakeCase {
  const char* name;
  float y;
  bool water;
  bool gearDown;
  bool shown;
};

class BrakeButton : public ::testing::TestWithParam<BrakeCase> {};

TEST_P(BrakeButton, ShownOnlyOnTheGroundOverLand) {
  const auto& c = GetParam();
  FlightFixture f;
  f.heli->isLandingGear = c.gearDown;
  (*f.world).state<CrashState>().isWater = c.water;
  f.freezeAt(c.y);
  f.stepSeconds(1.5);
  EXPECT_EQ(f.shown("brakeObj"), c.shown);
}

// The last three cases each change one condition of OnGround: the surface, the gear or the height.
INSTANTIATE_TEST_SUITE_P(Cases, BrakeButton,
                         ::testing::Values(BrakeCase{"OnGround", 2, false, true, true},
                                           BrakeCase{"OverWater", 2, true, true, false},
                                           BrakeCase{"GearUp", 2, false, false, false},
                                           BrakeCase{"Airborne", 10, false, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// After lift-off the 0.67 s hide animation is still running at 0.5 s and over by 1 s, which leaves
// about 0.3 s for the controller to notice the height.
TEST(HeliBrake, TakenAwayAfterLiftOff) {
  FlightFixture f;
  f.freezeAt(2);
  f.stepSeconds(0.5);
  ASSERT_TRUE(f.shown("brakeObj"));
  f.freezeAt(8);
  f.stepSeconds(0.5);
  EXPECT_TRUE(f.shown("brakeObj")) << "hidden only when its 0.67 s animation is over";
  f.stepSeconds(0.5);
  EXPECT_FALSE(f.shown("brakeObj"));
}

// A collider with a tag, standing for the landing zone or a route box.
Collider& zone(Fixture& f, const char* tag) {
  // The world owns the object, so the returned reference is good only while it stays there.
  // Callers pass it straight to the trigger handlers instead of waiting for physics to report an
  // overlap.
  GameObject* g = f.world->create(std::string("zone_") + tag);
  g->setTag(tag);
  auto* c = g->add<BoxCollider>();
  c->isTrigger = true;
  return *c;
}

// islanded_Success reads the opposite way to its name: it is true until a landing counts and false
// afterwards.
TEST(HeliLanding, SlowStopInTheZoneCompletesOnce14SecondsLater) {
  FlightFixture f;
  Collider& landstay = zone(f, "landstay");
  f.heli->speed = 0.3f;
  f.heli->onTriggerStay(landstay);
  EXPECT_TRUE(HeliController::islanded_Success(*f.world)) << "too fast to count";
  // 0.3 is refused and 0.18 accepted, so the speed limit lies between the two.
  f.heli->speed = 0.18f;
  f.heli->onTriggerStay(landstay);
  EXPECT_FALSE(HeliController::islanded_Success(*f.world));
  EXPECT_TRUE(f.camera("completeCam")->enabled());
  EXPECT_FALSE(f.camera("cam0")->enabled());
  EXPECT_EQ(f.world->findAny("completeCam")->parent(), nullptr) << "detached, keeping its place";
  // The checks at 1.3 s and 1.5 s bracket the delay, so completion must come neither at once nor
  // much later.
  f.stepSeconds(1.3);
  EXPECT_FALSE((*f.world).state<MissionState>().isComplete);
  f.stepSeconds(0.2);
  EXPECT_TRUE((*f.world).state<MissionState>().isComplete);
  EXPECT_TRUE(f.heli->mov_status) << "flight frozen";
  // A second stay does nothing.
  (*f.world).state<MissionState>().isComplete = false;
  f.heli->onTriggerStay(landstay);
  f.stepSeconds(2);
  EXPECT_FALSE((*f.world).state<MissionState>().isComplete);
}

// The box reaches from z -5 to 25 and y 0 to 4, so the aircraft is inside it from the start. At
// 0.5 it is too fast to count, and the landing completes only once the brake has slowed it. The 6
// s cover both the braking and the completion delay.
TEST(HeliLanding, PhysicsTriggerCompletesARollingStop) {
  FlightFixture f({.throttle = 0});
  GameObject* runway = f.world->create("runwayZone");
  runway->setTag("landstay");
  runway->transform().setPosition({0, 2, 10});
  auto* box = runway->add<BoxCollider>();
  box->isTrigger = true;
  box->size = {20, 4, 30};
  f.heli->speed = 0.5f;  // rolls in and brakes to a stop
  (*f.world).state<MissionState>().isBreakPressed = true;
  f.stepSeconds(6);
  EXPECT_TRUE((*f.world).state<MissionState>().isComplete);
  EXPECT_GT(f.aircraft->transform().position().z, 3) << "it rolled in";
}

TEST(HeliRoute, BoxEnterShowsAlertAndExitResetsCountdown) {
  FlightFixture f;
  Collider& box = zone(f, "box_Trig");
  f.heli->onTriggerEnter(box);
  EXPECT_TRUE(f.shown("alert_for_route"));
  EXPECT_TRUE(f.heli->is_box_Trig);
  // Any value other than 10 would do; it shows that leaving the box restores the full countdown.
  f.heli->count_down = 3;
  f.heli->onTriggerExit(box);
  EXPECT_FALSE(f.shown("alert_for_route"));
  EXPECT_FALSE(f.heli->is_box_Trig);
  EXPECT_EQ(f.heli->count_down, 10);
}

TEST(HeliRoute, CountdownFailsAtZero) {
  FlightFixture f;
  // Slightly more than one frame of 1/60 s, about 0.0167, so the first call must not fail the
  // mission and the second must. The countdown then rests at exactly 0, not below it.
  f.heli->count_down = 0.02f;
  f.heli->boundry_timer();
  EXPECT_FALSE((*f.world).state<MissionState>().isFailed);
  EXPECT_EQ(f.world->findAny("counter_text")->get<Text>()->text(), "00");
  f.step();
  f.heli->boundry_timer();
  EXPECT_TRUE((*f.world).state<MissionState>().isFailed);
  EXPECT_EQ(f.heli->count_down, 0);
}

TEST(HeliBoundary, TimeOutsideAddsUpAcrossSpells) {
  FlightFixture f({.boundary = 100});
  f.freezeAt(50);
  auto* counter = f.world->findAny("counter_val")->get<Text>();
  GameObject* center = f.world->find("Center");
  // The centre is moved instead of the aircraft: 500 away is well outside the boundary of 100. The
  // second spent back inside gives the periodic check time to notice the return.
  auto spell = [&](double seconds) {
    center->transform().setPosition({0, 0, 500});  // the aircraft is outside
    f.stepSeconds(seconds);
    center->transform().setPosition({0, 0, 0});
    f.stepSeconds(1);
  };
  // Each 0.1 s check outside adds one frame's time: 10 s outside add 1/6 s × 10 ≈ 1.67.
  spell(10);
  EXPECT_NEAR(f.heli->boundry_alarming, 10 * 10 / 60.0, 0.05);
  EXPECT_FALSE(counter->enabled()) << "disabled again inside the area";
  spell(10);
  EXPECT_NEAR(f.heli->boundry_alarming, 20 * 10 / 60.0, 0.1);
  EXPECT_FALSE((*f.world).state<MissionState>().isFailed);
  // Two spells give about 3.33, and a third of 10 s would land right on the limit of 5. With 12 s
  // it adds 2 and reaches about 5.33, clearly past it.
  spell(12);
  EXPECT_TRUE((*f.world).state<MissionState>().isFailed) << "the third spell passes 5";
  // Read after the aircraft is back inside, so the failure text has to outlast the spell.
  EXPECT_EQ(counter->text(), "Mission Failed ");
}

// By the same sum the time counted is about 0.17 at 1 s, 1.17 at 7 s and 2.17 at 13 s, so both
// warnings appear well before the limit of 5 fails the mission.
TEST(HeliBoundary, FirstSpellShowsTheWarnings) {
  FlightFixture f({.boundary = 100});
  f.freezeAt(50);
  auto* counter = f.world->findAny("counter_val")->get<Text>();
  f.world->find("Center")->transform().setPosition({0, 0, 500});
  f.stepSeconds(1);
  EXPECT_TRUE(counter->enabled());
  f.stepSeconds(6);
  EXPECT_EQ(counter->text(), "Move Back To Mission");
  f.stepSeconds(6);
  EXPECT_EQ(counter->text(), "Mission Will Be Failed In Few Seconds ");
  EXPECT_TRUE(counter->enabled());
}

}  // namespace
}  // namespace gp::test
