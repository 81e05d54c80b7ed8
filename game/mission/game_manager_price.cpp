// Game_Manager: the mission's entry price, paid once from the life balance, and the video grant.
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/play_sound.h"
#include "game/frontend/slider_mgr.h"
#include "game/mission/game_manager.h"
#include "game/mission/mission_flags.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"

namespace gp {

// Charges the balance, index, when level_played holds the value that marks this mission as unpaid.
// show_health either settles the price and starts play or stops at the alert, from which
// Bonus_health requests a video. The grant then tops up the balance and reloads the scene instead
// of starting play itself.
int32_t Game_Manager::priceOf(int buildIndex) {
  const MissionEntry* m = MissionTable::get().atBuildIndex(buildIndex);
  return m ? m->price : 0;
}

void Game_Manager::show_health() {
  if (!MissionTable::get().atBuildIndex(current_Level)) {
    Settings::SetInt(keys::health_Index, index(world()));
    return;
  }
  int32_t price = priceOf(current_Level);
  // Equality means not yet paid: if the first build index were 2, build index 5 would be charged
  // at level_played 3, which then becomes 4, so a replay is free.
  if (level_played == chargedWhilePlayed(current_Level)) {
    if (index(world()) < price) {
      alert_dialogue();
      Settings::SetInt(keys::health_Index, index(world()));
      return;
    }
    index(world()) -= price;
    level_played += 1;
    Settings::SetInt(keys::level_played, level_played);
    Settings::SetInt(keys::health_Index, index(world()));
    Settings::Save();  // the charge is on disk before the flight begins
  }
  if (life_Health) life_Health->setText("CASH: " + std::to_string(index(world())));
  level_type();
  isPlaying() = true;
  Settings::SetInt(keys::health_Index, index(world()));
}

void Game_Manager::alert_dialogue() {
  if (PlaySound::instance(world())) PlaySound::instance(world())->flySound_Pause();
  isPlaying() = false;
  show(gamePlay, false);
  show(Alert, true);
  show(joyStick, false);
}

void Game_Manager::Bonus_health() {
  // Bonus_fuel makes the same ad calls with this flag false; only the flag tells the two requests
  // apart.
  ad_bonus_health(world()) = true;
  button_click_sound();
  guarded(this, "Bonus_health", [this] {
    if (AdsManager* ads = AdsManager::Instance(world())) {
      ads->Rewarded_Vidnet();
      ads->hide_AdmobBannerMedium();
    }
  });
}

void Game_Manager::bonus_health_granted() {
  // Adds the whole price, not the shortfall: 30 against a price of 100 becomes 130, which leaves
  // 30 once charged.
  index(world()) = saturatingAdd(index(world()), priceOf(current_Level));
  Settings::SetInt(keys::health_Index, index(world()));
  // A pending TimeScaleTozero must not fire during the reload.
  cancelInvoke("TimeScaleTozero");
  currentLevelNumber = world().scenes().currentIndex();
  show(Alert, false);
  show(loading, true);
  if (PlaySound::instance(world())) {
    PlaySound::instance(world())->PlaneSoundCheck();
    PlaySound::instance(world())->flySoundCheck();
  }
  sliderMgr::load(world(), currentLevelNumber);
}

}  // namespace gp
