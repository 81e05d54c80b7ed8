#pragma once
// The flight model of the player's aircraft: one plain step of its angles, speed and position
// from the control block and the frame time. It knows no scene, component or button: the flight
// controller (HeliController) reads the aircraft's pose and surroundings into it, steps it and
// applies what comes out (the transform, gravity, cameras, sounds and readouts).
// Needs: the control block (flight_controls.h) and the engine's math types.
#include "engine/core/math.h"
#include "game/flight/flight_controls.h"

namespace gp {

// The aircraft's handling, set by the scene.
struct FlightParams {
  int exSpeed = 1;   // distance per unit of speed (isPlane_Exspeed)
  int bend = 10;     // pitch degrees at full stick below speed 0.3; bend + 5 above (bend_yAxis)
  int ceiling = 150; // the highest the aircraft climbs (transform_y_val)
};

// What the step reads of the world around the aircraft this frame.
struct FlightSurroundings {
  Vec3 forward = kForward;  // the aircraft's forward axis in world space
  float height = 0;         // the last periodic height check (heightVal)
  bool water = false;       // the ground below is water
  bool airStart = false;    // the first second of an air start: speed 0.4 whatever the throttle
  bool hit = false;         // a bird strike this frame: a roll kick
};

// The aircraft's own flight values, carried from step to step.
struct FlightMotion {
  Vec3 position{0};
  Vec3 rot{0};              // local Euler angles: pitch, heading, roll
  float speed = 0;
  float speedBoost = 1.1f;  // the throttle's multiplier (boost, hold)
  Vec2 joyPos{0};           // the stick as the aircraft follows it, eased
  float displayV = 0;       // speed × 600: the readout is this / 1.35
  bool falling = false;     // under gravity (a stall, sinking, an engine cut)
  bool takenOff = false;    // has been higher than 2.2
  bool onGear = false;      // held on the gear at 2 by the last step
};

// What a step leaves for the scene side to do.
struct FlightStepOutcome {
  float cruiseSpeed = 0;  // the speed after throttle and brake, before the hold (sound, slider, streaks)
  bool braked = false;    // the brake slowed it: the throttle slider follows cruiseSpeed
  bool stalled = false;   // fell for lack of speed above 2.3: gravity and the falling camera
  bool sank = false;      // slow over water: gravity
  bool touchedDown = false;  // back on the gear after flying, this step
};

// One frame of flight: speed from throttle, brake and boost; the stick eased into pitch and roll
// (on the ground the pitch waits for readout 180); a stall or sinking falls; forward motion;
// the ceiling, a stopped aircraft settling onto its wheels and the hold on the gear at 2;
// take-off; the hold button's braking.
FlightStepOutcome stepFlight(FlightMotion& s, const FlightControls& c, const FlightParams& p,
                             const FlightSurroundings& env, float dt);

}  // namespace gp
