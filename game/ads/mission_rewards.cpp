// What a finished rewarded video pays inside a mission: the entry price when the mission
// manager's ad_bonus_health is set, otherwise half a tank of fuel (whole-number half). The
// manager is found in the world's mission state and paid through its named operations.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ads_manager.h"
#include "game/common/mission_state.h"
#include "game/common/store_state.h"

namespace gp {

void grantMissionReward(World& world) {
  const MissionState& mission = world.state<MissionState>();
  if (!mission.instance) {
    logLine("Rewarded video: no mission manager in this scene");
    return;
  }
  if (mission.ad_bonus_health) mission.instance->call("bonus_health_granted");
  else mission.instance->call("bonus_fuel_granted", world.state<StoreState>().fuel_amount / 2);
}

}  // namespace gp
