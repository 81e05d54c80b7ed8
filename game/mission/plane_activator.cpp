/*
 * Sets up the chosen aircraft when the scene wakes, then counts down the mission time if the
 * mission is timed. The plane number from the store picks one entry of the players list, both for
 * showing it and for passing on button messages. Running out of time is reported through the
 * shared failure flags, which the countdown also reads so as not to fail a mission already
 * decided.
 */
#include "game/mission/plane_activator.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/mission/game_manager.h"
#include "game/store/store_manager.h"

namespace gp {

GP_REGISTER(plane_activator) {
  c.field("isTime_Based", &plane_activator::isTime_Based);
  c.field("players", &plane_activator::players).atLeast(7);
  c.field("conves", &plane_activator::conves);
  c.field("Score", &plane_activator::Score);
  c.field("missionTime", &plane_activator::missionTime);
  c.field("environment_Enable", &plane_activator::environment_Enable).optional();
  c.field("time_end_text", &plane_activator::time_end_text);
  c.op("pressed", &plane_activator::pressed);
  c.op("notpressed", &plane_activator::notpressed);
  c.op("landing_DownGear", &plane_activator::landing_DownGear);
  c.op("switch_camera", &plane_activator::switch_camera);
}

void plane_activator::awake() {
  world().state<ActivatorState>().instance = this;
  if (environment_Enable) environment_Enable->setActive(true);
  // The hold and time-over flags live in the world rather than in this object, so values from an
  // earlier activator are cleared here.
  buttonHold() = false;
  is_missionTimeOver(world()) = false;
  int n = Store_Manager::plane_number(world());
  for (size_t i = 0; i < players.size(); ++i) {
    GameObject* p = players[i];
    if (!p) continue;
    if (int(i) == n) {
      p->setActive(true);
      if (conves) conves->setActive(true);
      if (isTime_Based && Score) Score->setActive(true);
    } else {
      p->setActive(false);
    }
  }
  if (!isTime_Based) {
    if (Score) Score->setActive(false);
  } else if (Score) {
    score_Text = Score->get<Text>();
    if (score_Text) {
      score_Text->fontSize = 30;
      score_Text->setText("Time Left : ");
    }
  }
}

void plane_activator::onDestroy() {
  ActivatorState& a = world().state<ActivatorState>();
  // Another activator may have registered itself since, and its entry and hold state must not be
  // wiped.
  if (a.instance == this) {
    a.instance = nullptr;
    a.buttonHold = false;
  }
}

void plane_activator::update() {
  if (!isTime_Based || Game_Manager::end_fuel_once(world())) return;
  if (Game_Manager::instance(world()) && !Game_Manager::instance(world())->isPlaying()) return;  // the cannot-pay panel: no flight
  // Tested before the subtraction, so the failure comes on the update after the time drops below
  // zero. If the game is paused then, the time stays negative and the failure waits until the
  // pause ends.
  if (missionTime < 0) {
    if (!Game_Manager::isComplete(world()) && !Game_Manager::isFailed(world()) && !Game_Manager::isPause(world())) {
      is_missionTimeOver(world()) = true;
      if (time_end_text) time_end_text->setActive(true);
      Game_Manager::isFailed(world()) = true;
    }
    return;
  }
  missionTime -= time().deltaTime;
  // Rounded to the nearest second: 59.6 shows as 60 and 0.4 as 0. Without a text the countdown
  // still runs.
  if (score_Text)
    score_Text->setText("Time : " + std::to_string(int(std::nearbyint(missionTime))) + " Sec");
}

void plane_activator::sendToAircraft(const char* message) {
  int n = Store_Manager::plane_number(world());
  // With seven entries, plane numbers 0 to 6 can match; others, or an empty slot, send nothing.
  if (n < 0 || size_t(n) >= players.size() || !players[size_t(n)]) return;
  GameObject* p = players[size_t(n)];
  guarded(this, message, [&] { p->broadcastMessage(message); });
}

void plane_activator::landing_DownGear() { sendToAircraft("landingDownGear"); }
void plane_activator::switch_camera() { sendToAircraft("switchCamera"); }

}  // namespace gp
