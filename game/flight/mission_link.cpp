// Holds the mission-side flags until the mission components provide them; see mission_link.h.
#include "game/flight/mission_link.h"

#include "engine/core/world.h"

namespace gp {
namespace {
struct State {
  bool failed = false, complete = false, pause = false, endFuel = false, brake = false;
  bool playing = true, fuelOffer = false, alert = false, hold = false, water = false;
  int plane = 0;
};
State s;
}  // namespace

bool MissionLink::isFailed() { return s.failed; }
void MissionLink::setFailed(bool on) { s.failed = on; }
bool MissionLink::isComplete() { return s.complete; }
void MissionLink::setComplete(bool on) { s.complete = on; }
bool MissionLink::isPause() { return s.pause; }
void MissionLink::setPause(bool on) { s.pause = on; }
bool MissionLink::endFuelOnce() { return s.endFuel; }
void MissionLink::setEndFuelOnce(bool on) { s.endFuel = on; }
bool MissionLink::isBreakPressed() { return s.brake; }
void MissionLink::setBreakPressed(bool on) { s.brake = on; }
bool MissionLink::isPlaying() { return s.playing; }
void MissionLink::setPlaying(bool on) { s.playing = on; }
bool MissionLink::fuelOfferShown() { return s.fuelOffer; }
void MissionLink::setFuelOfferShown(bool on) { s.fuelOffer = on; }
bool MissionLink::alertShown() { return s.alert; }
void MissionLink::setAlertShown(bool on) { s.alert = on; }
bool MissionLink::buttonHold() { return s.hold; }
void MissionLink::setButtonHold(bool on) { s.hold = on; }
bool MissionLink::isWater() { return s.water; }
void MissionLink::setWater(bool on) { s.water = on; }
int MissionLink::planeNumber() { return s.plane; }
void MissionLink::setPlaneNumber(int n) { s.plane = n; }
void MissionLink::reset() { s = State{}; }

void MissionLink::playCue(World& world, std::string_view op) {
  // The sound player is found by its class name through the registry, so no declaration of it
  // is needed here.
  for (GameObject* root : world.roots()) {
    Component* found = nullptr;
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
