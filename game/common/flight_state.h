#pragma once
// The flight controller's class-wide fields, one set per world (World::state): they outlive a
// scene and go with the world. Reached as HeliController::islanded_Success(world) and the like,
// or here by the mission components, which read whether the aircraft has landed and report a
// bird strike.

namespace gp {

struct FlightState {
  bool islanded_Success = true;  // no successful landing yet in this mission
  bool isPlane_hitted = false;   // bird strike: roll kick on the next frame
  bool isGravity = false;        // falling under gravity
  bool isTakeOff = false;        // has been higher than 2.2 since the start
};

}  // namespace gp
