// The flight model's step. The order of the arithmetic is the traces': recordings replay to the
// bit, so a change here is a change of every golden trace.
#include "game/flight/flight_model.h"

#include <algorithm>

#include "game/common/lerp.h"

namespace gp {
namespace {

constexpr float kStallHeight = 2.3f;  // a stopped aircraft above this falls
constexpr float kSettleSpeed = 0.1f;  // at or below this, a stopped aircraft under it settles
constexpr float kSettleRate = 0.5f;   // metres a second

void followPitchStick(FlightMotion& s, const FlightControls& c, float dt) { s.joyPos.y = Lerp(s.joyPos.y, c.stick.y, dt); }

void moveForward(FlightMotion& s, const FlightSurroundings& env, float distance) {
  s.position = s.position + env.forward * distance;
}

// Under gravity, still drifting forward, nose going down.
void fallForward(FlightMotion& s, const FlightParams& p, const FlightSurroundings& env, float a, float b, float dt) {
  s.falling = true;
  moveForward(s, env, a * float(p.exSpeed) * dt * b);
  s.rot.x = LerpAngle(s.rot.x, float(p.bend + 5) * 1.2f, 2 * dt);
}

}  // namespace

FlightStepOutcome stepFlight(FlightMotion& s, const FlightControls& c, const FlightParams& p,
                             const FlightSurroundings& env, float dt) {
  FlightStepOutcome out;
  // Speed.
  if (env.airStart) {
    s.speed = 0.4f;
  } else if (!c.brake) {
    s.speed = Lerp(s.speed, c.throttle * s.speedBoost, 0.1f * dt);
  } else if (s.speed > 0) {
    s.speed = Lerp(s.speed, 0, dt);
    out.braked = true;
  }
  out.cruiseSpeed = s.speed;
  if (env.hit) s.joyPos.x = 0.1f;

  const float y = s.position.y;
  // Take-off gate: on the ground the pitch stick waits for readout 180.
  if (s.speed > 0.4f && y <= 3 && (s.displayV / 1.35f >= 180 || s.takenOff)) followPitchStick(s, c, dt);
  if (s.speed > 0.1f && s.takenOff) {
    followPitchStick(s, c, dt);
    s.joyPos.x = Lerp(s.joyPos.x, c.stick.x / 1.9f, dt);
  }
  if (s.speed <= 0.002f && y > kStallHeight) {  // stall
    fallForward(s, p, env, 1.5f, 2, dt);
    out.stalled = true;
  }
  if (s.speed <= 0.1f && env.water) {  // sinking
    fallForward(s, p, env, 2, 10, dt);
    out.sank = true;
  }

  // Pitch, forward motion, roll and turn.
  s.rot.x = LerpAngle(s.rot.x, s.joyPos.y * float(s.speed < 0.3f ? p.bend : p.bend + 5), dt);
  moveForward(s, env, s.speed * float(p.exSpeed) * dt * 10);
  if (env.height > 2.2f) s.rot.z = LerpAngle(s.rot.z, s.joyPos.x * -25.0f, 2 * dt);
  if (s.joyPos.x != 0) s.rot.y = LerpAngle(s.rot.y, s.rot.y + s.joyPos.x * s.speed * 8, 2 * dt);

  // Height limits: the ceiling always; the ground hold at 2 with the gear down over ground.
  const bool wasOnGear = s.onGear;
  s.onGear = false;
  if (s.position.y > 2 || s.falling) {
    if (s.position.y >= float(p.ceiling)) s.position.y = float(p.ceiling) - 0.001f;
    // Too slow for the stick (which waits for speed 0.1) and below the stall height: the wheels
    // are all but on the ground, so the aircraft settles onto them instead of hanging there.
    if (!s.falling && c.gearDown && !env.water && s.speed <= kSettleSpeed && s.position.y <= kStallHeight)
      s.position.y = std::max(2.0f, s.position.y - kSettleRate * dt);
  } else if (c.gearDown && !env.water) {
    s.position.y = 2;
    s.onGear = true;
    out.touchedDown = s.takenOff && !wasOnGear;
  }

  s.displayV = s.speed * 600;
  if (s.position.y > 2.2f && !s.takenOff) s.takenOff = true;

  // Hold and boost easing.
  if (c.hold) {
    s.speedBoost = 0;
    s.speed = Lerp(s.speed, 0, dt);
  } else {
    s.speedBoost = Lerp(s.speedBoost, c.boost ? 1.35f : 1.0f, 0.8f * dt);
  }
  return out;
}

}  // namespace gp
