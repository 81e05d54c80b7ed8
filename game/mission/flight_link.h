#pragma once
// The two class-wide flags of the flight controller that mission components touch. The flight
// controller's translation unit provides the strong definitions; the weak ones here keep the
// mission building and testable on its own (no landing yet, strike ignored).
namespace gp::flight_link {

// HeliController::islanded_Success: true while no successful landing happened yet.
bool notLandedYet();
// Sets HeliController::isPlane_hitted.
void markPlaneHit();

}  // namespace gp::flight_link
