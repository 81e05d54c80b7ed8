// HeliController's per-frame flight step: ground roll, air start, brake, hold, stall, water,
// ceiling, gear up below 2, the speed readout, boost, engine cut, cameras, scene checks.
#include <gtest/gtest.h>

#include "tests/flight/flight_scene.h"

namespace gp::test {
namespace {

// The stick is held at full pitch for the whole roll, so a joyPos.y of 0 shows that the controller
// is holding it back.
TEST(HeliFlight, GroundRollIgnoresPitchUntilReadout180) {
  FlightFixture f({.throttle = 1});
  Aircraft_Handle::position(*f.world) = {0, 1};
  // The speed creeps up at 0.1·dt; below readout 180 the pitch stick does nothing.
  int frames = 0;
  // Stopping at 175 leaves a margin of 5 below the threshold, so the checks inside never run on
  // the frame that crosses 180. The limit of 1800 frames, 30 s at 60 frames a second, ends the
  // loop if the speed never rises.
  while (f.heli->displayV / 1.35f < 175 && frames < 60 * 30) {
    f.step();
    ++frames;
    ASSERT_EQ(f.heli->joyPos.y, 0) << "frame " << frames;
    ASSERT_FLOAT_EQ(f.height(), 2) << "held on its gear";
  }
  EXPECT_GT(frames, 60 * 3) << "the roll takes seconds, not frames";
  f.step(60 * 3);
  EXPECT_GE(f.heli->displayV / 1.35f, 180);
  EXPECT_GT(f.heli->joyPos.y, 0) << "the stick pitches once the readout reached 180";
  EXPECT_GT(f.aircraft->transform().position().z, 10) << "it rolled forward";
}

// The fixed speed lasts one second, and the fixture has already run one frame. After step(50) that
// makes 51 frames, about 0.85 s, still inside it; 20 more make 71, about 1.18 s, just past it.
TEST(HeliFlight, AirStartFlies04ForOneSecondWithGearUp) {
  FlightFixture f({.start = {0, 60, 0}, .isFly = true, .throttle = 0});
  EXPECT_FALSE(f.heli->isLandingGear);
  auto* gear = f.world->findAny("gear")->get<Animation>();
  // At speed 50 the 2 s clip is over in 0.04 s, so the gear is up almost at once.
  EXPECT_EQ(gear->state("aircraft_landing_Gear")->speed, 50);
  f.step(50);
  EXPECT_FLOAT_EQ(f.heli->speed, 0.4f) << "fixed whatever the throttle";
  EXPECT_TRUE(f.heli->isFly);
  f.step(20);
  EXPECT_FALSE(f.heli->isFly);
  EXPECT_LT(f.heli->speed, 0.4f) << "then it follows the throttle (0)";
  EXPECT_FALSE(HeliController::isGravity(*f.world));
}

// Speed and throttle start equal at 0.5, so the drop comes from the brake and not from the speed
// following the slider. Dragging the slider along is what keeps the aircraft from speeding up
// again on release.
TEST(HeliFlight, BrakeDragsTheThrottleAndReleaseLeavesIt) {
  FlightFixture f({.throttle = 0.5f});
  f.heli->speed = 0.5f;
  (*f.world).state<MissionState>().isBreakPressed = true;
  f.step(30);
  float braked = f.heli->speed;
  EXPECT_LT(braked, 0.5f * 0.7f);
  EXPECT_FLOAT_EQ(f.throttle->value(), braked) << "the slider follows the braking";
  (*f.world).state<MissionState>().isBreakPressed = false;
  f.step(10);
  EXPECT_FLOAT_EQ(f.throttle->value(), braked) << "released: the slider stays where it stopped";
}

TEST(HeliFlight, HoldZeroesBoostThenEasesBack) {
  FlightFixture f({.start = {0, 60, 0}, .throttle = 1, .speed = 0.8f});
  (*f.world).state<ActivatorState>().buttonHold = true;
  f.step(60);
  EXPECT_EQ(f.heli->speedBoost, 0);
  EXPECT_LT(f.heli->speed, 0.8f * 0.5f);
  EXPECT_TRUE(f.shown("btnHold"));
  (*f.world).state<ActivatorState>().buttonHold = false;
  f.step(30);
  EXPECT_FALSE(f.shown("btnHold"));
  float half = f.heli->speedBoost;
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 0.5f) << "0.8·dt easing, not a jump";
  f.step(300);
  EXPECT_NEAR(f.heli->speedBoost, 1.0f, 0.05f) << "toward the shown face x1";
}

// The scene starts at 0.5 so that the fixture's own first frame does not stall the aircraft; the
// speed is cut only after gravity has been seen to be off.
TEST(HeliFlight, StallSwitchesGravityAndTheFallingCamera) {
  FlightFixture f({.start = {0, 60, 0}, .throttle = 0, .speed = 0.5f});
  EXPECT_FALSE(HeliController::isGravity(*f.world));
  f.heli->speed = 0.001f;
  f.step();
  EXPECT_TRUE(HeliController::isGravity(*f.world));
  EXPECT_TRUE(f.aircraft->get<Rigidbody>()->useGravity);
  EXPECT_TRUE(f.camera("cam4")->enabled());
  EXPECT_FALSE(f.camera("cam0")->enabled());
  // Taken after the switch, so the fall measured below happens entirely with gravity on.
  float y0 = f.height();
  f.step(60);
  EXPECT_LT(f.height(), y0 - 1) << "falls under gravity";
}

// Gravity comes on here as in a stall, but at the starting height of 2 and over water the view
// stays on cam0.
TEST(HeliFlight, SlowOverWaterSinksWithoutCameraChange) {
  FlightFixture f({.throttle = 0});
  (*f.world).state<CrashState>().isWater = true;
  f.step(60);
  EXPECT_TRUE(HeliController::isGravity(*f.world));
  EXPECT_TRUE(f.camera("cam0")->enabled());
  EXPECT_FALSE(f.camera("cam4")->enabled());
  EXPECT_LT(f.height(), 1.5f) << "no ground hold over water";
}

// Starting 0.1 under the ceiling with the nose up makes the climb reach the cap well within the
// 120 frames. The height must stay strictly below 150 on each frame, not just at the end.
TEST(HeliFlight, CeilingCapsTheHeight) {
  FlightFixture f({.start = {0, 149.9f, 0}, .throttle = 1, .speed = 1});
  f.heli->rot.x = -60;  // nose up
  Aircraft_Handle::position(*f.world) = {0, -1};
  for (int i = 0; i < 120; ++i) {
    f.step();
    ASSERT_LT(f.height(), 150.0f);
  }
  EXPECT_NEAR(f.height(), 150 - 0.001f, 1e-3);
}

// One combination of gear and surface, and whether the aircraft is put back to height 2.
struct GroundHoldCase {
  const char* name;
  bool gearDown;
  bool water;
  bool held;
};

class GroundHold : public ::testing::TestWithParam<GroundHoldCase> {};

// The aircraft is placed at 1.9, so a working hold has to lift it within a single frame. The other
// cases only need to stay below 2, since how far they sink is not the point.
TEST_P(GroundHold, HeldAt2OnlyWithGearDownOverGround) {
  const auto& c = GetParam();
  FlightFixture f({.throttle = 0});
  Vec3 p = f.aircraft->transform().position();
  f.aircraft->transform().setPosition({p.x, 1.9f, p.z});
  f.heli->isLandingGear = c.gearDown;
  f.heli->speed = 0.5f;  // above the sinking speed
  (*f.world).state<CrashState>().isWater = c.water;
  f.step();
  if (c.held)
    EXPECT_FLOAT_EQ(f.height(), 2);
  else
    EXPECT_LT(f.height(), 2);
}

// GearUp and OverWater each change one condition of GearDown, so a failure points at that
// condition.
INSTANTIATE_TEST_SUITE_P(Cases, GroundHold,
                         ::testing::Values(GroundHoldCase{"GearDown", true, false, true},
                                           GroundHoldCase{"GearUp", false, false, false},
                                           GroundHoldCase{"OverWater", true, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Below the stall height and too slow for the stick, nothing else brings an aircraft down: it
// settles onto its gear over ground, and only there.
struct SettleCase {
  const char* name;
  float height, speed;
  bool gearDown;
  float after;  // the height a second later
};

class Settle : public ::testing::TestWithParam<SettleCase> {};

// The gravity check tells settling apart from a stall, which could also bring the height down.
TEST_P(Settle, AStoppedAircraftJustAboveItsWheelsSettlesOntoThem) {
  const auto& c = GetParam();
  FlightFixture f({.throttle = 0});
  Vec3 p = f.aircraft->transform().position();
  f.aircraft->transform().setPosition({p.x, c.height, p.z});
  f.heli->isLandingGear = c.gearDown;
  f.heli->speed = c.speed;
  f.stepSeconds(1);
  EXPECT_NEAR(f.height(), c.after, 0.02f);
  EXPECT_FALSE(HeliController::isGravity(*f.world)) << "no stall";
}

// Speed 0.08 still settles and 0.3 does not, so the limit lies between them. At exactly 2.3 the
// aircraft must settle rather than stall. With the gear up it stays at 2.2.
INSTANTIATE_TEST_SUITE_P(Cases, Settle,
                         ::testing::Values(SettleCase{"Stopped", 2.2f, 0, true, 2},
                                           SettleCase{"StoppedAtTheStallHeight", 2.3f, 0, true, 2},
                                           SettleCase{"BarelyAbove", 2.05f, 0.001f, true, 2},
                                           SettleCase{"CreepingSlowerThanTheStick", 2.25f, 0.08f, true, 2},
                                           SettleCase{"FastEnoughToFly", 2.2f, 0.3f, true, 2.2f},
                                           SettleCase{"GearUp", 2.2f, 0, false, 2.2f}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ReadoutCase {
  float speed;
  const char* text;
};

class SpeedReadout : public ::testing::TestWithParam<ReadoutCase> {};

// speedo() is called directly, with no frame in between, so the speed cannot drift towards the
// throttle before it is read.
TEST_P(SpeedReadout, RoundsAndPadsToThreeDigits) {
  FlightFixture f;
  f.heli->speed = GetParam().speed;
  f.heli->speedo();
  EXPECT_EQ(f.world->findAny("speedText")->get<Text>()->text(), GetParam().text);
}

// The expected texts fit speed × 600 / 1.35: 0.001 gives 0.44 and shows 000, 0.01 gives 4.4 and
// shows 004, 0.3 gives 133.3, and 1.35 gives 600.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedReadout,
                         ::testing::Values(ReadoutCase{0, "000"}, ReadoutCase{0.001f, "000"},
                                           ReadoutCase{0.01f, "004"}, ReadoutCase{0.3f, "133"},
                                           ReadoutCase{1, "444"}, ReadoutCase{1.35f, "600"}));

// Full throttle would raise the speed if the flight step ran, so an unchanged 0.34 proves the
// freeze. The volume is 0.34 / 3.4 + 0.03 = 0.13, read from the aircraft's own source and not the
// engine child's.
TEST(HeliFlight, FrozenStepsOnlyUpdateTheVolume) {
  FlightFixture f({.throttle = 1});
  f.heli->speed = 0.34f;
  (*f.world).state<MissionState>().end_fuel_once = true;
  Vec3 p = f.aircraft->transform().position();
  f.step(10);
  EXPECT_EQ(f.aircraft->transform().position(), p);
  EXPECT_FLOAT_EQ(f.heli->speed, 0.34f);
  EXPECT_FLOAT_EQ(f.aircraft->get<AudioSource>()->volume, 0.34f / 3.4f + 0.03f);
}

// The two directions differ: switching on eases towards 1.35 over many frames, switching off sets
// 1 at once, which is why no step follows the second press.
TEST(HeliFlight, BoostToggleSwapsFacesAndTarget) {
  FlightFixture f({.start = {0, 60, 0}, .throttle = 1, .speed = 1});
  f.aircraft->sendMessage("boostButton");
  EXPECT_TRUE(f.heli->isBoost);
  EXPECT_TRUE(f.shown("xxBtn"));
  EXPECT_FALSE(f.shown("x1Btn"));
  f.step(600);
  EXPECT_NEAR(f.heli->speedBoost, 1.35f, 1e-3);
  f.aircraft->sendMessage("boostButton");
  EXPECT_FALSE(f.heli->isBoost);
  EXPECT_EQ(f.heli->speedBoost, 1);
  EXPECT_TRUE(f.shown("x1Btn"));
}

// The boost is a latch for flying; it lets go when the wheels are back on the ground after
// flying, so a roll-out is not at full boost. A take-off roll keeps it, and so does a press on
// the ground after the touchdown.
TEST(HeliFlight, BoostLetsGoAtTouchdown) {
  FlightFixture f({.throttle = 1});
  f.aircraft->sendMessage("boostButton");
  f.step(30);
  EXPECT_TRUE(f.heli->isBoost) << "boosting down the runway";
  Vec3 p = f.aircraft->transform().position();
  // Being lifted to 12 is what sets the take-off flag; the release at touchdown needs a flight
  // before it.
  f.aircraft->transform().setPosition({p.x, 12, p.z});
  f.step();
  ASSERT_TRUE(HeliController::isTakeOff(*f.world));
  EXPECT_TRUE(f.heli->isBoost) << "and on in the air";
  p = f.aircraft->transform().position();
  f.aircraft->transform().setPosition({p.x, 1.95f, p.z});  // the wheels meet the runway
  // Levelled so that leftover pitch does not disturb the touchdown on the next frame.
  f.heli->rot = Vec3(0);
  f.step();
  EXPECT_FLOAT_EQ(f.height(), 2);
  EXPECT_FALSE(f.heli->isBoost);
  EXPECT_TRUE(f.shown("x1Btn"));
  EXPECT_FALSE(f.shown("xxBtn"));
  f.aircraft->sendMessage("boostButton");
  // Several grounded frames show that the release happens once at touchdown and not on each frame
  // with the wheels down.
  f.step(5);
  EXPECT_TRUE(f.heli->isBoost) << "pressed again on the ground, it stays on";
}

// The fixture has run only one frame, so the controller has no body yet and the message has to
// fetch it itself before turning gravity on.
TEST(HeliFlight, EngineCutBeforeTheBodyIsFetchedStillFalls) {
  FlightFixture f({.start = {0, 60, 0}, .speed = 0.5f});
  ASSERT_EQ(f.heli->rig, nullptr) << "fetched only 0.1 s after start";
  f.aircraft->broadcastMessage("fuel_end_force");
  EXPECT_NE(f.heli->rig, nullptr);
  EXPECT_TRUE(f.heli->rig->useGravity);
  EXPECT_TRUE(HeliController::isGravity(*f.world));
  EXPECT_TRUE(f.camera("cam4")->enabled());
}

// Six presses cover the wrap: the fifth returns to cam0 and the sixth goes on to cam1. The engine
// sound is heard only from cam0 and the fly sound only from the others. The destroy message then
// arrives with cam1 active.
TEST(HeliCameras, SwitchCameraCyclesAndMutesByMainCamera) {
  FlightFixture f;
  EXPECT_TRUE(f.camera("cam0")->enabled());
  auto* engine = f.world->findAny("engine")->get<AudioSource>();
  auto* fly = f.world->findAny("flySound")->get<AudioSource>();
  const char* names[] = {"cam0", "cam1", "cam2", "cam3", "cam4"};
  for (int k = 1; k <= 6; ++k) {
    f.aircraft->broadcastMessage("switchCamera");
    int want = k % 5;
    EXPECT_EQ(f.heli->camera_Index, want);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.camera(names[i])->enabled(), i == want) << "press " << k;
    EXPECT_EQ(engine->mute, want != 0);
    EXPECT_EQ(fly->mute, want == 0);
  }
  f.aircraft->sendMessage("planecontroller_destroy");
  for (const char* n : names) EXPECT_FALSE(f.camera(n)->enabled());
  EXPECT_TRUE(f.camera("crashCam")->enabled());
}

// Uses the plain Fixture because the load is meant to throw, which inside FlightFixture's
// constructor would leave no object to inspect.
TEST(HeliScene, TooFewCamerasIsRefusedNamingTheField) {
  Fixture f;
  try {
    f.load(flightScene({.cameras = 4}));
    FAIL() << "a scene with four cameras was accepted";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("All_camera"), std::string::npos) << e.what();
  }
  EXPECT_EQ(f.world->find("Aircraft"), nullptr) << "nothing of the refused scene stays";
}

}  // namespace
}  // namespace gp::test
