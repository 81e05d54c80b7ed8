// What a finished rewarded video pays inside a mission: the entry price when the mission
// manager's ad_bonus_health is set, otherwise half a tank of fuel (whole-number half).
// Built against the mission manager when it is part of the tree.
#include "engine/core/log.h"
#include "game/ads/ads_manager.h"

#if __has_include("game/mission/game_manager.h")
#include "game/mission/game_manager.h"
#include "game/store/store_manager.h"

namespace gp {
void grantMissionReward(const Component*) {
  if (!Game_Manager::instance) {
    logLine("Rewarded video: no mission manager in this scene");
    return;
  }
  if (Game_Manager::ad_bonus_health) Game_Manager::instance->bonus_health_granted();
  else Game_Manager::instance->bonus_fuel_granted(Store_Manager::fuel_amount / 2);
}
}  // namespace gp
#else
namespace gp {
void grantMissionReward(const Component*) {
  logLine("Rewarded video: no mission manager in this build");
}
}  // namespace gp
#endif
