#pragma once
// FlightControls: the player's controls as the aircraft reads them each frame, one plain block
// per world (World::state<FlightControls>(), kept across scene loads like the class-wide fields it
// replaces). The joystick writes the stick (Aircraft_Handle::position(world)); the flight
// controller fills the rest from the throttle slider, the brake and hold buttons, the boost face
// and the gear before its step; the yoke reads the stick. Whoever drives (a finger, the keyboard,
// a script, the autopilot, a replay) reaches the flight model only through this block.
// Needs: nothing but the engine's math types.
#include "engine/core/math.h"

namespace gp {

struct FlightControls {
  Vec2 stick{0};          // the joystick's shaped deflection, x and y in -1..1 (0 at rest)
  float throttle = 0;     // the throttle slider's value (0 up to the aircraft's top)
  bool boost = false;     // the boost face (x2) is on: the speed multiplier eases toward 1.35
  bool brake = false;     // the brake button is held
  bool hold = false;      // the hold button is held
  bool gearDown = true;   // the landing gear is down
  Vec3 tiltReference{0};  // the device's acceleration when the tilt was last calibrated
  Vec3 tilt{0};           // the device's acceleration less that reference (the tilt camera)
};

}  // namespace gp
