#pragma once
// The two class-wide flags of the flight controller that mission components touch.
namespace gp::flight_link {

// HeliController::islanded_Success: true while no successful landing happened yet.
bool notLandedYet();
// Sets HeliController::isPlane_hitted.
void markPlaneHit();

}  // namespace gp::flight_link
