// Game_Manager: the fuel gauge. Steps on a timer once the throttle was opened, offers more fuel
// one step before empty, and cuts the engine ("fuel_end_force") past empty.
#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/audio_settings.h"
#include "game/mission/game_manager.h"
#include "game/mission/mission_flags.h"

namespace gp {

// Lowers one index per step and lights only the gauge image at that index. A step is skipped while
// play is stopped or either fuel panel is up, so the methods below hold the gauge just by showing
// a panel. Two flags gate the offer: both change when it appears, and a grant or the delayed
// active_gameplay clears only end_fuel_once.
void Game_Manager::changeFuelImage() {
  if (th_Slider && th_Slider->value() > 0) isConsumeFuel = true;
  if (!isConsumeFuel) return;
  if (!isPlaying() || isPause(world()) || isFailed(world()) || isComplete(world()) || !world().state<FlightState>().islanded_Success || shown(alert_fuel) || shown(fuel_Counter_bg))
    return;
  fuel_index -= 1;
  for (size_t i = 0; i < fuel.size(); ++i) {
    if (fuel_index < 0) {
      if (fuel_audio) fuel_audio->setMute(true);
      if (player) guarded(this, "fuel_end_force", [&] { player->broadcastMessage("fuel_end_force"); });
      continue;
    }
    if (fuel_index == 1 && alert_fuel_once && !end_fuel_once(world())) {
      soundFuelWarning();
      // Hands the step back: 2 fell to 1 and returns to 2, so image 2 stays lit behind the offer
      // and the rest of the loop changes nothing.
      fuel_index += 1;
      end_fuel_once(world()) = true;
      alert_fuel_once = false;
      show(alert_fuel, true);
    }
    if (!shown(alert_fuel)) show(fuel[i], int(i) == fuel_index);
  }
}

void Game_Manager::Bonus_fuel() {
  button_click_sound();
  ad_bonus_health(world()) = false;
  guarded(this, "Bonus_fuel", [this] {
    if (AdsManager* ads = AdsManager::Instance(world())) {
      ads->Rewarded_Vidnet();
      ads->hide_AdmobBannerMedium();
    }
  });
}

void Game_Manager::bonus_fuel_granted(int amount) {
  if (fuel_audio) fuel_audio->setMute(true);
  fuel_index = amount;
  end_fuel_once(world()) = false;
  // Runs while the alert is still up, so the guard returns early: a grant of 5 stays 5 and the
  // next step lights image 4.
  changeFuelImage();
  show(alert_fuel, false);
}

void Game_Manager::close_fuel_bonus() {
  soundFuelWarning();
  invoke("active_gameplay", 2);
  show(alert_fuel, false);
  show(fuel_Counter_bg, true);
}

void Game_Manager::active_gameplay() { end_fuel_once(world()) = false; }

void Game_Manager::soundFuelWarning() {
  if (fuel_audio) fuel_audio->setMute(MyAudioSettings::soundEffects(world()) != 1);  // an effect like any other
}

}  // namespace gp
