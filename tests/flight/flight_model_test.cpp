// The plain flight model: speed from throttle, brake, boost and hold; the stick's take-off gate;
// stalls and sinking; height limits; the turn along the aircraft's own axis; and the flight
// controller's step being exactly the model's step applied to its aircraft.
#include <gtest/gtest.h>

#include "game/common/lerp.h"
#include "game/flight/flight_model.h"
#include "tests/flight/flight_scene.h"

namespace gp::test {
namespace {

// The expected values are built with this step and the game's own Lerp, which is why some of them
// can be compared exactly.
constexpr float kDt = 1.0f / 60;

// In level flight at 60 with readout 0, gear up, over ground.
FlightMotion cruising(float speed) {
  // A speedBoost of 1 leaves the throttle unscaled. Fields not set here keep their defaults, so
  // the stick, rotation and falling state start neutral.
  FlightMotion m;
  m.position = {0, 60, 0};
  m.speed = speed;
  m.speedBoost = 1;
  m.takenOff = true;
  return m;
}
// The height above ground is handed to the model apart from the position, so a test that changes
// one has to think of the other.
FlightSurroundings high() {
  FlightSurroundings env;
  env.height = 60;
  return env;
}

TEST(FlightModel, SpeedFollowsThrottleBrakeAndAirStart) {
  // Each case is one step. Throttle 1 from 0.2 gives 0.2 + 0.8 * 0.1 / 60 = 0.20133, and the brake
  // takes 0.5 to 0.49167 whatever the throttle says. An air start overrides both and reports no
  // braking. A brake held at rest reports none either, but it keeps the throttle from moving the
  // aircraft.
  struct Case {
    const char* what;
    float speed, throttle;
    bool brake, airStart;
    float expected;
    bool braked;
  } cases[] = {
      {"throttle eases at 0.1 dt", 0.2f, 1, false, false, Lerp(0.2f, 1, 0.1f * kDt), false},
      {"throttle down eases too", 0.8f, 0, false, false, Lerp(0.8f, 0, 0.1f * kDt), false},
      {"brake eases to 0 at dt", 0.5f, 1, true, false, Lerp(0.5f, 0, kDt), true},
      {"brake at rest does nothing", 0, 1, true, false, 0, false},
      {"an air start flies 0.4", 0.9f, 0, true, true, 0.4f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightMotion m = cruising(c.speed);
    FlightControls in;
    in.throttle = c.throttle;
    in.brake = c.brake;
    FlightSurroundings env = high();
    env.airStart = c.airStart;
    const FlightStepOutcome out = stepFlight(m, in, {}, env, kDt);
    EXPECT_EQ(m.speed, c.expected);
    EXPECT_EQ(out.cruiseSpeed, c.expected);
    EXPECT_EQ(out.braked, c.braked);
    // An air start at 0.4 therefore reads 240.
    EXPECT_EQ(m.displayV, c.expected * 600) << "the readout is the step's speed";
  }
}

TEST(FlightModel, BoostAndHoldSetTheThrottlesMultiplier) {
  FlightControls in;
  in.throttle = 1;
  FlightMotion m = cruising(0.5f);
  in.boost = true;
  stepFlight(m, in, {}, high(), kDt);
  // One step raises the multiplier by 0.35 * 0.8 / 60, to about 1.0047.
  EXPECT_FLOAT_EQ(m.speedBoost, Lerp(1, 1.35f, 0.8f * kDt)) << "eases toward 1.35 with boost on";
  // The speed still uses the multiplier of 1 it began with, so boost first shows in the speed one
  // step later.
  EXPECT_FLOAT_EQ(m.speed, Lerp(0.5f, 1, 0.1f * kDt)) << "the multiplier of the step's start";

  // Starts afresh, so the multiplier raised above does not carry over into the hold.
  m = cruising(0.5f);
  in.boost = false;
  in.hold = true;
  const FlightStepOutcome out = stepFlight(m, in, {}, high(), kDt);
  EXPECT_EQ(m.speedBoost, 0);
  // The throttle first gives 0.5 + 0.5 * 0.1 / 60 = 0.50083, and the hold then takes a sixtieth
  // off, leaving 0.49249. The readout stays at 600 times the first figure, 300.5.
  const float cruise = Lerp(0.5f, 1, 0.1f * kDt);
  EXPECT_FLOAT_EQ(out.cruiseSpeed, cruise) << "the hold brakes after the throttle";
  EXPECT_FLOAT_EQ(m.speed, Lerp(cruise, 0, kDt));
  EXPECT_FLOAT_EQ(m.displayV, cruise * 600) << "the readout shows the speed before the hold";
}

TEST(FlightModel, OnTheGroundThePitchWaitsForReadout180) {
  FlightControls in;
  in.stick = {0, 1};
  in.throttle = 1;
  FlightSurroundings env;
  env.height = 2;
  for (const float readout : {179.0f, 181.0f}) {
    // Built from defaults rather than with cruising, because takenOff has to start false for the
    // ground rules to apply.
    FlightMotion m;
    m.position = {0, 2, 0};
    m.speed = 0.5f;
    m.speedBoost = 1;
    // The gate compares displayV divided by 1.35 with 180, so it opens at a displayV of 243. It
    // uses the value from before the step: the step's own speed gives about 300, which would open
    // it in both cases.
    m.displayV = readout * 1.35f;
    stepFlight(m, in, {}, env, kDt);
    if (readout < 180)
      EXPECT_EQ(m.joyPos.y, 0) << "below readout 180 the stick waits";
    else
      EXPECT_FLOAT_EQ(m.joyPos.y, Lerp(0, 1, kDt)) << "from 180 the pitch follows";
    EXPECT_EQ(m.position.y, 2) << "held on its gear";
    EXPECT_FALSE(m.takenOff);
  }
}

TEST(FlightModel, InTheAirTheStickRollsTurnsAndPitches) {
  FlightControls in;
  in.stick = {1, -1};
  // The throttle equals the speed, so the speed stays at 0.6 and the distance moved can be worked
  // out from it.
  in.throttle = 0.6f;
  FlightMotion m = cruising(0.6f);
  FlightSurroundings env = high();
  env.forward = {1, 0, 0};  // heading east
  stepFlight(m, in, {}, env, kDt);
  const float roll = Lerp(0, 1 / 1.9f, kDt);
  EXPECT_FLOAT_EQ(m.joyPos.x, roll) << "the sideways stick eased, at 1/1.9";
  EXPECT_FLOAT_EQ(m.joyPos.y, Lerp(0, -1, kDt));
  // The stick eases to 1 / 1.9 / 60 = 0.00877, which asks for a bank of -0.219 degrees. One step
  // covers a thirtieth of that.
  EXPECT_FLOAT_EQ(m.rot.z, LerpAngle(0, roll * -25, 2 * kDt)) << "banks away from the stick";
  EXPECT_GT(m.rot.y, 0) << "turns toward it";
  EXPECT_LT(m.rot.x, 0) << "stick back: nose up (bend + 5 above speed 0.3)";
  EXPECT_GT(m.position.x, 0) << "moves along its own forward axis";
  EXPECT_EQ(m.position.z, 0);
  // That is 0.6 * 10 / 60, about 0.1 in one step.
  EXPECT_FLOAT_EQ(m.position.x, m.speed * kDt * 10);

  FlightMotion low = cruising(0.6f);
  FlightSurroundings nearGround = env;
  // The position stays at 60 and only the measured height drops, so this shows that the bank
  // depends on the measured height.
  nearGround.height = 2;
  stepFlight(low, in, {}, nearGround, kDt);
  EXPECT_EQ(low.rot.z, 0) << "no bank below 2.2 (the last height check)";
}

TEST(FlightModel, AStallAndSinkingFall) {
  FlightControls in;
  FlightMotion m = cruising(0.001f);
  FlightStepOutcome out = stepFlight(m, in, {}, high(), kDt);
  EXPECT_TRUE(out.stalled);
  EXPECT_FALSE(out.sank);
  EXPECT_TRUE(m.falling);
  EXPECT_GT(m.rot.x, 0) << "the nose drops";
  EXPECT_GT(m.position.z, m.speed * kDt * 10) << "drifts forward as it falls";

  FlightMotion wet = cruising(0.05f);
  FlightSurroundings sea = high();
  sea.water = true;
  out = stepFlight(wet, in, {}, sea, kDt);
  EXPECT_FALSE(out.stalled) << "0.05 is above the stall";
  EXPECT_TRUE(out.sank);
  EXPECT_TRUE(wet.falling);

  FlightMotion grounded = cruising(0.001f);
  // The surroundings still report a height of 60, so it is the position at 2 that prevents the
  // stall.
  grounded.position.y = 2;
  out = stepFlight(grounded, in, {}, high(), kDt);
  EXPECT_FALSE(out.stalled) << "no stall on the ground";
  EXPECT_FALSE(grounded.falling);
}

TEST(FlightModel, HeightLimits) {
  // With no stick and a steady speed the flight is level, so only the limits can change y. The
  // ceiling takes in its own value: exactly 150 is already brought down to 149.999. The hold at 2
  // needs the gear down, ground below and an aircraft that is not falling.
  struct Case {
    const char* what;
    float y;
    bool gearDown, water, falling;
    float expected;
  } cases[] = {
      {"over the ceiling", 150.5f, true, false, false, 150 - 0.001f},
      {"at the ceiling", 150, false, false, false, 150 - 0.001f},
      {"gear down over ground: held at 2", 1.5f, true, false, false, 2},
      {"gear up: sinks below 2", 1.5f, false, false, false, 1.5f},
      {"over water: sinks below 2", 1.5f, true, true, false, 1.5f},
      {"falling: no hold at 2", 1.5f, true, false, true, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightMotion m = cruising(0.5f);
    m.position.y = c.y;
    m.falling = c.falling;
    FlightControls in;
    in.throttle = 0.5f;
    in.gearDown = c.gearDown;
    FlightSurroundings env;
    env.water = c.water;
    env.forward = {0, 0, 1};
    stepFlight(m, in, FlightParams{1, 10, 150}, env, kDt);
    EXPECT_EQ(m.position.y, c.expected);
  }
}

// A touchdown is the first step held on the gear after flying: not a ground roll before the
// take-off, not the steps that follow it.
TEST(FlightModel, ATouchdownIsTheFirstStepBackOnTheGear) {
  struct Case {
    const char* what;
    bool takenOff, onGear;
    float y;
    bool touchedDown;
  } cases[] = {
      {"wheels meet the ground after flying", true, false, 1.9f, true},
      {"rolling on after the touchdown", true, true, 1.9f, false},
      {"the take-off roll", false, false, 1.9f, false},
      {"still in the air", true, false, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightMotion m = cruising(0.5f);
    m.position.y = c.y;
    m.takenOff = c.takenOff;
    m.onGear = c.onGear;
    FlightControls in;
    in.throttle = 0.5f;
    FlightSurroundings env;
    env.forward = {0, 0, 1};
    EXPECT_EQ(stepFlight(m, in, FlightParams{1, 10, 150}, env, kDt).touchedDown, c.touchedDown);
    // onGear follows the hold in every case, also during the take-off roll, where no touchdown is
    // reported. Its value from the previous step is what separates a landing from rolling on.
    EXPECT_EQ(m.onGear, c.y < 2);
  }
}

// The flight controller's frame is the model's step on its aircraft, to the bit: the pose, the
// speed and the eased stick it ends with are what the model makes of the same start.
TEST(FlightModel, TheFlightControllerStepsTheModel) {
  FlightFixture f({.start = {0, 60, 0}, .throttle = 0.8f, .speed = 0.6f});
  HeliController& h = *f.heli;
  Aircraft_Handle::position(*f.world) = {0.4f, -0.7f};
  f.step(30);  // past the first height checks: banked and turning
  for (int frame = 0; frame < 20; ++frame) {
    // Copies the controller's state before update changes it, so that both start from the same
    // values.
    FlightMotion m{f.aircraft->transform().position(), h.rot,     h.speed, h.speedBoost, h.joyPos,
                   h.displayV,                        HeliController::isGravity(*f.world), HeliController::isTakeOff(*f.world)};
    FlightControls in;
    in.stick = Aircraft_Handle::position(*f.world);
    in.throttle = f.throttle->value();
    in.boost = false;
    FlightSurroundings env;
    env.forward = f.aircraft->transform().forward();
    // Takes the height the controller holds from its last check, not a fresh probe, since that is
    // what its own step works with.
    env.height = h.heightVal;
    stepFlight(m, in, FlightParams{h.isPlane_Exspeed, h.bend_yAxis, h.transform_y_val}, env, f.world->time().deltaTime);
    // Only the controller's update runs here, not a whole world step, so the frame time and the
    // aircraft's start are the same for both.
    h.update();
    // An assertion that stops at the first difference, because every later frame would build on
    // it.
    ASSERT_EQ(f.aircraft->transform().position(), m.position) << "frame " << frame;
    ASSERT_EQ(h.rot, m.rot);
    ASSERT_EQ(h.speed, m.speed);
    ASSERT_EQ(h.joyPos, m.joyPos);
    ASSERT_EQ(h.speedBoost, m.speedBoost);
  }
  // Guards against two motionless aircraft agreeing trivially in the loop above.
  EXPECT_NE(h.rot.y, 0) << "it turned";
  EXPECT_EQ(f.world->state<FlightControls>().throttle, f.throttle->value()) << "the block holds what the step read";
}

}  // namespace
}  // namespace gp::test
