#include "game/mission/flight_link.h"

namespace gp::flight_link {

__attribute__((weak)) bool notLandedYet() { return true; }
__attribute__((weak)) void markPlaneHit() {}

}  // namespace gp::flight_link
