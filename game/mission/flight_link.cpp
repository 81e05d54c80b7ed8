/*
 * Forwards to two HeliController statics, sparing callers that class's header.
 */
#include "game/mission/flight_link.h"

#include "game/flight/heli_controller.h"

namespace gp::flight_link {

bool notLandedYet() { return HeliController::islanded_Success; }
void markPlaneHit() { HeliController::isPlane_hitted = true; }

}  // namespace gp::flight_link
