// Forwards the flight controls' mission-side reads and writes to the mission components.
#include "game/flight/mission_link.h"

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/frontend/audio_settings.h"
#include "game/mission/collision_detect.h"
#include "game/mission/game_manager.h"
#include "game/mission/plane_activator.h"
#include "game/store/store_manager.h"

namespace gp {
namespace {
// Values kept while the owning mission component is absent (flight tests without a mission).
struct Fallback {
  bool playing = true, fuelOffer = false, alert = false, hold = false;
};
Fallback fb;
// The pointer to member picks which panel of the manager to read. It answers false when there is
// no manager or the panel is unset, and activeSelf reads the panel's own switch, so a hidden
// parent does not count.
bool shownPanel(GameObject* Game_Manager::*panel) {
  Game_Manager* gm = Game_Manager::instance;
  return gm && gm->*panel && (gm->*panel)->activeSelf();
}
// Drops the request when the panel is unset, so a later shownPanel still answers false.
void showPanel(GameObject* Game_Manager::*panel, bool on) {
  Game_Manager* gm = Game_Manager::instance;
  if (gm && gm->*panel) (gm->*panel)->setActive(on);
}
}  // namespace

// The ten calls from here to setBreakPressed use class-wide flags, so they need no Game_Manager
// instance and no fallback.
bool MissionLink::isFailed() { return Game_Manager::isFailed; }
void MissionLink::setFailed(bool on) { Game_Manager::isFailed = on; }
bool MissionLink::isComplete() { return Game_Manager::isComplete; }
void MissionLink::setComplete(bool on) { Game_Manager::isComplete = on; }
bool MissionLink::isPause() { return Game_Manager::isPause; }
void MissionLink::setPause(bool on) { Game_Manager::isPause = on; }
bool MissionLink::endFuelOnce() { return Game_Manager::end_fuel_once; }
void MissionLink::setEndFuelOnce(bool on) { Game_Manager::end_fuel_once = on; }
bool MissionLink::isBreakPressed() { return Game_Manager::isBreakPressed; }
void MissionLink::setBreakPressed(bool on) { Game_Manager::isBreakPressed = on; }
// Without a mission manager (flight tests) play counts as begun.
bool MissionLink::isPlaying() { return Game_Manager::instance ? Game_Manager::instance->isPlaying : fb.playing; }
// Writes to the same place isPlaying reads at that moment. A value put in the fallback before a
// manager exists is not carried over to it.
void MissionLink::setPlaying(bool on) {
  if (Game_Manager::instance) Game_Manager::instance->isPlaying = on;
  else fb.playing = on;
}
// The fallback depends on the manager, not on the panel: a manager without an alert_fuel panel
// reads as not shown, whatever fb.fuelOffer holds.
bool MissionLink::fuelOfferShown() { return Game_Manager::instance ? shownPanel(&Game_Manager::alert_fuel) : fb.fuelOffer; }
void MissionLink::setFuelOfferShown(bool on) {
  if (Game_Manager::instance) showPanel(&Game_Manager::alert_fuel, on);
  else fb.fuelOffer = on;
}
bool MissionLink::alertShown() { return Game_Manager::instance ? shownPanel(&Game_Manager::Alert) : fb.alert; }
void MissionLink::setAlertShown(bool on) {
  if (Game_Manager::instance) showPanel(&Game_Manager::Alert, on);
  else fb.alert = on;
}
// Depends on plane_activator alone, so the button can be live while the mission values come from
// the fallback, or the reverse.
bool MissionLink::buttonHold() { return plane_activator::instance ? plane_activator::instance->buttonHold : fb.hold; }
void MissionLink::setButtonHold(bool on) {
  if (plane_activator::instance) plane_activator::instance->buttonHold = on;
  else fb.hold = on;
}
bool MissionLink::isWater() { return rayCast::isWater; }
void MissionLink::setWater(bool on) { rayCast::isWater = on; }
int MissionLink::planeNumber() { return Store_Manager::plane_number; }
void MissionLink::setPlaneNumber(int n) { Store_Manager::plane_number = n; }
// Resets the class-wide values and the fallback only. A live manager keeps its isPlaying and its
// panels, and a live plane_activator keeps its buttonHold.
void MissionLink::reset() {
  Game_Manager::isFailed = Game_Manager::isComplete = Game_Manager::isPause = false;
  Game_Manager::end_fuel_once = Game_Manager::isBreakPressed = false;
  rayCast::isWater = false;
  Store_Manager::plane_number = 0;
  fb = Fallback{};
}

bool MissionLink::effectsOn() { return MyAudioSettings::soundEffects == 1; }

void MissionLink::playCue(World& world, std::string_view op) {
  for (GameObject* root : world.roots()) {
    Component* found = nullptr;
    // The callback cannot end the walk, so the test on found keeps the first match in this tree.
    // Inactive objects are skipped, and roots after the first match are not searched: one player
    // gets the cue.
    root->walk([&](GameObject& g) {
      if (!found && g.activeInHierarchy()) found = g.getByName("PlaySound");
    });
    if (found) {
      found->call(op);
      return;
    }
  }
}

}  // namespace gp
